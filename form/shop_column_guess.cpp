#include "form/shop_column_guess.h"

#include <array>
#include <string_view>
#include <utility>

#include "text/char_class.h"
#include "text/cp1252.h"
#include "text/cp1252_literal.h"

using namespace text::literals;

namespace {

// What a column holds, as far as the guess is concerned.
enum Concept {
  kVorname,
  kNachname,
  kFirma,
  kStrasse,
  kHausnummer,
  kPlz,
  kOrt,
  kLand,
  kBetrag,
  kZahlungsart,
  kBestellnummer,
  kConceptCount
};

// Address concepts come from one address of the export (delivery or billing), never mixed.
constexpr bool IsAddress(Concept c) { return c <= kLand; }

// Column names reduced to lower-case ASCII letters and digits ("Straße" → "strasse").
struct Synonym {
  std::string_view stem;
  Concept meaning;
  int rank;  // lower is the better match where several columns mean the same
};
constexpr Synonym kSynonyms[] = {
    {"vorname", kVorname, 0},
    {"firstname", kVorname, 1},
    {"nachname", kNachname, 0},
    {"familienname", kNachname, 0},
    {"zuname", kNachname, 0},
    {"lastname", kNachname, 1},
    {"name", kNachname, 2},
    {"kundenname", kNachname, 2},
    {"empfaenger", kNachname, 2},
    {"firma", kFirma, 0},
    {"firmenname", kFirma, 0},
    {"unternehmen", kFirma, 1},
    {"company", kFirma, 1},
    {"strasse", kStrasse, 0},
    {"str", kStrasse, 1},
    {"strassehausnummer", kStrasse, 1},
    {"strasseundhausnummer", kStrasse, 1},
    {"strassenr", kStrasse, 1},
    {"street", kStrasse, 2},
    {"adresse", kStrasse, 3},
    {"anschrift", kStrasse, 3},
    {"hausnummer", kHausnummer, 0},
    {"hausnr", kHausnummer, 0},
    {"nr", kHausnummer, 1},
    {"housenumber", kHausnummer, 1},
    {"plz", kPlz, 0},
    {"postleitzahl", kPlz, 0},
    {"zip", kPlz, 1},
    {"zipcode", kPlz, 1},
    {"ort", kOrt, 0},
    {"stadt", kOrt, 0},
    {"wohnort", kOrt, 1},
    {"city", kOrt, 1},
    {"land", kLand, 0},
    {"laendercode", kLand, 1},
    {"landiso", kLand, 1},
    {"country", kLand, 2},
    {"nachnahmebetrag", kBetrag, 0},
    {"gesamtsumme", kBetrag, 1},
    {"gesamtbetrag", kBetrag, 1},
    {"endbetrag", kBetrag, 1},
    {"endsumme", kBetrag, 1},
    {"rechnungsbetrag", kBetrag, 1},
    {"bruttobetrag", kBetrag, 1},
    {"bruttosumme", kBetrag, 1},
    {"gesamtbrutto", kBetrag, 1},
    {"summebrutto", kBetrag, 1},
    {"summe", kBetrag, 2},
    {"betrag", kBetrag, 2},
    {"brutto", kBetrag, 2},
    {"gesamt", kBetrag, 2},
    {"total", kBetrag, 3},
    {"zahlungsart", kZahlungsart, 0},
    {"zahlart", kZahlungsart, 0},
    {"zahlungsweise", kZahlungsart, 0},
    {"zahlweise", kZahlungsart, 0},
    {"zahlungsmethode", kZahlungsart, 0},
    {"zahlung", kZahlungsart, 1},
    {"paymentmethod", kZahlungsart, 1},
    {"bestellnummer", kBestellnummer, 0},
    {"bestellnr", kBestellnummer, 0},
    {"auftragsnummer", kBestellnummer, 0},
    {"auftragsnr", kBestellnummer, 0},
    {"bestellung", kBestellnummer, 1},
    {"ordernumber", kBestellnummer, 1},
    {"bestellid", kBestellnummer, 1},
};

// Which address a column belongs to: its name starts with the address's word ("Lieferadresse
// Nachname", "Rechnung_Vorname"). Longer words first, so that "lieferadresse" is not read as
// "liefer" and "adresse".
enum Address { kNeutral, kDelivery, kBilling, kAddressCount };
constexpr std::pair<std::string_view, Address> kPrefixes[] = {
    {"lieferadresse", kDelivery},
    {"lieferanschrift", kDelivery},
    {"versandadresse", kDelivery},
    {"versandanschrift", kDelivery},
    {"lieferung", kDelivery},
    {"shipping", kDelivery},
    {"delivery", kDelivery},
    {"empfaenger", kDelivery},
    {"liefer", kDelivery},
    {"versand", kDelivery},
    {"rechnungsadresse", kBilling},
    {"rechnungsanschrift", kBilling},
    {"rechnungs", kBilling},
    {"rechnung", kBilling},
    {"billing", kBilling},
    {"kunden", kBilling},
    {"kunde", kBilling},
};

std::string Stem(std::string_view column) {
  std::string out;
  for (const char c : text::Lower(column)) {
    switch (static_cast<unsigned char>(c)) {
      case 0xE4:  // ä
        out += "ae";
        break;
      case 0xF6:  // ö
        out += "oe";
        break;
      case 0xFC:  // ü
        out += "ue";
        break;
      case 0xDF:  // ß
        out += "ss";
        break;
      default:
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) out += c;
    }
  }
  return out;
}

