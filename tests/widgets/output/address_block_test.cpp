// The lines of one address print in one size on every form kind, read back from the PDF: with
// texts of a usual length none is under 8 points; with the longest texts the edits take, a block
// that has to go below 8 points is one whose line the window names; with the longest texts the
// checks let through without a word, none is under 8 points.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "form/compose.h"
#include "form/layout.h"
#include "output/form_checks.h"
#include "output/text_fit.h"
#include "settings/data_ini.h"
#include "tests/support/run_borvenda.h"
#include "tests/unit/settings/temp_program_folder.h"
#include "tests/widgets/output/pdf_words.h"

namespace {

namespace fs = std::filesystem;
using output_test::PdfWord;
using output_test::RunBorvenda;

// Words of about seven letters, `n` characters in all.
std::string Text(const std::string& first, size_t n) {
  std::string s = first;
  for (int i = 0; s.size() < n; ++i) s += std::string(" ") + "Wortlaut"[i % 8] + "abcdef";
  s.resize(n);
  if (s.back() == ' ') s.back() = 'x';
  return s;
}

// Point size of a word of the monospaced print font from its height on the page (the font's line
// is 1.133 times its size).
double Points(const PdfWord& w) { return (w.yMax - w.yMin) / 25.4 * 72.0 / 1.1328; }

struct Block {
  std::vector<int32_t> rows;
  std::vector<double> sizes;  // of the words found in its rows' boxes
};

// The address blocks of the form (address lines at one left edge) with the sizes of their words.
std::map<std::pair<int, int32_t>, Block> BlocksOnPage(const ComposedForm& form, const std::vector<PdfWord>& words) {
  std::map<std::pair<int, int32_t>, Block> blocks;
  for (int32_t i = 0; i < form.GetCount(); ++i) {
    const LayoutRow& row = form.GetRow(i);
    int address = 0;
    if (form.GetValue(i).empty() || !output::IsAddressLine(row, &address)) continue;
    Block& b = blocks[{address, row.left}];
    b.rows.push_back(i);
    for (const PdfWord& w : words) {
      const double cx = (w.xMin + w.xMax) / 2, cy = (w.yMin + w.yMax) / 2;
      if (cx > row.left && cx < row.right && cy > row.top && cy < row.bottom) b.sizes.push_back(Points(w));
    }
  }
  return blocks;
}

TEST(AddressBlock, OneSizePerAddressOnEveryFormKind) {
  TempProgramFolder folder;
  struct Lengths {
    const char* what;
    size_t name, name2, street, town, land, inhaber;
  } lengths[] = {
      // The joined name lines (name and name2 in one box of 63 or 64 mm) hold 36 characters at 8 points.
      {"usual", 20, 13, 18, 16, 10, 20},
      {"longest the edits take", 39, 39, 39, 39, 29, 27},
  };
  for (const Lengths& l : lengths) {
    folder.WriteDataFile(
        "data.ini", "[GLOBAL]\r\nName=" + Text("Versand", l.name) + "\r\nName2=" + Text("Inhaberin", l.name2) +
                        "\r\nStrasse=" + Text("Lagerweg", l.street) + "\r\nStadt=" + Text("54321", l.town) +
                        "\r\nLand=" + Text("Deutschland", l.land) + "\r\nInhaber=" + Text("Kontoinhaber", l.inhaber) +
                        "\r\nBank=Sparkasse\r\nIban=DE02120300000000202051\r\nBic=BYLADEM1001\r\n");
    FormEntry entry;
    entry.name = Text("Firma", l.name);
    entry.name2 = Text("Frau", l.name2);
    entry.strasse = Text("Hauptweg", l.street);
    entry.stadt = Text("12345", l.town);
    // An entry file has no country; the sender's country stands in data.ini.
    entry.betrag = 1250;
    std::ofstream(folder.Path() / "eintrag.txt")
        << "name=" << entry.name << "\nname2=" << entry.name2 << "\nstrasse=" << entry.strasse
        << "\nstadt=" << entry.stadt << "\nbetrag=1250\n";
    for (int kind = 0; kind < kFormKindCount; ++kind) {
      const std::string what = std::string(l.what) + ", form " + std::to_string(kind);
      fs::remove(folder.Path() / "f.pdf");
      const auto run =
          RunBorvenda(folder.Path(), "--pdf f.pdf --allow-cut --entry eintrag.txt --form " + std::to_string(kind));
      ASSERT_EQ(0, run.exitCode) << what << ": " << run.err;
      const ComposedForm form = ComposeForm(entry, CDataIni(), static_cast<FormKind>(kind));
      output::TextFitter fitter;
      const auto small = output::ListSmallAddressLines(form, fitter);
      const auto cut = output::ListCutFields(form, fitter);
      const auto words = output_test::ReadPdfWords((folder.Path() / "f.pdf").string());
      for (const auto& [id, block] : BlocksOnPage(form, words)) {
        const std::string where = what + ", block at " + std::to_string(id.second) + " mm";
        ASSERT_FALSE(block.sizes.empty()) << where;
        for (double size : block.sizes) EXPECT_NEAR(block.sizes[0], size, 0.05) << where;
        if (std::string(l.what) == "usual") {
          EXPECT_GE(block.sizes[0], 7.95) << where;
          continue;
        }
        // Below 8 points only when a line of the block is named: as too long for 8 points, with
        // fewer characters than it holds, or as cut.
        bool named = false;
        for (const auto& c : cut)
          for (int32_t i : block.rows) named = named || form.GetKey(i) == c.key;
        for (const auto& line : small) {
          for (int32_t i : block.rows) {
            if (form.GetKey(i) != line.key) continue;
            named = true;
            EXPECT_LT(static_cast<size_t>(line.maxChars), form.GetValue(i).size()) << where << " " << line.key;
            EXPECT_GT(line.maxChars, 10) << where << " " << line.key;
          }
        }
        EXPECT_EQ(block.sizes[0] < 7.95, named) << where << ": " << block.sizes[0] << " pt";
      }
    }
  }
}

// The texts of one consignment and its sender, as data.ini and the entry file hold them.
struct Texts {
  std::string name, name2, strasse, stadt;                                      // recipient
  std::string sName, sName2, sStrasse, sStadt, sLand = "Deutschland", inhaber;  // sender

