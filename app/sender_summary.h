#pragma once
// The two short summaries of the user's own data above the entry fields of the main form
// window: the sender (markup view 1190) and the bank account (markup view 1016).

#include <string>

class CDataIni;

namespace platform {
class Dialog;
}

namespace app {

inline constexpr int kSenderSummaryId = 1190;
inline constexpr int kBankSummaryId = 1016;

struct SenderSummaries {
  std::string sender;  // markup, code page 1252
  std::string bank;
};

// From the stored settings. The stored texts go into the markup as they are, so tags typed into
// the sender fields take effect.
SenderSummaries MakeSenderSummaries(const CDataIni& ini);

// Puts fresh summaries into controls 1190 and 1016 of the window. The caller recomposes the
// fields afterwards, so every form shows the new sender.
void RefreshSenderSummary(platform::Dialog& window);

}  // namespace app
