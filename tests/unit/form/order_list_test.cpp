#include "form/order_list.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "text/cp1252.h"

namespace {

struct Read {
  bool ok = false;
  std::vector<FormEntry> entries;
  std::vector<int64_t> lines;
  OrderListError error;
  std::string message;  // UTF-8
};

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
    read.lines.push_back(list.RowLine());
  }
  read.ok = true;
  return read;
}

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
  for (char& c : comma)
    if (c == ';') c = ',';
  // The amount holds a comma itself, so it is quoted there.
  comma.replace(comma.find("1.234,56"), 8, "\"1.234,56\"");
  comma.replace(comma.find("12,5"), 4, "\"12,5\"");
  std::string cp1252;
  ASSERT_TRUE(text::FromUtf8(utf8, cp1252));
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
      {"name;stadt\n\"A\nB\";Łódź\n", OrderListError::Kind::kCharacter,
       "Zeile 3, Spalte „stadt“: Das Zeichen U+0141 lässt sich nicht drucken"},
      {"name;stadt\nA;B\n\"C;D\n", OrderListError::Kind::kUnclosedQuote,
       "Zeile 3, Spalte „name“: Das Anführungszeichen wird nicht geschlossen."},
      {"name;stadt\nA;\"B\"C\n", OrderListError::Kind::kTextAfterQuote, "Zeile 2, Spalte „stadt“: Nach dem"},
  };
  for (const auto& c : cases) {
    const Read read = ReadList(c.content);
    EXPECT_FALSE(read.ok) << c.content;
    EXPECT_EQ(c.kind, read.error.kind) << c.content;
    EXPECT_NE(std::string::npos, read.message.find(c.message)) << c.content << " -> " << read.message;
  }
}

TEST(OrderList, CheckCountsRowsAndFormsParcelsWithTheirVoucher) {
  std::istringstream in("formular;name\n1;A\n0;B\n;C\n2;D\n");
  OrderListCount count;
  OrderListError error;
  ASSERT_TRUE(CheckOrderList(in, Nachnahmepaket, count, error)) << FormatOrderListError(error);
  EXPECT_EQ(4, count.rows);
  EXPECT_EQ(2 + 1 + 2 + 1, count.forms);
}

}  // namespace
