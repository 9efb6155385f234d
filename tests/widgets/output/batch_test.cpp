// Order lists, printing without a dialog and the calibration sheet, run as a user runs them: the
// real executable in a program folder, real files, a real CUPS queue when one can be had.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <QImage>
#include <filesystem>
#include <fstream>

#include "cups_queue.h"
#include "form/compose.h"
#include "form/entry_file.h"
#include "form/layout.h"
#include "pdf_words.h"
#include "settings/data_ini.h"
#include "tests/support/run_borvenda.h"
#include "tests/unit/settings/temp_program_folder.h"
#include "text/cp1252.h"
#include "time/date.h"

namespace {

namespace fs = std::filesystem;
using output_test::CupsQueue;
using output_test::ExpectTextsInBoxes;
using output_test::PdfWord;
using output_test::ReadPdfWords;
using output_test::RunBorvenda;
using output_test::RunResult;

const char* const kSender =
    "[GLOBAL]\r\n"
    "Name=Versand Muster\r\nName2=Erika Beispiel\r\nStrasse=Lindenweg 7\r\nStadt=10115 Berlin\r\n"
    "Bank=Musterbank Berlin\r\nBlz=10020030\r\nKto=12345678\r\nInhaber=Erika Beispiel\r\n"
    "Iban=DE02120300000000202051\r\nBic=BYLADEM1001\r\n";

// Three orders of three kinds; the parcel (kind 1) brings its collection voucher.
struct Order {
  const char* csvRow;     // UTF-8, ";" separated: formular;name;name2;strasse;stadt;verwendung;verwendung2;betrag
  const char* entryFile;  // the same consignment as an entry file (code page 1252, amount in cents)
  int kind;
};
const char* const kHeader = "formular;name;NAME2;Strasse;stadt;verwendung;verwendung2;Betrag\n";
const Order kOrders[] = {
    {"0;Anna Beispiel;;Am Markt 1;04109 Leipzig;Rechnung 17;;19,99",
     "name=Anna Beispiel\nstrasse=Am Markt 1\nstadt=04109 Leipzig\nverwendung=Rechnung 17\nbetrag=1999\n", 0},
    {"1;Firma Krämer & Söhne;Jürgen Weiß;Hauptstraße 12;80331 München;Rechnung 2026-118;Kundennummer 4711;1.234,56",
     "name=Firma Kr\xE4mer & S\xF6hne\nname2=J\xFCrgen Wei\xDF\nstrasse=Hauptstra\xDF"
     "e 12\nstadt=80331 M\xFCnchen\n"
     "verwendung=Rechnung 2026-118\nverwendung2=Kundennummer 4711\nbetrag=123456\n",
     1},
    {"4;Olivia Quast;;Ringstraße 3;1010 Wien;Auftrag 9;Teil 2;7",
     "name=Olivia Quast\nstrasse=Ringstra\xDF"
     "e 3\nstadt=1010 Wien\nverwendung=Auftrag 9\nverwendung2=Teil 2\n"
     "betrag=700\n",
     4},
};
// Page i of the list is the form of kind kPageKinds[i] of order kPageOrders[i].
const int kPageKinds[] = {0, 1, 2, 4};
const int kPageOrders[] = {0, 1, 1, 2};

std::string OrdersCsv() {
  std::string csv = kHeader;
  for (const auto& o : kOrders) csv += std::string(o.csvRow) + "\n";
  return csv;
}

class Batch : public ::testing::Test {
 protected:
  void SetUp() override { folder_.WriteDataFile("data.ini", kSender); }
  std::string Write(const std::string& name, const std::string& content) const {
    std::ofstream(folder_.Path() / name, std::ios::binary) << content;
    return (folder_.Path() / name).string();
  }
  std::string Path(const std::string& name) const { return (folder_.Path() / name).string(); }
  // Only the given files besides the program's own in the folder: nothing half-written is left.
  void ExpectOnlyFiles(std::initializer_list<std::string> names, const std::string& what) const {
    for (const auto& e : fs::directory_iterator(folder_.Path())) {
      const std::string name = e.path().filename().string();
      const bool known = name == "daten" || std::find(names.begin(), names.end(), name) != names.end();
      EXPECT_TRUE(known) << what << ": " << name;
    }
  }
  // The page as a grey image at 100 dpi.
  QImage Render(const std::string& pdf, int page, const std::string& base, int dpi = 100) const {
    const std::string cmd = "pdftoppm -r " + std::to_string(dpi) + " -gray -f " + std::to_string(page) + " -l " +
                            std::to_string(page) + " -singlefile '" + pdf + "' '" + Path(base) + "'";
    if (std::system(cmd.c_str()) != 0) return QImage();
    return QImage(QString::fromStdString(Path(base) + ".pgm"));
  }
  // The form of a kind composed from an entry file, as the window would compose it today.
  ComposedForm Composed(const std::string& entryFile, int kind) const {
    FormEntry entry;
    entry.formKind = static_cast<FormKind>(kind);
    CDate today;
    today.SetToday();
    entry.datum = today.Format();
    ApplyEntryText(entryFile, entry);
    return ComposeForm(entry, CDataIni(), entry.formKind);
  }

