/*
 * Gives each test its own program folder below the system's temporary folder and makes it the
 * program folder through settings::SetProgramFolder, so data files are read and written in its
 * "daten/" folder. The destructor removes the whole tree.
 */
#pragma once
// A fresh program folder with an empty "daten/" below it, removed again at the end of the test.

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "settings/folders.h"

class TempProgramFolder {
 public:
  TempProgramFolder() {
    // The count, with the process id, keeps apart the folders made one after another in one
    // process, and the processes that run at the same time.
    static int counter = 0;
    path_ = std::filesystem::temp_directory_path() /
            ("borvenda_test_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    // Clears what an earlier run with the same process id and count may have left there.
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_ / "daten");
    settings::SetProgramFolder(path_.string());
  }
  ~TempProgramFolder() { std::filesystem::remove_all(path_); }
  TempProgramFolder(const TempProgramFolder&) = delete;
  TempProgramFolder& operator=(const TempProgramFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  std::filesystem::path DataFile(const std::string& name) const { return path_ / "daten" / name; }

  void WriteDataFile(const std::string& name, const std::string& content) const {
    std::ofstream(DataFile(name), std::ios::binary) << content;
  }
  std::string ReadDataFile(const std::string& name) const {
    std::ifstream in(DataFile(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

 private:
  std::filesystem::path path_;
};
