// The borvenda executable's headless options, run as a user runs them: no display, in a program
// folder, German message and exit code 2 for bad input with no file left behind.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <QImage>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "cli/borvenda/borvenda_options.h"
#include "tests/support/run_borvenda.h"
#include "tests/unit/settings/temp_program_folder.h"
#include "tests/widgets/output/pdf_words.h"

namespace {

namespace fs = std::filesystem;

// Bank data that passes its check, for forms that print it.
constexpr const char* kBankLines = "Iban=DE89 3704 0044 0532 0130 00\r\nBic=COBADEFFXXX\r\n";
// A [GLOBAL] section with CRLF line ends, a sender name and the bank lines; tests write it as
// data.ini whenever a form must be printable.
const std::string kSenderIni = "[GLOBAL]\r\nName=Erika Absender\r\n" + std::string(kBankLines);

using output_test::RunBorvenda;
using output_test::RunResult;

// Every case runs in the same folder and must end with exit code 2, the expected text somewhere in
// stderr, and neither out.pdf nor out2.png created. The messages are matched as substrings, so a
// case may give only the start of its line. Examples: "--form 5" and "-1" fall outside 0 to 4,
// "1x" has trailing characters, "--width 0" and "12345" fall outside 1 to 10000, and
// "kein/ordner/" names a parent folder that does not exist.
TEST(Headless, BadInputGetsAGermanMessageExitCode2AndNoFile) {
  TempProgramFolder folder;
  folder.WriteDataFile("data.ini", kSenderIni);
  struct Case {
    const char* args;
    const char* message;
  } cases[] = {
      {"--pdf out.pdf --bogus", "Unbekannte Option: --bogus (die Optionen nennt borvenda --help)\n"},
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
    // find rather than equality, so a message may carry more text after the expected part.
    EXPECT_NE(std::string::npos, run.err.find(c.message)) << c.args << " -> " << run.err;
    EXPECT_FALSE(fs::exists(folder.Path() / "out.pdf")) << c.args;
    EXPECT_FALSE(fs::exists(folder.Path() / "out2.png")) << c.args;
    // Nothing but the one message line.
    EXPECT_EQ(1, std::count(run.err.begin(), run.err.end(), '\n')) << run.err;
  }
  // Only the program's own files remain in the folder.
  for (const auto& e : fs::directory_iterator(folder.Path())) {
    const auto name = e.path().filename().string();
    // "daten" is the only entry allowed, so the data files sit inside it and no run left an output
    // or a temporary file beside it; this also makes "--entry daten" above name a directory.
    EXPECT_EQ(name, "daten");
  }
}

// The help is made from the table of options: every option it lists is one the command line takes,
// each with its line of description.
TEST(Headless, HelpListsTheOptionsTheCommandLineTakes) {
  TempProgramFolder folder;
  const RunResult help = RunBorvenda(folder.Path(), "--help");
  EXPECT_EQ(0, help.exitCode);
  EXPECT_EQ("", help.err);
  // rfind with position 0 is a starts-with test: the usage line must open the output.
  ASSERT_EQ(0u, help.out.rfind("Aufruf: borvenda", 0)) << help.out;
  const size_t options = help.out.find("\nOptionen:\n");
  ASSERT_NE(std::string::npos, options) << help.out;
  std::istringstream lines(help.out.substr(options));
  int listed = 0;
  for (std::string line; std::getline(lines, line);) {
    // Only lines indented by two spaces and starting with "--" count as option lines; headings and
    // continuation text are skipped.
    if (line.rfind("  --", 0) != 0) continue;
    ++listed;
    // The option name runs from column 2 to the first space, e.g. "  --form N  ..." gives
    // "--form".
    const std::string name = line.substr(2, line.find(' ', 2) - 2);
    cli::HeadlessCommand command;
    std::string message;
    // The dummy value "1" only lets the parser reach the name; a value error it reports is
    // ignored, only "Unbekannte Option" for this name fails.
    cli::ParseHeadlessCommand({name, "1"}, command, message);
    EXPECT_EQ(std::string::npos, message.find("Unbekannte Option: " + name)) << line;
    const size_t gap = line.find("  ", 2);
    // A double space after the name must be followed by some non-space text, so every option has
    // its description on the same line.
    EXPECT_TRUE(gap != std::string::npos && line.find_first_not_of(' ', gap) != std::string::npos) << line;
  }
  // At least ten option lines, so a help cut short after its heading still fails.
  EXPECT_GE(listed, 10) << help.out;
}

// "--help" and "--version" answer before anything else, "--help" first; as the value of an option
// they are a file name.
TEST(Headless, HelpAndVersionAnswerUnlessTheyAreAValue) {
  TempProgramFolder folder;
  const std::string help = RunBorvenda(folder.Path(), "--help").out;
  const std::string version = RunBorvenda(folder.Path(), "--version").out;
  // The version output is one line: it starts with "Borvenda " and its only newline is the last
  // character.
  EXPECT_TRUE(version.rfind("Borvenda ", 0) == 0 && version.find('\n') == version.size() - 1) << version;
  const struct {
    const char* args;
    // A reference to the help or version text from the plain runs above, so each case must match
    // that output byte for byte.
    const std::string& out;
  } cases[] = {
      {"--pdf out.pdf --version", version},
      {"--version --help", help},
      {"--print --bogus --help", help},
      {"--png --help --help", help},
  };
  // In "--png --help --help" the first --help is the value of --png and the second is the option,
  // so the help is printed.
  for (const auto& c : cases) {
    const RunResult run = RunBorvenda(folder.Path(), c.args);
    EXPECT_EQ(0, run.exitCode) << c.args;
    EXPECT_EQ(c.out, run.out) << c.args;
    EXPECT_EQ("", run.err) << c.args;
  }
  EXPECT_FALSE(fs::exists(folder.Path() / "out.pdf"));
  folder.WriteDataFile("data.ini", kSenderIni);  // the letter form prints the bank data
  // Here --help is the value of --pdf: a PDF named "--help" is written and nothing goes to stdout.
  const RunResult named = RunBorvenda(folder.Path(), "--pdf --help");
  EXPECT_EQ(0, named.exitCode) << named.err;
  EXPECT_EQ("", named.out);
  EXPECT_TRUE(fs::is_regular_file(folder.Path() / "--help"));
}

TEST(Headless, PdfAndPngWithoutADisplay) {
  TempProgramFolder folder;
  // The form pictures are copied from the build's program folder, since the runs read them from
  // the folder they work in.
  for (const char* pic : {"post_iban.gif", "paket800.gif", "inkasso800.gif", "ausland800.gif"})
    fs::copy_file(fs::path(BORVENDA_PROGRAM_DIR) / pic, folder.Path() / pic);
  std::ofstream(folder.Path() / "eintrag.txt") << "name=Anna Beispiel\nbetrag=1999\n";
  folder.WriteDataFile("data.ini", kSenderIni);

  RunResult run = RunBorvenda(folder.Path(), "--pdf brief.pdf --entry eintrag.txt");
  EXPECT_EQ(0, run.exitCode) << run.err;
  EXPECT_EQ("", run.err);
  std::ifstream pdf(folder.Path() / "brief.pdf", std::ios::binary);
  std::string head(5, '\0');
  // Only the first five bytes are checked, the "%PDF-" signature.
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
    // The output name sits after "--png " (six characters) up to the next space, e.g. "paket.png".
    const std::string name = std::string(c.args).substr(6, std::string(c.args).find(' ', 6) - 6);
    const QImage png(QString::fromStdString((folder.Path() / name).string()));
    ASSERT_FALSE(png.isNull()) << name;
    EXPECT_EQ(c.width, png.width());
    // The height follows the width at A4 proportion: 800 gives 1131, and 400 gives 1131 * 400 /
    // 800 = 565.5, truncated to 565.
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

// Same pictures as above, but overwrite_existing lets it copy onto files already there; without it
// copy_file throws when the target exists.
void CopyPictures(const fs::path& folder) {
  for (const char* pic : {"post_iban.gif", "paket800.gif", "inkasso800.gif", "ausland800.gif"})
    fs::copy_file(fs::path(BORVENDA_PROGRAM_DIR) / pic, folder / pic, fs::copy_options::overwrite_existing);
}

// An exact match against whole words; an empty list gives false.
bool HasWord(const std::vector<output_test::PdfWord>& words, const std::string& text) {
  for (const auto& w : words)
    if (w.text == text) return true;
  return false;
}

TEST(Headless, HostileFilesAndFoldersAreRefusedWithoutHanging) {
  TempProgramFolder folder;
  folder.WriteDataFile("data.ini", kSenderIni);
  fs::create_directory(folder.Path() / "ordner");
  // A named pipe with no writer: opening it for reading would block, so the run must refuse it by
  // its file type rather than open it.
  ASSERT_EQ(0, mkfifo((folder.Path() / "fifo").c_str(), 0644));
  std::ofstream(folder.Path() / "gross.txt").close();
  // The empty file is grown to 2 MiB without writing data, just over the 1 MB limit the message
  // names.
  fs::resize_file(folder.Path() / "gross.txt", 2u * 1024 * 1024);
  struct Case {
    const char* args;
    const char* message;
  } cases[] = {
      {"--pdf ordner", "Die Ausgabedatei kann nicht geschrieben werden: ordner ist keine gewöhnliche Datei."},
      {"--png ordner", "Die Ausgabedatei kann nicht geschrieben werden: ordner ist keine gewöhnliche Datei."},
      {"--pdf out.pdf --entry fifo", "Die Eintragsdatei kann nicht gelesen werden: fifo (keine gewöhnliche Datei)"},
      {"--pdf out.pdf --entry /dev/zero", "(keine gewöhnliche Datei)"},
      {"--pdf out.pdf --entry gross.txt", "Die Eintragsdatei kann nicht gelesen werden: gross.txt (größer als 1 MB)"},
  };
  for (const auto& c : cases) {
    const RunResult run = RunBorvenda(folder.Path(), c.args);
    EXPECT_EQ(2, run.exitCode) << c.args << " -> " << run.err;
    EXPECT_NE(std::string::npos, run.err.find(c.message)) << c.args << " -> " << run.err;
    EXPECT_FALSE(fs::exists(folder.Path() / "out.pdf")) << c.args;
    // The folder given as output must still be a directory after each refused run.
    EXPECT_TRUE(fs::is_directory(folder.Path() / "ordner"));
  }
  // A path holding "/version" is still an output path.
  fs::create_directories(folder.Path() / "tmp" / "versionen");
  const fs::path pdf = folder.Path() / "tmp" / "versionen" / "a.pdf";
  const RunResult run = RunBorvenda(folder.Path(), "--pdf '" + pdf.string() + "'");
  EXPECT_EQ(0, run.exitCode) << run.err;
  EXPECT_TRUE(fs::is_regular_file(pdf));
  EXPECT_GT(fs::file_size(pdf), 0u);
}

// Each case replaces data.ini, runs once and reads the PDF's words. The BOM case must pass
// silently, the two offset cases warn but still print with --allow-cut, and the missing or FIFO
// cases print no sender.
TEST(Headless, SettingsThatWouldSpoilTheFormAreReadSafelyOrWarnedAbout) {
  TempProgramFolder folder;
  const std::string sender = "Name=Erika Absender\r\nStadt=12345 Ort\r\n" + std::string(kBankLines);
  struct Case {
    std::string ini;      // empty: no data.ini; "FIFO": a FIFO in its place
    const char* warning;  // nullptr: no warning at all
    bool senderPrinted;
    const char* args = "--pdf out.pdf";
  } cases[] = {
      {"\xEF\xBB\xBF[GLOBAL]\r\n" + sender, nullptr, true},
      // Such offsets push boxes off the sheet: printed only when that is allowed.
      {"[GLOBAL]\r\n" + sender + "JUSTIFY_X=2147483647\r\n", "JUSTIFY_X=2147483647 liegt außerhalb", true,
       "--pdf out.pdf --allow-cut"},
      {"[GLOBAL]\r\n" + sender + "JUSTIFY_X=99999\r\nJUSTIFY_Y=-99999\r\n", "gedruckt wird mit 100 mm", true,
       "--pdf out.pdf --allow-cut"},
      {"", "Es sind keine Absenderdaten gespeichert", false},
      {"FIFO", "data.ini ist keine gewöhnliche Datei und wird nicht gelesen.", false},
  };
  for (const auto& c : cases) {
    // fs::remove returns false without throwing when the file is absent, so each case starts with
    // no data.ini whatever came before.
    fs::remove(folder.DataFile("data.ini"));
    if (c.ini == "FIFO") {
      ASSERT_EQ(0, mkfifo(folder.DataFile("data.ini").c_str(), 0644));
    } else if (!c.ini.empty()) {
      folder.WriteDataFile("data.ini", c.ini);
    }
    // Removed first so the words read below come from this run's PDF and not an earlier one.
    fs::remove(folder.Path() / "out.pdf");
    // Without settings the bank data is missing too; that refusal is another test's.
    const RunResult run = RunBorvenda(
        folder.Path(), std::string(c.args) + (c.ini.empty() || c.ini == "FIFO" ? " --bank-ungeprueft" : ""));
    EXPECT_EQ(0, run.exitCode) << c.ini << " -> " << run.err;
    if (c.warning) {
      EXPECT_NE(std::string::npos, run.err.find("borvenda: Warnung: ")) << c.ini << " -> " << run.err;
      EXPECT_NE(std::string::npos, run.err.find(c.warning)) << c.ini << " -> " << run.err;
    } else {
      EXPECT_EQ("", run.err) << c.ini;
    }
    // Never an empty page: the form's texts are on it.
    const auto words = output_test::ReadPdfWords((folder.Path() / "out.pdf").string());
    EXPECT_FALSE(words.empty()) << c.ini;
    // "12345" comes only from the sender's Stadt line, so finding it shows the sender block was
    // printed.
    EXPECT_EQ(c.senderPrinted, HasWord(words, "12345")) << c.ini;
  }
}

TEST(Headless, PreviewWithoutUsableFormPicturesIsWrittenWithAWarning) {
  TempProgramFolder folder;
  folder.WriteDataFile("data.ini", kSenderIni);
  CopyPictures(folder.Path());
  // One picture removed and another replaced by a GIF header with junk, so forms 0 and 1 each have
  // no usable picture while form 2 keeps its own.
  fs::remove(folder.Path() / "paket800.gif");
  std::ofstream(folder.Path() / "post_iban.gif") << "GIF89a kaputt";
  for (const char* args : {"--png out.png --form 0", "--png out.png --form 1"}) {
    fs::remove(folder.Path() / "out.png");
    const RunResult run = RunBorvenda(folder.Path(), args);
    EXPECT_EQ(0, run.exitCode) << args << " -> " << run.err;
    EXPECT_NE(std::string::npos, run.err.find("fehlt oder ist beschädigt.")) << args << " -> " << run.err;
    // A single warning line per run, even with a picture missing or damaged.
    EXPECT_EQ(1, std::count(run.err.begin(), run.err.end(), '\n')) << run.err;
    EXPECT_FALSE(QImage(QString::fromStdString((folder.Path() / "out.png").string())).isNull()) << args;
  }
  // Form 2's picture is untouched, so the same folder gives no warning at all.
  const RunResult fine = RunBorvenda(folder.Path(), "--png out.png --form 2");
  EXPECT_EQ(0, fine.exitCode);
  EXPECT_EQ("", fine.err);
}

}  // namespace
