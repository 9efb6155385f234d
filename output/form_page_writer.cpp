/*
 * Writes composed forms page by page into a started job, sharing one settings cache, one set of
 * print fonts and one fitter. Write stamps the date fixed at construction and, when asked, follows
 * a parcel form with its voucher page.
 */
#include "output/form_page_writer.h"

#include "form/compose.h"
#include "output/form_drawing.h"
#include "output/print_job.h"
#include "time/date.h"

namespace output {

FormPageWriter::FormPageWriter(CPrintJob& job) : job_(job), fonts_(CreatePrintFonts(job.GetCanvas())) {
  CDate today;
  today.SetToday();
  today_ = today.Format();
}

bool FormPageWriter::WritePage(const FormEntry& entry) {
  if (!job_.NewPage()) return false;
  PrintLayout(job_, ComposeForm(entry, ini_, entry.formKind), fonts_, fitter_);
  ++pages_;
  return true;
}

std::string FormPageWriter::LastError() const { return job_.LastError(); }

bool FormPageWriter::Write(FormEntry entry, bool withVoucher) {
  entry.datum = today_;
  if (!WritePage(entry)) return false;
  if (!withVoucher || entry.formKind != Nachnahmepaket) return true;
  entry.formKind = Inkassobeleg;
  return WritePage(entry);
}

}  // namespace output
