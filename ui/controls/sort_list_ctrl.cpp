/*
 * Shows a sortable multi-column list: CSortListCtrl is a QTreeView over SortListModel, which holds
 * each row's cell strings, per-cell picture indexes and a 64-bit data value. Callers set the
 * column count, titles and kinds, then append and edit rows through the control, which signals
 * each change through the model so the view follows. A header click sorts the rows by that
 * column's kind and reorders them in place, keeping the selection. AutoSizeColumns computes a
 * natural width per column, and FitColumns shares the viewport width among them on every resize.
 * Double clicks and selection changes reach the parent with the control id.
 */
#include "ui/controls/sort_list_ctrl.h"

#include <QAbstractTableModel>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QResizeEvent>
#include <algorithm>
#include <array>
#include <numeric>
#include <unordered_set>

#include "platform/qt_text.h"
#include "platform/widgets/command_event.h"
#include "res/resources.h"
#include "res/strings.h"

namespace ui {

namespace {

constexpr int kPictureSize = 16;
constexpr QRgb kPictureMask = 0xFF800080;
// This bound applies to the text GetCellText returns and AutoSizeColumns measures; cells store
// their full text, and the view displays all of it.
constexpr size_t kCellTextMax = 79;
constexpr int kColumnPadding = 32;
// Texts whose width AutoSizeColumns measures at most in one column.
constexpr size_t kMeasuredPerColumn = 64;

struct Row {
  // A row may hold fewer cells or pictures than there are columns; the missing ones read as empty
  // text and no picture.
  std::vector<std::string> cells;
  std::vector<int> pictures;  // per cell, -1 for none
  long long data = 0;
};

struct Column {
  std::string title;
  int align = CSortListCtrl::kAlignLeft;
};

Qt::Alignment ToQtAlign(int align) {
  switch (align) {
    case CSortListCtrl::kAlignRight:
      return Qt::AlignRight | Qt::AlignVCenter;
    case CSortListCtrl::kAlignCenter:
      return Qt::AlignHCenter | Qt::AlignVCenter;
    default:
      return Qt::AlignLeft | Qt::AlignVCenter;
  }
}

}  // namespace

class SortListModel : public QAbstractTableModel {
 public:
  // The model keeps a reference to the control's picture list, so pictures loaded by
  // SetPictureStrip show without the model being told.
  explicit SortListModel(const std::vector<QPixmap>& pictures) : pictures_(pictures) {}

  std::vector<Row> rows;
  std::vector<Column> columns;

