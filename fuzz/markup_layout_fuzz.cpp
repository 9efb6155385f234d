// The markup tokenizer and layout pass on any text.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "tests/unit/ui/recording_surface.h"
#include "ui/markup.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  // Tokens are the text cut in order, until an unclosed tag ends it.
  std::string_view rest = text;
  size_t consumed = 0;
  while (!rest.empty()) {
    const size_t before = rest.size();
    const std::string_view token = ui::NextMarkupToken(rest);
    const std::string_view source = text.substr(consumed);
    if (token == "[Syntax Error]" && source.front() == '<' && source.find('>') == std::string_view::npos) {
      if (!rest.empty()) __builtin_trap();
      break;
    }
    if (token.empty() || token.size() != before - rest.size() || source.substr(0, token.size()) != token)
      __builtin_trap();
    consumed += token.size();
  }

  ui::test::RecordingSurface surface;
  ui::MarkupControlState control;
  const int32_t bottom = ui::LayoutMarkup(surface, {0, 0, 200, 100}, text, false, 8, control);
  if (surface.saveDepth != 0 || surface.liveFonts != 0) __builtin_trap();
  if (bottom < 2 + control.pageStep) __builtin_trap();
  // Web and mail links only ever take the first ten slots.
  for (int i = ui::kTextLinkSlotCount; i < ui::kLinkSlotCount; ++i) {
    const ui::LinkKind kind = control.links[static_cast<size_t>(i)].kind;
    if (kind == ui::LinkKind::Web || kind == ui::LinkKind::Mail) __builtin_trap();
  }
  return 0;
}
