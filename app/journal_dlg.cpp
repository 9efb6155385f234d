/*
 * Shows the journal rows of a day range in a sortable table, with filter edits above it, a totals
 * line below it and action buttons at the bottom. The date edits set fromDay_ and toDay_, and
 * Reload loads that range into the JournalTableModel. The search box and the checkbox go through
 * ApplyFilter into the model's filter. The model's reset and data signals refresh the totals and
 * the buttons. Marking writes each row to the journal first and then into the model. One change
 * signal follows the whole batch. A reprint keeps a copy of the row and accepts the dialog, and
 * LoadJournalRowIntoEntry turns that copy into a form entry.
 */
#include "app/journal_dlg.h"

#include <QCheckBox>
#include <QDateTime>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

#include "app/journal_table_model.h"
#include "app/new_entry.h"
#include "platform/qt_text.h"
#include "platform/widgets/file_dialog.h"
#include "platform/widgets/message_box.h"
#include "settings/output_file.h"
#include "store/journal.h"
#include "store/journal_csv.h"
#include "text/cp1252.h"
#include "text/cp1252_literal.h"
#include "time/date.h"

namespace app {
namespace {

using namespace text::literals;

// Local midnight at the start of `day`, in Unix seconds.
int64_t StartOf(const QDate& day) { return QDateTime(day, QTime(0, 0)).toSecsSinceEpoch(); }

// Today's date as one number, year * 10000 + month * 100 + day, so month 3, day 5 ends the number
// in 0305; MarkSelected passes it to the journal and to the model as the state date.
int32_t Today() {
  CDate today;
  today.SetToday();
  return today.Year() * 10000 + today.Month() * 100 + today.Day();
}

QString DayText(const QDate& day) { return day.toString(QStringLiteral("dd.MM.yyyy")); }

// Starts with today's date; 10 characters is the length of "dd.MM.yyyy". The width is measured on
// a sample one digit longer than that, plus a 12-pixel margin for the frame.
QLineEdit* MakeDateEdit(QWidget* parent) {
  auto* edit = new QLineEdit(DayText(QDate::currentDate()), parent);
  edit->setMaxLength(10);
  edit->setToolTip(QStringLiteral("TT.MM.JJJJ, oder TT.MM für dieses Jahr"));
  edit->setFixedWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("00.00.00000")) + 12);
  return edit;
}

// The label is UTF-8, so umlauts like the one in "Schließen" arrive intact.
QPushButton* MakeButton(const char* utf8, QWidget* parent) {
  auto* button = new QPushButton(QString::fromUtf8(utf8), parent);
  // Enter in an edit or the list never presses a button by itself.
  button->setAutoDefault(false);
  return button;
}

// Singular only for exactly one: 1 gives "1 Zeile", while 0 and 2 give "0 Zeilen" and "2 Zeilen".
std::string Rows(size_t n) { return std::to_string(n) + (n == 1 ? " Zeile" : " Zeilen"); }

}  // namespace