  TempProgramFolder folder_;
};

void ExpectSameWords(const std::vector<PdfWord>& a, const std::vector<PdfWord>& b, const std::string& what) {
  ASSERT_EQ(a.size(), b.size()) << what;
  for (size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i].text, b[i].text) << what << " word " << i;
    EXPECT_NEAR(a[i].xMin, b[i].xMin, 1e-3) << what << " " << a[i].text;
    EXPECT_NEAR(a[i].yMin, b[i].yMin, 1e-3) << what << " " << a[i].text;
    EXPECT_NEAR(a[i].xMax, b[i].xMax, 1e-3) << what << " " << a[i].text;
    EXPECT_NEAR(a[i].yMax, b[i].yMax, 1e-3) << what << " " << a[i].text;
  }
}

TEST_F(Batch, ThreeOrdersGiveFourPagesEachTheSingleFormOfItsEntry) {
  Write("auftraege.csv", OrdersCsv());
  RunResult run = RunBorvenda(folder_.Path(), "--pdf liste.pdf --batch auftraege.csv");
  ASSERT_EQ(0, run.exitCode) << run.err;
  EXPECT_EQ("", run.err);
  int pages = 0;
  ReadPdfWords(Path("liste.pdf"), &pages);
  ASSERT_EQ(4, pages);

  for (int page = 1; page <= 4; ++page) {
    const Order& order = kOrders[kPageOrders[page - 1]];
    const int kind = kPageKinds[page - 1];
    const std::string what = "page " + std::to_string(page) + " kind " + std::to_string(kind);
    Write("eintrag.txt", order.entryFile);
    run = RunBorvenda(folder_.Path(), "--pdf einzeln.pdf --form " + std::to_string(kind) + " --entry eintrag.txt");
    ASSERT_EQ(0, run.exitCode) << run.err;

    const auto words = ReadPdfWords(Path("liste.pdf"), nullptr, page);
    ExpectSameWords(ReadPdfWords(Path("einzeln.pdf")), words, what);
    const QImage batchPage = Render(Path("liste.pdf"), page, "batch");
    ASSERT_FALSE(batchPage.isNull());
    EXPECT_TRUE(batchPage == Render(Path("einzeln.pdf"), 1, "single")) << what << ": pixels differ";

    const ComposedForm layout = Composed(order.entryFile, kind);
    // Every row with a text: all but the black box, the country and the empty second name line.
    const int filledRows[] = {10, 19, 7, 28};
    EXPECT_EQ(filledRows[page - 1], ExpectTextsInBoxes(words, layout, 0, 0, 0, what));
  }
  // The parcel's amount plus fee, 1234,56 + 2,00, in its box on page 2.
  bool found = false;
  for (const auto& w : ReadPdfWords(Path("liste.pdf"), nullptr, 2))
    found |= w.text == "1236,56" && w.xMin > 99.5 && w.xMax < 130.5 && w.yMin > 61.5 && w.yMax < 67.5;
  EXPECT_TRUE(found);
}

TEST_F(Batch, SeparatorEncodingAndByteOrderMarkGiveTheSamePages) {
  const std::string utf8 = OrdersCsv();
  std::string comma;
  for (const char c : utf8) comma += c == ';' ? ',' : c;
  comma.replace(comma.find("19,99"), 5, "\"19,99\"");
  comma.replace(comma.find("1.234,56"), 8, "\"1.234,56\"");
  std::string cp1252;
  ASSERT_TRUE(text::FromUtf8(utf8, cp1252));
  ASSERT_NE(cp1252.size(), utf8.size());  // the umlauts are single bytes now

  Write("utf8.csv", utf8);
  ASSERT_EQ(0, RunBorvenda(folder_.Path(), "--pdf utf8.pdf --batch utf8.csv").exitCode);
  const auto reference = ReadPdfWords(Path("utf8.pdf"));
  ASSERT_GT(reference.size(), 100u);
  const std::pair<const char*, std::string> variants[] = {
      {"comma", comma}, {"bom", "\xEF\xBB\xBF" + comma}, {"cp1252", cp1252}};
  for (const auto& [name, content] : variants) {
    Write(std::string(name) + ".csv", content);
    const RunResult run = RunBorvenda(folder_.Path(), std::string("--pdf ") + name + ".pdf --batch " + name + ".csv");
    ASSERT_EQ(0, run.exitCode) << name << ": " << run.err;
    ExpectSameWords(reference, ReadPdfWords(Path(std::string(name) + ".pdf")), name);
  }
}

