#include "form/compose.h"

#include <cstdio>
#include <string>

#include "form/money.h"
#include "form/money_fee.h"
#include "text/cp1252.h"

namespace {

// a, then b, with `separator` between them only when both are there.
std::string JoinNonEmpty(const std::string& a, const std::string& b, const char* separator) {
  std::string s = a;
  if (!b.empty()) {
    if (!s.empty()) s += separator;
    s += b;
  }
  return s;
}

// Name lines, then street and town always, so a block never has fewer than three lines.
std::string AddressBlock(const std::string& name, const std::string& name2, const std::string& strasse,
                         const std::string& stadt) {
  return JoinNonEmpty(name, name2, "<br>") + "<br>" + strasse + "<br>" + stadt;
}

}  // namespace

PrintOffsets ComposeFields(const FormEntry& entry, const CDataIni& ini, FormLayout& layout) {
  PrintOffsets offsets;
  offsets.offsetY = ini.Get(settings::keys::kJustifyY);
  offsets.offsetX = ini.Get(settings::keys::kJustifyX);

  const std::string iban = ini.GetIban();
  const std::string bic = ini.GetBic();
  layout.SetValue("BANK", ini.GetBank());
  layout.SetValue("KTO", ini.GetKto());
  layout.SetValue("BLZ", ini.GetBlz());
  layout.SetValue("INHABER", ini.GetInhaber());
  layout.SetValue("IBAN", iban);
  layout.SetValue("BIC", bic);
  layout.SetValue("IBAN_BIC", "IBAN: " + iban + "    BIC: " + bic);
  const std::string& currency = GetCurrency();
  layout.SetValue("K_E", currency.substr(0, 1));
  layout.SetValue("K_U", currency.substr(1, 1));
  layout.SetValue("K_R", currency.substr(2, 1));

  if (entry.betrag < 1) {
    // No amount: the boxes stay empty and the fee is not read.
    for (const char* key : {"BETRAG", "BETRAG_PLUS_GEBUEHR", "BETRAG_EUR_PLUS_GEBUEHR_ZIFFERN",
                            "BETRAG_CENT_PLUS_GEBUEHR_ZIFFERN", "INWORTEN"}) {
      layout.SetValue(key, "");
    }
  } else {
    layout.SetValue("BETRAG", FormatFormAmount(entry.betrag));
    layout.SetValue("INWORTEN", AmountInWords(entry.betrag));
    const Cents fee = ReadFee(ini).fee;
    const Cents total = AddCentsSaturated(entry.betrag, fee);
    layout.SetValue("BETRAG_PLUS_GEBUEHR", FormatFormAmount(total));
    char euros[16];
    std::snprintf(euros, sizeof euros, "%ld", static_cast<long>(total / 100));
    char digits[32];
    std::snprintf(digits, sizeof digits, "%4s", euros);
    layout.SetValue("BETRAG_EUR_PLUS_GEBUEHR_ZIFFERN", digits);
    char cents[16];
    std::snprintf(cents, sizeof cents, "%02d", static_cast<int>(total % 100));
    layout.SetValue("BETRAG_CENT_PLUS_GEBUEHR_ZIFFERN", cents);
  }

  layout.SetValue("VERW1", entry.verwendung);
  layout.SetValue("VERW2", entry.verwendung2);
  layout.SetValue("NAME1UND2", JoinNonEmpty(entry.name, entry.name2, " - "));
  layout.SetValue("NAME", entry.name);
  layout.SetValue("NAME2", entry.name2);
  layout.SetValue("STRASSE", entry.strasse);
  layout.SetValue("STADT", entry.stadt);
  layout.SetValue("LAND", entry.land);
  layout.SetValue("NOTIZ", entry.datum);

  const std::string senderName = ini.GetName();
  const std::string senderName2 = ini.GetName2();
  const std::string senderStrasse = ini.GetStrasse();
  const std::string senderStadt = ini.GetStadt();
  layout.SetValue("ABS_NAME1UND2", JoinNonEmpty(senderName, senderName2, ", "));
  layout.SetValue("ABS_STRASSE", senderStrasse);
  layout.SetValue("ABS_STADT", senderStadt);
  layout.SetValue("NACHNAHME", "X");
  layout.SetValue("ABS_NAME1", senderName);
  layout.SetValue("ABS_NAME2", senderName2);
  layout.SetValue("ABS_LAND", ini.GetLand());
  layout.SetValue("ABSENDER", AddressBlock(senderName, senderName2, senderStrasse, senderStadt));
  layout.SetValue("EMPFAENGER", AddressBlock(entry.name, entry.name2, entry.strasse, entry.stadt));
  return offsets;
}

int32_t GetPreviewMode(FormKind kind, const CDataIni& ini) {
  if (kind != Inkassobeleg) return 0;
  return text::EqualsNoCase(ini.GetName2(), kBlackRectSenderName2) ? 1 : 0;
}
