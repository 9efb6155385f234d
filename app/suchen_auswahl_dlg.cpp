#include "app/suchen_auswahl_dlg.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QScreen>
#include <QShortcut>
#include <QTableView>
#include <algorithm>

#include "app/address_edit_dlg.h"
#include "app/address_list_loader.h"
#include "app/address_list_model.h"
#include "app/doubles_dlg.h"
#include "app/store_call.h"
#include "app/vimbrel_client.h"
#include "platform/widgets/command_event.h"
#include "platform/widgets/file_dialog.h"
#include "platform/widgets/message_box.h"
#include "settings/data_ini.h"
#include "settings/output_file.h"
#include "settings/settings_changes.h"
#include "store/address_csv.h"
#include "store/address_store.h"
#include "store/merged_numbers.h"
#include "store/same_customer.h"
#include "text/cp1252.h"
#include "text/cp1252_literal.h"
#include "text/split_text.h"
#include "ui/markup.h"

namespace app {
namespace {

using namespace text::literals;

constexpr unsigned kStyleInformation = 64;        // information icon, OK
constexpr unsigned kStyleDeleteQuestion = 0x121;  // OK and Cancel, question icon, Cancel default
// The dialog shows once this many rows are in, or all of them: a screen to look at.
constexpr int kFirstScreen = 64;
// How many addresses a delete question names before it counts the rest.
constexpr size_t kNamedInQuestion = 8;

std::string Number(int64_t n) { return std::to_string(n); }

// "4711, Kühne, Schloßallee 3, 10115 Berlin" of a row: its number and its non-empty texts.
std::string RowSummary(const AddressListModel& model, int row) {
  std::string text = Number(model.NummerAt(row));
  for (auto column :
       {AddressListModel::kName, AddressListModel::kName2, AddressListModel::kStrasse, AddressListModel::kStadt}) {
    const std::string_view cell = model.TextAt(row, column);
    if (!cell.empty()) text += ", " + std::string(cell);
  }
  return text;
}

std::string Addresses(size_t n) {
  return n == 1 ? std::string("1 Adresse") : Number(static_cast<int64_t>(n)) + " Adressen";
}

void Say(const std::string& text, QWidget* parent) {
  platform::MessageBox(text, platform::mb::kOk | platform::mb::kIconInformation, parent);
}
void Warn(const std::string& text, QWidget* parent) {
  platform::MessageBox(text, platform::mb::kOk | platform::mb::kIconExclamation, parent);
}

std::vector<int> Numbers(const std::string& text) {
  std::vector<int> numbers;
  CSplitText parts(text, ',');
  for (int i = 0; i < parts.GetCount(); ++i) numbers.push_back(std::atoi(parts.GetPart(i).c_str()));
  return numbers;
}

}  // namespace

CSuchenAuswahlDlg::CSuchenAuswahlDlg(QWidget* parent) : ui::CBgDlg(kTemplateId, parent) {}

CSuchenAuswahlDlg::~CSuchenAuswahlDlg() {
  // The reading never outlives the dialog it fills.
  if (loader_) loader_->Stop();
}

bool CSuchenAuswahlDlg::OnInitDialog() {
  ui::CBgDlg::OnInitDialog();
  auto* list = new QTableView();
  if (!SubclassDlgItem(kListId, list)) {
    delete list;
    return true;
  }
  list_ = list;
  model_ = new AddressListModel(this);
  list_->setModel(model_);
  // Compact rows of one height, no row titles, no grid: a list, not a spreadsheet.
  list_->verticalHeader()->hide();
  list_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  list_->verticalHeader()->setDefaultSectionSize(list_->fontMetrics().height() + 4);
  list_->setShowGrid(false);
  list_->setWordWrap(false);
  list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  list_->setAlternatingRowColors(true);
  // The rows stay in the store's order until a title is clicked.
  list_->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
  list_->setSortingEnabled(true);
  list_->horizontalHeader()->setSortIndicatorShown(true);
  list_->horizontalHeader()->setSectionsMovable(false);
  list_->horizontalHeader()->setHighlightSections(false);
  // A wide window leaves room beside the columns rather than one date column as wide as the rest.
  list_->horizontalHeader()->setStretchLastSection(false);
  // The key of every list: the same question as the button.
  auto* deleteKey = new QShortcut(QKeySequence::Delete, list_, nullptr, nullptr, Qt::WidgetShortcut);
  QObject::connect(deleteKey, &QShortcut::activated, this, [this] {
    if (QWidget* button = GetDlgItem(kDeleteButtonId); button && button->isEnabled()) OnDeleteAddresses();
  });
  QObject::connect(list_, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
    // OK runs once the click has been processed.
    if (index.isValid()) platform::PostCommand(this, platform::kDialogOk, platform::notify::kClicked);
  });

