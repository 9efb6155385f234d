/*
 * Tests the order profiles that map a shop's export columns onto FormEntry fields.
 * ParseOrderProfile checks the keys, and BoundProfile binds templates to a header and expands them
 * per row. An OrderList given the profile applies its templates, row filters and form-kind rules
 * while reading. ReadThrough reads such a list past row errors, counting filtered rows and keeping
 * each message. The last test saves a profile into an INI file beside other sections and loads it
 * back.
 */
#include "form/order_profile.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "form/order_list.h"
#include "form/order_profile_file.h"
#include "tests/unit/settings/temp_program_folder.h"
#include "text/cp1252.h"

namespace {

using Keys = std::vector<std::pair<std::string, std::string>>;

// Model text is code page 1252; the cases read better in UTF-8.
std::string Cp(const std::string& utf8) {
  std::string out;
  // A letter missing from code page 1252 fails the test here, before it can reach a profile.
  EXPECT_TRUE(text::FromUtf8(utf8, out)) << utf8;
  return out;
}

// Parses under the profile name Shop. A refusal fails the calling test with its message, but the
// returned profile is still used.
OrderProfile Parsed(const Keys& keys) {
  OrderProfile profile;
  std::string message;
  EXPECT_TRUE(ParseOrderProfile("Shop", keys, profile, message)) << text::ToUtf8(message);
  return profile;
}

TEST(OrderProfile, TemplatesFillFromColumnsAndEmptyPlaceholdersLeaveNoStrayBlank) {
  // The blanks around NACHNAME show that matching ignores case and surrounding blanks. A row
  // shorter than the header reads its missing cells as empty. An empty or blank placeholder takes
  // one neighbouring blank with it, so no double, leading or trailing blank is left, while commas
  // stay.
  const std::vector<std::string> header = {"Vorname", " NACHNAME ", "Firma", "PLZ", "Ort", "Nr"};
  struct Case {
    const char* templ;
    std::vector<std::string> row;
    const char* expected;
  } cases[] = {
      {"{Vorname} {Nachname}", {"Anna", "Kern"}, "Anna Kern"},
      // Column names without regard to case and surrounding blanks, values trimmed.
      {"{ vorname }  {nachname}", {"  Anna ", " Kern"}, "Anna  Kern"},
      {"{Firma} {Vorname} {Nachname}", {"Anna", "Kern", ""}, "Anna Kern"},
      {"{Vorname} {Firma} {Nachname}", {"Anna", "Kern", "  "}, "Anna Kern"},
      {"{Vorname} {Nachname} {Firma}", {"Anna", "Kern"}, "Anna Kern"},
      {"{Vorname}, {Firma}, {Nachname}", {"Anna", "Kern", ""}, "Anna, , Kern"},
      {"{PLZ} {Ort}", {"", "", "", "", ""}, ""},
      {"Bestellung {Nr}", {"", "", "", "", "", "4711"}, "Bestellung 4711"},
      {"Bestellung {Nr}", {"", "", "", "", "", ""}, "Bestellung"},
      {"{Vorname}{Nachname}", {"A", "B"}, "AB"},
      {"fest", {}, "fest"},
      // A lone CR that reached a profile's line prints as a blank, as in an order list's field.
      {"a\rb {Vorname}", {"A"}, "a b A"},
  };
  for (const auto& c : cases) {
    const OrderProfile profile = Parsed({{"name", c.templ}});
    BoundProfile bound;
    std::string column, key;
    // Bind must succeed before Expand; column and key are output parameters not read here.
    ASSERT_EQ(BoundProfile::Problem::kNone, bound.Bind(profile, header, column, key)) << c.templ;
    std::string out;
    bound.Expand(ProfileField::kName, c.row, out);
    EXPECT_EQ(c.expected, out) << c.templ;
  }
}

// formular takes a kind from 0 to 4 or one column, while formular.inland and formular.ausland take
// only a kind, and formular may not be combined with them. Keys are compared regardless of case,
// so name and NAME collide.
TEST(OrderProfile, BadProfilesAreRefusedWithTheKeyNamed) {
  const struct Case {
    Keys keys;
    const char* message;
  } cases[] = {
      {{{"name", "{Vorname"}}, "Profil „Shop“, name: Eine „{“ wird nicht mit „}“ geschlossen."},
      {{{"name", "{A {B}"}}, "name: Eine „{“ wird nicht"},
      {{{"name2", "A}"}}, "name2: Eine „}“ steht ohne „{“ davor."},
      {{{"stadt", "{ }"}}, "stadt: „{}“ nennt keine Spalte."},
      {{{"vorname", "{A}"}}, "„vorname“ ist kein Schlüssel eines Profils."},
      {{{"name", "{A}"}, {"NAME", "{B}"}}, "NAME steht zweimal im Profil."},
      {{{"formular", "7"}}, "formular muss eine Formularart von 0 bis 4 oder eine Spalte"},
      {{{"formular", "Art {A}"}}, "formular muss eine Formularart"},
      {{{"formular.ausland", "Ausland"}}, "formular.ausland muss eine Formularart von 0 bis 4 sein, nicht „Ausland“."},
      {{{"formular", "1"}, {"formular.inland", "1"}}, "bitte nur eines davon."},
      {{{"nur.", "X"}}, "„nur.“ nennt keine Spalte"},
      {{{"nur.Zahlungsart", " ; "}}, "nur.Zahlungsart nennt keinen Wert"},
      {{{"adressbuch", "vielleicht"}}, "adressbuch muss „ja“ oder „nein“ sein"},
  };
  for (const auto& c : cases) {
    OrderProfile profile;
    std::string message;
    EXPECT_FALSE(ParseOrderProfile("Shop", c.keys, profile, message)) << c.message;
    EXPECT_NE(std::string::npos, text::ToUtf8(message).find(c.message)) << text::ToUtf8(message);
  }
}

// Empty or blank counts as inland, as do D, DE, DEU, Deutschland and Germany in any case with
// blanks around. A partial word such as Deutsch or a spaced D E does not. The abroad names pass
// through Cp, since model text is code page 1252.
TEST(OrderProfile, CountriesThatCountAsInland) {
  for (const char* inland : {"", "  ", "D", "de", "DEU", "Deutschland", " deutschland ", "GERMANY"})
    EXPECT_TRUE(IsInlandCountry(inland)) << inland;
  for (const char* abroad : {"AT", "Österreich", "CH", "Schweiz", "DK", "Deutsch", "D E"})
    EXPECT_FALSE(IsInlandCountry(Cp(abroad))) << abroad;
}

// errors holds one message per refused row. startError is set only when Start fails, and then the
// other members stay empty.
struct Rows {
  std::vector<FormEntry> entries;
  std::vector<std::string> errors;  // UTF-8, one per bad row
  int64_t filtered = 0;
  std::string startError;
};

// Unlike a stop-at-first-error read, it goes on after an error for which IsRowError is true, so
// every bad row is collected. Any other error ends the read.
Rows ReadThrough(const Keys& keys, const std::string& csv, FormKind defaultKind = Nachnahmebrief) {
  const OrderProfile profile = Parsed(keys);
  std::istringstream in(csv);
  OrderList list(in, defaultKind, 200, &profile);
  Rows rows;
  OrderListError error;
  if (!list.Start(error)) {
    rows.startError = text::ToUtf8(FormatOrderListError(error));
    return rows;
  }
  FormEntry entry;
  for (;;) {
    const OrderList::Row row = list.Next(entry, error);
    if (row == OrderList::Row::kEnd) break;
    if (row == OrderList::Row::kFiltered) ++rows.filtered;
    if (row == OrderList::Row::kEntry) rows.entries.push_back(entry);
    if (row == OrderList::Row::kError) {
      rows.errors.push_back(text::ToUtf8(FormatOrderListError(error)));
      if (!IsRowError(error)) break;
    }
  }
  return rows;
}

// A UTF-8 export with a byte-order mark. Its Straße header must still match the code page 1252 key
// that Cp makes of the profile text.
const char* const kExportHeader =
    "\xEF\xBB\xBF"
    "Bestellnummer;Rechnung Vorname;Rechnung Nachname;Firma;Straße;Hausnummer;PLZ;Ort;Land;Zahlungsart;"
    "Gesamtsumme\n";

// The filter keeps only rows whose Zahlungsart is Nachnahme or COD. The form kind follows the
// country: 1 at home, 4 abroad.
const Keys kShop = {{"name", "{Firma}"},
                    {"name2", "{Rechnung Vorname} {Rechnung Nachname}"},
                    {"strasse", "{Straße} {Hausnummer}"},
                    {"stadt", "{PLZ} {Ort}"},
                    {"land", "{Land}"},
                    {"verwendung", "Bestellung {Bestellnummer}"},
                    {"betrag", "{Gesamtsumme}"},
                    {"nur.Zahlungsart", "Nachnahme;COD"},
                    {"formular.inland", "1"},
                    {"formular.ausland", "4"},
                    {"adressbuch", "ja"}};

TEST(OrderProfile, ShopExportThroughTheProfile) {
  std::vector<std::pair<std::string, std::string>> keys;
  for (const auto& [k, v] : kShop) keys.emplace_back(k, Cp(v));
  // The PayPal row is filtered, while "cod" and "NACHNAHME " pass regardless of case and trailing
  // blank. DE gives Nachnahmepaket; AT and Schweiz give Auslandsbeleg. The empty Hausnummer leaves
  // "Gasse" with no trailing blank, and "19,99" gives 1999 cents.
  const Rows rows = ReadThrough(keys, std::string(kExportHeader) +
                                          "1001;Anna;Kern;;Hauptstraße;12;04109;Leipzig;DE;Nachnahme;19,99\n"
                                          "1002;Bernd;Ost;;Weg;1;10115;Berlin;DE;PayPal;5,00\n"
                                          "1003;Chris;Lang;Lang GmbH;Ring;3;1010;Wien;AT;cod;1.234,56\n"
                                          "1004;Dora;Rey;;Gasse;;8001;Zürich;Schweiz;NACHNAHME ;7\n");
  ASSERT_EQ("", rows.startError);
  // The streamed message is only built on failure, when errors[0] exists.
  ASSERT_TRUE(rows.errors.empty()) << rows.errors[0];
  EXPECT_EQ(1, rows.filtered);
  ASSERT_EQ(3u, rows.entries.size());
  const FormEntry& anna = rows.entries[0];
  EXPECT_EQ("", anna.name);
  EXPECT_EQ("Anna Kern", anna.name2);
  EXPECT_EQ(Cp("Hauptstraße 12"), anna.strasse);
  EXPECT_EQ("04109 Leipzig", anna.stadt);
  EXPECT_EQ("Bestellung 1001", anna.verwendung);
  EXPECT_EQ(1999, anna.betrag);
  EXPECT_EQ(Nachnahmepaket, anna.formKind);
  EXPECT_EQ("Lang GmbH", rows.entries[1].name);
  EXPECT_EQ(123456, rows.entries[1].betrag);
  EXPECT_EQ(Auslandsbeleg, rows.entries[1].formKind);
  EXPECT_EQ("Gasse", rows.entries[2].strasse);
  EXPECT_EQ(Auslandsbeleg, rows.entries[2].formKind);
}

TEST(OrderProfile, FormKindFixedFromAColumnOrByCountryWithTheDefaultForTheRest) {
  // The rows are DE with Art 0, AT with Art 3, and one with both cells empty; the list default is
  // Inkassobeleg. A fixed formular ignores the country. {ART} reads Art 0 as Nachnahmebrief and 3
  // as NormalesPaket, and an empty cell takes the default. Under formular.inland, the empty
  // country counts as inland.
  const std::string csv = "Land;Art;Summe\nDE;0;1\nAT;3;1\n;;1\n";
  const struct Case {
    Keys keys;
    std::vector<FormKind> kinds;
  } cases[] = {
      {{{"land", "{Land}"}, {"betrag", "{Summe}"}, {"formular", "4"}}, {Auslandsbeleg, Auslandsbeleg, Auslandsbeleg}},
      {{{"betrag", "{Summe}"}, {"formular", "{ART}"}}, {Nachnahmebrief, NormalesPaket, Inkassobeleg}},
      {{{"land", "{Land}"}, {"betrag", "{Summe}"}, {"formular.inland", "1"}, {"formular.ausland", "4"}},
       {Nachnahmepaket, Auslandsbeleg, Nachnahmepaket}},
      // Only one side named: the other takes the list's default kind.
      {{{"land", "{Land}"}, {"betrag", "{Summe}"}, {"formular.ausland", "4"}},
       {Inkassobeleg, Auslandsbeleg, Inkassobeleg}},
      {{{"betrag", "{Summe}"}}, {Inkassobeleg, Inkassobeleg, Inkassobeleg}},
  };
  for (const auto& c : cases) {
    const Rows rows = ReadThrough(c.keys, csv, Inkassobeleg);
    ASSERT_EQ("", rows.startError);
    // Failures are labelled with the last key of the case, which differs from case to case.
    ASSERT_EQ(c.kinds.size(), rows.entries.size()) << c.keys.back().first;
    for (size_t i = 0; i < c.kinds.size(); ++i)
      EXPECT_EQ(c.kinds[i], rows.entries[i].formKind) << c.keys.back().first << i;
  }
}

TEST(OrderProfile, FilterKeepsRowsOfAnyListedTextAndCountsTheOthers) {
  // With one filter, Nachnahme in any case and COD keep rows 1 to 3, and Vorkasse and the empty
  // cell count as filtered. With two filters a row must pass both, and the key " versand " matches
  // the Versand column. Only the first row stays, its 1 giving 100 cents, and 4 rows are filtered.
  const std::string csv =
      "Zahlung;Versand;Summe\nNachnahme;DHL;1\nnachnahme;dpd;2\nCOD;DHL;3\nVorkasse;DHL;x\n;DHL;4\n";
  const Rows one = ReadThrough({{"betrag", "{Summe}"}, {"nur.Zahlung", "Nachnahme;COD"}}, csv);
  EXPECT_EQ(3u, one.entries.size());
  // A filtered row is never checked: its bad amount is no error.
  EXPECT_TRUE(one.errors.empty());
  EXPECT_EQ(2, one.filtered);
  const Rows both = ReadThrough({{"betrag", "{Summe}"}, {"nur.Zahlung", "Nachnahme"}, {"nur. versand ", "dhl"}}, csv);
  ASSERT_EQ(1u, both.entries.size());
  EXPECT_EQ(100, both.entries[0].betrag);
  EXPECT_EQ(4, both.filtered);
}

TEST(OrderProfile, LettersReplacedOnlyInRowsTheFilterKeeps) {
  // Łukasz's row is filtered before its letters are converted, so only ř from the kept row shows
  // in Replacements.
  const OrderProfile profile = Parsed({{"name", "{Name}"}, {"betrag", "{Summe}"}, {"nur.Zahlung", "COD"}});
  std::istringstream in("Name;Summe;Zahlung\nŁukasz;1;PayPal\nOndřej;1;COD\n");
  OrderList list(in, Nachnahmebrief, 200, &profile);
  OrderListError error;
  ASSERT_TRUE(list.Start(error));
  FormEntry entry;
  EXPECT_EQ(OrderList::Row::kFiltered, list.Next(entry, error));
  ASSERT_EQ(OrderList::Row::kEntry, list.Next(entry, error));
  EXPECT_EQ("Ondrej", entry.name);
  EXPECT_EQ("ř → r", list.Replacements().Describe());
}

TEST(OrderProfile, UnknownOrDoubledColumnIsNamedWithTheKeyAndTheHeader) {
  // A start error names the unknown column, the profile key using it, and the header's columns;
  // filter keys are checked the same way. Header names that match regardless of case and blanks
  // count as doubled, but only for columns the profile reads.
  EXPECT_EQ(
      "Zeile 1: Unbekannte Spalte „Firma“ (im Profil unter name). Die Kopfzeile hat die Spalten: Vorname, "
      "Straße, Summe.",
      ReadThrough({{"name", "{Firma} {Vorname}"}}, "Vorname;Straße;Summe\nA;B;1\n").startError);
  EXPECT_NE(std::string::npos, ReadThrough({{"betrag", "{Summe}"}, {"nur.Zahlart", "COD"}}, "Summe\n1\n")
                                   .startError.find("Unbekannte Spalte „Zahlart“ (im Profil unter nur.Zahlart)"));
  EXPECT_NE(std::string::npos, ReadThrough({{"betrag", "{summe}"}}, "Summe;SUMME \n1;2\n")
                                   .startError.find("Die Spalte „summe“ steht zweimal in der Kopfzeile"));
  // Doubled and unnamed columns the profile does not read are no matter.
  EXPECT_EQ(1u, ReadThrough({{"betrag", "{Summe}"}}, "Summe;;X;x\n1;;;\n").entries.size());
}

TEST(OrderProfile, EveryBadRowIsReportedAndTheRowsAfterItStillRead) {
  // Each bad row is reported with its own line, and later rows still read. The bad rows have a
  // malformed or empty amount, a Cyrillic letter in a used field, kind 9, or a fifth field under a
  // four-column header. Row F reads because no template uses Notiz.
  const Rows rows = ReadThrough({{"name", "{Name}"}, {"betrag", "{Summe}"}, {"formular", "{Art}"}},
                                "Name;Summe;Art;Notiz\n"
                                "A;1;0;\n"
                                "B;12,5x;0;\n"
                                "C;;0;\n"
                                "Москва;1;0;\n"
                                "E;1;9;\n"
                                "F;1;0;Москва\n"
                                "G;1;0;;zu viel\n");
  EXPECT_EQ(2u, rows.entries.size());  // A, and F whose unread column holds Cyrillic
  const std::vector<std::string> expected = {
      "Zeile 3, Spalte „Summe“: „12,5x“ ist kein Betrag",
      "Zeile 4, Spalte „Summe“: Der Betrag fehlt oder ist 0",
      "Zeile 5, Spalte „Name“: Das Zeichen U+041C lässt sich nicht drucken",
      "Zeile 6, Spalte „Art“: „9“ ist keine Formularart",
      "Zeile 8, Spalte 5: Die Zeile hat mehr Felder als die Kopfzeile.",
  };
  ASSERT_EQ(expected.size(), rows.errors.size());
  // Each message must start with the expected text, not merely contain it.
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(0u, rows.errors[i].find(expected[i])) << rows.errors[i];
  // A composed amount is named by its field.
  const Rows composed = ReadThrough({{"betrag", "{Euro},{Cent}"}}, "Euro;Cent\n12;x\n");
  ASSERT_EQ(1u, composed.errors.size());
  EXPECT_EQ(0u, composed.errors[0].find("Zeile 2, Spalte „betrag“: „12,x“ ist kein Betrag")) << composed.errors[0];
}

TEST(OrderProfile, AJoinedTemplateLongerThanItsFieldIsRefusedNeverCut) {
  // Name fields take at most 39 letters, and a longer value is reported, not cut. For 20 + 1 + 19
  // = 40 letters the row is refused, while 19 + 1 + 19 = 39 reads.
  const std::string longName(40, 'x');
  // One column: named by its header; joined: named by the profile key.
  const Rows single = ReadThrough({{"name", "{Firma}"}, {"betrag", "{Summe}"}}, "Firma;Summe\n" + longName + ";1\n");
  ASSERT_EQ(1u, single.errors.size());
  EXPECT_EQ(0u, single.errors[0].find("Zeile 2, Spalte „Firma“: „" + longName +
                                      "“ hat 40 Zeichen; in diese Spalte "
                                      "passen höchstens 39"))
      << single.errors[0];
  const Rows joined = ReadThrough({{"name2", "{Vorname} {Nachname}"}, {"betrag", "{Summe}"}},
                                  "Vorname;Nachname;Summe\n" + std::string(20, 'v') + ";" + std::string(19, 'n') +
                                      ";1\n" + std::string(19, 'v') + ";" + std::string(19, 'n') + ";1\n");
  ASSERT_EQ(1u, joined.errors.size());
  EXPECT_EQ(0u, joined.errors[0].find("Zeile 2, Spalte „name2“:")) << joined.errors[0];
  ASSERT_EQ(1u, joined.entries.size());  // 19 + blank + 19 fits
  EXPECT_EQ(39u, joined.entries[0].name2.size());
}

// Saving replaces the Shop section's keys as a whole, so the stale name and nur.X vanish. The
// comment, the other sections and their order are kept, and an existing file stays UTF-8 with LF.
// A fresh file is written in code page 1252 with CR LF.
TEST(OrderProfile, ProfileFileRoundTripKeepsOtherSectionsAndEncoding) {
  TempProgramFolder folder;
  const std::string path = folder.DataFile("profile.ini").string();
  // A file a person wrote in UTF-8, with a comment and a second profile.
  folder.WriteDataFile("profile.ini",
                       "; von Hand\n[Alt]\nname={Name}\n\n[Shop]\nname={Veraltet}\nnur.X=1\n\n[Zweit]\n"
                       "strasse={Straße}\n");
  OrderProfile shop;
  std::vector<std::pair<std::string, std::string>> keys;
  for (const auto& [k, v] : kShop) keys.emplace_back(k, Cp(v));
  std::string message;
  ASSERT_TRUE(ParseOrderProfile("Shop", keys, shop, message));
  ASSERT_TRUE(SaveOrderProfile(path, shop, message)) << message;

  const std::string written = folder.ReadDataFile("profile.ini");
  EXPECT_EQ(0u, written.find("; von Hand\n[Alt]\nname={Name}\n\n[Shop]\nname={Firma}\n")) << written;
  EXPECT_NE(std::string::npos, written.find("strasse={Straße} {Hausnummer}\n"));  // still UTF-8
  EXPECT_EQ(std::string::npos, written.find("Veraltet"));
  EXPECT_EQ(std::string::npos, written.find("nur.X"));
  EXPECT_NE(std::string::npos, written.find("adressbuch=ja\n[Zweit]\nstrasse={Straße}\n"));

  OrderProfile back;
  // The section is found regardless of case, so "shop" loads [Shop].
  ASSERT_TRUE(LoadOrderProfile(path, "shop", back, message)) << text::ToUtf8(message);
  EXPECT_EQ(OrderProfileKeys(shop), OrderProfileKeys(back));
  EXPECT_TRUE(back.addressBook);
  // Profile names come back in the order their sections stand in the file.
  EXPECT_EQ((std::vector<std::string>{"Alt", "Shop", "Zweit"}), OrderProfileNames(path));

  // A new file is code page 1252, as data.ini; it reads back the same.
  const std::string fresh = folder.DataFile("neu.ini").string();
  ASSERT_TRUE(SaveOrderProfile(fresh, shop, message));
  EXPECT_NE(std::string::npos, folder.ReadDataFile("neu.ini").find("strasse={Stra\xDF"
                                                                   "e} {Hausnummer}\r\n"))
      << folder.ReadDataFile("neu.ini");
  ASSERT_TRUE(LoadOrderProfile(fresh, "Shop", back, message));
  EXPECT_EQ(OrderProfileKeys(shop), OrderProfileKeys(back));

  // A missing profile's message lists the profiles the file has. A missing file gives a message of
  // its own.
  EXPECT_FALSE(LoadOrderProfile(path, "Fehlt", back, message));
  EXPECT_NE(std::string::npos, text::ToUtf8(message).find("Das Profil „Fehlt“ steht nicht in"));
  EXPECT_NE(std::string::npos, text::ToUtf8(message).find("Vorhandene Profile: Alt, Shop, Zweit."));
  EXPECT_FALSE(LoadOrderProfile(folder.DataFile("gibtsnicht.ini").string(), "Shop", back, message));
  EXPECT_NE(std::string::npos, message.find("Die Profildatei kann nicht gelesen werden"));
}

}  // namespace
