// The borvenda executable's headless options, run as a user runs them: no display, in a program
// folder, German message and exit code 2 for bad input with no file left behind.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <QImage>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/unit/settings/temp_program_folder.h"

namespace {

namespace fs = std::filesystem;

struct RunResult {
  int exitCode;
  std::string err;
};

RunResult RunBorvenda(const fs::path& folder, const std::string& args) {
  const fs::path err = folder / "stderr.txt";
  const std::string cmd = "cd '" + folder.string() + "' && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM '" +
                          BORVENDA_PROGRAM_DIR "/borvenda' " + args + " >/dev/null 2>'" + err.string() + "'";
  const int status = std::system(cmd.c_str());
  std::ifstream in(err);
  std::stringstream s;
  s << in.rdbuf();
  return RunResult{WIFEXITED(status) ? WEXITSTATUS(status) : -1, s.str()};
}

TEST(Headless, BadInputGetsAGermanMessageExitCode2AndNoFile) {
  TempProgramFolder folder;
  struct Case {
    const char* args;
    const char* message;
  } cases[] = {
      {"--pdf out.pdf --bogus", "Unbekannte Option: --bogus"},
      {"--pdf out.pdf --form 5", "Die Formularart muss eine Zahl von 0 bis 4 sein"},
      {"--pdf out.pdf --form -1", "Die Formularart muss eine Zahl von 0 bis 4 sein"},
      {"--pdf out.pdf --form 1x", "Die Formularart muss eine Zahl von 0 bis 4 sein"},
      {"--pdf out.pdf --form", "Zur Option --form fehlt der Wert."},
      {"--pdf out.pdf --entry fehlt.txt", "Die Eintragsdatei kann nicht gelesen werden: fehlt.txt"},
      {"--pdf out.pdf --entry daten", "Die Eintragsdatei kann nicht gelesen werden: daten"},
      {"--pdf out.pdf --width 300", "Die Option --width gilt nur mit --png."},
      {"--png out.pdf --width 0", "Die Breite muss eine Zahl von 1 bis 10000 sein"},
      {"--png out.pdf --width 12345", "Die Breite muss eine Zahl von 1 bis 10000 sein"},
      {"--pdf out.pdf --png out2.png", "Bitte nur eine Ausgabe angeben"},
      {"--pdf kein/ordner/out.pdf", "Die Ausgabedatei kann nicht geschrieben werden: kein/ordner/out.pdf"},
      {"--png kein/ordner/out.pdf", "Die Ausgabedatei kann nicht geschrieben werden: kein/ordner/out.pdf"},
  };
  for (const auto& c : cases) {
    const RunResult run = RunBorvenda(folder.Path(), c.args);
    EXPECT_EQ(2, run.exitCode) << c.args;
    EXPECT_NE(std::string::npos, run.err.find(c.message)) << c.args << " -> " << run.err;
    EXPECT_FALSE(fs::exists(folder.Path() / "out.pdf")) << c.args;
    EXPECT_FALSE(fs::exists(folder.Path() / "out2.png")) << c.args;
    // Nothing but the one message line.
    EXPECT_EQ(1, std::count(run.err.begin(), run.err.end(), '\n')) << run.err;
  }
  // Only the program's own files remain in the folder.
  for (const auto& e : fs::directory_iterator(folder.Path())) {
    const auto name = e.path().filename().string();
    EXPECT_TRUE(name == "daten" || name == "stderr.txt") << name;
  }
}

TEST(Headless, PdfAndPngWithoutADisplay) {
  TempProgramFolder folder;
  for (const char* pic : {"post_iban.gif", "paket800.gif", "inkasso800.gif", "ausland800.gif"})
    fs::copy_file(fs::path(BORVENDA_PROGRAM_DIR) / pic, folder.Path() / pic);
  std::ofstream(folder.Path() / "eintrag.txt") << "name=Anna Beispiel\nbetrag=1999\n";

  RunResult run = RunBorvenda(folder.Path(), "--pdf brief.pdf --entry eintrag.txt");
  EXPECT_EQ(0, run.exitCode) << run.err;
  EXPECT_EQ("", run.err);
  std::ifstream pdf(folder.Path() / "brief.pdf", std::ios::binary);
  std::string head(5, '\0');
  pdf.read(head.data(), 5);
  EXPECT_EQ("%PDF-", head);

  struct Case {
    const char* args;
    int width, height;
  } cases[] = {{"--png paket.png --form 1 --entry eintrag.txt", 800, 1131},
               {"--png klein.png --form 4 --width 400", 400, 565}};
  for (const auto& c : cases) {
    run = RunBorvenda(folder.Path(), c.args);
    EXPECT_EQ(0, run.exitCode) << c.args << ": " << run.err;
    const std::string name = std::string(c.args).substr(6, std::string(c.args).find(' ', 6) - 6);
    const QImage png(QString::fromStdString((folder.Path() / name).string()));
    ASSERT_FALSE(png.isNull()) << name;
    EXPECT_EQ(c.width, png.width());
    EXPECT_EQ(c.height, png.height());
    // The form picture fills the control (A4 in A4): no fill colour in the middle, and the
    // picture's dark title and frame lines are there.
    EXPECT_NE(qRgb(255, 240, 192), png.pixel(c.width / 2, c.height / 2));
    int dark = 0;
    for (int y = 0; y < png.height(); ++y)
      for (int x = 0; x < png.width(); ++x) dark += qGray(png.pixel(x, y)) < 128;
    EXPECT_GT(dark, 500) << name;
  }
}

}  // namespace
