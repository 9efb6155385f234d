/*
 * Drives the form window through its print command and checks what reaches the printer, which
 * questions come before and after, and what lands in the address file, the "LastNummer" setting
 * and the journal. Each test opens the window on a fixture that has written a sender into
 * "data.ini", types an entry, answers the print dialog with a PDF path or a CUPS queue, presses
 * "Drucken", then reads the PDF's words, the recorded boxes, the stored records and the emptied
 * entry. Answers to plain boxes and markup questions are queued in advance on `boxes` and
 * `markup`, so the order of SetNextAnswer calls must match the order the flow asks.
 */
#include "app/print_flow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "form/compose.h"
#include "form/layout.h"
#include "platform/printer.h"
#include "platform/widgets/message_box.h"
#include "res/strings.h"
#include "settings/data_ini.h"
#include "store/address_store.h"
#include "store/file/address_file.h"
#include "store/file/address_record.h"
#include "store/file/import_journal.h"
#include "store/journal.h"
#include "store/printed_entry.h"
#include "tests/unit/settings/small_tmpfs.h"
#include "tests/widgets/app/form_window_fixture.h"
#include "tests/widgets/output/cups_queue.h"
#include "tests/widgets/output/pdf_words.h"
#include "text/cp1252_literal.h"
#include "time/date.h"

namespace {

using namespace app::form_ids;
using namespace text::literals;
namespace fs = std::filesystem;

// Short names for the two answers most tests queue on the box recorders.
constexpr int kOk = platform::kIdOk;
constexpr int kCancel = platform::kIdCancel;

// Loads a resource string by id, so a question can be compared with the exact text the flow shows.
std::string Message(int id) { return res::LoadString(id).value(); }

// Today's date as a CDate, for comparing stored print dates and the date edit after the entry is
// emptied.
CDate Today() {
  CDate today;
  today.SetToday();
  return today;
}

// The document title of a PDF, as pdfinfo reads it (UTF-8).
std::string PdfTitle(const std::string& pdf) {
  // Runs pdfinfo and collects its whole output; stderr goes to /dev/null so only the info lines
  // are read, and a pdfinfo that cannot start gives an empty title.
  FILE* p = ::popen(("pdfinfo '" + pdf + "' 2>/dev/null").c_str(), "r");
  if (!p) return {};
  std::string out;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  ::pclose(p);
  // "Title:" is six characters long, so the value starts at the first non-space after them; an
  // output without a Title line gives an empty string.
  const size_t at = out.find("Title:");
  if (at == std::string::npos) return {};
  const size_t begin = out.find_first_not_of(' ', at + 6);
  // The title runs to the end of its line; on a last line without a newline, find returns npos and
  // substr takes the rest of the output.
  return out.substr(begin, out.find('\n', begin) - begin);
}

// Fixture for the print flow on the local address file, with sender, account holder, bank, IBAN
// and BIC written to "data.ini" before each test.
class PrintFlowTest : public FormWindowFixture {
 protected:
  // Written in the constructor, so the ini is in place before any test calls Open(); tests that
  // need other bank data overwrite it with WriteIni.
  PrintFlowTest() {
    WriteIni(
        "Name=Versand Kühn\nStrasse=Lagerweg 2\nStadt=54321 Hafen\nBank=Sparkasse Nord\nKto=4711\n"
        "Blz=20050000\nInhaber=Kühn KG\nIban=DE14200500000000004711\nBic=NOLADE21XXX\n");
  }

  // Every output file lands in the test's own folder, so tests can check with fs::exists whether a
  // print happened.
  std::string PdfPath(const std::string& name) const { return (folder.Path() / name).string(); }
  // The print dialog is answered as accepted, with no queue and the PDF path as output file; the
  // CUPS test passes a queue and no file instead.
  static void AnswerPrintDialog(const std::string& pdf) { platform::SetNextPrintDialogAnswer({true, "", pdf}); }

  // Each field is typed and left, so its exchange and conversion run as they would for a person;
  // the umlauts and ß lie inside the code page and stay unchanged.
  void TypeRecipient() {
    TypeAndLeave(kName, QStringLiteral("Müller GmbH"));
    TypeAndLeave(kName2, QStringLiteral("Frau Jäger"));
    TypeAndLeave(kStrasse, QStringLiteral("Hauptstraße 5"));
    TypeAndLeave(kStadt, QStringLiteral("12345 Musterstadt"));
    TypeAndLeave(kVerwendung, QStringLiteral("Rechnung 17"));
    TypeAndLeave(kVerwendung2, QStringLiteral("Kunde 4"));
  }

  // What the printer must get for a kind: its form composed from the entry as it is now.
  ComposedForm Expected(FormKind kind) const { return ComposeForm(window->Entry(), CDataIni(), kind); }

  // Every text of the expected layout in its box, on a single page.
  static void ExpectPrinted(const std::string& pdf, const ComposedForm& expected, int mode = 0) {
    // ReadPdfWords fills the page count; every form here must fit a single sheet.
    int pages = 0;
    const auto words = output_test::ReadPdfWords(pdf, &pages);
    EXPECT_EQ(pages, 1) << pdf;
    // More than five of the expected texts must be found inside their boxes, so a form shifted off
    // its layout or printed from another entry fails.
    EXPECT_GT(output_test::ExpectTextsInBoxes(words, expected, mode, 0, 0, pdf), 5) << pdf;
  }

  // The print button, as a person presses it; the command runs once the click is handled.
  void PressPrint() {
    // The click only posts the command, so the posted events must be run before anything is
    // checked.
    Click(kPrintButton);
    ProcessPosted();
  }

  // Presses "Drucken" with the print dialog answered by a PDF of that name, and gives the texts
  // and styles of the plain message boxes shown meanwhile (each answered with OK).
  std::vector<std::pair<std::string, unsigned>> PrintAndCollectBoxes(const std::string& pdfName) {
    // Every plain box shown during the print is recorded with its style and answered OK, whatever
    // buttons it has.
    std::vector<std::pair<std::string, unsigned>> shown;
    platform::SetMessageBoxHookForTesting([&](std::string_view text, unsigned type) {
      shown.emplace_back(text, type);
      return platform::kIdOk;
    });
    AnswerPrintDialog(PdfPath(pdfName));
    PressPrint();
    // Cleared before returning, because the hook captures `shown` by reference and would point at
    // a dead vector after the call.
    platform::SetMessageBoxHookForTesting(nullptr);
    return shown;
  }

  // The request counter is global to the process; subtracting the count taken at construction
  // gives only this test's print dialogs.
  int PrintRequests() const { return platform::GetPrintDialogRequestCount() - requestsAtStart_; }
  // file_size with an error_code returns the all-ones value on failure, which is greater than
  // zero, so `!ec` is what makes a missing file, or a folder in its place, count as holding no
  // records.
  bool AddressFileHoldsRecords() const {
    std::error_code ec;
    return fs::file_size(folder.DataFile("formadr.dat"), ec) > 0 && !ec;
  }
  std::string LastNummerSetting() const { return CDataIni().GetString("LastNummer", "<none>"); }

