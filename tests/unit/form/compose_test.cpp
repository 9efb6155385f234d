/*
 * Drives ComposeForm through a probe layout with one box per key, every box preset to "stale", so
 * each test can read the composed text by key and see which boxes were written. WriteSettings
 * rewrites data.ini in a temporary program folder, and the following composition passes a fresh
 * CDataIni, so each case depends on its own settings. The cases cover amounts with the fee,
 * recipient and sender blocks, bank data and print offsets, the letter form's own rows, and the
 * independence of separate compositions. They also check that GetPreviewMode and the mode of the
 * composed form agree.
 */
#include "form/compose.h"

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <string>

#include "form/field_text.h"
#include "form/layout.h"
#include "tests/unit/settings/temp_program_folder.h"

namespace {

// One box per composed key, so every text can be read by key; not a form of the program.
constexpr LayoutRow kProbeRows[] = {
    {"BANK", 0, 0, 1, 1, 0, 0},
    {"KTO", 0, 0, 1, 1, 0, 0},
    {"BLZ", 0, 0, 1, 1, 0, 0},
    {"INHABER", 0, 0, 1, 1, 0, 0},
    {"IBAN", 0, 0, 1, 1, 0, 0},
    {"BIC", 0, 0, 1, 1, 0, 0},
    {"IBAN_BIC", 0, 0, 1, 1, 0, 0},
    {"K_E", 0, 0, 1, 1, 0, 0},
    {"K_U", 0, 0, 1, 1, 0, 0},
    {"K_R", 0, 0, 1, 1, 0, 0},
    {"BETRAG", 0, 0, 1, 1, 0, 0},
    {"INWORTEN", 0, 0, 1, 1, 0, 0},
    {"BETRAG_PLUS_GEBUEHR", 0, 0, 1, 1, 0, 0},
    {"BETRAG_EUR_PLUS_GEBUEHR_ZIFFERN", 0, 0, 1, 1, 0, 0},
    {"BETRAG_CENT_PLUS_GEBUEHR_ZIFFERN", 0, 0, 1, 1, 0, 0},
    {"VERW1", 0, 0, 1, 1, 0, 0},
    {"VERW2", 0, 0, 1, 1, 0, 0},
    {"NAME1UND2", 0, 0, 1, 1, 0, 0},
    {"NAME", 0, 0, 1, 1, 0, 0},
    {"NAME2", 0, 0, 1, 1, 0, 0},
    {"STRASSE", 0, 0, 1, 1, 0, 0},
    {"STADT", 0, 0, 1, 1, 0, 0},
    {"LAND", 0, 0, 1, 1, 0, 0},
    {"NOTIZ", 0, 0, 1, 1, 0, 0},
    {"ABS_NAME1UND2", 0, 0, 1, 1, 0, 0},
    {"ABS_STRASSE", 0, 0, 1, 1, 0, 0},
    {"ABS_STADT", 0, 0, 1, 1, 0, 0},
    {"NACHNAHME", 0, 0, 1, 1, 0, 0},
    {"ABS_NAME1", 0, 0, 1, 1, 0, 0},
    {"ABS_NAME2", 0, 0, 1, 1, 0, 0},
    {"ABS_LAND", 0, 0, 1, 1, 0, 0},
    {"ABSENDER", 0, 0, 1, 1, 0, 0},
    {"EMPFAENGER", 0, 0, 1, 1, 0, 0},
    {"BLACKRECT", 0, 0, 1, 1, 0, 1},
};

class Compose : public ::testing::Test {
 protected:
  // Composes into a probe form whose boxes all hold "stale" first, and returns key -> text.
  std::map<std::string, std::string> ComposeProbe(const FormEntry& entry, PrintOffsets* offsets = nullptr) {
    // The kind only names the probe; its rows come from kProbeRows.
    ComposedForm probe(Nachnahmebrief, FormLayout(kProbeRows, static_cast<int32_t>(std::size(kProbeRows))));
    // Presetting every box makes an untouched key visible: BLACKRECT still reads "stale"
    // afterwards, while a key composed to nothing reads "".
    for (const LayoutRow& row : kProbeRows) probe.SetValue(row.key, "stale");
    // The probe is handed in as the form to fill, and the texts are read from the form that comes
    // back.
    const ComposedForm result = ComposeForm(entry, CDataIni(), probe);
    // Offsets are copied out only when the caller asks for them.
    if (offsets != nullptr) *offsets = result.GetOffsets();
    std::map<std::string, std::string> texts;
    // The map relies on each key appearing once in kProbeRows; a repeated key would let a later
    // row overwrite an earlier one.
    for (int32_t i = 0; i < result.GetCount(); ++i) texts[result.GetRow(i).key] = result.GetValue(i);
    return texts;
  }
  // Every settings file starts with the GLOBAL section header and uses CRLF line ends; an empty
  // argument leaves only the header, so every key falls back to its default.
  void WriteSettings(const std::string& lines) { folder_.WriteDataFile("data.ini", "[GLOBAL]\r\n" + lines); }

