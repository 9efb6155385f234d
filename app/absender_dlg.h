#pragma once
// The user's own address and bank account (template 135), kept in the settings.

#include <string>
#include <vector>

#include "output/text_fit.h"
#include "settings/settings_changes.h"
#include "ui/skin/bg_dlg.h"

class CDataIni;
class QWidget;

namespace app {

class CAbsenderDlg : public ui::CBgDlg {
 public:
  static constexpr int kTemplateId = 135;
  // The edits, in the order of the template, and the two section headings.
  static constexpr int kNameEditId = 1008;
  static constexpr int kName2EditId = 1009;
  static constexpr int kStrasseEditId = 1010;
  static constexpr int kStadtEditId = 1011;
  static constexpr int kLandEditId = 1022;
  static constexpr int kBankEditId = 1016;
  static constexpr int kBlzEditId = 1017;
  static constexpr int kKtoEditId = 1018;
  static constexpr int kInhaberEditId = 1019;
  static constexpr int kIbanEditId = 1024;
  static constexpr int kBicEditId = 1025;
  static constexpr int kBankHeadingId = 1020;     // "Ihre Bankverbindung"
  static constexpr int kAddressHeadingId = 1021;  // "Ihre Absenderadresse"

  explicit CAbsenderDlg(QWidget* parent = nullptr);

  void DoDataExchange(platform::DataExchange& dx) override;
  bool OnInitDialog() override;
  // Takes the edits; a text that does not fit its box on some form kind is named and kept only on
  // Ja. Then writes all eleven keys in one write; when the file cannot be written it says why and
  // the dialog stays open with the typed values.
  void OnOK() override;
  // The sender's boxes of every form kind whose text, as the dialog holds it, is cut, and the
  // lines that would take the sender's address below 8 points.
  std::vector<output::CutField> SenderTextsCut() const;

  // The fields from the settings (an empty stored country stays empty, a missing one is the default).
  void LoadSettings(const CDataIni& ini);
  // All eleven keys as typed (changed or not, no trimming), in one write of the file.
  settings::WriteResult SaveSettings(CDataIni& ini) const;

  // Filled by the caller before DoModal, read after it returned OK. Code page 1252.
  std::string name;
  std::string name2;
  std::string strasse;
  std::string stadt;
  std::string bank;
  std::string blz;
  std::string kto;
  std::string inhaber;
  std::string land;
  std::string iban;
  std::string bic;
};

// Shows the sender dialog over `parent` with the stored data; OK writes all eleven keys (changed
// or not, as typed), anything else writes nothing. True when OK stored them; the caller then
// refreshes the summaries and recomposes.
bool RunSenderDialog(QWidget* parent);

}  // namespace app
