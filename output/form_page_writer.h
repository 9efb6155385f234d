#pragma once
// Forms page after page into one started document, each composed exactly as the window composes
// an entry (posting date today, sender and bank from the settings, the black-box rule). The
// settings are read once per key and the print fonts made once, since every page would get the
// same ones anyway.

#include <cstdint>
#include <string>
#include <vector>

#include "form/entry.h"
#include "output/text_fit.h"
#include "platform/canvas.h"
#include "settings/cached_data_ini.h"

namespace output {

class CPrintJob;

class FormPageWriter {
 public:
  // The job's document must have been started.
  explicit FormPageWriter(CPrintJob& job);

  // One page of the entry's form kind; with `withVoucher`, a parcel form (kind 1) is followed by
  // the page of its collection voucher (kind 2), as the print flow offers it. False when a page
  // could not be started.
  bool Write(FormEntry entry, bool withVoucher);
  int64_t PagesWritten() const { return pages_; }
  // Why a page could not be written (the job's reason, code page 1252).
  std::string LastError() const;

 private:
  bool WritePage(const FormEntry& entry);

  CPrintJob& job_;
  CachedDataIni ini_;
  std::string today_;
  std::vector<platform::Font> fonts_;
  TextFitter fitter_;
  int64_t pages_ = 0;
};

}  // namespace output