  // Uses EXPECT, since ASSERT cannot return a value; a missing number is reported with the number
  // and a default record comes back.
  static CAddressRecord Load(int32_t nummer) {
    CAddressRecord r;
    EXPECT_TRUE(GetAddressFile().FindByNummer(nummer, &r)) << nummer;
    return r;
  }
  // The state every successful print leaves: all text fields empty, the amount zero, no loaded or
  // imported entry, and the "Neu" button disabled.
  void ExpectEmptiedEntry() {
    const FormEntry& e = window->Entry();
    for (const std::string* s : {&e.name, &e.name2, &e.strasse, &e.stadt, &e.land, &e.verwendung, &e.verwendung2}) {
      EXPECT_EQ(*s, "");
    }
    // The next consignment is posted today as well.
    EXPECT_EQ(e.datum, Today().Format());
    EXPECT_EQ(Text(kDatum), Today().Format());
    EXPECT_EQ(e.betrag, 0);
    EXPECT_EQ(e.loadedNumber, 0);
    EXPECT_FALSE(e.imported);
    EXPECT_EQ(Text(kName), "");
    // A zero amount is shown formatted with its currency sign, not as an empty edit.
    EXPECT_EQ(Text(kBetrag), "0,00 €");
    EXPECT_FALSE(Enabled(kNewButton));
  }

  // Stores an address as an earlier print did, with an old print date, and makes it the last one.
  int32_t StoreEarlierAddress() {
    // The fields are name, name2, street, city, country, two purpose lines and the posting date;
    // only the name holds letters outside ASCII, so it goes through the code-page literal. Amount
    // 0 and the empty extra argument store it as a plain address.
    const int32_t nummer = store::StorePrintedEntry(store::GetFileAddressStore(),
                                                    {std::string("Bäckerei Groß"_cp), "Herr Ober", "Marktplatz 1",
                                                     "99999 Dorf", "Deutschland", "Brot", "Mai", "02.05.2024"},
                                                    0, {})
                               .nummer;
    // The print date is moved back to 2 May 2024 and saved, so a later print that sets it to today
    // can be told apart from this one.
    CAddressRecord r = Load(nummer);
    r.Gedruckt = CDate(2, 5, 2024);
    GetAddressFile().Save(r);
    // Making it the last number lets "Letzter" load exactly this address.
    CDataIni().WriteInt("LastNummer", nummer);
    return nummer;
  }

