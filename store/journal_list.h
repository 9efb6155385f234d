#pragma once
// The journal's rows as the window lists them: held compactly (fixed numbers per row, the texts
// of all rows in one block), filtered by a search and "nur offene", sorted by a column, and
// summed. Texts in code page 1252.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "store/journal_row.h"

namespace store {

// The texts of a row, in the order the list keeps them.
enum class JournalText : uint8_t {
  kWorkstation,
  kName,
  kName2,
  kStrasse,
  kStadt,
  kLand,
  kVerwendung,
  kVerwendung2,
  kDatum,
  kOutput,
  kBatchFile,
};

// The columns the list can be sorted by.
enum class JournalSort { kLfd, kTime, kKind, kRecipient, kPurpose, kAmount, kState, kOutput, kJob };

struct JournalFilter {
  std::string search;  // found in a recipient or purpose line, letter case aside; empty: all
  bool openOnly = false;
};

struct JournalTotals {
  size_t rows = 0;
  int64_t amountCents = 0;  // of the cash-on-delivery rows (a voucher's amount is its parcel's)
  int64_t openCents = 0;
};

class JournalList {
 public:
  void Clear();
  void Reserve(size_t rows);
  void Add(const JournalRow& row);
  size_t Size() const { return rows_.size(); }

  // The row at place i, whole again (for a reprint and the export).
  JournalRow Row(size_t i) const;
  uint32_t Lfd(size_t i) const { return rows_[i].lfd; }
  int64_t Time(size_t i) const { return rows_[i].time; }
  int Kind(size_t i) const { return rows_[i].kind; }
  int64_t Amount(size_t i) const { return rows_[i].amount; }
  int64_t Total(size_t i) const { return rows_[i].total; }
  PaymentState State(size_t i) const { return static_cast<PaymentState>(rows_[i].state); }
  int32_t StateDate(size_t i) const { return rows_[i].paidDate; }
  int32_t JobId(size_t i) const { return rows_[i].jobId; }
  bool ToFile(size_t i) const { return rows_[i].toFile != 0; }
  uint32_t ReprintOf(size_t i) const { return rows_[i].reprintOf; }
  uint32_t ParcelLfd(size_t i) const { return rows_[i].parcelLfd; }
  std::string_view Text(size_t i, JournalText text) const;
  // "Name, Name2", or the one that is there.
  std::string Recipient(size_t i) const;
  // "Verwendung / Verwendung2", or the one that is there.
  std::string Purpose(size_t i) const;

  // After the journal took the change.
  void SetState(size_t i, PaymentState state, int32_t date);

  // The places of the rows the filter leaves, in list order.
  std::vector<uint32_t> Shown(const JournalFilter& filter) const;
  // Orders places by a column; equal ones stay in list order.
  void Sort(std::vector<uint32_t>& places, JournalSort column, bool descending) const;
  JournalTotals Totals(const std::vector<uint32_t>& places) const;

 private:
  struct Fixed {
    int64_t time;
    int64_t amount, fee, total;
    uint64_t textAt;  // where its texts begin in texts_
    uint32_t lfd, batchLine, parcelLfd, reprintOf;
    int32_t nummer, jobId, paidDate;
    uint8_t kind, state, toFile;
  };
  // By the first text, then the second (a recipient's lines, the purpose lines).
  int CompareTwo(uint32_t a, uint32_t b, JournalText first, JournalText second) const;

  std::vector<Fixed> rows_;
  // Per row its eleven texts, each a u16 length and the bytes.
  std::string texts_;
};

}  // namespace store
