/*
 * Tests GuessShopProfile, which takes the column names of a shop's order export and either builds
 * an OrderProfile or gives nothing. The profile maps the program's keys to templates that name
 * columns in braces, such as "{PLZ} {Ort}". The Header helper converts a UTF-8 header line to the
 * CP1252 bytes the guesser works on and splits it at semicolons. Utf8Keys turns the keys of the
 * resulting profile back into UTF-8, so that the profile can be compared with readable
 * expectations. One test covers three export styles that must be mapped; the other covers headers
 * that must be refused.
 */
#include "form/shop_column_guess.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "text/cp1252.h"

namespace {

using Keys = std::vector<std::pair<std::string, std::string>>;

// Every ';' ends a column and the text after the last one is always pushed, so "a;;b" gives "a",
// "", "b". Spaces are kept, so " kunde_nachname " reaches the guesser with its padding. A failed
// conversion is only reported, and whatever sits in cp is still split.
std::vector<std::string> Header(const std::string& utf8) {
  std::string cp;
  EXPECT_TRUE(text::FromUtf8(utf8, cp)) << utf8;
  std::vector<std::string> columns;
  size_t start = 0;
  // After each ';' that is found, the search resumes one character past it.
  for (size_t semi; (semi = cp.find(';', start)) != std::string::npos; start = semi + 1)
    columns.push_back(cp.substr(start, semi - start));
  columns.push_back(cp.substr(start));
  return columns;
}

// Keeps the order of OrderProfileKeys, so comparing the vectors also checks the order of the keys.
Keys Utf8Keys(const OrderProfile& profile) {
  Keys keys;
  for (const auto& [key, value] : OrderProfileKeys(profile)) keys.emplace_back(text::ToUtf8(key), text::ToUtf8(value));
  return keys;
}

TEST(ShopColumnGuess, MapsThreeShopExportStyles) {
  const struct {
    const char* style;
    const char* header;
    Keys expected;
  } cases[] = {
      {"billing prefix, street and number apart",
       "Bestellnummer;Rechnung Vorname;Rechnung Nachname;Firma;Straße;Hausnummer;PLZ;Ort;Land;Zahlungsart;Gesamtsumme",
       {{"name", "{Firma}"},
        {"name2", "{Rechnung Vorname} {Rechnung Nachname}"},
        {"strasse", "{Straße} {Hausnummer}"},
        {"stadt", "{PLZ} {Ort}"},
        {"land", "{Land}"},
        {"verwendung", "Bestellung {Bestellnummer}"},
        {"betrag", "{Gesamtsumme}"},
        {"nur.Zahlungsart", "Nachnahme;COD"},
        {"formular.inland", "1"},
        {"formular.ausland", "4"}}},
      // The parcel goes to the delivery address, not to the one on the invoice; the gross amount
      // rather than the net one.
      {"delivery beside billing address",
       "Bestell-Nr.;Rechnungsadresse Vorname;Rechnungsadresse Nachname;Rechnungsadresse Firma;"
       "Lieferadresse Vorname;Lieferadresse Nachname;Lieferadresse Strasse;Lieferadresse Hausnr.;"
       "Lieferadresse Postleitzahl;Lieferadresse Stadt;Lieferadresse Land;Zahlart;Nettobetrag;Bruttobetrag",
       {{"name", "{Lieferadresse Vorname} {Lieferadresse Nachname}"},
        {"strasse", "{Lieferadresse Strasse} {Lieferadresse Hausnr.}"},
        {"stadt", "{Lieferadresse Postleitzahl} {Lieferadresse Stadt}"},
        {"land", "{Lieferadresse Land}"},
        {"verwendung", "Bestellung {Bestell-Nr.}"},
        {"betrag", "{Bruttobetrag}"},
        {"nur.Zahlart", "Nachnahme;COD"},
        {"formular.inland", "1"},
        {"formular.ausland", "4"}}},
      // Lower case with underscores, street and number in one column, no country: the kind is
      // left to the window's form.
      {"one column for street and number, no country",
       " kunde_nachname ;kunde_vorname;kunde_strasse_hausnummer;kunde_plz;kunde_ort;zahlungsweise;summe;auftragsnr",
       {{"name", "{kunde_vorname} {kunde_nachname}"},
        {"strasse", "{kunde_strasse_hausnummer}"},
        {"stadt", "{kunde_plz} {kunde_ort}"},
        {"verwendung", "Bestellung {auftragsnr}"},
        {"betrag", "{summe}"},
        {"nur.zahlungsweise", "Nachnahme;COD"}}},
  };
  for (const auto& c : cases) {
    // The name "Shop" handed in here must come back as the profile's name.
    const std::optional<OrderProfile> guess = GuessShopProfile(Header(c.header), "Shop");
    // ASSERT ends the whole test at the first refused case, before *guess would dereference an
    // empty optional.
    ASSERT_TRUE(guess) << c.style;
    EXPECT_EQ(guess->name, "Shop");
    EXPECT_EQ(Utf8Keys(*guess), c.expected) << c.style;
  }
}

// Headers made of the program's own key names, in any case and with spaces around them, are left
// alone, and so is any header that lacks a recipient, a town or an amount.
TEST(ShopColumnGuess, NoGuessForTheProgramsOwnKeysOrWithoutRecipientTownOrAmount) {
  for (const char* header : {
           "name;name2;strasse;stadt;betrag;formular",  // already the program's own list
           "NAME ; Stadt ;Betrag",
           "Vorname;Nachname;Straße;PLZ;Ort",      // no amount
           "Bestellnummer;Gesamtsumme;PLZ;Ort",    // nobody to send it to
           "Vorname;Nachname;Straße;Gesamtsumme",  // no town
           "Artikel;Menge;Preis",
       })
    EXPECT_FALSE(GuessShopProfile(Header(header), "Shop")) << header;
}

}  // namespace
