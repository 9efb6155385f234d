/*
 * Checks that OrderList turns a semicolon- or comma-separated order list into FormEntry rows, and
 * that CheckOrderList counts rows, forms and replaced letters. ReadList drives the reader the way
 * most tests here use it. It calls Start once, then calls Next until kEnd or the first kError, and
 * keeps each entry with the line its row starts on. The tests compare entries across encodings and
 * separators. They check that each refusal names its line and column in a German message, and how
 * letters missing from code page 1252 are replaced.
 */
#include "form/order_list.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "text/cp1252.h"
#include "text/cp1252_literal.h"

namespace {

using namespace text::literals;

// Result of one ReadList run. ok stays false when Start or a row failed; error and message then
// describe that failure, and entries holds the rows read before it.
struct Read {
  bool ok = false;
  std::vector<FormEntry> entries;
  std::vector<int64_t> lines;
  OrderListError error;
  std::string message;  // UTF-8
};

// Stops at the first kError, so rows after a bad one are never seen. The single FormEntry is
// reused, so each row is copied out as it comes.
Read ReadList(const std::string& content, FormKind defaultKind = Nachnahmebrief) {
  std::istringstream in(content);
  OrderList list(in, defaultKind);
  Read read;
  if (!list.Start(read.error)) {
    read.message = text::ToUtf8(FormatOrderListError(read.error));
    return read;
  }
  FormEntry entry;
  for (;;) {
    const OrderList::Row row = list.Next(entry, read.error);
    if (row == OrderList::Row::kEnd) break;
    if (row == OrderList::Row::kError) {
      read.message = text::ToUtf8(FormatOrderListError(read.error));
      return read;
    }
    read.entries.push_back(entry);
    // RowLine is read right after Next returned the row, so it names the row's first line even
    // when quoted text spans more lines.
    read.lines.push_back(list.RowLine());
  }
  read.ok = true;
  return read;
}

// On a size mismatch, ASSERT_EQ returns only from this helper, and the calling loop goes on with
// the next variant.
void ExpectSameEntries(const std::vector<FormEntry>& a, const std::vector<FormEntry>& b, const std::string& what) {
  ASSERT_EQ(a.size(), b.size()) << what;
  for (size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i].name, b[i].name) << what << " row " << i;
    EXPECT_EQ(a[i].name2, b[i].name2) << what << " row " << i;
    EXPECT_EQ(a[i].strasse, b[i].strasse) << what << " row " << i;
    EXPECT_EQ(a[i].stadt, b[i].stadt) << what << " row " << i;
    EXPECT_EQ(a[i].land, b[i].land) << what << " row " << i;
    EXPECT_EQ(a[i].verwendung, b[i].verwendung) << what << " row " << i;
    EXPECT_EQ(a[i].verwendung2, b[i].verwendung2) << what << " row " << i;
    EXPECT_EQ(a[i].betrag, b[i].betrag) << what << " row " << i;
    EXPECT_EQ(a[i].formKind, b[i].formKind) << what << " row " << i;
  }
}

TEST(OrderList, RowsBecomeEntriesWhateverTheEncodingAndSeparator) {
  // German amount notation is read as cents: "1.234,56" gives 123456 and "12,5" gives 1250.
  // formular 1 reads as Nachnahmepaket and 4 as Auslandsbeleg, and text is compared as code page
  // 1252 bytes, not UTF-8.
  const std::string utf8 =
      "name;Name2;STRASSE;stadt;land;verwendung;verwendung2;betrag;formular\n"
      "Firma Krämer;Jürgen Weiß;Hauptstraße 12;80331 München;;Rechnung 1;Kunde 4711;1.234,56;1\n"
      "Anna;;Weg 1;10115 Berlin;Österreich;R 2;;12,5;4\n";
  const Read reference = ReadList(utf8);
  ASSERT_TRUE(reference.ok) << reference.message;
  ASSERT_EQ(2u, reference.entries.size());
  EXPECT_EQ("Firma Kr\xE4mer", reference.entries[0].name);
  EXPECT_EQ("J\xFCrgen Wei\xDF", reference.entries[0].name2);
  EXPECT_EQ(123456, reference.entries[0].betrag);
  EXPECT_EQ(Nachnahmepaket, reference.entries[0].formKind);
  EXPECT_EQ("\xD6sterreich", reference.entries[1].land);
  EXPECT_EQ(1250, reference.entries[1].betrag);
  EXPECT_EQ(Auslandsbeleg, reference.entries[1].formKind);

  std::string comma = utf8;
  // ReadList passes no separator, so the reader must find the comma by itself.
  for (char& c : comma)
    if (c == ';') c = ',';
  // The amount holds a comma itself, so it is quoted there.
  comma.replace(comma.find("1.234,56"), 8, "\"1.234,56\"");
  comma.replace(comma.find("12,5"), 4, "\"12,5\"");
  std::string cp1252;
  ASSERT_TRUE(text::FromUtf8(utf8, cp1252));
  // Each variant must give the reference entries. The variants are a comma separator with quoted
  // amounts, a byte-order mark, code page 1252 bytes, and CR LF line ends built by the lambda from
  // each LF.
  const std::pair<std::string, std::string> variants[] = {
      {"comma", comma}, {"BOM", "\xEF\xBB\xBF" + utf8}, {"code page 1252", cp1252}, {"CR LF", [&] {
                                                                                       std::string s;
                                                                                       for (char c : utf8)
                                                                                         s += c == '\n'
                                                                                                  ? std::string("\r\n")
                                                                                                  : std::string(1, c);
                                                                                       return s;
                                                                                     }()}};
  for (const auto& [what, content] : variants) {
    const Read read = ReadList(content);
    ASSERT_TRUE(read.ok) << what << ": " << read.message;
    ExpectSameEntries(reference.entries, read.entries, what);
  }
}