  // Lives for the whole test, so the data.ini written by WriteSettings stays in place until the
  // test ends.
  TempProgramFolder folder_;
};

TEST_F(Compose, AmountFields) {
  struct Case {
    Cents betrag;
    const char* feeLine;  // nullptr: no "Gebuehr" key, so 200
    const char* betragText;
    const char* words;
    const char* plus;
    const char* euroDigits;
    const char* centDigits;
  };
  constexpr Cents kMax = std::numeric_limits<Cents>::max();
  // Zero and negative amounts leave all five boxes empty, even the words box. Below one euro the
  // words box holds "/". A fee of 999999 is still valid, so 1 cent plus it gives 1000000 cents,
  // "10000,00", while 1000000, a negative fee or a decimal comma fall back to 200.
  const Case cases[] = {
      {0, nullptr, "", "", "", "", ""},
      {-100, "Gebuehr=500\r\n", "", "", "", "", ""},
      {50, nullptr, "0,50", "/", "2,50", "   2", "50"},
      {1250, "Gebuehr=200\r\n", "12,50", "zw\xF6lf", "14,50", "  14", "50"},
      {123456, nullptr, "1234,56", "eintausendzweihundertvierunddreissig", "1236,56", "1236", "56"},
      {999900, nullptr, "9999,00", "neuntausendneunhundertneunundneunzig", "10001,00", "10001", "00"},
      // A fee the forms cannot carry is replaced by the default 200.
      {250, "Gebuehr=-300\r\n", "2,50", "zwei", "4,50", "   4", "50"},
      {1, "Gebuehr=2,50\r\n", "0,01", "/", "2,01", "   2", "01"},
      {1, "Gebuehr=1000000\r\n", "0,01", "/", "2,01", "   2", "01"},
      {1, "Gebuehr=999999\r\n", "0,01", "/", "10000,00", "10000", "00"},
      {700, "Gebuehr=\r\n", "7,00", "sieben", "9,00", "   9", "00"},  // empty value: the default fee
      // The sum is held at the 32-bit limit rather than wrapping to a negative amount.
      {kMax, nullptr, "21474836,47",
       "einundzwanzigmillionenvierhundertvierundsiebzigtausendachthundertsechsunddreissig", "21474836,47", "21474836",
       "47"},
  };
  // For 1250 cents with the fee 200 the sum is 1450: the plus box reads "14,50", the euro digits
  // are right-aligned in four places as "  14", and the cent digits are "50". Five euro digits, as
  // in 10001, fill five places with no padding.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.betrag);
    // nullptr writes a file with no Gebuehr key, so the default fee 200 applies.
    WriteSettings(c.feeLine != nullptr ? c.feeLine : "");
    FormEntry entry;
    entry.betrag = c.betrag;
    auto texts = ComposeProbe(entry);
    EXPECT_EQ(texts["BETRAG"], c.betragText);
    EXPECT_EQ(texts["INWORTEN"], c.words);
    EXPECT_EQ(texts["BETRAG_PLUS_GEBUEHR"], c.plus);
    EXPECT_EQ(texts["BETRAG_EUR_PLUS_GEBUEHR_ZIFFERN"], c.euroDigits);
    EXPECT_EQ(texts["BETRAG_CENT_PLUS_GEBUEHR_ZIFFERN"], c.centDigits);
  }
}

