/*
 * Tests the path that stores a printed address entry in the file store, and the term search over
 * an address. StorePrintedEntry stores a first print as a new record and a recalled, unchanged
 * entry by refreshing only its print date. A recalled, changed entry is stored only if the
 * ChangeQuestion answers yes. The fixture counts those questions through ask, stores with Store
 * and reads back by Nummer with Load, comparing texts, dates and raw file bytes. AddressMatches is
 * also checked on records converted by ToAddress from bytes with leftovers or no terminator.
 */
#include "store/address_store.h"
#include "store/file/address_record.h"
#include "store/printed_entry.h"
#include "store/search_form.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "tests/unit/store/store_test_util.h"

namespace {

using store::AddressEntry;

class AddressTest : public ::testing::Test {
 protected:
  TempProgramFolder folder;
  RecordedMessages messages;
  // Counts each call of ask; tests read it to prove whether the change question was put.
  int questions = 0;
  // Returned by ask, so a test sets it before a store to choose yes or no.
  bool answer = false;
  store::ChangeQuestion ask = [this] {
    ++questions;
    return answer;
  };

  // Only name and Strasse vary between calls, so the fixed texts never count as a change when an
  // entry is recalled.
  static AddressEntry Entry(const std::string& name, const std::string& strasse) {
    return {name, "Frau M\xFCller", strasse, "12345 Stadt", "Deutschland", "Rechnung 1", "Kunde 2", "12.03.2015"};
  }
  // The stored Nummer; a store that fails shows its reason in the test's output.
  int32_t Store(const AddressEntry& entry, int32_t loadedNumber) {
    // A loadedNumber of 0 means nothing was recalled; FirstPrintStoresANewRecord gets Nummer 1
    // that way in an empty file.
    const store::StoredEntry result = store::StorePrintedEntry(store::GetFileAddressStore(), entry, loadedNumber, ask);
    EXPECT_TRUE(result.Stored()) << result.reason;
    return result.nummer;
  }
  static CAddressRecord Load(int32_t nummer) {
    CAddressRecord r;
    // A Nummer not found fails the test and returns a default record.
    EXPECT_TRUE(GetAddressFile().FindByNummer(nummer, &r));
    return r;
  }
};

TEST_F(AddressTest, FirstPrintStoresANewRecord) {
  EXPECT_EQ(Store(Entry("Firma",
                        "Hauptstra\xDF"
                        "e 5"),
                  0),
            1);
  const CAddressRecord r = Load(1);
  CDate today;
  today.SetToday();
  // The first record of an empty file takes the first place.
  EXPECT_EQ(r.Dnr, 0u);
  EXPECT_EQ(r.Extern, 1);
  EXPECT_TRUE(r.Angelegt.Equals(today));
  EXPECT_TRUE(r.Gedruckt.Equals(today));
  EXPECT_EQ(r.GetStrasse(),
            "Hauptstra\xDF"
            "e 5");
  EXPECT_EQ(r.GetLand(), "Deutschland");
  EXPECT_EQ(r.GetEinlieferungsdatum(), "12.03.2015");
  EXPECT_EQ(questions, 0);
}

// Every text is 50 characters, longer than any field, so each comes back cut: 39 for Name and
// Stadt, 29 for Land, 27 for Verwendung2, 19 for Einlieferungsdatum.
TEST_F(AddressTest, TextsAreCutToTheirFields) {
  AddressEntry e{std::string(50, 'n'), std::string(50, 'm'), std::string(50, 's'), std::string(50, 't'),
                 std::string(50, 'l'), std::string(50, 'v'), std::string(50, 'w'), std::string(50, 'd')};
  const CAddressRecord r = Load(Store(e, 0));
  EXPECT_EQ(r.GetName(), std::string(39, 'n'));
  EXPECT_EQ(r.GetStadt(), std::string(39, 't'));
  EXPECT_EQ(r.GetLand(), std::string(29, 'l'));
  EXPECT_EQ(r.GetVerwendung2(), std::string(27, 'w'));
  EXPECT_EQ(r.GetEinlieferungsdatum(), std::string(19, 'd'));
}

TEST_F(AddressTest, RecalledEntryWithoutChangesOnlyGetsThePrintDate) {
  const int32_t nummer = Store(Entry("M\xFCller GmbH", "Weg 1"), 0);
  // Stored with an old print date, so that the update is visible.
  CAddressRecord old = Load(nummer);
  // A print date far from today makes the refresh to today visible.
  old.Gedruckt.Set(1, 1, 2001);
  ASSERT_TRUE(GetAddressFile().Save(old));
  // Only the letter case differs (umlauts included): no change, nothing asked, stored texts kept.
  EXPECT_EQ(Store(Entry("M\xDCLLER gmbh", "WEG 1"), nummer), nummer);
  const CAddressRecord r = Load(nummer);
  EXPECT_EQ(r.GetName(), "M\xFCller GmbH");
  EXPECT_EQ(r.GetStrasse(), "Weg 1");
  CDate today;
  today.SetToday();
  EXPECT_TRUE(r.Gedruckt.Equals(today));
  EXPECT_EQ(questions, 0);
  EXPECT_EQ(GetAddressFile().GetCount(), 1u);
}

TEST_F(AddressTest, ChangedEntryAsksAndStoresOnlyOnYes) {
  const int32_t nummer = Store(Entry("Firma", "Weg 1"), 0);
  CAddressRecord before = Load(nummer);
  before.Angelegt.Set(2, 2, 2002);
  before.Gedruckt.Set(1, 1, 2001);
  ASSERT_TRUE(GetAddressFile().Save(before));

  answer = false;
  EXPECT_EQ(Store(Entry("Firma", "Weg 2"), nummer), nummer);
  EXPECT_EQ(questions, 1);
  CAddressRecord r = Load(nummer);
  EXPECT_EQ(r.GetStrasse(), "Weg 1");
  // Even when the change is declined, the print date is refreshed.
  EXPECT_FALSE(r.Gedruckt.Equals(CDate(1, 1, 2001)));

  answer = true;
  AddressEntry changed = Entry("Firma neu", "Weg 2");
  // An emptied text still overwrites the stored one, as GetLand shows below.
  changed.land = "";
  EXPECT_EQ(Store(changed, nummer), nummer);
  EXPECT_EQ(questions, 2);
  r = Load(nummer);
  EXPECT_EQ(r.GetName(), "Firma neu");
  EXPECT_EQ(r.GetStrasse(), "Weg 2");
  EXPECT_EQ(r.GetLand(), "");
  EXPECT_EQ(r.Dnr, 0u);
  // A stored change keeps the creation date of the existing record.
  EXPECT_TRUE(r.Angelegt.Equals(CDate(2, 2, 2002)));
  EXPECT_EQ(GetAddressFile().GetCount(), 1u);

  // With nobody to ask nothing changed is stored.
  ask = nullptr;
  Store(Entry("Firma anders", "Weg 3"), nummer);
  EXPECT_EQ(Load(nummer).GetStrasse(), "Weg 2");
}

TEST_F(AddressTest, RecalledAddressPrintedUnchangedKeepsEveryByteButItsPrintDate) {
  CAddressRecord r;
  r.SetName("Alte lange Firmenbezeichnung");
  r.SetName("Firma");                         // leftovers behind the terminator
  std::memset(r.Name2, 'x', sizeof r.Name2);  // fills its field: no terminator
  r.Typ = 3;
  r.Symbol = 5;
  std::memset(r.Reserve, 0x5A, sizeof r.Reserve);
  ASSERT_TRUE(GetAddressFile().Save(r));
  const std::string before = folder.ReadDataFile("formadr.dat");
  ASSERT_EQ(before.size(), CAddressRecord::kRecordSize);

  // FIRMA equals Firma apart from case, and 40 'X' equal the 40 'x' of the unterminated Name2, so
  // nothing counts as changed and nothing is asked.
  EXPECT_EQ(Store({"FIRMA", std::string(40, 'X'), "", "", "", "", "", ""}, r.Nummer), r.Nummer);
  EXPECT_EQ(questions, 0);
  const std::string after = folder.ReadDataFile("formadr.dat");
  ASSERT_EQ(after.size(), before.size());
  constexpr size_t kGedruckt = 233;  // its 4 bytes, after the two Verwendung texts
  // The bytes before and after the 4-byte print date must match exactly, leftovers and Reserve
  // included.
  EXPECT_EQ(after.substr(0, kGedruckt), before.substr(0, kGedruckt));
  EXPECT_EQ(after.substr(kGedruckt + 4), before.substr(kGedruckt + 4));
  CDate today;
  today.SetToday();
  EXPECT_TRUE(Load(r.Nummer).Gedruckt.Equals(today));
}

TEST_F(AddressTest, DeletedRecalledAddressIsStoredAsANewRecord) {
  const int32_t first = Store(Entry("Eins", "Weg 1"), 0);
  Store(Entry("Zwei", "Weg 2"), 0);
  ASSERT_TRUE(GetAddressFile().DeleteByNummer(first));
  const int32_t again = Store(Entry("Eins", "Weg 1"), first);
  // Nummern 1 and 2 were given out, so the re-stored entry gets 3 rather than the deleted 1.
  EXPECT_EQ(again, 3);
  EXPECT_EQ(questions, 0);
  EXPECT_EQ(Load(again).Dnr, 0u);  // the freed place
}

// Worked cases: mueller finds Müller and aerzen finds Ärzen; hauptstrasse 5 finds the ß spelling,
// while strae does not. Two spaces match the double space in Verwendung, but three do not. gmbh
// frau fails because the texts are searched one at a time, not joined. The empty term matches.
TEST(AddressMatches, TermInAnyOfTheEightTextsWithoutRegardToCaseAndSharpS) {
  store::Address r;
  r.Name = "STRAUB GmbH";
  r.Name2 = "Frau M\xFCller";
  r.Strasse =
      "Hauptstra\xDF"
      "e 5";
  r.Stadt = "12345 \xC4rzen";
  r.Land = "\xD6sterreich";
  r.Verwendung = "Rechnung  42";
  r.Verwendung2 = "Kunde 7";
  r.Einlieferungsdatum = "12.03.2015";
  const struct {
    const char* term;
    bool match;
  } cases[] = {{"str", true},
               {"straub", true},
               {"hauptstra\xDF"
                "e",
                true},
               {"m\xFCller", true},
               {"\xE4rzen", true},
               {"\xF6sterreich", true},
               {"12.03", true},
               {"  ", true},
               {"   ", false},
               {"kunde 7", true},
               {"", true},
               {"STR", true},
               {"mueller", true},
               {"gmbh frau", false},
               {"hauptstrasse 5", true},
               {"STRASSE", true},
               {"sse 5", true},
               {"stra\xDF", true},
               {"strae", false},
               {"aerzen", true},
               {"oesterreich", true},
               {"m\xFC"
                "el",
                false},
               {"muler", false}};
  for (const auto& c : cases) EXPECT_EQ(store::AddressMatches(r, c.term), c.match) << c.term;
  // Leftover bytes behind a shorter text in the file's record are not part of the address; texts
  // filling the whole field are.
  const auto matches = [](const CAddressRecord& record, std::string_view term) {
    store::Address address;
    // Goes through the file's record as the search of stored addresses would, so terminators and
    // field ends matter.
    ToAddress(record, address);
    return store::AddressMatches(address, term);
  };
  CAddressRecord leftovers;
  leftovers.SetName("Alte lange Firmenbezeichnung Schmidt");
  leftovers.SetName("Neu");
  EXPECT_FALSE(matches(leftovers, "schmidt"));
  EXPECT_TRUE(matches(leftovers, "neu"));
  leftovers.SetName(std::string(30, 'x') + "Ende1234X");
  EXPECT_TRUE(matches(leftovers, "ende1234x"));  // crosses a word boundary and ends at byte 39
  EXPECT_TRUE(matches(leftovers, "1234x"));
  // The y would have to lie past the end of the field, so there is no match.
  EXPECT_FALSE(matches(leftovers, "1234xy"));
  std::memcpy(leftovers.Name, std::string(40, 'q').data(), 40);  // no terminator at all
  EXPECT_TRUE(matches(leftovers, "qqq"));
  CAddressRecord onlyLand;
  onlyLand.SetLand("Schweiz");
  EXPECT_TRUE(matches(onlyLand, "schweiz"));
  // Every other text is empty, so a term absent from Land matches nothing.
  EXPECT_FALSE(matches(onlyLand, "x"));
}

TEST_F(AddressTest, AFileErrorIsPartOfTheReasonAndIsNotShownOnItsOwn) {
  // Without the data folder the address file cannot be written, so the store fails.
  std::filesystem::remove_all(folder.Path() / "daten");
  const store::StoredEntry result =
      store::StorePrintedEntry(store::GetFileAddressStore(), Entry("Firma", "Weg 1"), 0, ask);
  EXPECT_FALSE(result.Stored());
  // rfind with start 0 returning 0 means the reason begins with this text.
  EXPECT_EQ(result.reason.rfind("Die Adresse wurde nicht gespeichert, weil die Adressdatei nicht geschrieben werden "
                                "konnte.\n\nDer folgende Fehler ist aufgetreten:\n",
                                0),
            0u)
      << result.reason;
  EXPECT_NE(result.reason.find(folder.DataFile("formadr.dat").string()), std::string::npos) << result.reason;
  // The file error reaches the user only inside the reason, not as a separate error message.
  EXPECT_TRUE(messages.errors.empty());
}

}  // namespace
