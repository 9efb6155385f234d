// The lines of one address print in one size on every form kind, read back from the PDF: with
// texts of a usual length none is under 8 points; with the longest texts the edits take, a block
// that has to go below 8 points is one whose line the window names.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "form/compose.h"
#include "form/layout.h"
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

}  // namespace
