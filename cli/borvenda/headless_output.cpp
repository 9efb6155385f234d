#include "cli/borvenda/headless_output.h"
#include "output/output_file.h"

#include <QImage>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <system_error>

#include "cli/journal/print_record.h"
#include "form/compose.h"
#include "form/entry_file.h"
#include "form/layout.h"
#include "output/form_checks.h"
#include "output/form_drawing.h"
#include "output/form_preview.h"
#include "output/print_job.h"
#include "output/text_fit.h"
#include "platform/output_device.h"
#include "platform/printer.h"
#include "platform/qt_text.h"
#include "settings/cached_data_ini.h"
#include "settings/output_file.h"
#include "settings/regular_file.h"
#include "text/cp1252.h"
#include "text/nearest_letter.h"
#include "time/date.h"

namespace cli {
namespace {

bool WritePdf(const std::string& out, const ComposedForm& form, std::string& message) {
  output::CPrintJob job;
  if (job.BeginDocumentOn(platform::PrinterDC::ForPdfFile(out), "Formular") && job.NewPage()) {
    output::PrintLayout(job, form);
    if (job.Finish()) return true;
  }
  message = text::ToUtf8(job.LastError());
  return false;
}

// A missing, broken or irregular form picture (a FIFO in its place) leaves the page white, with a
// warning.
bool WritePng(const std::string& out, const std::string& picture, const ComposedForm& form, int width,
              std::string& message, std::vector<std::string>* warnings) {
  output::FormPreview preview;
  const int height = output::FormPreview::A4HeightForWidth(width);
  if (height <= 0) return false;
  preview.SetClientSize(width, height);
  preview.SetFillColor(platform::Rgb(255, 240, 192));  // program colour, as in the window
  preview.SetBackground(picture);
  preview.SetForm(form);
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    platform::Canvas canvas(image);
    preview.PaintBackground(canvas);
    preview.DrawItem(canvas);
  }
  if (warnings && preview.IsPictureMissing()) {
    warnings->push_back("Das Formularbild " + picture + " fehlt oder ist beschädigt.");
  }
  settings::OutputFile file;
  settings::OutputStatus status = file.Create(out);
  if (status == settings::OutputStatus::kOk) {
    platform::OutputDevice device(file);
    const bool saved = image.save(&device, "PNG");
    if (!device.FlushAll() || !saved) status = settings::OutputStatus::kWriteFailed;
  }
  if (status == settings::OutputStatus::kOk) status = file.Commit();
  if (status == settings::OutputStatus::kOk) return true;
  message = settings::OutputStatusText(status, out, file.Error());
  return false;
}

// Offsets beyond a sheet are cut by the drawing; say so, as the page would not be what was set.
void WarnAboutOffset(const char* key, int32_t value, std::vector<std::string>* warnings) {
  if (warnings && output::ClampPrintOffset(value) != value) {
    warnings->push_back(std::string(key) + "=" + std::to_string(value) + " liegt außerhalb von -" +
                        std::to_string(output::kMaxPrintOffsetMm) + " bis " +
                        std::to_string(output::kMaxPrintOffsetMm) + " mm; gedruckt wird mit " +
                        std::to_string(output::ClampPrintOffset(value)) + " mm.");
  }
}

}  // namespace

