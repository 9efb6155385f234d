/*
 * Edits the user's own sender address and bank account, checking the bank codes before the texts
 * are taken. Each field is a public string member, and kFields pairs each one with its settings
 * key so that LoadSettings, SaveSettings and DialogSettings walk one table. On OK the typed values
 * go into the members first, and every form kind is then composed from them through
 * DialogSettings, so any text that would be cut is named before anything is written. Only after
 * that are all eleven keys written to the settings file in one write.
 */
#include "app/absender_dlg.h"

#include <string>
#include <utility>

#include "app/settings_messages.h"
#include "form/bank_check.h"
#include "form/compose.h"
#include "form/field_captions.h"
#include "output/text_fit.h"
#include "platform/widgets/data_exchange.h"
#include "platform/widgets/message_box.h"
#include "settings/cached_data_ini.h"
#include "settings/data_ini.h"
#include "text/cp1252.h"
#include "text/cp1252_literal.h"
#include "ui/controls/label_ctrl.h"

namespace app {
namespace {

using namespace text::literals;

// Shared by the four address lines (name, name2, strasse, stadt); land has no limit.
constexpr int kNameLimit = 39;
constexpr int kBankLimit = 27;
constexpr int kBlzLimit = 8;
constexpr int kKtoLimit = 10;
constexpr int kInhaberLimit = 27;
// The two label controls that OnInitDialog paints white on black.
constexpr int kHeadings[] = {CAbsenderDlg::kBankHeadingId, CAbsenderDlg::kAddressHeadingId};

// Each field with its settings key, in the order OK writes them.
using Field = std::string CAbsenderDlg::*;
// Eleven entries, so "all eleven keys" in SaveSettings means exactly this table, and a field added
// here is loaded, saved and seen by DialogSettings at once.
constexpr std::pair<Field, settings::TextKey> kFields[] = {
    {&CAbsenderDlg::name, settings::keys::kName},       {&CAbsenderDlg::name2, settings::keys::kName2},
    {&CAbsenderDlg::strasse, settings::keys::kStrasse}, {&CAbsenderDlg::stadt, settings::keys::kStadt},
    {&CAbsenderDlg::land, settings::keys::kLand},       {&CAbsenderDlg::bank, settings::keys::kBank},
    {&CAbsenderDlg::blz, settings::keys::kBlz},         {&CAbsenderDlg::kto, settings::keys::kKto},
    {&CAbsenderDlg::inhaber, settings::keys::kInhaber}, {&CAbsenderDlg::iban, settings::keys::kIban},
    {&CAbsenderDlg::bic, settings::keys::kBic},
};

// The bank data goes onto every form, so a doubtful value is named before it is kept; Nein goes
// back to the field.
bool KeepDoubtfulBankText(const std::string& warning, QWidget* parent) {
  // Only Ja keeps the text; any other answer makes the caller fail the exchange.
  return platform::MessageBox(warning, platform::mb::kYesNo | platform::mb::kIconExclamation, parent) ==
         platform::kIdYes;
}

std::string IbanWarning(const std::string& iban) {
  // The fault sentence comes from DescribeIbanFault and sits between the quoted IBAN and the ISO
  // 13616 note, ending in the Ja/Nein question.
  return std::string("Die IBAN „"_cp) + iban + std::string("“ "_cp) + DescribeIbanFault(iban) +
         std::string(
             " (Prüfung nach ISO 13616). So gedruckt, kann das Geld nicht ankommen.\n\nTrotzdem übernehmen?"_cp);
}

std::string BicWarning(const std::string& bic) {
  // Same shape as IbanWarning but without the standard's name.
  return std::string("Die BIC „"_cp) + bic + std::string("“ "_cp) + DescribeBicFault(bic) +
         std::string(".\n\nTrotzdem übernehmen?"_cp);
}

// The settings as the dialog holds them before OK writes them, so the forms can be composed with them.
class DialogSettings : public CDataIni {
 public:
  explicit DialogSettings(const CAbsenderDlg& dialog) : dialog_(dialog) {}
  // A key of kFields is matched without regard to case and answered from the dialog's member, even
  // when that member is empty; any other key is read through the base class as usual.
  std::string GetString(std::string_view key, std::string_view def) const override {
    for (const auto& [field, k] : kFields) {
      if (text::EqualsNoCase(key, k.name)) return dialog_.*field;
    }
    return CDataIni::GetString(key, def);
  }

