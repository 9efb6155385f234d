#pragma once
// A column profile: how a shop's own CSV export becomes an order list. Each of the program's
// fields is a template of text and "{Spaltenname}" placeholders; a row filter keeps the rows whose
// column equals one of some texts; the form kind is fixed, read from a column, or chosen by the
// recipient's country. Profiles are sections of "daten/profile.ini":
//
//   [Shop]
//   name={Firma}
//   name2={Rechnung Vorname} {Rechnung Nachname}
//   stadt={PLZ} {Ort}
//   betrag={Gesamtsumme}
//   nur.Zahlungsart=Nachnahme;COD
//   formular.inland=1
//   formular.ausland=4
//   adressbuch=ja
//
// All texts are code page 1252. Column names compare without regard to case and surrounding blanks.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "form/form_kind.h"

// The program's fields a profile fills, in the order of the order list's own keys.
enum class ProfileField { kName, kName2, kStrasse, kStadt, kLand, kVerwendung, kVerwendung2, kBetrag, kFormular };
inline constexpr size_t kProfileFieldCount = 9;
// The key of a field in a profile and in an order list's header ("name2").
std::string_view ProfileFieldKey(ProfileField field);

// A template split into literal text and column placeholders.
struct ProfileTemplate {
  struct Part {
    bool column = false;  // a placeholder: `text` is the column's name, trimmed
    std::string text;
  };
  std::vector<Part> parts;
  std::string source;  // as written in the profile
};

// False with a German message (code page 1252) for a "{" without "}", a "}" without "{" or an
// empty placeholder.
bool ParseProfileTemplate(std::string_view source, ProfileTemplate& out, std::string& message);

struct OrderProfile {
  std::string name;  // the section
  std::array<std::optional<ProfileTemplate>, kProfileFieldCount> fields;
  // Rows are kept when every filter's column equals one of its texts (letter case ignored).
  struct Filter {
    std::string column;
    std::vector<std::string> values;
  };
  std::vector<Filter> filters;
  // Form kinds by country; a kind left out falls back to the list's default kind.
  std::optional<FormKind> inland;
  std::optional<FormKind> abroad;
  // "adressbuch=ja": the recipients are to be stored in the address book.
  bool addressBook = false;

  const std::optional<ProfileTemplate>& Field(ProfileField f) const { return fields[static_cast<size_t>(f)]; }
};

// A country that counts as inland for formular.inland: empty, "D", "DE", "DEU", "Deutschland",
// "Germany" (letter case and surrounding blanks ignored).
bool IsInlandCountry(std::string_view country);

// A profile from the key lines of its section, in file order. False with a German message (code
// page 1252) naming the key: an unknown key, a key given twice, a bad template, kind or value.
bool ParseOrderProfile(std::string_view name, const std::vector<std::pair<std::string, std::string>>& keys,
                       OrderProfile& profile, std::string& message);
// The key lines that ParseOrderProfile reads back into the same profile.
std::vector<std::pair<std::string, std::string>> OrderProfileKeys(const OrderProfile& profile);

// A profile bound to the header of one file: every placeholder and filter column resolved to the
// position of its column.
class BoundProfile {
 public:
  enum class Problem { kNone, kUnknownColumn, kDuplicateColumn };
  // `header` holds the file's column names (code page 1252) as written. On a problem, `column` is
  // the name in question and `key` the profile key that names it.
  Problem Bind(const OrderProfile& profile, const std::vector<std::string>& header, std::string& column,
               std::string& key);

  // Whether the row passes every filter. `row` holds the fields in code page 1252.
  bool Keeps(const std::vector<std::string>& row) const;
  // Whether the profile maps the field at all.
  bool Maps(ProfileField field) const { return bound_[static_cast<size_t>(field)].has_value(); }
  // The field's text for a row: the template with each placeholder replaced by its trimmed value;
  // where a placeholder is empty the blanks on both sides collapse to one, and the text is trimmed,
  // so a missing company leaves no stray blank. A row shorter than the header reads as empty fields.
  void Expand(ProfileField field, const std::vector<std::string>& row, std::string& out) const;
  // The column position a field reads when its template is one placeholder and nothing else (for
  // naming the column in a message); -1 otherwise.
  int SingleColumn(ProfileField field) const;
  // Whether a placeholder or a filter reads the column at this position.
  bool UsesColumn(size_t position) const { return position < used_.size() && used_[position]; }
  const OrderProfile& Profile() const { return *profile_; }

 private:
  struct Piece {
    int column = -1;  // -1: literal text
    std::string text;
  };
  struct Filter {
    int column;
    const std::vector<std::string>* values;
  };
  const OrderProfile* profile_ = nullptr;
  std::array<std::optional<std::vector<Piece>>, kProfileFieldCount> bound_;
  std::vector<Filter> filters_;
  std::vector<bool> used_;
};
