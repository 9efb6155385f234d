#include "app/formular_dlg.h"

#include <QKeySequence>
#include <QLabel>
#include <QShortcut>
#include <QTimer>

#include "app/absender_dlg.h"
#include "app/batch_print_command.h"
#include "app/clipboard_import.h"
#include "app/command_strings.h"
#include "app/journal_dlg.h"
#include "app/journal_status.h"
#include "app/message_text.h"
#include "app/new_entry.h"
#include "app/open_manual.h"
#include "app/options_sheet.h"
#include "app/print_flow.h"
#include "app/progress_status_bar.h"
#include "app/search_flow.h"
#include "app/store_call.h"
#include "form/bank_data_check.h"
#include "form/compose.h"
#include "form/entry_file.h"
#include "form/field_captions.h"
#include "form/layout.h"
#include "form/money.h"
#include "form/money_fee.h"
#include "platform/picture.h"
#include "platform/qt_text.h"
#include "platform/widgets/data_exchange.h"
#include "platform/widgets/edit.h"
#include "platform/widgets/message_box.h"
#include "res/strings.h"
#include "settings/cached_data_ini.h"
#include "settings/data_ini.h"
#include "store/address_store.h"
#include "store/journal.h"
#include "text/cp1252_literal.h"
#include "time/date.h"
#include "ui/controls/label_ctrl.h"
#include "ui/html_ctrl.h"
#include "ui/markup.h"
#include "ui/skin/ddx.h"
#include "ui/skin_settings.h"

namespace app {
namespace {

using namespace text::literals;

using namespace form_ids;

// The edits whose leaving takes their text into the entry.
constexpr int kEntryEdits[] = {kName, kName2, kStrasse, kStadt, kLand, kVerwendung, kVerwendung2, kBetrag, kDatum};

// Controls that move and widen with the window but keep their height.
constexpr int kKeepHeight[] = {kName,       kName2,        kStrasse,    kStadt,           kLand,
                               kVerwendung, kVerwendung2,  kDatum,      kBetrag,          kNameLabel,
                               kName2Label, kStrasseLabel, kStadtLabel, kVerwendungLabel, kVerwendung2Label,
                               kDatumLabel, kBetragLabel,  kLandLabel,  kSearchButton,    kPrintButton,
                               kNewButton,  kLastButton};

bool IsEntryEdit(int id) {
  for (int edit : kEntryEdits) {
    if (edit == id) return true;
  }
  return false;
}

class BusyScope {
 public:
  explicit BusyScope(bool& flag) : flag_(flag), was_(flag) { flag_ = true; }
  ~BusyScope() { flag_ = was_; }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;

