/*
 * Edits the texts of one stored address, with a length limit for each field, and takes a changed
 * posting date only if it parses as a date. OnInitDialog adds the address's number to the window
 * title. A date that was changed and parses is stored again in CDate's own formatted form.
 */
#include "app/address_edit_dlg.h"

#include "app/formular_dlg.h"
#include "form/entry.h"
#include "platform/widgets/data_exchange.h"
#include "platform/widgets/edit.h"
#include "platform/widgets/message_box.h"
#include "text/cp1252_literal.h"
#include "time/date.h"

namespace app {
namespace {

using namespace text::literals;

}  // namespace

CAddressEditDlg::CAddressEditDlg(QWidget* parent) : ui::CBgDlg(kTemplateId, parent) {}

bool CAddressEditDlg::OnInitDialog() {
  ui::CBgDlg::OnInitDialog();
  // For example, a title of "Adresse" and number 17 give "Adresse – 17".
  setWindowTitle(windowTitle() + QStringLiteral(" – ") + QString::number(address.Nummer));
  return true;
}

void CAddressEditDlg::DoDataExchange(platform::DataExchange& dx) {
  ui::CBgDlg::DoDataExchange(dx);
  using platform::DDV_MaxChars;
  using platform::DDX_Text;
  namespace ids = form_ids;
  DDX_Text(dx, ids::kName, address.Name);
  DDV_MaxChars(dx, address.Name, kAddressLineChars);
  DDX_Text(dx, ids::kName2, address.Name2);
  DDV_MaxChars(dx, address.Name2, kAddressLineChars);
  DDX_Text(dx, ids::kStrasse, address.Strasse);
  DDV_MaxChars(dx, address.Strasse, kAddressLineChars);
  DDX_Text(dx, ids::kStadt, address.Stadt);
  DDV_MaxChars(dx, address.Stadt, kAddressLineChars);
  DDX_Text(dx, ids::kLand, address.Land);
  DDV_MaxChars(dx, address.Land, kLandChars);
  DDX_Text(dx, ids::kVerwendung, address.Verwendung);
  DDV_MaxChars(dx, address.Verwendung, kPurposeChars);
  DDX_Text(dx, ids::kVerwendung2, address.Verwendung2);
  DDV_MaxChars(dx, address.Verwendung2, kPurposeChars);
  // The posting date is checked as the form window checks it; a stored text that is no date (a
  // note of older versions) may stay as it is.
  const std::string before = address.Einlieferungsdatum;
  DDX_Text(dx, ids::kDatum, address.Einlieferungsdatum);
  // One less than the stored width of the date field.
  DDV_MaxChars(dx, address.Einlieferungsdatum, static_cast<int>(store::Address::kEinlieferungsdatumWidth) - 1);
  // Skipped when the date is empty or unchanged, so an old note that is no date survives a save.
  if (dx.IsSaving() && !address.Einlieferungsdatum.empty() && address.Einlieferungsdatum != before) {
    CDate date;
    if (!date.Parse(address.Einlieferungsdatum)) {
      // Puts the date edit forward before the message, so the user lands on the bad date.
      dx.PrepareEditCtrl(ids::kDatum);
      platform::MessageBox("Bitte geben Sie ein gültiges Datum ein."_cp, platform::mb::kOk, this);
      dx.Fail();
    }
    // A parsed date is rewritten in CDate::Format's form, whatever the way it was typed.
    address.Einlieferungsdatum = date.Format();
  }
}

}  // namespace app
