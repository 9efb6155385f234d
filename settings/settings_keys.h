#pragma once
// Every key of section "GLOBAL" of "data.ini": its name, its type and its default when missing.
// Read and written only through these constants (CDataIni::Get, settings::Changes::Set), so a
// name or a default is spelled once.

#include <array>
#include <cstdint>
#include <string_view>

namespace settings {

struct TextKey {
  std::string_view name;
  std::string_view def;
};

// An empty or missing value gives `def`; any other text its atoi.
struct IntKey {
  std::string_view name;
  int32_t def;
};

namespace keys {
// The sender and the bank account ("Meine Adresse").
inline constexpr TextKey kName{"Name", ""};
inline constexpr TextKey kName2{"Name2", ""};
inline constexpr TextKey kStrasse{"Strasse", ""};
inline constexpr TextKey kStadt{"Stadt", ""};
inline constexpr TextKey kLand{"Land", "Deutschland"};
inline constexpr TextKey kBank{"Bank", ""};
inline constexpr TextKey kBlz{"Blz", ""};
inline constexpr TextKey kKto{"Kto", ""};
inline constexpr TextKey kInhaber{"Inhaber", ""};
inline constexpr TextKey kIban{"Iban", ""};
inline constexpr TextKey kBic{"Bic", ""};
// The options: print shift in millimetres (negative: left, up) and the transfer fee in cents.
inline constexpr IntKey kJustifyX{"JUSTIFY_X", 0};
inline constexpr IntKey kJustifyY{"JUSTIFY_Y", 0};
inline constexpr IntKey kGebuehr{"Gebuehr", 200};
// Number of the address record the last print stored.
inline constexpr IntKey kLastNummer{"LastNummer", 1};
// A PostgreSQL connection string (never with a password): the addresses live in that database
// instead of "formadr.dat". Set by hand; the options sheet only shows it.
inline constexpr TextKey kAdressdatenbank{"Adressdatenbank", ""};
// Seconds the address database is waited for: a lock another workstation holds, a statement.
inline constexpr IntKey kAdressdatenbankWartezeit{"AdressdatenbankWartezeit", 10};
// The address choice as the user left it: its size in pixels ("width,height") and the widths of
// its columns, separated by commas. Empty: the size of the template and widths by content.
inline constexpr TextKey kAuswahlFenster{"AuswahlFenster", ""};
inline constexpr TextKey kAuswahlSpalten{"AuswahlSpalten", ""};

// The sender keys in the order the sender dialog writes them.
inline constexpr std::array<TextKey, 11> kSender{kName, kName2, kStrasse, kStadt, kLand, kBank,
                                                 kBlz,  kKto,   kInhaber, kIban,  kBic};
inline constexpr std::array<IntKey, 5> kIntegers{kJustifyX, kJustifyY, kGebuehr, kLastNummer,
                                                 kAdressdatenbankWartezeit};
}  // namespace keys

}  // namespace settings