const Synonym* Meaning(std::string_view stem) {
  for (const Synonym& s : kSynonyms)
    if (s.stem == stem) return &s;
  return nullptr;
}

struct Found {
  int column = -1;
  int rank = 0;
};

}  // namespace

bool IsOwnKeysHeader(const std::vector<std::string>& header) {
  for (const std::string& column : header) {
    bool own = false;
    for (size_t f = 0; f < kProfileFieldCount && !own; ++f)
      own = text::EqualsNoCase(text::TrimBlanks(column), ProfileFieldKey(static_cast<ProfileField>(f)));
    if (!own) return false;
  }
  return !header.empty();
}

std::optional<OrderProfile> GuessShopProfile(const std::vector<std::string>& header, const std::string& name) {
  if (IsOwnKeysHeader(header)) return std::nullopt;
  // The best column of each concept within each address.
  std::array<std::array<Found, kConceptCount>, kAddressCount> found{};
  for (size_t i = 0; i < header.size(); ++i) {
    const std::string stem = Stem(header[i]);
    Address address = kNeutral;
    const Synonym* meaning = Meaning(stem);
    // A whole name that means something ("Rechnungsbetrag") wins over a prefix reading of it.
    for (size_t p = 0; !meaning && p < std::size(kPrefixes); ++p) {
      const auto& [prefix, which] = kPrefixes[p];
      if (stem.size() > prefix.size() && stem.compare(0, prefix.size(), prefix) == 0) {
        meaning = Meaning(std::string_view(stem).substr(prefix.size()));
        if (meaning) address = which;
      }
    }
    if (!meaning) continue;
    Found& slot = found[address][meaning->meaning];
    if (slot.column < 0 || meaning->rank < slot.rank) slot = {static_cast<int>(i), meaning->rank};
  }

  // One address for the recipient: the delivery address where the export has one, else the
  // billing address; neutral columns ("Firma", "Land") fill what the prefixed ones lack.
  const auto ownColumns = [&](Address a) {
    for (int c = 0; c < kConceptCount; ++c)
      if (IsAddress(static_cast<Concept>(c)) && found[a][c].column >= 0) return true;
    return false;
  };
  const Address recipient = ownColumns(kDelivery) ? kDelivery : ownColumns(kBilling) ? kBilling : kNeutral;
  std::array<int, kConceptCount> column{};
  for (int c = 0; c < kConceptCount; ++c) {
    const Concept meaning = static_cast<Concept>(c);
    // The other address's columns never serve the recipient.
    Found best = found[IsAddress(meaning) ? recipient : kNeutral][c];
    if (best.column < 0 && IsAddress(meaning)) best = found[kNeutral][c];
    if (!IsAddress(meaning))
      for (const Address a : {kDelivery, kBilling})
        if (found[a][c].column >= 0 && (best.column < 0 || found[a][c].rank < best.rank)) best = found[a][c];
    column[c] = best.column;
  }
  const auto has = [&](Concept c) { return column[c] >= 0; };
  if (!(has(kNachname) || has(kFirma)) || !(has(kOrt) || has(kPlz)) || !has(kBetrag)) return std::nullopt;

  const auto placeholder = [&](Concept c) {
    return has(c) ? "{" + std::string(text::TrimBlanks(header[column[c]])) + "}" : std::string();
  };
  const auto joined = [&](Concept a, Concept b) {
    const std::string first = placeholder(a), second = placeholder(b);
    return first.empty() || second.empty() ? first + second : first + " " + second;
  };
  std::vector<std::pair<std::string, std::string>> keys;
  const std::string person = joined(kVorname, kNachname);
  if (has(kFirma)) {
    keys.emplace_back("name", placeholder(kFirma));
    if (!person.empty()) keys.emplace_back("name2", person);
  } else {
    keys.emplace_back("name", person);
  }
  keys.emplace_back("strasse", joined(kStrasse, kHausnummer));
  keys.emplace_back("stadt", joined(kPlz, kOrt));
  if (has(kLand)) keys.emplace_back("land", placeholder(kLand));
  if (has(kBestellnummer)) keys.emplace_back("verwendung", "Bestellung " + placeholder(kBestellnummer));
  keys.emplace_back("betrag", placeholder(kBetrag));
  if (has(kZahlungsart))
    keys.emplace_back("nur." + std::string(text::TrimBlanks(header[column[kZahlungsart]])), "Nachnahme;COD");
  if (has(kLand)) {
    keys.emplace_back("formular.inland", "1");
    keys.emplace_back("formular.ausland", "4");
  }
  // Drop fields the header gave nothing for (an export without a street column).
  std::erase_if(keys, [](const auto& key) { return key.second.empty(); });

  OrderProfile profile;
  std::string message;
  // A column name with "{" or "}" cannot stand in a template: no guess rather than a broken one.
  if (!ParseOrderProfile(name, keys, profile, message)) return std::nullopt;
  return profile;
}