 private:
  // Taken when the fixture is built, before any test presses anything.
  int requestsAtStart_ = platform::GetPrintDialogRequestCount();
};

// Each typed amount must stop the print before a printer is chosen, keep the entry and store
// nothing.
TEST_F(PrintFlowTest, AmountThatIsNoMoneyStopsBeforePrinting) {
  // A sign, an exponent, a text that reads two ways, and on the parcel form a sum with the fee
  // beyond the boxes.
  for (const QString& typed :
       {QStringLiteral("-5"), QStringLiteral("1e9"), QStringLiteral("12,555"), QStringLiteral("9998")}) {
    SCOPED_TRACE(typed.toStdString());
    Open();
    // 9998 alone is a valid amount; only on the cash-on-delivery parcel, with the fee added, does
    // it overflow the boxes.
    if (typed == QStringLiteral("9998")) Command(32785);  // "&Nachnahmepaket"
    TypeRecipient();
    // Three boxes, queued in the order they come: leaving the edit, the click leaving it again,
    // and the refusal to print.
    boxes.SetNextAnswer(kOk);  // leaving the amount
    TypeAndLeave(kBetrag, typed);
    boxes.SetNextAnswer(kOk);  // the click on "Drucken" leaves it again
    boxes.SetNextAnswer(kOk);  // printing
    PressPrint();
    ASSERT_EQ(boxes.shown.size(), 3u);
    // The refusal quotes the typed text exactly as typed, between the two bytes around it.
    EXPECT_NE(boxes.shown[2].find("\x84" + typed.toStdString() + "\x93"), std::string::npos) << boxes.shown[2];
    EXPECT_TRUE(markup.shown.empty());
    EXPECT_EQ(PrintRequests(), 0);
    // Focus returns to the amount with the whole typed text selected, so the next keystrokes
    // replace it.
    EXPECT_EQ(Focus(), window->GetDlgItem(kBetrag));
    EXPECT_EQ(EditOf(kBetrag)->selectedText(), typed);
    EXPECT_EQ(window->Entry().name, "Müller GmbH"_cp);
    EXPECT_FALSE(AddressFileHoldsRecords());
    // Each pass opens a fresh window and starts with no recorded boxes.
    window->DestroyView();
    boxes.shown.clear();
  }
}

// Cancel on the zero-amount question must leave everything as typed and request no printer.
TEST_F(PrintFlowTest, ZeroAmountAsksAndCancelStops) {
  Open();
  TypeRecipient();
  markup.SetNextAnswer(kCancel);
  PressPrint();
  ASSERT_EQ(markup.shown.size(), 1u);
  EXPECT_EQ(markup.shown[0].text, Message(141));
  EXPECT_EQ(markup.shown[0].type, 1u);
  EXPECT_EQ(PrintRequests(), 0);
  // After Cancel the cursor waits in the amount field, where the missing value is entered.
  EXPECT_EQ(Focus(), window->GetDlgItem(kBetrag));
  EXPECT_EQ(window->Entry().name, "Müller GmbH"_cp);
  EXPECT_FALSE(AddressFileHoldsRecords());

  // OK prints with the amount boxes left empty, and there is nothing to write by hand.
  markup.SetNextAnswer(kOk);
  // Composed before printing, because a successful print empties the entry it is composed from.
  const ComposedForm expected = Expected(Nachnahmebrief);
  AnswerPrintDialog(PdfPath("zero.pdf"));
  PressPrint();
  ASSERT_EQ(markup.shown.size(), 2u);
  EXPECT_EQ(markup.shown[1].text, Message(141));
  EXPECT_EQ(PrintRequests(), 1);
  ExpectPrinted(PdfPath("zero.pdf"), expected);
  // No word on the page holds ",00": a zero amount leaves the amount boxes blank rather than
  // printing 0,00.
  for (const auto& word : output_test::ReadPdfWords(PdfPath("zero.pdf")))
    EXPECT_EQ(word.text.find(",00"), std::string::npos);
  EXPECT_TRUE(AddressFileHoldsRecords());
  ExpectEmptiedEntry();
}

// The normal parcel has no amount, so no question comes and the address is stored straight away.
TEST_F(PrintFlowTest, NormalParcelWithoutAmountAsksNothingAndStoresTheAddress) {
  Open();
  Command(32799);
  TypeRecipient();
  // Composed before printing, while the entry still holds the typed recipient.
  const ComposedForm expected = Expected(NormalesPaket);
  AnswerPrintDialog(PdfPath("paket.pdf"));
  PressPrint();
  EXPECT_TRUE(markup.shown.empty());
  EXPECT_EQ(PrintRequests(), 1);
  ExpectPrinted(PdfPath("paket.pdf"), expected);
  // Named like the jobs of an order list.
  EXPECT_EQ(PdfTitle(PdfPath("paket.pdf")), "Borvenda – Normales Paket");

  // The first address in an empty file gets number 1, and the setting records it as the last one.
  const int32_t nummer = window->Entry().lastNummer;
  EXPECT_EQ(nummer, 1);
  EXPECT_EQ(LastNummerSetting(), "1");
  const CAddressRecord r = Load(nummer);
  EXPECT_EQ(r.GetStrasse(), "Hauptstraße 5"_cp);
  // A fresh record carries today as both its creation and its print date.
  EXPECT_TRUE(r.Gedruckt.Equals(Today()));
  EXPECT_TRUE(r.Angelegt.Equals(Today()));
  EXPECT_EQ(window->Entry().formKind, NormalesPaket);
  ExpectEmptiedEntry();
  // With a last number stored, "Letzter" becomes usable on the emptied entry.
  EXPECT_TRUE(Enabled(kLastButton));
}

// On the letter form the amount is written by hand, so a note with the total is shown and the
// address is stored for "Letzter".
TEST_F(PrintFlowTest, LetterFormAsksForTheAmountWithFeeByHandAndLetzterRecallsTheAddress) {
  Open();
  TypeRecipient();
  TypeAndLeave(kLand, QStringLiteral("Österreich"));
  // The note adds the fee: 1235,06 plus 2,00 gives the 1.237,06 it asks to be written by hand.
  TypeAndLeave(kBetrag, QStringLiteral("1235,06"));
  const ComposedForm expected = Expected(Nachnahmebrief);
  // Said while the form is still at hand: before the printer is chosen.
  int requestsWhileShown = -1;
  // The callback runs while the note is open; a count of 0 then shows the note comes before the
  // print dialog.
  markup.SetNextAnswer(kOk, [&] { requestsWhileShown = PrintRequests(); });
  AnswerPrintDialog(PdfPath("brief.pdf"));
  PressPrint();
  ASSERT_EQ(markup.shown.size(), 1u);
  EXPECT_EQ(requestsWhileShown, 0);
  EXPECT_EQ(PrintRequests(), 1);
  EXPECT_EQ(markup.shown[0].type, 0u);
  EXPECT_EQ(text::ToUtf8(markup.shown[0].text),
            "<strong>Betrag manuell eintragen</strong><br>Da die Aufkleber der neuen Nachnahme-Formulare nicht immer "
            "auf der gleichen Position verklebt sind, kann der Betrag an dieser Stelle nicht automatisch gedruckt "
            "werden.<br>Bitte tragen Sie nach dem Druck manuell <strong>1.237,06 €</strong> in das Betragsfeld des "
            "Nachnahme-Aufklebers oben auf dem Formular ein (1.235,06 € Betrag und 2,00 € Gebühr). Der "
            "Einlieferungsschein unten erhält den Betrag ohne Gebühr.");
  ExpectPrinted(PdfPath("brief.pdf"), expected);
  ExpectEmptiedEntry();

  // The fresh entry was appended and is the last address now.
  EXPECT_TRUE(Enabled(kLastButton));
  // "Letzter" loads the stored record back into the edits, country and date included.
  Click(kLastButton);
  EXPECT_EQ(Text(kName), "Müller GmbH");
  EXPECT_EQ(Text(kStrasse), "Hauptstraße 5");
  EXPECT_EQ(Text(kLand), "Österreich");
  EXPECT_EQ(Text(kDatum), Today().Format());
  // Once the last address is loaded, "Letzter" is disabled and "Neu" is enabled to clear it again.
  EXPECT_FALSE(Enabled(kLastButton));
  EXPECT_TRUE(Enabled(kNewButton));
}

// Bank data failing its check is named before the first print that uses it; Cancel stops that
// print.
TEST_F(PrintFlowTest, BankDataThatFailsItsCheckIsSaidOnceBeforeTheFirstSuchPrint) {
  // Written into "data.ini" by hand: the Swiss IBAN with one zero missing (mod 97 still holds), no BIC.
  WriteIni(
      "Name=Versand Kühn\nStrasse=Lagerweg 2\nStadt=54321 Hafen\nInhaber=Kühn KG\n"
      "Iban=CH93 0762 0116 2385 2957\nBic=\n");
  Open();
  TypeRecipient();
  TypeAndLeave(kBetrag, QStringLiteral("15"));
  // Cancel on the warning requests no printer and keeps the typed entry.
  boxes.SetNextAnswer(kCancel);
  PressPrint();
  ASSERT_EQ(boxes.shown.size(), 1u);
  const std::string& warning = boxes.shown[0];
  EXPECT_NE(warning.find("Die IBAN „CH93 0762 0116 2385 2957“ (Schlüssel „Iban“) hat 20 statt 21 Zeichen"_cp),
            std::string::npos)
      << warning;
  EXPECT_NE(warning.find("Die BIC (Schlüssel „Bic“) ist leer."_cp), std::string::npos) << warning;
  EXPECT_EQ(PrintRequests(), 0);
  EXPECT_EQ(window->Entry().name, "Müller GmbH"_cp);

  // OK prints; later prints of the run with the same data ask no more.
  for (const char* pdf : {"brief1.pdf", "brief2.pdf"}) {
    SCOPED_TRACE(pdf);
    if (window->Entry().name.empty()) {
      TypeRecipient();
      TypeAndLeave(kBetrag, QStringLiteral("15"));
    }
    // The cancelled warning comes back on the first of these prints and is answered OK; the second
    // print shows nothing, which keeps the count at two.
    if (boxes.shown.size() == 1) boxes.SetNextAnswer(kOk);
    markup.SetNextAnswer(kOk);  // the amount by hand
    AnswerPrintDialog(PdfPath(pdf));
    PressPrint();
    EXPECT_EQ(boxes.shown.size(), 2u);
    EXPECT_TRUE(fs::exists(PdfPath(pdf)));
  }
  EXPECT_EQ(PrintRequests(), 2);

  // The parcel forms print no IBAN: nothing to say.
  Command(32799);
  TypeRecipient();
  AnswerPrintDialog(PdfPath("paket.pdf"));
  PressPrint();
  EXPECT_EQ(boxes.shown.size(), 2u);
  EXPECT_EQ(PrintRequests(), 3);

  // Another fault is said again, here on the form for abroad.
  WriteIni("Name=Versand Kühn\nStrasse=Lagerweg 2\nStadt=54321 Hafen\nIban=DE89370400440532013000\nBic=COBAUKFF\n");
  Command(32801);
  TypeRecipient();
  TypeAndLeave(kBetrag, QStringLiteral("15"));
  // Cancel stops this print too, leaving the request count at three.
  boxes.SetNextAnswer(kCancel);
  PressPrint();
  ASSERT_EQ(boxes.shown.size(), 3u);
  EXPECT_NE(boxes.shown[2].find("Die BIC „COBAUKFF“ (Schlüssel „Bic“)"_cp), std::string::npos) << boxes.shown[2];
  EXPECT_EQ(boxes.shown[2].find("IBAN „"_cp), std::string::npos) << boxes.shown[2];
  EXPECT_EQ(PrintRequests(), 3);
}

// Letters outside the code page are replaced when the field is left, so the edit, the printed page
// and the stored record all hold the replacements.
TEST_F(PrintFlowTest, TypedLettersTheCodePageLacksArePrintedAndStoredAsTheirNearestLetters) {
  Open();
  Command(32799);
  TypeAndLeave(kName, QString::fromUtf8("Łukasz Wiśniewski"));
  TypeAndLeave(kStrasse, QString::fromUtf8("ul. Długa 5"));
  TypeAndLeave(kStadt, QString::fromUtf8("80-001 Gdańsk"));
  // The edit already shows the replaced letters before anything is printed.
  EXPECT_EQ(Text(kName), "Lukasz Wisniewski");
  AnswerPrintDialog(PdfPath("paket.pdf"));
  PressPrint();
  ASSERT_EQ(PrintRequests(), 1);
  std::string page;
  for (const auto& w : output_test::ReadPdfWords(PdfPath("paket.pdf"))) page += w.text + " ";
  for (const char* word : {"Lukasz", "Wisniewski", "Dluga", "Gdansk"})
    EXPECT_NE(page.find(word), std::string::npos) << word << " in " << page;
  // The stored record carries the same replaced letters as the page.
  EXPECT_EQ(Load(window->Entry().lastNummer).GetName(), "Lukasz Wisniewski");
}

// Both answers to the voucher question are tried: OK prints the voucher into a second file, Cancel
// prints only the parcel.
TEST_F(PrintFlowTest, ParcelFormOffersTheCollectionVoucher) {
  for (const int answer : {kOk, kCancel}) {
    SCOPED_TRACE(answer);
    Open();
    Command(32785);
    TypeRecipient();
    // "12,5" becomes 1250 cents in the journal row.
    TypeAndLeave(kBetrag, QStringLiteral("12,5"));
    const ComposedForm parcel = Expected(Nachnahmepaket);
    const ComposedForm voucher = Expected(Inkassobeleg);
    const std::string first = PdfPath("paket" + std::to_string(answer) + ".pdf");
    const std::string second = PdfPath("inkasso" + std::to_string(answer) + ".pdf");
    const int before = PrintRequests();
    AnswerPrintDialog(first);
    // While the question is open the voucher is shown; OK prints it into the second file.
    markup.SetNextAnswer(answer, [&] {
      EXPECT_EQ(window->Entry().formKind, Inkassobeleg);
      ASSERT_TRUE(window->Preview().GetForm());
      EXPECT_EQ(window->Preview().GetForm()->GetKind(), Inkassobeleg);
      // The voucher's first value is the account holder from "data.ini".
      EXPECT_EQ(text::ToUtf8(window->Preview().GetForm()->GetValue(0)), "Kühn KG");
      AnswerPrintDialog(second);
    });
    PressPrint();
    ASSERT_EQ(markup.shown.size(), 1u);
    EXPECT_EQ(markup.shown[0].text, Message(137));
    EXPECT_EQ(markup.shown[0].type, 0x41u);
    ExpectPrinted(first, parcel);
    // Each form that went out is a row of the journal, the voucher pointing at its parcel.
    std::vector<store::JournalRow> rows;
    std::string error;
    ASSERT_TRUE(store::journal::Read([&](const store::JournalRow& row) { rows.push_back(row); }, error)) << error;
    // The journal file keeps the rows of earlier passes: OK runs first and writes two rows, so the
    // Cancel pass finds three and its parcel is the third.
    ASSERT_EQ(rows.size(), answer == kOk ? 2u : 3u);
    const store::JournalRow& parcelRow = rows[answer == kOk ? 0 : 2];
    EXPECT_EQ(parcelRow.kind, Nachnahmepaket);
    EXPECT_TRUE(parcelRow.toFile);
    EXPECT_EQ(parcelRow.output, first);
    EXPECT_EQ(parcelRow.nummer, window->Entry().lastNummer);
    EXPECT_EQ(parcelRow.amountCents, 1250);
    // Journal rows hold code-page text, so the name is compared as its bytes.
    EXPECT_EQ(parcelRow.name, "M\xFCller GmbH");
    EXPECT_EQ(parcelRow.state, store::PaymentState::kOpen);
    if (answer == kOk) {
      EXPECT_EQ(rows[1].kind, Inkassobeleg);
      EXPECT_EQ(rows[1].output, second);
      EXPECT_EQ(rows[1].parcelLfd, parcelRow.lfd);
      EXPECT_EQ(rows[1].state, store::PaymentState::kNone);
    }
    if (answer == kOk) {
      EXPECT_EQ(PrintRequests() - before, 2);
      ExpectPrinted(second, voucher);
    } else {
      EXPECT_EQ(PrintRequests() - before, 1);
      EXPECT_FALSE(fs::exists(second));
      platform::SetNextPrintDialogAnswer({false, "", ""});  // the answer nobody asked for
    }
    // After the voucher, both the entry and the preview switch back to the parcel form.
    EXPECT_EQ(window->Entry().formKind, Nachnahmepaket);
    EXPECT_EQ(window->Preview().GetForm()->GetKind(), Nachnahmepaket);
    ExpectEmptiedEntry();
    window->DestroyView();
    markup.shown.clear();
  }
}

// Two 39-letter lines that together overflow their box on the form for abroad; Cancel keeps the
// entry, OK prints anyway.
TEST_F(PrintFlowTest, TextTooLongForItsBoxIsNamedBeforePrintingAndOkPrintsAnyway) {
  const std::string longText(39, 'W');
  for (const int answer : {kCancel, kOk}) {
    SCOPED_TRACE(answer);
    Open();
    Command(32801);  // Auslandsbeleg: name and name2 share one box of 64 mm
    TypeAndLeave(kName, QString::fromStdString(longText));
    TypeAndLeave(kName2, QString::fromStdString(longText));
    TypeAndLeave(kStadt, QStringLiteral("1010 Wien"));
    TypeAndLeave(kBetrag, QStringLiteral("12,50"));
    const std::string pdf = PdfPath("ausland" + std::to_string(answer) + ".pdf");
    const int before = PrintRequests();
    // Only OK reaches the print dialog, so only that pass gets an answer for it.
    if (answer == kOk) AnswerPrintDialog(pdf);
    markup.SetNextAnswer(answer);
    // 39 letters need 6 points in the 55 mm name line: the second question names it.
    if (answer == kOk) markup.SetNextAnswer(kOk);
    PressPrint();
    ASSERT_EQ(markup.shown.size(), answer == kOk ? 2u : 1u);
    if (answer == kOk) {
      EXPECT_NE(markup.shown[1].text.find("Die Zeile „Firma oder Anrede“ passt auf dem Auslandsbeleg nur in eine "
                                          "Schrift unter 8 Punkt"_cp),
                std::string::npos)
          << text::ToUtf8(markup.shown[1].text);
    }
    EXPECT_NE(markup.shown[0].text.find("Die Texte von „Firma oder Anrede“ und „Name“ passen zusammen nicht in ihr "
                                        "Feld auf dem Auslandsbeleg."_cp),
              std::string::npos)
        << markup.shown[0].text;
    EXPECT_EQ(markup.shown[0].type, 0x31u);
    if (answer == kCancel) {
      EXPECT_EQ(PrintRequests() - before, 0) << "no print dialog";
      // Cancel keeps the long text in the entry so it can be shortened.
      EXPECT_EQ(window->Entry().name, longText) << "the entry stays for correction";
      EXPECT_FALSE(AddressFileHoldsRecords());
    } else {
      EXPECT_EQ(PrintRequests() - before, 1);
      EXPECT_TRUE(fs::exists(pdf));
      ExpectEmptiedEntry();
    }
    window->DestroyView();
    markup.shown.clear();
  }
}

// The normal parcel's recipient lines run to 205 mm; its sender lines start at 67 mm across and 16 mm down.
TEST_F(PrintFlowTest, OffsetsThatPushABoxPastTheSheetAskBeforePrinting) {
  // Each case sets the two print offsets in mm and says whether a question names boxes beyond the
  // sheet, and how it is answered.
  struct Case {
    int x, y;
    int answer;         // to the question, when one comes
    const char* named;  // a sentence of the question; nullptr: no question
  } cases[] = {
      {0, 0, kOk, nullptr},
      {-40, 0, kOk, nullptr},
      {0, -40, kCancel,
       "Mit der Druckverschiebung (horizontal 0 mm, vertikal -40 mm) ragen diese Felder auf dem "
       "Paketschein über den Rand des Blattes: „Name (Zeile1) und Name (Zeile2) (Meine Adresse)“, "
       "„Straße und Nr. (Meine Adresse)“, „PLZ Stadt (Meine Adresse)“."},
      {40, 0, kCancel,
       "Mit der Druckverschiebung (horizontal 40 mm, vertikal 0 mm) ragen diese Felder auf dem "
       "Paketschein über den Rand des Blattes: „Firma oder Anrede“, „Name“, „Straße und Nr.“, „PLZ "
       "Stadt“, „Empfänger“."},
      {-100, 0, kOk,
       "Mit der Druckverschiebung (horizontal -100 mm, vertikal 0 mm) ragen diese Felder auf dem "
       "Paketschein über den Rand des Blattes: „Name (Zeile1) und Name (Zeile2) (Meine Adresse)“, "
       "„Straße und Nr. (Meine Adresse)“, „PLZ Stadt (Meine Adresse)“, „Absender (Meine Adresse)“."},
  };
  // Worked from the note above: -40 across moves the sender lines to 27 mm, still on the sheet,
  // while -100 moves them to -33 mm and names them; -40 down moves them from 16 mm to -24 mm.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + " " + std::to_string(c.y));
    // Written before Open, so the new window reads these offsets.
    CDataIni().WriteInt("JUSTIFY_X", c.x);
    CDataIni().WriteInt("JUSTIFY_Y", c.y);
    Open();
    Command(32799);
    TypeRecipient();
    const std::string pdf = PdfPath("versatz" + std::to_string(c.x) + "_" + std::to_string(c.y) + ".pdf");
    const int before = PrintRequests();
    // Only a case that ends in a print gets a dialog answer; Cancel, like no print at all, must
    // leave no PDF.
    if (c.answer == kOk) AnswerPrintDialog(pdf);
    // A question is queued only where one is expected, so an unexpected question finds no queued
    // answer.
    if (c.named) markup.SetNextAnswer(c.answer);
    PressPrint();
    if (!c.named) {
      EXPECT_TRUE(markup.shown.empty());
    } else {
      ASSERT_EQ(markup.shown.size(), 1u);
      const std::string& asked = markup.shown[0].text;
      EXPECT_NE(asked.find("Druck über den Rand"_cp), std::string::npos) << text::ToUtf8(asked);
      EXPECT_NE(asked.find(text::FromUtf8Lossy(c.named)), std::string::npos) << text::ToUtf8(asked);
      EXPECT_NE(asked.find("„Einstellungen“"_cp), std::string::npos) << "says where the offsets are changed";
      EXPECT_EQ(markup.shown[0].type, 0x31u);
    }
    // OK, with or without a question, prints once; Cancel requests no printer and leaves no file.
    EXPECT_EQ(PrintRequests() - before, c.answer == kOk ? 1 : 0);
    EXPECT_EQ(fs::exists(pdf), c.answer == kOk);
    window->DestroyView();
    markup.shown.clear();
  }
}

