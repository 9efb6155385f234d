// Printing through the spooler as a user's setup has it: instances of a queue (lpoptions -p
// QUEUE/NAME) and printers that take a job and then fail it. Real CUPS test queues, the real
// borvenda program.

#include <cups/cups.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "cups_queue.h"
#include "tests/support/run_borvenda.h"
#include "tests/unit/settings/temp_program_folder.h"

namespace {

namespace fs = std::filesystem;
using output_test::CupsQueue;
using output_test::RunBorvenda;
using output_test::RunResult;

// With bank data that passes its check: the letter form prints it.
const char* const kSender =
    "[GLOBAL]\r\nName=Versand Muster\r\nStrasse=Lindenweg 7\r\nStadt=10115 Berlin\r\n"
    "Iban=DE89 3704 0044 0532 0130 00\r\nBic=COBADEFFXXX\r\n";

// An integer attribute of a job as the spooler keeps it; -1 when it has none.
int JobInteger(const std::string& job, const char* attribute) {
  const std::string id = fs::path(job).stem().string().substr(4);  // "job-<id>"
  ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
  const std::string uri = "ipp://localhost/jobs/" + id;
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri.c_str());
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, attribute);
  ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
  ipp_attribute_t* found = response ? ippFindAttribute(response, attribute, IPP_TAG_INTEGER) : nullptr;
  const int value = found ? ippGetInteger(found, 0) : -1;
  ippDelete(response);
  return value;
}

class PrintSpooler : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_.WriteDataFile("data.ini", kSender);
    std::ofstream(folder_.Path() / "eintrag.txt") << "name=Anna Beispiel\nstadt=04109 Leipzig\nbetrag=1999\n";
    std::ofstream(folder_.Path() / "liste.csv") << "formular;name;stadt;betrag\n0;A;1 X;1\n1;B;2 Y;2\n";
  }
  TempProgramFolder folder_;
};

TEST_F(PrintSpooler, AnInstancePrintsOnItsQueueWithItsOwnOptions) {
  CupsQueue cups;
  if (!cups.Ready()) GTEST_SKIP() << "No CUPS test printer: " << cups.Reason();
  ASSERT_TRUE(cups.AddInstance("buero", "-o job-priority=77"));
  const std::string instance = cups.Queue() + "/buero";
  for (const std::string args : {"--print --entry eintrag.txt", "--print --batch liste.csv", "--print --calibration"}) {
    SCOPED_TRACE(args);
    const size_t before = cups.Jobs().size();
    const RunResult run = RunBorvenda(folder_.Path(), args + " --printer " + instance);
    EXPECT_EQ(0, run.exitCode) << run.err;
    const size_t expected = args.find("--batch") != std::string::npos ? 3 : 1;  // vouchers are a paper too
    const std::vector<std::string> jobs = cups.WaitForJobs(before, expected);
    ASSERT_EQ(expected, jobs.size());
    for (const std::string& job : jobs) EXPECT_EQ(77, JobInteger(job, "job-priority")) << job;
  }
  // The queue itself keeps its own options; an instance that does not exist is no printer.
  const size_t before = cups.Jobs().size();
  EXPECT_EQ(0, RunBorvenda(folder_.Path(), "--print --entry eintrag.txt --printer " + cups.Queue()).exitCode);
  const std::vector<std::string> plain = cups.WaitForJobs(before, 1);
  ASSERT_EQ(1u, plain.size());
  EXPECT_EQ(50, JobInteger(plain[0], "job-priority"));
  const RunResult unknown =
      RunBorvenda(folder_.Path(), "--print --entry eintrag.txt --printer " + cups.Queue() + "/keine");
  EXPECT_EQ(2, unknown.exitCode);
  EXPECT_NE(std::string::npos, unknown.err.find("Den Drucker „" + cups.Queue() + "/keine“ gibt es nicht."))
      << unknown.err;
}

