#include "app/clipboard_import.h"

#include <string>

#include "form/clipboard_paste.h"
#include "platform/clipboard.h"
#include "platform/widgets/message_box.h"
#include "res/strings.h"

namespace app {
namespace {

constexpr int kMessageNoAddress = 142;

}  // namespace

PasteOutcome ApplyClipboardText(FormEntry& entry, QWidget* parent) {
  const std::string text = platform::GetClipboardText();
  if (text.empty()) {
    platform::MessageBox(res::LoadString(kMessageNoAddress).value_or(""), platform::mb::kOk, parent);
    return PasteOutcome::kNoText;
  }
  std::string problem;
  switch (PasteClipboardText(text, entry, &problem)) {
    case ClipboardPaste::kAddressBlock:
      return PasteOutcome::kAddressBlock;
    case ClipboardPaste::kConsignment:
      return PasteOutcome::kConsignment;
    case ClipboardPaste::kInvalidFormat:
      break;
  }
  platform::MessageBox(problem, platform::mb::kOk, parent);
  return PasteOutcome::kInvalidFormat;
}

bool CanPasteFromClipboard() { return platform::IsClipboardTextAvailable(); }

}  // namespace app
