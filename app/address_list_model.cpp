/*
 * Keeps the address choice list as a table model. AddressRowBatch packs each address into a
 * number, a packed print date and five zero-ended texts in one string. Append copies each row's
 * texts into 1 MiB blocks and adds a Row to rows_. It also adds the index of that Row to order_,
 * which is the only thing the view's row numbers go through. Sorting and Remove only rearrange or
 * shrink order_; rows_ and the blocks are never shortened, so a row index into rows_ stays valid
 * for the model's lifetime.
 */
#include "app/address_list_model.h"

#include <algorithm>
#include <cstring>
#include <numeric>

#include "platform/qt_text.h"
#include "res/strings.h"
#include "text/cp1252.h"

namespace app {
namespace {

// The header title of column n is the string resource kFirstTitle + n.
constexpr int kFirstTitle = 1050;
constexpr size_t kTextColumns = 5;  // Name, Name2, Strasse, Stadt, Land
// Texts are kept in blocks of this size, so that growing never copies what is there.
constexpr uint32_t kBlockBytes = 1u << 20;

}  // namespace

void AddressRowBatch::Add(const store::Address& address) {
  numbers_.push_back(address.Nummer);
  // Stored packed so that a row costs four bytes for its date and two dates compare as numbers.
  printed_.push_back(address.Gedruckt.Pack());
  for (const std::string* text : {&address.Name, &address.Name2, &address.Strasse, &address.Stadt, &address.Land}) {
    // A zero byte inside a text would end it early; the file never holds one before its end.
    texts_.append(text->c_str());
    texts_.push_back('\0');
  }
}

AddressListModel::AddressListModel(QObject* parent) : QAbstractTableModel(parent) {}
AddressListModel::~AddressListModel() = default;

int AddressListModel::rowCount(const QModelIndex& parent) const {
  // Counts order_, so rows removed with Remove no longer count though their records remain.
  return parent.isValid() ? 0 : static_cast<int>(order_.size());
}

int AddressListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumnCount; }

QVariant AddressListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const int column = index.column();
  if (role == Qt::TextAlignmentRole) {
    // Numbers align right, and every other column aligns left.
    return column == kNummer ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
  }
  // The tooltip shows the same text as the cell, so a cut-off text can be read in full.
  if (role != Qt::DisplayRole && role != Qt::ToolTipRole) return {};
  const Row& row = RowAt(index.row());
  switch (column) {
    case kNummer:
      return QString::number(row.nummer);
    case kGedruckt: {
      CDate date;
      date.SetPacked(row.printed);
      return platform::ToQString(date.Format());
    }
    default:
      return platform::ToQString(TextAt(index.row(), static_cast<Column>(column)));
  }
}

QVariant AddressListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= kColumnCount) return {};
  // A missing resource gives an empty title rather than no header.
  return platform::ToQString(res::LoadString(kFirstTitle + section).value_or(""));
}

const char* AddressListModel::Texts(const Row& row) const { return blocks_[row.block].get() + row.offset; }

uint32_t AddressListModel::AddTexts(std::string_view texts, uint32_t& offset) {
  // A new block when there is none yet or when this row would run past the end of the last one.
  // For example, with 1,048,500 used and 100 bytes to add, a new block is started and the last 76
  // bytes stay unused.
  if (blocks_.empty() || blockUsed_ + texts.size() > kBlockBytes) {
    // A row longer than a whole block gets a block of its own exact size.
    blocks_.push_back(std::make_unique<char[]>(std::max<size_t>(kBlockBytes, texts.size())));
    blockUsed_ = 0;
  }
  offset = blockUsed_;
  std::memcpy(blocks_.back().get() + blockUsed_, texts.data(), texts.size());
  blockUsed_ += static_cast<uint32_t>(texts.size());
  // Rows always go into the last block, so its index is the count less one.
  return static_cast<uint32_t>(blocks_.size() - 1);
}

void AddressListModel::Append(AddressRowBatch&& batch) {
  if (batch.Empty()) return;
  const int first = rowCount();
  // Rows are announced at the end, e.g. with 10 rows and a batch of 3 as rows 10 to 12, even while
  // the list is sorted.
  beginInsertRows({}, first, first + static_cast<int>(batch.Size()) - 1);
  order_.reserve(order_.size() + batch.Size());
  std::string_view texts = batch.texts_;
  for (size_t i = 0; i < batch.Size(); ++i) {
    // The five texts of this row run up to its fifth zero byte.
    size_t end = 0;
    // Each step moves past the next zero byte. For "A\0\0B\0C\0D\0" the fifth step leaves end at
    // 10, the length of the row's five texts.
    for (size_t n = 0; n < kTextColumns; ++n) end = texts.find('\0', end) + 1;
    Row row{batch.numbers_[i], batch.printed_[i], 0, 0};
    row.block = AddTexts(texts.substr(0, end), row.offset);
    texts.remove_prefix(end);
    // The new Row's index is rows_.size() before the push, so arrival order equals rising index,
    // which sort(-1) relies on.
    order_.push_back(static_cast<uint32_t>(rows_.size()));
    rows_.push_back(row);
  }
  endInsertRows();
}

void AddressListModel::Append(const store::Address& address) {
  AddressRowBatch batch;
  batch.Add(address);
  Append(std::move(batch));
}