// The sheet holds the name box, but a printer with 14 mm unprinted on the right takes the end of a
// long name: asked once that printer is chosen; Abbrechen sends nothing, OK prints.
TEST_F(PrintFlowTest, APrintersUnprintableMarginIsAskedAboutOnceItIsChosen) {
  // A CUPS test queue with unprintable margins; without a CUPS server the test is skipped.
  output_test::CupsQueue cups{"14 14 40 14"};
  if (!cups.Ready()) GTEST_SKIP() << "No CUPS test printer: " << cups.Reason();
  for (const int answer : {kCancel, kOk}) {
    SCOPED_TRACE(answer);
    Open();
    Command(32799);
    // Thirty characters need 64 of the box's 68 mm, which fits the sheet but reaches the printer's
    // right margin.
    TypeAndLeave(kName, QStringLiteral("Holzspielwaren Gärtner und Co"));  // 30 characters: 64 of 68 mm
    const size_t before = cups.Jobs().size();
    // A queue name and no file: the job goes to the CUPS queue, and the margins become known only
    // once it is chosen.
    platform::SetNextPrintDialogAnswer({true, cups.Queue(), ""});
    markup.SetNextAnswer(answer);
    PressPrint();
    ASSERT_EQ(markup.shown.size(), 1u);
    const std::string& asked = markup.shown[0].text;
    EXPECT_NE(asked.find("Druck über den Rand"_cp), std::string::npos) << text::ToUtf8(asked);
    // The name line and the recipient's block at the foot of the form, which holds it too.
    EXPECT_NE(asked.find("Auf diesem Drucker ragen diese Felder auf dem Paketschein in den Rand, den der Drucker "
                         "nicht bedrucken kann: „Firma oder Anrede“, „Empfänger“."_cp),
              std::string::npos)
        << text::ToUtf8(asked);
    if (answer == kOk) {
      // OK sends exactly one job; Cancel sends none and keeps the name.
      EXPECT_EQ(cups.WaitForJobs(before, 1).size(), 1u);
      EXPECT_EQ(window->Entry().name, "");  // printed: the entry is emptied for the next one
    } else {
      EXPECT_EQ(cups.Jobs().size(), before);
      EXPECT_EQ(window->Entry().name, std::string("Holzspielwaren Gärtner und Co"_cp));
    }
    window->DestroyView();
    markup.shown.clear();
  }
}