TEST_F(Batch, RowWithOnlyReplaceableLettersPrintsAndTheReportNamesThem) {
  Write("polen.csv", "name;strasse;stadt;betrag\nŁukasz Wiśniewski;ul. Długa 5;80-001 Gdańsk;12,50\n");
  const RunResult run = RunBorvenda(folder_.Path(), "--pdf out.pdf --batch polen.csv --form 1");
  ASSERT_EQ(0, run.exitCode) << run.err;
  EXPECT_NE(run.out.find("Buchstaben, die die Formulare nicht drucken können, wurden durch die nächsten ersetzt: "
                         "Ł → L, ś → s, ł → l, ń → n."),
            std::string::npos)
      << run.out;
  const auto words = ReadPdfWords(Path("out.pdf"));
  for (const char* word : {"Lukasz", "Wisniewski", "Dluga", "Gdansk"}) {
    bool found = false;
    for (const auto& w : words) found = found || w.text == word;
    EXPECT_TRUE(found) << word;
  }
}

TEST_F(Batch, QuotedFieldWithSeparatorQuoteAndLineBreakPrintsOnOneLine) {
  Write("auftraege.csv", "name;stadt;formular\n\"Müller; \"\"Otto\"\"\r\nGmbH\";Köln;3\n");
  const RunResult run = RunBorvenda(folder_.Path(), "--pdf liste.pdf --batch auftraege.csv --form 0");
  ASSERT_EQ(0, run.exitCode) << run.err;
  int pages = 0;
  const auto words = ReadPdfWords(Path("liste.pdf"), &pages);
  EXPECT_EQ(1, pages);
  // The NAME box of the normal parcel, (137, 69)-(205, 76) mm: the three words on one line.
  std::vector<std::string> line;
  for (const auto& w : words)
    if (w.xMin >= 136.5 && w.yMin >= 68.5 && w.yMax <= 76.5) line.push_back(w.text);
  EXPECT_EQ((std::vector<std::string>{"Müller;", "\"Otto\"", "GmbH"}), line);
}

