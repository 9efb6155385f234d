#pragma once
// The print size of a box's text, chosen once for every place the form is drawn: the largest of
// 12, 10, 9, 8 and 6 points (bold, monospaced) at which the text fits the box in height and in
// width. The lines of one address share one size, the largest at which all of them fit. The measure is taken with the
// print fonts at kFitDpi, the resolution of the PDF output, so the preview shows the choice the paper gets. Boxes of
// money and bank numbers are never cut: when even 6 points are too wide, their text is narrowed to the box's width.

#include <QImage>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "form/composed_form.h"
#include "form/form_kind.h"
#include "form/layout.h"
#include "output/printable_area.h"
#include "platform/canvas.h"

namespace output {

inline constexpr int kFitDpi = 600;
// Narrower than this a text is no longer read reliably; such a text counts as cut.
inline constexpr int kMinStretchPercent = 50;

struct TextFit {
  size_t size = 0;    // index into kPrintFontTenths
  int stretch = 100;  // width of the letters in percent; below 100 only in boxes never cut
  bool cut = false;   // the text does not fit even at 6 points, or its box leaves the sheet
  bool operator==(const TextFit&) const = default;
};

// Boxes whose text is never cut: amounts, the amount in words, account and bank numbers.
bool IsNeverCutKey(std::string_view key);

class TextFitter {
 public:
  TextFitter();
  ~TextFitter();
  TextFitter(const TextFitter&) = delete;
  TextFitter& operator=(const TextFitter&) = delete;

  // The choice for the row's text, its box shifted by the print offsets in millimetres. A text
  // whose box the offsets push past an edge of the sheet counts as cut.
  TextFit Fit(const LayoutRow& row, const std::string& text, int32_t offsetX = 0, int32_t offsetY = 0);

  // Where the device prints: the whole sheet unless told (a printer's unprintable margins). A text
  // whose ink a printer's margin would take counts as cut, as one off the sheet does.
  void SetPrintableArea(const PrintableArea& area) { area_ = area; }
  const PrintableArea& GetPrintableArea() const { return area_; }
  // Whether the row's box, shifted, leaves the sheet, or the text in it leaves the printable area.
  bool LeavesPrintableArea(const LayoutRow& row, const std::string& text, int32_t offsetX, int32_t offsetY);

  // How many characters of the print font at `size` fit the row's box in one line.
  int CharsThatFit(const LayoutRow& row, size_t size);

  // The choice for a box of the given size in dots at kFitDpi; exposed for tests.
  TextFit FitBox(std::string_view key, const std::string& text, int boxWidth, int boxHeight);

 private:
  bool Fits(size_t size, const std::string& text, bool multiLine, bool wrap, int digits, int w, int h);

  TextFit Measure(std::string_view key, const std::string& text, int boxWidth, int boxHeight);
  bool InkLeavesArea(const LayoutRow& row, const std::string& text, const TextFit& fit, int32_t offsetX,
                     int32_t offsetY);

  PrintableArea area_;

  QImage image_;
  std::unique_ptr<platform::Canvas> canvas_;
  std::vector<platform::Font> fonts_;
  // A fitter checks many forms of one list: the sender's texts, amounts and repeated boxes come
  // again on every row, so each choice is measured once (the measure is the costly part).
  std::unordered_map<std::string, TextFit> fits_;
  std::map<std::pair<int, size_t>, int> charsThatFit_;  // (box width in dots, size) -> characters
};

// The size index of 8 points: smaller address lines are hard to read on a post office's scanner.
inline constexpr size_t kSmallestReadableSize = 3;

// Whether the row is a line of an address: the recipient's or the sender's name, street, town or
// country, or the account holder. The lines of one address stand under one another at one left
// edge; `block` gets the address (0 recipient, 1 sender).
bool IsAddressLine(const LayoutRow& row, int* block = nullptr);

// The choice for every row of the form (by row index) as it is drawn: each text fitted alone,
// then the lines of one address brought to the smallest size any of them needs. Rows of another
// mode and empty texts get {}.
std::vector<TextFit> FitForm(const ComposedForm& form, TextFitter& fitter);

// The line of two texts joined in one box (recipient on the form for abroad, sender on the parcel
// forms and the form for abroad): its box has room for one line at 8 points only, so the two
// texts together have a limit of their own.
bool IsJoinedNameLine(std::string_view key);

struct SmallLine {
  std::string key;       // the layout key of the line that needs less than 8 points
  int maxChars = 0;      // how many characters fit the line's box at 8 points
  std::string sentence;  // "Die Zeile „Name“ auf dem Auslandsbeleg passt nur in eine Schrift unter 8 Punkt ..."
  FormKind kind = Nachnahmebrief;  // of the form the line is on
};

// The address lines that fit only below 8 points (and so take their whole address down with them),
// each key once, in table order; cut lines are left to ListCutFields. Texts are code page 1252;
// `printed` words the sentences for a form that is printed so (the headless modes).
std::vector<SmallLine> ListSmallAddressLines(const ComposedForm& form, TextFitter& fitter, bool printed = false);

struct CutField {
  std::string key;       // the layout key of the box
  std::string sentence;  // "Der Text von „Firma oder Anrede“ passt nicht in sein Feld auf dem Paketschein."
  bool offPage = false;  // the print offsets push the box past the sheet's edge
  FormKind kind = Nachnahmebrief;  // of the form the box is on
  PrintOffsets offsets;            // as drawn (cut to kMaxPrintOffsetMm)
  // A joined name line (IsJoinedNameLine) that fits only below 8 points: printed whole, but its
  // texts are over their joint limit. The window names it among the small lines instead.
  bool tooSmall = false;
  bool printerMargin = false;  // off page: the sheet holds the box, the printer's margin takes its text
  int maxChars = 0;            // for a joined name line: how many characters fit its box at 8 points
};

// What the checks find on one form, from one fitting of its rows: what ListCutFields and
// ListSmallAddressLines give.
struct FormFindings {
  std::vector<CutField> cut;
  std::vector<SmallLine> small;
};
FormFindings CheckFormFits(const ComposedForm& form, TextFitter& fitter, bool printed = false);

// The boxes of `cut` that the offsets push off the sheet, one sentence per form kind ("Mit der
// Druckverschiebung (...) ragen diese Felder ... über den Rand des Blattes: ..."), code page 1252;
// empty when there are none.
std::string OffPageSentences(const std::vector<CutField>& cut);

// The boxes of the form whose text would be cut even at the smallest size or whose box the form's
// offsets push past the sheet's edge (rows of another mode, empty texts and black boxes left
// out), and the joined name lines over their limit, each key once, in table order. Texts are code
// page 1252.
std::vector<CutField> ListCutFields(const ComposedForm& form);
std::vector<CutField> ListCutFields(const ComposedForm& form, TextFitter& fitter);

// What is said when a form is refused for a cut text (code page 1252): the sentences, for an order list
// with "Zeile N" and the columns the texts come from (`line` 0 for no list), and how to print
// anyway; boxes off the sheet name the offset keys of "data.ini".
std::string RefuseCutMessage(const std::vector<CutField>& cut, int64_t line);

}  // namespace output