 private:
  bool& flag_;
  bool was_;
};

std::string StringOf(int id) { return res::LoadString(id).value_or(""); }

// The summaries of the sender and the bank account beside the form, as markup: a text for none
// stored, else one that takes the values in the order of the comments.
constexpr int kNoSenderStringId = 129;
constexpr int kSummaryMinPoints = 6;
constexpr int kSenderStringId = 130;           // name, street, town
constexpr int kSenderWithName2StringId = 131;  // name, second name line, street, town
constexpr int kNoBankStringId = 132;
constexpr int kBankStringId = 133;  // bank, bank code, account number, holder

std::string EntryFileRefusal(const std::string& path, settings::ReadStatus status) {
  std::string text = std::string("Die Sendung aus „"_cp) + path + std::string("“ wurde nicht übernommen: "_cp);
  switch (status) {
    case settings::ReadStatus::kMissing:
      text += "Die Datei gibt es nicht.";
      break;
    case settings::ReadStatus::kNotRegular:
      text += "Das ist keine gewöhnliche Datei, sondern ein Ordner, eine Pipe oder ein Gerät."_cp;
      break;
    case settings::ReadStatus::kTooLarge:
      text += "Die Datei ist größer als 1 MB."_cp;
      break;
    case settings::ReadStatus::kRead:
    case settings::ReadStatus::kFailed:
      text += "Die Datei lässt sich nicht lesen."_cp;
      break;
  }
  return text;
}

}  // namespace

CFormularDlg::CFormularDlg() {
  templateId_ = form_ids::kTemplate;
  menuId_ = kMenuId;
  toolbarId_ = kToolbarId;
  toolbarBitmapId_ = 0;
  entry_.lastNummer = CDataIni().Get(settings::keys::kLastNummer);
  entry_.datum = TodaysPostingDate();
}

CFormularDlg::~CFormularDlg() = default;

void CFormularDlg::DoDataExchange(platform::DataExchange& dx) {
  ui::CBgChildDlg::DoDataExchange(dx);
  using platform::DDV_MaxChars;
  using platform::DDX_Text;
  DDX_Text(dx, kName, entry_.name);
  DDV_MaxChars(dx, entry_.name, kAddressLineChars);
  DDX_Text(dx, kName2, entry_.name2);
  DDV_MaxChars(dx, entry_.name2, kAddressLineChars);
  DDX_Text(dx, kStrasse, entry_.strasse);
  DDV_MaxChars(dx, entry_.strasse, kAddressLineChars);
  DDX_Text(dx, kStadt, entry_.stadt);
  DDV_MaxChars(dx, entry_.stadt, kAddressLineChars);
  DDX_Text(dx, kVerwendung, entry_.verwendung);
  DDV_MaxChars(dx, entry_.verwendung, kPurposeChars);
  DDX_Text(dx, kVerwendung2, entry_.verwendung2);
  DDV_MaxChars(dx, entry_.verwendung2, kPurposeChars);
  // Only a form that prints amount plus fee needs room for the fee in its boxes.
  DDX_Amount(dx, kBetrag, entry_.betrag, FeeOnForm(entry_.formKind, ReadFee(CDataIni()).fee));
  // The date travels as a date, so the member always holds either nothing or "dd.mm.yyyy".
  CDate date;
  if (!date.Parse(entry_.datum)) date.Clear();
  DDX_DateField(dx, kDatum, date);
  entry_.datum = date.Format();
  DDX_Text(dx, kLand, entry_.land);
  DDV_MaxChars(dx, entry_.land, kLandChars);
}

bool CFormularDlg::OnInitDialog() {
  ui::CBgChildDlg::OnInitDialog();

  SubclassDlgItem(kPreview, &preview_);
  preview_.FitToA4();
  ui::ResizeEntry entry;
  if (GetResizeEntry(kPreview, entry)) {
    const QRect r = preview_.geometry();
    entry.left = r.left();
    entry.top = r.top();
    entry.right = r.left() + r.width();
    entry.bottom = r.top() + r.height();
    SetResizeEntry(kPreview, entry);
  }
  for (int id : kKeepHeight) {
    if (GetResizeEntry(id, entry)) {
      entry.keepHeight = true;
      SetResizeEntry(id, entry);
    }
  }

  preview_.SetFillColor(ui::GetSkinSettings().childDialog.familyColor);
  ShowBackground(Nachnahmebrief);
  preview_.SetForm(ComposedForm(Nachnahmebrief));

  // At a large screen scale the window has room for the summaries only in smaller print; a scroll
  // bar would hide their last line.
  for (int id : {kSenderSummary, kBankSummary}) {
    if (auto* summary = dynamic_cast<ui::CHtmlCtrl*>(GetDlgItem(id))) summary->SetShrinkToFit(kSummaryMinPoints);
  }
  for (int id : {kSenderHeading, kRecipientHeading}) {
    if (auto* heading = dynamic_cast<ui::CLabelCtrl*>(GetDlgItem(id))) {
      heading->SetBackgroundColor(platform::Rgb(0, 0, 0));
      heading->SetTextColor(platform::Rgb(255, 255, 255));
    }
  }

  // Ctrl+N does what the "Neu" button does, while the button can be pressed.
  auto* newEntry = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_N), this);
  newEntry->setContext(Qt::WidgetWithChildrenShortcut);
  connect(newEntry, &QShortcut::activated, this, [this] {
    if (QWidget* button = GetDlgItem(kNewButton); button && button->isEnabled()) NewEntry();
  });

  ApplyEnableRules();
  UpdateData(false);
  RefreshSenderSummary();
  // Once the window stands in its frame, whose status bar shows the open sum.
  QTimer::singleShot(0, this, [this] { ShowOpenTotal(this); });
  return true;
}

