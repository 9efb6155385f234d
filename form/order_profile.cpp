/*
 * Parses column profiles from a section's key lines, writes them back as key lines, and binds a
 * parsed profile to one file's header. ParseProfileTemplate splits each field value into literal
 * and placeholder parts. ParseOrderProfile checks every key, refusing duplicates, unknown keys,
 * bad kinds and a mix of "formular" with the country rules. BoundProfile::Bind must run before
 * Keeps, Expand or SingleColumn: it resolves each placeholder and filter column to a header
 * position and marks the columns it reads. Expand then builds a field's text from one row.
 */
#include "form/order_profile.h"

#include "text/char_class.h"
#include "text/cp1252.h"
#include "text/cp1252_literal.h"

using namespace text::literals;

namespace {

// Indexed by the ProfileField value, so this order must stay the enum's order; ProfileFieldKey,
// ParseOrderProfile and Bind all look keys up by that index.
constexpr std::string_view kFieldKeys[kProfileFieldCount] = {"name",       "name2",       "strasse", "stadt",   "land",
                                                             "verwendung", "verwendung2", "betrag",  "formular"};
constexpr std::string_view kInland = "formular.inland";
constexpr std::string_view kAbroad = "formular.ausland";
constexpr std::string_view kFilterPrefix = "nur.";
constexpr std::string_view kAddressBook = "adressbuch";

// Message pieces as named constants (see order_list.cpp: clang and _cp inside a local initializer).
constexpr std::string_view kOpen = "„"_cp;
constexpr std::string_view kClose = "“"_cp;
constexpr std::string_view kUnclosed = ": Eine „{“ wird nicht mit „}“ geschlossen."_cp;
constexpr std::string_view kStrayClose = ": Eine „}“ steht ohne „{“ davor."_cp;
constexpr std::string_view kEmptyPlaceholder = ": „{}“ nennt keine Spalte."_cp;
constexpr std::string_view kUnknownKey =
    " ist kein Schlüssel eines Profils. Möglich sind name, name2, strasse, stadt, land, verwendung, "
    "verwendung2, betrag, formular, formular.inland, formular.ausland, nur.SPALTE und adressbuch."_cp;
constexpr std::string_view kTwice = " steht zweimal im Profil."_cp;
constexpr std::string_view kBadKind = " muss eine Formularart von 0 bis 4 sein, nicht "_cp;
constexpr std::string_view kBadFormular =
    " muss eine Formularart von 0 bis 4 oder eine Spalte in „{…}“ sein, nicht "_cp;
constexpr std::string_view kBothRules =
    "Das Profil nennt „formular“ und „formular.inland“/„formular.ausland“; bitte nur eines davon."_cp;
constexpr std::string_view kBadYesNo = " muss „ja“ oder „nein“ sein, nicht "_cp;
constexpr std::string_view kNoFilterColumn = "„nur.“ nennt keine Spalte, etwa nur.Zahlungsart=Nachnahme."_cp;
constexpr std::string_view kNoFilterValue =
    " nennt keinen Wert; die Werte stehen durch „;“ getrennt, etwa Nachnahme;COD."_cp;
constexpr std::string_view kProfilePrefix = "Profil "_cp;

// Wraps a text in the German opening and closing quotes for messages.
std::string Quoted(std::string_view s) { return std::string(kOpen) + std::string(s) + std::string(kClose); }

// "Profil „Shop“, name2" as a message starts.
std::string Where(std::string_view profile, std::string_view key) {
  return std::string(kProfilePrefix) + Quoted(profile) + ", " + std::string(key);
}

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && text::EqualsNoCase(s.substr(0, prefix.size()), prefix);
}

// A kind is exactly one character after trimming, so "12" or "1a" is refused; IsValidFormKind
// decides which digits count.
std::optional<FormKind> KindOf(std::string_view value) {
  value = text::TrimBlanks(value);
  if (value.size() != 1 || !IsValidFormKind(value[0] - '0')) return std::nullopt;
  return static_cast<FormKind>(value[0] - '0');
}