CJournalDlg::CJournalDlg(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("journalDialog"));
  setWindowTitle(QStringLiteral("Journal"));
  model_ = new JournalTableModel(this);

  auto* fromLabel = new QLabel(QStringLiteral("&Von:"), this);
  from_ = MakeDateEdit(this);
  fromLabel->setBuddy(from_);
  auto* toLabel = new QLabel(QStringLiteral("B&is:"), this);
  to_ = MakeDateEdit(this);
  toLabel->setBuddy(to_);
  auto* searchLabel = new QLabel(QStringLiteral("&Suche:"), this);
  search_ = new QLineEdit(this);
  search_->setPlaceholderText(QStringLiteral("Empfänger oder Verwendung"));
  search_->setClearButtonEnabled(true);
  searchLabel->setBuddy(search_);
  openOnly_ = new QCheckBox(QStringLiteral("nur &offene"), this);

  auto* filters = new QHBoxLayout;
  filters->addWidget(fromLabel);
  filters->addWidget(from_);
  filters->addWidget(toLabel);
  filters->addWidget(to_);
  filters->addSpacing(12);
  filters->addWidget(searchLabel);
  filters->addWidget(search_, 1);
  filters->addSpacing(12);
  filters->addWidget(openOnly_);

  table_ = new QTableView(this);
  table_->setObjectName(QStringLiteral("journalTable"));
  table_->setModel(model_);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  table_->setSortingEnabled(true);
  // Matches the model's default sort (kTime ascending), for which JournalTableModel::Load skips
  // its own sort.
  table_->sortByColumn(JournalTableModel::kTime, Qt::AscendingOrder);
  table_->setAlternatingRowColors(true);
  table_->setWordWrap(false);
  table_->verticalHeader()->hide();
  // Rows of one height, so that a long list needs no measuring of every row.
  table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 6);
  QHeaderView* header = table_->horizontalHeader();
  header->setSectionResizeMode(QHeaderView::Interactive);
  header->setStretchLastSection(true);
  const int digit = table_->fontMetrics().horizontalAdvance(QLatin1Char('0'));
  // One width per column, in the order of JournalTableModel's Column enum; the loop reads
  // widths[c] for every c below kColumnCount, so a new column needs an entry here. The widths sum
  // to 136 digits, so with 7-pixel digits the columns take 136 * 7 + 9 * 12 = 1060 pixels.
  const int widths[] = {6, 16, 13, 26, 22, 12, 17, 16, 8};  // in digits
  int columnsWidth = 0;
  for (int c = 0; c < JournalTableModel::kColumnCount; ++c) {
    header->resizeSection(c, widths[c] * digit + 12);
    columnsWidth += widths[c] * digit + 12;
  }

  totals_ = new QLabel(this);
  totals_->setObjectName(QStringLiteral("journalTotals"));

  reprintButton_ = MakeButton("&Nachdrucken", this);
  paidButton_ = MakeButton("&Bezahlt", this);
  returnedButton_ = MakeButton("&Zurück", this);
  exportButton_ = MakeButton("&Exportieren…", this);
  auto* closeButton = MakeButton("S&chließen", this);
  reprintButton_->setToolTip(
      QStringLiteral("Die Werte der Zeile ins Formular übernehmen, um sie noch einmal zu drucken"));
  paidButton_->setToolTip(QStringLiteral("Die gewählten Nachnahmen mit dem heutigen Tag als bezahlt vermerken"));
  returnedButton_->setToolTip(QStringLiteral("Die gewählten Nachnahmen als vom Empfänger nicht angenommen vermerken"));
  exportButton_->setToolTip(QStringLiteral("Die angezeigten Zeilen als CSV-Datei für die Buchhaltung speichern"));

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(reprintButton_);
  buttons->addSpacing(12);
  buttons->addWidget(paidButton_);
  buttons->addWidget(returnedButton_);
  buttons->addSpacing(12);
  buttons->addWidget(exportButton_);
  buttons->addStretch(1);
  buttons->addWidget(closeButton);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(filters);
  layout->addWidget(table_, 1);
  layout->addWidget(totals_);
  layout->addLayout(buttons);
  // Wide enough for every column, as far as the screen allows.
  int width = columnsWidth + 60;
  // The parent's screen when there is a parent, else the primary one. Continuing the example, 1060
  // + 60 = 1120 pixels are cut to the available width minus 40 on a narrower screen.
  if (const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen())
    width = std::min(width, screen->availableGeometry().width() - 40);
  resize(width, 560);

  // A typed date counts once it is complete: with Enter or on leaving the edit.
  for (QLineEdit* edit : {from_, to_})
    connect(edit, &QLineEdit::editingFinished, this, [this, edit] { OnDateEdited(edit); });
  connect(search_, &QLineEdit::textChanged, this, &CJournalDlg::ApplyFilter);
  connect(openOnly_, &QCheckBox::toggled, this, &CJournalDlg::ApplyFilter);
  // Both signals count, because SelectedPlaces falls back to the current row when nothing is
  // selected.
  connect(table_->selectionModel(), &QItemSelectionModel::selectionChanged, this, &CJournalDlg::UpdateButtons);
  connect(table_->selectionModel(), &QItemSelectionModel::currentChanged, this, &CJournalDlg::UpdateButtons);
  // Load and Refilter both reset the model, so a new range and a new filter each end here.
  connect(model_, &QAbstractItemModel::modelReset, this, [this] {
    UpdateTotals();
    UpdateButtons();
  });
  // StatesShown emits dataChanged after marking, which changes the open sum.
  connect(model_, &QAbstractItemModel::dataChanged, this, &CJournalDlg::UpdateTotals);
  // A double click or Enter on a row does the same as "Nachdrucken".
  connect(table_, &QTableView::activated, this, &CJournalDlg::ReprintCurrent);
  connect(reprintButton_, &QPushButton::clicked, this, &CJournalDlg::ReprintCurrent);
  connect(paidButton_, &QPushButton::clicked, this, [this] { MarkSelected(store::PaymentState::kPaid); });
  connect(returnedButton_, &QPushButton::clicked, this, [this] { MarkSelected(store::PaymentState::kReturned); });
  connect(exportButton_, &QPushButton::clicked, this, &CJournalDlg::ExportShown);
  // Closing rejects, and only ReprintCurrent accepts, so after a plain close ReprintRow stays
  // empty.
  connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);

  // fromDay_ and toDay_ both start as today and loaded_ is still false, so this first call always
  // reads today's rows.
  Reload();
  table_->setFocus(Qt::OtherFocusReason);
}