TEST_F(Batch, BadInputStopsEverythingWithLineAndColumn) {
  Write("gut.csv", OrdersCsv());
  ::mkfifo(Path("fifo.csv").c_str(), 0600);
  struct Case {
    const char* content;  // nullptr: the arguments name another file
    const char* args;
    const char* message;
  } cases[] = {
      {"formular;name;betrag\n0;A;1\n7;B;1\n", "", "Zeile 3, Spalte „formular“: „7“ ist keine Formularart (0 bis 4)."},
      {"name;betrag\nA;12,5x\n", "", "Zeile 2, Spalte „betrag“: „12,5x“ ist kein Betrag"},
      {"name;betrag\nA;1.234\n", "", "Zeile 2, Spalte „betrag“: „1.234“ ist nicht eindeutig"},
      {"name,Betrag\nA,\"1,234\"\n", "", "Zeile 2, Spalte „Betrag“: „1,234“ ist nicht eindeutig"},
      {"name;stadt;betrag\nA;B;1\n\"C\nD\";Москва;1\n", "",
       "Zeile 4, Spalte „stadt“: Das Zeichen U+041C lässt sich nicht drucken"},
      {"name;betrag\nA;1\nB;2;x\n", "", "Zeile 3, Spalte 3: Die Zeile hat mehr Felder als die Kopfzeile."},
      {"name;Telefon\nA;0341\n", "", "Zeile 1, Spalte „Telefon“: Unbekannte Spalte."},
      {"name;stadt\nA;\"B\n", "", "Zeile 2, Spalte „stadt“: Das Anführungszeichen wird nicht geschlossen."},
      // A cash-on-delivery form needs its amount; the normal parcel needs none.
      {"formular;name;betrag\n3;A;\n0;B;0\n", "", "Zeile 3, Spalte „betrag“: Der Betrag fehlt oder ist 0"},
      {"formular;name\n3;A\n1;B\n", "", "Zeile 3, Spalte „betrag“: Der Betrag fehlt oder ist 0"},
      // No more letters than the window's edit takes; 42 would have been stored as 39.
      {"name;betrag\nMusterhandel Kühn & Söhne GmbH und Co. KG;1\n", "",
       "Zeile 2, Spalte „name“: „Musterhandel Kühn & Söhne GmbH und Co. KG“ hat 41 Zeichen; in diese Spalte passen "
       "höchstens 39"},
      // Control characters from the file are shown, not sent to the terminal.
      {"name;betrag\nA;1\x1b[31m\n", "", "„1\\x1B[31m“ ist kein Betrag"},
      // The output is never one of the inputs.
      {"name;betrag\nA;1\n", "--pdf liste.csv --batch liste.csv", "ist dieselbe Datei wie die Eingabe liste.csv"},
      {nullptr, "--pdf daten/formadr.dat --batch gut.csv",
       "ist den Adressen und Einstellungen des Programms vorbehalten"},
      {nullptr, "--pdf fifo.csv --batch gut.csv", "fifo.csv ist keine gewöhnliche Datei"},
      {nullptr, "--pdf fifo.csv --calibration", "fifo.csv ist keine gewöhnliche Datei"},
      {"name;stadt\n", "", "Die Auftragsliste enthält keine Aufträge: liste.csv"},
      {nullptr, "--pdf out.pdf --batch fehlt.csv", "Die Auftragsliste kann nicht gelesen werden: fehlt.csv"},
      // A name with letters beyond code page 1252 is named as it stands.
      {nullptr, "--pdf out.pdf --batch Łódź.csv", "Die Auftragsliste kann nicht gelesen werden: Łódź.csv"},
      {nullptr, "--pdf out.pdf --batch daten", "Die Auftragsliste ist keine gewöhnliche Datei: daten"},
      {nullptr, "--pdf out.pdf --batch fifo.csv", "Die Auftragsliste ist keine gewöhnliche Datei: fifo.csv"},
      {nullptr, "--pdf out.pdf --batch gut.csv --entry gut.csv", "Bitte nur eines angeben"},
      {nullptr, "--png out.pdf --batch gut.csv", "Die Option --png gilt nicht mit --print, --batch"},
      {nullptr, "--pdf out.pdf --printer X --batch gut.csv", "Die Option --printer gilt nur mit --print."},
      {nullptr, "--batch gut.csv", "Bitte eine Ausgabe angeben: --pdf DATEI oder --print."},
      // An option given twice would silently take the last.
      {nullptr, "--pdf out.pdf --pdf anders.pdf --batch gut.csv", "Die Option --pdf ist mehrfach angegeben"},
      {nullptr, "--pdf out.pdf --batch gut.csv --batch gut.csv", "Die Option --batch ist mehrfach angegeben"},
      {nullptr, "--pdf out.pdf --form 1 --batch gut.csv --form 2", "Die Option --form ist mehrfach angegeben"},
      {nullptr, "--print --printer A --printer B --batch gut.csv", "Die Option --printer ist mehrfach angegeben"},
      {nullptr, "--pdf out.pdf --form 1 --form 1", "Die Option --form ist mehrfach angegeben"},
      {nullptr, "--pdf daten --batch gut.csv", "Die Ausgabedatei kann nicht geschrieben werden: daten"},
      {nullptr, "--pdf kein/ordner/out.pdf --batch gut.csv", "Die Ausgabedatei kann nicht geschrieben werden"},
      {nullptr, "--print --printer Kein_Drucker_hier --batch gut.csv",
       "Den Drucker „Kein_Drucker_hier“ gibt es nicht."},
      // Bad data is refused before the printer is even looked for.
      {"name;betrag\nA;x\n", "--print --printer Kein_Drucker_hier --batch liste.csv", "Zeile 2, Spalte „betrag“"},
  };
  folder_.WriteDataFile("formadr.dat", std::string(344, 'x'));
  for (const auto& c : cases) {
    std::string args = c.args;
    if (c.content) {
      Write("liste.csv", c.content);
      if (args.empty()) args = "--pdf out.pdf --batch liste.csv";
    }
    const RunResult run = RunBorvenda(folder_.Path(), args);
    EXPECT_EQ(2, run.exitCode) << args;
    EXPECT_NE(std::string::npos, run.err.find(c.message)) << args << " -> " << run.err;
    EXPECT_EQ(1, std::count(run.err.begin(), run.err.end(), '\n')) << run.err;
    EXPECT_EQ(std::string::npos, run.err.find('\x1b')) << args;
    ExpectOnlyFiles({"liste.csv", "gut.csv", "fifo.csv"}, args);
    if (c.content) {
      std::ifstream in(Path("liste.csv"), std::ios::binary);
      EXPECT_EQ(c.content, std::string(std::istreambuf_iterator<char>(in), {})) << args;
    }
    EXPECT_TRUE(fs::is_fifo(Path("fifo.csv"))) << args;
    EXPECT_EQ(344u, fs::file_size(folder_.Path() / "daten" / "formadr.dat")) << args;
  }
}

