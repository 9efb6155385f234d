/*
 * Turns a printed or written form into a journal row and records it, either one at a time or for
 * every row of an order list that went out. Row copies the entry's texts, amounts and target into
 * a store::JournalRow, and Record hands that row to store::journal::Record and returns its Lfd.
 * ForEachSentRow reopens the order list with the same profile and fee and replays only the rows
 * that were output, skipping filtered rows and the lines listed as left out. RecordOrderList uses
 * it to record each row's form and, for a Nachnahmepaket, a voucher row pointing at the parcel's
 * Lfd.
 */
#include "cli/journal/print_record.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "form/money_fee.h"
#include "form/order_list.h"
#include "settings/data_ini.h"
#include "settings/regular_file_stream.h"
#include "store/journal.h"
#include "text/cp1252.h"
#include "text/cp1252_literal.h"
#include "time/date.h"

namespace cli {

namespace {

using namespace text::literals;

// Forms of the cash-on-delivery kinds wait for their money; a voucher goes with its parcel's row.
store::PaymentState FirstState(FormKind kind) {
  return (kind == Nachnahmebrief || kind == Nachnahmepaket || kind == Auslandsbeleg) ? store::PaymentState::kOpen
                                                                                     : store::PaymentState::kNone;
}

store::JournalRow Row(const FormEntry& e, FormKind kind, int32_t nummer, Cents fee, const PrintTarget& target,
                      const OrderOrigin* origin, uint32_t parcelLfd) {
  store::JournalRow row;
  row.kind = kind;
  row.name = e.name;
  row.name2 = e.name2;
  row.strasse = e.strasse;
  row.stadt = e.stadt;
  row.land = e.land;
  row.verwendung = e.verwendung;
  row.verwendung2 = e.verwendung2;
  row.datum = e.datum;
  // An entry without a date gets today's, so every row carries a date.
  if (row.datum.empty()) {
    CDate today;
    today.SetToday();
    row.datum = today.Format();
  }
  // Only kinds that need an amount carry money; for example, an amount of 1500 cents and a fee on
  // the form of 200 give a total of 1700.
  if (NeedsAmount(kind)) {
    row.amountCents = e.betrag;
    row.feeCents = FeeOnForm(kind, fee);
    row.totalCents = row.amountCents + row.feeCents;
  }
  row.nummer = nummer;
  row.toFile = target.toFile;
  row.output = text::FromUtf8Lossy(target.output);
  row.jobId = target.jobId;
  if (origin) {
    row.batchFile = text::FromUtf8Lossy(origin->file);
    row.batchLine = static_cast<uint32_t>(origin->line);
  }
  row.state = FirstState(kind);
  row.parcelLfd = parcelLfd;
  // A voucher printed after a reprinted parcel is tied to the new parcel row, not to an old voucher.
  if (!(kind == Inkassobeleg && parcelLfd != 0)) row.reprintOf = e.reprintOf;
  return row;
}

uint32_t Record(const FormEntry& e, FormKind kind, int32_t nummer, Cents fee, const PrintTarget& target,
                const OrderOrigin* origin, uint32_t parcelLfd, std::string& message) {
  store::JournalRow row = Row(e, kind, nummer, fee, target, origin, parcelLfd);
  // Returns 0 when the store refuses the row; otherwise it returns the row's lfd as it stands
  // after the store call.
  return store::journal::Record(row, message) ? row.lfd : 0;
}

}  // namespace

store::JournalRow PrintedFormRow(const FormEntry& entry, FormKind kind, int32_t nummer, const PrintTarget& target,
                                 const OrderOrigin* origin, uint32_t parcelLfd) {
  // The fee is read from "data.ini" anew on each call.
  return Row(entry, kind, nummer, ReadFee(CDataIni()).fee, target, origin, parcelLfd);
}

uint32_t RecordPrintedForm(const FormEntry& entry, FormKind kind, int32_t nummer, const PrintTarget& target,
                           const OrderOrigin* origin, uint32_t parcelLfd, std::string& message) {
  return Record(entry, kind, nummer, ReadFee(CDataIni()).fee, target, origin, parcelLfd, message);
}

bool ForEachSentRow(const std::string& path, FormKind defaultKind, const OrderListRows& rows, std::string_view forWhat,
                    const std::function<void(const FormEntry& entry, int64_t line)>& visit, std::string& message) {
  message.clear();
  // The fee is read once, before the list is opened, and is used for all its rows.
  const Cents fee = ReadFee(CDataIni()).fee;
  settings::RegularFileStream file;
  OrderListError error;
  if (OpenOrderListFile(path, file) != OrderFile::kOk) {
    message = "Die Auftragsliste kann " + std::string(forWhat) +
              " nicht noch einmal gelesen werden: " + text::FromUtf8Lossy(path);
    return false;
  }
  OrderList list(file, defaultKind, fee, rows.profile);
  // binary_search needs rows.leftOut in ascending order; an unsorted vector would miss lines and
  // replay rows that were never output.
  const auto leftOut = [&](int64_t line) { return std::binary_search(rows.leftOut.begin(), rows.leftOut.end(), line); };
  if (!list.Start(error)) {
    message = FormatOrderListError(error);
    return false;
  }
  FormEntry entry;
  for (;;) {
    const OrderList::Row next = list.Next(entry, error);
    if (next == OrderList::Row::kEnd) break;
    if (next == OrderList::Row::kFiltered) continue;
    // A left-out line is skipped whether it now reads as an entry or as a row error, so only
    // errors on rows that were output, or errors not tied to a row, end the pass.
    if ((next == OrderList::Row::kEntry || IsRowError(error)) && leftOut(list.RowLine())) continue;
    if (next == OrderList::Row::kError) {
      message = FormatOrderListError(error);
      return false;
    }
    visit(entry, list.RowLine());
  }
  return true;
}

bool RecordOrderList(const std::string& path, FormKind defaultKind, const OrderListRows& rows,
                     const std::function<const PrintTarget*(FormKind paper)>& targetOf, std::string& message) {
  message.clear();
  // Without a journal the list is not read at all, and the call succeeds with an empty message.
  if (!store::journal::Kept()) return true;
  const Cents fee = ReadFee(CDataIni()).fee;
  std::string firstFailure;
  int64_t missing = 0;
  std::error_code ignored;
  // An error here is dropped; the origin then gets whatever path absolute returned.
  const std::string absolute = std::filesystem::absolute(path, ignored).string();
  const bool read = ForEachSentRow(
      path, defaultKind, rows, "für das Journal"_cp,
      [&](const FormEntry& entry, int64_t line) {
        const OrderOrigin origin{absolute, line};
        const FormKind kind = entry.formKind;
        uint32_t parcel = 0;
        std::string failure;
        // After the first failure the rest are counted, not tried: an unreachable server would
        // otherwise make every row of a long list wait out its connection time.
        if (const PrintTarget* target = targetOf(kind)) {
          parcel = missing == 0 ? Record(entry, kind, 0, fee, *target, &origin, 0, failure) : 0;
          if (parcel == 0) {
            ++missing;
            if (firstFailure.empty()) firstFailure = failure;
          }
        }
        // Only a cash-on-delivery parcel gets a voucher row, tied to the parcel's Lfd; parcel
        // stays 0 when the parcel's paper was not sent or its row failed.
        if (kind != Nachnahmepaket) return;
        if (const PrintTarget* target = targetOf(Inkassobeleg)) {
          // After any failure, vouchers are counted as missing without being tried; for example, a
          // failed parcel makes missing 1, and its voucher makes it 2.
          if (missing != 0 || Record(entry, Inkassobeleg, 0, fee, *target, &origin, parcel, failure) == 0) {
            ++missing;
            if (firstFailure.empty()) firstFailure = failure;
          }
        }
      },
      message);
  if (!read) return false;
  if (missing == 0) return true;
  // For example: "3 Formulare wurden nicht ins Journal eingetragen. " followed by the reason of
  // the first failure.
  message = std::to_string(missing) + (missing == 1 ? " Formular wurde" : " Formulare wurden") +
            " nicht ins Journal eingetragen. " + firstFailure;
  return false;
}

}  // namespace cli