  int rowCount(const QModelIndex& parent) const override {
    // A flat table: only the invisible root has children.
    return parent.isValid() ? 0 : static_cast<int>(rows.size());
  }
  int columnCount(const QModelIndex& parent) const override {
    return parent.isValid() ? 0 : static_cast<int>(columns.size());
  }

  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid()) return {};
    const Row& row = rows[static_cast<size_t>(index.row())];
    const size_t c = static_cast<size_t>(index.column());
    switch (role) {
      case Qt::DisplayRole:
        return c < row.cells.size() ? platform::ToQString(row.cells[c]) : QString();
      case Qt::DecorationRole: {
        // A missing or out-of-range picture index shows no icon.
        const int p = c < row.pictures.size() ? row.pictures[c] : -1;
        if (p >= 0 && p < static_cast<int>(pictures_.size())) return pictures_[static_cast<size_t>(p)];
        return {};
      }
      case Qt::TextAlignmentRole:
        // The column's alignment applies to its cells and to its header alike.
        return QVariant::fromValue(ToQtAlign(columns[c].align));
      default:
        return {};
    }
  }

  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation != Qt::Horizontal || section < 0 || section >= static_cast<int>(columns.size())) return {};
    if (role == Qt::DisplayRole) return platform::ToQString(columns[static_cast<size_t>(section)].title);
    if (role == Qt::TextAlignmentRole)
      return QVariant::fromValue(ToQtAlign(columns[static_cast<size_t>(section)].align));
    return {};
  }

  Qt::ItemFlags flags(const QModelIndex& index) const override {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren : Qt::NoItemFlags;
  }

  void SetColumnCount(int n) {
    const int have = static_cast<int>(columns.size());
    // Columns are added or removed only at the end, inside begin/end pairs so attached views
    // adjust.
    if (n < have) {
      beginRemoveColumns({}, n, have - 1);
      columns.resize(static_cast<size_t>(n));
      endRemoveColumns();
    } else if (n > have) {
      beginInsertColumns({}, have, n - 1);
      columns.resize(static_cast<size_t>(n));
      endInsertColumns();
    }
  }

  void ColumnChanged(int column) { emit headerDataChanged(Qt::Horizontal, column, column); }

  int Append(Row row) {
    const int at = static_cast<int>(rows.size());
    beginInsertRows({}, at, at);
    rows.push_back(std::move(row));
    endInsertRows();
    return at;
  }

  void AppendAll(std::vector<Row> more) {
    if (more.empty()) return;
    const int at = static_cast<int>(rows.size());
    // One notification covers the whole batch instead of one per row.
    beginInsertRows({}, at, at + static_cast<int>(more.size()) - 1);
    rows.reserve(rows.size() + more.size());
    for (Row& r : more) rows.push_back(std::move(r));
    endInsertRows();
  }

  void CellChanged(int row, int column) {
    const QModelIndex i = index(row, column);
    emit dataChanged(i, i);
  }

  void Remove(int row) {
    beginRemoveRows({}, row, row);
    rows.erase(rows.begin() + row);
    endRemoveRows();
  }

  void Clear() {
    beginResetModel();
    rows.clear();
    endResetModel();
  }

  // Puts row order[i] at position i, keeping selection and current row on their rows.
  void Reorder(const std::vector<int>& order) {
    // `order` must be a permutation of 0..n-1, and newPos is its inverse. For example, order
    // {2,0,1} puts old row 2 first, and newPos becomes {1,2,0}, so a persistent index on old row 0
    // moves to row 1.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    std::vector<int> newPos(order.size());
    for (size_t i = 0; i < order.size(); ++i) newPos[static_cast<size_t>(order[i])] = static_cast<int>(i);
    std::vector<Row> sorted;
    sorted.reserve(rows.size());
    for (int from : order) sorted.push_back(std::move(rows[static_cast<size_t>(from)]));
    rows = std::move(sorted);
    // The persistent indexes still carry the old row numbers; each is moved through newPos, and
    // its column stays the same.
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& i : before) after.push_back(index(newPos[static_cast<size_t>(i.row())], i.column()));
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
  }

 private:
  const std::vector<QPixmap>& pictures_;
};

CSortListCtrl::CSortListCtrl(QWidget* parent) : QTreeView(parent), model_(std::make_unique<SortListModel>(pictures_)) {
  setModel(model_.get());
  setRootIsDecorated(false);
  setItemsExpandable(false);
  setUniformRowHeights(true);
  setAllColumnsShowFocus(true);
  // The view never sorts by itself; header clicks go to SortByColumn instead, which always sorts
  // in the same direction for a kind.
  setSortingEnabled(false);
  setIconSize(QSize(kPictureSize, kPictureSize));
  header()->setStretchLastSection(false);
  header()->setSectionsClickable(true);
  header()->setSectionsMovable(false);
  header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  ApplyListStyle();
  connect(header(), &QHeaderView::sectionClicked, this, [this](int column) { SortByColumn(column); });
  // A double click on a row reaches the parent as a notification, as from any list.
  connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
    if (index.isValid()) platform::SendCommand(parentWidget(), controlId_, platform::notify::kDoubleClicked, this);
  });
  connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this](const QItemSelection& s, const QItemSelection& d) { OnSelectionChanged(s, d); });
}