TEST(OrderList, SubsetOfColumnsEmptyRowsAndQuotedLineBreaks) {
  // Only two columns are named, so every other field stays empty. The quoted name holds CR LF,
  // doubled quotes and a comma, and its line break reads as one blank. The empty line and the
  // all-empty row yield no entry. "1,50" gives 150 and a bare "3" gives 300 cents. Without a
  // formular column, each row takes the default kind passed in.
  const Read read = ReadList(
      "betrag,name\n"
      "\"1,50\",\"Zeile eins\r\nZeile \"\"zwei\"\", mit Komma\"\n"
      "\n"
      ",,\n"
      "3,Bernd\n",
      Inkassobeleg);
  ASSERT_TRUE(read.ok) << read.message;
  ASSERT_EQ(2u, read.entries.size());
  EXPECT_EQ("Zeile eins Zeile \"zwei\", mit Komma", read.entries[0].name);
  EXPECT_EQ(150, read.entries[0].betrag);
  EXPECT_EQ(Inkassobeleg, read.entries[0].formKind);
  EXPECT_EQ("Bernd", read.entries[1].name);
  EXPECT_EQ(300, read.entries[1].betrag);
  EXPECT_EQ("", read.entries[1].strasse);
  // The second row starts on line 6: the quoted line break and the two empty rows count.
  EXPECT_EQ((std::vector<int64_t>{2, 6}), read.lines);
}