// A print whose output cannot be written counts as not printed: the entry stays and nothing is
// stored.
TEST_F(PrintFlowTest, FailedPrintSaysWhyStoresNothingAndKeepsTheEntry) {
  Open();
  TypeRecipient();
  TypeAndLeave(kBetrag, QStringLiteral("9"));
  // The printer took the job but its output cannot be written: no print.
  const std::string unwritable = (folder.Path() / "fehlt" / "x.pdf").string();
  AnswerPrintDialog(unwritable);
  boxes.SetNextAnswer(kOk);
  markup.SetNextAnswer(kOk);  // the amount to write by hand comes before the printer is chosen
  PressPrint();
  EXPECT_EQ(PrintRequests(), 1);
  ASSERT_EQ(boxes.shown.size(), 1u);
  // rfind from position 0 checks that the message starts with this sentence.
  EXPECT_EQ(boxes.shown[0].rfind("Das Formular wurde nicht gedruckt. ", 0), 0u) << boxes.shown[0];
  EXPECT_NE(boxes.shown[0].find("fehlt"), std::string::npos) << boxes.shown[0];
  ASSERT_EQ(markup.shown.size(), 1u);
  EXPECT_EQ(markup.shown[0].text.rfind("<strong>Betrag manuell eintragen</strong>", 0), 0u);
  EXPECT_EQ(window->Entry().name, "Müller GmbH"_cp);
  // The typed 9 is held as 900 cents.
  EXPECT_EQ(window->Entry().betrag, 900);
  EXPECT_EQ(Text(kVerwendung), "Rechnung 17");
  EXPECT_FALSE(AddressFileHoldsRecords());
  EXPECT_EQ(LastNummerSetting(), "<none>");
}

