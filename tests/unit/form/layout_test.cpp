/*
 * Checks the static tables of the form kinds: menu text, command id, picture file and row count
 * per kind, the box of each row, and the lookups that fall back for unknown kinds or indexes. It
 * also checks ComposedForm, which holds one text per layout row. SetValue writes every row of a
 * key, ignoring letter case, and a copied form keeps its own texts.
 */
#include "form/layout.h"

#include <gtest/gtest.h>

#include "form/composed_form.h"

#include <set>
#include <string>

#include "form/form_kind.h"
#include "settings/folders.h"

namespace {

TEST(FormKind, CommandsPicturesAndRowCounts) {
  struct Case {
    FormKind kind;
    const char* menuText;
    int32_t command;
    const char* picture;
    int32_t rows;
  };
  const Case cases[] = {
      {Nachnahmebrief, "Nachnahme&brief", 32784, "post_iban.gif", 10},
      {Nachnahmepaket, "&Nachnahmepaket", 32785, "paket800.gif", 19},
      {Inkassobeleg, "&Inkassobeleg", 32794, "inkasso800.gif", 8},
      {NormalesPaket, "Normales &Paket", 32799, "paket800.gif", 9},
      {Auslandsbeleg, "&Auslandsbeleg", 32801, "ausland800.gif", 30},
  };
  // The picture path is the program folder followed by the file name, so a fixed folder makes the
  // expected path exact.
  settings::SetProgramFolder("/opt/borvenda/");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.menuText);
    const FormKindInfo& info = GetFormKindInfo(c.kind);
    EXPECT_EQ(info.kind, c.kind);
    EXPECT_STREQ(info.menuText, c.menuText);
    EXPECT_EQ(info.command, c.command);
    EXPECT_EQ(GetFormPicturePath(c.kind), std::string("/opt/borvenda/") + c.picture);
    EXPECT_EQ(GetFormLayout(c.kind).GetCount(), c.rows);
    // The fee is printed exactly where the form has a box for amount plus fee.
    bool feeBox = false;
    // PrintsFee must agree with whether any key of the layout contains GEBUEHR.
    for (int32_t i = 0; i < GetFormLayout(c.kind).GetCount(); ++i)
      feeBox = feeBox || GetFormLayout(c.kind).GetKey(i).find("GEBUEHR") != std::string::npos;
    EXPECT_EQ(PrintsFee(c.kind), feeBox);
    // found starts at a different kind, so the check shows that FormKindFromCommand wrote it.
    FormKind found = Auslandsbeleg;
    if (c.kind == Auslandsbeleg) found = Nachnahmebrief;
    ASSERT_TRUE(FormKindFromCommand(c.command, found));
    EXPECT_EQ(found, c.kind);
  }
  FormKind untouched = Inkassobeleg;
  // An unknown command returns false and leaves the kind as it was; valid kinds run from 0 to 4.
  EXPECT_FALSE(FormKindFromCommand(32774, untouched));
  EXPECT_EQ(untouched, Inkassobeleg);
  EXPECT_FALSE(IsValidFormKind(-1));
  EXPECT_FALSE(IsValidFormKind(5));
}

// Catches a mistyped row: every box lies on the A4 sheet, has a size, and only the black box of
// the collection voucher depends on the preview mode.
TEST(FormLayout, EveryRowIsAPlausibleBoxOnA4) {
  // Bounds are checked against 210 by 297, the A4 page in millimetres, and GetKey must return the
  // row's own key.
  for (int32_t k = 0; k < kFormKindCount; ++k) {
    const FormLayout& layout = GetFormLayout(static_cast<FormKind>(k));
    for (int32_t i = 0; i < layout.GetCount(); ++i) {
      const LayoutRow& row = layout.GetRow(i);
      SCOPED_TRACE(std::to_string(k) + "/" + std::to_string(i) + " " + row.key);
      EXPECT_LE(0, row.left);
      EXPECT_LT(row.left, row.right);
      EXPECT_LE(row.right, 210);
      EXPECT_LE(0, row.top);
      EXPECT_LT(row.top, row.bottom);
      EXPECT_LE(row.bottom, 297);
      EXPECT_TRUE(row.align == kAlignLeft || row.align == kAlignCenter);
      EXPECT_EQ(row.mode, std::string(row.key) == kBlackRectKey ? 1 : 0);
      EXPECT_EQ(layout.GetKey(i), row.key);
    }
  }
}