  // Each control keeps its distance to the edges it sits at as the window grows.
  laidOutFor_ = size();
  for (QWidget* control : GetControls()) places_.emplace_back(platform::GetDlgCtrlID(control), control->geometry());
  panel_ = GetContentPanel();

  text::LowerInPlace(term);
  selectedNumber = 0;
  loader_ = std::make_unique<AddressListLoader>(
      [this](AddressRowBatch&& batch) {
        const bool first = model_->rowCount() == 0;
        model_->Append(std::move(batch));
        if (first && shown_) SelectRow(0);
      },
      [this](bool readWhole) { OnLoaded(readWhole); });
  EnableActions();
  loader_->Start(store::GetAddressStore(), term);
  while (!loader_->Done() && model_->rowCount() < kFirstScreen) {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents);
  }
  if (loader_->Done() && model_->rowCount() == 1) {
    selectedNumber = model_->NummerAt(0);
    EndDialog(platform::kDialogOk);
    return true;
  }
  // A store that could not be read has shown its error; the list then shows what was read.
  if (nothingFound_) {
    EndDialog(platform::kDialogCancel);
    return true;
  }
  shown_ = true;
  setSizeGripEnabled(true);
  setMinimumSize(laidOutFor_);
  RestoreLayout();
  // Ready for the keyboard: the first row chosen, Enter takes it, the arrows move on.
  SelectRow(0);
  list_->setFocus(Qt::OtherFocusReason);
  return false;  // the focus is set
}

void CSuchenAuswahlDlg::OnLoaded(bool readWhole) {
  if (!model_) return;
  if (model_->rowCount() == 0 && readWhole) nothingFound_ = true;
  // Rows that came in after a title was clicked go into their places.
  if (model_->SortColumn() >= 0) model_->sort(model_->SortColumn(), model_->SortOrder());
  EnableActions();
}

bool CSuchenAuswahlDlg::Loading() const { return loader_ && !loader_->Done(); }

void CSuchenAuswahlDlg::WaitUntilLoaded() {
  while (Loading()) {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents);
  }
}

void CSuchenAuswahlDlg::EnableActions() {
  // While rows come in, the store is being read: nothing else may call it meanwhile.
  const bool loaded = !Loading();
  for (int id : {kDeleteButtonId, kEditButtonId, kDoublesButtonId, kExportButtonId}) {
    if (QWidget* button = GetDlgItem(id)) button->setEnabled(loaded);
  }
  if (QWidget* restore = GetDlgItem(kRestoreButtonId)) restore->setEnabled(loaded && !deleted_.empty());
}

void CSuchenAuswahlDlg::SelectRow(int row) {
  if (!list_ || !model_ || model_->rowCount() == 0) return;
  row = std::clamp(row, 0, model_->rowCount() - 1);
  const QModelIndex index = model_->index(row, 0);
  list_->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  list_->scrollTo(index);
}