TEST_F(Compose, TypedMarkupPrintsAsTyped) {
  WriteSettings("Name=<b>Holz & Co\r\nStrasse=Weg <1>\r\n");
  FormEntry entry;
  entry.name = "A<br>B";
  entry.name2 = "<lt>";
  entry.strasse = "Weg 1";
  entry.stadt = "12345 Ort";
  // Text that looks like markup, whether typed into the entry or stored in the settings, must come
  // back from FieldTextLines exactly as typed. A bare "<br>" handed to FieldTextLines does become
  // a line break (last check), so the composer has to write typed text in a form FieldTextLines
  // restores literally.
  auto texts = ComposeProbe(entry);
  // Only the block's own breaks remain line breaks.
  EXPECT_EQ(FieldTextLines(texts["EMPFAENGER"]), "A<br>B\n<lt>\nWeg 1\n12345 Ort");
  EXPECT_EQ(FieldTextLines(texts["NAME"]), "A<br>B");
  EXPECT_EQ(FieldTextLines(texts["NAME2"]), "<lt>");
  // With only Name set, the sender block still has three lines; the empty city leaves the trailing
  // line break.
  EXPECT_EQ(FieldTextLines(texts["ABSENDER"]), "<b>Holz & Co\nWeg <1>\n");
  EXPECT_EQ(FieldTextLines(texts["ABS_NAME1UND2"]), "<b>Holz & Co");
  EXPECT_EQ(FieldTextLines("Fa. <br> X"), "Fa. \n X");
}