// One paper kind at a time: the pages come grouped by kind in a fixed order, the rows of a kind in
// the order of the list, a parcel's voucher among the vouchers; the run says which pages hold what.
TEST_F(Batch, PagesAreGroupedByPaperKindAndNamed) {
  Write("gemischt.csv",
        "formular;name;strasse;stadt;betrag\n4;Vierer;Rue 1;Lyon;1\n0;Nulla;Weg 1;Ort;2\n1;Einser;Weg 2;Ort;3\n"
        "3;Dreier;Weg 3;Ort;\n0;Nullb;Weg 4;Ort;5\n");
  const RunResult run = RunBorvenda(folder_.Path(), "--pdf out.pdf --batch gemischt.csv");
  ASSERT_EQ(0, run.exitCode) << run.err;
  EXPECT_EQ(
      "Seiten 1–2: 2 Nachnahmebriefe\nSeite 3: 1 Nachnahmepaket\nSeite 4: 1 Inkassobeleg\n"
      "Seite 5: 1 normales Paket\nSeite 6: 1 Auslandsbeleg\n",
      run.out);
  int pages = 0;
  ReadPdfWords(Path("out.pdf"), &pages);
  ASSERT_EQ(6, pages);
  // The letter form prints no recipient: its amount tells the rows apart.
  const std::pair<int, std::string> expected[] = {
      {1, "2,00"}, {2, "5,00"}, {3, "Einser"}, {5, "Dreier"}, {6, "Vierer"}};
  for (const auto& [page, word] : expected) {
    std::string all;
    for (const auto& w : ReadPdfWords(Path("out.pdf"), nullptr, page)) all += w.text + " ";
    EXPECT_NE(std::string::npos, all.find(word)) << "page " << page << ": " << all;
  }
}

// The fee of data.ini and the amount boxes: a fee the forms cannot carry, and an amount that
// with the fee no longer fits, are refused before anything is written.
TEST_F(Batch, AFeeOrAmountTheBoxesCannotHoldIsRefused) {
  Write("eintrag.txt", "name=A\nbetrag=999900\n");
  struct Case {
    const char* fee;
    const char* csv;
    const char* args;
    const char* message;  // empty: written
  } cases[] = {
      {"-5", "name;betrag\nA;1\n", "--batch liste.csv", "Die Gebühr „-5“ in "},
      {"2,00", "name;betrag\nA;1\n", "--form 1 --entry eintrag.txt", "Die Gebühr „2,00“ in "},
      {"1000000", "name;betrag\nA;1\n", "--batch liste.csv", "ist ungültig: erlaubt sind ganze Cent von 0 bis 999999"},
      {"200", "formular;name;betrag\n0;A;9999,99\n1;B;9999,00\n", "--batch liste.csv",
       "Zeile 3, Spalte „betrag“: „9999,00“ passt mit der Gebühr von 2,00 € nicht in die Betragsfelder des "
       "Formulars (höchstens 9.999,99 €)."},
      {"200", "name;betrag\nA;10000\n", "--batch liste.csv", "„10000“ passt nicht in die Betragsfelder"},
      {"200", "", "--form 1 --entry eintrag.txt", "Der Betrag 9.999,00 € passt mit der Gebühr von 2,00 € nicht"},
      {"200", "", "--form 0 --entry eintrag.txt", ""},
      {"200", "formular;name;betrag\n0;A;9999,99\n1;B;9997,99\n", "--batch liste.csv", ""},
  };
  for (const auto& c : cases) {
    folder_.WriteDataFile("data.ini", std::string(kSender) + "Gebuehr=" + c.fee + "\r\n");
    Write("liste.csv", c.csv);
    fs::remove(Path("out.pdf"));
    const RunResult run = RunBorvenda(folder_.Path(), std::string("--pdf out.pdf ") + c.args);
    if (*c.message == '\0') {
      EXPECT_EQ(0, run.exitCode) << c.fee << " " << c.args << ": " << run.err;
      EXPECT_TRUE(fs::exists(Path("out.pdf")));
      continue;
    }
    EXPECT_EQ(2, run.exitCode) << c.fee << " " << c.args;
    EXPECT_NE(std::string::npos, run.err.find(c.message)) << c.fee << " " << c.args << " -> " << run.err;
    EXPECT_FALSE(fs::exists(Path("out.pdf")));
  }
}