std::vector<int32_t> CSuchenAuswahlDlg::SelectedNumbers() const {
  std::vector<int32_t> numbers;
  if (!list_ || !model_) return numbers;
  QModelIndexList rows = list_->selectionModel()->selectedRows();
  std::sort(rows.begin(), rows.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
  for (const QModelIndex& index : rows) numbers.push_back(model_->NummerAt(index.row()));
  return numbers;
}

void CSuchenAuswahlDlg::OnSize(int cx, int cy) {
  ui::CBgDlg::OnSize(cx, cy);
  if (places_.empty()) return;
  const int dw = cx - laidOutFor_.width();
  const int dh = cy - laidOutFor_.height();
  const int listBottom = [&] {
    for (const auto& [id, rect] : places_) {
      if (id == kListId) return rect.bottom();
    }
    return 0;
  }();
  for (const auto& [id, rect] : places_) {
    QWidget* control = GetDlgItem(id);
    if (!control) continue;
    QRect r = rect;
    if (id == kListId) {
      r.setSize(r.size() + QSize(dw, dh));
    } else if (id == kLabelId) {
      r.setWidth(r.width() + dw);
    } else if (r.top() > listBottom) {
      // The buttons below the list stay with the bottom; OK and Cancel with the right edge too.
      r.translate(id == platform::kDialogOk || id == platform::kDialogCancel ? dw : 0, dh);
    }
    control->setGeometry(r);
  }
  SetContentPanel({panel_.left, panel_.top, panel_.right + dw, panel_.bottom + dh});
  update();
}

void CSuchenAuswahlDlg::RestoreLayout() {
  const CDataIni ini;
  const std::vector<int> size = Numbers(ini.Get(settings::keys::kAuswahlFenster));
  if (size.size() == 2 && size[0] > 0 && size[1] > 0) {
    QSize wanted(std::max(size[0], laidOutFor_.width()), std::max(size[1], laidOutFor_.height()));
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
      wanted = wanted.boundedTo(screen->availableGeometry().size()).expandedTo(laidOutFor_);
    }
    resize(wanted);
  }
  const std::vector<int> widths = Numbers(ini.Get(settings::keys::kAuswahlSpalten));
  settingWidths_ = true;
  for (int c = 0; c < AddressListModel::kColumnCount; ++c) {
    if (static_cast<int>(widths.size()) == AddressListModel::kColumnCount && widths[c] > 0) {
      list_->setColumnWidth(c, widths[c]);
    } else {
      // By what the first screen of rows holds.
      list_->resizeColumnToContents(c);
    }
  }
  settingWidths_ = false;
  // Only widths the user set are kept; the others follow the rows of each search.
  QObject::connect(list_->horizontalHeader(), &QHeaderView::sectionResized, this, [this] {
    if (!settingWidths_) widthsSetByUser_ = true;
  });
}

void CSuchenAuswahlDlg::SaveLayout() {
  if (!shown_ || !list_) return;
  std::string widths;
  for (int c = 0; c < AddressListModel::kColumnCount; ++c) {
    widths += (c ? "," : "") + Number(list_->columnWidth(c));
  }
  // The size is a convenience: a settings file that cannot be written is not worth a message
  // here; the next write of a setting that matters says so.
  settings::Changes changes;
  changes.Set(settings::keys::kAuswahlFenster, Number(width()) + "," + Number(height()));
  if (widthsSetByUser_) changes.Set(settings::keys::kAuswahlSpalten, widths);
  CDataIni().Write(changes);
}

void CSuchenAuswahlDlg::OnDestroy() {
  if (loader_) loader_->Stop();
  SaveLayout();
  ui::CBgDlg::OnDestroy();
}

void CSuchenAuswahlDlg::OnOK() {
  // A posted OK may arrive after the dialog has already ended.
  if (!IsWindowCreated()) return;
  const std::vector<int32_t> chosen = SelectedNumbers();
  if (chosen.empty()) {
    MarkupMessageBoxId(kMessageNoneChosen, kStyleInformation);
    return;
  }
  if (loader_) loader_->Stop();
  selectedNumber = chosen.front();
  EndDialog(platform::kDialogOk);
}

