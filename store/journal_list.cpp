/*
 * Stores the journal rows for the window in two parts: each row's numbers in a fixed Fixed record,
 * and its eleven texts packed back to back into one shared string, each with a two-byte length.
 * Add appends to both parts, Text walks a row's texts from its textAt offset, and Row rebuilds a
 * whole JournalRow. Shown, Sort and Totals work on vectors of places, which are indices into
 * rows_, so those vectors are only meaningful until Clear.
 */
#include "store/journal_list.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "text/cp1252.h"

namespace store {

namespace {

// Must equal the number of pointers TextsOf returns and the number of JournalText enumerators.
// Text and Row find a text by its position in that order.
constexpr size_t kTexts = 11;

template <typename Row>
auto TextsOf(Row& row) {
  return std::array{&row.workstation, &row.name,        &row.name2, &row.strasse, &row.stadt,    &row.land,
                    &row.verwendung,  &row.verwendung2, &row.datum, &row.output,  &row.batchFile};
}

// Whether `upperNeedle` (upper-cased already) occurs in `hay`, letter case aside.
bool ContainsNoCase(std::string_view hay, std::string_view upperNeedle) {
  // The scan is naive: each start position compares up to needle-length bytes. ToUpper is applied
  // only to hay, because the caller upper-cases the needle once.
  if (upperNeedle.size() > hay.size()) return false;
  for (size_t at = 0; at + upperNeedle.size() <= hay.size(); ++at) {
    size_t k = 0;
    while (k < upperNeedle.size() && text::ToUpper(hay[at + k]) == upperNeedle[k]) ++k;
    if (k == upperNeedle.size()) return true;
  }
  return false;
}

// Upper-cased first, then byte by byte, as the program's other lists sort.
int CompareUpper(std::string_view a, std::string_view b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    // Bytes are compared as unsigned char, so code page 1252 letters at 0x80 and above sort after
    // ASCII instead of before it.
    const auto x = static_cast<unsigned char>(text::ToUpper(a[i]));
    const auto y = static_cast<unsigned char>(text::ToUpper(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  // When one text is a prefix of the other, the shorter one sorts first: "Ab" against "ABC" is
  // equal for two bytes and then gives -1.
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

std::string JoinTwo(std::string_view a, std::string_view b, std::string_view between) {
  if (a.empty()) return std::string(b);
  if (b.empty()) return std::string(a);
  return std::string(a) + std::string(between) + std::string(b);
}

}  // namespace

void JournalList::Clear() {
  rows_.clear();
  texts_.clear();
}

void JournalList::Reserve(size_t rows) { rows_.reserve(rows); }

void JournalList::Add(const JournalRow& row) {
  Fixed f{};
  f.time = row.time;
  f.amount = row.amountCents;
  f.fee = row.feeCents;
  f.total = row.totalCents;
  // The offset is taken before this row's texts are appended, so it points at its first length
  // field.
  f.textAt = texts_.size();
  f.lfd = row.lfd;
  f.batchLine = row.batchLine;
  f.parcelLfd = row.parcelLfd;
  f.reprintOf = row.reprintOf;
  f.nummer = row.nummer;
  f.jobId = row.jobId;
  f.paidDate = row.paidDate;
  f.kind = static_cast<uint8_t>(row.kind);
  f.state = static_cast<uint8_t>(row.state);
  f.toFile = row.toFile ? 1 : 0;
  for (const std::string* t : TextsOf(row)) {
    // A text longer than 65535 bytes is stored cut to that length, and Row returns it cut. The
    // length is written low byte first.
    const auto size = static_cast<uint16_t>(std::min<size_t>(t->size(), UINT16_MAX));
    texts_.push_back(static_cast<char>(size & 0xFF));
    texts_.push_back(static_cast<char>(size >> 8));
    texts_.append(t->data(), size);
  }
  rows_.push_back(f);
}

std::string_view JournalList::Text(size_t i, JournalText which) const {
  size_t at = rows_[i].textAt;
  // The loop ends only on reaching `which`, so `which` must be one of the eleven enumerators. For
  // kName2 it skips the workstation and name entries, 2 + size bytes each.
  for (size_t k = 0;; ++k) {
    const size_t size =
        static_cast<unsigned char>(texts_[at]) | static_cast<size_t>(static_cast<unsigned char>(texts_[at + 1])) << 8;
    if (k == static_cast<size_t>(which)) return std::string_view(texts_).substr(at + 2, size);
    at += 2 + size;
  }
}

JournalRow JournalList::Row(size_t i) const {
  const Fixed& f = rows_[i];
  JournalRow row;
  row.lfd = f.lfd;
  row.time = f.time;
  row.kind = f.kind;
  row.amountCents = f.amount;
  row.feeCents = f.fee;
  row.totalCents = f.total;
  row.nummer = f.nummer;
  row.toFile = f.toFile != 0;
  row.jobId = f.jobId;
  row.batchLine = f.batchLine;
  row.state = static_cast<PaymentState>(f.state);
  row.paidDate = f.paidDate;
  row.parcelLfd = f.parcelLfd;
  row.reprintOf = f.reprintOf;
  const auto texts = TextsOf(row);
  // Texts are copied back in TextsOf order, which matches the JournalText values cast from k.
  for (size_t k = 0; k < kTexts; ++k) *texts[k] = std::string(Text(i, static_cast<JournalText>(k)));
  return row;
}

std::string JournalList::Recipient(size_t i) const {
  return JoinTwo(Text(i, JournalText::kName), Text(i, JournalText::kName2), ", ");
}

std::string JournalList::Purpose(size_t i) const {
  return JoinTwo(Text(i, JournalText::kVerwendung), Text(i, JournalText::kVerwendung2), " / ");
}

// Changes only this in-memory copy; the journal itself is written elsewhere.
void JournalList::SetState(size_t i, PaymentState state, int32_t date) {
  rows_[i].state = static_cast<uint8_t>(state);
  rows_[i].paidDate = date;
}

std::vector<uint32_t> JournalList::Shown(const JournalFilter& filter) const {
  const std::string needle = text::Upper(filter.search);
  // The search covers only recipient, address and purpose texts; workstation, datum, output and
  // batch file are never matched.
  constexpr JournalText kSearched[] = {JournalText::kName,       JournalText::kName2, JournalText::kStrasse,
                                       JournalText::kStadt,      JournalText::kLand,  JournalText::kVerwendung,
                                       JournalText::kVerwendung2};
  std::vector<uint32_t> places;
  places.reserve(rows_.size());
  for (size_t i = 0; i < rows_.size(); ++i) {
    // Rows that are paid, returned or have no payment are hidden under openOnly. An empty search
    // lets every remaining row through.
    if (filter.openOnly && State(i) != PaymentState::kOpen) continue;
    if (!needle.empty() && std::none_of(std::begin(kSearched), std::end(kSearched),
                                        [&](JournalText t) { return ContainsNoCase(Text(i, t), needle); }))
      continue;
    places.push_back(static_cast<uint32_t>(i));
  }
  return places;
}

int JournalList::CompareTwo(uint32_t a, uint32_t b, JournalText first, JournalText second) const {
  const int c = CompareUpper(Text(a, first), Text(b, first));
  return c != 0 ? c : CompareUpper(Text(a, second), Text(b, second));
}

void JournalList::Sort(std::vector<uint32_t>& places, JournalSort column, bool descending) const {
  // Returns -1, 0 or 1. For kAmount it compares the amount and not the total; recipient and
  // purpose compare the first line, then the second.
  const auto compare = [&](uint32_t a, uint32_t b) -> int {
    const auto cmp = [](auto x, auto y) { return x < y ? -1 : (y < x ? 1 : 0); };
    switch (column) {
      case JournalSort::kLfd:
        return cmp(rows_[a].lfd, rows_[b].lfd);
      case JournalSort::kTime:
        return cmp(rows_[a].time, rows_[b].time);
      case JournalSort::kKind:
        return cmp(rows_[a].kind, rows_[b].kind);
      case JournalSort::kRecipient:
        return CompareTwo(a, b, JournalText::kName, JournalText::kName2);
      case JournalSort::kPurpose:
        return CompareTwo(a, b, JournalText::kVerwendung, JournalText::kVerwendung2);
      case JournalSort::kAmount:
        return cmp(rows_[a].amount, rows_[b].amount);
      case JournalSort::kState:
        return cmp(rows_[a].state, rows_[b].state);
      case JournalSort::kOutput:
        return CompareUpper(Text(a, JournalText::kOutput), Text(b, JournalText::kOutput));
      case JournalSort::kJob:
        return cmp(rows_[a].jobId, rows_[b].jobId);
    }
    return 0;
  };
  // stable_sort keeps equal rows in list order in both directions, because descending tests c > 0
  // instead of reversing the result.
  std::stable_sort(places.begin(), places.end(), [&](uint32_t a, uint32_t b) {
    const int c = compare(a, b);
    return descending ? c > 0 : c < 0;
  });
}

JournalTotals JournalList::Totals(const std::vector<uint32_t>& places) const {
  JournalTotals totals;
  totals.rows = places.size();
  for (const uint32_t i : places) {
    const PaymentState state = State(i);
    // Counts the amount of every row that has a payment state, whether open, paid or returned.
    // Rows with kNone are still counted in rows.
    if (state != PaymentState::kNone) totals.amountCents += rows_[i].amount;
    if (state == PaymentState::kOpen) totals.openCents += rows_[i].amount;
  }
  return totals;
}

}  // namespace store
