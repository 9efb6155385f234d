/*
 * Checks how app::ApplyClipboardText turns clipboard text into a FormEntry and which PasteOutcome
 * it returns. A plain block of lines fills the address fields. A block that starts with the marker
 * line is read as a whole consignment, with form kind and amount. An empty clipboard, a malformed
 * consignment, an amount below the fee or a refused character leave the entry as it was and show a
 * message. Each test holds a MessageBoxAnswers, which records every box in `shown` and answers it
 * with what SetNextAnswer queued. Previous() gives an entry whose distinct values show which
 * fields a paste overwrote and which it kept.
 */
#include "app/clipboard_import.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>

#include "../platform_widgets/message_box_answers.h"
#include "platform/clipboard.h"
#include "text/cp1252_literal.h"
#include "time/date.h"

namespace {

using namespace text::literals;

// Formatted the way the entry's datum is, so the expectations follow whatever day the test runs
// on.
std::string Today() {
  CDate today;
  today.SetToday();
  return today.Format();
}

// Every field a paste might touch gets a value no paste produces; loadedNumber 5 and
// Nachnahmepaket reveal what survives an address paste.
FormEntry Previous() {
  FormEntry e;
  e.name = "Alt";
  e.stadt = "Altstadt";
  e.datum = "01.01.2020";
  e.betrag = 999;
  e.formKind = Nachnahmepaket;
  e.loadedNumber = 5;
  return e;
}

TEST(ClipboardImport, AddressBlockFromTheSystemClipboardInCodePage1252) {
  MessageBoxAnswers boxes;
  // The clipboard holds Unicode while the entry's strings are code page 1252 bytes, so the
  // expectations use _cp literals; the four CRLF-separated lines go to name, name2, strasse and
  // stadt in that order.
  QApplication::clipboard()->setText(QString::fromUtf8("Müller & Söhne\r\nJürgen Groß\r\nStraße 1\r\n80331 München"));
  EXPECT_TRUE(app::CanPasteFromClipboard());
  FormEntry entry = Previous();
  EXPECT_EQ(app::ApplyClipboardText(entry), app::PasteOutcome::kAddressBlock);
  EXPECT_EQ(entry.name, "Müller & Söhne"_cp);
  EXPECT_EQ(entry.name2, "Jürgen Groß"_cp);
  EXPECT_EQ(entry.strasse, "Straße 1"_cp);
  EXPECT_EQ(entry.stadt, "80331 München"_cp);
  // A pasted address is a new consignment: posted today, not on the date the entry held.
  EXPECT_EQ(entry.datum, Today());
  // An address-only paste clears the amount but keeps the form kind and the number of the loaded
  // record.
  EXPECT_EQ(entry.betrag, 0);
  EXPECT_EQ(entry.formKind, Nachnahmepaket);
  EXPECT_EQ(entry.loadedNumber, 5);
  // Every letter here exists in code page 1252, so nothing is replaced and no box appears.
  EXPECT_TRUE(boxes.shown.empty());
}

TEST(ClipboardImport, ConsignmentSelectsItsFormKind) {
  MessageBoxAnswers boxes;
  // Consignment layout: marker, name, street, city, country, two purpose lines, amount in cents;
  // eight lines in all.
  platform::SetClipboardText("[travenko_insert]\nEva Muster\nWeg 2\n12345 Ort\nDeutschland\nRechnung 7\nKunde 9\n1700");
  FormEntry entry = Previous();
  EXPECT_EQ(app::ApplyClipboardText(entry), app::PasteOutcome::kConsignment);
  // The name line lands in name2 and name is emptied.
  EXPECT_EQ(entry.name, "");
  EXPECT_EQ(entry.name2, "Eva Muster");
  // For Deutschland the 2,00 € fee is taken off the amount: 1700 − 200 = 1500 cents.
  EXPECT_EQ(entry.betrag, 1500);
  EXPECT_EQ(entry.formKind, Nachnahmebrief);
  EXPECT_EQ(entry.datum, Today());
}

TEST(ClipboardImport, NothingToPasteOrAWrongConsignmentLeavesTheEntry) {
  MessageBoxAnswers boxes;
  // With nothing on the clipboard the command is not offered; called anyway, it reports kNoText
  // and still shows a box (shown[0]), which the queued OK answers.
  QApplication::clipboard()->clear();
  EXPECT_FALSE(app::CanPasteFromClipboard());
  FormEntry entry = Previous();
  boxes.SetNextAnswer(platform::kIdOk);
  EXPECT_EQ(app::ApplyClipboardText(entry), app::PasteOutcome::kNoText);
  platform::SetClipboardText("[travenko_insert]\nEva\nWeg 2\n12345 Ort\nDeutschland\nV1\n1700\n");
  boxes.SetNextAnswer(platform::kIdOk);
  EXPECT_EQ(app::ApplyClipboardText(entry), app::PasteOutcome::kInvalidFormat);
  // Less than the fee taken off for Germany: no negative amount in the entry.
  platform::SetClipboardText("[travenko_insert]\nEva\nWeg 2\n12345 Ort\nDeutschland\nV1\nV2\n100");
  boxes.SetNextAnswer(platform::kIdOk);
  EXPECT_EQ(app::ApplyClipboardText(entry), app::PasteOutcome::kAmountBelowFee);
  // One box per failed paste, in call order: no text, bad format, amount below fee.
  ASSERT_EQ(boxes.shown.size(), 3u);
  EXPECT_NE(boxes.shown[2].find("Der Betrag 1,00 € in Zeile 8 ist kleiner als die Gebühr von 2,00 €"_cp),
            std::string::npos)
      << boxes.shown[2];
  // The first 65 bytes are the whole opening sentence, one byte per letter in code page 1252; the
  // hint about pasting by hand follows later in the same box.
  EXPECT_EQ(boxes.shown[0].substr(0, 65), "Die Adresse konnte nicht aus der Zwischenablage eingefügt werden."_cp);
  EXPECT_NE(boxes.shown[0].find("können Sie die Adresse über [Einfügen] in den Borvenda einfügen."_cp),
            std::string::npos);
  // rfind with position 0 only matches at the start, so this is a starts-with test.
  EXPECT_EQ(boxes.shown[1].rfind("Format ungültig: Zeile 8 (Betrag in Cent) fehlt."_cp, 0), 0u) << boxes.shown[1];
  // After all three failures the entry still holds exactly what Previous() gave it.
  EXPECT_EQ(entry.name, "Alt");
  EXPECT_EQ(entry.stadt, "Altstadt");
  EXPECT_EQ(entry.datum, "01.01.2020");
  EXPECT_EQ(entry.betrag, 999);
  EXPECT_EQ(entry.formKind, Nachnahmepaket);
}

TEST(ClipboardImport, LettersTheCodePageLacksAreReplacedAndNamedOtherScriptsRefused) {
  MessageBoxAnswers boxes;
  // An address block and a consignment block take the one rule.
  QApplication::clipboard()->setText(QString::fromUtf8("Łódź Sp. z o.o.\nŁukasz Wiśniewski\nul. Długa 5\n€ 5"));
  // A default entry, so everything the paste sets shows in the checks.
  FormEntry entry;
  boxes.SetNextAnswer(platform::kIdOk);
  EXPECT_EQ(app::ApplyClipboardText(entry), app::PasteOutcome::kAddressBlock);
  EXPECT_EQ(entry.name, "Lódz Sp. z o.o."_cp);  // ó is in the code page
  EXPECT_EQ(entry.name2, "Lukasz Wisniewski"_cp);
  EXPECT_EQ(entry.strasse, "ul. Dluga 5"_cp);
  EXPECT_EQ(entry.stadt, "€ 5"_cp);
  ASSERT_EQ(boxes.shown.size(), 1u);  // told once, every letter named once
  EXPECT_EQ(boxes.shown[0],
            "Buchstaben, die die Formulare nicht drucken können, wurden durch die nächsten ersetzt: "
            "Ł → L, ź → z, ś → s, ł → l.");

  // The seventh line is empty rather than missing, and it is taken as an empty second purpose
  // line. ş and ı are replaced as before, and the amount loses the Germany fee again: 1700 − 200 =
  // 1500.
  QApplication::clipboard()->setText(
      QString::fromUtf8("[travenko_insert]\nAyşe Yılmaz\nHauptstr. 1\n12345 Ort\nDeutschland\nRechnung 7\n\n1700"));
  boxes.SetNextAnswer(platform::kIdOk);
  EXPECT_EQ(app::ApplyClipboardText(entry), app::PasteOutcome::kConsignment);
  EXPECT_EQ(entry.name2, "Ayse Yilmaz");
  EXPECT_EQ(entry.betrag, 1500);
  // The second paste adds one box; the earlier message is not repeated.
  ASSERT_EQ(boxes.shown.size(), 2u);
  EXPECT_NE(boxes.shown[1].find("ş → s, ı → i."), std::string::npos) << boxes.shown[1];

  // Cyrillic in the marker block: nothing is pasted, and the character is named.
  const FormEntry before = entry;
  // A letter with no close code page 1252 match stops the whole paste: the entry keeps its fields
  // and the box names the character and its code point.
  QApplication::clipboard()->setText(
      QString::fromUtf8("[travenko_insert]\nИван Петров\nHauptstr. 1\n12345 Ort\nDeutschland\nRechnung 8\n\n1700"));
  boxes.SetNextAnswer(platform::kIdOk);
  EXPECT_EQ(app::ApplyClipboardText(entry), app::PasteOutcome::kRefusedCharacter);
  ASSERT_EQ(boxes.shown.size(), 3u);
  EXPECT_TRUE(boxes.shown[2].starts_with("Die Adresse wurde nicht eingefügt. Das Zeichen „И“ (U+0418)"))
      << boxes.shown[2];
  EXPECT_EQ(entry.name2, before.name2);
  EXPECT_EQ(entry.verwendung, before.verwendung);
}

}  // namespace
