#include "app/clipboard_import.h"

#include <string>

#include "form/clipboard_paste.h"
#include "platform/clipboard.h"
#include "platform/message_box.h"
#include "res/strings.h"
#include "text/cp1252_literal.h"

namespace app {
namespace {

using namespace text::literals;

constexpr int kMessageNoAddress = 142;

}  // namespace

PasteOutcome ApplyClipboardText(FormEntry& entry, QWidget* parent) {
  const std::string text = platform::GetClipboardText();
  if (text.empty()) {
    platform::MessageBox(res::LoadString(kMessageNoAddress).value_or(""), platform::mb::kOk, parent);
    return PasteOutcome::kNoText;
  }
  switch (PasteClipboardText(text, entry)) {
    case ClipboardPaste::kAddressBlock:
      return PasteOutcome::kAddressBlock;
    case ClipboardPaste::kConsignment:
      return PasteOutcome::kConsignment;
    case ClipboardPaste::kInvalidFormat:
      break;
  }
  platform::MessageBox("Format ungültig"_cp, platform::mb::kOk, parent);
  return PasteOutcome::kInvalidFormat;
}

bool CanPasteFromClipboard() { return platform::IsClipboardTextAvailable(); }

}  // namespace app
