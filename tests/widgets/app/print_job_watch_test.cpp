// The window's word on a job after the spooler took it: real CUPS test queues, one whose printer
// takes the job and then fails it.

#include "app/print_job_watch.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStatusBar>

#include <functional>

#include "platform/printer.h"
#include "platform/spooler.h"
#include "tests/widgets/output/cups_queue.h"

namespace {

using output_test::CupsQueue;

TEST(PrintJobWatch, TheStatusBarSaysLaterWhatThePrinterMadeOfAJob) {
  CupsQueue good;
  CupsQueue aborting(CupsQueue::Failing{"abort-job"});
  for (const CupsQueue* q : {&good, &aborting})
    if (!q->Ready()) GTEST_SKIP() << "No CUPS test printer: " << q->Reason();
  QStatusBar bar;
  app::CPrintJobWatch watch(&bar);
  const struct {
    const CupsQueue& queue;
    std::string said;
  } cases[] = {
      {good, "(„Formular“) als gedruckt."},
      {aborting, "(„Formular“) abgebrochen (Papierstau im Testdrucker). Er wurde nicht gedruckt."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.queue.Queue());
    bar.clearMessage();
    auto dc = platform::PrinterDC::ForQueue(c.queue.Queue());
    ASSERT_TRUE(dc);
    ASSERT_TRUE(dc->StartDoc("Formular") && dc->StartPage()) << dc->LastError();
    ASSERT_TRUE(dc->EndDoc()) << dc->LastError();
    // The print waits for nothing: the word comes later, from the watcher's thread through the
    // window's event loop.
    EXPECT_TRUE(bar.currentMessage().isEmpty());
    QElapsedTimer clock;
    clock.start();
    while (bar.currentMessage().isEmpty() && clock.elapsed() < 70000)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    const std::string message = bar.currentMessage().toStdString();
    EXPECT_NE(std::string::npos, message.find(c.said)) << message;
    EXPECT_NE(std::string::npos, message.find("Auftrag " + std::to_string(dc->JobId()) + " ")) << message;
    EXPECT_NE(std::string::npos, message.find("„" + c.queue.Queue() + "“")) << message;
  }
}

int PrintOnePage(const CupsQueue& queue, const std::string& title) {
  auto dc = platform::PrinterDC::ForQueue(queue.Queue());
  if (!dc || !dc->StartDoc(title) || !dc->StartPage() || !dc->EndDoc()) return 0;
  return dc->JobId();
}

// Until every job of a print is told; false after 70 s.
bool WaitUntil(const std::function<bool()>& done) {
  QElapsedTimer clock;
  clock.start();
  while (!done() && clock.elapsed() < 70000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  return done();
}

TEST(PrintJobWatch, AJobNotPrintedStaysSaidWhateverTheOtherJobsOfThePrintDid) {
  CupsQueue good;
  CupsQueue aborting(CupsQueue::Failing{"abort-job"});
  for (const CupsQueue* q : {&good, &aborting})
    if (!q->Ready()) GTEST_SKIP() << "No CUPS test printer: " << q->Reason();
  QStatusBar bar;
  app::CPrintJobWatch watch(&bar);
  // One print of two jobs, as a batch print sends them: the failed one first, the good one after.
  const int failed = PrintOnePage(aborting, "Borvenda – 1 × Nachnahmebrief");
  const int printed = PrintOnePage(good, "Borvenda – 1 × Nachnahmepaket");
  ASSERT_GT(failed, 0);
  ASSERT_GT(printed, 0);
  ASSERT_TRUE(WaitUntil([&] { return bar.currentMessage().contains("nicht gedruckt"); }));
  // The good job settles too, and its watcher (asking every quarter second) has had its say.
  ASSERT_TRUE(
      WaitUntil([&] { return platform::GetJobStatus(good.Queue(), printed).state == platform::JobState::kCompleted; }));
  QElapsedTimer settle;
  settle.start();
  while (settle.elapsed() < 1500) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  const std::string shown = bar.currentMessage().toStdString();
  EXPECT_NE(std::string::npos, shown.find("Auftrag " + std::to_string(failed) + " (")) << shown;
  EXPECT_NE(std::string::npos, shown.find("Er wurde nicht gedruckt.")) << shown;
  // The next print, once all of the last one was told, starts afresh.
  const int next = PrintOnePage(good, "Formular");
  ASSERT_GT(next, 0);
  ASSERT_TRUE(
      WaitUntil([&] { return bar.currentMessage().toStdString().find(std::to_string(next)) != std::string::npos; }));
  EXPECT_EQ(std::string::npos, bar.currentMessage().toStdString().find("nicht gedruckt"))
      << bar.currentMessage().toStdString();
}

}  // namespace