CJournalDlg::~CJournalDlg() = default;

// On a parse failure, askingDate_ is held true while the message box is open, so the
// editingFinished that the box causes by taking the focus is ignored by OnDateEdited. The edit
// then gets back the text of the day it held, and the focus returns to it. On success the day is
// replaced and the text is rewritten in the normal form.
bool CJournalDlg::TakeDate(QLineEdit* edit, QDate& day) {
  CDate parsed;
  if (!parsed.Parse(platform::FromQString(edit->text()))) {
    askingDate_ = true;
    platform::MessageBox("Bitte geben Sie ein gültiges Datum ein."_cp, platform::mb::kOk, this);
    askingDate_ = false;
    edit->setText(DayText(day));
    edit->setFocus(Qt::OtherFocusReason);
    edit->selectAll();
    return false;
  }
  day = QDate(parsed.Year(), parsed.Month(), parsed.Day());
  edit->setText(DayText(day));
  return true;
}

void CJournalDlg::OnDateEdited(QLineEdit* edit) {
  // The message about a wrong date takes the focus: that is no second edit.
  if (askingDate_) return;
  // The edit decides which of the two days is updated; Reload runs only for a date that parsed.
  if (TakeDate(edit, edit == from_ ? fromDay_ : toDay_)) Reload();
}

void CJournalDlg::Reload() {
  // Same arithmetic as in the Reload comment below, applied to both days.
  const int64_t from = StartOf(fromDay_);
  // Through the whole of the last day; a range that ends before it begins holds nothing.
  const int64_t to = std::max(from, StartOf(toDay_.addDays(1)));
  // editingFinished fires on Enter and again when the edit loses focus, so an unchanged range is
  // not read twice. After a failed read loaded_ is false, and the next call tries again.
  if (loaded_ && from == loadedFrom_ && to == loadedTo_) return;
  std::string message;
  const bool read = model_->Load(from, to, message);
  loaded_ = read;
  loadedFrom_ = from;
  loadedTo_ = to;
  if (!read) platform::MessageBox(message, platform::mb::kOk | platform::mb::kIconExclamation, this);
  // Puts the cursor on the last shown row only when the view has no current row, so a reload keeps
  // a row the user already stands on.
  if (model_->rowCount() > 0 && !table_->currentIndex().isValid())
    table_->setCurrentIndex(model_->index(model_->rowCount() - 1, 0));
}