TEST(OrderList, BadInputNamesLineAndColumn) {
  struct Case {
    std::string content;
    OrderListError::Kind kind;
    const char* message;
  } cases[] = {
      {"", OrderListError::Kind::kNoHeader, "Die Auftragsliste ist leer"},
      {"name;Telefon\n", OrderListError::Kind::kUnknownColumn, "Zeile 1, Spalte „Telefon“: Unbekannte Spalte."},
      {"name;NAME\n", OrderListError::Kind::kDuplicateColumn, "Zeile 1, Spalte „NAME“: Die Spalte steht zweimal"},
      {"name;;betrag\n", OrderListError::Kind::kUnnamedColumn, "Zeile 1, Spalte 2: Die Spalte hat keinen Namen."},
      {"name;betrag\nA;1\nB;2;x\n", OrderListError::Kind::kTooManyFields,
       "Zeile 3, Spalte 3: Die Zeile hat mehr Felder als die Kopfzeile."},
      {"name;Formular\nA;5\n", OrderListError::Kind::kFormKind,
       "Zeile 2, Spalte „Formular“: „5“ ist keine Formularart"},
      {"name;formular\nA;1x\n", OrderListError::Kind::kFormKind, "Zeile 2, Spalte „formular“: „1x“ ist keine"},
      {"name;Betrag\nA;12\nB;12,5x\n", OrderListError::Kind::kAmount,
       "Zeile 3, Spalte „Betrag“: „12,5x“ ist kein Betrag"},
      // One column: the comma separates, so the amount makes a second field.
      {"Betrag\n12,5\n", OrderListError::Kind::kTooManyFields, "Zeile 2, Spalte 2: Die Zeile hat mehr Felder"},
      {"name,betrag\nA,\"1,234\"\n", OrderListError::Kind::kAmountAmbiguous,
       "Zeile 2, Spalte „betrag“: „1,234“ ist nicht eindeutig"},
      {"betrag\n1.234\n", OrderListError::Kind::kAmountAmbiguous, "Zeile 2, Spalte „betrag“: „1.234“ ist nicht"},
      {"betrag\n99999999\n", OrderListError::Kind::kAmountTooLarge,
       "Zeile 2, Spalte „betrag“: „99999999“ ist zu groß."},
      {"name;stadt\n\"A\nB\";Москва\n", OrderListError::Kind::kCharacter,
       "Zeile 3, Spalte „stadt“: Das Zeichen U+041C lässt sich nicht drucken"},
      {"name;stadt;betrag\nA;B;1\n\"C;D\n", OrderListError::Kind::kUnclosedQuote,
       "Zeile 3, Spalte „name“: Das Anführungszeichen wird nicht geschlossen."},
      {"name;stadt\nA;\"B\"C\n", OrderListError::Kind::kTextAfterQuote, "Zeile 2, Spalte „stadt“: Nach dem"},
      // Texts as long as the window's edits take, and no longer: counted in letters, not UTF-8 bytes.
      {"Name;betrag\n" + std::string(39, 'a') + ";1\n" + std::string(40, 'b') + ";1\n",
       OrderListError::Kind::kTextTooLong,
       "Zeile 3, Spalte „Name“: „bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb“ hat 40 Zeichen; in diese Spalte passen "
       "höchstens 39"},
      {"land;betrag\nÖsterreich mit sehr langem Zusatz dazu;1\n", OrderListError::Kind::kTextTooLong,
       "Spalte „land“: „Österreich mit sehr langem Zusatz dazu“ hat 38 Zeichen; in diese Spalte passen höchstens 29"},
      {"betrag;verwendung2\n1;" + std::string(27, 'v') + "\n1;Rechnung 2026-12-17 für Kundin 4711\n",
       OrderListError::Kind::kTextTooLong,
       "Zeile 3, Spalte „verwendung2“: „Rechnung 2026-12-17 für Kundin 4711“ hat 35"},
      {"strasse;betrag\n" + std::string(200, 's') + ";1\n", OrderListError::Kind::kTextTooLong,
       "ssssss…“ hat 200 Zeichen; in diese Spalte passen höchstens 39"},
  };
  // In the length cases, name takes 39 letters and refuses 40. land counts Ö as one letter though
  // it is two UTF-8 bytes. A 200-letter value is shown cut with an ellipsis.
  for (const auto& c : cases) {
    const Read read = ReadList(c.content);
    EXPECT_FALSE(read.ok) << c.content;
    EXPECT_EQ(c.kind, read.error.kind) << c.content;
    // Only a substring is checked, so expectations may stop mid-sentence.
    EXPECT_NE(std::string::npos, read.message.find(c.message)) << c.content << " -> " << read.message;
  }
}

TEST(OrderList, LettersTheCodePageLacksAreReplacedAndCountedForTheReport) {
  // Letters missing from code page 1252 become plain ones, while ó, which the code page has,
  // stays. The replacement record lists each replacement once, in the order first met, so Ł is
  // listed once though it occurs in two fields.
  const std::string csv = "name;stadt;betrag\nŁukasz Wiśniewski;Łódź;1\nAyşe Yılmaz;Köln;2\n";
  const Read read = ReadList(csv);
  ASSERT_TRUE(read.ok) << read.message;
  ASSERT_EQ(read.entries.size(), 2u);
  EXPECT_EQ(read.entries[0].name, "Lukasz Wisniewski");
  EXPECT_EQ(read.entries[0].stadt, "Lódz"_cp);
  EXPECT_EQ(read.entries[1].name, "Ayse Yilmaz");
  std::istringstream in(csv);
  OrderListCount count;
  OrderListError error;
  ASSERT_TRUE(CheckOrderList(in, Nachnahmebrief, count, error));
  EXPECT_EQ(count.replaced.Describe(), "Ł → L, ś → s, ź → z, ş → s, ı → i");
}

TEST(OrderList, CheckCountsRowsAndFormsParcelsWithTheirVoucher) {
  // The empty formular cell takes the default Nachnahmepaket. Of the 4 rows, the two parcel rows
  // count 2 forms each and the others 1, giving 6.
  std::istringstream in("formular;name;betrag\n1;A;1\n0;B;1\n;C;1\n2;D;1\n");
  OrderListCount count;
  OrderListError error;
  ASSERT_TRUE(CheckOrderList(in, Nachnahmepaket, count, error)) << FormatOrderListError(error);
  EXPECT_EQ(4, count.rows);
  EXPECT_EQ(2 + 1 + 2 + 1, count.forms);
  // By kind: two parcels bring two vouchers beside the one of its own.
  const int64_t byKind[kFormKindCount] = {1, 2, 3, 0, 0};
  // formsOfKind is indexed by kind number. Kind 0 counts once and kind 1 counts the two parcels.
  // Kind 2 counts its own row plus the two vouchers.
  for (int kind = 0; kind < kFormKindCount; ++kind) EXPECT_EQ(byKind[kind], count.formsOfKind[kind]) << kind;
}

