/*
 * Checks an order list in one pass, then writes its pages in one further pass per paper kind.
 * CheckOrderListRows opens the file, reads each row through OrderList, measures the entry's texts
 * with a TextFitter and fills an OrderListCheck with counts, bad lines and messages. The write
 * functions read the file again for each kind in kPaperOrder and pass over filtered rows and the
 * check's bad lines. A pass fails when the pages it writes for a kind differ from what the check
 * counted, so those counts bind the two passes. The overloads that take only a count build a check
 * with no bad lines.
 */
#include "output/order_list_pages.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "form/order_list.h"
#include "form/order_profile.h"
#include "output/form_checks.h"
#include "output/form_page_writer.h"
#include "output/paper_kinds.h"
#include "output/print_job.h"
#include "output/text_fit.h"
#include "settings/cached_data_ini.h"
#include "text/cp1252.h"
#include "text/cp1252_literal.h"
#include "time/date.h"

using namespace text::literals;

namespace output {
namespace {

// The progress line appears only when more forms than this are written.
constexpr int64_t kProgressAbove = 100;
constexpr std::string_view kNoOrders = "Die Auftragsliste enthält keine Aufträge: "_cp;
constexpr std::string_view kFilteredOut = " vom Filter des Profils ausgelassen)"_cp;
constexpr std::string_view kBadRows = " fehlerhafte Zeilen:"_cp;
constexpr std::string_view kAndMore = "… und "_cp;

bool OpenList(const std::string& path, settings::RegularFileStream& file, FailureMessage& message) {
  switch (OpenOrderListFile(path, file)) {
    case OrderFile::kOk:
      return true;
    case OrderFile::kCannotRead:
      message = {"Die Auftragsliste kann nicht gelesen werden: ", path};
      return false;
    case OrderFile::kNotRegular:
      message = {std::string("Die Auftragsliste ist keine gewöhnliche Datei: "_cp), path};
      return false;
    case OrderFile::kTooLarge:
      message = {
          std::string("Die Auftragsliste ist größer als "_cp) + std::to_string(kMaxOrderListBytes >> 20) + " MB: ",
          path};
      return false;
  }
  return false;
}

void AddBadRow(OrderListCheck& check, int64_t line, std::string message) {
  ++check.badRows;
  check.badLines.push_back(line);
  // badRows and badLines hold every bad row, but listed keeps only the first kListed messages;
  // BadRowsMessage gives the rest as a number.
  if (check.listed.size() < OrderListCheck::kListed) check.listed.push_back(std::move(message));
}

}  // namespace

// One pass over the whole list: each row read, checked and composed as it will be printed.
bool CheckOrderListRows(const std::string& path, const OrderListRead& read, OrderListCheck& check,
                        FailureMessage& message, std::vector<CheckedRow>* rows) {
  // Reset first, so a reused check or rows vector carries nothing over from an earlier list.
  check = OrderListCheck{};
  if (rows) rows->clear();
  settings::RegularFileStream file;
  if (!OpenList(path, file, message)) return false;
  Cents fee = 0;
  if (!CheckFee(fee, message)) return false;
  OrderList list(file, read.defaultKind, fee, read.profile);
  OrderListError error;
  if (!list.Start(error)) {
    message = {FormatOrderListError(error)};
    return false;
  }
  const CachedDataIni ini;
  TextFitter fitter;
  fitter.SetPrintableArea(read.area);
  CDate today;
  today.SetToday();
  FormEntry entry;
  // Every entry is dated today; the reset at the top of the loop carries the date over.
  entry.datum = today.Format();
  OrderListCount& count = check.count;
  const auto keep = [&](CheckedRow::State state, int64_t line) {
    // A filtered row is stored with an empty entry; a good row is stored with a copy of the entry
    // as composed.
    if (rows) rows->push_back({state, line, state == CheckedRow::State::kFiltered ? FormEntry{} : entry, {}});
  };
  // Every bad row's message goes to the preview, not only the first kListed.
  const auto bad = [&](int64_t line, std::string why) {
    if (rows) rows->push_back({CheckedRow::State::kBad, line, entry, why});
    AddBadRow(check, line, std::move(why));
  };
  for (bool more = true; more;) {
    // A row refused early keeps nothing of the row before it.
    if (rows) {
      // The date is moved out, the entry cleared, and the date moved back, so the date is the one
      // field that survives the reset.
      std::string datum = std::move(entry.datum);
      entry = FormEntry{};
      entry.datum = std::move(datum);
    }
    switch (list.Next(entry, error)) {
      case OrderList::Row::kEnd:
        more = false;
        break;
      case OrderList::Row::kFiltered:
        ++count.filtered;
        keep(CheckedRow::State::kFiltered, list.RowLine());
        break;
      case OrderList::Row::kError:
        // An error that is not a row error ends the pass and clears readToEnd; its line comes from
        // the error, not from RowLine. A row error marks only that row bad, and reading goes on.
        if (!IsRowError(error)) {
          bad(error.line, FormatOrderListError(error));
          check.readToEnd = false;
          more = false;
        } else {
          bad(list.RowLine(), FormatOrderListError(error));
        }
        break;
      case OrderList::Row::kEntry: {
        // A cut text makes the row bad unless allowCut is set; small lines are only counted, by
        // paper kind, and the row stays good.
        const FormFindings found = CheckEntryFits(entry, ini, fitter, true);
        if (!read.allowCut && !found.cut.empty()) {
          bad(list.RowLine(), RefuseCutMessage(found.cut, list.RowLine()));
          break;
        }
        for (const SmallLine& l : found.small) {
          ++check.smallLines[l.kind];
          if (check.smallListed.size() < OrderListCheck::kListed)
            check.smallListed.push_back({l.kind, "Zeile " + std::to_string(list.RowLine()) + ": " + l.sentence});
        }
        keep(CheckedRow::State::kGood, list.RowLine());
        ++count.rows;
        count.forms += FormsPerOrder(entry.formKind);
        ++count.formsOfKind[entry.formKind];
        // A parcel also counts one form on voucher paper, matching RowUsesPaper in the write pass.
        if (entry.formKind == Nachnahmepaket) ++count.formsOfKind[Inkassobeleg];
        break;
      }
    }
  }
  count.replaced = list.Replacements();
  // A list with neither a good nor a bad row fails. If the filter took every row, the count is
  // added: 3 filtered rows give " (3 Zeilen vom Filter des Profils ausgelassen)".
  if (count.rows == 0 && check.badRows == 0) {
    if (count.filtered > 0)
      message = {std::string(kNoOrders), path,
                 " (" + std::to_string(count.filtered) + (count.filtered == 1 ? " Zeile" : " Zeilen") +
                     std::string(kFilteredOut)};
    else
      message = {std::string(kNoOrders), path};
    return false;
  }
  return true;
}

bool ReadOrderListHeader(const std::string& path, std::vector<std::string>& header, FailureMessage& message) {
  header.clear();
  settings::RegularFileStream file;
  if (!OpenList(path, file, message)) return false;
  // A profile that reads no column takes any header.
  const OrderProfile any;
  OrderList list(file, Nachnahmebrief, 0, &any);
  OrderListError error;
  if (!list.Start(error)) {
    message = {FormatOrderListError(error)};
    return false;
  }
  header = list.Header();
  return true;
}

std::string BadRowsMessage(const OrderListCheck& check) {
  // A single bad row gives just its own message. For 150 bad rows with 100 listed, the text is a
  // heading line, the 100 messages, and "… und 50 weitere fehlerhafte Zeilen."
  if (check.badRows == 1 && check.listed.size() == 1) return check.listed[0];
  std::string text = "Die Auftragsliste hat " + std::to_string(check.badRows) + std::string(kBadRows);
  for (const std::string& line : check.listed) text += "\n" + line;
  const int64_t rest = check.badRows - static_cast<int64_t>(check.listed.size());
  if (rest > 0)
    text += "\n" + std::string(kAndMore) + std::to_string(rest) + " weitere fehlerhafte " +
            (rest == 1 ? "Zeile." : "Zeilen.");
  return text;
}

bool CheckOrderListFile(const std::string& path, FormKind defaultKind, OrderListCount& count, FailureMessage& message,
                        bool allowCut) {
  OrderListRead read;
  read.defaultKind = defaultKind;
  read.allowCut = allowCut;
  OrderListCheck check;
  if (!CheckOrderListRows(path, read, check, message)) return false;
  count = check.count;
  if (check.badRows == 0) return true;
  // One message box: the first bad row, and how many more there are.
  message = {check.listed[0]};
  if (check.badRows > 1)
    message.text += " (und " + std::to_string(check.badRows - 1) + " weitere fehlerhafte " +
                    (check.badRows == 2 ? "Zeile)" : "Zeilen)");
  return false;
}

namespace {

class Progress {
 public:
  explicit Progress(int64_t total) : total_(total), shown_(total > kProgressAbove && ::isatty(STDERR_FILENO)) {}
  void Update(int64_t done) {
    // Writes at every 25th form and at the last one; the \r overwrites the same terminal line, and
    // the last update ends it with a newline.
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
bool WriteOrders(const std::string& path, const OrderListRead& read, const std::vector<int64_t>& badLines,
                 FormKind paper, int64_t forms, FormPageWriter& writer, Progress& progress, int64_t pagesBefore,
                 FailureMessage& message) {
  settings::RegularFileStream file;
  if (OpenOrderListFile(path, file) != OrderFile::kOk) {
    message = {"Die Auftragsliste kann nicht gelesen werden: ", path};
    return false;
  }
  Cents fee = 0;
  if (!CheckFee(fee, message)) return false;
  OrderList list(file, read.defaultKind, fee, read.profile);
  // binary_search needs badLines in ascending order: CheckOrderListRows adds them in file order,
  // and ChooseRows sorts after adding its own.
  const auto bad = [&](int64_t line) { return std::binary_search(badLines.begin(), badLines.end(), line); };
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
    if (row == OrderList::Row::kFiltered) continue;
    // The rows the check found bad are left out; any other fault means the file changed.
    if ((row == OrderList::Row::kEntry || IsRowError(error)) && bad(list.RowLine())) continue;
    // An error still here is one the check did not see, so the file changed.
    if (row == OrderList::Row::kError) {
      message = {FormatOrderListError(error)};
      return false;
    }
    if (!RowUsesPaper(entry.formKind, paper)) continue;
    // More pages than the check counted means the file gained rows; the pass stops before writing
    // the extra page.
    if (writer.PagesWritten() - start >= forms) {
      message = {std::string("Die Auftragsliste hat sich während der Ausgabe geändert: "_cp), path};
      return false;
    }
    // The row is written as the paper's kind, so a parcel's row in the voucher pass prints as a
    // voucher.
    entry.formKind = paper;
    if (!writer.Write(entry, false)) {
      message = {writer.LastError()};
      if (message.empty()) message = {"Die Seite kann nicht angelegt werden."};
      return false;
    }
    // pagesBefore lets one Progress count across every paper kind of the document.
    progress.Update(pagesBefore + writer.PagesWritten() - start);
  }
  // Fewer pages than counted also means the file changed.
  if (writer.PagesWritten() - start != forms) {
    message = {std::string("Die Auftragsliste hat sich während der Ausgabe geändert: "_cp), path};
    return false;
  }
  return true;
}

}  // namespace

bool WriteOrderListPaper(const std::string& path, const OrderListRead& read, const OrderListCheck& check,
                         FormKind paper, CPrintJob& job, FailureMessage& message) {
  FormPageWriter writer(job);
  // When forms is 0, the pass still reads the list and succeeds only if no row uses this paper.
  const int64_t forms = check.count.formsOfKind[paper];
  Progress progress(forms);
  return WriteOrders(path, read, check.badLines, paper, forms, writer, progress, 0, message);
}

bool WriteOrderListPages(const std::string& path, const OrderListRead& read, const OrderListCheck& check,
                         CPrintJob& job, std::vector<PaperPages>* pages, FailureMessage& message) {
  FormPageWriter writer(job);
  Progress progress(check.count.forms);
  for (const FormKind paper : kPaperOrder) {
    const int64_t forms = check.count.formsOfKind[paper];
    // Kinds without forms are skipped, so there is no needless reread and no empty PaperPages
    // entry.
    if (forms == 0) continue;
    // Page numbers start at 1: after 4 pages the next kind starts at page 5, and its last page is
    // PagesWritten once the pass ends.
    const int64_t first = writer.PagesWritten() + 1;
    if (!WriteOrders(path, read, check.badLines, paper, forms, writer, progress, writer.PagesWritten(), message))
      return false;
    if (pages) pages->push_back(PaperPages{paper, first, writer.PagesWritten()});
  }
  return true;
}

namespace {

// The check built here has no bad lines, so any bad row met in the write pass fails it with that
// row's error.
OrderListCheck CheckOfCount(const OrderListCount& count) {
  OrderListCheck check;
  check.count = count;
  return check;
}

}  // namespace

bool WriteOrderListPaper(const std::string& path, FormKind defaultKind, FormKind paper, int64_t forms, CPrintJob& job,
                         FailureMessage& message) {
  OrderListRead read;
  read.defaultKind = defaultKind;
  OrderListCheck check;
  // Only this paper's count is set; the other kinds stay 0 and do not matter to a single-paper
  // pass.
  check.count.formsOfKind[paper] = forms;
  return WriteOrderListPaper(path, read, check, paper, job, message);
}

bool WriteOrderListPages(const std::string& path, FormKind defaultKind, const OrderListCount& count, CPrintJob& job,
                         std::vector<PaperPages>* pages, FailureMessage& message) {
  OrderListRead read;
  read.defaultKind = defaultKind;
  return WriteOrderListPages(path, read, CheckOfCount(count), job, pages, message);
}

}  // namespace output