TEST_F(Batch, TextThatWouldBeCutIsRefusedUnlessAllowed) {
  // As long as the edits take, each: joined to one line abroad (75 mm at 6 points) they do not fit
  // its 64 mm.
  const std::string name(39, 'W'), name2(20, 'W');
  Write("liste.csv", "formular;name;name2;stadt;betrag\n4;Anna;;Wien;12,50\n4;" + name + ";" + name2 + ";Wien;3\n");
  Write("lang.txt", "name=" + name + "\nname2=" + name2 + "\nstadt=Wien\nbetrag=1250\n");
  const std::string sentence =
      "Die Texte von „Firma oder Anrede“ und „Name“ passen zusammen nicht in ihr Feld auf dem Auslandsbeleg.";
  struct Case {
    std::string args;
    std::string message;
  } cases[] = {
      {"--pdf out.pdf --batch liste.csv", "Zeile 3, Spalten „name“, „name2“: " + sentence},
      {"--pdf out.pdf --form 4 --entry lang.txt", sentence},
      // Refused before the printer is even looked for.
      {"--print --printer Kein_Drucker_hier --form 4 --entry lang.txt", sentence},
      {"--print --printer Kein_Drucker_hier --batch liste.csv", "Zeile 3, Spalten „name“, „name2“"},
  };
  for (const auto& c : cases) {
    const RunResult run = RunBorvenda(folder_.Path(), c.args);
    EXPECT_EQ(2, run.exitCode) << c.args;
    EXPECT_NE(std::string::npos, run.err.find(c.message)) << c.args << " -> " << run.err;
    EXPECT_NE(std::string::npos, run.err.find("--allow-cut")) << run.err;
    ExpectOnlyFiles({"liste.csv", "lang.txt"}, c.args);
  }
  for (const char* args :
       {"--pdf out.pdf --batch liste.csv --allow-cut", "--allow-cut --pdf out.pdf --form 4 --entry lang.txt"}) {
    const RunResult run = RunBorvenda(folder_.Path(), args);
    ASSERT_EQ(0, run.exitCode) << args << ": " << run.err;
    EXPECT_TRUE(fs::exists(Path("out.pdf")));
    fs::remove(Path("out.pdf"));
  }
  // Beyond what the window's edit takes no option helps: the stored address would lose the end.
  Write("zulang.txt", "name=" + std::string(42, 'W') + "\nbetrag=1250\n");
  const RunResult run = RunBorvenda(folder_.Path(), "--allow-cut --pdf out.pdf --form 4 --entry zulang.txt");
  EXPECT_EQ(2, run.exitCode);
  EXPECT_NE(std::string::npos, run.err.find("Der Wert von „name“ hat 42 Zeichen; höchstens 39 passen")) << run.err;
  EXPECT_FALSE(fs::exists(Path("out.pdf")));
}

// The long sender and BIC that used to lose their ends on the form for abroad: every word of each
// box lies inside it on paper.
TEST_F(Batch, LongSenderAndBicPrintWholeInTheirBoxes) {
  folder_.WriteDataFile("data.ini",
                        "[GLOBAL]\r\nName=Holzspielwaren G\xE4rtner\r\nName2=M\xFC"
                        "ller-L\xFC"
                        "denscheid\r\n"
                        "Strasse=Lindenweg 7\r\nStadt=10115 Berlin\r\nLand=Deutschland\r\n"
                        "Iban=DE02 1203 0000 0000 2020 51\r\nBic=OSDDDE81XXX\r\n");
  Write("eintrag.txt", "name=Firma Meyer\nstadt=1010 Wien\nbetrag=987654\n");
  const RunResult run = RunBorvenda(folder_.Path(), "--pdf ausland.pdf --form 4 --entry eintrag.txt");
  ASSERT_EQ(0, run.exitCode) << run.err;
  const auto words = ReadPdfWords(Path("ausland.pdf"));
  struct Row {
    const char* key;
    std::vector<std::string> words;
  } rows[] = {
      {"ABS_NAME1", {"Holzspielwaren", "Gärtner"}},
      {"ABS_NAME2", {"Müller-Lüdenscheid"}},
      {"ABS_NAME1UND2", {"Holzspielwaren", "Gärtner,", "Müller-Lüdenscheid"}},
      {"IBAN_BIC", {"IBAN:", "DE02", "1203", "0000", "2020", "51", "BIC:", "OSDDDE81XXX"}},
      {"INWORTEN", {"neuntausendachthundertsechsundsiebzig"}},
  };
  const FormLayout& layout = GetFormLayout(Auslandsbeleg);
  constexpr double kTol = 0.2;
  for (const Row& r : rows) {
    const LayoutRow* box = nullptr;
    for (int i = 0; i < layout.GetCount(); ++i)
      if (layout.GetKey(i) == r.key) box = &layout.GetRow(i);
    ASSERT_NE(nullptr, box) << r.key;
    for (const std::string& expected : r.words) {
      bool inside = false;
      for (const PdfWord& w : words) {
        const double cy = (w.yMin + w.yMax) / 2;
        if (w.text != expected || cy < box->top || cy > box->bottom) continue;
        inside = w.xMin >= box->left - kTol && w.xMax <= box->right + kTol;
        EXPECT_TRUE(inside) << r.key << " \"" << expected << "\" spans " << w.xMin << ".." << w.xMax << " mm, box "
                            << box->left << ".." << box->right;
      }
      EXPECT_TRUE(inside) << r.key << ": no \"" << expected << "\" inside its box";
    }
  }
}