CSortListCtrl::~CSortListCtrl() {
  // The view lets go of the model before the model goes.
  setModel(nullptr);
}

void CSortListCtrl::ApplyListStyle() {
  setSelectionBehavior(QAbstractItemView::SelectRows);
  // Keep the selection as visible without the focus as with it.
  QPalette p = palette();
  p.setColor(QPalette::Inactive, QPalette::Highlight, p.color(QPalette::Active, QPalette::Highlight));
  p.setColor(QPalette::Inactive, QPalette::HighlightedText, p.color(QPalette::Active, QPalette::HighlightedText));
  setPalette(p);
}

// The colour depth is ignored. If the bitmap does not load, the method returns false and the
// previous pictures stay. Otherwise mask-coloured pixels become transparent, and the strip is cut
// into 16 by 16 squares from the left; a narrower rest is dropped.
bool CSortListCtrl::SetPictureStrip(int bitmapId, int /*colorDepth*/) {
  QImage strip = res::LoadBitmap(bitmapId);
  if (strip.isNull()) return false;
  strip = strip.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < strip.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(strip.scanLine(y));
    for (int x = 0; x < strip.width(); ++x)
      if (line[x] == kPictureMask) line[x] = qRgba(0, 0, 0, 0);
  }
  pictures_.clear();
  for (int x = 0; x + kPictureSize <= strip.width(); x += kPictureSize)
    pictures_.push_back(QPixmap::fromImage(strip.copy(x, 0, kPictureSize, kPictureSize)));
  viewport()->update();
  return true;
}

void CSortListCtrl::SetColumnCount(int n) {
  // Negative counts become zero. Every kind resets to text and every natural width to 0, so
  // columns keep their widths until AutoSizeColumns runs again.
  n = std::max(n, 0);
  kinds_.assign(static_cast<size_t>(n), 0);
  naturalWidths_.assign(static_cast<size_t>(n), 0);
  model_->SetColumnCount(n);
}

int CSortListCtrl::GetColumnCount() const { return static_cast<int>(model_->columns.size()); }

void CSortListCtrl::LoadColumnTitles(int firstStringId) {
  for (int i = 0; i < GetColumnCount(); ++i) {
    // A string that does not load leaves that column as it was; a loaded title also resets the
    // column to left alignment and text kind.
    if (const auto title = res::LoadString(firstStringId + i)) SetColumn(i, *title, kAlignLeft, ColumnKind::kText);
  }
}

bool CSortListCtrl::SetColumn(int column, std::string_view title, Align align, ColumnKind kind) {
  if (column < 0 || column >= GetColumnCount()) return false;
  if (static_cast<size_t>(column) < kinds_.size()) kinds_[static_cast<size_t>(column)] = static_cast<int>(kind);
  Column& c = model_->columns[static_cast<size_t>(column)];
  c.title = std::string(title);
  c.align = align;
  model_->ColumnChanged(column);
  return true;
}

std::string CSortListCtrl::GetColumnTitle(int column) const {
  if (column < 0 || column >= GetColumnCount()) return {};
  return model_->columns[static_cast<size_t>(column)].title;
}

int CSortListCtrl::AppendRow(std::string_view text, int picture) {
  // Only the first cell and its picture are set; the row's data stays 0.
  Row row;
  row.cells.emplace_back(text);
  row.pictures.push_back(picture);
  return model_->Append(std::move(row));
}

void CSortListCtrl::AppendRows(std::vector<ListRow> rows) {
  std::vector<Row> converted;
  converted.reserve(rows.size());
  for (ListRow& r : rows) {
    Row row;
    // The picture list always has at least one entry, so the row's picture can sit on column 0; a
    // row given no cells gets one empty cell.
    row.pictures.assign(std::max<size_t>(r.cells.size(), 1), -1);
    row.pictures[0] = r.picture;
    row.cells = std::move(r.cells);
    if (row.cells.empty()) row.cells.emplace_back();
    row.data = r.data;
    converted.push_back(std::move(row));
  }
  model_->AppendAll(std::move(converted));
}

