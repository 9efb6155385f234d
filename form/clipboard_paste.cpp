#include "form/clipboard_paste.h"

#include <string>

#include "text/cconv.h"
#include "text/cp1252.h"
#include "text/split_text.h"

namespace {

constexpr int kConsignmentLines = 8;

void ClearRecipient(FormEntry& entry) {
  entry.name.clear();
  entry.name2.clear();
  entry.strasse.clear();
  entry.stadt.clear();
  entry.land.clear();
  entry.verwendung.clear();
  entry.verwendung2.clear();
  entry.datum.clear();
  entry.betrag = 0;
}

}  // namespace

ClipboardPaste PasteClipboardText(std::string_view text, FormEntry& entry) {
  std::string lines;
  lines.reserve(text.size());
  for (const char c : text) {
    if (c != '\r') lines += c;
  }
  const CSplitText split(lines, '\n');
  const int n = split.GetCount();
  if (split.GetPart(0) != kConsignmentMarker) {
    ClearRecipient(entry);
    entry.name = split.GetPart(0);
    if (n == 3) {
      // Name, street, town.
      entry.strasse = split.GetPart(1);
      entry.stadt = split.GetPart(2);
    } else {
      if (n > 1) entry.name2 = split.GetPart(1);
      if (n > 2) entry.strasse = split.GetPart(2);
      if (n > 3) entry.stadt = split.GetPart(3);
      if (n >= 5) entry.land = split.GetPart(4);
    }
    return ClipboardPaste::kAddressBlock;
  }
  // A marker line with any other number of lines changes nothing, so the window and the entry
  // still agree on the previous consignment.
  if (n != kConsignmentLines) return ClipboardPaste::kInvalidFormat;
  ClearRecipient(entry);
  entry.name2 = split.GetPart(1);
  entry.strasse = split.GetPart(2);
  entry.stadt = split.GetPart(3);
  entry.land = split.GetPart(4);
  entry.verwendung = split.GetPart(5);
  entry.verwendung2 = split.GetPart(6);
  entry.betrag = text::Atol(split.GetPart(7));
  if (text::EqualsNoCase(entry.land, "Deutschland")) {
    entry.betrag = AddCentsSaturated(entry.betrag, -kConsignmentGermanFee);
    entry.formKind = Nachnahmebrief;
  } else {
    entry.formKind = Auslandsbeleg;
  }
  return ClipboardPaste::kConsignment;
}
