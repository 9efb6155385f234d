/*
 * Holds the constant rows of the five forms and hands them out as FormLayout values. Each row
 * starts with the key whose text fills its box. The static_asserts tie every table's length to
 * rowCount in kFormKinds, so changing a table without that count fails to compile. Lookups fall
 * back rather than fail: a kind outside 0..4 gets the letter form's rows, and an index outside a
 * table gets kNoRow.
 */
#include "form/layout.h"

#include "settings/folders.h"

namespace {

// VERW1 stands in two rows, so one SetValue call fills both boxes.
constexpr LayoutRow kNachnahmebriefRows[] = {
    {"INHABER", 41, 119, 172, 124, 0, 0},   {"ABS_STRASSE", 41, 128, 172, 133, 0, 0},
    {"ABS_STADT", 41, 137, 172, 142, 0, 0}, {"IBAN", 41, 146, 172, 151, 0, 0},
    {"BIC", 41, 154, 172, 159, 0, 0},       {"BANK", 41, 163, 172, 168, 0, 0},
    {"VERW1", 41, 180, 172, 185, 0, 0},     {"NOTIZ", 105, 249, 152, 255, 0, 0},
    {"BETRAG", 166, 249, 205, 255, 0, 0},   {"VERW1", 105, 274, 205, 280, 0, 0},
};

// The amount, bank and NACHNAHME keys each appear in two rows, so one text fills both places. The
// NormalesPaket table is this one without those rows, with the same boxes, and both kinds share
// one picture.
constexpr LayoutRow kNachnahmepaketRows[] = {
    {"ABS_NAME1UND2", 67, 16, 130, 21, 0, 0},
    {"ABS_STRASSE", 67, 22, 130, 28, 0, 0},
    {"ABS_STADT", 67, 30, 130, 35, 0, 0},
    {"NACHNAHME", 67, 64, 70, 68, 1, 0},
    {"BETRAG_PLUS_GEBUEHR", 100, 62, 130, 67, 1, 0},
    {"BANK", 100, 68, 130, 72, 0, 0},
    {"KTO", 100, 72, 130, 76, 0, 0},
    {"BLZ", 100, 76, 130, 80, 0, 0},
    {"NAME", 137, 69, 205, 76, 0, 0},
    {"NAME2", 137, 77, 205, 83, 0, 0},
    {"STRASSE", 137, 84, 205, 90, 0, 0},
    {"STADT", 137, 94, 205, 100, 0, 0},
    {"ABSENDER", 67, 208, 130, 232, 0, 0},
    {"NACHNAHME", 68, 257, 71, 261, 1, 0},
    {"BETRAG_PLUS_GEBUEHR", 100, 257, 130, 262, 1, 0},
    {"BANK", 100, 262, 130, 266, 0, 0},
    {"KTO", 100, 266, 130, 270, 0, 0},
    {"BLZ", 100, 270, 130, 274, 0, 0},
    {"EMPFAENGER", 137, 264, 205, 284, 0, 0},
};

// BLACKRECT is the only row in the five tables with a nonzero last value. It is the black box of
// the collection voucher that preview mode 1 brings in.
constexpr LayoutRow kInkassobelegRows[] = {
    {"INHABER", 20, 21, 148, 26, 0, 0}, {"KTO", 20, 30, 65, 35, 0, 0},       {"BLZ", 113, 30, 148, 35, 0, 0},
    {"BANK", 20, 38, 148, 44, 0, 0},    {"BETRAG", 94, 46, 148, 52, 1, 0},   {"VERW1", 20, 55, 148, 60, 0, 0},
    {"VERW2", 20, 64, 148, 69, 0, 0},   {"BLACKRECT", 47, 77, 77, 88, 0, 1},
};

constexpr LayoutRow kNormalesPaketRows[] = {
    {"ABS_NAME1UND2", 67, 16, 130, 21, 0, 0}, {"ABS_STRASSE", 67, 22, 130, 28, 0, 0},
    {"ABS_STADT", 67, 30, 130, 35, 0, 0},     {"NAME", 137, 69, 205, 76, 0, 0},
    {"NAME2", 137, 77, 205, 83, 0, 0},        {"STRASSE", 137, 84, 205, 90, 0, 0},
    {"STADT", 137, 94, 205, 100, 0, 0},       {"ABSENDER", 67, 208, 130, 232, 0, 0},
    {"EMPFAENGER", 137, 264, 205, 284, 0, 0},
};

// The recipient and sender appear both as separate lines and as joined NAME1UND2 and ABS_NAME1UND2
// lines. K_E, K_U, K_R, VERW1, VERW2 and BETRAG each fill two boxes.
constexpr LayoutRow kAuslandsbelegRows[] = {
    {"ABS_NAME1", 5, 5, 46, 9, 0, 0},
    {"ABS_NAME2", 5, 10, 60, 14, 0, 0},
    {"ABS_STRASSE", 5, 15, 60, 19, 0, 0},
    {"ABS_STADT", 5, 20, 60, 24, 0, 0},
    {"VERW1", 5, 33, 60, 37, 0, 0},
    {"VERW2", 5, 37, 60, 41, 0, 0},
    {"NAME", 5, 44, 60, 48, 0, 0},
    {"NAME2", 5, 48, 60, 52, 0, 0},
    {"STRASSE", 5, 53, 60, 57, 0, 0},
    {"STADT", 5, 57, 60, 61, 0, 0},
    {"K_E", 3, 67, 8, 72, 1, 0},
    {"K_U", 8, 67, 13, 72, 1, 0},
    {"K_R", 13, 67, 18, 72, 1, 0},
    {"BETRAG", 5, 78, 49, 83, 0, 0},
    {"NAME1UND2", 68, 9, 132, 13, 0, 0},
    {"STRASSE", 68, 14, 132, 18, 0, 0},
    {"STADT", 68, 19, 132, 23, 0, 0},
    {"LAND", 68, 23, 132, 27, 0, 0},
    {"VERW1", 85, 31, 124, 35, 0, 0},
    {"VERW2", 128, 31, 165, 35, 0, 0},
    {"ABS_NAME1UND2", 82, 38, 165, 42, 0, 0},
    {"ABS_STRASSE", 82, 42, 165, 46, 0, 0},
    {"ABS_STADT", 82, 46, 165, 50, 0, 0},
    {"ABS_LAND", 82, 50, 165, 54, 0, 0},
    {"IBAN_BIC", 63, 59, 166, 63, 0, 0},
    {"K_E", 63, 73, 68, 78, 1, 0},
    {"K_U", 68, 73, 73, 78, 1, 0},
    {"K_R", 73, 73, 78, 78, 1, 0},
    {"BETRAG", 85, 73, 125, 78, 0, 0},
    {"INWORTEN", 68, 80, 166, 85, 0, 0},
};

// The count comes from the array's type at compile time, so it can be used in the static_asserts
// and in the constexpr layouts.
template <size_t N>
constexpr int32_t CountOf(const LayoutRow (&)[N]) {
  return static_cast<int32_t>(N);
}

static_assert(CountOf(kNachnahmebriefRows) == kFormKinds[Nachnahmebrief].rowCount);
static_assert(CountOf(kNachnahmepaketRows) == kFormKinds[Nachnahmepaket].rowCount);
static_assert(CountOf(kInkassobelegRows) == kFormKinds[Inkassobeleg].rowCount);
static_assert(CountOf(kNormalesPaketRows) == kFormKinds[NormalesPaket].rowCount);
static_assert(CountOf(kAuslandsbelegRows) == kFormKinds[Auslandsbeleg].rowCount);

// Its empty key matches no real key, so a stray index reads as an unknown, empty box.
constexpr LayoutRow kNoRow = {"", 0, 0, 0, 0, 0, 0};

}  // namespace

