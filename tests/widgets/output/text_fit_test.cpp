// The print size of each box's text: by height and width, never cutting money and bank numbers,
// and the list of boxes whose text would still be cut.

#include "output/text_fit.h"

#include <gtest/gtest.h>

#include "form/layout.h"
#include "output/print_job.h"
#include "text/cp1252_literal.h"

namespace {

using namespace text::literals;
using output::TextFit;

// A row of the given size in millimetres at the page's top-left corner.
LayoutRow Box(const char* key, int widthMm, int heightMm) { return {key, 10, 10, 10 + widthMm, 10 + heightMm, 0, 0}; }

TEST(TextFit, LargestSizeThatFitsHeightAndWidth) {
  const std::string long39(39, 'W');
  struct Case {
    const char* what;
    LayoutRow row;
    std::string text;
    size_t size;
    bool narrowed;
    bool cut;
  } cases[] = {
      {"empty", Box("NAME", 68, 7), "", 0, false, false},
      {"short name, tall box", Box("NAME", 68, 7), "Firma Meyer", 0, false, false},
      // 4 mm are too low for 12 and 10 points; 22 letters are too wide for 9 points in 41 mm.
      {"sender on the form for abroad", Box("ABS_NAME1", 41, 4), std::string("Holzspielwaren Gärtner"_cp), 3, false,
       false},
      {"30 letters in 63 mm", Box("ABS_NAME1UND2", 63, 5), "Versand Muster, Erika Beispiel", 2, false, false},
      {"39 letters in 41 mm", Box("ABS_NAME1", 41, 4), long39, 4, false, true},
      {"purpose line in 39 mm", Box("VERW1", 39, 4), "Rechnung 2026-118 Kunde 4711 Mai", 4, false, true},
      // Never cut: narrowed at 6 points instead, unless that would be unreadable.
      {"IBAN and BIC", Box("IBAN_BIC", 103, 4), "IBAN: DE02 1203 0000 0000 2020 51    BIC: OSDDDE81XXX", 3, false,
       false},
      {"amount in words", Box("INWORTEN", 98, 5),
       "siebzehnmillionensiebenhundertsiebenundsiebzigtausendsiebenhundertsiebenundsiebzig", 4, true, false},
      {"unreadably long IBAN", Box("IBAN_BIC", 103, 4), "IBAN: " + std::string(200, '1'), 4, false, true},
      // The same text in a box of the same size, but one that may be cut: not narrowed.
      {"purpose line as long as the amount in words", Box("VERW1", 98, 5),
       "siebzehnmillionensiebenhundertsiebenundsiebzigtausendsiebenhundertsiebenundsiebzig", 4, false, true},
      {"bank name is no number", Box("BANK", 30, 4), std::string("Ostsächsische Sparkasse Dresden"_cp), 4, false, true},
      // Address blocks: smaller before a line breaks, broken before cut.
      {"four short lines", Box("EMPFAENGER", 68, 20), "Firma Meyer<br>Frau Jaeger<br>Weg 1<br>12345 Ort", 0, false,
       false},
      {"four lines of 39 letters", Box("EMPFAENGER", 68, 20),
       long39 + "<br>" + long39 + "<br>" + long39 + "<br>" + long39, 3, false, false},
      {"a word wider than the box", Box("EMPFAENGER", 68, 20), std::string(60, 'W') + "<br>b<br>c", 4, false, true},
      // Digit boxes: one character per cell.
      {"digits", Box("BETRAG_EUR_PLUS_GEBUEHR_ZIFFERN", 20, 5), "  14", 0, false, false},
      {"digits in narrow cells", Box("BETRAG_EUR_PLUS_GEBUEHR_ZIFFERN", 4, 5), "1234", 4, true, false},
  };
  // The second pass gets the choices the fitter keeps from the first.
  output::TextFitter fitter;
  for (int pass = 0; pass < 2; ++pass) {
    for (const Case& c : cases) {
      const TextFit fit = fitter.Fit(c.row, c.text);
      EXPECT_EQ(c.size, fit.size) << c.what << ", pass " << pass;
      EXPECT_EQ(c.narrowed, fit.stretch < 100) << c.what << " " << fit.stretch << ", pass " << pass;
      EXPECT_GE(fit.stretch, output::kMinStretchPercent) << c.what;
      EXPECT_EQ(c.cut, fit.cut) << c.what << ", pass " << pass;
    }
  }
}

TEST(TextFit, ThePrintOffsetsMoveTheBoxButDoNotChangeTheChoice) {
  output::TextFitter fitter;
  const LayoutRow row = Box("ABS_NAME1", 41, 4);
  const std::string text("Holzspielwaren Gärtner"_cp);
  EXPECT_EQ(fitter.Fit(row, text), fitter.Fit(row, text, 3, -2));
}

TEST(TextFit, CutFieldsNamedAsTheWindowLabelsThem) {
  ComposedForm layout(Auslandsbeleg);
  layout.SetValue("NAME", std::string(45, 'W'));  // 57 mm at 6 points in 55 mm
  layout.SetValue("ABS_STRASSE", std::string(45, 'W'));
  layout.SetValue("STRASSE", "Hauptstraße 5"_cp);
  const auto cut = output::ListCutFields(layout);
  ASSERT_EQ(2u, cut.size());
  EXPECT_EQ("ABS_STRASSE", cut[0].key);
  EXPECT_EQ("Der Text von „Straße und Nr.“ (Meine Adresse) passt nicht in sein Feld auf dem Auslandsbeleg."_cp,
            cut[0].sentence);
  EXPECT_EQ("NAME", cut[1].key);
  EXPECT_EQ("Der Text von „Firma oder Anrede“ passt nicht in sein Feld auf dem Auslandsbeleg."_cp, cut[1].sentence);
  EXPECT_EQ(
      "Zeile 4, Spalte „name“: Der Text von „Firma oder Anrede“ passt nicht in sein Feld auf dem "
      "Auslandsbeleg. Mit --allow-cut wird trotzdem gedruckt."_cp,
      output::RefuseCutMessage({cut[1]}, 4));

  // The parcel names the bank in two boxes: said once.
  ComposedForm parcel(Nachnahmepaket);
  parcel.SetValue("BANK", "Ostsächsische Sparkasse Dresden"_cp);
  const auto bank = output::ListCutFields(parcel);
  ASSERT_EQ(1u, bank.size());
  EXPECT_EQ("Der Text von „Bank“ (Meine Adresse) passt nicht in sein Feld auf dem Paketschein."_cp, bank[0].sentence);
}

}  // namespace
