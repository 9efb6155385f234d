/*
 * Holds list_, every row read for the date range, and shown_, the list places that pass the
 * filter, in display order. View row r shows list place shown_[r]. Load and SetFilter rebuild
 * shown_ inside a model reset. sort reorders shown_ in place and moves the persistent indexes with
 * their rows. Payment states change in list_ through StateChanged, and the view hears of them only
 * through StatesShown.
 */
#include "app/journal_table_model.h"

#include <algorithm>

#include "platform/qt_text.h"
#include "store/journal.h"
#include "store/journal_csv.h"

namespace app {
namespace {

// kTitles and kSortOf are both indexed by Column, so they keep the enum's order.
constexpr const char* kTitles[] = {"Lfd",    "Zeit",  "Formular", "Empfänger", "Verwendung",
                                   "Betrag", "Stand", "Ausgabe",  "Auftrag"};

constexpr store::JournalSort kSortOf[] = {
    store::JournalSort::kLfd,       store::JournalSort::kTime,    store::JournalSort::kKind,
    store::JournalSort::kRecipient, store::JournalSort::kPurpose, store::JournalSort::kAmount,
    store::JournalSort::kState,     store::JournalSort::kOutput,  store::JournalSort::kJob};

// Only the first 16 characters are kept; a shorter text stays whole.
QString TimeCell(int64_t seconds) {
  // "TT.MM.JJJJ HH:MM" is enough in the list; the export keeps the seconds.
  const std::string text = store::JournalTimeText(seconds);
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(std::min<size_t>(text.size(), 16)));
}

// The date is appended only for paid or returned rows that carry a date above 0.
QString StateCell(const store::JournalList& list, size_t i) {
  QString text = QString::fromUtf8(store::PaymentStateText(list.State(i)));
  const store::PaymentState state = list.State(i);
  if ((state == store::PaymentState::kPaid || state == store::PaymentState::kReturned) && list.StateDate(i) > 0)
    text += QLatin1Char(' ') + QString::fromLatin1(store::JournalDayText(list.StateDate(i)).c_str());
  return text;
}

}  // namespace

// Five names for kinds 0 to 4; any other value shows "?".
const char* JournalKindName(int kind) {
  constexpr const char* kNames[] = {"Nachn. Brief", "Nachn. Paket", "Inkassobeleg", "Norm. Paket", "Ausland"};
  return kind >= 0 && kind < 5 ? kNames[kind] : "?";
}

JournalTableModel::JournalTableModel(QObject* parent) : QAbstractTableModel(parent) {}

// A failed read clears whatever rows arrived before the failure. For the default time-ascending
// order, shown_ keeps the order list_.Shown gives it, and any other order is sorted.
bool JournalTableModel::Load(int64_t from, int64_t to, std::string& message) {
  beginResetModel();
  list_.Clear();
  shown_.clear();
  const bool read = store::journal::ReadRange(
      from, to, [&](const store::JournalRow& row) { list_.Add(row); }, message);
  if (!read) list_.Clear();
  shown_ = list_.Shown(filter_);
  if (sortColumn_ != kTime || sortOrder_ != Qt::AscendingOrder)
    list_.Sort(shown_, kSortOf[sortColumn_], sortOrder_ == Qt::DescendingOrder);
  endResetModel();
  return read;
}

void JournalTableModel::SetFilter(const store::JournalFilter& filter) {
  filter_ = filter;
  Refilter();
}

// Unlike Load, this always sorts, even in the default order.
void JournalTableModel::Refilter() {
  beginResetModel();
  shown_ = list_.Shown(filter_);
  list_.Sort(shown_, kSortOf[sortColumn_], sortOrder_ == Qt::DescendingOrder);
  endResetModel();
}

int JournalTableModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(shown_.size());
}

int JournalTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumnCount; }