bool CSortListCtrl::SetCellText(int row, int column, std::string_view text, int picture) {
  if (row < 0 || row >= GetItemCount() || column < 0) return false;
  Row& r = model_->rows[static_cast<size_t>(row)];
  const size_t c = static_cast<size_t>(column);
  // Writing past the row's last cell grows both lists, with empty text and -1 pictures. A negative
  // picture argument keeps the cell's existing picture.
  if (r.cells.size() <= c) {
    r.cells.resize(c + 1);
    r.pictures.resize(c + 1, -1);
  }
  r.cells[c] = std::string(text);
  if (picture >= 0) r.pictures[c] = picture;
  model_->CellChanged(row, column);
  return true;
}

std::string CSortListCtrl::GetCellText(int row, int column) const {
  if (row < 0 || row >= GetItemCount() || column < 0) return {};
  const Row& r = model_->rows[static_cast<size_t>(row)];
  if (static_cast<size_t>(column) >= r.cells.size()) return {};
  return r.cells[static_cast<size_t>(column)].substr(0, kCellTextMax);
}

int CSortListCtrl::GetCellPicture(int row, int column) const {
  if (row < 0 || row >= GetItemCount() || column < 0) return -1;
  const Row& r = model_->rows[static_cast<size_t>(row)];
  return static_cast<size_t>(column) < r.pictures.size() ? r.pictures[static_cast<size_t>(column)] : -1;
}

bool CSortListCtrl::SetItemData(int row, long long data) {
  if (row < 0 || row >= GetItemCount()) return false;
  model_->rows[static_cast<size_t>(row)].data = data;
  return true;
}

long long CSortListCtrl::GetItemData(int row) const {
  if (row < 0 || row >= GetItemCount()) return 0;
  return model_->rows[static_cast<size_t>(row)].data;
}

int CSortListCtrl::GetItemCount() const { return static_cast<int>(model_->rows.size()); }

bool CSortListCtrl::DeleteItem(int row) {
  if (row < 0 || row >= GetItemCount()) return false;
  model_->Remove(row);
  return true;
}

void CSortListCtrl::DeleteAllItems() { model_->Clear(); }

int CSortListCtrl::GetFirstSelected(int start) const {
  const int count = GetItemCount();
  if (start >= count) return -1;
  // The method returns the lowest selected row after `start`, so -1 yields the first selected row.
  // It scans selection ranges, not rows: with ranges 2–4 and 7–9, start 3 gives 4, and start 4
  // gives 7.
  const int from = std::max(start + 1, 0);
  int best = -1;
  for (const QItemSelectionRange& range : selectionModel()->selection()) {
    const int candidate = std::max(range.top(), from);
    if (candidate <= range.bottom() && (best < 0 || candidate < best)) best = candidate;
  }
  return best;
}

void CSortListCtrl::SetItemSelected(int row, bool selected) {
  if (row < 0 || row >= GetItemCount()) return;
  selectionModel()->select(
      model_->index(row, 0),
      (selected ? QItemSelectionModel::Select : QItemSelectionModel::Deselect) | QItemSelectionModel::Rows);
}