bool CFormularDlg::OnCommand(int id, int code) {
  if (code == platform::notify::kKillFocus) {
    if (!IsEntryEdit(id)) return false;
    OnLeaveField();
    return true;
  }
  if (code != platform::notify::kClicked) return ui::CBgChildDlg::OnCommand(id, code);

  FormKind kind = Nachnahmebrief;
  if (FormKindFromCommand(id, kind)) {
    // The kind already shown is left alone: nothing is recomposed or redrawn.
    if (kind != entry_.formKind) {
      entry_.formKind = kind;
      SelectFormKind(kind);
    }
    return true;
  }
  switch (id) {
    case commands::kPrint:
      PrintEntry();
      return true;
    case commands::kBatchPrint:
      PrintOrderList();
      return true;
    case commands::kJournal:
      OpenJournal();
      return true;
    case commands::kSenderData:
      EditSenderData();
      return true;
    case commands::kSearch:
      SearchAddress();
      return true;
    case commands::kManual:
      ShowManual(this);
      return true;
    case commands::kOptions:
      EditOptions();
      return true;
    case commands::kPaste:
      PasteAddress();
      return true;
    // The buttons post their commands, so the flows start after the click has been handled.
    case kPrintButton:
      platform::PostCommand(this, commands::kPrint);
      return true;
    case kSearchButton:
      platform::PostCommand(this, commands::kSearch);
      return true;
    case kNewButton:
      NewEntry();
      return true;
    case kLastButton:
      LoadLastEntry();
      return true;
    default:
      return ui::CBgChildDlg::OnCommand(id, code);
  }
}

bool CFormularDlg::OnUpdateCommand(platform::CommandUI& ui) {
  FormKind kind = Nachnahmebrief;
  if (FormKindFromCommand(ui.id, kind)) {
    ui.Enable(true);
    ui.SetCheck(kind == entry_.formKind);
    return true;
  }
  if (ui.id == commands::kPaste) {
    ui.Enable(CanPasteFromClipboard());
    return true;
  }
  return false;
}

void CFormularDlg::ComposeFields() { ComposeFields(CachedDataIni()); }

void CFormularDlg::ComposeFields(const CDataIni& settings) {
  if (const ComposedForm* shown = preview_.GetForm()) {
    ComposedForm form = ComposeForm(entry_, settings, shown->GetKind());
    // The black box is decided when a kind is chosen and stays until the next choice.
    form.SetMode(shown->GetMode());
    preview_.SetForm(std::move(form));
  }
  preview_.Refresh();
  ApplyEnableRules();
}

void CFormularDlg::SelectFormKind(FormKind kind) {
  ShowBackground(kind);
  preview_.SetForm(ComposeForm(entry_, CachedDataIni(), kind));
  preview_.Refresh();
  ApplyEnableRules();
}

void CFormularDlg::ShowBackground(FormKind kind) {
  const std::string path = GetFormPicturePath(kind);
  preview_.SetBackground(path);
  // The preview shows the boxes on white without its picture; the status bar says why.
  platform::Picture picture;
  const bool missing = !picture.Load(path);
  auto* statusBar = window()->findChild<CProgressStatusBar*>();
  if (!statusBar) return;
  if (missing) {
    statusBar->MessagePane()->setText(
        platform::ToQString(std::string("Das Bild des Formulars fehlt oder ist beschädigt: "_cp) + path +
                            std::string(" – die Felder stehen auf weißem Grund."_cp)));
    pictureNoteShown_ = true;
  } else if (pictureNoteShown_) {
    statusBar->MessagePane()->setText(platform::ToQString(res::LoadString(kIdleTextId).value_or("")));
    pictureNoteShown_ = false;
  }
}

