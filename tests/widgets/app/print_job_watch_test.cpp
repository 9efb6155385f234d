// The window's word on a job after the spooler took it: real CUPS test queues, one whose printer
// takes the job and then fails it.

#include "app/print_job_watch.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStatusBar>

#include "platform/printer.h"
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

}  // namespace