void CSuchenAuswahlDlg::OnCancel() {
  if (loader_) loader_->Stop();
  ui::CBgDlg::OnCancel();
}

bool CSuchenAuswahlDlg::OnCommand(int id, int code) {
  if (code == platform::notify::kClicked) {
    switch (id) {
      case kDeleteButtonId:
        OnDeleteAddresses();
        return true;
      case kRestoreButtonId:
        OnRestore();
        return true;
      case kEditButtonId:
        OnEdit();
        return true;
      case kDoublesButtonId:
        OnFindDoubles();
        return true;
      case kExportButtonId:
        OnExport();
        return true;
      default:
        break;
    }
  }
  return ui::CBgDlg::OnCommand(id, code);
}

void CSuchenAuswahlDlg::OnDeleteAddresses() {
  if (Loading()) return;
  const std::vector<int32_t> numbers = SelectedNumbers();
  if (numbers.empty()) {
    MarkupMessageBoxId(kMessageNoneChosen, kStyleInformation);
    return;
  }
  std::string question = numbers.size() == 1
                             ? std::string("<strong>Adresse löschen</strong><br>"_cp)
                             : "<strong>" + Addresses(numbers.size()) + std::string(" löschen</strong><br>"_cp);
  for (size_t i = 0; i < numbers.size() && i < kNamedInQuestion; ++i) {
    if (i > 0) question += "<br>";
    question += "Adresse " + ui::EscapeMarkup(RowSummary(*model_, model_->RowOf(numbers[i])));
  }
  if (numbers.size() > kNamedInQuestion) {
    question += "<br>und " + Number(static_cast<int64_t>(numbers.size() - kNamedInQuestion)) + " weitere";
  }
  question += std::string(" löschen?"_cp);
  if (MarkupMessageBox(question, kStyleDeleteQuestion) != platform::kIdOk) return;
  const int firstRow = model_->RowOf(numbers.front());
  DeleteAddresses(numbers);
  SelectRow(firstRow);
}

std::vector<int32_t> CSuchenAuswahlDlg::DeleteAddresses(const std::vector<int32_t>& numbers) {
  std::vector<store::Address> taken;
  std::vector<int32_t> gone;
  for (const int32_t nummer : numbers) {
    store::Address address;
    store::Lookup found = store::Lookup::kFailed;
    store::Lookup deleted = store::Lookup::kFailed;
    CallAddressStore([&](store::AddressStore& addresses) {
      found = addresses.Find(nummer, address);
      deleted = addresses.Delete(nummer);
    });
    // A deletion that failed (a lock held too long, the server gone) has said why; its row stays,
    // as the address and the ones after it do. One that another copy deleted meanwhile goes too.
    if (deleted == store::Lookup::kFailed) break;
    if (deleted == store::Lookup::kFound && found == store::Lookup::kFound) taken.push_back(address);
    gone.push_back(nummer);
  }
  model_->Remove(gone);
  if (!taken.empty()) deleted_.push_back(std::move(taken));
  EnableActions();
  return gone;
}