TEST_F(Batch, AMillionRowsWithABadLastRowAreRefusedInFlatMemory) {
  {
    std::ofstream csv(Path("gross.csv"), std::ios::binary);
    csv << "name;betrag\n";
    for (int i = 0; i < 1000000; ++i) csv << "Kunde " << i << ";12,50\n";
    csv << "Letzter;1,234\n";
  }
  const RunResult run = RunBorvenda(folder_.Path(), "--pdf out.pdf --batch gross.csv");
  EXPECT_EQ(2, run.exitCode);
  EXPECT_NE(std::string::npos, run.err.find("Zeile 1000002, Spalte „betrag“: „1,234“ ist nicht eindeutig")) << run.err;
  ExpectOnlyFiles({"gross.csv"}, "a million rows");
  // The largest child so far; a list kept in memory would take several hundred MiB.
  rusage usage{};
  ::getrusage(RUSAGE_CHILDREN, &usage);
  EXPECT_LT(usage.ru_maxrss, 100 * 1024) << "peak RSS in KiB";
}

TEST_F(Batch, ProgressLineOnlyOnATerminalAndBeyondAHundredForms) {
  std::string csv = "name;betrag\n";
  for (int i = 0; i < 101; ++i) csv += "Kunde " + std::to_string(i) + ";1\n";
  Write("liste.csv", csv);
  RunResult run = RunBorvenda(folder_.Path(), "--pdf liste.pdf --batch liste.csv");
  EXPECT_EQ(0, run.exitCode);
  EXPECT_EQ("", run.err);
  // `script` gives the program a terminal; what the terminal shows comes back on standard output.
  const std::string cmd = "cd '" + folder_.Path().string() +
                          "' && script -qec \"env -u DISPLAY '" BORVENDA_PROGRAM_DIR
                          "/borvenda' --pdf tty.pdf --batch liste.csv\" /dev/null > tty.txt";
  ASSERT_EQ(0, std::system(cmd.c_str()));
  std::ifstream in(Path("tty.txt"));
  const std::string shown((std::istreambuf_iterator<char>(in)), {});
  EXPECT_NE(std::string::npos, shown.find("Formulare: 100 von 101")) << shown;
  EXPECT_NE(std::string::npos, shown.find("Formulare: 101 von 101")) << shown;
}

TEST_F(Batch, CalibrationSheetOutlinesEveryBoxShiftedByTheOffsets) {
  folder_.WriteDataFile("data.ini", std::string(kSender) + "JUSTIFY_X=3\r\nJUSTIFY_Y=-2\r\n");
  const int kind = Nachnahmepaket;
  const RunResult run = RunBorvenda(folder_.Path(), "--pdf kalibrier.pdf --calibration --form 1");
  ASSERT_EQ(0, run.exitCode) << run.err;
  // 10 pixels per millimetre; lines are about 0.2 mm wide, so a point counts as inked when a pixel
  // within 0.1 mm of it is dark.
  const QImage page = Render(Path("kalibrier.pdf"), 1, "kalibrier", 254);
  ASSERT_EQ(2100, page.width());
  auto dark = [&](double xMm, double yMm) {
    const int cx = static_cast<int>(xMm * 10), cy = static_cast<int>(yMm * 10);
    for (int y = cy - 1; y <= cy + 1; ++y)
      for (int x = cx - 1; x <= cx + 1; ++x)
        if (page.valid(x, y) && qGray(page.pixel(x, y)) < 128) return true;
    return false;
  };
  const FormLayout& layout = GetFormLayout(static_cast<FormKind>(kind));
  for (int i = 0; i < layout.GetCount(); ++i) {
    const LayoutRow& row = layout.GetRow(i);
    const double l = row.left + 3, r = row.right + 3, t = row.top - 2, b = row.bottom - 2;
    const double midX = (l + r) / 2, midY = (t + b) / 2;
    EXPECT_TRUE(dark(l, midY)) << row.key << " left edge";
    EXPECT_TRUE(dark(r, midY)) << row.key << " right edge";
    EXPECT_TRUE(dark(midX, t)) << row.key << " top edge";
    EXPECT_TRUE(dark(midX, b)) << row.key << " bottom edge";
  }
  // Not at the unshifted place: the sender block (67, 208)-(130, 232) has nothing else near.
  EXPECT_FALSE(dark(67, 220)) << "unshifted left edge";
  EXPECT_FALSE(dark(98, 208)) << "unshifted top edge";
  // The boxes named in small print inside them, as the window names them.
  const auto words = ReadPdfWords(Path("kalibrier.pdf"));
  bool sender = false, recipient = false;
  for (const auto& w : words) {
    sender |= w.text == "Absender" && w.xMin >= 70 && w.xMin < 72 && w.yMin >= 206 && w.yMax < 230;
    recipient |= w.text == "Empfänger" && w.xMin >= 140 && w.xMin < 142 && w.yMin >= 262 && w.yMax < 282;
  }
  EXPECT_TRUE(sender);
  EXPECT_TRUE(recipient);
  // The scale is not shifted: a long tick at 100 mm (5 mm long, labelled 10), short ones at 101 mm.
  EXPECT_TRUE(dark(100, 4));
  EXPECT_TRUE(dark(101, 1));
  EXPECT_FALSE(dark(101, 4));
  EXPECT_TRUE(dark(4, 150));
  EXPECT_TRUE(dark(1, 151));
  EXPECT_FALSE(dark(4, 151));
  bool label = false;
  for (const auto& w : words) label |= w.text == "10" && w.xMin > 98 && w.xMax < 102 && w.yMin > 4.5 && w.yMax < 9;
  EXPECT_TRUE(label);
}