int RunHeadlessOutput(const HeadlessRequest& req, std::string& message, std::vector<std::string>* warnings) {
  // A folder, FIFO or device under the output name, or one of the inputs, never becomes the output.
  std::vector<std::string> inputs;
  if (req.entryPath) inputs.push_back(*req.entryPath);
  if (!output::CheckOutputFile(req.outPath, inputs, message)) return kHeadlessBadInput;

  FormEntry entry;
  entry.formKind = static_cast<FormKind>(req.form);
  CDate today;
  today.SetToday();
  entry.datum = today.Format();
  EntryFileRead entryRead;
  if (req.entryPath && !ReadEntryFile(*req.entryPath, entry, entryRead)) {
    const settings::ReadStatus entryStatus = entryRead.status;
    if (!entryRead.problem.empty()) {
      message = "Die Eintragsdatei " + *req.entryPath + " wird nicht übernommen: " + entryRead.problem;
      return kHeadlessBadInput;
    }
    message = "Die Eintragsdatei kann nicht gelesen werden: " + *req.entryPath;
    if (entryStatus == settings::ReadStatus::kNotRegular) message += " (keine gewöhnliche Datei)";
    if (entryStatus == settings::ReadStatus::kTooLarge) {
      message += " (größer als " + std::to_string(kMaxEntryFileBytes / 1024 / 1024) + " MB)";
    }
    return kHeadlessBadInput;
  }

  if (warnings && !entryRead.replaced.Empty()) warnings->push_back(text::ReplacementMessage(entryRead.replaced));

  Cents fee = 0;
  output::FailureMessage failure;
  if (!output::CheckFee(fee, failure) || !output::CheckEntryAmount(entry, fee, failure)) {
    message = failure.Utf8();
    return kHeadlessBadInput;
  }
  // One reading of "data.ini" for the sender check and the whole form.
  const CachedDataIni ini;
  if (warnings && settings::IsNonRegularFile(ini.GetFilePath())) {
    warnings->push_back(ini.GetFilePath() + " ist keine gewöhnliche Datei und wird nicht gelesen.");
  }
  if (warnings && ini.GetName().empty() && ini.GetName2().empty() && ini.GetStrasse().empty() &&
      ini.GetStadt().empty()) {
    warnings->push_back("Es sind keine Absenderdaten gespeichert (" + ini.GetFilePath() +
                        "): das Formular hat keinen Absender.");
  }
  const ComposedForm form = ComposeForm(entry, ini, entry.formKind);
  const PrintOffsets& offsets = form.GetOffsets();
  // Paper never loses a text silently; the PNG shows such boxes outlined in red instead.
  output::FormFindings found;
  if (req.pdf) {
    output::TextFitter fitter;
    found = output::CheckFormFits(form, fitter, true);
    if (!req.allowCut && !found.cut.empty()) {
      message = text::ToUtf8(output::RefuseCutMessage(found.cut, 0));
      return kHeadlessBadInput;
    }
  }
  // Paper with a wrong IBAN sends the money nowhere; the PNG only shows it.
  output::FailureMessage bankFaults;
  if (!(req.pdf && req.bankUnchecked) &&
      !output::CheckBankData({entry.formKind}, bankFaults, req.pdf ? kPrintBankAnyway : std::string_view())) {
    if (req.pdf) {
      message = bankFaults.Utf8();
      return kHeadlessBadInput;
    }
    if (warnings) warnings->push_back(bankFaults.Utf8());
  }
  if (req.pdf) {
    WarnAboutOffset("JUSTIFY_X", offsets.offsetX, warnings);
    WarnAboutOffset("JUSTIFY_Y", offsets.offsetY, warnings);
    // An address below 8 points is hard to read on the post office's scanner.
    for (const output::SmallLine& l : found.small)
      if (warnings) warnings->push_back(text::ToUtf8(l.sentence));
  }

  const bool written =
      req.pdf ? WritePdf(req.outPath, form, message)
              : WritePng(req.outPath, GetFormPicturePath(entry.formKind), form, req.width, message, warnings);
  if (!written) {
    if (message.empty()) message = "Die Ausgabedatei kann nicht geschrieben werden: " + req.outPath;
    return kHeadlessBadInput;
  }
  // A PDF is a form that went out; a PNG is only a look at one.
  if (req.pdf) {
    std::string notRecorded;
    const PrintTarget target{true, std::filesystem::absolute(req.outPath).string(), 0};
    if (RecordPrintedForm(entry, entry.formKind, 0, target, nullptr, 0, notRecorded) == 0 && !notRecorded.empty() &&
        warnings)
      warnings->push_back(text::ToUtf8(notRecorded));
  }
  return 0;
}

}  // namespace cli
