// The one routine that writes a file whole: the permissions its temporary file has from the
// moment it exists, and what another user can read of it.

#include "settings/output_file.h"

#include "tests/unit/settings/temp_program_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace {

namespace fs = std::filesystem;

mode_t ModeOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(0, ::stat(path.c_str(), &st)) << path;
  return st.st_mode & 07777;
}

// A folder another user may enter, so that only the file's own mode keeps it out.
class OpenFolder {
 public:
  OpenFolder() {
    char name[] = "/tmp/borvenda-output-XXXXXX";
    path_ = ::mkdtemp(name);
    fs::permissions(path_, fs::perms(0755));
  }
  ~OpenFolder() { fs::remove_all(path_); }
  std::string File(const std::string& name) const { return (path_ / name).string(); }

 private:
  fs::path path_;
};

class Umask {
 public:
  explicit Umask(mode_t mask) : old_(::umask(mask)) {}
  ~Umask() { ::umask(old_); }

 private:
  mode_t old_;
};

// Whether user "nobody" can read the file; nullopt when this process cannot act as another user.
std::optional<bool> NobodyCanRead(const std::string& path) {
  if (::geteuid() != 0 || std::system("command -v setpriv >/dev/null 2>&1") != 0) return std::nullopt;
  const std::string cmd = "setpriv --reuid=65534 --regid=65534 --clear-groups cat '" + path + "' >/dev/null 2>&1";
  return std::system(cmd.c_str()) == 0;
}

TEST(OutputFile, TheTemporaryHasTheTargetsModeFromItsCreationOn) {
  const OpenFolder folder;
  struct Case {
    mode_t target;  // 0: no file of that name yet
    mode_t umask;
    mode_t expected;
  } cases[] = {
      {0600, 022, 0600},                      // a private file stays private while it is replaced
      {0640, 022, 0640},  {0644, 077, 0644},  // the umask narrows the temporary; the replacement gets the old mode
      {04755, 022, 0755},                     // no set-user-id bit on a copy
      {02770, 002, 0770},                     // nor set-group-id
      {0, 022, 0644},                         // a new file: the umask's
      {0, 027, 0640},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::oct << "target " << c.target << " umask " << c.umask);
    const std::string target = folder.File("ziel.pdf");
    fs::remove(target);
    if (c.target != 0) {
      std::ofstream(target) << "alt";
      ASSERT_EQ(0, ::chmod(target.c_str(), c.target));
    }
    const Umask mask(c.umask);
    settings::OutputFile file;
    ASSERT_EQ(settings::OutputStatus::kOk, file.Create(target));
    const mode_t created = ModeOf(file.TempPath());
    EXPECT_EQ(0, created & ~c.expected) << std::oct << "created " << created;
    if (c.target != 0) {
      if (const auto readable = NobodyCanRead(file.TempPath()); readable && (c.target & 004) == 0) {
        EXPECT_FALSE(*readable) << "another user read the temporary file";
      }
    }
    ASSERT_TRUE(file.Write("neu", 3));
    ASSERT_EQ(settings::OutputStatus::kOk, file.Commit());
    EXPECT_EQ(c.expected, ModeOf(target)) << std::oct << ModeOf(target);
    // The probe itself: a file open to others is read.
    if (const auto readable = NobodyCanRead(target); readable && (c.expected & 004) != 0) {
      EXPECT_TRUE(*readable);
    }
  }
}

TEST(OutputFile, ASpoolFileIsOnlyForThisUser) {
  const OpenFolder folder;
  const Umask mask(0);
  settings::OutputFile file;
  ASSERT_EQ(settings::OutputStatus::kOk, file.CreateTemporary(folder.File("")));
  ASSERT_TRUE(file.Write("%PDF", 4));
  EXPECT_EQ(mode_t{0600}, ModeOf(file.TempPath()));
  if (const auto readable = NobodyCanRead(file.TempPath())) {
    EXPECT_FALSE(*readable);
  }
}

TEST(OutputFile, NoOutputGoesIntoTheDataFolderButTheProgramsOwnFiles) {
  const TempProgramFolder program;
  for (const char* name : {"daten/formadr.dat.import", "daten/data.ini", "daten/../daten/neu.pdf"}) {
    const std::string target = (program.Path() / name).string();
    settings::OutputFile file;
    EXPECT_EQ(settings::OutputStatus::kProgramFile, file.Create(target)) << name;
    EXPECT_EQ(settings::OutputStatus::kProgramFile, settings::CheckOutputTarget(target, {})) << name;
  }
  settings::OutputFile settingsFile;
  ASSERT_EQ(settings::OutputStatus::kOk, settingsFile.CreateDataFile(program.DataFile("data.ini").string()));
  ASSERT_EQ(settings::OutputStatus::kOk, settingsFile.Commit());
  EXPECT_EQ(settings::OutputStatus::kOk, settings::CheckOutputTarget((program.Path() / "neu.pdf").string(), {}));
}

}  // namespace