TEST(FormLayout, SelectedRowsAsTabled) {
  struct Case {
    FormKind kind;
    int32_t index;
    LayoutRow row;
  };
  // Nachnahmepaket holds NACHNAHME twice, at rows 3 and 13, and BLACKRECT at Inkassobeleg row 7
  // carries mode 1.
  const Case cases[] = {
      {Nachnahmebrief, 0, {"INHABER", 41, 119, 172, 124, 0, 0}},
      {Nachnahmebrief, 8, {"BETRAG", 166, 249, 205, 255, 0, 0}},
      {Nachnahmebrief, 9, {"VERW1", 105, 274, 205, 280, 0, 0}},
      {Nachnahmepaket, 3, {"NACHNAHME", 67, 64, 70, 68, 1, 0}},
      {Nachnahmepaket, 13, {"NACHNAHME", 68, 257, 71, 261, 1, 0}},
      {Nachnahmepaket, 18, {"EMPFAENGER", 137, 264, 205, 284, 0, 0}},
      {Inkassobeleg, 4, {"BETRAG", 94, 46, 148, 52, 1, 0}},
      {Inkassobeleg, 7, {"BLACKRECT", 47, 77, 77, 88, 0, 1}},
      {NormalesPaket, 7, {"ABSENDER", 67, 208, 130, 232, 0, 0}},
      {Auslandsbeleg, 0, {"ABS_NAME1", 5, 5, 46, 9, 0, 0}},
      {Auslandsbeleg, 12, {"K_R", 13, 67, 18, 72, 1, 0}},
      {Auslandsbeleg, 24, {"IBAN_BIC", 63, 59, 166, 63, 0, 0}},
      {Auslandsbeleg, 29, {"INWORTEN", 68, 80, 166, 85, 0, 0}},
  };
  for (const Case& c : cases) {
    const LayoutRow& row = GetFormLayout(c.kind).GetRow(c.index);
    SCOPED_TRACE(c.row.key);
    EXPECT_STREQ(row.key, c.row.key);
    EXPECT_EQ(row.left, c.row.left);
    EXPECT_EQ(row.top, c.row.top);
    EXPECT_EQ(row.right, c.row.right);
    EXPECT_EQ(row.bottom, c.row.bottom);
    EXPECT_EQ(row.align, c.row.align);
    EXPECT_EQ(row.mode, c.row.mode);
  }
  // The letter form and the normal parcel share no key with the amount in words.
  std::set<std::string> keys;
  for (int32_t i = 0; i < GetFormLayout(NormalesPaket).GetCount(); ++i)
    keys.insert(GetFormLayout(NormalesPaket).GetKey(i));
  EXPECT_EQ(keys, (std::set<std::string>{"ABS_NAME1UND2", "ABS_STRASSE", "ABS_STADT", "NAME", "NAME2", "STRASSE",
                                         "STADT", "ABSENDER", "EMPFAENGER"}));
}

TEST(ComposedForm, SetValueFillsEveryRowOfTheKeyWithoutRegardToCase) {
  ComposedForm layout(Nachnahmebrief);
  // Nachnahmebrief has VERW1 at rows 6 and 9, so this one call fills both.
  EXPECT_TRUE(layout.SetValue("verw1", "Rechnung 42"));
  for (int32_t i = 0; i < layout.GetCount(); ++i) {
    EXPECT_EQ(layout.GetValue(i), (i == 6 || i == 9) ? "Rechnung 42" : "") << i;
  }
  // A key the layout lacks, a partial key and an empty key all return false and change no text.
  EXPECT_FALSE(layout.SetValue("INWORTEN", "zw\xF6lf"));
  EXPECT_FALSE(layout.SetValue("VERW", "x"));
  EXPECT_FALSE(layout.SetValue("", "x"));
  for (int32_t i = 0; i < layout.GetCount(); ++i) {
    EXPECT_EQ(layout.GetValue(i), (i == 6 || i == 9) ? "Rechnung 42" : "") << i;
  }
  // An empty text clears both rows and still returns true, since the key exists.
  EXPECT_TRUE(layout.SetValue("Verw1", ""));
  EXPECT_EQ(layout.GetValue(6), "");
  EXPECT_EQ(layout.GetValue(9), "");
  // A copy is a form of its own.
  ComposedForm copy = layout;
  copy.SetValue("BETRAG", "1,00");
  EXPECT_EQ(copy.ValueOf("betrag"), "1,00");
  EXPECT_EQ(layout.ValueOf("BETRAG"), "");
  // ValueOf gives an empty text for a key the form lacks.
  EXPECT_EQ(copy.ValueOf("KEIN_FELD"), "");
}

TEST(FormLayout, IndexOutsideTheRowsGivesEmptyTexts) {
  const FormLayout& layout = GetFormLayout(Inkassobeleg);
  const ComposedForm form(Inkassobeleg);
  // Inkassobeleg has 8 rows, so 8 is the first index past the end; out of range gives an empty
  // key, an empty text and a zeroed row.
  for (int32_t index : {-1, 8, 1000}) {
    EXPECT_EQ(layout.GetKey(index), "");
    EXPECT_EQ(form.GetValue(index), "");
    EXPECT_EQ(layout.GetRow(index).right, 0);
  }
  // Kind 7 is outside the enum; the lookup returns the very Nachnahmebrief table, the same object.
  EXPECT_EQ(&GetFormLayout(static_cast<FormKind>(7)), &GetFormLayout(Nachnahmebrief));
  EXPECT_EQ(ComposedForm(static_cast<FormKind>(7)).GetKind(), Nachnahmebrief);
}

}  // namespace