  std::string Ini() const {
    return "[GLOBAL]\r\nName=" + sName + "\r\nName2=" + sName2 + "\r\nStrasse=" + sStrasse + "\r\nStadt=" + sStadt +
           "\r\nLand=" + sLand + "\r\nInhaber=" + inhaber +
           "\r\nBank=Sparkasse\r\nIban=DE02120300000000202051\r\nBic=BYLADEM1001\r\n";
  }
  FormEntry Entry() const {
    FormEntry e;
    e.name = name, e.name2 = name2, e.strasse = strasse, e.stadt = stadt, e.betrag = 1250;
    return e;
  }
  // The texts a layout key prints (two for a joined line).
  std::vector<std::string*> Of(const std::string& key) {
    const std::map<std::string, std::vector<std::string*>> of = {
        {"NAME", {&name}},
        {"NAME2", {&name2}},
        {"NAME1UND2", {&name, &name2}},
        {"STRASSE", {&strasse}},
        {"STADT", {&stadt}},
        {"ABS_NAME1", {&sName}},
        {"ABS_NAME2", {&sName2}},
        {"ABS_NAME1UND2", {&sName, &sName2}},
        {"ABS_STRASSE", {&sStrasse}},
        {"ABS_STADT", {&sStadt}},
        {"ABS_LAND", {&sLand}},
        {"INHABER", {&inhaber}},
    };
    const auto found = of.find(key);
    return found == of.end() ? std::vector<std::string*>{} : found->second;
  }
  // Shortens the texts of `key` to what the checks named: `chars` for the line as printed.
  void CutTo(const std::string& key, int chars) {
    std::vector<std::string*> texts = Of(key);
    ASSERT_FALSE(texts.empty()) << key;
    if (texts.size() == 1) {
      texts[0]->resize(std::min(texts[0]->size(), static_cast<size_t>(chars)));
      return;
    }
    // Both texts of a joined line, each about half of what is left beside the separator.
    const size_t both = static_cast<size_t>(chars) - JoinedNameSeparator(key).size();
    texts[0]->resize(std::min(texts[0]->size(), both / 2));
    texts[1]->resize(std::min(texts[1]->size(), both - texts[0]->size()));
  }
};

// The address lines the checks name on the form (as below 8 points, or a joined line over its
// limit), with how many characters fit them.
std::map<std::string, int> NamedLines(TempProgramFolder& folder, const Texts& t, FormKind kind) {
  folder.WriteDataFile("data.ini", t.Ini());
  output::TextFitter fitter;
  const ComposedForm form = ComposeForm(t.Entry(), CDataIni(), kind);
  const output::FormFindings found = output::CheckFormFits(form, fitter);
  std::map<std::string, int> named;
  for (const output::SmallLine& l : found.small) named[l.key] = l.maxChars;
  // A cut line: a joined one names its limit; for another, the room at 8 points is measured here.
  for (const output::CutField& c : found.cut) {
    if (output::IsJoinedNameLine(c.key)) {
      const std::string limit = std::to_string(c.maxChars - static_cast<int>(JoinedNameSeparator(c.key).size()));
      EXPECT_NE(c.sentence.find(" zusammen h\xF6"
                                "chstens " +
                                limit + " Zeichen"),
                std::string::npos)
          << c.sentence;
      named[c.key] = c.maxChars;
      continue;
    }
    for (int32_t i = 0; i < form.GetCount(); ++i)
      if (form.GetKey(i) == c.key) named[c.key] = fitter.CharsThatFit(form.GetRow(i), output::kSmallestReadableSize);
  }
  return named;
}

TEST(AddressBlock, TheLongestTextsTheChecksLetThroughPrintAtEightPointsOrMore) {
  TempProgramFolder folder;
  for (int kind = 0; kind < kFormKindCount; ++kind) {
    SCOPED_TRACE("form " + std::to_string(kind));
    // The longest the edits take, shortened to what the checks name until they name nothing.
    Texts t{Text("Firma", 39),       Text("Frau", 39),        Text("Hauptweg", 39), Text("12345", 39),
            Text("Versand", 39),     Text("Inhaberin", 39),   Text("Lagerweg", 39), Text("54321", 39),
            Text("Deutschland", 29), Text("Kontoinhaber", 27)};
    std::map<std::string, int> limits;
    for (int round = 0; round < 4; ++round) {
      const std::map<std::string, int> named = NamedLines(folder, t, static_cast<FormKind>(kind));
      if (named.empty()) break;
      for (const auto& [key, chars] : named) {
        ASSERT_GT(chars, 10) << key;
        t.CutTo(key, chars);
        limits[key] = chars;
      }
    }
    ASSERT_TRUE(NamedLines(folder, t, static_cast<FormKind>(kind)).empty());
    // The named limits are tight: one character more on such a line and it is named again.
    for (const auto& [key, chars] : limits) {
      Texts longer = t;
      const std::vector<std::string*> texts = longer.Of(key);
      const size_t beside = texts.size() == 1 ? 0 : texts[1]->size() + JoinedNameSeparator(key).size();
      texts[0]->resize(static_cast<size_t>(chars) + 1 - beside, 'x');
      EXPECT_EQ(NamedLines(folder, longer, static_cast<FormKind>(kind)).count(key), 1u) << key << " at " << chars + 1;
    }
    folder.WriteDataFile("data.ini", t.Ini());
    std::ofstream(folder.Path() / "eintrag.txt")
        << "name=" << t.name << "\nname2=" << t.name2 << "\nstrasse=" << t.strasse << "\nstadt=" << t.stadt
        << "\nbetrag=1250\n";
    fs::remove(folder.Path() / "f.pdf");
    const auto run = RunBorvenda(folder.Path(), "--pdf f.pdf --entry eintrag.txt --form " + std::to_string(kind));
    ASSERT_EQ(0, run.exitCode) << run.err;
    EXPECT_EQ(run.err.find("Warnung"), std::string::npos) << run.err;
    const ComposedForm form = ComposeForm(t.Entry(), CDataIni(), static_cast<FormKind>(kind));
    const auto words = output_test::ReadPdfWords((folder.Path() / "f.pdf").string());
    for (const auto& [id, block] : BlocksOnPage(form, words)) {
      const std::string where = "block at " + std::to_string(id.second) + " mm";
      ASSERT_FALSE(block.sizes.empty()) << where;
      for (double size : block.sizes) {
        EXPECT_NEAR(block.sizes[0], size, 0.05) << where;
        EXPECT_GE(size, 7.95) << where;
      }
    }
  }
}

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(AddressBlock, HeadlessModesRefuseAJoinedLineOverItsLimitAndWarnOfSmallLines) {
  TempProgramFolder folder;
  folder.WriteDataFile("data.ini",
                       "[GLOBAL]\r\nName=Versand\r\nStrasse=Weg 1\r\nStadt=12345 Ort\r\nIban=DE02120300000000202051\r\n"
                       "Bic=BYLADEM1001\r\n");
  const std::string joined =
      "Die Zeile aus \u201EFirma oder Anrede\u201C und \u201EName\u201C passt auf dem Auslandsbeleg";
  const std::string small =
      "Die Zeile \u201EFirma oder Anrede\u201C passt auf dem Auslandsbeleg nur in eine Schrift unter 8 Punkt";
  // 20 + " - " + 20 characters on the form for abroad's one line of 64 mm; 35 in its name box of 55 mm.
  std::ofstream(folder.Path() / "lang.txt")
      << "name=" << Text("Firma", 20) << "\nname2=" << Text("Frau", 20) << "\nbetrag=100\n";
  std::ofstream(folder.Path() / "klein.txt") << "name=" << Text("Firma", 35) << "\nbetrag=100\n";
  {
    std::ofstream list(folder.Path() / "liste.csv");
    list << "formular;name;name2;betrag\n4;Kunde;;1,00\n4;" << Text("Firma", 20) << ";" << Text("Frau", 20)
         << ";1,00\n";
    std::ofstream many(folder.Path() / "viele.csv");
    many << "formular;name;betrag\n";
    for (int i = 0; i < 150; ++i) many << "4;" << Text("Firma", 35) << ";1,00\n";
  }
  const struct {
    const char* args;
    int exitCode;
    std::vector<std::string> said;  // in standard error
  } cases[] = {
      {"--pdf f.pdf --form 4 --entry lang.txt",
       2,
       {"borvenda: " + joined, "Bitte k\u00FCrzen Sie die beiden Texte auf zusammen h\u00F6chstens", "--allow-cut"}},
      {"--pdf f.pdf --form 4 --entry lang.txt --allow-cut",
       0,
       {"borvenda: Warnung: " + joined, "wird so klein gedruckt. In 8 Punkt passen h\u00F6chstens"}},
      {"--pdf f.pdf --form 4 --entry klein.txt",
       0,
       {"borvenda: Warnung: " + small, "In 8 Punkt passen h\u00F6chstens 31 Zeichen."}},
      {"--pdf f.pdf --form 1 --entry klein.txt", 0, {}},  // 68 mm hold 35 characters at 8 points
      {"--pdf f.pdf --batch liste.csv",
       2,
       {"borvenda: Zeile 3, Spalten \u201Ename\u201C, \u201Ename2\u201C: " + joined}},
      {"--pdf f.pdf --batch liste.csv --allow-cut", 0, {"borvenda: Warnung: Zeile 3: " + joined}},
      {"--pdf f.pdf --batch viele.csv",
       0,
       {"borvenda: Warnung: Zeile 2: " + small, "borvenda: Warnung: Zeile 101: " + small,
        "borvenda: Warnung: \u2026 und 50 weitere Adresszeilen in Schrift unter 8 Punkt."}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    fs::remove(folder.Path() / "f.pdf");
    const auto run = RunBorvenda(folder.Path(), c.args);
    EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
    EXPECT_EQ(fs::exists(folder.Path() / "f.pdf"), c.exitCode == 0);
    for (const std::string& part : c.said) EXPECT_NE(run.err.find(part), std::string::npos) << part << "\n" << run.err;
    if (c.said.empty()) {
      EXPECT_EQ(run.err.find("Warnung"), std::string::npos) << run.err;
    }
  }
  // Once per row and line, the first 100 by row.
  const auto run = RunBorvenda(folder.Path(), "--pdf f.pdf --batch viele.csv");
  EXPECT_EQ(Count(run.err, "passt auf dem Auslandsbeleg nur in eine Schrift"), 100u) << run.err;
  EXPECT_EQ(run.err.find("Zeile 102:"), std::string::npos) << run.err;
}

}  // namespace
