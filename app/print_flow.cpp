#include "app/print_flow.h"

#include <string>
#include <vector>

#include "app/bank_data_warning.h"
#include "app/formular_dlg.h"
#include "app/message_text.h"
#include "app/new_entry.h"
#include "app/search_flow.h"
#include "app/settings_messages.h"
#include "app/store_call.h"
#include "app/store_messages.h"
#include "app/vimbrel_client.h"
#include "cli/journal/print_record.h"
#include "form/money.h"
#include "form/money_fee.h"
#include "output/text_fit.h"
#include "platform/widgets/message_box.h"
#include "res/strings.h"
#include "settings/data_ini.h"
#include "store/address_store.h"
#include "store/printed_entry.h"
#include "text/cp1252_literal.h"

namespace app {
namespace {

using namespace text::literals;

constexpr std::string_view kCutTitle = "<strong>Text zu lang</strong><br>"_cp;
constexpr std::string_view kCutQuestion =
    "<br>Mit OK wird trotzdem gedruckt, und der Text wird am Rand des Feldes abgeschnitten. Mit Abbrechen "
    "können Sie ihn vorher kürzen."_cp;
constexpr std::string_view kSmallTitle = "<strong>Schrift zu klein</strong><br>"_cp;
constexpr std::string_view kSmallQuestion =
    "<br>Mit OK wird trotzdem gedruckt. Mit Abbrechen können Sie die Zeile vorher kürzen."_cp;
constexpr std::string_view kOffPageTitle = "<strong>Druck über den Rand</strong><br>"_cp;
constexpr std::string_view kOffPageQuestion =
    "<br>Mit OK wird trotzdem gedruckt, und was über den Rand ragt, fehlt auf dem Papier. Mit Abbrechen können Sie "
    "vorher die Druckverschiebung im Menü „Programm“ unter „Einstellungen“ ändern."_cp;

// A text that does not fit its box even in the smallest print size, a box the print offsets push
// past the sheet's edge, and an address line that would take its address below 8 points are named
// before anything goes to the printer; OK prints anyway.
bool CutTextsAccepted(CFormularDlg& window) {
  const ComposedForm* form = window.Preview().GetForm();
  if (!form) return true;
  output::TextFitter fitter;
  output::FormFindings found = output::CheckFormFits(*form, fitter);
  // A joined name line over its limit is whole on paper, only small: said with the small lines.
  std::vector<output::CutField> cut;
  for (output::CutField& c : found.cut) {
    if (!c.tooSmall) cut.push_back(std::move(c));
  }
  if (!cut.empty()) {
    bool offPage = false, tooLong = false;
    for (const output::CutField& c : cut) (c.offPage ? offPage : tooLong) = true;
    std::string text(tooLong ? kCutTitle : kOffPageTitle);
    for (const output::CutField& c : cut) {
      if (!c.offPage) text += c.sentence + "<br>";
    }
    // The boxes off the sheet in one sentence: the shift is the same for all of them.
    if (offPage) text += output::OffPageSentences(cut) + "<br>";
    text += offPage ? kOffPageQuestion : kCutQuestion;
    if (MarkupMessageBox(text, platform::mb::kOkCancel | platform::mb::kIconExclamation) != platform::kIdOk)
      return false;
  }
  // An address prints in one size for all its lines: one long line would make all of it small.
  const std::vector<output::SmallLine>& small = found.small;
  if (small.empty()) return true;
  std::string text(kSmallTitle);
  for (const output::SmallLine& l : small) text += l.sentence + "<br>";
  text += kSmallQuestion;
  return MarkupMessageBox(text, platform::mb::kOkCancel | platform::mb::kIconExclamation) == platform::kIdOk;
}

// Once the printer is chosen: the texts its unprintable margin would take (the sheet's edge was
// asked about before the choice).
bool PrinterMarginAccepted(CFormularDlg& window, const output::PrintableArea& area) {
  const ComposedForm* form = window.Preview().GetForm();
  if (!form) return true;
  output::TextFitter fitter;
  fitter.SetPrintableArea(area);
  std::vector<output::CutField> margin;
  for (output::CutField& c : output::CheckFormFits(*form, fitter).cut) {
    if (c.printerMargin) margin.push_back(std::move(c));
  }
  if (margin.empty()) return true;
  const std::string text =
      std::string(kOffPageTitle) + output::OffPageSentences(margin) + "<br>" + std::string(kOffPageQuestion);
  return MarkupMessageBox(text, platform::mb::kOkCancel | platform::mb::kIconExclamation) == platform::kIdOk;
}

constexpr int kMessageVoucher = 137;
constexpr int kMessageNegativeAmount = 138;
constexpr int kMessageZeroAmount = 141;
constexpr int kMessageHandWrittenAmount = 143;

// Checks that only a form with an amount needs; false stops the print with the focus on the
// amount.
bool AmountAccepted(CFormularDlg& window) {
  const FormEntry& e = window.Entry();
  if (e.formKind == NormalesPaket) return true;
  if (e.betrag < 0) {
    MarkupMessageBoxId(kMessageNegativeAmount, platform::mb::kOk);
    window.FocusControl(form_ids::kBetrag);
    return false;
  }
  if (e.betrag == 0 && MarkupMessageBoxId(kMessageZeroAmount, platform::mb::kOkCancel) != platform::kIdOk) {
    window.FocusControl(form_ids::kBetrag);
    return false;
  }
  return true;
}

// The letter form's label takes the amount with the fee by hand; the user learns which box and
// what to write before choosing the printer, while the form is still at hand.
void ShowHandWrittenAmount(const FormEntry& e) {
  const Cents fee = ReadFee(CDataIni()).fee;
  const std::string pattern = res::LoadString(kMessageHandWrittenAmount).value_or("");
  MarkupMessageBox(FormatMessageText(pattern, {FormatMoney(AddCentsSaturated(e.betrag, fee)), FormatMoney(e.betrag),
                                               FormatMoney(fee)}),
                   platform::mb::kOk);
}

void ShowPrintFailure(const std::string& failure, QWidget* parent) {
  platform::MessageBox(std::string("Das Formular wurde nicht gedruckt. "_cp) + failure +
                           std::string("\n\nEs wurde nichts gespeichert. Die Eingaben bleiben für einen neuen "
                                       "Versuch stehen."_cp),
                       platform::mb::kOk | platform::mb::kIconStop, parent);
}

// After the spooler took the form: its row in the journal. A failure is said as a failed address
// store is; the print stands.
cli::PrintTarget Target(const output::AcceptedJob& job) {
  return {job.queue.empty(), job.queue.empty() ? job.file : job.queue, job.jobId};
}

uint32_t RecordInJournal(const FormEntry& e, FormKind kind, int32_t nummer, const output::AcceptedJob& job,
                         uint32_t parcelLfd) {
  std::string failure;
  const uint32_t lfd = cli::RecordPrintedForm(e, kind, nummer, Target(job), nullptr, parcelLfd, failure);
  if (lfd == 0 && !failure.empty()) platform::MessageBox(failure, platform::mb::kOk | platform::mb::kIconExclamation);
  return lfd;
}

void PrintVoucher(CFormularDlg& window, int32_t nummer, uint32_t parcelLfd) {
  FormEntry& e = window.Entry();
  e.formKind = Inkassobeleg;
  window.SelectFormKind(Inkassobeleg);
  if (MarkupMessageBoxId(kMessageVoucher, platform::mb::kOkCancel | platform::mb::kIconInformation) ==
          platform::kIdOk &&
      CutTextsAccepted(window)) {
    // The parcel is on paper and stored; only the voucher is tried again, as long as the user wants.
    std::string failure;
    output::AcceptedJob accepted;
    bool printed = false;
    const auto margin = [&window](const output::PrintableArea& area) { return PrinterMarginAccepted(window, area); };
    while (!(printed = window.Preview().PrintForm(&failure, &accepted, margin)) && !failure.empty()) {
      const std::string question =
          std::string("Der Inkassobeleg wurde nicht gedruckt. "_cp) + failure +
          std::string(
              "\n\nDer Paketschein ist gedruckt und die Adresse gespeichert. Mit OK drucken Sie "
              "den Inkassobeleg noch einmal."_cp);
      if (platform::MessageBox(question, platform::mb::kOkCancel | platform::mb::kIconExclamation, &window) !=
          platform::kIdOk) {
        break;
      }
      failure.clear();
    }
    if (printed) RecordInJournal(e, Inkassobeleg, nummer, accepted, parcelLfd);
  }
  e.formKind = Nachnahmepaket;
  window.SelectFormKind(Nachnahmepaket);
}

// Nothing typed but perhaps the posting date (every new entry holds today's): such an entry is no
// address worth keeping.
bool HasNoText(const FormEntry& e) {
  for (const std::string* text : EntryTexts(e)) {
    if (text != &e.datum && !text->empty()) return false;
  }
  return true;
}

void EmptyEntry(FormEntry& e) {
  e.loadedNumber = 0;
  StartNewEntry(e);
  e.imported = false;
}

}  // namespace

void RunPrintFlow(CFormularDlg& window) {
  FormEntry& e = window.Entry();
  if (!window.UpdateData(true)) return;
  if (!AmountAccepted(window)) return;
  if (!BankDataAccepted({e.formKind}, &window)) return;
  window.ComposeFields();
  if (!CutTextsAccepted(window)) return;
  // A zero amount leaves the boxes empty: then there is nothing to write by hand either.
  if (e.formKind == Nachnahmebrief && e.betrag > 0) ShowHandWrittenAmount(e);
  // Not printed (printer choice cancelled, the job failed): the entry stays for another try.
  std::string failure;
  output::AcceptedJob accepted;
  const auto margin = [&window](const output::PrintableArea& area) { return PrinterMarginAccepted(window, area); };
  if (!window.Preview().PrintForm(&failure, &accepted, margin)) {
    if (!failure.empty()) ShowPrintFailure(failure, &window);
    return;
  }

  // An empty entry is printed as an empty form but never stored, and "LastNummer" stays.
  const bool keep = !e.imported && !HasNoText(e);
  int32_t nummer = 0;
  uint32_t lfd = 0;
  if (keep) {
    // The address and the form's row in the journal are written together where the store can.
    store::JournalWrite journal;
    journal.row = cli::PrintedFormRow(e, e.formKind, 0, Target(accepted), nullptr, 0);
    store::StoredEntry stored;
    CallAddressStore([&](store::AddressStore& addresses) {
      stored = store::StorePrintedEntry(addresses, ToAddressEntry(e), e.loadedNumber, SaveChangesQuestion(), &journal);
    });
    nummer = stored.nummer;
    // The print is done; the user must know that its address was not kept.
    if (!stored.Stored()) platform::MessageBox(stored.reason, platform::mb::kOk | platform::mb::kIconExclamation);
    if (journal.recorded) {
      lfd = journal.row.lfd;
    } else if (!journal.message.empty()) {
      platform::MessageBox(journal.message, platform::mb::kOk | platform::mb::kIconExclamation);
    }
  } else {
    lfd = RecordInJournal(e, e.formKind, nummer, accepted, 0);
  }
  if (e.formKind == Nachnahmepaket) PrintVoucher(window, nummer, lfd);
  // An address that was not stored leaves "LastNummer" pointing at the last one that was.
  if (keep && nummer != 0) {
    e.lastNummer = nummer;
    const settings::WriteResult written =
        CDataIni().Write(settings::Changes().Set(settings::keys::kLastNummer, nummer));
    if (!written) {
      platform::MessageBox(LastNummerWriteErrorText(nummer, written),
                           platform::mb::kOk | platform::mb::kIconExclamation, &window);
    }
  }

  window.ApplyEnableRules();
  EmptyEntry(e);
  window.UpdateData(false);
  window.ComposeFields();
}

}  // namespace app
