#pragma once
// The window the user works in: the entry of one consignment (recipient, purposes, posting date,
// amount) and the chosen paper form, shown in the preview with every value in its box, beside
// the sender's address and account. It fills the child frame and carries the commands of the
// menu and the toolbar, which the frame forwards to OnCommand.

#include <string>

#include "app/form_ctrl.h"
#include "form/entry.h"
#include "form/form_kind.h"
#include "store/journal_row.h"
#include "ui/skin/bg_dlg.h"

class CDataIni;

namespace app {

// Control numbers of the window's template.
namespace form_ids {
inline constexpr int kTemplate = 133;
inline constexpr int kName = 1014;
inline constexpr int kName2 = 1009;
inline constexpr int kStrasse = 1010;
inline constexpr int kStadt = 1011;
inline constexpr int kLand = 1027;
inline constexpr int kVerwendung = 1012;
inline constexpr int kVerwendung2 = 1015;
inline constexpr int kDatum = 1019;
inline constexpr int kBetrag = 1022;
inline constexpr int kPrintButton = 1024;
inline constexpr int kPreview = kFormCtrlId;
inline constexpr int kSenderHeading = 1020;
inline constexpr int kRecipientHeading = 1021;
inline constexpr int kSenderSummary = 1190;
inline constexpr int kBankSummary = 1016;
inline constexpr int kSearchButton = 1017;
inline constexpr int kNewButton = 1025;
inline constexpr int kLastButton = 1026;
// The label before each edit, named after the edit ("Firma oder Anrede:" labels kName).
inline constexpr int kNameLabel = 1004;
inline constexpr int kName2Label = 1005;
inline constexpr int kStrasseLabel = 1006;
inline constexpr int kStadtLabel = 1007;
inline constexpr int kLandLabel = 1028;
inline constexpr int kVerwendungLabel = 1008;
inline constexpr int kVerwendung2Label = 1013;
inline constexpr int kDatumLabel = 1018;
inline constexpr int kBetragLabel = 1023;
}  // namespace form_ids

// Commands of menu 128 and toolbar 128 that the window handles (besides the five form kinds).
namespace commands {
inline constexpr int kPrint = 32774;
inline constexpr int kSenderData = 32776;
inline constexpr int kSearch = 32787;
inline constexpr int kManual = 32792;
inline constexpr int kOptions = 32797;
inline constexpr int kPaste = 32804;
inline constexpr int kBatchPrint = 32810;
inline constexpr int kJournal = 32811;
}  // namespace commands

class CFormularDlg : public ui::CBgChildDlg {
 public:
  static constexpr int kMenuId = 128;
  static constexpr int kToolbarId = 128;

  // Today as the posting date and "LastNummer" from the settings; the window is made by
  // CreateView(form_ids::kTemplate, kMenuId, parent).
  CFormularDlg();
  ~CFormularDlg() override;

  void DoDataExchange(platform::DataExchange& dx) override;
  bool OnInitDialog() override;
  bool OnCommand(int id, int code) override;
  bool OnUpdateCommand(platform::CommandUI& ui) override;

  // Recomposes every field text of the shown form from the entry and the settings, redraws the
  // preview at once and applies the enable rules. Reads "data.ini" once; the second form takes
  // the settings a caller has read already.
  void ComposeFields();
  void ComposeFields(const CDataIni& settings);
  // Shows the form of `kind`, which the caller has stored in the entry already, and recomposes.
  void SelectFormKind(FormKind kind);
  // "Letzter", "Neu" and the fields a normal parcel does not have.
  void ApplyEnableRules();
  // An entry file ("/import:"); a file that cannot be read changes nothing, and a message names
  // the file and the reason.
  void ImportEntryFile(const std::string& path);
  // The sender and bank summaries from the settings, then ComposeFields.
  void RefreshSenderSummary();

  // The print command: amount checks, printing, storing the address, the collection voucher
  // after a parcel form, and the emptied entry.
  void PrintEntry();
  // "&Sammeldruck…": the forms of an order list, rows without a kind of their own in the kind
  // shown.
  void PrintOrderList();
  // "Neu" and "Letzter".
  void NewEntry();
  void LoadLastEntry();
  // "&Journal": the list of printed forms; a row chosen for a reprint comes into the entry.
  void OpenJournal();
  // The values of a journal row into the entry, ready to print again.
  void LoadReprint(const store::JournalRow& row);

  // The sender dialog, then the summaries; the address search, whose choice is loaded with the
  // amount 0 and the focus in the amount edit; the options sheet; the clipboard import.
  void EditSenderData();
  void SearchAddress();
  void EditOptions();
  void PasteAddress();

  // The entry, read and written directly by the flows that work on it (print, search, paste).
  FormEntry& Entry() { return entry_; }
  const FormEntry& Entry() const { return entry_; }
  CFormCtrl& Preview() { return preview_; }
  // Puts the keyboard focus into a control of the window; an edit's text is selected.
  void FocusControl(int id);

 private:
  void OnLeaveField();
  // The form picture of `kind` under the preview; the status bar names a missing picture.
  void ShowBackground(FormKind kind);

  CFormCtrl preview_;
  FormEntry entry_;
  // Set while a handler shows messages or moves the focus itself: the focus changes it causes
  // are not the user leaving a field.
  bool busy_ = false;
  // The status bar carries the note of a missing form picture.
  bool pictureNoteShown_ = false;
};

}  // namespace app
