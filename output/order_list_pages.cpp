#include "output/order_list_pages.h"

#include <unistd.h>

#include <cstdio>

#include "form/order_list.h"
#include "output/form_checks.h"
#include "output/form_page_writer.h"
#include "output/paper_kinds.h"
#include "output/print_job.h"
#include "output/text_fit.h"
#include "settings/cached_data_ini.h"
#include "time/date.h"
#include "text/cp1252.h"
#include "text/cp1252_literal.h"

using namespace text::literals;

namespace output {
namespace {

constexpr int64_t kProgressAbove = 100;

// A pass of its own, after the list was found well-formed: every row composed as it will be
// printed, so that no text is cut on paper unless the caller allows it.
bool CheckNothingCut(const std::string& path, FormKind defaultKind, FailureMessage& message) {
  settings::RegularFileStream file;
  if (OpenOrderListFile(path, file) != OrderFile::kOk) {
    message = {"Die Auftragsliste kann nicht gelesen werden: ", path};
    return false;
  }
  OrderList list(file, defaultKind);
  OrderListError error;
  if (!list.Start(error)) {
    message = {FormatOrderListError(error)};
    return false;
  }
  const CachedDataIni ini;
  TextFitter fitter;
  CDate today;
  today.SetToday();
  FormEntry entry;
  entry.datum = today.Format();
  for (;;) {
    const OrderList::Row row = list.Next(entry, error);
    if (row == OrderList::Row::kEnd) return true;
    if (row == OrderList::Row::kError) {
      message = {FormatOrderListError(error)};
      return false;
    }
    const std::vector<CutField> cut = CutFieldsOfEntry(entry, ini, fitter);
    if (!cut.empty()) {
      message = {RefuseCutMessage(cut, list.RowLine())};
      return false;
    }
  }
}

}  // namespace

// The validating pass over the whole list.
bool CheckOrderListFile(const std::string& path, FormKind defaultKind, OrderListCount& count, FailureMessage& message,
                        bool allowCut) {
  settings::RegularFileStream file;
  switch (OpenOrderListFile(path, file)) {
    case OrderFile::kOk:
      break;
    case OrderFile::kCannotRead:
      message = {"Die Auftragsliste kann nicht gelesen werden: ", path};
      return false;
    case OrderFile::kNotRegular:
      message = {std::string("Die Auftragsliste ist keine gewöhnliche Datei: "_cp), path};
      return false;
    case OrderFile::kTooLarge:
      message = {std::string("Die Auftragsliste ist größer als "_cp) +
                     std::to_string(kMaxOrderListBytes >> 20) + " MB: ",
                 path};
      return false;
  }
  Cents fee = 0;
  if (!CheckFee(fee, message)) return false;
  OrderListError error;
  if (!CheckOrderList(file, defaultKind, count, error, fee)) {
    message = {FormatOrderListError(error)};
    return false;
  }
  if (count.rows == 0) {
    message = {std::string("Die Auftragsliste enthält keine Aufträge: "_cp), path};
    return false;
  }
  return allowCut || CheckNothingCut(path, defaultKind, message);
}

namespace {

class Progress {
 public:
  explicit Progress(int64_t total) : total_(total), shown_(total > kProgressAbove && ::isatty(STDERR_FILENO)) {}
  void Update(int64_t done) {
    if (!shown_ || (done != total_ && done % 25 != 0)) return;
    std::fprintf(stderr, "\rFormulare: %lld von %lld", static_cast<long long>(done), static_cast<long long>(total_));
    if (done == total_) std::fputc('\n', stderr);
    std::fflush(stderr);
  }

 private:
  int64_t total_;
  bool shown_;
};

// Whether a row of kind `row` puts a page on paper of kind `paper`: its own form, and for the
// voucher paper also the voucher that goes with a parcel.
bool RowUsesPaper(FormKind row, FormKind paper) {
  return row == paper || (paper == Inkassobeleg && row == Nachnahmepaket);
}

// One pass over the list for one paper kind, rows in the order of the list. The file is read
// again, so every row is checked again: a list changed since the first pass stops the job rather
// than printing something unchecked.
bool WriteOrders(const std::string& path, FormKind defaultKind, FormKind paper, int64_t forms,
                 FormPageWriter& writer, Progress& progress, int64_t pagesBefore, FailureMessage& message) {
  settings::RegularFileStream file;
  if (OpenOrderListFile(path, file) != OrderFile::kOk) {
    message = {"Die Auftragsliste kann nicht gelesen werden: ", path};
    return false;
  }
  Cents fee = 0;
  if (!CheckFee(fee, message)) return false;
  OrderList list(file, defaultKind, fee);
  OrderListError error;
  if (!list.Start(error)) {
    message = {FormatOrderListError(error)};
    return false;
  }
  const int64_t start = writer.PagesWritten();
  FormEntry entry;
  for (;;) {
    const OrderList::Row row = list.Next(entry, error);
    if (row == OrderList::Row::kEnd) break;
    if (row == OrderList::Row::kError) {
      message = {FormatOrderListError(error)};
      return false;
    }
    if (!RowUsesPaper(entry.formKind, paper)) continue;
    if (writer.PagesWritten() - start >= forms) {
      message = {std::string("Die Auftragsliste hat sich während der Ausgabe geändert: "_cp), path};
      return false;
    }
    entry.formKind = paper;
    if (!writer.Write(entry, false)) {
      message = {writer.LastError()};
      if (message.empty()) message = {"Die Seite kann nicht angelegt werden."};
      return false;
    }
    progress.Update(pagesBefore + writer.PagesWritten() - start);
  }
  if (writer.PagesWritten() - start != forms) {
    message = {std::string("Die Auftragsliste hat sich während der Ausgabe geändert: "_cp), path};
    return false;
  }
  return true;
}

}  // namespace

bool WriteOrderListPaper(const std::string& path, FormKind defaultKind, FormKind paper, int64_t forms,
                         CPrintJob& job, FailureMessage& message) {
  FormPageWriter writer(job);
  Progress progress(forms);
  return WriteOrders(path, defaultKind, paper, forms, writer, progress, 0, message);
}

bool WriteOrderListPages(const std::string& path, FormKind defaultKind, const OrderListCount& count, CPrintJob& job,
                         std::vector<PaperPages>* pages, FailureMessage& message) {
  FormPageWriter writer(job);
  Progress progress(count.forms);
  for (const FormKind paper : kPaperOrder) {
    const int64_t forms = count.formsOfKind[paper];
    if (forms == 0) continue;
    const int64_t first = writer.PagesWritten() + 1;
    if (!WriteOrders(path, defaultKind, paper, forms, writer, progress, writer.PagesWritten(), message)) return false;
    if (pages) pages->push_back(PaperPages{paper, first, writer.PagesWritten()});
  }
  return true;
}

}  // namespace output
