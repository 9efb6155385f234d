/*
 * Table model for a list of checked order rows, each good, bad or filtered, with a chosen flag per
 * row that the user can tick. SetRows replaces the whole list. SetChosen, setData and
 * LeaveOutBadRows change the flags. Each change recounts the totals and then calls changed_. data
 * renders every column per role, greying rows that are left out or filtered and showing bad ones
 * in red.
 */
#include "app/order_rows_model.h"

#include <QBrush>
#include <QColor>

#include "form/money_fee.h"
#include "output/order_list_choice.h"
#include "output/paper_kinds.h"
#include "platform/qt_text.h"
#include "text/cp1252_literal.h"

using namespace text::literals;

namespace app {
namespace {

using State = output::CheckedRow::State;

// Texts joined with ", ", empty ones left out.
std::string Joined(std::initializer_list<const std::string*> parts) {
  std::string out;
  for (const std::string* part : parts)
    if (!part->empty()) out += (out.empty() ? "" : ", ") + *part;
  return out;
}

}  // namespace

void OrderRowsModel::SetRows(std::vector<output::CheckedRow> rows, Cents fee) {
  beginResetModel();
  rows_ = std::move(rows);
  fee_ = fee;
  // chosen_ has one entry per row; bad rows start chosen too, until LeaveOutBadRows or the user
  // unticks them.
  chosen_.assign(rows_.size(), false);
  for (size_t i = 0; i < rows_.size(); ++i) chosen_[i] = rows_[i].state != State::kFiltered;
  Recount();
  endResetModel();
  // The callback runs after endResetModel, when the views already see the new rows and totals.
  if (changed_) changed_();
}

void OrderRowsModel::LeaveOutBadRows() {
  for (size_t i = 0; i < rows_.size(); ++i) {
    // Only bad rows that are still chosen are unticked, each signalled as one changed row; the
    // totals are recounted once afterwards.
    if (rows_[i].state != State::kBad || !chosen_[i]) continue;
    chosen_[i] = false;
    const int row = static_cast<int>(i);
    emit dataChanged(index(row, 0), index(row, kColumnCount - 1));
  }
  Recount();
  if (changed_) changed_();
}

void OrderRowsModel::SetChosen(int row, bool chosen) {
  if (row < 0 || row >= static_cast<int>(rows_.size())) return;
  const size_t i = static_cast<size_t>(row);
  // Filtered rows can never be chosen, and setting a flag to its current value sends no signal and
  // no callback.
  if (rows_[i].state == State::kFiltered || chosen_[i] == chosen) return;
  chosen_[i] = chosen;
  Recount();
  emit dataChanged(index(row, 0), index(row, kColumnCount - 1));
  if (changed_) changed_();
}

void OrderRowsModel::Recount() {
  // Each row lands in exactly one count: filtered, bad (badChosen counts the chosen among them),
  // left out, or order; only chosen good rows add forms, amounts and fees.
  totals_ = Totals{};
  for (size_t i = 0; i < rows_.size(); ++i) {
    const output::CheckedRow& row = rows_[i];
    if (row.state == State::kFiltered) {
      ++totals_.filtered;
      continue;
    }
    if (row.state == State::kBad) {
      ++totals_.bad;
      if (chosen_[i]) ++totals_.badChosen;
      continue;
    }
    if (!chosen_[i]) {
      ++totals_.leftOut;
      continue;
    }
    ++totals_.orders;
    for (const FormKind paper : output::kPaperOrder)
      totals_.formsOfKind[paper] += output::FormsOnPaper(row.entry, paper);
    totals_.amounts += row.entry.betrag;
    totals_.fees += FeeOnForm(row.entry.formKind, fee_);
  }
}

int OrderRowsModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int OrderRowsModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumnCount; }