TEST_F(Compose, RecipientLinesAndBlock) {
  struct Case {
    const char* name;
    const char* name2;
    const char* strasse;
    const char* stadt;
    const char* nameLine;
    const char* block;
  };
  // The name line joins both names with " - " or shows the one present. The block joins the name
  // line or lines, street and city with <br>, so an empty street or city leaves an empty line, and
  // all fields empty give "<br><br>".
  const Case cases[] = {
      {"M\xFCller GmbH", "Max Muster", "Hauptstr. 1", "12345 Ort", "M\xFCller GmbH - Max Muster",
       "M\xFCller GmbH<br>Max Muster<br>Hauptstr. 1<br>12345 Ort"},
      {"", "Max Muster", "Hauptstr. 1", "12345 Ort", "Max Muster", "Max Muster<br>Hauptstr. 1<br>12345 Ort"},
      {"Firma", "", "", "12345 Ort", "Firma", "Firma<br><br>12345 Ort"},
      {"", "", "", "", "", "<br><br>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.block);
    FormEntry entry;
    entry.name = c.name;
    entry.name2 = c.name2;
    entry.strasse = c.strasse;
    entry.stadt = c.stadt;
    entry.land = "Polen";
    entry.verwendung = "Rechnung 7";
    entry.verwendung2 = "Kunde 9";
    entry.datum = "05.03.2005";
    // Land, both purpose lines and the date (in NOTIZ) are copied unchanged into their boxes.
    auto texts = ComposeProbe(entry);
    EXPECT_EQ(texts["NAME1UND2"], c.nameLine);
    EXPECT_EQ(texts["EMPFAENGER"], c.block);
    EXPECT_EQ(texts["NAME"], c.name);
    EXPECT_EQ(texts["NAME2"], c.name2);
    EXPECT_EQ(texts["STRASSE"], c.strasse);
    EXPECT_EQ(texts["STADT"], c.stadt);
    EXPECT_EQ(texts["LAND"], "Polen");
    EXPECT_EQ(texts["VERW1"], "Rechnung 7");
    EXPECT_EQ(texts["VERW2"], "Kunde 9");
    EXPECT_EQ(texts["NOTIZ"], "05.03.2005");
  }
}

TEST_F(Compose, SenderAndBankFromTheSettings) {
  struct Case {
    const char* settings;
    const char* nameLine;
    const char* block;
    const char* land;
  };
  // The sender name line joins Name and Name2 with ", ". A missing Land key gives "Deutschland",
  // while a Land key with an empty value gives an empty box.
  const Case cases[] = {
      {"Name=Laden\r\nName2=Inh. Eva Beispiel\r\nStrasse=Weg 2\r\nStadt=54321 Dorf\r\nLand=\xD6sterreich\r\n",
       "Laden, Inh. Eva Beispiel", "Laden<br>Inh. Eva Beispiel<br>Weg 2<br>54321 Dorf", "\xD6sterreich"},
      {"Name2=Eva Beispiel\r\nStadt=54321 Dorf\r\n", "Eva Beispiel", "Eva Beispiel<br><br>54321 Dorf", "Deutschland"},
      {"Name=Laden\r\nLand=\r\n", "Laden", "Laden<br><br>", ""},
      {"", "", "<br><br>", "Deutschland"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.settings);
    WriteSettings(c.settings);
    auto texts = ComposeProbe(FormEntry());
    EXPECT_EQ(texts["ABS_NAME1UND2"], c.nameLine);
    EXPECT_EQ(texts["ABSENDER"], c.block);
    EXPECT_EQ(texts["ABS_LAND"], c.land);
  }

  // JUSTIFY_X and JUSTIFY_Y become no text but the print offsets carried by the composed form.
  WriteSettings(
      "Name=Laden\r\nName2=Eva\r\nStrasse=Weg 2\r\nStadt=54321 Dorf\r\nBank=Sparkasse\r\nKto=123\r\nBlz=456\r\n"
      "Inhaber=Eva Beispiel\r\nIban=DE02120300000000202051\r\nBic=BYLADEM1001\r\nJUSTIFY_X=3\r\nJUSTIFY_Y=-2\r\n");
  PrintOffsets offsets;
  auto texts = ComposeProbe(FormEntry(), &offsets);
  EXPECT_EQ(offsets.offsetX, 3);
  EXPECT_EQ(offsets.offsetY, -2);
  // K_E, K_U, K_R and NACHNAHME hold fixed letters whatever the settings say.
  const std::map<std::string, std::string> expected = {
      {"BANK", "Sparkasse"},
      {"KTO", "123"},
      {"BLZ", "456"},
      {"INHABER", "Eva Beispiel"},
      {"IBAN", "DE02120300000000202051"},
      {"BIC", "BYLADEM1001"},
      {"IBAN_BIC", "IBAN: DE02120300000000202051    BIC: BYLADEM1001"},
      {"K_E", "E"},
      {"K_U", "U"},
      {"K_R", "R"},
      {"ABS_STRASSE", "Weg 2"},
      {"ABS_STADT", "54321 Dorf"},
      {"ABS_NAME1", "Laden"},
      {"ABS_NAME2", "Eva"},
      {"NACHNAHME", "X"},
      {"BLACKRECT", "stale"},  // never composed
  };
  for (const auto& [key, text] : expected) EXPECT_EQ(texts[key], text) << key;

  // Without account number and bank code the parcel forms print those of the German IBAN.
  WriteSettings("Iban=DE02120300000000202051\r\n");
  // Traced: after the country code and check digits come the eight digits of the bank code,
  // 12030000, and then the ten-digit account number 0000202051, printed without its leading zeros.
  texts = ComposeProbe(FormEntry());
  EXPECT_EQ(texts["KTO"], "202051");
  EXPECT_EQ(texts["BLZ"], "12030000");

  // Without JUSTIFY keys both offsets are written back as 0, so values from the earlier
  // composition do not linger in the reused variable.
  WriteSettings("");
  ComposeProbe(FormEntry(), &offsets);
  EXPECT_EQ(offsets.offsetX, 0);
  EXPECT_EQ(offsets.offsetY, 0);
}

TEST_F(Compose, LetterFormGetsOnlyItsOwnKeys) {
  WriteSettings(
      "Inhaber=Eva Beispiel\r\nStrasse=Weg 2\r\nStadt=54321 Dorf\r\nIban=DE02\r\nBic=BYLA\r\nBank=Sparkasse\r\n");
  FormEntry entry;
  entry.name = "Firma";
  entry.verwendung = "Rechnung 7";
  entry.datum = "05.03.2005";
  entry.betrag = 1250;
  // Composing straight into Nachnahmebrief fills only that form's ten rows. The entry's name has
  // no row there.
  const ComposedForm layout = ComposeForm(entry, CDataIni(), Nachnahmebrief);
  EXPECT_EQ(layout.GetKind(), Nachnahmebrief);
  // In row order: VERW1 sits at rows 6 and 9, so the purpose appears twice, and row 8 holds 1250
  // cents as "12,50".
  const char* expected[] = {"Eva Beispiel", "Weg 2",      "54321 Dorf", "DE02",  "BYLA",
                            "Sparkasse",    "Rechnung 7", "05.03.2005", "12,50", "Rechnung 7"};
  ASSERT_EQ(layout.GetCount(), 10);
  for (int32_t i = 0; i < layout.GetCount(); ++i) EXPECT_EQ(layout.GetValue(i), expected[i]) << i;
}

TEST_F(Compose, EveryCompositionIsAFormOfItsOwn) {
  FormEntry first;
  first.name = "Erste Firma";
  first.betrag = 1000;
  FormEntry second;
  second.name = "Zweite Firma";
  second.betrag = 2000;
  // Indexes 6, 14 and 29 are the Auslandsbeleg rows NAME, NAME1UND2 and INWORTEN, and 1000 cents
  // are ten euros in words. The second entry's values must not reach the first form, and composing
  // the second entry again gives fresh texts.
  const ComposedForm ausland = ComposeForm(first, CDataIni(), Auslandsbeleg);
  const ComposedForm brief = ComposeForm(second, CDataIni(), Nachnahmebrief);
  const ComposedForm again = ComposeForm(second, CDataIni(), Auslandsbeleg);
  EXPECT_EQ(ausland.GetValue(6), "Erste Firma");  // NAME
  EXPECT_EQ(ausland.GetValue(29), "zehn");        // INWORTEN
  EXPECT_EQ(brief.GetValue(8), "20,00");
  EXPECT_EQ(again.GetValue(6), "Zweite Firma");
  EXPECT_EQ(again.GetValue(14), "Zweite Firma");  // NAME1UND2
  EXPECT_EQ(again.GetValue(29), "zwanzig");
  // The kind asked for, whatever the entry says.
  EXPECT_EQ(again.GetKind(), Auslandsbeleg);
  EXPECT_EQ(again.GetCount(), 30);
  // A kind outside the enum falls back to Nachnahmebrief.
  EXPECT_EQ(ComposeForm(first, CDataIni(), static_cast<FormKind>(9)).GetKind(), Nachnahmebrief);
}

TEST_F(Compose, PreviewModeBlacksOutOnlyForTheCollectionVoucherOfOneSender) {
  struct Case {
    const char* settings;
    FormKind kind;
    int32_t mode;
  };
  // Mode 1 needs Inkassobeleg and a Name2 equal to one particular name, in any letter case. The
  // same name under Name, a shortened name, no settings, or any other kind gives 0.
  const Case cases[] = {
      {"Name2=Varno Quildesh\r\n", Inkassobeleg, 1},
      {"Name2=VARNO QUILDESH\r\n", Inkassobeleg, 1},
      {"Name2=varno quildesh\r\n", Inkassobeleg, 1},
      {"Name2=Varno Quildesh \r\n", Inkassobeleg, 1},  // the reader drops blanks around values
      {"Name2=Varno Quildes\r\n", Inkassobeleg, 0},
      {"Name=Varno Quildesh\r\n", Inkassobeleg, 0},
      {"", Inkassobeleg, 0},
      {"Name2=Varno Quildesh\r\n", Nachnahmebrief, 0},
      {"Name2=Varno Quildesh\r\n", Nachnahmepaket, 0},
      {"Name2=Varno Quildesh\r\n", Auslandsbeleg, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.settings) + " kind " + std::to_string(c.kind));
    WriteSettings(c.settings);
    // Both ways of asking must agree in every case.
    EXPECT_EQ(GetPreviewMode(c.kind, CDataIni()), c.mode);
    EXPECT_EQ(ComposeForm(FormEntry(), CDataIni(), c.kind).GetMode(), c.mode);
  }
}

// Settings whose sender name line is given as it stands, blanks included.
class FixedName2 : public CDataIni {
 public:
  explicit FixedName2(std::string name2) : name2_(std::move(name2)) {}
  // Any key other than Name2 returns the caller's default, so every other setting acts as missing.
  std::string GetString(std::string_view key, std::string_view def) const override {
    return key == "Name2" ? name2_ : std::string(def);
  }

 private:
  std::string name2_;
};

// FixedName2 keeps blanks that the file reader would drop. This shows that the comparison ignores
// letter case but not leading or trailing blanks, and an empty line never matches.
TEST(PreviewMode, ComparesTheWholeNameLine) {
  EXPECT_EQ(GetPreviewMode(Inkassobeleg, FixedName2("vArNo qUiLdEsH")), 1);
  EXPECT_EQ(GetPreviewMode(Inkassobeleg, FixedName2("Varno Quildesh ")), 0);
  EXPECT_EQ(GetPreviewMode(Inkassobeleg, FixedName2(" Varno Quildesh")), 0);
  EXPECT_EQ(GetPreviewMode(Inkassobeleg, FixedName2("")), 0);
}

}  // namespace
