/*
 * Reads the clipboard's text, converts it to the code page and hands it to PasteClipboardText,
 * then turns that call's result into a PasteOutcome and the matching message box. Only a pasted
 * address block or consignment gets today's posting date and the note on replaced letters.
 */
#include "app/clipboard_import.h"

#include <string>

#include "app/new_entry.h"
#include "form/clipboard_paste.h"
#include "platform/clipboard.h"
#include "platform/widgets/message_box.h"
#include "res/strings.h"
#include "text/nearest_letter.h"

namespace app {
namespace {

constexpr int kMessageNoAddress = 142;

}  // namespace

PasteOutcome ApplyClipboardText(FormEntry& entry, QWidget* parent) {
  const std::string utf8 = platform::GetClipboardTextUtf8();
  if (utf8.empty()) {
    platform::MessageBox(res::LoadString(kMessageNoAddress).value_or(""), platform::mb::kOk, parent);
    return PasteOutcome::kNoText;
  }
  text::LetterReplacements replaced;
  // The conversion fails on a character that has no nearest letter; `replaced` collects the
  // letters swapped for a nearest one, which are named only after a successful paste.
  const text::Cp1252Conversion text = text::ConvertToCp1252(utf8, &replaced);
  if (!text.ok) {
    platform::MessageBoxUtf8("Die Adresse wurde nicht eingefügt. " + text::RefusalMessage(text.refused),
                             platform::mb::kOk | platform::mb::kIconExclamation, parent);
    return PasteOutcome::kRefusedCharacter;
  }
  std::string problem;
  const ClipboardPaste pasted = PasteClipboardText(text.text, entry, &problem);
  if (pasted == ClipboardPaste::kAddressBlock || pasted == ClipboardPaste::kConsignment) {
    // A pasted address is a new consignment, posted today.
    entry.datum = TodaysPostingDate();
    if (!replaced.Empty())
      platform::MessageBoxUtf8(text::ReplacementMessage(replaced), platform::mb::kOk | platform::mb::kIconInformation,
                               parent);
    return pasted == ClipboardPaste::kAddressBlock ? PasteOutcome::kAddressBlock : PasteOutcome::kConsignment;
  }
  if (pasted == ClipboardPaste::kAmountBelowFee) {
    platform::MessageBox(problem, platform::mb::kOk | platform::mb::kIconExclamation, parent);
    return PasteOutcome::kAmountBelowFee;
  }
  // Every other result of PasteClipboardText counts as an invalid format, shown with the problem
  // text that call left.
  platform::MessageBox(problem, platform::mb::kOk, parent);
  return PasteOutcome::kInvalidFormat;
}

bool CanPasteFromClipboard() { return platform::IsClipboardTextAvailable(); }

}  // namespace app