// A voucher that fails offers another try, but the parcel printed before it stays printed and
// stored.
TEST_F(PrintFlowTest, FailedVoucherIsOfferedAgainWhileTheParcelStaysStored) {
  Open();
  Command(32785);
  TypeRecipient();
  TypeAndLeave(kBetrag, QStringLiteral("12"));
  AnswerPrintDialog(PdfPath("paket.pdf"));
  markup.SetNextAnswer(kOk, [&] { AnswerPrintDialog((folder.Path() / "fehlt" / "inkasso.pdf").string()); });
  // The voucher fails: the question offers another try (OK) or giving up (Abbrechen).
  boxes.SetNextAnswer(kCancel);
  PressPrint();
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].rfind("Der Inkassobeleg wurde nicht gedruckt. ", 0), 0u) << boxes.shown[0];
  EXPECT_NE(boxes.shown[0].find("Mit OK drucken Sie den Inkassobeleg noch einmal."), std::string::npos);
  // Two requests: the parcel's and the failed voucher's; the retry was declined.
  EXPECT_EQ(PrintRequests(), 2);
  EXPECT_TRUE(fs::exists(PdfPath("paket.pdf")));
  EXPECT_TRUE(AddressFileHoldsRecords());
  EXPECT_NE(LastNummerSetting(), "<none>");
  ExpectEmptiedEntry();
}

// A print of an empty entry goes out, but no record and no last number are written.
TEST_F(PrintFlowTest, AnEntryWithoutAnyTextIsPrintedButNeverStored) {
  Open();
  Command(32799);  // a normal parcel: no amount to ask about
  AnswerPrintDialog(PdfPath("leer.pdf"));
  PressPrint();
  EXPECT_EQ(PrintRequests(), 1);
  EXPECT_TRUE(fs::exists(PdfPath("leer.pdf")));
  EXPECT_FALSE(AddressFileHoldsRecords());
  EXPECT_EQ(LastNummerSetting(), "<none>");
}

// A declined print dialog changes nothing, though the amount note was already shown before it.
TEST_F(PrintFlowTest, PrintNotDoneLeavesEverythingAsItWas) {
  Open();
  TypeRecipient();
  TypeAndLeave(kBetrag, QStringLiteral("9"));
  platform::SetNextPrintDialogAnswer({false, "", ""});
  markup.SetNextAnswer(kOk);  // the amount to write by hand
  PressPrint();
  EXPECT_EQ(PrintRequests(), 1);
  EXPECT_EQ(markup.shown.size(), 1u);
  EXPECT_EQ(window->Entry().name, "Müller GmbH"_cp);
  EXPECT_EQ(window->Entry().betrag, 900);
  EXPECT_EQ(Text(kVerwendung), "Rechnung 17");
  EXPECT_FALSE(AddressFileHoldsRecords());
  EXPECT_EQ(LastNummerSetting(), "<none>");
}

// A UTF-8 entry file with a byte order mark and CRLF line ends is read with all its letters;
// letters outside the code page are replaced and named once.
TEST_F(PrintFlowTest, ImportedUtf8EntryWithByteOrderMarkKeepsEveryLetter) {
  Open();
  const auto path = folder.Path() / "auftrag.txt";
  std::ofstream(path, std::ios::binary)
      << "\xEF\xBB\xBFname=Müller & Söhne\r\nname2=Łukasz Wiśniewski\r\nbetrag=2500\r\n";
  boxes.SetNextAnswer(kOk);
  window->ImportEntryFile(path.string());
  EXPECT_EQ(Text(kName), "Müller & Söhne");
  // Ł and ś are replaced, and one box names both replacements.
  EXPECT_EQ(Text(kName2), "Lukasz Wisniewski");
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0],
            "Buchstaben, die die Formulare nicht drucken können, wurden durch die nächsten ersetzt: "
            "Ł → L, ś → s.");

  // Another script: the window keeps its entry and names the character and its line.
  std::ofstream(path, std::ios::binary) << "\xEF\xBB\xBFname=Иван\n";
  boxes.SetNextAnswer(kOk);
  window->ImportEntryFile(path.string());
  ASSERT_EQ(boxes.shown.size(), 2u);
  EXPECT_NE(boxes.shown[1].find("wird nicht übernommen: Zeile 1: Das Zeichen „И“ (U+0418)"), std::string::npos)
      << boxes.shown[1];
  EXPECT_EQ(Text(kName), "Müller & Söhne");
}

// An imported entry prints like a typed one, but its address is not stored.
TEST_F(PrintFlowTest, ImportedEntryIsPrintedButNotStored) {
  Open();
  const auto path = folder.Path() / "auftrag.txt";
  std::ofstream(path) << "name=Import AG\nstrasse=Am Hang 3\nstadt=50667 Köln\nbetrag=2500\n";
  window->ImportEntryFile(path.string());
  ASSERT_TRUE(window->Entry().imported);
  const ComposedForm expected = Expected(Nachnahmebrief);
  markup.SetNextAnswer(kOk);
  AnswerPrintDialog(PdfPath("import.pdf"));
  PressPrint();
  EXPECT_EQ(PrintRequests(), 1);
  ExpectPrinted(PdfPath("import.pdf"), expected);
  EXPECT_FALSE(AddressFileHoldsRecords());
  EXPECT_EQ(LastNummerSetting(), "<none>");
  // The entry's last number moves to 1 while the file and the setting stay untouched.
  EXPECT_EQ(window->Entry().lastNummer, 1);
  ExpectEmptiedEntry();
}

