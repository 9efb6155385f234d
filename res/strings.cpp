#include "res/strings.h"

#include <string_view>

namespace res {
namespace {

struct StringEntry {
  int id;
  std::string_view text;
};

constexpr StringEntry kStrings[] = {
    {101, "110"},  // version number, shown as 1.10
    {128, "Borvenda"},
    {57344, "Borvenda"},  // program name
    // Column titles of the address list.
    {1040, "Firma/Anrede"},
    {1041, "Name"},
    {1042, "Strasse"},
    {1043, "Stadt"},
    {1044, "Verw.1"},
    {1045, "Verw.2"},
    {1046, "Notiz/Nummer"},
};

}  // namespace

std::optional<std::string> LoadString(int id) {
  for (const StringEntry& e : kStrings) {
    if (e.id == id) return std::string(e.text);
  }
  return std::nullopt;
}

}  // namespace res
