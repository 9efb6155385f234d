// Printing through the spooler as a user's setup has it: instances of a queue (lpoptions -p
// QUEUE/NAME) and printers that take a job and then fail it. Real CUPS test queues, the real
// borvenda program.

#include <cups/cups.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "cups_queue.h"
#include "run_borvenda.h"
#include "tests/unit/settings/temp_program_folder.h"

namespace {

namespace fs = std::filesystem;
using output_test::CupsQueue;
using output_test::RunBorvenda;
using output_test::RunResult;

const char* const kSender = "[GLOBAL]\r\nName=Versand Muster\r\nStrasse=Lindenweg 7\r\nStadt=10115 Berlin\r\n";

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
  const RunResult unknown = RunBorvenda(folder_.Path(), "--print --entry eintrag.txt --printer " + cups.Queue() + "/keine");
  EXPECT_EQ(2, unknown.exitCode);
  EXPECT_NE(std::string::npos, unknown.err.find("Den Drucker „" + cups.Queue() + "/keine“ gibt es nicht.")) << unknown.err;
}

}  // namespace
