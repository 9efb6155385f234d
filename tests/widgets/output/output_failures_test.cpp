// What the headless modes do when the world says no: a full disk, a refusing or stopped printer,
// an output that is one of the inputs, a FIFO or a planted link. Real processes, real files, a
// real small tmpfs and the real CUPS test queue.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/fsuid.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>

#include "cups_queue.h"
#include "tests/support/run_borvenda.h"
#include "tests/unit/settings/small_tmpfs.h"
#include "tests/unit/settings/temp_program_folder.h"

namespace {

namespace fs = std::filesystem;
using output_test::CupsQueue;
using output_test::RunBorvenda;
using output_test::RunResult;

// The sender settings written to data.ini. One test also compares data.ini against this exact
// string to prove that a refused run left the file untouched.
const char* const kSender =
    "[GLOBAL]\r\nName=Versand Muster\r\nStrasse=Lindenweg 7\r\nStadt=10115 Berlin\r\nIban=DE89370400440532013000\r\n"
    "Bic=COBADEFFXXX\r\n";

// Reads the whole file byte for byte. A file that cannot be opened yields an empty string, so a
// missing output shows up as a failed comparison.
std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}
// Opens in binary mode and truncates, so the file holds exactly `content` with no newline
// translation.
void Write(const fs::path& p, const std::string& content) { std::ofstream(p, std::ios::binary) << content; }

// Builds a semicolon list with a header row, and the rows alternate between form 0 and form 1. For
// example, 3 rows give "0;Kunde 0;…;1,00", "1;Kunde 1;…;2,00" and "0;Kunde 2;…;3,00".
std::string Orders(int rows) {
  std::string csv = "formular;name;strasse;stadt;betrag\n";
  for (int i = 0; i < rows; ++i)
    csv += std::to_string(i % 2 == 0 ? 0 : 1) + ";Kunde " + std::to_string(i) + ";Weg 1;12345 Ort;" +
           std::to_string(i + 1) + ",00\n";
  return csv;
}

// Sorting makes the listing independent of directory order, so it can be compared with a fixed
// vector. Hidden names such as ".filler" are included.
std::vector<std::string> Names(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Each test gets a fresh program folder holding data.ini, a 40-row batch list and a single entry.
// The runs use paths relative to that folder, and `Path` builds the same paths for the checks.
class OutputFailures : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_.WriteDataFile("data.ini", kSender);
    Write(Path("liste.csv"), Orders(40));
    Write(Path("eintrag.txt"), "name=Anna Beispiel\nstadt=04109 Leipzig\nbetrag=1999\n");
  }
  fs::path Path(const std::string& name) const { return folder_.Path() / name; }
  TempProgramFolder folder_;
};

// The 1 MiB tmpfs is filled up front, so every write into it fails. Each of the four modes must
// exit 2, keep the old file's bytes and leave only the filler and alt.pdf behind. That means no
// temporary file may survive either.
TEST_F(OutputFailures, AFullDiskKeepsTheOldFileAndLeavesNothingBehind) {
  SmallTmpfs disk(Path("voll"), 1024 * 1024);
  if (!disk.Available()) GTEST_SKIP() << disk.WhyNot();
  Write(Path("voll/alt.pdf"), "die gute alte Datei");
  disk.Fill();
  for (const std::string args : {"--pdf voll/alt.pdf --batch liste.csv", "--pdf voll/alt.pdf --entry eintrag.txt",
                                 "--png voll/alt.pdf --form 1", "--pdf voll/alt.pdf --calibration"}) {
    const RunResult run = RunBorvenda(folder_.Path(), args);
    EXPECT_EQ(2, run.exitCode) << args;
    EXPECT_NE(std::string::npos, run.err.find("voll/alt.pdf. Der Datenträger ist voll.")) << args << ": " << run.err;
    EXPECT_TRUE(Read(Path("voll/alt.pdf")) == "die gute alte Datei") << args;
    EXPECT_EQ((std::vector<std::string>{".filler", "alt.pdf"}), Names(Path("voll"))) << args;
  }

  // A print job is written whole before it goes to the spooler: a full temporary folder sends nothing.
  CupsQueue cups;
  if (!cups.Ready()) GTEST_SKIP() << "No CUPS test printer: " << cups.Reason();
  // Counting jobs before the run lets the check ignore jobs left by earlier tests.
  const size_t before = cups.Jobs().size();
  // Qt's own runtime folder would fall back to TMPDIR too.
  fs::create_directory(Path("xdg"));
  // The runtime folder lies outside the full disk and is owner-only. Only TMPDIR points at the
  // full tmpfs, so that is the only folder the print job can fail on.
  fs::permissions(Path("xdg"), fs::perms::owner_all);
  const RunResult run = RunBorvenda(folder_.Path(), "--print --printer " + cups.Queue() + " --batch liste.csv",
                                    "TMPDIR=voll XDG_RUNTIME_DIR=" + Path("xdg").string());
  EXPECT_EQ(2, run.exitCode);
  EXPECT_NE(std::string::npos,
            run.err.find("Die Druckdatei kann nicht geschrieben werden (voll): Der Datenträger ist voll."))
      << run.err;
  EXPECT_EQ((std::vector<std::string>{".filler", "alt.pdf"}), Names(Path("voll")));
  // The queue being idle and the job count being unchanged together show that nothing was spooled,
  // now or for later.
  EXPECT_TRUE(cups.Idle());
  EXPECT_EQ(before, cups.Jobs().size());
}