void CSuchenAuswahlDlg::OnRestore() {
  if (Loading() || deleted_.empty()) return;
  std::vector<store::Address>& last = deleted_.back();
  std::vector<std::string> renumbered;
  std::vector<int32_t> restored;
  size_t done = 0;
  for (; done < last.size(); ++done) {
    store::Address address = last[done];
    store::HeldWrite written;
    store::StoredEntry stored;
    CallAddressStore([&](store::AddressStore& addresses) {
      written = addresses.Restore(address);
      // Its number has gone to another address meanwhile: kept as a new one rather than lost.
      if (written.state == store::HeldWrite::State::kGone) stored = addresses.StoreNew(address);
    });
    if (written.state == store::HeldWrite::State::kFailed) {
      Warn(written.reason, this);
      break;
    }
    if (written.state == store::HeldWrite::State::kGone) {
      if (stored.nummer <= 0) {
        Warn(stored.reason, this);
        break;
      }
      renumbered.push_back("Adresse " + Number(address.Nummer) + " ist jetzt Adresse " + Number(stored.nummer));
      address.Nummer = stored.nummer;
    }
    model_->Append(address);
    restored.push_back(address.Nummer);
  }
  last.erase(last.begin(), last.begin() + static_cast<std::ptrdiff_t>(done));
  if (last.empty()) deleted_.pop_back();
  if (model_->SortColumn() >= 0) model_->sort(model_->SortColumn(), model_->SortOrder());
  if (!restored.empty()) {
    list_->selectionModel()->clearSelection();
    for (const int32_t nummer : restored) {
      const QModelIndex index = model_->index(model_->RowOf(nummer), 0);
      list_->selectionModel()->select(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
      list_->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
      list_->scrollTo(index);
    }
  }
  if (!renumbered.empty()) {
    std::string text = std::string(
        "Die Nummer war inzwischen an eine andere Adresse vergeben; die Adresse wurde "
        "unter einer neuen Nummer wiederhergestellt:"_cp);
    for (const std::string& line : renumbered) text += "\n" + line;
    Say(text, this);
  }
  EnableActions();
}

void CSuchenAuswahlDlg::OnEdit() {
  if (Loading()) return;
  const std::vector<int32_t> numbers = SelectedNumbers();
  if (numbers.empty()) {
    MarkupMessageBoxId(kMessageNoneChosen, kStyleInformation);
    return;
  }
  const int32_t nummer = numbers.front();
  store::Address before;
  store::Lookup found = store::Lookup::kFailed;
  CallAddressStore([&](store::AddressStore& addresses) { found = addresses.Find(nummer, before); });
  if (found != store::Lookup::kFound) {
    Warn("Die Adresse " + Number(nummer) + " ist nicht mehr gespeichert.", this);
    if (found == store::Lookup::kMissing) model_->Remove({nummer});
    return;
  }
  CAddressEditDlg edit(this);
  edit.address = before;
  if (edit.DoModal() != platform::kDialogOk) return;
  if (store::SameTextsAndDates(edit.address, before)) return;
  // Another copy may have changed or deleted it while the dialog was open: its change is said
  // and kept, never written over.
  store::Address now;
  store::HeldWrite written;
  CallAddressStore([&](store::AddressStore& addresses) {
    found = addresses.Find(nummer, now);
    if (found == store::Lookup::kFound && store::SameTextsAndDates(now, before)) {
      written = addresses.UpdateIfHeld(edit.address);
    }
  });
  if (found != store::Lookup::kFound || written.state == store::HeldWrite::State::kGone) {
    Warn("Die Adresse " + Number(nummer) +
             std::string(" wurde inzwischen in einem anderen Programm gelöscht. Ihre Änderung wurde nicht "
                         "gespeichert."_cp),
         this);
    model_->Remove({nummer});
    return;
  }
  if (!store::SameTextsAndDates(now, before)) {
    Warn("Die Adresse " + Number(nummer) +
             std::string(" wurde inzwischen in einem anderen Programm geändert. Ihre Änderung wurde nicht "
                         "gespeichert; die Liste zeigt die Adresse jetzt, wie sie gespeichert ist."_cp),
         this);
    model_->Update(now);
    return;
  }
  if (written.state == store::HeldWrite::State::kFailed) {
    Warn(written.reason, this);
    return;
  }
  model_->Update(edit.address);
}

void CSuchenAuswahlDlg::OnFindDoubles() {
  if (Loading()) return;
  std::vector<store::DoubleCandidate> candidates(static_cast<size_t>(model_->rowCount()));
  for (int row = 0; row < model_->rowCount(); ++row) {
    candidates[static_cast<size_t>(row)] = {model_->NummerAt(row), model_->PrintedAt(row).Pack()};
  }
  const auto texts = [this](size_t i) {
    const int row = static_cast<int>(i);
    return store::CustomerTexts{
        model_->TextAt(row, AddressListModel::kName), model_->TextAt(row, AddressListModel::kName2),
        model_->TextAt(row, AddressListModel::kStrasse), model_->TextAt(row, AddressListModel::kStadt),
        model_->TextAt(row, AddressListModel::kLand)};
  };
  const std::vector<std::vector<size_t>> groups = store::DoubleGroups(candidates, texts);
  if (groups.empty()) {
    Say(std::string("In der Liste stehen keine doppelten Adressen."_cp), this);
    return;
  }
  CDoublesDlg doubles(this);
  for (const std::vector<size_t>& group : groups) {
    std::vector<int> rows(group.begin(), group.end());
    doubles.groups.push_back(std::move(rows));
  }
  doubles.model = model_;
  if (doubles.DoModal() != platform::kDialogOk || doubles.merges.empty()) return;

  std::vector<int32_t> merged;
  for (const auto& [from, into] : doubles.merges) merged.push_back(from);
  const std::vector<int32_t> gone = DeleteAddresses(merged);
  std::vector<std::pair<int32_t, int32_t>> done;
  for (const auto& merge : doubles.merges) {
    if (std::find(gone.begin(), gone.end(), merge.first) != gone.end()) done.push_back(merge);
  }
  // The journal's rows of the deleted ones name the kept address from now on (the file's journal;
  // the server's keeps the numbers it was given).
  std::string message;
  const bool fileJournal = &store::GetAddressStore() == &store::GetFileAddressStore();
  if (fileJournal && !store::RecordMerges(done, message)) Warn(message, this);
  if (done.size() < merged.size()) return;  // the failure has been said
  Say(Addresses(done.size()) + std::string(" gelöscht; es bleibt je Kunde die markierte Adresse. Mit "
                                           "„Wiederherstellen“ holen Sie sie zurück, solange diese Liste offen "
                                           "ist."_cp),
      this);
}

void CSuchenAuswahlDlg::OnExport() {
  if (Loading()) return;
  const std::optional<std::string> chosen =
      platform::GetSaveFileName(this, "Adressen exportieren", "CSV-Dateien (*.csv)", "adressen.csv");
  if (!chosen || chosen->empty()) return;
  const std::string& path = *chosen;
  std::vector<int32_t> shown = model_->Numbers();
  std::sort(shown.begin(), shown.end());
  std::vector<std::string> inputs;
  CallAddressStore([&](store::AddressStore& addresses) { inputs = addresses.Files(); });
  inputs.push_back(CDataIni().GetFilePath());
  std::string clash;
  int error = 0;
  settings::OutputStatus status = settings::CheckOutputTarget(path, inputs, &clash, &error);
  if (status != settings::OutputStatus::kOk) {
    Warn(text::FromUtf8Lossy(settings::OutputStatusText(status, path, error, clash)) + " Es wurde nichts exportiert.",
         this);
    return;
  }
  // Whole or not at all, in the format of the address tool's export.
  settings::OutputFile file;
  status = file.Create(path);
  size_t count = 0;
  bool read = false;
  if (status == settings::OutputStatus::kOk) {
    CallAddressStore([&](store::AddressStore& addresses) {
      read = store::WriteAddressCsv(
          [&](const store::AddressVisitor& visit) {
            return addresses.List([&](const store::Address& address) {
              return !std::binary_search(shown.begin(), shown.end(), address.Nummer) || visit(address);
            });
          },
          [&](std::string_view block) { file.Write(block.data(), block.size()); }, count, store::CsvEncoding::kUtf8,
          true);
    });
    if (!read) {
      file.Discard();
      Warn(std::string("Die Adressen konnten nicht vollständig gelesen werden. Es wurde nichts exportiert."_cp), this);
      return;
    }
    status = file.Commit();
  }
  if (status != settings::OutputStatus::kOk) {
    Warn(text::FromUtf8Lossy(settings::OutputStatusText(status, path, file.Error())), this);
    return;
  }
  Say(Addresses(count) + " nach " + text::FromUtf8Lossy(path) + " exportiert.", this);
}

}  // namespace app
