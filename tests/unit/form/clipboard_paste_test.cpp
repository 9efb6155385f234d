/*
 * Checks how pasted clipboard text fills a form entry. Plain text is read as an address block of
 * up to five lines. Text whose first line is the lower-case marker [travenko_insert] is read as an
 * eight-line consignment with purpose lines and an amount in cents; there the land picks the form
 * kind, and for Germany a fee of 2,00 € is taken off. Each test starts from a filled entry, so
 * that every field a paste replaces or keeps shows, and a refused paste must leave the entry
 * untouched.
 */
#include "form/clipboard_paste.h"

#include <gtest/gtest.h>

#include <cctype>
#include <limits>
#include <string>

#include "text/cp1252_literal.h"

namespace {

using namespace text::literals;

// An entry the user had already filled and recalled, so that every replaced field shows.
FormEntry TypedEntry() {
  // Every field differs from what a paste writes, so a replaced, cleared or kept field can be told
  // apart.
  FormEntry entry;
  entry.name = "alt name";
  entry.name2 = "alt name2";
  entry.strasse = "alt strasse";
  entry.stadt = "alt stadt";
  entry.land = "Schweiz";
  entry.verwendung = "alt verwendung";
  entry.verwendung2 = "alt verwendung2";
  entry.datum = "01.02.2005";
  entry.betrag = 777;
  entry.formKind = NormalesPaket;
  entry.imported = true;
  entry.loadedNumber = 12;
  entry.lastNummer = 13;
  return entry;
}

// what names the case; the other fields are the expected recipient lines.
struct BlockCase {
  const char* what;
  std::string text;
  std::string name, name2, strasse, stadt, land;
};

// Runs the test below once for each BlockCase of the instantiation.
class AddressBlock : public ::testing::TestWithParam<BlockCase> {};

TEST_P(AddressBlock, FillsTheRecipientAndEmptiesTheRest) {
  const BlockCase& c = GetParam();
  FormEntry entry = TypedEntry();
  // Blank lines and surrounding blanks are dropped, then lines are assigned by count. One line
  // fills name; two fill name and name2; three fill name, strasse and stadt; four fill all but
  // land; a fifth fills land, and a sixth is ignored.
  ASSERT_EQ(PasteClipboardText(c.text, entry), ClipboardPaste::kAddressBlock);
  EXPECT_EQ(entry.name, c.name);
  EXPECT_EQ(entry.name2, c.name2);
  EXPECT_EQ(entry.strasse, c.strasse);
  EXPECT_EQ(entry.stadt, c.stadt);
  EXPECT_EQ(entry.land, c.land);
  // An address block clears purpose, date and amount, which belonged to the earlier entry.
  EXPECT_EQ(entry.verwendung, "");
  EXPECT_EQ(entry.verwendung2, "");
  EXPECT_EQ(entry.datum, "");
  EXPECT_EQ(entry.betrag, 0);
  // Neither the form kind nor what ties the entry to a stored address changes.
  EXPECT_EQ(entry.formKind, NormalesPaket);
  EXPECT_TRUE(entry.imported);
  EXPECT_EQ(entry.loadedNumber, 12);
  EXPECT_EQ(entry.lastNummer, 13);
}

// A marker written in capitals is not the consignment marker, so that block is read as an address
// and cut after five lines.
INSTANTIATE_TEST_SUITE_P(
    Blocks, AddressBlock,
    ::testing::Values(BlockCase{"one line", "Muster GmbH", "Muster GmbH", "", "", "", ""},
                      BlockCase{"two lines", "Muster GmbH\nMax Muster", "Muster GmbH", "Max Muster", "", "", ""},
                      BlockCase{"three lines are name, street, town", "Max Muster\r\nHauptstr. 1\r\nMusterstadt",
                                "Max Muster", "", "Hauptstr. 1", "Musterstadt", ""},
                      // Text copied from a mail or a web page: stray line breaks and blanks are not lines.
                      BlockCase{"three lines and a line feed are still three", "Max Muster\nHauptstr. 1\nMusterstadt\n",
                                "Max Muster", "", "Hauptstr. 1", "Musterstadt", ""},
                      BlockCase{"blank lines before between and after",
                                "\r\n\r\n  Max Muster\r\n\r\n\tHauptstr. 1 \r\n \r\nMusterstadt\r\n\r\n", "Max Muster",
                                "", "Hauptstr. 1", "Musterstadt", ""},
                      BlockCase{"carriage returns alone end lines", "Firma\rEva\rWeg 2\r12345 Ort\r", "Firma", "Eva",
                                "Weg 2", "12345 Ort", ""},
                      BlockCase{"six lines drop the last",
                                std::string("Firma\nEva M\xFCller\nWeg 2\n12345 K\xF6ln\n\xD6sterreich\nzu viel"),
                                "Firma", std::string("Eva M\xFCller"), "Weg 2", std::string("12345 K\xF6ln"),
                                std::string("\xD6sterreich")},
                      BlockCase{"blanks and tabs around lines go", " a \n\tb\n c", "a", "", "b", "c", ""},
                      BlockCase{"a marker in capitals is an ordinary first line",
                                "[Travenko_insert]\nEva\nWeg 2\n12345 Ort\nDeutschland\nV1\nV2\n1700",
                                "[Travenko_insert]", "Eva", "Weg 2", "12345 Ort", "Deutschland"},
                      BlockCase{"only blank lines", "\n \n\t\n", "", "", "", "", ""}),
    [](const auto& testInfo) {
      // gtest accepts only letters, digits and underscores in parameter names, so every other
      // character of the description becomes an underscore.
      std::string name;
      for (const char c : std::string(testInfo.param.what))
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return name;
    });

struct ConsignmentCase {
  std::string land;
  std::string amount;
  Cents betrag;
  FormKind kind;
};

class Consignment : public ::testing::TestWithParam<ConsignmentCase> {};

TEST_P(Consignment, CarriesPurposeAmountAndFormKind) {
  const ConsignmentCase& c = GetParam();
  FormEntry entry = TypedEntry();
  const std::string text =
      "[travenko_insert]\r\nEva Muster\r\nWeg 2\r\n12345 Ort\r\n" + c.land + "\r\nRechnung 7\r\nKunde 9\r\n" + c.amount;
  ASSERT_EQ(PasteClipboardText(text, entry), ClipboardPaste::kConsignment);
  // A consignment leaves name empty and puts the recipient in name2.
  EXPECT_EQ(entry.name, "");
  EXPECT_EQ(entry.name2, "Eva Muster");
  EXPECT_EQ(entry.strasse, "Weg 2");
  EXPECT_EQ(entry.stadt, "12345 Ort");
  EXPECT_EQ(entry.land, c.land);
  EXPECT_EQ(entry.verwendung, "Rechnung 7");
  EXPECT_EQ(entry.verwendung2, "Kunde 9");
  EXPECT_EQ(entry.datum, "");
  EXPECT_EQ(entry.betrag, c.betrag);
  EXPECT_EQ(entry.formKind, c.kind);
  // The tie to the stored address survives the paste.
  EXPECT_EQ(entry.loadedNumber, 12);
}

// Germany, in any case, gives Nachnahmebrief and 200 cents less, so 1700 becomes 1500 and 200
// becomes 0; any other land, or none, gives Auslandsbeleg with the full amount.
INSTANTIATE_TEST_SUITE_P(Lands, Consignment,
                         ::testing::Values(ConsignmentCase{"Deutschland", "1700", 1500, Nachnahmebrief},
                                           ConsignmentCase{"deutschland", "1700", 1500, Nachnahmebrief},
                                           ConsignmentCase{"DEUTSCHLAND", "1700", 1500, Nachnahmebrief},
                                           ConsignmentCase{std::string("\xD6sterreich"), "1700", 1700, Auslandsbeleg},
                                           ConsignmentCase{"", "1700", 1700, Auslandsbeleg},
                                           // As much as the fee leaves nothing, which the print then asks about.
                                           ConsignmentCase{"Deutschland", "200", 0, Nachnahmebrief},
                                           // Abroad nothing is taken off, so a small amount stays.
                                           ConsignmentCase{"Schweiz", "150", 150, Auslandsbeleg}));

TEST(ClipboardPaste, ConsignmentForGermanyBelowTheFeeIsRefusedNamingAmountAndFee) {
  const struct {
    const char* land;
    const char* amount;
    std::string_view named;
  } cases[] = {
      {"Deutschland", "150", "Der Betrag 1,50 € in Zeile 8 ist kleiner als die Gebühr von 2,00 €"_cp},
      {"deutschland", "199", "Der Betrag 1,99 € in Zeile 8 ist kleiner als die Gebühr von 2,00 €"_cp},
      {"Deutschland", "0", "Der Betrag 0,00 € in Zeile 8 ist kleiner als die Gebühr von 2,00 €"_cp},
  };
  for (const auto& c : cases) {
    FormEntry entry = TypedEntry();
    std::string problem;
    const std::string text =
        std::string("[travenko_insert]\nEva\nWeg 2\n12345 Ort\n") + c.land + "\nV1\nV2\n" + c.amount;
    EXPECT_EQ(PasteClipboardText(text, entry, &problem), ClipboardPaste::kAmountBelowFee) << text;
    EXPECT_NE(problem.find(c.named), std::string::npos) << problem;
    EXPECT_EQ(entry.name2, "alt name2");
    EXPECT_EQ(entry.betrag, 777);
    EXPECT_EQ(entry.formKind, NormalesPaket);
  }
}

TEST(ClipboardPaste, ConsignmentCopiedWithStrayLinesAndBlanks) {
  // Line ends of all kinds, blank lines around the block, an empty country and purpose line
  // between filled lines, and a final line break.
  for (const std::string text :
       {"\n\n [travenko_insert] \n Eva Muster \nWeg 2\n12345 Ort\n\nRechnung 7\n\n1700\n\n",
        "[travenko_insert]\r\nEva Muster\r\nWeg 2\r\n12345 Ort\r\n\r\nRechnung 7\r\n\r\n1700\r\n",
        "[travenko_insert]\rEva Muster\rWeg 2\r12345 Ort\r\rRechnung 7\r\r1700\r"}) {
    FormEntry entry = TypedEntry();
    ASSERT_EQ(PasteClipboardText(text, entry), ClipboardPaste::kConsignment) << text;
    EXPECT_EQ(entry.name2, "Eva Muster");
    EXPECT_EQ(entry.strasse, "Weg 2");
    EXPECT_EQ(entry.stadt, "12345 Ort");
    EXPECT_EQ(entry.land, "");
    EXPECT_EQ(entry.verwendung, "Rechnung 7");
    EXPECT_EQ(entry.verwendung2, "");
    EXPECT_EQ(entry.betrag, 1700);
    EXPECT_EQ(entry.formKind, Auslandsbeleg);
  }
}

// Each case breaks one rule of the eight-line layout: a missing or extra line, or an amount that
// is not digits alone, is negative or is too long.
TEST(ClipboardPaste, InvalidConsignmentNamesItsLineAndChangesNothing) {
  const struct {
    std::string text;
    const char* named;  // what the message must say
  } cases[] = {
      {"[travenko_insert]\nEva\nWeg 2\n12345 Ort\nDeutschland\nV1\n1700\n", "Zeile 8 (Betrag in Cent) fehlt"},
      {"[travenko_insert]", "Zeile 2 (Name) fehlt"},
      {"[travenko_insert]\nEva\nWeg 2\n12345 Ort\nDeutschland\nV1\nV2\n1700\nzu viel",
       "Nach Zeile 8 (Betrag in Cent) folgen noch Zeilen"},
      {"[travenko_insert]\nEva\nWeg 2\n12345 Ort\nDeutschland\nV1\nV2\n12,50 EUR", "Zeile 8"},
      {"[travenko_insert]\nEva\nWeg 2\n12345 Ort\nDeutschland\nV1\nV2\n-1700", "Zeile 8"},
      {"[travenko_insert]\nEva\nWeg 2\n12345 Ort\nDeutschland\nV1\nV2\n99999999999", "Zeile 8"},
  };
  for (const auto& c : cases) {
    FormEntry entry = TypedEntry();
    std::string problem;
    EXPECT_EQ(PasteClipboardText(c.text, entry, &problem), ClipboardPaste::kInvalidFormat) << c.text;
    EXPECT_NE(problem.find(c.named), std::string::npos) << problem;
    // rfind from position 0 checks that the message begins with the format prefix.
    EXPECT_EQ(problem.rfind("Format ung\xFCltig", 0), 0u) << problem;
    // A refused paste writes no field.
    EXPECT_EQ(entry.name, "alt name");
    EXPECT_EQ(entry.name2, "alt name2");
    EXPECT_EQ(entry.land, "Schweiz");
    EXPECT_EQ(entry.datum, "01.02.2005");
    EXPECT_EQ(entry.betrag, 777);
    EXPECT_EQ(entry.formKind, NormalesPaket);
  }
}

// The _cp literals give the text as code page bytes, and the paste must store those bytes
// unchanged.
TEST(ClipboardPaste, UmlautsPassThroughAsCodePageBytes) {
  FormEntry entry;
  PasteClipboardText("Müller & Söhne\nJürgen Groß"_cp, entry);
  EXPECT_EQ(entry.name, "Müller & Söhne"_cp);
  EXPECT_EQ(entry.name2, "Jürgen Groß"_cp);
}

}  // namespace