// Each state is switched on with a CUPS command and then reversed before the next state, so each
// reason is tested on its own. All three modes must name the queue and the reason and spool
// nothing.
TEST_F(OutputFailures, ARefusingOrStoppedPrinterIsNamedAndGetsNoJob) {
  CupsQueue cups;
  if (!cups.Ready()) GTEST_SKIP() << "No CUPS test printer: " << cups.Reason();
  const std::string q = cups.Queue();
  struct State {
    const char* off;
    const char* on;
    const char* reason;
  } states[] = {
      {"cupsreject -r 'Papier fehlt'", "cupsaccept",
       "nimmt keine Aufträge an: er weist neue Aufträge ab (Papier fehlt)."},
      {"cupsdisable -r 'Wartung'", "cupsenable", "nimmt keine Aufträge an: er ist angehalten (Wartung)."},
  };
  for (const State& state : states) {
    // `std::system` returns 0 only when the command succeeded. Asserting this keeps the checks
    // from running against a queue in an unknown state.
    ASSERT_EQ(0, std::system((std::string(state.off) + " " + q).c_str()));
    for (const std::string args : {"--batch liste.csv", "--entry eintrag.txt", "--calibration"}) {
      const size_t before = cups.Jobs().size();
      const RunResult run = RunBorvenda(folder_.Path(), "--print --printer " + q + " " + args);
      EXPECT_EQ(2, run.exitCode) << state.off << " " << args;
      EXPECT_NE(std::string::npos, run.err.find("Der Drucker „" + q + "“ " + state.reason)) << run.err;
      EXPECT_EQ(before, cups.Jobs().size());
    }
    // Nothing waits in the queue to come out later either.
    EXPECT_TRUE(cups.Idle()) << state.off;
    ASSERT_EQ(0, std::system((std::string(state.on) + " " + q).c_str()));
  }

  // No scheduler to talk to (a socket where none listens): said so, exit 2.
  const RunResult run = RunBorvenda(folder_.Path(), "--print --printer " + q + " --entry eintrag.txt",
                                    "CUPS_SERVER=" + Path("kein-cupsd.sock").string());
  // CUPS_SERVER names a socket path in the test folder that nothing ever creates, so every
  // connection to the scheduler fails.
  EXPECT_EQ(2, run.exitCode);
  EXPECT_NE(std::string::npos, run.err.find("der Druckdienst (CUPS) ist nicht erreichbar")) << run.err;
}

