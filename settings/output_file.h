#pragma once
// Writing a file that the user named, all or nothing: the bytes go into a temporary file with an
// unpredictable name beside the target (created exclusively, never through a link), every write
// and the final sync and close are checked, and only a whole file is renamed over the target.
// A failure leaves the old target as it was and no temporary file behind. Temporary files of a
// run that was killed are removed by the next run that writes into the same folder.

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <vector>

namespace settings {

enum class OutputStatus {
  kOk,
  kNotRegular,   // the target is a folder, FIFO or device
  kSameAsInput,  // the target is the same file as one of the inputs
  kProgramFile,  // the target lies in the data folder, among the files of the store and settings
  kCannotCreate,
  kWriteFailed,  // a write, the sync or the close failed (a full disk, say)
  kCannotReplace,
};

// Same device and inode (links followed); false when either cannot be examined.
bool IsSameFile(const std::string& a, const std::string& b);

// Whether `path` names an entry of the data folder ("daten/" of the program folder), existing or
// not. The folder holds the address file, its import marker, backups and the settings, and
// whatever any of them keeps beside: no output of a user goes there.
bool IsInDataFolder(const std::string& path);

// Whether `target` may become an output: a regular file or a new name, outside the data folder,
// and none of `inputs`. With kSameAsInput, `clash` names the input; with kCannotCreate (a name
// too long, a missing folder) `error` holds the error number.
OutputStatus CheckOutputTarget(const std::string& target, const std::vector<std::string>& inputs,
                               std::string* clash = nullptr, int* error = nullptr);

// Removes temporary files of this program's naming whose process no longer runs, in `folder`
// (and the fixed name "<file>.tmp-borvenda" older versions used).
void RemoveLeftoverTemporaries(const std::string& folder);

class OutputFile {
 public:
  OutputFile() = default;
  ~OutputFile();  // an uncommitted file is removed
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // A temporary file beside `target`, to be renamed over it by Commit. It has the permissions of
  // the file it replaces (less set-user-id, set-group-id and sticky bits) from its creation on,
  // a new file those the umask leaves of 0666. A target in the data folder is kProgramFile.
  OutputStatus Create(const std::string& target);
  // The same for one of the program's own files in the data folder (the settings, the import
  // marker, a backup); a new file is created with `newFileMode` (less the umask).
  OutputStatus CreateDataFile(const std::string& target, mode_t newFileMode = 0666);
  // A temporary file in `folder` that is never renamed (a print job's spool file), readable
  // only by this user.
  OutputStatus CreateTemporary(const std::string& folder);

  // Checked writes; after the first failure every further write fails too.
  bool Write(const void* data, size_t size);
  bool Failed() const { return errno_ != 0; }

  // Syncs and closes; false on failure (the file is removed then). For a spool file.
  bool Close();
  // Close, then rename over the target and sync its folder.
  OutputStatus Commit();
  // The same, but never over a file: kCannotCreate (EEXIST) when the target exists by now.
  OutputStatus CommitAsNew();
  // Removes the temporary file.
  void Discard();

  const std::string& TempPath() const { return temp_; }
  const std::string& Target() const { return target_; }
  // The error number of the failure (ENOSPC, EACCES, ...).
  int Error() const { return errno_; }

 private:
  OutputStatus CreateBeside(const std::string& target, mode_t newFileMode);
  OutputStatus Finish(bool replace);
  OutputStatus CreateIn(const std::string& folder, mode_t mode);

  std::string target_;
  std::string temp_;
  int fd_ = -1;
  int errno_ = 0;
  bool keepMode_ = false;
  mode_t mode_ = 0;
};

// Copies the regular file `from` to the new name `to` (never over an existing file) through
// OutputFile: whole or not at all, with the permissions of `from`. False with the error number in
// `error`.
bool CopyToNewFile(const std::string& from, const std::string& to, int& error);

// The folder for spool files: $TMPDIR when it is set, else /tmp.
std::string TemporaryFolder();

// German text for an error number of the file system. UTF-8, as the file names in these texts
// are: the texts go to a terminal or through the Qt layer, never into a file of the program.
std::string ErrnoText(int error);

// German sentence (UTF-8) for a failed output to `target`.
std::string OutputStatusText(OutputStatus status, const std::string& target, int error, const std::string& clash = {});

}  // namespace settings