// A failed strict UTF-8 conversion of the search text still filters, through the lossy conversion.
// After each filter change the cursor goes to the first shown row.
void CJournalDlg::ApplyFilter() {
  store::JournalFilter filter;
  if (!text::FromUtf8(search_->text().toStdString(), filter.search))
    filter.search = text::FromUtf8Lossy(search_->text().toStdString());
  filter.openOnly = openOnly_->isChecked();
  model_->SetFilter(filter);
  if (model_->rowCount() > 0) table_->setCurrentIndex(model_->index(0, 0));
}

void CJournalDlg::UpdateTotals() {
  const store::JournalTotals totals = model_->Totals();
  // The first count is the filtered rows; the second is every row loaded for the date range.
  std::string text = Rows(totals.rows) + " von " + std::to_string(model_->List().Size()) + ", Nachnahmen " +
                     store::JournalMoneyShown(totals.amountCents) + ", davon offen " +
                     store::JournalMoneyShown(totals.openCents);
  totals_->setText(platform::ToQString(text));
}

// Returns list places, not view rows, sorted ascending. With no selection, the current row stands
// in alone, and the result is empty when there is neither.
std::vector<uint32_t> CJournalDlg::SelectedPlaces() const {
  std::vector<uint32_t> places;
  for (const QModelIndex& index : table_->selectionModel()->selectedRows())
    places.push_back(model_->PlaceOf(index.row()));
  if (places.empty() && table_->currentIndex().isValid())
    places.push_back(model_->PlaceOf(table_->currentIndex().row()));
  std::sort(places.begin(), places.end());
  return places;
}

void CJournalDlg::UpdateButtons() {
  const std::vector<uint32_t> places = SelectedPlaces();
  // Paid and returned are offered as soon as one chosen row has a payment state; rows without one
  // are skipped and reported in MarkSelected.
  const bool anyPayment = std::any_of(places.begin(), places.end(), [this](uint32_t p) {
    return model_->List().State(p) != store::PaymentState::kNone;
  });
  // Reprint needs only a current row, and export needs at least one shown row.
  reprintButton_->setEnabled(table_->currentIndex().isValid());
  paidButton_->setEnabled(anyPayment);
  returnedButton_->setEnabled(anyPayment);
  exportButton_->setEnabled(model_->rowCount() > 0);
}

void CJournalDlg::MarkSelected(store::PaymentState state) {
  const std::vector<uint32_t> places = SelectedPlaces();
  // Taken once, so every row marked in this batch gets the same date.
  const int32_t today = Today();
  size_t withoutPayment = 0;
  for (const uint32_t place : places) {
    const store::JournalList& list = model_->List();
    // Rows without a payment state never reach the journal and are only counted.
    if (list.State(place) == store::PaymentState::kNone) {
      ++withoutPayment;
      continue;
    }
    std::string message;
    const uint32_t lfd = list.Lfd(place);
    // The journal is written first, and the model copy changes only on kDone, so the list never
    // shows a state the journal did not take.
    switch (store::journal::SetState(lfd, state, today, message)) {
      case store::journal::StateResult::kDone:
        model_->StateChanged(place, state, today);
        statesChanged_ = true;
        break;
      case store::journal::StateResult::kNoPayment:
        ++withoutPayment;
        break;
      // Builds its own message from the row's number and then shares the error path below.
      case store::journal::StateResult::kNoSuchRow:
        message = "Keine Zeile " + std::to_string(lfd) + " im Journal.";
        [[fallthrough]];
      case store::journal::StateResult::kFailed:
        // What was marked before stays marked; the rest is left as it was.
        model_->StatesShown();
        platform::MessageBox(message + std::string("\nDie übrigen Zeilen wurden nicht geändert."_cp),
                             platform::mb::kOk | platform::mb::kIconExclamation, this);
        UpdateButtons();
        return;
    }
  }
  // One change signal for the whole batch, which also refreshes the totals.
  model_->StatesShown();
  if (withoutPayment > 0) {
    platform::MessageBox(Rows(withoutPayment) + std::string(" ohne Nachnahme (Inkassobeleg, normales Paket) "
                                                            "haben keinen Zahlungsstand und bleiben, wie sie sind."_cp),
                         platform::mb::kOk | platform::mb::kIconInformation, this);
  }
  // A row marked under "nur offene" leaves the list.
  if (openOnly_->isChecked()) ApplyFilter();
  UpdateButtons();
}