QVariant JournalTableModel::data(const QModelIndex& index, int role) const {
  // Guards against rows beyond shown_, which could still be asked for during a reset.
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const size_t i = shown_[static_cast<size_t>(index.row())];
  if (role == Qt::TextAlignmentRole) {
    const bool number = index.column() == kLfd || index.column() == kAmount || index.column() == kJob;
    return QVariant::fromValue(
        Qt::Alignment(number ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter));
  }
  // The recipient's tooltip joins its non-empty address lines with line breaks.
  if (role == Qt::ToolTipRole && index.column() == kRecipient) {
    using store::JournalText;
    std::string lines;
    for (const JournalText t :
         {JournalText::kName, JournalText::kName2, JournalText::kStrasse, JournalText::kStadt, JournalText::kLand}) {
      const std::string_view line = list_.Text(i, t);
      if (!line.empty()) lines += (lines.empty() ? "" : "\n") + std::string(line);
    }
    return platform::ToQString(lines);
  }
  if (role != Qt::DisplayRole) return {};
  switch (index.column()) {
    case kLfd:
      return QString::number(list_.Lfd(i));
    case kTime:
      return TimeCell(list_.Time(i));
    case kKind: {
      QString name = QString::fromUtf8(JournalKindName(list_.Kind(i)));
      if (list_.ReprintOf(i) != 0) name += QStringLiteral(" (Nachdruck von %1)").arg(list_.ReprintOf(i));
      return name;
    }
    case kRecipient:
      return platform::ToQString(list_.Recipient(i));
    case kPurpose:
      return platform::ToQString(list_.Purpose(i));
    // Blank only for rows with no payment state and a zero amount.
    case kAmount:
      return list_.State(i) == store::PaymentState::kNone && list_.Amount(i) == 0
                 ? QString()
                 : platform::ToQString(store::JournalMoneyShown(list_.Amount(i)));
    case kState:
      return StateCell(list_, i);
    case kOutput:
      return list_.ToFile(i)
                 ? QStringLiteral("Datei ") + platform::ToQString(list_.Text(i, store::JournalText::kOutput))
                 : platform::ToQString(list_.Text(i, store::JournalText::kOutput));
    case kJob:
      return list_.JobId(i) > 0 ? QString::number(list_.JobId(i)) : QString();
    default:
      return {};
  }
}

QVariant JournalTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= kColumnCount) return {};
  return QString::fromUtf8(kTitles[section]);
}

// The list place behind each persistent index is saved before the sort and looked up afterwards
// through rowOfPlace. That table holds -1 for places not shown. For example, an index on row 0
// showing place 7 moves to row 3 if place 7 sorts there, and it keeps its column.
void JournalTableModel::sort(int column, Qt::SortOrder order) {
  if (column < 0 || column >= kColumnCount) return;
  sortColumn_ = column;
  sortOrder_ = order;
  emit layoutAboutToBeChanged();
  // The selection and the current row stay on the same journal rows.
  const QModelIndexList before = persistentIndexList();
  std::vector<uint32_t> places;
  places.reserve(static_cast<size_t>(before.size()));
  for (const QModelIndex& i : before) places.push_back(shown_[static_cast<size_t>(i.row())]);
  list_.Sort(shown_, kSortOf[column], order == Qt::DescendingOrder);
  std::vector<int> rowOfPlace(list_.Size(), -1);
  for (size_t r = 0; r < shown_.size(); ++r) rowOfPlace[shown_[r]] = static_cast<int>(r);
  QModelIndexList after;
  after.reserve(before.size());
  for (qsizetype k = 0; k < before.size(); ++k)
    after.push_back(index(rowOfPlace[places[static_cast<size_t>(k)]], before[k].column()));
  changePersistentIndexList(before, after);
  emit layoutChanged();
}

// Updates list_ only and emits nothing; StatesShown must follow.
void JournalTableModel::StateChanged(uint32_t place, store::PaymentState state, int32_t date) {
  list_.SetState(place, state, date);
}

// Marks the state column of every shown row as changed.
void JournalTableModel::StatesShown() {
  // One signal for any number of rows: marking thousands looks up none of them.
  if (!shown_.empty()) emit dataChanged(index(0, kState), index(rowCount() - 1, kState));
}

}  // namespace app