TEST_F(Batch, PrintedThroughCupsWithoutADialog) {
  CupsQueue cups;
  if (!cups.Ready()) GTEST_SKIP() << "No CUPS test printer: " << cups.Reason();
  folder_.WriteDataFile("data.ini", std::string(kSender) + "JUSTIFY_X=2\r\nJUSTIFY_Y=3\r\n");
  Write("auftraege.csv", OrdersCsv());
  size_t before = cups.Jobs().size();
  RunResult run = RunBorvenda(folder_.Path(), "--print --printer " + cups.Queue() + " --batch auftraege.csv");
  ASSERT_EQ(0, run.exitCode) << run.err;
  // One job per paper kind, each named with its kind and count.
  const std::vector<std::string> jobs = cups.WaitForJobs(before, 4);
  ASSERT_EQ(4u, jobs.size()) << "jobs arrived";
  const char* const titles[] = {"Borvenda – 1 × Nachnahmebrief", "Borvenda – 1 × Nachnahmepaket",
                                "Borvenda – 1 × Inkassobeleg", "Borvenda – 1 × Auslandsbeleg"};
  int pages = 0;
  for (int page = 1; page <= 4; ++page) {
    const std::string& job = jobs[page - 1];
    EXPECT_EQ(titles[page - 1], CupsQueue::Title(job));
    const ComposedForm layout = Composed(kOrders[kPageOrders[page - 1]].entryFile, kPageKinds[page - 1]);
    EXPECT_GT(ExpectTextsInBoxes(ReadPdfWords(job, &pages, 1), layout, 0, 2, 3, "CUPS job " + std::to_string(page)), 5);
    EXPECT_EQ(1, pages);
  }

  // One form from an entry file, the same way.
  Write("eintrag.txt", kOrders[1].entryFile);
  before = cups.Jobs().size();
  run = RunBorvenda(folder_.Path(), "--print --printer " + cups.Queue() + " --form 4 --entry eintrag.txt");
  ASSERT_EQ(0, run.exitCode) << run.err;
  const std::string single = cups.WaitForJob(before);
  ASSERT_FALSE(single.empty());
  const ComposedForm layout = Composed(kOrders[1].entryFile, 4);
  EXPECT_EQ(29, ExpectTextsInBoxes(ReadPdfWords(single, &pages), layout, 0, 2, 3, "CUPS single"));
  EXPECT_EQ(1, pages);

  // No queue named: the default destination (the test-printer tool makes its queue the default;
  // a machine with another default is left alone).
  if (platform::DefaultPrinterQueue() == cups.Queue()) {
    before = cups.Jobs().size();
    run = RunBorvenda(folder_.Path(), "--print --calibration --form 2");
    ASSERT_EQ(0, run.exitCode) << run.err;
    const std::string sheet = cups.WaitForJob(before);
    ASSERT_FALSE(sheet.empty());
    bool blackBoxKey = false;
    for (const auto& w : ReadPdfWords(sheet, &pages)) blackBoxKey |= w.text == "BLACKRECT";
    EXPECT_TRUE(blackBoxKey);
    EXPECT_EQ(1, pages);
  }
}

}  // namespace