std::string Trimmed(std::string_view s) { return std::string(text::TrimBlanks(s)); }

}  // namespace

std::string_view ProfileFieldKey(ProfileField field) { return kFieldKeys[static_cast<size_t>(field)]; }

// The whole value is kept in `source` so that OrderProfileKeys can write it back unchanged.
// Example: "{PLZ} {Ort}" gives a placeholder "PLZ", the literal " ", and a placeholder "Ort". On
// failure `out` keeps whatever parts were read before the fault.
bool ParseProfileTemplate(std::string_view source, ProfileTemplate& out, std::string& message) {
  out = ProfileTemplate{};
  out.source = std::string(source);
  std::string literal;
  for (size_t i = 0; i < source.size(); ++i) {
    const char c = source[i];
    if (c == '}') {
      message = std::string(kStrayClose);
      return false;
    }
    if (c != '{') {
      // Every box prints one line: a line break that reached the value (a lone CR) is a blank.
      literal += c == '\r' || c == '\n' ? ' ' : c;
      continue;
    }
    // A "{" met before the next "}" counts as unclosed, so "{a{b}" is refused. When no further "{"
    // exists, `nested` is npos and never less than `close`.
    const size_t close = source.find('}', i + 1);
    const size_t nested = source.find('{', i + 1);
    if (close == std::string_view::npos || nested < close) {
      message = std::string(kUnclosed);
      return false;
    }
    std::string column = Trimmed(source.substr(i + 1, close - i - 1));
    if (column.empty()) {
      message = std::string(kEmptyPlaceholder);
      return false;
    }
    // Literal text is flushed only when a placeholder starts or the value ends, so consecutive
    // characters gather into one part.
    if (!literal.empty()) out.parts.push_back({false, std::move(literal)});
    literal.clear();
    out.parts.push_back({true, std::move(column)});
    // The loop's increment then steps past the "}".
    i = close;
  }
  if (!literal.empty()) out.parts.push_back({false, std::move(literal)});
  return true;
}

bool IsInlandCountry(std::string_view country) {
  country = text::TrimBlanks(country);
  // The empty string is in the list, so a row without a country counts as inland.
  for (const std::string_view inland : {"", "D", "DE", "DEU", "Deutschland", "Germany"})
    if (text::EqualsNoCase(country, inland)) return true;
  return false;
}