// The data file is 344 'a' bytes, so any write into it would show. After every case, all inputs
// must be byte-identical, and the data folder must hold only its two files, with no marker or
// temporary file.
TEST_F(OutputFailures, AnOutputNeverReplacesAnInputOrSomethingThatIsNoFile) {
  folder_.WriteDataFile("formadr.dat", std::string(344, 'a'));
  ::mkfifo(Path("rohr").c_str(), 0600);
  // The link target "daten" is relative, so it resolves inside the program folder and "auch-daten"
  // reaches the real data folder.
  fs::create_directory_symlink("daten", Path("auch-daten"));
  // The hard link is the same file under a name outside the data folder. Only the check for file
  // identity can catch it, not a check on the path.
  fs::create_hard_link(folder_.DataFile("formadr.dat"), Path("zweiter-name.pdf"));
  struct Case {
    const char* args;
    const char* message;
  } cases[] = {
      {"--pdf eintrag.txt --entry eintrag.txt",
       "Die Ausgabedatei eintrag.txt ist dieselbe Datei wie die Eingabe eintrag.txt"},
      {"--png ./eintrag.txt --entry eintrag.txt", "ist dieselbe Datei wie die Eingabe eintrag.txt"},
      // Nothing in the data folder, existing or not: the store would take a stray import marker
      // for an import that died halfway.
      {"--pdf daten/formadr.dat", "ist den Adressen und Einstellungen des Programms vorbehalten"},
      {"--png daten/data.ini", "daten/data.ini wird nicht geschrieben: der Datenordner"},
      {"--pdf daten/formadr.dat.import", "daten/formadr.dat.import wird nicht geschrieben"},
      {"--pdf daten/formadr.dat.import --batch liste.csv", "daten/formadr.dat.import wird nicht geschrieben"},
      {"--pdf daten/../daten/formadr.dat.bak --calibration", "wird nicht geschrieben: der Datenordner"},
      {"--png auch-daten/neu.png", "auch-daten/neu.png wird nicht geschrieben"},
      {"--pdf zweiter-name.pdf", "ist dieselbe Datei wie die Eingabe"},
      {"--pdf rohr", "rohr ist keine gewöhnliche Datei"},
      {"--pdf rohr --batch liste.csv", "rohr ist keine gewöhnliche Datei"},
      {"--png daten", "daten ist keine gewöhnliche Datei"},
  };
  for (const auto& c : cases) {
    const RunResult run = RunBorvenda(folder_.Path(), c.args);
    EXPECT_EQ(2, run.exitCode) << c.args;
    EXPECT_NE(std::string::npos, run.err.find(c.message)) << c.args << ": " << run.err;
    EXPECT_EQ(std::string(344, 'a'), folder_.ReadDataFile("formadr.dat"));
    EXPECT_EQ(kSender, folder_.ReadDataFile("data.ini"));
    EXPECT_EQ("name=Anna Beispiel\nstadt=04109 Leipzig\nbetrag=1999\n", Read(Path("eintrag.txt")));
    EXPECT_TRUE(fs::is_fifo(Path("rohr")));
    EXPECT_EQ((std::vector<std::string>{"data.ini", "formadr.dat"}), Names(Path("daten"))) << c.args;
  }
}

// The symlink has the name of a temporary file and points at geheim.txt. A run that opened it
// without care would overwrite geheim.txt.
TEST_F(OutputFailures, APlantedLinkIsNeverFollowedAndLeftoversOfKilledRunsGo) {
  Write(Path("geheim.txt"), "nicht anfassen");
  fs::create_symlink(Path("geheim.txt"), Path("aus.pdf.tmp-borvenda"));
  // A leftover of a run that was killed, and the file of a run still going (this test's).
  const pid_t dead = ::fork();
  // The child exits at once and is reaped, so `dead` is the pid of a finished process. The
  // leftover named after it counts as belonging to a killed run.
  if (dead == 0) ::_exit(0);
  ::waitpid(dead, nullptr, 0);
  const std::string stale = ".borvenda-" + std::to_string(dead) + "-abcdef.tmp";
  // This name carries the pid of the running test, so it stands for a run that is still going and
  // must be kept.
  const std::string live = ".borvenda-" + std::to_string(::getpid()) + "-abcdef.tmp";
  Write(Path(stale), "%PDF halb");
  Write(Path(live), "%PDF gerade im Werden");

  for (const std::string args :
       {"--pdf aus.pdf --entry eintrag.txt", "--png aus.pdf", "--pdf aus.pdf --batch liste.csv"}) {
    const RunResult run = RunBorvenda(folder_.Path(), args);
    EXPECT_EQ(0, run.exitCode) << args << ": " << run.err;
  }
  EXPECT_EQ("nicht anfassen", Read(Path("geheim.txt")));
  // `symlink_status` checks the link itself, so the check passes only if the link was removed,
  // whatever it points to.
  EXPECT_FALSE(fs::exists(fs::symlink_status(Path("aus.pdf.tmp-borvenda"))));
  EXPECT_FALSE(fs::exists(Path(stale)));
  EXPECT_TRUE(fs::exists(Path(live)));
  EXPECT_EQ("%PDF", Read(Path("aus.pdf")).substr(0, 4));
  // The live leftover sorts first because '.' comes before letters.
  EXPECT_EQ((std::vector<std::string>{live, "aus.pdf", "daten", "eintrag.txt", "geheim.txt", "liste.csv"}),
            Names(folder_.Path()));
}

