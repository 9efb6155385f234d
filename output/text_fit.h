#pragma once
// The print size of a box's text, chosen once for every place the form is drawn: the largest of
// 12, 10, 9, 8 and 6 points (bold, monospaced) at which the text fits the box in height and in
// width. The measure is taken with the print fonts at kFitDpi, the resolution of the PDF output,
// so the preview shows the choice the paper gets. Boxes of money and bank numbers are never cut:
// when even 6 points are too wide, their text is narrowed to the box's width.

#include <QImage>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "form/composed_form.h"
#include "form/form_kind.h"
#include "form/layout.h"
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

  // The choice for a box of the given size in dots at kFitDpi; exposed for tests.
  TextFit FitBox(std::string_view key, const std::string& text, int boxWidth, int boxHeight);

 private:
  bool Fits(size_t size, const std::string& text, bool multiLine, bool wrap, int digits, int w, int h);

  QImage image_;
  std::unique_ptr<platform::Canvas> canvas_;
  std::vector<platform::Font> fonts_;
};

struct CutField {
  std::string key;       // the layout key of the box
  std::string sentence;  // "Der Text von „Firma oder Anrede“ passt nicht in sein Feld auf dem Paketschein."
  bool offPage = false;  // the print offsets push the box past the sheet's edge
};

// The boxes of the form whose text would be cut even at the smallest size or whose box the form's
// offsets push past the sheet's edge (rows of another mode, empty texts and black boxes left
// out), each key once, in table order. Texts are code page 1252.
std::vector<CutField> ListCutFields(const ComposedForm& form);
std::vector<CutField> ListCutFields(const ComposedForm& form, TextFitter& fitter);

// What is said when a form is refused for a cut text (code page 1252): the sentences, for an order list
// with "Zeile N" and the columns the texts come from (`line` 0 for no list), and how to print
// anyway; boxes off the sheet name the offset keys of "data.ini".
std::string RefuseCutMessage(const std::vector<CutField>& cut, int64_t line);

}  // namespace output
