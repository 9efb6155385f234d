// The printer-selection rule: library beside the executable, loaded once while jobs live, and
// the system print dialog only when the library or its export is missing.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QPrintDialog>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "output/print_job.h"
#include "platform/printer.h"
#include "platform/shared_library.h"
#include "platform/widgets/print_dialog.h"

namespace {

using output::CPrintJob;

// Fixture for tests that load the printer library: the library's log goes to a file in this test's
// temporary folder, no preset choice is left over from an earlier test, and CPrintJob points at
// the test library before any job is made.
class PrinterLibrary : public ::testing::Test {
 protected:
  void SetUp() override {
    log_ = dir_.filePath(QStringLiteral("druwahl.log")).toStdString();
    ::setenv("BORVENDA_TEST_PRINTER_LOG", log_.c_str(), 1);
    ::unsetenv("BORVENDA_TEST_PRINTER_CHOICE");
    // Must come before the first CPrintJob in a test, because the path is read when a job loads
    // the library.
    CPrintJob::SetLibraryPath(PRINTER_TEST_LIBRARY);
  }
  void TearDown() override {
    ::unsetenv("BORVENDA_TEST_PRINTER_LOG");
    ::unsetenv("BORVENDA_TEST_PRINTER_CHOICE");
    // An empty path restores the default location, the one BesideTheExecutable checks.
    CPrintJob::SetLibraryPath("");
    // An answer a test left unused must not reach a later test.
    if (platform::HasPendingPrintDialogAnswer()) platform::PrinterDC::FromPrintDialog(0);
  }
  // Reads the whole log file; if the library never wrote it, the result is the empty string.
  std::string Log() const {
    std::ifstream in(log_);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  QTemporaryDir dir_;
  std::string log_;
};

// One load for the first live job, none for the second, and one unload only when the last job
// goes.
TEST_F(PrinterLibrary, LoadedOnceWhileJobsLiveAndUnloadedWithTheLast) {
  EXPECT_FALSE(platform::SharedLibrary::IsLoadedInProcess(PRINTER_TEST_LIBRARY));
  {
    CPrintJob first;
    EXPECT_TRUE(CPrintJob::IsLibraryLoaded());
    {
      CPrintJob second;
      EXPECT_TRUE(platform::SharedLibrary::IsLoadedInProcess(PRINTER_TEST_LIBRARY));
    }
    EXPECT_TRUE(platform::SharedLibrary::IsLoadedInProcess(PRINTER_TEST_LIBRARY)) << "first job still alive";
  }
  EXPECT_FALSE(CPrintJob::IsLibraryLoaded());
  EXPECT_FALSE(platform::SharedLibrary::IsLoadedInProcess(PRINTER_TEST_LIBRARY));
  { CPrintJob again; }
  // Two load and unload pairs, because `again` loads the library afresh after the earlier unload.
  EXPECT_EQ("load\nunload\nload\nunload\n", Log());
}

TEST_F(PrinterLibrary, CancelInTheLibraryShowsNoSecondDialog) {
  ::setenv("BORVENDA_TEST_PRINTER_CHOICE", "cancel", 1);
  const int requests = platform::GetPrintDialogRequestCount();
  // Queued so that a fallback dialog would write x.pdf; the answer stays pending and the file
  // stays absent.
  platform::SetNextPrintDialogAnswer({true, "", dir_.filePath(QStringLiteral("x.pdf")).toStdString()});
  {
    CPrintJob job;
    EXPECT_FALSE(job.BeginDocument("Formular", 0));
    EXPECT_FALSE(job.NewPage());
    // 10 is the value sent in (the "10" in the logged call), which is left unchanged when the
    // library's dialog is cancelled.
    EXPECT_EQ(10, job.GetLibValue2()) << "nothing copied back after a cancel";
  }
  EXPECT_EQ(requests, platform::GetPrintDialogRequestCount());
  EXPECT_TRUE(platform::HasPendingPrintDialogAnswer());
  EXPECT_FALSE(QFile::exists(dir_.filePath(QStringLiteral("x.pdf"))));
  // The 24-byte record: orientation, the four values, the printer slot 0 on entry.
  EXPECT_EQ("load\ncall 0 0 10 1 0 0\nunload\n", Log());
}

TEST_F(PrinterLibrary, ConfirmedChoiceCopiesValuesBackAndAnUnknownPrinterAbandonsThePrint) {
  ::setenv("BORVENDA_TEST_PRINTER_CHOICE", "999", 1);
  const int requests = platform::GetPrintDialogRequestCount();
  CPrintJob job;
  EXPECT_FALSE(job.BeginDocument("Formular", 1));
  EXPECT_EQ(20, job.GetLibValue2());
  EXPECT_EQ(3, job.GetLibValue3());
  EXPECT_EQ(requests, platform::GetPrintDialogRequestCount());
  // Orientation 1 reaches the library as the first logged number. The values 20 and 3 are copied
  // back, but printer 999 is not known, so BeginDocument still fails.
  EXPECT_NE(std::string::npos, Log().find("call 1 0 10 1 0 0\n"));
}

TEST_F(PrinterLibrary, MissingLibraryOrExportFallsBackToTheSystemDialog) {
  // Two ways to have no usable library: no file at that path, and a library without the export.
  // Each must lead to one system dialog request.
  for (const char* path : {"/nonexistent/libdruwahl.so", PRINTER_NOEXPORT_LIBRARY}) {
    CPrintJob::SetLibraryPath(path);
    const std::string pdf = dir_.filePath(QStringLiteral("dialog.pdf")).toStdString();
    QFile::remove(QString::fromStdString(pdf));
    const int requests = platform::GetPrintDialogRequestCount();
    {
      platform::SetNextPrintDialogAnswer({true, "", pdf});
      CPrintJob job;
      EXPECT_FALSE(CPrintJob::IsLibraryLoaded()) << path;
      ASSERT_TRUE(job.BeginDocument("Formular", 0)) << path;
      EXPECT_TRUE(job.NewPage());
      EXPECT_TRUE(job.Finish());
    }
    EXPECT_FALSE(platform::SharedLibrary::IsLoadedInProcess(path));
    EXPECT_EQ(requests + 1, platform::GetPrintDialogRequestCount());
    EXPECT_TRUE(QFile::exists(QString::fromStdString(pdf))) << path;

    // An answer whose first field is false acts as a cancel in the fallback dialog, so no document
    // starts.
    platform::SetNextPrintDialogAnswer({false, "", pdf});
    CPrintJob cancelled;
    EXPECT_FALSE(cancelled.BeginDocument("Formular", 0));
  }
}

// The timer fires inside the modal dialog's event loop, reads the orientation it was given and
// rejects it. This is why BeginDocument returns false.
TEST(SystemPrintDialog, OpensWithTheOrientationAndACancelStartsNothing) {
  CPrintJob::SetLibraryPath("/nonexistent/libdruwahl.so");
  platform::UsePrintDialog();
  for (int orientation : {0, 1}) {
    bool seen = false;
    QPageLayout::Orientation shown = QPageLayout::Portrait;
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
      // With no modal dialog, `seen` stays false and the expectation below fails.
      if (!dialog) return;
      seen = true;
      shown = dialog->printer()->pageLayout().orientation();
      dialog->reject();
    });
    CPrintJob job;
    EXPECT_FALSE(job.BeginDocument("Formular", orientation));
    EXPECT_TRUE(seen) << "the system print dialog was shown";
    EXPECT_EQ(orientation == 1 ? QPageLayout::Landscape : QPageLayout::Portrait, shown);
  }
  // Undoes UsePrintDialog so later tests run with no dialog at all.
  platform::SetPrintDialog(nullptr);
  CPrintJob::SetLibraryPath("");
}

// The program without a window has no print dialog: nothing is shown and nothing starts.
TEST(SystemPrintDialog, WithoutOneNobodyIsAsked) {
  CPrintJob::SetLibraryPath("/nonexistent/libdruwahl.so");
  platform::SetPrintDialog(nullptr);
  bool shown = false;
  QTimer::singleShot(0, [&] {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      shown = true;
      modal->close();
    }
  });
  CPrintJob job;
  EXPECT_FALSE(job.BeginDocument("Formular", 0));
  EXPECT_EQ("", job.LastError());
  // Runs the queued timer after BeginDocument has returned; a modal widget opened during the call
  // would already have set `shown`.
  QCoreApplication::processEvents();
  EXPECT_FALSE(shown);
  CPrintJob::SetLibraryPath("");
}

TEST(PrinterLibraryPath, BesideTheExecutable) {
  CPrintJob::SetLibraryPath("");
  // The folder and the file name are joined with no separator added, so the folder string carries
  // its own trailing separator.
  EXPECT_EQ(platform::GetExecutableFolder() + "libdruwahl.so", CPrintJob::GetLibraryPath());
  EXPECT_FALSE(platform::GetExecutableFolder().empty());
}

}  // namespace
