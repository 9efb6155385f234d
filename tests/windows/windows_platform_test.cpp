// The per-system parts of platform/ on Windows, under Wine: the spooler's answers for a printer it
// does not know, and libraries loaded with LoadLibraryW from a UTF-8 path.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "platform/printer.h"
#include "platform/shared_library.h"
#include "platform/spooler.h"

namespace {

// A printer name with a non-ASCII letter that the spooler does not know, so every query below
// takes its unknown-printer path.
constexpr char kNoSuchPrinter[] = "Kein Drucker für Borvenda";

TEST(WindowsSpooler, AnUnknownPrinterIsNamedAndTakesNoJob) {
  const platform::QueueStatus status = platform::GetQueueStatus(kNoSuchPrinter);
  EXPECT_EQ(status.state, platform::QueueState::kUnknown);
  // The refusal names the printer exactly as it was asked for, inside German quotation marks.
  EXPECT_EQ(platform::QueueRefusalText(kNoSuchPrinter, status),
            "Den Drucker „Kein Drucker für Borvenda“ gibt es nicht.");
  // No device context is made for an unknown queue, so nothing can be printed to it.
  EXPECT_EQ(platform::PrinterDC::ForQueue(kNoSuchPrinter), nullptr);
  // Even for a queue that does not exist, the job state comes back unknown with a reason rather
  // than empty.
  const platform::JobStatus job = platform::GetJobStatus(kNoSuchPrinter, 1);
  EXPECT_EQ(job.state, platform::JobState::kUnknown);
  EXPECT_FALSE(job.reason.empty());
}

TEST(WindowsSpooler, TheDefaultPrinterIsOneOfTheList) {
  const std::vector<std::string> printers = platform::ListPrinterQueues();
  const std::string standard = platform::DefaultPrinterQueue();
  // A prefix without a default printer has nothing to compare, so the test is skipped instead of
  // failed.
  if (standard.empty()) GTEST_SKIP() << "no default printer in this Wine prefix";
  EXPECT_NE(std::find(printers.begin(), printers.end(), standard), printers.end()) << standard;
  EXPECT_NE(platform::GetQueueStatus(standard).state, platform::QueueState::kUnknown);
}

// From a folder with an umlaut: the UTF-8 path must reach LoadLibraryW whole.
TEST(WindowsSharedLibrary, LoadsResolvesAndUnloadsByAUtf8Path) {
  const std::string folder = platform::GetExecutableFolder();
  ASSERT_FALSE(folder.empty());
  // Forward slashes and a trailing slash let a file name be appended directly, as the
  // missing-library check below does.
  EXPECT_EQ(folder.back(), '/');
  EXPECT_EQ(folder.find('\\'), std::string::npos) << folder;

  // The umlaut in the folder name makes the library's full path non-ASCII, which is what the load
  // has to survive.
  const std::filesystem::path copyFolder = std::filesystem::temp_directory_path() / u8"Bibliothek für Borvenda";
  std::filesystem::create_directories(copyFolder);
  std::filesystem::copy_file(BORVENDA_PROGRAM_DIR "/vimbrel.dll", copyFolder / "vimbrel.dll",
                             std::filesystem::copy_options::overwrite_existing);
  // u8string gives the path's UTF-8 bytes; copying them into a std::string is the form Load takes.
  const std::u8string utf8 = (copyFolder / "vimbrel.dll").u8string();
  const std::string dll(utf8.begin(), utf8.end());
  {
    // The inner scope ends the library object before the check that the DLL has left the process.
    platform::SharedLibrary library;
    ASSERT_TRUE(library.Load(dll)) << dll;
    EXPECT_TRUE(platform::SharedLibrary::IsLoadedInProcess(dll));
    EXPECT_NE(library.Resolve("Vimbrel_Info"), nullptr);
    EXPECT_EQ(library.Resolve("GibtEsNicht"), nullptr);
  }
  EXPECT_FALSE(platform::SharedLibrary::IsLoadedInProcess(dll));
  std::filesystem::remove_all(copyFolder);

  // A file that does not exist: Load fails, the object stays unloaded and Resolve gives null
  // instead of failing.
  platform::SharedLibrary missing;
  EXPECT_FALSE(missing.Load(folder + "fehlt-ä.dll"));
  EXPECT_FALSE(missing.IsLoaded());
  EXPECT_EQ(missing.Resolve("GibtEsNicht"), nullptr);
}

}  // namespace
