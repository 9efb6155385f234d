// The journal window's list without a window: compact rows, search, "nur offene", sorting, sums,
// and the money texts of the list and the export.

#include "store/journal_list.h"

#include <gtest/gtest.h>

#include "store/journal_csv.h"

namespace {

using store::JournalList;
using store::JournalRow;
using store::PaymentState;

// Each row's time is 1765000000 plus its lfd, so rows added in lfd order also rise in time; the
// kTime sort below relies on that to give back places 0 to 4. Fields not set here keep their
// defaults.
JournalRow Row(uint32_t lfd, const std::string& name, int64_t cents, PaymentState state,
               const std::string& verwendung = {}) {
  JournalRow row;
  row.lfd = lfd;
  row.time = 1765000000 + lfd;
  row.name = name;
  row.verwendung = verwendung;
  row.amountCents = cents;
  row.state = state;
  return row;
}

// Places are indices into the list, as returned by Shown and reordered by Sort; each is mapped to
// its kName text in the given order, so order checks compare readable names.
std::vector<std::string> Names(const JournalList& list, const std::vector<uint32_t>& places) {
  std::vector<std::string> names;
  for (const uint32_t p : places) names.emplace_back(list.Text(p, store::JournalText::kName));
  return names;
}

using NameList = std::vector<std::string>;

TEST(JournalList, KeepsEveryFieldOfARow) {
  JournalRow row = Row(7, "Erika", 1250, PaymentState::kPaid, "Bestellung 4711");
  row.workstation = "kasse";
  row.name2 = "z. Hd. M\xFCller";
  row.strasse = "Weg 1";
  row.stadt = "12345 Ort";
  row.land = "AT";
  row.verwendung2 = "Kunde 9";
  row.datum = "18.12.2026";
  row.feeCents = 200;
  row.totalCents = 1450;
  row.nummer = 42;
  row.toFile = true;
  row.output = "/tmp/a.pdf";
  row.jobId = 0;
  row.batchFile = "/tmp/l.csv";
  row.batchLine = 3;
  row.paidDate = 20261218;
  row.parcelLfd = 5;
  row.reprintOf = 2;
  row.kind = 2;
  JournalList list;
  // The empty row puts the full row at place 1, so Row, Recipient and Purpose are checked away
  // from place 0. Comparing the CSV rows of both checks every exported field at once.
  list.Add(Row(1, "", 0, PaymentState::kNone));  // an empty row before it
  list.Add(row);
  const JournalRow back = list.Row(1);
  EXPECT_EQ(store::JournalCsvRow(back), store::JournalCsvRow(row));
  EXPECT_EQ(list.Recipient(1), "Erika, z. Hd. M\xFCller");
  EXPECT_EQ(list.Purpose(1), "Bestellung 4711 / Kunde 9");
  EXPECT_EQ(list.Recipient(0), "");
}

TEST(JournalList, SearchFindsRecipientAndPurposeLinesLetterCaseAside) {
  JournalList list;
  list.Add(Row(1, "\xC4rzte GmbH", 1000, PaymentState::kOpen, "Auftrag 100"));  // Ärzte
  list.Add(Row(2, "Zander", 2000, PaymentState::kPaid, "Auftrag 200"));
  list.Add(Row(3, "Meier", 3000, PaymentState::kNone, "Gutschein"));
  JournalRow street = Row(4, "Otto", 500, PaymentState::kOpen);
  street.stadt = "80331 M\xFCnchen";
  street.output = "Auftrag-Drucker";  // not a searched text
  list.Add(street);

  struct Case {
    std::string search;
    bool openOnly;
    NameList expected;
  };
  // Letter case is ignored for code page 1252 umlauts too: 0xE4 finds 0xC4, and 0xDC finds 0xFC.
  // Stadt is searched but output is not. With openOnly, only kOpen rows remain, so the kPaid and
  // kNone rows drop out.
  const Case cases[] = {
      {"", false, {"\xC4rzte GmbH", "Zander", "Meier", "Otto"}},
      {"\xE4rzte", false, {"\xC4rzte GmbH"}},  // ärzte finds Ärzte
      {"AUFTRAG", false, {"\xC4rzte GmbH", "Zander"}},
      {"m\xDCnchen", false, {"Otto"}},
      {"drucker", false, {}},
      {"", true, {"\xC4rzte GmbH", "Otto"}},
      {"auftrag", true, {"\xC4rzte GmbH"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.search + (c.openOnly ? " offen" : ""));
    EXPECT_EQ(Names(list, list.Shown({c.search, c.openOnly})), c.expected);
  }
}

TEST(JournalList, SortsByColumnAndSums) {
  JournalList list;
  list.Add(Row(1, "\xE4rzte", 1000, PaymentState::kOpen));
  list.Add(Row(2, "Zander", 1200, PaymentState::kPaid));
  list.Add(Row(3, "\xC4rzte", 1200, PaymentState::kReturned));
  list.Add(Row(4, "Bauer", 99999, PaymentState::kNone));  // a voucher: not a cash-on-delivery amount
  list.Add(Row(5, "Adler", 50, PaymentState::kOpen));
  // Sort reorders this vector in place. Each sort starts from the order the previous one left, so
  // ties in the amount sort are judged against that order.
  std::vector<uint32_t> places = list.Shown({});

  list.Sort(places, store::JournalSort::kRecipient, false);
  // Upper-cased, then byte order: umlauts after Z, ärzte and Ärzte side by side in list order.
  EXPECT_EQ(Names(list, places), (NameList{"Adler", "Bauer", "Zander", "\xE4rzte", "\xC4rzte"}));
  // True sorts descending: the kNone row's 99999 comes first, then the two 1200 rows.
  list.Sort(places, store::JournalSort::kAmount, true);
  // Equal amounts keep the order they had: Zander before Ärzte.
  EXPECT_EQ(Names(list, places), (NameList{"Bauer", "Zander", "\xC4rzte", "\xE4rzte", "Adler"}));
  // The kNone row comes first when sorting by state ascending.
  list.Sort(places, store::JournalSort::kState, false);
  EXPECT_EQ(Names(list, places).front(), "Bauer");
  list.Sort(places, store::JournalSort::kTime, false);
  EXPECT_EQ(places, (std::vector<uint32_t>{0, 1, 2, 3, 4}));

  // The kNone amount is left out of amountCents: 1000 + 1200 + 1200 + 50 = 3450. The open sum
  // counts only kOpen rows: 1000 + 50 = 1050.
  const store::JournalTotals all = list.Totals(places);
  EXPECT_EQ(all.rows, 5u);
  EXPECT_EQ(all.amountCents, 1000 + 1200 + 1200 + 50);
  EXPECT_EQ(all.openCents, 1050);
  // The first argument is a place. Place 0 holds the row with lfd 1, whose 1000 then leaves the
  // open sum, leaving 50.
  list.SetState(0, PaymentState::kPaid, 20261218);
  EXPECT_EQ(list.Totals(places).openCents, 50);
  EXPECT_EQ(list.StateDate(0), 20261218);
  EXPECT_EQ(Names(list, list.Shown({"", true})), (NameList{"Adler"}));
}

TEST(JournalMoney, ShownGroupedAndExportedPlain) {
  // Shown money groups thousands with '.', uses ',' before the cents and ends with a space and
  // 0x80, the euro sign in code page 1252. 500000000000 cents checks amounts beyond 32 bits.
  const std::pair<int64_t, const char*> cases[] = {{0, "0,00"},
                                                   {5, "0,05"},
                                                   {-5, "-0,05"},
                                                   {100000, "1.000,00"},
                                                   {99999, "999,99"},
                                                   {123456789, "1.234.567,89"},
                                                   {-123456789, "-1.234.567,89"},
                                                   {500000000000, "5.000.000.000,00"}};
  for (const auto& [cents, shown] : cases) {
    EXPECT_EQ(store::JournalMoneyShown(cents), std::string(shown) + " \x80") << cents;
    std::string plain = shown;
    // The export form is the shown text without the thousands dots and without the currency
    // suffix.
    std::erase(plain, '.');
    EXPECT_EQ(store::JournalMoney(cents), plain) << cents;
  }
}

}  // namespace