bool ParseOrderProfile(std::string_view name, const std::vector<std::pair<std::string, std::string>>& keys,
                       OrderProfile& profile, std::string& message) {
  profile = OrderProfile{};
  profile.name = std::string(name);
  // Keys are compared trimmed and without regard to case, so "Name" and " name" count as the same
  // key given twice.
  std::vector<std::string> seen;
  bool kindRule = false;
  for (const auto& [rawKey, value] : keys) {
    const std::string key = Trimmed(rawKey);
    for (const std::string& s : seen) {
      if (text::EqualsNoCase(s, key)) {
        message = Where(name, key) + std::string(kTwice);
        return false;
      }
    }
    seen.push_back(key);

    bool known = false;
    for (size_t f = 0; f < kProfileFieldCount && !known; ++f) {
      if (!text::EqualsNoCase(key, kFieldKeys[f])) continue;
      known = true;
      ProfileTemplate parsed;
      std::string problem;
      if (!ParseProfileTemplate(value, parsed, problem)) {
        message = Where(name, kFieldKeys[f]) + problem;
        return false;
      }
      // A fixed kind or one placeholder: anything else could never read as a kind.
      if (static_cast<ProfileField>(f) == ProfileField::kFormular && !KindOf(value) &&
          !(parsed.parts.size() == 1 && parsed.parts[0].column)) {
        message = Where(name, kFieldKeys[f]) + std::string(kBadFormular) + Quoted(value) + ".";
        return false;
      }
      profile.fields[f] = std::move(parsed);
    }
    if (known) continue;
    if (text::EqualsNoCase(key, kInland) || text::EqualsNoCase(key, kAbroad)) {
      const std::optional<FormKind> kind = KindOf(value);
      if (!kind) {
        message = Where(name, key) + std::string(kBadKind) + Quoted(value) + ".";
        return false;
      }
      (text::EqualsNoCase(key, kInland) ? profile.inland : profile.abroad) = kind;
      kindRule = true;
    } else if (StartsWithNoCase(key, kFilterPrefix)) {
      OrderProfile::Filter filter;
      // The column name keeps the case written after "nur.", trimmed; Bind compares it without
      // regard to case.
      filter.column = Trimmed(std::string_view(key).substr(kFilterPrefix.size()));
      if (filter.column.empty()) {
        message = std::string(kProfilePrefix) + Quoted(name) + ": " + std::string(kNoFilterColumn);
        return false;
      }
      // Splits on ";" and drops empty items, so "Nachnahme;;COD;" yields two values. The `<=` lets
      // the text after the last ";" be read; `pos` then passes the end and the loop stops.
      for (size_t pos = 0; pos <= value.size();) {
        size_t end = value.find(';', pos);
        if (end == std::string::npos) end = value.size();
        std::string item = Trimmed(std::string_view(value).substr(pos, end - pos));
        if (!item.empty()) filter.values.push_back(std::move(item));
        pos = end + 1;
      }
      if (filter.values.empty()) {
        message = Where(name, key) + std::string(kNoFilterValue);
        return false;
      }
      profile.filters.push_back(std::move(filter));
    } else if (text::EqualsNoCase(key, kAddressBook)) {
      // An empty value and "nein" both leave the address book off.
      const std::string v = Trimmed(value);
      if (text::EqualsNoCase(v, "ja")) {
        profile.addressBook = true;
      } else if (!text::EqualsNoCase(v, "nein") && !v.empty()) {
        message = Where(name, key) + std::string(kBadYesNo) + Quoted(value) + ".";
        return false;
      }
    } else {
      message = std::string(kProfilePrefix) + Quoted(name) + ": " + Quoted(key) + std::string(kUnknownKey);
      return false;
    }
  }
  // Checked only after all keys, so the conflict is found whatever the order of the keys.
  if (kindRule && profile.Field(ProfileField::kFormular)) {
    message = std::string(kProfilePrefix) + Quoted(name) + ": " + std::string(kBothRules);
    return false;
  }
  return true;
}

// Emits fields first, then filters, then the inland and abroad kinds, then the address book.
// Filter values are rejoined with ";" and come back already trimmed, so reading the output gives
// the same profile.
std::vector<std::pair<std::string, std::string>> OrderProfileKeys(const OrderProfile& profile) {
  std::vector<std::pair<std::string, std::string>> keys;
  for (size_t f = 0; f < kProfileFieldCount; ++f)
    if (profile.fields[f]) keys.emplace_back(std::string(kFieldKeys[f]), profile.fields[f]->source);
  for (const OrderProfile::Filter& filter : profile.filters) {
    std::string values;
    for (const std::string& v : filter.values) values += (values.empty() ? "" : ";") + v;
    keys.emplace_back(std::string(kFilterPrefix) + filter.column, values);
  }
  if (profile.inland) keys.emplace_back(std::string(kInland), std::to_string(*profile.inland));
  if (profile.abroad) keys.emplace_back(std::string(kAbroad), std::to_string(*profile.abroad));
  if (profile.addressBook) keys.emplace_back(std::string(kAddressBook), "ja");
  return keys;
}