void AddressListModel::Update(const store::Address& address) {
  const int shown = RowOf(address.Nummer);
  if (shown < 0) return;
  AddressRowBatch batch;
  batch.Add(address);
  Row& row = rows_[order_[static_cast<size_t>(shown)]];
  // Only the date and texts are replaced; the number and the shown position stay.
  row.printed = batch.printed_.front();
  // The old texts stay unused in their block; edits are few.
  row.block = AddTexts(batch.texts_, row.offset);
  // All columns of the row are refreshed, since any text or the date may have changed.
  emit dataChanged(index(shown, 0), index(shown, kColumnCount - 1));
}

// Zero for a row out of range.
int32_t AddressListModel::NummerAt(int row) const { return row >= 0 && row < rowCount() ? RowAt(row).nummer : 0; }

std::string_view AddressListModel::TextAt(int row, Column column) const {
  if (row < 0 || row >= rowCount() || column < kName || column > kLand) return {};
  const char* text = Texts(RowAt(row));
  // Skips the texts before the wanted column, e.g. three texts (Name, Name2, Strasse) for kStadt.
  for (int c = kName; c < column; ++c) text += std::strlen(text) + 1;
  return text;
}

CDate AddressListModel::PrintedAt(int row) const {
  CDate date;
  // An out-of-range row gives a default CDate.
  if (row >= 0 && row < rowCount()) date.SetPacked(RowAt(row).printed);
  return date;
}

int AddressListModel::RowOf(int32_t nummer) const {
  // A linear scan over the shown rows.
  for (size_t i = 0; i < order_.size(); ++i) {
    if (rows_[order_[i]].nummer == nummer) return static_cast<int>(i);
  }
  return -1;
}

void AddressListModel::Remove(const std::vector<int32_t>& numbers) {
  std::vector<int32_t> gone(numbers);
  // Sorted once so that each shown row is tested by binary search.
  std::sort(gone.begin(), gone.end());
  // From the bottom up, one announcement per run of neighbouring rows.
  for (int i = rowCount() - 1; i >= 0;) {
    if (!std::binary_search(gone.begin(), gone.end(), RowAt(i).nummer)) {
      --i;
      continue;
    }
    int first = i;
    while (first > 0 && std::binary_search(gone.begin(), gone.end(), RowAt(first - 1).nummer)) --first;
    beginRemoveRows({}, first, i);
    // Only the shown order shrinks; the Row and its texts stay in rows_ and the blocks.
    order_.erase(order_.begin() + first, order_.begin() + i + 1);
    endRemoveRows();
    i = first - 1;
  }
}

std::vector<int32_t> AddressListModel::Numbers() const {
  std::vector<int32_t> numbers;
  numbers.reserve(order_.size());
  for (uint32_t index : order_) numbers.push_back(rows_[index].nummer);
  return numbers;
}

bool AddressListModel::Before(const Row& a, const Row& b, int column) const {
  int c = 0;
  switch (column) {
    case kNummer:
      // Numbers need no column value: c stays 0 and the tie rule compares them.
      break;
    case kGedruckt:
      // A row never printed packs to 0 and so comes first when sorting ascending.
      c = a.printed < b.printed ? -1 : a.printed > b.printed ? 1 : 0;
      break;
    default: {
      const char* ta = Texts(a);
      const char* tb = Texts(b);
      for (int n = kName; n < column; ++n) {
        ta += std::strlen(ta) + 1;
        tb += std::strlen(tb) + 1;
      }
      c = text::CompareNoCase(ta, tb);
      break;
    }
  }
  // Equal values fall back to the number, so the order is total and the same on every sort.
  return c != 0 ? c < 0 : a.nummer < b.nummer;
}

void AddressListModel::sort(int column, Qt::SortOrder order) {
  // A column past the last one means "no sort", as -1 does.
  sortColumn_ = column < kColumnCount ? column : -1;
  sortOrder_ = order;
  std::vector<uint32_t> sorted(order_);
  if (sortColumn_ < 0) {
    // Rows are kept in the order they came.
    std::sort(sorted.begin(), sorted.end());
  } else {
    std::sort(sorted.begin(), sorted.end(), [&](uint32_t a, uint32_t b) {
      // Descending swaps the arguments, so ties also run by falling number.
      return order == Qt::AscendingOrder ? Before(rows_[a], rows_[b], sortColumn_)
                                         : Before(rows_[b], rows_[a], sortColumn_);
    });
  }
  Reorder(std::move(sorted));
}

void AddressListModel::Reorder(std::vector<uint32_t> order) {
  // Sent before the persistent indexes are moved, as the model protocol requires.
  emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  // The selection and the current row follow their addresses.
  const QModelIndexList before = persistentIndexList();
  if (!before.isEmpty()) {
    // Maps each rows_ index to its new shown row; rows already removed keep -1.
    std::vector<int> shownAt(rows_.size(), -1);
    for (size_t i = 0; i < order.size(); ++i) shownAt[order[i]] = static_cast<int>(i);
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& index : before) {
      // Each held index is moved from its old shown row, through its Row, to where that Row is
      // shown now.
      after.push_back(this->index(shownAt[order_[static_cast<size_t>(index.row())]], index.column()));
    }
    changePersistentIndexList(before, after);
  }
  order_ = std::move(order);
  emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

}  // namespace app