 private:
  // Held by reference: the object must not outlive the dialog, and SenderTextsCut keeps it local
  // for that reason.
  const CAbsenderDlg& dialog_;
};

// The edit a sender box's text comes from.
int EditOfKey(std::string_view key) {
  // Several box keys share one edit: both joined-name keys and ABSENDER go to the first name edit,
  // and IBAN_BIC goes to the IBAN edit.
  constexpr std::pair<const char*, int> kEdits[] = {
      {"ABS_NAME1", CAbsenderDlg::kNameEditId},
      {"ABS_NAME1UND2", CAbsenderDlg::kNameEditId},
      {"ABSENDER", CAbsenderDlg::kNameEditId},
      {"ABS_NAME2", CAbsenderDlg::kName2EditId},
      {"ABS_STRASSE", CAbsenderDlg::kStrasseEditId},
      {"ABS_STADT", CAbsenderDlg::kStadtEditId},
      {"ABS_LAND", CAbsenderDlg::kLandEditId},
      {"BANK", CAbsenderDlg::kBankEditId},
      {"BLZ", CAbsenderDlg::kBlzEditId},
      {"KTO", CAbsenderDlg::kKtoEditId},
      {"INHABER", CAbsenderDlg::kInhaberEditId},
      {"IBAN", CAbsenderDlg::kIbanEditId},
      {"IBAN_BIC", CAbsenderDlg::kIbanEditId},
      {"BIC", CAbsenderDlg::kBicEditId},
  };
  for (const auto& [k, id] : kEdits) {
    if (text::EqualsNoCase(key, k)) return id;
  }
  // Zero for a key not in the table; OnOK then looks up item 0.
  return 0;
}

}  // namespace

CAbsenderDlg::CAbsenderDlg(QWidget* parent) : ui::CBgDlg(kTemplateId, parent) {}

// The exchange order is the template's tab order, not the kFields order, so land comes after
// inhaber here.
void CAbsenderDlg::DoDataExchange(platform::DataExchange& dx) {
  using platform::DDV_MaxChars;
  using platform::DDX_Text;
  DDX_Text(dx, kNameEditId, name);
  DDV_MaxChars(dx, name, kNameLimit);
  DDX_Text(dx, kName2EditId, name2);
  DDV_MaxChars(dx, name2, kNameLimit);
  DDX_Text(dx, kStrasseEditId, strasse);
  DDV_MaxChars(dx, strasse, kNameLimit);
  DDX_Text(dx, kStadtEditId, stadt);
  DDV_MaxChars(dx, stadt, kNameLimit);
  DDX_Text(dx, kBankEditId, bank);
  DDV_MaxChars(dx, bank, kBankLimit);
  DDX_Text(dx, kBlzEditId, blz);
  DDV_MaxChars(dx, blz, kBlzLimit);
  DDX_Text(dx, kKtoEditId, kto);
  DDV_MaxChars(dx, kto, kKtoLimit);
  DDX_Text(dx, kInhaberEditId, inhaber);
  DDV_MaxChars(dx, inhaber, kInhaberLimit);
  DDX_Text(dx, kLandEditId, land);
  DDX_Text(dx, kIbanEditId, iban);
  // The IBAN is asked about only while saving, only when it is not empty and only when it fails
  // IsValidIban; declining stops UpdateData at this edit, and the BIC is then not read.
  if (dx.IsSaving() && !iban.empty() && !IsValidIban(iban) && !KeepDoubtfulBankText(IbanWarning(iban), this)) dx.Fail();
  DDX_Text(dx, kBicEditId, bic);
  // Reached only when the IBAN passed or was kept.
  if (dx.IsSaving() && !bic.empty() && !IsValidBic(bic) && !KeepDoubtfulBankText(BicWarning(bic), this)) dx.Fail();
}

bool CAbsenderDlg::OnInitDialog() {
  ui::CBgDlg::OnInitDialog();
  // The two section headings: white on black.
  for (const int id : kHeadings) {
    // A heading that is not a CLabelCtrl is left as the template draws it.
    if (auto* heading = dynamic_cast<ui::CLabelCtrl*>(GetDlgItem(id))) {
      heading->SetBackgroundColor(platform::Rgb(0, 0, 0));
      heading->SetTextColor(platform::Rgb(255, 255, 255));
    }
  }
  return true;
}

void CAbsenderDlg::LoadSettings(const CDataIni& ini) {
  // Each member takes the stored value of its key through CDataIni::Get.
  for (const auto& [field, key] : kFields) this->*field = ini.Get(key);
}

settings::WriteResult CAbsenderDlg::SaveSettings(CDataIni& ini) const {
  settings::Changes changes;
  // Every field is put into the change set, changed or not, so one Write stores all eleven at
  // once.
  for (const auto& [field, key] : kFields) changes.Set(key, this->*field);
  return ini.Write(changes);
}

std::vector<output::CutField> CAbsenderDlg::SenderTextsCut() const {
  const DialogSettings settings(*this);
  output::TextFitter fitter;
  std::vector<output::CutField> cut;
  for (int kind = 0; kind < kFormKindCount; ++kind) {
    // An empty FormEntry composed with the dialog's values, so only the sender's and bank texts
    // are filled, once for each form kind.
    const ComposedForm form = ComposeForm(FormEntry{}, settings, static_cast<FormKind>(kind));
    output::FormFindings found = output::CheckFormFits(form, fitter);
    for (output::CutField& c : found.cut) {
      // Fields lying off the page are dropped, and so are boxes that are not the sender's.
      if (GetFieldSource(c.key).sender && !c.offPage) cut.push_back(std::move(c));
    }
    // A line that would take the sender's whole address below 8 points on this form.
    for (output::SmallLine& l : found.small) {
      // Joined name lines are skipped, and the reported field is built from the line's key and
      // sentence with the form's kind and offsets.
      if (!GetFieldSource(l.key).sender || output::IsJoinedNameLine(l.key)) continue;
      output::CutField c{l.key, std::move(l.sentence), false, form.GetKind(), form.GetOffsets()};
      c.tooSmall = true;
      cut.push_back(std::move(c));
    }
  }
  return cut;
}

void CAbsenderDlg::OnOK() {
  // Runs DoDataExchange while saving; a length limit or a declined IBAN/BIC question leaves the
  // dialog open.
  if (!UpdateData(true)) return;
  // Said now rather than as "Text zu lang" before every print of that form.
  if (const auto cut = SenderTextsCut(); !cut.empty()) {
    std::string text("Nicht jeder Text passt lesbar in sein Feld:\n"_cp);
    for (const output::CutField& c : cut) text += "\n" + c.sentence;
    text += std::string("\n\nMit Nein können Sie ihn jetzt kürzen. Trotzdem übernehmen?"_cp);
    // Anything but Ja sends focus to the edit of the first cut text and stays in the dialog
    // without writing.
    if (platform::MessageBox(text, platform::mb::kYesNo | platform::mb::kIconExclamation, this) != platform::kIdYes) {
      if (QWidget* edit = GetDlgItem(EditOfKey(cut[0].key))) edit->setFocus();
      return;
    }
  }
  CDataIni ini;
  // A fresh CDataIni is the write target; a failed write keeps the dialog open and EndDialog is
  // never reached.
  if (const settings::WriteResult written = SaveSettings(ini); !written) {
    // The dialog stays open with what was typed, so nothing is lost.
    ShowSettingsWriteError(written, this);
    return;
  }
  EndDialog(platform::kDialogOk);
}

bool RunSenderDialog(QWidget* parent) {
  // The stored values are loaded once, before the dialog is shown.
  const CachedDataIni ini;
  CAbsenderDlg dialog(parent);
  dialog.LoadSettings(ini);
  return dialog.DoModal() == platform::kDialogOk;
}

}  // namespace app
