/*
 * Picks the print size of each form box's text by measuring it with the print fonts on a small
 * offscreen image set to kFitDpi, and finds texts that are cut. Fit maps a row's shifted box to
 * dots and asks FitBox, which caches by box size, key class and text and calls Measure; Measure
 * tries sizes through Fits. InkLeavesArea then checks the ink against the printable area set on
 * the fitter, so SetPrintableArea must come before fitting. FitForm and CheckFormFits run this
 * over a form's rows, give each address block one size, and collect findings; OffPageSentences and
 * RefuseCutMessage turn the findings into code page 1252 text.
 */
#include "output/text_fit.h"

#include <algorithm>
#include <utility>

#include "form/compose.h"
#include "form/field_captions.h"
#include "form/field_text.h"
#include "output/form_drawing.h"
#include "output/print_job.h"
#include "text/cp1252.h"
#include "text/cp1252_literal.h"

using namespace text::literals;

namespace output {
namespace {

// Printers of other resolutions round the font's pixel size differently (up to 1.3 % larger at
// 300 dpi), so a width counts as fitting only with 2 % to spare.
bool WidthFits(int textWidth, int boxWidth) { return int64_t{textWidth} * 50 <= int64_t{boxWidth} * 49; }

}  // namespace

// Keys are compared without regard to case; digit boxes count as never cut as well, whatever their
// name.
bool IsNeverCutKey(std::string_view key) {
  for (const char* k :
       {"BETRAG", "BETRAG_PLUS_GEBUEHR", "INWORTEN", "IBAN", "BIC", "IBAN_BIC", "KTO", "BLZ", "K_E", "K_U", "K_R"}) {
    if (text::EqualsNoCase(key, k)) return true;
  }
  return IsDigitBoxKey(key);
}

TextFitter::TextFitter() : image_(16, 16, QImage::Format_RGB32) {
  // 600 / 0.0254 + 0.5 rounds 23622.05 to 23622 dots per metre, so the image reports kFitDpi. It
  // is set before the canvas and fonts are made on the image, so that they measure at that
  // resolution.
  const int dpm = static_cast<int>(kFitDpi / 0.0254 + 0.5);
  image_.setDotsPerMeterX(dpm);
  image_.setDotsPerMeterY(dpm);
  canvas_ = std::make_unique<platform::Canvas>(image_);
  fonts_ = CreatePrintFonts(*canvas_);
}

TextFitter::~TextFitter() = default;

// Offsets are clamped first, and the box is mapped with no physical offset, as on the PDF page.
// For example, 10 mm gives 10 * 600 * 10 / 254 = 236 dots.
TextFit TextFitter::Fit(const LayoutRow& row, const std::string& text, int32_t offsetX, int32_t offsetY) {
  offsetX = ClampPrintOffset(offsetX);
  offsetY = ClampPrintOffset(offsetY);
  // The box exactly as the PDF page maps it.
  const platform::Rect box = CPrintJob::MapMillimetres(row.left + offsetX, row.top + offsetY, row.right + offsetX,
                                                       row.bottom + offsetY, kFitDpi, kFitDpi, 0, 0);
  TextFit fit = FitBox(row.key, text, box.Width(), box.Height());
  // The cut flag for offsets and margins is set on the returned copy after FitBox, so the cached
  // choice stays independent of offsets; empty texts are never cut.
  if (!text.empty() && (BoxLeavesSheet(row, offsetX, offsetY) || InkLeavesArea(row, text, fit, offsetX, offsetY)))
    fit.cut = true;
  return fit;
}

// The sheet test runs on the unclamped offsets before clamping; the margin test then fits the text
// again (from the cache) to know its size.
bool TextFitter::LeavesPrintableArea(const LayoutRow& row, const std::string& text, int32_t offsetX, int32_t offsetY) {
  if (text.empty()) return false;
  if (BoxLeavesSheet(row, offsetX, offsetY)) return true;
  offsetX = ClampPrintOffset(offsetX);
  offsetY = ClampPrintOffset(offsetY);
  const platform::Rect box = CPrintJob::MapMillimetres(row.left + offsetX, row.top + offsetY, row.right + offsetX,
                                                       row.bottom + offsetY, kFitDpi, kFitDpi, 0, 0);
  return InkLeavesArea(row, text, FitBox(row.key, text, box.Width(), box.Height()), offsetX, offsetY);
}

bool TextFitter::InkLeavesArea(const LayoutRow& row, const std::string& text, const TextFit& fit, int32_t offsetX,
                               int32_t offsetY) {
  // With the whole sheet printable, no margin can take ink.
  if (area_.IsWholeSheet()) return false;
  offsetX = ClampPrintOffset(offsetX);
  offsetY = ClampPrintOffset(offsetY);
  // A box reaching into the margin loses nothing while its letters stay out of it (the currency
  // letters of the form for abroad stand 3 mm from the edge, centred in 5 mm boxes).
  if (row.left + offsetX >= area_.left && row.top + offsetY >= area_.top && row.right + offsetX <= area_.right &&
      row.bottom + offsetY <= area_.bottom)
    return false;
  const platform::Rect box = CPrintJob::MapMillimetres(row.left + offsetX, row.top + offsetY, row.right + offsetX,
                                                       row.bottom + offsetY, kFitDpi, kFitDpi, 0, 0);
  // Ink is measured at the chosen size; a single line's width is scaled by the stretch, so 1000
  // dots at 80 % count as 800.
  canvas_->SetFont(fonts_[fit.size]);
  const std::string lines = text.find('<') == std::string::npos ? text : FieldTextLines(text);
  int width = 0, height = 0;
  if (lines.find('\n') == std::string::npos) {
    const platform::Size extent = canvas_->GetTextExtent(lines);
    width = static_cast<int>(int64_t{extent.cx} * fit.stretch / 100);
    height = extent.cy;
  } else {
    // For several lines, DrawText with kCalcRect wraps at the box width, returns the height and
    // widens bounds to the widest line.
    platform::Rect bounds{0, 0, box.Width(), 0};
    height =
        canvas_->DrawText(lines, bounds, platform::dt::kCalcRect | platform::dt::kNoPrefix | platform::dt::kWordBreak);
    width = bounds.Width();
  }
  // The device puts a box's left and top edges that lie in its margin onto the margin's edge (the
  // box gets narrower); the letters then stand in that box as DrawFieldText places them: left or
  // centred, centred in height. Right and bottom edges stay where they are.
  const double dotsPerMm = kFitDpi / 25.4;
  const double l = std::max<double>(row.left + offsetX, area_.left), t = std::max<double>(row.top + offsetY, area_.top);
  const double r = row.right + offsetX, b = row.bottom + offsetY;
  // The box lies wholly in the margin, so nothing of it prints.
  if (r <= l || b <= t) return true;
  const double w = width / dotsPerMm, h = height / dotsPerMm;
  // The narrower box clips what no longer fits it.
  if (l > row.left + offsetX && w > r - l) return true;
  if (t > row.top + offsetY && h > b - t) return true;
  // align 1 centres the ink across; any other value puts it at the left edge. For example, l = 5,
  // r = 25 and w = 10 mm give inkLeft 10. Vertically it is centred but never above t.
  const double inkLeft = row.align == 1 ? l + (r - l - w) / 2 : l;
  const double inkTop = t + std::max(0.0, (b - t - h) / 2);
  return inkLeft < area_.left || inkTop < area_.top || inkLeft + w > area_.right || inkTop + h > area_.bottom;
}

// With digits > 0 each character needs one cell of w / digits. For example, w = 600 and 10 digits
// give 60-dot cells: a widest glyph of 58 passes (2900 <= 2940), one of 59 fails (2950 > 2940).
bool TextFitter::Fits(size_t size, const std::string& text, bool multiLine, bool wrap, int digits, int w, int h) {
  canvas_->SetFont(fonts_[size]);
  if (digits > 0) {
    int widest = 0;
    for (char c : text) widest = std::max(widest, canvas_->GetTextExtent(std::string_view(&c, 1)).cx);
    return canvas_->GetTextExtent(text).cy <= h && WidthFits(widest, w / digits);
  }
  if (!multiLine) {
    const platform::Size extent = canvas_->GetTextExtent(text);
    return extent.cy <= h && WidthFits(extent.cx, w);
  }
  // Without wrap, kCalcRect measures the longest line; with kWordBreak, lines break at w and only
  // the height can grow.
  platform::Rect bounds{0, 0, w, 0};
  const int height = canvas_->DrawText(
      text, bounds, platform::dt::kCalcRect | platform::dt::kNoPrefix | (wrap ? platform::dt::kWordBreak : 0u));
  return height <= h && WidthFits(bounds.Width(), w);
}

TextFit TextFitter::FitBox(std::string_view key, const std::string& text, int boxWidth, int boxHeight) {
  // An empty text gets the default {0, 100, false}.
  if (text.empty()) return {};
  // The choice depends on the text, the box's size and whether the key is never cut or a digit box.
  std::string id = std::to_string(boxWidth) + ',' + std::to_string(boxHeight) + ',' +
                   (IsNeverCutKey(key) ? (IsDigitBoxKey(key) ? 'D' : 'N') : 'T') + text;
  if (const auto found = fits_.find(id); found != fits_.end()) return found->second;
  // Bounded: a long list of different names does not grow it without end.
  if (fits_.size() >= 4096) fits_.clear();
  const TextFit fit = Measure(key, text, boxWidth, boxHeight);
  fits_.emplace(std::move(id), fit);
  return fit;
}

// Three passes: each size from index 0 unwrapped, then wrapped for several lines, then narrowing
// at the smallest size for single-line never-cut keys. Whatever passes none of them is cut at the
// smallest size.
TextFit TextFitter::Measure(std::string_view key, const std::string& text, int boxWidth, int boxHeight) {
  const size_t smallest = fonts_.size() - 1;
  // Measured as DrawFieldText draws it: markup resolved into lines.
  const std::string lines = text.find('<') == std::string::npos ? text : FieldTextLines(text);
  const bool multiLine = lines.find('\n') != std::string::npos;
  // The cell count uses the raw text's length, one cell per character.
  const int digits = IsDigitBoxKey(key) ? static_cast<int>(text.size()) : 0;
  for (size_t size = 0; size < fonts_.size(); ++size) {
    if (Fits(size, lines, multiLine, false, digits, boxWidth, boxHeight)) return {size, 100, false};
  }
  // An address block rather breaks a long line than gets cut.
  if (multiLine) {
    for (size_t size = 0; size < fonts_.size(); ++size) {
      if (Fits(size, lines, true, true, 0, boxWidth, boxHeight)) return {size, 100, false};
    }
  }
  if (!multiLine && IsNeverCutKey(key)) {
    canvas_->SetFont(fonts_[smallest]);
    int needed = canvas_->GetTextExtent(lines).cx;
    int room = boxWidth;
    if (digits > 0) {
      needed = 0;
      for (char c : text) needed = std::max(needed, canvas_->GetTextExtent(std::string_view(&c, 1)).cx);
      room = boxWidth / digits;
    }
    // The room is kept at 49/50 as in WidthFits. For example, room 1000 and needed 1500 give 1000
    // * 49 / 50 * 100 / 1500 = 65 %, which is accepted at 50 % or more; the result is capped at
    // 100.
    const int stretch = needed > 0 ? static_cast<int>(int64_t{room} * 49 / 50 * 100 / needed) : 100;
    if (stretch >= kMinStretchPercent && canvas_->GetTextExtent(lines).cy <= boxHeight)
      return {smallest, std::min(stretch, 100), false};
  }
  return {smallest, 100, true};
}

// Counts how many 'W' in one line fit the row's unshifted box, stopping at 1000, and caches the
// count by box width and size.
int TextFitter::CharsThatFit(const LayoutRow& row, size_t size) {
  const platform::Rect box =
      CPrintJob::MapMillimetres(row.left, row.top, row.right, row.bottom, kFitDpi, kFitDpi, 0, 0);
  // A size past the last font is taken as the last font.
  size = std::min(size, fonts_.size() - 1);
  const auto found = charsThatFit_.find({box.Width(), size});
  if (found != charsThatFit_.end()) return found->second;
  canvas_->SetFont(fonts_[size]);
  int n = 0;
  while (n < 1000 && WidthFits(canvas_->GetTextExtent(std::string(static_cast<size_t>(n + 1), 'W')).cx, box.Width()))
    ++n;
  charsThatFit_[{box.Width(), size}] = n;
  return n;
}

// Keys are compared without case; block is written only when it is not null.
bool IsAddressLine(const LayoutRow& row, int* block) {
  static constexpr const char* kRecipient[] = {"NAME", "NAME2", "NAME1UND2", "STRASSE", "STADT", "LAND"};
  static constexpr const char* kSender[] = {"ABS_NAME1", "ABS_NAME2", "ABS_NAME1UND2", "ABS_STRASSE",
                                            "ABS_STADT", "ABS_LAND",  "INHABER"};
  for (const char* k : kRecipient) {
    if (!text::EqualsNoCase(row.key, k)) continue;
    if (block) *block = 0;
    return true;
  }
  for (const char* k : kSender) {
    if (!text::EqualsNoCase(row.key, k)) continue;
    if (block) *block = 1;
    return true;
  }
  return false;
}

namespace {

// Row indices of the form's address lines that carry a text, one list per address and left edge.
std::vector<std::vector<int32_t>> AddressBlocks(const ComposedForm& form) {
  // Only drawn rows with a text count. Blocks are keyed by (address, left edge) in order of first
  // appearance, so one address at two left edges makes two blocks.
  std::vector<std::vector<int32_t>> blocks;
  std::vector<std::pair<int, int32_t>> ids;  // (address, left edge) of each block
  for (int32_t i = 0; i < form.GetCount(); ++i) {
    const LayoutRow& row = form.GetRow(i);
    int address = 0;
    if (!RowIsDrawn(row, form.GetMode()) || form.GetValue(i).empty() || !IsAddressLine(row, &address)) continue;
    const std::pair<int, int32_t> id{address, row.left};
    size_t b = 0;
    while (b < ids.size() && ids[b] != id) ++b;
    if (b == ids.size()) {
      ids.push_back(id);
      blocks.emplace_back();
    }
    blocks[b].push_back(i);
  }
  return blocks;
}

}  // namespace

// Rows that are not drawn keep {}, as the result is indexed by row.
std::vector<TextFit> FitForm(const ComposedForm& form, TextFitter& fitter) {
  std::vector<TextFit> fits(static_cast<size_t>(form.GetCount()));
  const PrintOffsets& offsets = form.GetOffsets();
  for (int32_t i = 0; i < form.GetCount(); ++i) {
    if (!RowIsDrawn(form.GetRow(i), form.GetMode())) continue;
    fits[static_cast<size_t>(i)] = fitter.Fit(form.GetRow(i), form.GetValue(i), offsets.offsetX, offsets.offsetY);
  }
  for (const std::vector<int32_t>& block : AddressBlocks(form)) {
    // Also a line cut even at 6 points: it is named before printing, and its address keeps one size.
    size_t shared = 0;
    // A larger index is a smaller font, so the maximum is the size the tightest line needs. For
    // example, sizes 1, 3 and 2 all become 3. The cut and stretch of each line stay as fitted.
    for (int32_t i : block) shared = std::max(shared, fits[static_cast<size_t>(i)].size);
    for (int32_t i : block) {
      TextFit& fit = fits[static_cast<size_t>(i)];
      fit.size = std::max(fit.size, shared);
    }
  }
  return fits;
}

bool IsJoinedNameLine(std::string_view key) { return !JoinedNameSeparator(key).empty(); }

// Black boxes and undrawn rows are never fitted. Both lists read the fits as each row got them
// alone, before any address sharing.
FormFindings CheckFormFits(const ComposedForm& form, TextFitter& fitter, bool printed) {
  FormFindings found;
  const PrintOffsets& offsets = form.GetOffsets();
  // Each row fitted once; both lists read from it.
  std::vector<TextFit> fits(static_cast<size_t>(form.GetCount()));
  for (int32_t i = 0; i < form.GetCount(); ++i) {
    const LayoutRow& row = form.GetRow(i);
    if (!RowIsDrawn(row, form.GetMode()) || text::EqualsNoCase(row.key, kBlackRectKey)) continue;
    fits[static_cast<size_t>(i)] = fitter.Fit(row, form.GetValue(i), offsets.offsetX, offsets.offsetY);
  }
  const auto named = [](const auto& list, const std::string& key) {
    for (const auto& l : list) {
      if (text::EqualsNoCase(l.key, key)) return true;
    }
    return false;
  };
  for (const std::vector<int32_t>& block : AddressBlocks(form)) {
    for (int32_t i : block) {
      const LayoutRow& row = form.GetRow(i);
      const TextFit& fit = fits[static_cast<size_t>(i)];
      // An address line goes on the small list once, when it is not cut and needs an index past 8
      // points.
      if (fit.cut || fit.size <= kSmallestReadableSize || named(found.small, row.key)) continue;
      const int chars = fitter.CharsThatFit(row, kSmallestReadableSize);
      found.small.push_back(
          {row.key, chars, SmallLineSentence(form.GetKind(), row.key, chars, printed), form.GetKind()});
    }
  }
  for (int32_t i = 0; i < form.GetCount(); ++i) {
    const LayoutRow& row = form.GetRow(i);
    if (!RowIsDrawn(row, form.GetMode()) || text::EqualsNoCase(row.key, kBlackRectKey)) continue;
    const TextFit& fit = fits[static_cast<size_t>(i)];
    if (named(found.cut, row.key)) continue;
    // Two texts in a box of one line: over their joint limit they are refused as too long, with
    // the limit said.
    const bool joined = IsJoinedNameLine(row.key) && !form.GetValue(i).empty();
    // An uncut line is reported only when it is a joined name line with a text that needs less
    // than 8 points, flagged tooSmall.
    if (!fit.cut) {
      if (fit.size <= kSmallestReadableSize || !joined) continue;
      const int chars = fitter.CharsThatFit(row, kSmallestReadableSize);
      CutField c{row.key, SmallLineSentence(form.GetKind(), row.key, chars), false, form.GetKind(), offsets};
      c.tooSmall = true;
      c.maxChars = chars;
      found.cut.push_back(std::move(c));
    } else if (fitter.LeavesPrintableArea(row, form.GetValue(i), offsets.offsetX, offsets.offsetY)) {
      const PrintOffsets drawn{ClampPrintOffset(offsets.offsetX), ClampPrintOffset(offsets.offsetY)};
      const bool margin = !BoxLeavesSheet(row, offsets.offsetX, offsets.offsetY);
      CutField c{row.key, OffPageFieldSentence(form.GetKind(), row.key, drawn.offsetX, drawn.offsetY, margin), true,
                 form.GetKind(), drawn};
      c.printerMargin = margin;
      found.cut.push_back(std::move(c));
    } else {
      // Cut inside its box; a joined line adds how many characters fit at 8 points.
      CutField c{row.key, CutFieldSentence(form.GetKind(), row.key), false, form.GetKind(), offsets};
      if (joined) {
        c.maxChars = fitter.CharsThatFit(row, kSmallestReadableSize);
        c.sentence += " " + JoinedLimitSentence(row.key, c.maxChars);
      }
      found.cut.push_back(std::move(c));
    }
  }
  return found;
}

std::vector<SmallLine> ListSmallAddressLines(const ComposedForm& form, TextFitter& fitter, bool printed) {
  // The whole check runs, and only the small lines are kept.
  return CheckFormFits(form, fitter, printed).small;
}

std::vector<CutField> ListCutFields(const ComposedForm& form) {
  // A fresh fitter starts with empty caches and the whole sheet printable.
  TextFitter fitter;
  return ListCutFields(form, fitter);
}

std::vector<CutField> ListCutFields(const ComposedForm& form, TextFitter& fitter) {
  return CheckFormFits(form, fitter).cut;
}

std::string OffPageSentences(const std::vector<CutField>& cut) {
  // Off-page entries with equal kind, offsets and printerMargin become one sentence, in order of
  // their first entry; done keeps later members from starting a sentence of their own.
  std::string sentences;
  std::vector<bool> done(cut.size(), false);
  for (size_t i = 0; i < cut.size(); ++i) {
    if (!cut[i].offPage || done[i]) continue;
    std::vector<std::string> keys;
    for (size_t j = i; j < cut.size(); ++j) {
      if (!cut[j].offPage || cut[j].kind != cut[i].kind || !(cut[j].offsets == cut[i].offsets) ||
          cut[j].printerMargin != cut[i].printerMargin)
        continue;
      keys.push_back(cut[j].key);
      done[j] = true;
    }
    if (!sentences.empty()) sentences += ' ';
    sentences +=
        OffPageFieldsSentence(cut[i].kind, keys, cut[i].offsets.offsetX, cut[i].offsets.offsetY, cut[i].printerMargin);
  }
  return sentences;
}

std::string RefuseCutMessage(const std::vector<CutField>& cut, int64_t line) {
  std::string message;
  // Boxes off the sheet are the offsets' fault, not a column's: said together.
  if (const std::string offPage = OffPageSentences(cut); !offPage.empty())
    message = (line > 0 ? "Zeile " + std::to_string(line) + ": " : std::string()) + offPage;
  for (const CutField& c : cut) {
    if (c.offPage) continue;
    if (!message.empty()) message += ' ';
    if (line > 0) {
      message += "Zeile " + std::to_string(line);
      // Each comma in entryKeys starts a new quoted column and spaces are dropped. For example,
      // "NAME, VORNAME" gives ", Spalten „NAME“, „VORNAME“".
      const std::string columns = GetFieldSource(c.key).entryKeys;
      if (!columns.empty()) {
        const bool several = columns.find(',') != std::string::npos;
        message += several ? std::string(", Spalten „"_cp) : std::string(", Spalte „"_cp);
        for (char ch : columns) {
          if (ch == ',')
            message += "“, „"_cp;
          else if (ch != ' ')
            message += ch;
        }
        message += "“"_cp;
      }
      message += ": ";
    }
    message += c.sentence;
  }
  // The hint on the offset keys is added once when any entry is off the page.
  bool offPage = false;
  for (const CutField& c : cut) offPage = offPage || c.offPage;
  if (offPage) message += std::string(" Die Verschiebung steht als JUSTIFY_X und JUSTIFY_Y in data.ini (ganze mm)."_cp);
  // Every message ends with the way to print anyway.
  return message + " Mit --allow-cut wird trotzdem gedruckt.";
}

}  // namespace output