void CFormularDlg::ApplyEnableRules() {
  auto enable = [this](int id, bool on) {
    if (QWidget* control = GetDlgItem(id)) control->setEnabled(on);
  };
  enable(kLastButton, entry_.lastNummer > 0 && entry_.lastNummer != entry_.loadedNumber);
  enable(kNewButton, entry_.loadedNumber > 0);
  // What the form shown does not print cannot be typed, and its edit says so; the members keep
  // their values. The recipient's lines stay open on every form: they are the address book's record.
  const FormKind kind = preview_.GetForm() ? preview_.GetForm()->GetKind() : entry_.formKind;
  constexpr std::pair<int, const char*> kPrintedOnlySomewhere[] = {
      {kVerwendung, "verwendung"}, {kVerwendung2, "verwendung2"}, {kBetrag, "betrag"}, {kDatum, "datum"}};
  for (const auto& [id, entryKey] : kPrintedOnlySomewhere) {
    const bool printed = KindPrintsEntryField(kind, entryKey);
    enable(id, printed);
    if (QWidget* control = GetDlgItem(id)) {
      control->setToolTip(
          printed ? QString() : platform::ToQString(std::string("Wird ") + FormPaperName(kind) + " nicht gedruckt."));
    }
  }
}

void CFormularDlg::OnLeaveField() {
  // The date message and the focus going back to the date edit would otherwise come round again.
  if (busy_) return;
  BusyScope busy(busy_);
  // Rewrites the edits in their normal form (12,50 €, 05.03.2005) when all of them were taken.
  if (UpdateData(true)) UpdateData(false);
  // Also after a refused date: the fields taken before it are shown.
  ComposeFields();
}

void CFormularDlg::FocusControl(int id) {
  QWidget* control = GetDlgItem(id);
  if (!control) return;
  control->setFocus(Qt::OtherFocusReason);
  // As a dialog gives an edit the focus: its whole text selected, so typing replaces it.
  if (auto* edit = dynamic_cast<platform::Edit*>(control)) edit->selectAll();
}

void CFormularDlg::NewEntry() {
  BusyScope busy(busy_);
  StartNewEntry(entry_);
  entry_.loadedNumber = 0;
  UpdateData(false);
  ComposeFields();
  FocusControl(kName);
}

void CFormularDlg::LoadLastEntry() {
  if (entry_.lastNummer <= 0) return;
  store::Address address;
  store::Lookup found = store::Lookup::kFailed;
  const int32_t last = entry_.lastNummer;
  CallAddressStore([&](store::AddressStore& addresses) { found = addresses.Find(last, address); });
  if (found != store::Lookup::kFound) return;
  BusyScope busy(busy_);
  LoadAddressIntoEntry(address, entry_);
  UpdateData(false);
  ComposeFields();
  FocusControl(kBetrag);
}

void CFormularDlg::ImportEntryFile(const std::string& path) {
  EntryFileRead read;
  if (!ReadEntryFile(path, entry_, read)) {
    // The window stays as it is; the user learns why the consignment is not in it.
    if (!read.problem.empty()) {
      platform::MessageBoxUtf8("Die Eintragsdatei " + path + " wird nicht übernommen: " + read.problem,
                               platform::mb::kOk | platform::mb::kIconExclamation, this);
    } else {
      platform::MessageBox(EntryFileRefusal(path, read.status), platform::mb::kOk | platform::mb::kIconExclamation,
                           this);
    }
    return;
  }
  UpdateData(false);
  ComposeFields();
  if (!read.replaced.Empty())
    platform::MessageBoxUtf8(text::ReplacementMessage(read.replaced),
                             platform::mb::kOk | platform::mb::kIconInformation, this);
}

