/*
 * Fills a ComposedForm with every box value a form may take, from the entry being printed and from
 * the sender data in the settings. Typed texts are escaped so they print as they stand. The amount
 * boxes, the sender and recipient blocks and the joined name lines are derived here, and the
 * preview mode is chosen last from the form's kind.
 */
#include "form/compose.h"

#include <cstdio>
#include <string>

#include "form/bank_data_check.h"
#include "form/field_text.h"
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
  return JoinNonEmpty(EscapeFieldText(name), EscapeFieldText(name2), "<br>") + "<br>" + EscapeFieldText(strasse) +
         "<br>" + EscapeFieldText(stadt);
}

// A text as typed or as read from a file: escaped, so it prints as it stands.
void SetText(ComposedForm& form, const char* key, const std::string& text) {
  form.SetValue(key, EscapeFieldText(text));
}

}  // namespace

// Starts from an empty form of the kind and fills it through the overload below.
ComposedForm ComposeForm(const FormEntry& entry, const CDataIni& ini, FormKind kind) {
  return ComposeForm(entry, ini, ComposedForm(kind));
}

// Takes the form by value and returns it filled, overwriting whatever the passed form held for
// each of these keys.
ComposedForm ComposeForm(const FormEntry& entry, const CDataIni& ini, ComposedForm form) {
  PrintOffsets offsets;
  offsets.offsetY = ini.Get(settings::keys::kJustifyY);
  offsets.offsetX = ini.Get(settings::keys::kJustifyX);
  form.SetOffsets(offsets);

  const std::string iban = ini.GetIban();
  const std::string bic = ini.GetBic();
  SetText(form, "BANK", ini.GetBank());
  // The account number and bank code may come from a German IBAN when they are not stored;
  // AccountToPrint decides.
  const PrintedAccount account = AccountToPrint(ini);
  SetText(form, "KTO", account.kto);
  SetText(form, "BLZ", account.blz);
  SetText(form, "INHABER", ini.GetInhaber());
  SetText(form, "IBAN", iban);
  SetText(form, "BIC", bic);
  SetText(form, "IBAN_BIC", "IBAN: " + iban + "    BIC: " + bic);
  const std::string& currency = GetCurrency();
  // Each of the three boxes gets one character of the currency text, in order.
  form.SetValue("K_E", currency.substr(0, 1));
  form.SetValue("K_U", currency.substr(1, 1));
  form.SetValue("K_R", currency.substr(2, 1));

  // Zero and negative amounts both count as no amount.
  if (entry.betrag < 1) {
    // No amount: the boxes stay empty and the fee is not read.
    for (const char* key : {"BETRAG", "BETRAG_PLUS_GEBUEHR", "BETRAG_EUR_PLUS_GEBUEHR_ZIFFERN",
                            "BETRAG_CENT_PLUS_GEBUEHR_ZIFFERN", "INWORTEN"}) {
      form.SetValue(key, "");
    }
  } else {
    form.SetValue("BETRAG", FormatFormAmount(entry.betrag));
    form.SetValue("INWORTEN", AmountInWords(entry.betrag));
    const Cents fee = ReadFee(ini).fee;
    const Cents total = AddCentsSaturated(entry.betrag, fee);
    form.SetValue("BETRAG_PLUS_GEBUEHR", FormatFormAmount(total));
    char euros[16];
    // The euros and cents of the total go into separate digit boxes. A total of 1750 cents gives "
    // 17", right-aligned to four places by %4s, and "50". Wider euro amounts are not cut.
    std::snprintf(euros, sizeof euros, "%ld", static_cast<long>(total / 100));
    char digits[32];
    std::snprintf(digits, sizeof digits, "%4s", euros);
    form.SetValue("BETRAG_EUR_PLUS_GEBUEHR_ZIFFERN", digits);
    char cents[16];
    std::snprintf(cents, sizeof cents, "%02d", static_cast<int>(total % 100));
    form.SetValue("BETRAG_CENT_PLUS_GEBUEHR_ZIFFERN", cents);
  }

  SetText(form, "VERW1", entry.verwendung);
  SetText(form, "VERW2", entry.verwendung2);
  // The separators are views of string literals, so data() yields a terminated C string.
  SetText(form, "NAME1UND2", JoinNonEmpty(entry.name, entry.name2, JoinedNameSeparator("NAME1UND2").data()));
  SetText(form, "NAME", entry.name);
  SetText(form, "NAME2", entry.name2);
  SetText(form, "STRASSE", entry.strasse);
  SetText(form, "STADT", entry.stadt);
  SetText(form, "LAND", entry.land);
  SetText(form, "NOTIZ", entry.datum);

  const std::string senderName = ini.GetName();
  const std::string senderName2 = ini.GetName2();
  const std::string senderStrasse = ini.GetStrasse();
  const std::string senderStadt = ini.GetStadt();
  SetText(form, "ABS_NAME1UND2", JoinNonEmpty(senderName, senderName2, JoinedNameSeparator("ABS_NAME1UND2").data()));
  SetText(form, "ABS_STRASSE", senderStrasse);
  SetText(form, "ABS_STADT", senderStadt);
  // Set to "X" on every form, whatever the entry holds.
  form.SetValue("NACHNAHME", "X");
  SetText(form, "ABS_NAME1", senderName);
  SetText(form, "ABS_NAME2", senderName2);
  SetText(form, "ABS_LAND", ini.GetLand());
  // AddressBlock escapes the parts itself and adds the <br> separators unescaped, so the whole
  // block goes in with SetValue rather than SetText.
  form.SetValue("ABSENDER", AddressBlock(senderName, senderName2, senderStrasse, senderStadt));
  form.SetValue("EMPFAENGER", AddressBlock(entry.name, entry.name2, entry.strasse, entry.stadt));
  form.SetMode(GetPreviewMode(form.GetKind(), ini));
  return form;
}

// Returns mode 1 only for Inkassobeleg, and only when the sender's second name line equals
// kBlackRectSenderName2 in any letter case; every other case gives 0.
int32_t GetPreviewMode(FormKind kind, const CDataIni& ini) {
  if (kind != Inkassobeleg) return 0;
  return text::EqualsNoCase(ini.GetName2(), kBlackRectSenderName2) ? 1 : 0;
}

// Keys are compared in any letter case, and any other key gets an empty view.
std::string_view JoinedNameSeparator(std::string_view key) {
  if (text::EqualsNoCase(key, "NAME1UND2")) return " - ";
  if (text::EqualsNoCase(key, "ABS_NAME1UND2")) return ", ";
  return {};
}
