// Another copy of the program on the address file of a program folder, for the tests of several
// processes on one file. It says "y" or "n" in the file "bereit" of the folder once it holds what
// it was asked to hold, and lets go when the file "los" appears there.
//   store_other_copy <folder> hold-append | hold-import | hold-record <offset> <count>
//   store_other_copy <folder> save <writer> <count>    exit code 0 when every address was stored
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "settings/file_io.h"
#include "settings/folders.h"
#include "store/file/address_file.h"
#include "store/file/address_record.h"
#include "store/file/import_journal.h"
#include "tests/unit/store/store_test_util.h"

namespace {

void SayReady(const std::filesystem::path& folder, bool holding) {
  const std::filesystem::path temp = folder / "bereit.tmp";
  std::ofstream(temp, std::ios::binary) << (holding ? 'y' : 'n');
  settings::file_io::RenameOver(temp.string(), (folder / "bereit").string());
}

void AwaitRelease(const std::filesystem::path& folder) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
  while (!std::filesystem::exists(folder / "los") && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  const std::filesystem::path folder = argv[1];
  const std::string command = argv[2];
  settings::SetProgramFolder(folder.string());
  if (command == "save" && argc == 5) {
    // This is about places and numbers; on a busy machine a writer may wait long for its turn.
    GetAddressFile().SetLockTimeout(120000);
    int failed = 0;
    for (int i = 0, n = std::stoi(argv[4]); i < n; ++i) {
      CAddressRecord r;
      r.SetName("w" + std::string(argv[3]) + "-" + std::to_string(i));
      if (!GetAddressFile().Save(r)) ++failed;
    }
    return failed == 0 ? 0 : 1;
  }
  auto file = MakeAddressFile();
  bool holding = file->Open();
  bool importing = false;
  if (command == "hold-append" || command == "hold-import") {
    holding = holding && file->LockAppend();
    if (holding && command == "hold-import") {
      store::ImportJournal journal(file->GetFilePath());
      int error = 0;
      importing = holding = journal.Begin(CAddressRecord::kRecordSize,
                                          file->GetCount() * uint64_t{CAddressRecord::kRecordSize}, {}, error);
    }
  } else if (command == "hold-record" && argc == 5) {
    holding = holding && file->LockRecords(std::stoull(argv[3]), std::stoull(argv[4]));
  } else {
    return 2;
  }
  SayReady(folder, holding);
  AwaitRelease(folder);
  if (importing) std::filesystem::remove(store::ImportJournalPath(file->GetFilePath()));
  return 0;
}