void CSortListCtrl::SelectOnly(int row) {
  // Rows out of range are ignored.
  if (row < 0 || row >= GetItemCount()) return;
  // Current and selected together, so the arrow keys move on from this row and Enter takes it.
  selectionModel()->setCurrentIndex(model_->index(row, 0),
                                    QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void CSortListCtrl::SortByColumn(int column) {
  sortColumn_ = column;
  // A column with no kind sorts as text; for a column outside the range, GetCellText returns empty
  // text, so all keys are equal and the order stays.
  const int kind = column >= 0 && static_cast<size_t>(column) < kinds_.size() ? kinds_[static_cast<size_t>(column)]
                                                                              : static_cast<int>(ColumnKind::kText);
  const int n = GetItemCount();
  // Each cell is prepared once; the comparisons then work on the prepared keys.
  std::vector<SortKey> keys;
  keys.reserve(static_cast<size_t>(n));
  // Keys hold GetCellText's result, so only the first 79 bytes of a cell decide its place.
  for (int r = 0; r < n; ++r) keys.push_back(MakeSortKey(kind, GetCellText(r, column)));
  std::vector<int> order(static_cast<size_t>(n));
  std::iota(order.begin(), order.end(), 0);
  // A stable sort keeps rows with equal keys in their current order, so sorting by one column and
  // then by another nests the two orders.
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    return SortsBefore(kind, keys[static_cast<size_t>(a)], keys[static_cast<size_t>(b)]);
  });
  model_->Reorder(order);
}

void CSortListCtrl::AutoSizeColumns(int stretchColumn) {
  stretchColumn_ = stretchColumn;
  const QFontMetrics metrics(font());
  const QFontMetricsF exactMetrics(font());
  // Advance of each byte alone: summed, an estimate within a few pixels of the shaped width,
  // which lets most texts go unmeasured.
  std::array<double, 256> advance{};
  // Byte 0 keeps an advance of 0.
  for (int b = 1; b < 256; ++b) {
    const char c = static_cast<char>(b);
    advance[static_cast<size_t>(b)] = exactMetrics.horizontalAdvance(platform::ToQString(std::string_view(&c, 1)));
  }
  auto estimate = [&](std::string_view s) {
    double w = 0;
    for (unsigned char c : s) w += advance[c];
    // The slack is 4 pixels plus 1 per 10 bytes: a 30-byte text whose advances sum to 180.6
    // estimates 180 + 4 + 3 = 187.
    return static_cast<int>(w) + 4 + static_cast<int>(s.size() / 10);
  };
  auto measure = [&](std::string_view s) { return metrics.horizontalAdvance(platform::ToQString(s)); };

  const int columns = GetColumnCount();
  naturalWidths_.assign(static_cast<size_t>(columns), 0);
  // Rows with their estimates, widest first; only the head of it is ever measured.
  std::vector<std::pair<int, size_t>> candidates;
  for (int c = 0; c < columns; ++c) {
    const size_t column = static_cast<size_t>(c);
    auto cell = [&](size_t r) {
      const Row& row = model_->rows[r];
      return column < row.cells.size() ? std::string_view(row.cells[column]).substr(0, kCellTextMax)
                                       : std::string_view();
    };
    // The title's measured width is the floor, and only cells whose estimate reaches it become
    // candidates.
    int widest = measure(GetColumnTitle(c));
    candidates.clear();
    candidates.reserve(model_->rows.size());
    for (size_t r = 0; r < model_->rows.size(); ++r) {
      // The estimate includes room for rounding and kerning: below the widest found so far, a
      // text cannot be the widest.
      const int guess = estimate(cell(r));
      if (guess >= widest) candidates.emplace_back(guess, r);
    }
    const auto wider = [](const auto& a, const auto& b) { return a.first > b.first; };
    // At most 65 candidates are ordered, widest estimate first; the rest stay unsorted behind
    // them.
    const size_t head = std::min(candidates.size(), kMeasuredPerColumn + 1);
    std::partial_sort(candidates.begin(), candidates.begin() + static_cast<std::ptrdiff_t>(head), candidates.end(),
                      wider);
    // Each candidate text is measured once, however many rows hold it. When many texts come
    // close to the widest (numbers of equal length, say), the rest are not measured: the
    // column takes the largest of their estimates, which can only be a few pixels too wide.
    std::unordered_set<std::string_view> measured;
    size_t i = 0;
    bool settled = false;
    for (; i < head; ++i) {
      const auto& [guess, r] = candidates[i];
      // The estimates fall from here on, so once one is below the measured widest, no later
      // candidate can be wider.
      if (guess < widest) {
        settled = true;
        break;
      }
      // After 64 distinct texts have been measured, the loop stops, and the remaining candidates
      // count by their estimates.
      if (measured.size() == kMeasuredPerColumn) break;
      const std::string_view text = cell(r);
      // The set holds views into the row cells, which stay unchanged while this runs, so a text
      // repeated in many rows is measured only once.
      if (measured.insert(text).second) widest = std::max(widest, measure(text));
    }
    if (!settled) {
      // This runs when the loop hit the cap or used up the ordered head; candidates beyond the
      // head, unsorted, are included too.
      for (; i < candidates.size(); ++i) widest = std::max(widest, candidates[i].first);
    }
    // Each natural width is the widest text plus 32 pixels of padding.
    naturalWidths_[column] = widest + kColumnPadding;
  }
  FitColumns(-1, -1);
  viewport()->update();
}

