#include "form/bank_check.h"

#include <string>

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

bool IsValidIban(std::string_view iban) {
  std::string s;
  for (char c : iban) {
    if (c != ' ') s += Upper(c);
  }
  // The longest IBAN of any country has 34 characters, the shortest 15.
  if (s.size() < 15 || s.size() > 34) return false;
  if (!IsLetter(s[0]) || !IsLetter(s[1]) || !IsDigit(s[2]) || !IsDigit(s[3])) return false;
  // The country and check digits move to the end; letters count as 10..35.
  const std::string rearranged = s.substr(4) + s.substr(0, 4);
  int remainder = 0;
  for (char c : rearranged) {
    if (IsDigit(c)) {
      remainder = (remainder * 10 + (c - '0')) % 97;
    } else if (IsLetter(c)) {
      const int value = c - 'A' + 10;
      remainder = (remainder * 100 + value) % 97;
    } else {
      return false;
    }
  }
  return remainder == 1;
}

bool IsValidBic(std::string_view bic) {
  if (bic.size() != 8 && bic.size() != 11) return false;
  for (size_t i = 0; i < bic.size(); ++i) {
    const char c = bic[i];
    if (i < 6 ? !IsLetter(c) : !(IsLetter(c) || IsDigit(c))) return false;
  }
  return true;
}