// The file name defaults to the start day in yyyy-MM-dd form. The target is checked before
// anything is written, and the whole CSV is built in memory. It holds a byte-order mark, the
// header and the shown rows in the view's order, since PlaceOf follows the filter and the sort. It
// is then created, written and committed. Any status other than kOk ends in one error message,
// with the error code and clash text the check or the file filled in.
void CJournalDlg::ExportShown() {
  const std::optional<std::string> path =
      platform::GetSaveFileName(this, "Journal exportieren", "CSV-Dateien (*.csv)",
                                "journal-" + fromDay_.toString(QStringLiteral("yyyy-MM-dd")).toStdString() + ".csv");
  if (!path) return;
  int error = 0;
  std::string clash;
  settings::OutputStatus status = settings::CheckOutputTarget(*path, {}, &clash, &error);
  settings::OutputFile file;
  const int rows = model_->rowCount();
  if (status == settings::OutputStatus::kOk) {
    // With a byte-order mark, so that spreadsheet programs read the umlauts as UTF-8.
    std::string csv = "\xEF\xBB\xBF";
    csv += std::string(store::kJournalCsvHeader) + "\n";
    for (int r = 0; r < rows; ++r) csv += store::JournalCsvRow(model_->List().Row(model_->PlaceOf(r)));
    status = file.Create(*path);
    if (status == settings::OutputStatus::kOk) {
      file.Write(csv.data(), csv.size());
      status = file.Commit();
    }
    error = file.Error();
  }
  // The path is shown after a lossy UTF-8 round trip, so a path with invalid bytes can still be
  // printed.
  const std::string shownPath = text::ToUtf8(text::FromUtf8Lossy(*path));
  if (status != settings::OutputStatus::kOk) {
    platform::MessageBoxUtf8(settings::OutputStatusText(status, *path, error, clash) + " Es wurde nichts exportiert.",
                             platform::mb::kOk | platform::mb::kIconExclamation, this);
    return;
  }
  platform::MessageBoxUtf8(Rows(static_cast<size_t>(rows)) + " nach " + shownPath + " exportiert.",
                           platform::mb::kOk | platform::mb::kIconInformation, this);
}

// Keeps a copy of the current row for ReprintRow, then ends the dialog as accepted.
void CJournalDlg::ReprintCurrent() {
  const QModelIndex current = table_->currentIndex();
  if (!current.isValid()) return;
  reprint_ = model_->List().Row(model_->PlaceOf(current.row()));
  accept();
}

void LoadJournalRowIntoEntry(const store::JournalRow& row, FormEntry& entry) {
  entry.name = row.name;
  entry.name2 = row.name2;
  entry.strasse = row.strasse;
  entry.stadt = row.stadt;
  entry.land = row.land;
  entry.verwendung = row.verwendung;
  entry.verwendung2 = row.verwendung2;
  // The form goes to the post office again today.
  entry.datum = TodaysPostingDate();
  // The stored amount is clamped into the int32 range before the cast, so an oversized value
  // becomes the largest amount and not a wrapped one.
  entry.betrag = static_cast<Cents>(std::clamp<int64_t>(row.amountCents, INT32_MIN, INT32_MAX));
  // A kind outside 0 to 4 becomes Nachnahmebrief; a number of zero or less becomes 0.
  entry.formKind = row.kind >= 0 && row.kind <= 4 ? static_cast<FormKind>(row.kind) : Nachnahmebrief;
  entry.imported = false;
  entry.loadedNumber = row.nummer > 0 ? row.nummer : 0;
  // A reprint of a reprint still points at the first print.
  entry.reprintOf = row.reprintOf != 0 ? row.reprintOf : row.lfd;
}

}  // namespace app