// Another user on the machine, as a thread whose file access is that of "nobody": it opens every
// temporary file the moment it appears in the folder.
class OtherUserWatch {
 public:
  // The watch reports created entries and is non-blocking, so the thread can poll `stop_`. If
  // inotify fails, `fd_` stays negative, reads fail and the thread only sleeps until it is
  // stopped.
  explicit OtherUserWatch(const fs::path& folder) {
    fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ >= 0) ::inotify_add_watch(fd_, folder.c_str(), IN_CREATE);
    thread_ = std::thread([this, folder] { Run(folder); });
  }
  // The thread is stopped and joined before the descriptor is closed, so it never reads from a
  // closed descriptor.
  ~OtherUserWatch() {
    stop_ = true;
    thread_.join();
    ::close(fd_);
  }
  // Temporaries seen; of those, opened by the other user; and whether the watcher could act as
  // that user at all.
  int seen = 0;
  int read = 0;
  bool asOther = false;

 private:
  void Run(const fs::path& folder) {
    // Per thread: the test's own file access stays root's.
    ::setfsgid(65534);
    ::setfsuid(65534);
    // `setfsuid(-1)` changes nothing and returns the current fsuid. A result of 65534 therefore
    // proves the switch took effect.
    asOther = ::setfsuid(static_cast<uid_t>(-1)) == 65534;
    alignas(inotify_event) char buffer[4096];
    while (!stop_) {
      // With nothing pending, the non-blocking read returns -1 and the loop sleeps for 1 ms.
      const ssize_t n = ::read(fd_, buffer, sizeof buffer);
      if (n <= 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        continue;
      }
      // One read can return several events. Each event is a header plus `len` bytes of name, so
      // the offset advances by both.
      for (ssize_t at = 0; at < n;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        // `rfind(prefix, 0)` is a prefix test, so only temporary files named ".borvenda-…" are
        // counted.
        if (event->len == 0 || std::string(event->name).rfind(".borvenda-", 0) != 0) continue;
        ++seen;
        // The open runs under the watcher's file ids. It succeeds only if the file was readable by
        // others at that moment.
        const int file = ::open((folder / event->name).c_str(), O_RDONLY | O_CLOEXEC);
        if (file >= 0) {
          ++read;
          ::close(file);
        }
      }
    }
  }
  int fd_ = -1;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// The folder is opened to 0755 so "nobody" can reach its files. The 300-row batch keeps the
// temporary file around long enough to be caught, and offen.pdf is the readable control.
TEST_F(OutputFailures, AnotherUserNeverReadsThePrivateFileWhileABatchReplacesIt) {
  if (::geteuid() != 0) GTEST_SKIP() << "acting as another user needs root";
  fs::permissions(folder_.Path(), fs::perms(0755));
  Write(Path("liste.csv"), Orders(300));
  Write(Path("privat.pdf"), "geheim");
  fs::permissions(Path("privat.pdf"), fs::perms(0600));
  Write(Path("offen.pdf"), "offen");
  fs::permissions(Path("offen.pdf"), fs::perms(0644));
  for (const char* target : {"privat.pdf", "offen.pdf"}) {
    SCOPED_TRACE(target);
    RunResult run{};
    int seen = 0, read = 0;
    {
      OtherUserWatch watch(folder_.Path());
      run = RunBorvenda(folder_.Path(), std::string("--pdf ") + target + " --batch liste.csv");
      // The pause lets the watcher handle the last creation events before the counts are copied.
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      ASSERT_TRUE(watch.asOther);
      seen = watch.seen;
      read = watch.read;
    }
    EXPECT_EQ(0, run.exitCode) << run.err;
    EXPECT_GE(seen, 1);
    // The open file is the control: the watcher does read what it may.
    if (std::string(target) == "privat.pdf")
      EXPECT_EQ(0, read);
    else
      EXPECT_GE(read, 1);
    // Masking with 07777 keeps the permission, setuid, setgid and sticky bits and drops the file
    // type. The replaced file must keep the target's mode.
    struct stat st {};
    ASSERT_EQ(0, ::stat(Path(target).c_str(), &st));
    EXPECT_EQ(std::string(target) == "privat.pdf" ? 0600u : 0644u, st.st_mode & 07777u);
  }
}

}  // namespace