// A list is read as it was written: one encoding throughout (UTF-8 for sure with a byte-order
// mark), a lone CR only as text inside quotes of an LF file, and an amount on every form that
// collects money.
TEST(OrderList, ReadAsWrittenOrRefusedWithTheLine) {
  using Kind = OrderListError::Kind;
  // The first non-ASCII line fixes the encoding; ASCII lines such as "A;1" fix nothing. A later
  // line in the other encoding is refused, naming both lines. UTF-16 is recognised with or without
  // a byte-order mark. Kind 0 and 2 rows need a nonzero amount, while a kind 3 row reads without
  // one, even with no betrag column.
  struct Case {
    std::string content;
    Kind kind;
    const char* message;  // empty: the list is read
  } cases[] = {
      {"\xEF\xBB\xBFname;betrag\nMüller;1\nM\xFCller;2\n", Kind::kBadUtf8,
       "Zeile 3: Die Zeile ist kein gültiges UTF-8, obwohl die Datei mit der UTF-8-Kennung (BOM) beginnt."},
      {"name;betrag\nA;1\nMüller;1\nB;1\nM\xFCller;2\n", Kind::kMixedEncoding,
       "Zeile 5: Die Zeile ist in Codepage 1252 (ANSI) geschrieben, Zeile 3 aber in UTF-8."},
      {"name;betrag\nM\xFCller;1\nMüller;2\n", Kind::kMixedEncoding,
       "Zeile 3: Die Zeile ist in UTF-8 geschrieben, Zeile 2 aber in Codepage 1252 (ANSI)."},
      {std::string("\xFF\xFEn\0a\0", 6), Kind::kUtf16, "Die Auftragsliste ist in UTF-16 gespeichert."},
      {std::string("n\0a\0m\0e\0", 8), Kind::kUtf16, "Die Auftragsliste ist in UTF-16 gespeichert."},
      {std::string("\xFF\xFE\0\0n\0\0\0", 8), Kind::kUtf32, "Die Auftragsliste ist in UTF-32 gespeichert."},
      {"name;betrag\nA\rB;1\nC;2\n", Kind::kBareCr, "Zeile 2: Die Zeile enthält ein einzelnes Wagenrücklaufzeichen"},
      {"formular;name;betrag\n3;A;\n0;B;0\n", Kind::kAmountMissing,
       "Zeile 3, Spalte „betrag“: Der Betrag fehlt oder ist 0"},
      {"formular;name\n3;A\n2;B\n", Kind::kAmountMissing, "Zeile 3, Spalte „betrag“: Der Betrag fehlt"},
      // Control characters of the file are shown, never passed on.
      {"name;betrag\nA;1\x1B[2J\n", Kind::kAmount, "„1\\x1B[2J“ ist kein Betrag"},
      {std::string("name;formular;betrag\nA;1\0;1\n", 25), Kind::kFormKind, "„1\\x00“ ist keine Formularart"},
      // Read: a CR inside quotes is text; a file of CR lines keeps them as line ends.
      {"name;betrag\n\"A\rB\";1\nC;2\n", Kind::kNone, ""},
      {"name;betrag\rA;1\rB;2\r", Kind::kNone, ""},
      {"formular;name\n3;A\n", Kind::kNone, ""},
  };
  for (const auto& c : cases) {
    const Read read = ReadList(c.content);
    // Every case checks the error kind. kNone cases must read through, and the others must fail
    // with the expected text inside the message.
    EXPECT_EQ(c.kind, read.error.kind) << c.message;
    if (c.kind == Kind::kNone) {
      EXPECT_TRUE(read.ok) << read.message;
    } else {
      EXPECT_FALSE(read.ok) << c.message;
      EXPECT_NE(std::string::npos, read.message.find(c.message)) << c.message << " -> " << read.message;
    }
  }
  const Read quoted = ReadList("name;betrag\n\"A\rB\";1\nC;2\n");
  ASSERT_EQ(2u, quoted.entries.size());
  EXPECT_EQ("A B", quoted.entries[0].name);
  EXPECT_EQ((std::vector<int64_t>{2, 3}), quoted.lines);
  // When CR is the file's only line end, each CR ends a line.
  const Read crLines = ReadList("name;betrag\rA;1\rB;2\r");
  EXPECT_EQ((std::vector<int64_t>{2, 3}), crLines.lines);
}

}  // namespace