int CSortListCtrl::GetNaturalWidth(int column) const {
  if (column < 0 || static_cast<size_t>(column) >= naturalWidths_.size()) return 0;
  return naturalWidths_[static_cast<size_t>(column)];
}

void CSortListCtrl::SetWidth(int column, int width) {
  if (columnWidth(column) != width) setColumnWidth(column, width);
}

void CSortListCtrl::FitColumns(int width, int height) {
  if (naturalWidths_.empty()) return;
  long long sum = 0;
  for (int w : naturalWidths_) sum += w;
  if (sum == 0) return;
  // A negative argument means "use the current viewport width".
  if (width < 0 || height < 0) width = viewport()->width();
  if (width == 0) return;
  const int columns = std::min(static_cast<int>(naturalWidths_.size()), GetColumnCount());
  for (int c = 0; c < columns; ++c) {
    const int natural = naturalWidths_[static_cast<size_t>(c)];
    int w = natural;
    // For example, with natural widths 100 and 200 and a width of 600, proportional widths are 200
    // and 400. With stretch column 1, column 0 keeps 100 and column 1 takes 200 + 600 - 300 - 2 =
    // 498. With a width of 240, the columns shrink to 80 and 160.
    if (sum < width) {
      if (stretchColumn_ == -1) {
        // Integer division rounds down, so the widths may add up to a few pixels less than the
        // viewport.
        w = static_cast<int>(static_cast<long long>(natural) * width / sum);
      } else if (c == stretchColumn_) {
        w = std::max(0, static_cast<int>(natural + width - sum - 2));
      }
    } else if (sum > width) {
      // Too narrow for every text: each column gives up its share, so all of them stay in view
      // (longer texts are elided) instead of hiding the last ones behind sideways scrolling.
      w = static_cast<int>(static_cast<long long>(natural) * width / sum);
    }
    SetWidth(c, w);
  }
}

void CSortListCtrl::resizeEvent(QResizeEvent* event) {
  QTreeView::resizeEvent(event);
  // Before AutoSizeColumns has run, every natural width is 0, and FitColumns returns at its
  // zero-sum check.
  if (GetColumnCount() > 0 && !naturalWidths_.empty()) FitColumns(viewport()->width(), viewport()->height());
}

void CSortListCtrl::OnSelectionChanged(const QItemSelection& selected, const QItemSelection& deselected) {
  QWidget* parent = parentWidget();
  if (!parent) return;
  // Rows are selected whole; a range's first column stands for its rows.
  auto post = [&](const QItemSelection& selection, bool isSelected) {
    // Events are posted, not sent, so the parent handles them after the current selection change.
    // Deselected rows go first and carry -1, not their row number; selected rows carry theirs. Qt
    // owns and deletes each posted event.
    for (const QItemSelectionRange& range : selection) {
      if (range.left() != 0) continue;
      for (int r = range.top(); r <= range.bottom(); ++r)
        QCoreApplication::postEvent(parent, new ListSelectionEvent(isSelected ? r : -1, controlId_));
    }
  };
  post(deselected, false);
  post(selected, true);
}

}  // namespace ui