QVariant OrderRowsModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= static_cast<int>(rows_.size())) return {};
  const size_t i = static_cast<size_t>(index.row());
  const output::CheckedRow& row = rows_[i];
  const FormEntry& e = row.entry;
  switch (role) {
    case Qt::CheckStateRole:
      // Only the chosen column of a non-filtered row has a check state; an empty variant keeps Qt
      // from drawing a box.
      if (index.column() != kChosen || row.state == State::kFiltered) return {};
      return chosen_[i] ? Qt::Checked : Qt::Unchecked;
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
      switch (index.column()) {
        case kLine:
          return QString::number(row.line);
        case kName:
          return platform::ToQString(Joined({&e.name, &e.name2}));
        case kAddress:
          return platform::ToQString(Joined({&e.strasse, &e.stadt, &e.land}));
        case kAmount: {
          if (row.state != State::kGood) return {};
          // As the form prints it: with the fee where the form has the box for both.
          const Cents fee = FeeOnForm(e.formKind, fee_);
          // With betrag 1250 and a fee of 200, the cell shows both formatted amounts joined by " +
          // ", and the tooltip adds " Gebühr = " and the formatted 1450.
          if (fee == 0) return platform::ToQString(FormatMoney(e.betrag));
          if (role == Qt::ToolTipRole)
            return platform::ToQString(FormatMoney(e.betrag) + " + " + FormatMoney(fee) + std::string(" Gebühr = "_cp) +
                                       FormatMoney(e.betrag + fee));
          return platform::ToQString(FormatMoney(e.betrag) + " + " + FormatMoney(fee));
        }
        case kKind:
          if (row.state != State::kGood) return {};
          // The voucher that goes with a parcel is named in the tooltip and counted in the totals.
          if (role == Qt::ToolTipRole && e.formKind == Nachnahmepaket)
            return platform::ToQString(output::PaperName(Nachnahmepaket) + " mit " + output::PaperName(Inkassobeleg));
          return platform::ToQString(output::PaperName(e.formKind));
        case kNote:
          if (row.state == State::kFiltered) return QStringLiteral("vom Filter des Profils ausgelassen");
          if (row.state == State::kBad) return platform::ToQString(row.reason);
          // A good row gets a note only when it is left out.
          return chosen_[i] ? QString() : QStringLiteral("ausgelassen");
        default:
          return {};
      }
    case Qt::TextAlignmentRole:
      if (index.column() == kLine || index.column() == kAmount)
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
      return {};
    case Qt::ForegroundRole:
      // Grey marks filtered rows and unchosen good rows; bad rows are red whether or not they are
      // chosen, and a chosen bad row also gets a pink background.
      if (row.state == State::kFiltered || (row.state == State::kGood && !chosen_[i]))
        return QBrush(QColor(128, 128, 128));
      if (row.state == State::kBad) return QBrush(QColor(160, 0, 0));
      return {};
    case Qt::BackgroundRole:
      if (row.state == State::kBad && chosen_[i]) return QBrush(QColor(255, 221, 221));
      return {};
    default:
      return {};
  }
}

QVariant OrderRowsModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  switch (section) {
    case kChosen:
      return QStringLiteral("Drucken");
    case kLine:
      return QStringLiteral("Zeile");
    case kName:
      return QStringLiteral("Empfänger");
    case kAddress:
      return QStringLiteral("Anschrift");
    case kAmount:
      return QStringLiteral("Betrag");
    case kKind:
      return QStringLiteral("Formular");
    case kNote:
      return QStringLiteral("Hinweis");
    default:
      return {};
  }
}

Qt::ItemFlags OrderRowsModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
  // Matches data(), which gives filtered rows no check state.
  if (index.column() == kChosen && rows_[static_cast<size_t>(index.row())].state != State::kFiltered)
    flags |= Qt::ItemIsUserCheckable;
  return flags;
}

bool OrderRowsModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || index.column() != kChosen || role != Qt::CheckStateRole) return false;
  // A filtered row refuses the edit; any other change goes through SetChosen, so the totals and
  // the callback follow.
  if (rows_[static_cast<size_t>(index.row())].state == State::kFiltered) return false;
  SetChosen(index.row(), value.toInt() == Qt::Checked);
  return true;
}

}  // namespace app