std::string FormLayout::GetKey(int32_t index) const { return GetRow(index).key; }

const LayoutRow& FormLayout::GetRow(int32_t index) const {
  // Returning kNoRow for an out-of-range index lets callers such as ComposedForm::GetRow pass any
  // index through safely.
  if (index < 0 || index >= count_) return kNoRow;
  return rows_[index];
}

const FormLayout& GetFormLayout(FormKind kind) {
  // These static objects live for the whole program, so a ComposedForm built on them always has
  // rows that outlive it.
  static constexpr FormLayout layouts[kFormKindCount] = {
      {kNachnahmebriefRows, CountOf(kNachnahmebriefRows)}, {kNachnahmepaketRows, CountOf(kNachnahmepaketRows)},
      {kInkassobelegRows, CountOf(kInkassobelegRows)},     {kNormalesPaketRows, CountOf(kNormalesPaketRows)},
      {kAuslandsbelegRows, CountOf(kAuslandsbelegRows)},
  };
  return layouts[IsValidFormKind(kind) ? kind : 0];
}

// Nachnahmepaket and NormalesPaket share one picture file; a kind outside 0..4 gets the letter
// form's picture.
std::string GetFormPicturePath(FormKind kind) { return GetProgramFilePath(GetFormKindInfo(kind).pictureFile); }