// All state is reset first, so one BoundProfile can be bound again to another header. `profile_`
// and each filter keep pointers into `profile`, which must therefore outlive this object.
BoundProfile::Problem BoundProfile::Bind(const OrderProfile& profile, const std::vector<std::string>& header,
                                         std::string& column, std::string& key) {
  profile_ = &profile;
  filters_.clear();
  used_.assign(header.size(), false);
  // Unnamed and repeated columns are harmless until the profile names one.
  const auto find = [&](const std::string& name, int& position) {
    position = -1;
    for (size_t i = 0; i < header.size(); ++i) {
      if (!text::EqualsNoCase(text::TrimBlanks(header[i]), name)) continue;
      if (position >= 0) return Problem::kDuplicateColumn;
      position = static_cast<int>(i);
    }
    if (position < 0) return Problem::kUnknownColumn;
    used_[position] = true;
    return Problem::kNone;
  };
  for (size_t f = 0; f < kProfileFieldCount; ++f) {
    bound_[f].reset();
    if (!profile.fields[f]) continue;
    std::vector<Piece> pieces;
    for (const ProfileTemplate::Part& part : profile.fields[f]->parts) {
      Piece piece;
      if (part.column) {
        if (const Problem p = find(part.text, piece.column); p != Problem::kNone) {
          column = part.text;
          key = std::string(kFieldKeys[f]);
          return p;
        }
      } else {
        piece.text = part.text;
      }
      pieces.push_back(std::move(piece));
    }
    bound_[f] = std::move(pieces);
  }
  for (const OrderProfile::Filter& filter : profile.filters) {
    int position = -1;
    if (const Problem p = find(filter.column, position); p != Problem::kNone) {
      column = filter.column;
      key = std::string(kFilterPrefix) + filter.column;
      return p;
    }
    // The values are not copied: the filter points at the profile's own vector.
    filters_.push_back({position, &filter.values});
  }
  return Problem::kNone;
}

// With no filters every row is kept. A column the row is too short to hold reads as empty; since
// ParseOrderProfile never stores an empty value, a blank or missing field fails its filter.
bool BoundProfile::Keeps(const std::vector<std::string>& row) const {
  for (const Filter& filter : filters_) {
    const std::string_view value =
        filter.column < static_cast<int>(row.size()) ? text::TrimBlanks(row[filter.column]) : std::string_view();
    bool match = false;
    for (const std::string& wanted : *filter.values) match = match || text::EqualsNoCase(value, wanted);
    if (!match) return false;
  }
  return true;
}

// Example: "{A} {B} {C}" with B empty and A="x", C="y". "x" is appended, then " ", then B sets
// `afterEmpty`. The next " " is stripped because `out` ends in a blank, and "y" follows, giving "x
// y". An unmapped field leaves `out` empty.
void BoundProfile::Expand(ProfileField field, const std::vector<std::string>& row, std::string& out) const {
  out.clear();
  const auto& pieces = bound_[static_cast<size_t>(field)];
  if (!pieces) return;
  bool afterEmpty = false;
  for (const Piece& piece : *pieces) {
    std::string_view text = piece.text;
    if (piece.column >= 0) {
      text = piece.column < static_cast<int>(row.size()) ? text::TrimBlanks(row[piece.column]) : std::string_view();
      if (text.empty()) {
        afterEmpty = true;
        continue;
      }
    } else if (afterEmpty && (out.empty() || text::IsBlank(out.back()))) {
      // The blanks that stood on both sides of an empty placeholder: one of them remains.
      while (!text.empty() && text::IsBlank(text.front())) text.remove_prefix(1);
    }
    // A literal stripped down to nothing keeps `afterEmpty` set, so the leading blanks of the next
    // literal are dropped as well.
    if (piece.column >= 0 || !text.empty()) afterEmpty = false;
    out.append(text);
  }
  // Removes the blank left before a trailing empty placeholder or after a leading one, e.g. "x "
  // from "{A} {B}" with B empty.
  const std::string_view trimmed = text::TrimBlanks(out);
  if (trimmed.size() != out.size()) out = std::string(trimmed);
}

// A fixed literal template has only a -1 piece, so it yields -1 just as an unmapped field does.
int BoundProfile::SingleColumn(ProfileField field) const {
  const auto& pieces = bound_[static_cast<size_t>(field)];
  return pieces && pieces->size() == 1 ? (*pieces)[0].column : -1;
}