void CFormularDlg::RefreshSenderSummary() {
  const CachedDataIni ini;
  // The summaries are markup; the sender's texts are shown as typed.
  const std::string name = ui::EscapeMarkup(ini.GetName()), name2 = ui::EscapeMarkup(ini.GetName2()),
                    strasse = ui::EscapeMarkup(ini.GetStrasse()), stadt = ui::EscapeMarkup(ini.GetStadt());
  std::string sender;
  if (name.empty() && name2.empty() && strasse.empty() && stadt.empty()) {
    sender = StringOf(kNoSenderStringId);
  } else if (name2.empty()) {
    sender = FormatMessageText(StringOf(kSenderStringId), {name, strasse, stadt});
  } else {
    sender = FormatMessageText(StringOf(kSenderWithName2StringId), {name, name2, strasse, stadt});
  }
  SetDlgItemText(kSenderSummary, sender);

  // Account number and bank code as the parcel forms print them (taken from a German IBAN).
  const PrintedAccount printed = AccountToPrint(ini);
  const std::string bank = ui::EscapeMarkup(ini.GetBank()), blz = ui::EscapeMarkup(printed.blz),
                    kto = ui::EscapeMarkup(printed.kto), inhaber = ui::EscapeMarkup(ini.GetInhaber());
  const std::string account = bank.empty() && blz.empty() && kto.empty() && inhaber.empty()
                                  ? StringOf(kNoBankStringId)
                                  : FormatMessageText(StringOf(kBankStringId), {bank, blz, kto, inhaber});
  SetDlgItemText(kBankSummary, account);
  ComposeFields(ini);
}

void CFormularDlg::PrintEntry() {
  BusyScope busy(busy_);
  RunPrintFlow(*this);
  ShowOpenTotal(this);
}

void CFormularDlg::PrintOrderList() {
  BusyScope busy(busy_);
  RunBatchPrintCommand(this, entry_.formKind);
  ShowOpenTotal(this);
}

void CFormularDlg::OpenJournal() {
  BusyScope busy(busy_);
  if (!store::journal::Kept()) {
    platform::MessageBox(store::journal::NotKeptText(), platform::mb::kOk | platform::mb::kIconInformation, this);
    return;
  }
  // The values typed so far are kept in the entry before the journal may replace them.
  UpdateData(true);
  CJournalDlg dialog(this);
  const bool chosen = dialog.exec() == QDialog::Accepted && dialog.ReprintRow();
  // Also without a change made here: another copy may have printed or marked rows meanwhile.
  ShowOpenTotal(this);
  if (chosen) LoadReprint(*dialog.ReprintRow());
}

void CFormularDlg::LoadReprint(const store::JournalRow& row) {
  BusyScope busy(busy_);
  LoadJournalRowIntoEntry(row, entry_);
  UpdateData(false);
  SelectFormKind(entry_.formKind);
  ApplyEnableRules();
  FocusControl(kPrintButton);
}

// The dialogs below take the focus from an edit when they open; that is not the user leaving it.

void CFormularDlg::EditSenderData() {
  BusyScope busy(busy_);
  if (RunSenderDialog(this)) RefreshSenderSummary();
}

void CFormularDlg::SearchAddress() {
  BusyScope busy(busy_);
  if (!RunAddressSearch(this, entry_)) return;
  UpdateData(false);
  ComposeFields();
  FocusControl(kBetrag);
}

void CFormularDlg::EditOptions() {
  BusyScope busy(busy_);
  // The new offsets and fee go into the preview and the next print at once.
  if (RunOptionsSheet(this, entry_.formKind)) ComposeFields();
}

void CFormularDlg::PasteAddress() {
  BusyScope busy(busy_);
  UpdateData(true);
  switch (ApplyClipboardText(entry_, this)) {
    case PasteOutcome::kAddressBlock:
      UpdateData(false);
      ComposeFields();
      break;
    case PasteOutcome::kConsignment:
      UpdateData(false);
      // Recomposes also when the kind was shown already.
      SelectFormKind(entry_.formKind);
      break;
    case PasteOutcome::kNoText:
    case PasteOutcome::kInvalidFormat:
    case PasteOutcome::kRefusedCharacter:
    case PasteOutcome::kAmountBelowFee:
      // Nothing changed: the window still shows the entry it holds.
      break;
  }
}

}  // namespace app
