/*
 * Builds the sender and bank summary texts from the stored settings and writes them into two
 * dialog items. Each summary is either a fixed resource text, used when all of its fields are
 * empty, or a resource pattern filled by Format.
 */
#include "app/sender_summary.h"

#include <initializer_list>
#include <string_view>

#include "platform/widgets/dialog.h"
#include "res/strings.h"
#include "settings/data_ini.h"

namespace app {
namespace {

// Each "%s" of the pattern in turn takes the next argument; inserted texts are not scanned
// again, so a "%s" typed by the user stays as it is.
std::string Format(int stringId, std::initializer_list<std::string> args) {
  const std::string pattern = res::LoadString(stringId).value_or("");
  std::string out;
  auto next = args.begin();
  size_t pos = 0;
  for (;;) {
    const size_t at = pattern.find("%s", pos);
    if (at == std::string::npos) break;
    out.append(pattern, pos, at - pos);
    // A "%s" left over after the arguments run out becomes nothing, and extra arguments are
    // ignored. For example, the pattern "%s, %s" with the single argument "A" gives "A, ".
    if (next != args.end()) out += *next++;
    pos = at + 2;
  }
  out.append(pattern, pos);
  return out;
}

}  // namespace

SenderSummaries MakeSenderSummaries(const CDataIni& ini) {
  SenderSummaries s;
  // Only when all four fields are empty does the fixed text 129 stand for the sender; an empty
  // Name2 alone picks the three-argument pattern 130 instead of 131.
  const bool noSender = ini.GetName().empty() && ini.GetName2().empty() && ini.GetStrasse().empty() &&
                        ini.GetStadt().empty();
  if (noSender) {
    s.sender = res::LoadString(129).value_or("");
  } else if (ini.GetName2().empty()) {
    s.sender = Format(130, {ini.GetName(), ini.GetStrasse(), ini.GetStadt()});
  } else {
    s.sender = Format(131, {ini.GetName(), ini.GetName2(), ini.GetStrasse(), ini.GetStadt()});
  }
  const bool noBank =
      ini.GetBank().empty() && ini.GetBlz().empty() && ini.GetKto().empty() && ini.GetInhaber().empty();
  if (noBank) {
    s.bank = res::LoadString(132).value_or("");
  } else {
    s.bank = Format(133, {ini.GetBank(), ini.GetBlz(), ini.GetKto(), ini.GetInhaber()});
  }
  return s;
}

void RefreshSenderSummary(platform::Dialog& window) {
  // Each call reads the settings anew, so the summaries show what was last saved.
  const SenderSummaries s = MakeSenderSummaries(CDataIni());
  window.SetDlgItemText(kSenderSummaryId, s.sender);
  window.SetDlgItemText(kBankSummaryId, s.bank);
}

}  // namespace app