size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// A print counts when the spooler accepted it; with --warten the printer's word within the wait
// is said too, and a job it reports not printed makes exit code 3.
TEST_F(PrintSpooler, WithWartenThePrintersWordOnEveryJobIsSaid) {
  CupsQueue good;
  CupsQueue aborting(CupsQueue::Failing{"abort-job"});
  CupsQueue stopping(CupsQueue::Failing{"stop-printer"});
  CupsQueue retrying(CupsQueue::Failing{"retry-job"});
  for (const CupsQueue* q : {&good, &aborting, &stopping, &retrying})
    if (!q->Ready()) GTEST_SKIP() << "No CUPS test printer: " << q->Reason();
  const struct {
    const CupsQueue& queue;
    std::string args;
    int exitCode;
    std::string said;  // in the output on success, else in the message
    size_t times;
  } cases[] = {
      {good, "--entry eintrag.txt --warten 60", 0, "(„Formular“) als gedruckt.", 1},
      {good, "--batch liste.csv --warten 60", 0, "als gedruckt.", 3},
      {aborting, "--entry eintrag.txt --warten 60", 3,
       "(„Formular“) abgebrochen (Papierstau im Testdrucker). Er wurde nicht gedruckt.", 1},
      {aborting, "--calibration --warten 60", 3, "(„Kalibrierblatt“) abgebrochen", 1},
      {aborting, "--batch liste.csv --warten 60", 3,
       "abgebrochen (Papierstau im Testdrucker). Er wurde nicht gedruckt.", 3},
      {stopping, "--entry eintrag.txt --warten 60", 3, "ist angehalten (Papierstau im Testdrucker). Der Auftrag", 1},
      // The printer has not settled within the wait: the job stays what the spooler accepted.
      {retrying, "--entry eintrag.txt --warten 2", 0, "ist nach 2 Sekunden noch nicht fertig: er ", 1},
      // Without the wait a job counts as printed once the spooler took it.
      {aborting, "--entry eintrag.txt", 0, "Auftrag", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args + " on " + c.queue.Queue());
    const RunResult run = RunBorvenda(folder_.Path(), "--print --printer " + c.queue.Queue() + " " + c.args);
    EXPECT_EQ(c.exitCode, run.exitCode) << run.err;
    const std::string& said = c.exitCode == 0 ? run.out : run.err;
    EXPECT_EQ(c.times, Count(said, c.said)) << said;
    EXPECT_EQ(c.times, Count(said, "Der Drucker „" + c.queue.Queue() + "“") +
                           Count(said, "an den Drucker „" + c.queue.Queue() + "“"))
        << said;
  }
  for (const char* args : {"--print --warten 0", "--print --warten drei", "--pdf a.pdf --warten 5",
                           "--pdf a.pdf --batch liste.csv --warten 5"}) {
    const RunResult run = RunBorvenda(folder_.Path(), args);
    EXPECT_EQ(2, run.exitCode) << args;
    EXPECT_NE(std::string::npos, run.err.find("--warten")) << args << ": " << run.err;
  }
}

// A spooler that keeps no history forgets a finished job: that ends the wait, and the job stays
// what the spooler accepted.
TEST(JobStatus, AJobTheSpoolerNoLongerKnowsEndsTheWait) {
  CupsQueue cups;
  if (!cups.Ready()) GTEST_SKIP() << "No CUPS test printer: " << cups.Reason();
  const platform::JobStatus status = platform::WaitForJob(cups.Queue(), 987654321, std::chrono::seconds(300));
  EXPECT_EQ(platform::JobState::kForgotten, status.state);
  EXPECT_FALSE(platform::JobNotPrinted(status.state));
  EXPECT_EQ("Der Druckdienst kennt den Auftrag 987654321 („Formular“) an den Drucker „" + cups.Queue() +
                "“ nicht mehr (er führt keinen Verlauf der Aufträge). Angenommen hat er ihn.",
            platform::JobStatusText(cups.Queue(), 987654321, "Formular", status, 300));
}

}  // namespace