// A value longer than its edit refuses the whole file on import, before anything is taken over.
TEST_F(PrintFlowTest, ImportedTextLongerThanItsEditIsRefusedAtOnce) {
  Open();
  const auto path = folder.Path() / "lang.txt";
  // 45 letters against the 39 the name field holds.
  std::ofstream(path) << "name=" << std::string(45, 'N') << "\nbetrag=100\n";
  boxes.SetNextAnswer(platform::kIdOk);
  window->ImportEntryFile(path.string());
  ASSERT_EQ(boxes.shown.size(), 1u);
  // Said with MessageBoxUtf8: the text is UTF-8.
  EXPECT_EQ(boxes.shown[0], "Die Eintragsdatei " + path.string() +
                                " wird nicht übernommen: Der Wert von „name“ hat 45 Zeichen; höchstens 39 "
                                "passen, so viele, wie das Feld im Programmfenster und die gespeicherte "
                                "Adresse fassen.");
  EXPECT_EQ(Text(kName), "");
  EXPECT_EQ(window->Entry().betrag, 0);
  EXPECT_FALSE(window->Entry().imported);

  // A text put in longer by other means is still refused by the exchange before printing.
  window->Entry().name = std::string(45, 'N');
  window->UpdateData(false);
  boxes.SetNextAnswer(platform::kIdOk);
  // The command is sent directly, not through a click, so nothing is posted.
  Command(app::commands::kPrint);
  ASSERT_EQ(boxes.shown.size(), 2u);
  EXPECT_EQ(boxes.shown[1], "Bitte geben Sie nicht mehr als 39 Zeichen ein.");
  // The refusal puts the cursor into the name field that is too long.
  EXPECT_EQ(Focus(), window->GetDlgItem(kName));
  EXPECT_EQ(PrintRequests(), 0);
  EXPECT_TRUE(markup.shown.empty());
  EXPECT_FALSE(AddressFileHoldsRecords());
}

// A folder stands where the address file should be, so writing it fails; the print still ends
// normally.
TEST_F(PrintFlowTest, AddressFileThatCannotBeWrittenIsReportedAndThePrintStillEnds) {
  fs::create_directories(folder.DataFile("formadr.dat"));  // a folder where the file should be
  // LastNummer 5 must survive the failed store.
  CDataIni().WriteInt("LastNummer", 5);
  Open();
  Command(32799);
  TypeRecipient();
  const auto errors = PrintAndCollectBoxes("fehler.pdf");
  EXPECT_EQ(PrintRequests(), 1);
  // One message: the address was not stored, with the file error that kept it out.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].first.rfind("Die Adresse wurde nicht gespeichert, weil die Adressdatei nicht geschrieben", 0), 0u)
      << errors[0].first;
  EXPECT_NE(errors[0].first.find("Der folgende Fehler ist aufgetreten:"), std::string::npos) << errors[0].first;
  EXPECT_NE(errors[0].first.find("formadr.dat"), std::string::npos) << errors[0].first;
  // One box, with only OK and an exclamation icon.
  EXPECT_EQ(errors[0].second, platform::mb::kOk | platform::mb::kIconExclamation);
  EXPECT_EQ(LastNummerSetting(), "5");
  ExpectEmptiedEntry();
}

// The address is stored, but the setting that names it cannot be written; the user is told the
// number it was stored under.
TEST_F(PrintFlowTest, ALastNummerThatCannotBeWrittenIsReportedAfterTheAddressWasStored) {
  // The data folder on a small disk that is full once the earlier address is stored: the new
  // record still fits the address file's last block, a new "data.ini" does not fit anywhere.
  const std::string ini = [this] {
    std::ifstream in(folder.DataFile("data.ini"), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }();
  SmallTmpfs disk(folder.Path() / "daten");
  if (!disk.Available()) GTEST_SKIP() << disk.WhyNot();
  std::ofstream(folder.DataFile("data.ini"), std::ios::binary) << ini;
  // The earlier address is stored while space remains, so the new record later fits the file's
  // last block.
  const int32_t earlier = StoreEarlierAddress();
  disk.Fill();
  Open();
  Command(32799);
  TypeRecipient();
  const auto shown = PrintAndCollectBoxes("voll.pdf");
  EXPECT_EQ(PrintRequests(), 1);
  // The journal, a new file on the same full disk, takes no row either: said first, the print stands.
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].first.rfind("Das Formular wurde nicht ins Journal eingetragen.", 0), 0u) << shown[0].first;
  EXPECT_NE(shown[0].first.find("Festplatte voll"), std::string::npos) << shown[0].first;
  EXPECT_EQ(shown[0].second, platform::mb::kOk | platform::mb::kIconExclamation);
  // The new record follows the earlier one: with the earlier at number 1 it is stored as 2.
  const int32_t stored = earlier + 1;
  EXPECT_EQ(Load(stored).GetName(), "Müller GmbH"_cp);
  EXPECT_EQ(shown[1].first.rfind("Die Adresse ist unter der Nummer " + std::to_string(stored) + " gespeichert", 0), 0u)
      << shown[1].first;
  EXPECT_NE(shown[1].first.find("Grund: Der Datentr\xE4ger ist voll."), std::string::npos) << shown[1].first;
  // The setting still names the earlier address, since writing it failed.
  EXPECT_EQ(LastNummerSetting(), std::to_string(earlier));
  ExpectEmptiedEntry();
  // Space is freed again so the folder can be cleaned up after the test.
  disk.Unfill();
}

// Another copy holding the append lock and running an import keeps the printed address out of the
// file; the print itself stands.
TEST_F(PrintFlowTest, AddressPrintedWhileAnImportRunsIsNotStoredAndTheUserIsTold) {
  CDataIni().WriteInt("LastNummer", 5);
  // Another copy importing: it holds the file's append lock and its marker sits beside the file.
  CRecordFile other;
  // Opened on the same "formadr.dat", with the record size as its control size.
  other.SetControlSize(CAddressRecord::kRecordSize);
  CAddressRecord prototype;
  other.Setup(prototype, 380, "formadr.dat", false, false);
  ASSERT_TRUE(other.Open());
  // The append lock and the import marker beside the file together stand for a running import in
  // another copy.
  ASSERT_TRUE(other.LockAppend());
  store::ImportJournal journal(other.GetFilePath());
  int error = 0;
  ASSERT_TRUE(journal.Begin(CAddressRecord::kRecordSize, 0, {}, error));
  // A short lock wait keeps the test quick; the address file is shared by every test, so the
  // default is restored right after the print.
  GetAddressFile().SetLockTimeout(200);
  Open();
  Command(32799);
  TypeRecipient();
  const auto shown = PrintAndCollectBoxes("import.pdf");
  GetAddressFile().SetLockTimeout(CRecordFile::kLockTimeoutMs);
  EXPECT_EQ(PrintRequests(), 1);  // the print stays done
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(
      shown[0].first.find("Die Adresse wurde nicht gespeichert, weil gerade Adressen in die Adressdatei importiert"),
      std::string::npos)
      << shown[0].first;
  EXPECT_EQ(LastNummerSetting(), "5");
  EXPECT_FALSE(AddressFileHoldsRecords());
  ExpectEmptiedEntry();
  // The marker goes first, then the lock is released and the file closed.
  journal.Remove(error);
  other.UnlockAppend();
  other.Close();
}

// A recalled address differing only in letter case counts as unchanged: no question, the stored
// spelling stays, and only the print date moves.
TEST_F(PrintFlowTest, RecalledAddressPrintedUnchangedAsksNothing) {
  const int32_t nummer = StoreEarlierAddress();
  Open();
  Command(32799);
  Click(kLastButton);
  TypeAndLeave(kName, QStringLiteral("BÄCKEREI GROß"));  // only the letter case differs
  AnswerPrintDialog(PdfPath("wieder.pdf"));
  PressPrint();
  EXPECT_TRUE(markup.shown.empty());
  const CAddressRecord r = Load(nummer);
  EXPECT_EQ(r.GetName(), "Bäckerei Groß"_cp);
  EXPECT_TRUE(r.Gedruckt.Equals(Today()));
  EXPECT_EQ(window->Entry().lastNummer, nummer);
  EXPECT_EQ(LastNummerSetting(), std::to_string(nummer));
  // Still one record: the unchanged address is not stored a second time.
  EXPECT_EQ(GetAddressFile().GetCount(), 1u);
}

// A changed street asks; Yes stores the new street, No keeps the old one, and both update the
// print date on the same record.
TEST_F(PrintFlowTest, RecalledAddressWithAnotherStreetIsStoredOnlyOnYes) {
  for (const auto& [answer, street] :
       {std::pair{platform::kIdYes, "Neue Straße 9"}, {platform::kIdNo, "Marktplatz 1"}}) {
    SCOPED_TRACE(answer);
    // The address file is emptied on each pass, so the earlier address is the only record.
    folder.WriteDataFile("formadr.dat", "");
    const int32_t nummer = StoreEarlierAddress();
    Open();
    Command(32799);
    Click(kLastButton);
    TypeAndLeave(kStrasse, QStringLiteral("Neue Straße 9"));
    markup.SetNextAnswer(answer);
    AnswerPrintDialog(PdfPath("geaendert.pdf"));
    PressPrint();
    ASSERT_EQ(markup.shown.size(), 1u);
    EXPECT_EQ(markup.shown[0].text, "Wollen Sie die Änderungen in den Daten speichern?"_cp);
    // The change question has its own style, different from the other questions here.
    EXPECT_EQ(markup.shown[0].type, 4u);
    const CAddressRecord r = Load(nummer);
    EXPECT_EQ(text::ToUtf8(r.GetStrasse()), street);
    EXPECT_EQ(r.GetName(), "Bäckerei Groß"_cp);
    EXPECT_TRUE(r.Gedruckt.Equals(Today()));
    EXPECT_EQ(LastNummerSetting(), std::to_string(nummer));
    EXPECT_EQ(GetAddressFile().GetCount(), 1u);
    window->DestroyView();
    markup.shown.clear();
  }
}

// A recalled address deleted before printing is stored again as a new record under a new number.
TEST_F(PrintFlowTest, RecalledAddressDeletedBeforePrintingBecomesANewRecord) {
  const int32_t nummer = StoreEarlierAddress();
  Open();
  Command(32799);
  Click(kLastButton);
  ASSERT_EQ(window->Entry().loadedNumber, nummer);
  // Deleted after "Letzter" loaded it, so the entry still names a number the file no longer holds.
  GetAddressFile().DeleteByNummer(nummer);
  AnswerPrintDialog(PdfPath("neu.pdf"));
  PressPrint();
  EXPECT_TRUE(markup.shown.empty());
  const int32_t stored = window->Entry().lastNummer;
  EXPECT_NE(stored, nummer);
  EXPECT_GT(stored, 0);
  EXPECT_EQ(LastNummerSetting(), std::to_string(stored));
  const CAddressRecord r = Load(stored);
  EXPECT_EQ(r.GetName(), "Bäckerei Groß"_cp);
  // Created today: a new record, not the deleted one restored.
  EXPECT_TRUE(r.Angelegt.Equals(Today()));
  CAddressRecord gone;
  EXPECT_FALSE(GetAddressFile().FindByNummer(nummer, &gone));
}

}  // namespace

// A recalled customer printed again: only a change of the address lines is asked about; the
// purpose lines and the date belong to this consignment and are stored without a question.
TEST_F(PrintFlowTest, RecalledAddressAsksOnlyWhenItsAddressLinesChanged) {
  // Each case names the fields typed after "Letzter", whether the change question comes, and what
  // is stored once it is answered with No.
  struct Case {
    const char* what;
    std::vector<std::pair<int, QString>> typed;
    bool asks;
    const char* strasse;  // stored afterwards (the question is answered with No)
    const char* land;
    const char* verwendung;
    const char* datum;  // empty: today's
  } const cases[] = {
      {"unchanged", {}, false, "Marktplatz 1", "Deutschland", "Brot", ""},
      {"only the purpose", {{kVerwendung, "Rechnung 18"}}, false, "Marktplatz 1", "Deutschland", "Rechnung 18", ""},
      {"only the date", {{kDatum, "20.12.2026"}}, false, "Marktplatz 1", "Deutschland", "Brot", "20.12.2026"},
      {"street and purpose",
       {{kStrasse, "Neue Straße 9"}, {kVerwendung, "Rechnung 18"}},
       true,
       "Marktplatz 1",
       "Deutschland",
       "Rechnung 18",
       ""},
      {"country", {{kLand, "Österreich"}}, true, "Marktplatz 1", "Deutschland", "Brot", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The address file is emptied on each pass, so the record count stays at one.
    folder.WriteDataFile("formadr.dat", "");
    const int32_t nummer = StoreEarlierAddress();
    Open();
    Click(kLastButton);
    // An amount on the letter form shows the note on the amount by hand before any change
    // question.
    TypeAndLeave(kBetrag, QStringLiteral("12"));
    for (const auto& [id, text] : c.typed) TypeAndLeave(id, text);
    // The letter form's note on the amount by hand comes first, then perhaps the question.
    markup.SetNextAnswer(platform::kIdOk);
    // Only the cases that ask get a No queued; a question where none is expected finds no answer.
    if (c.asks) markup.SetNextAnswer(platform::kIdNo);
    AnswerPrintDialog(PdfPath("wieder.pdf"));
    PressPrint();
    // Questions are counted by their text, because the amount note is shown through the same
    // recorder.
    const auto questions = std::count_if(markup.shown.begin(), markup.shown.end(), [](const auto& shown) {
      return shown.text == "Wollen Sie die Änderungen in den Daten speichern?"_cp;
    });
    EXPECT_EQ(questions, c.asks ? 1 : 0);
    const CAddressRecord r = Load(nummer);
    // With No, the street and country keep their stored values, yet a changed purpose is stored,
    // as in "street and purpose".
    EXPECT_EQ(text::ToUtf8(r.GetStrasse()), c.strasse);
    EXPECT_EQ(text::ToUtf8(r.GetLand()), c.land);
    EXPECT_EQ(text::ToUtf8(r.GetVerwendung()), c.verwendung);
    EXPECT_EQ(r.GetVerwendung2(), "Mai");
    // An empty datum in a case stands for today's date.
    EXPECT_EQ(r.GetEinlieferungsdatum(), *c.datum ? std::string(c.datum) : Today().Format());
    EXPECT_EQ(GetAddressFile().GetCount(), 1u);
    window->DestroyView();
    markup.shown.clear();
  }
}
