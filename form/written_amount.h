#pragma once
// Amounts as people write money in an order list: "12", "12,5", "12,50", "12.50", "1.234,56",
// "1,234.56", "1234,56". A money form must never carry a silently misread amount, so a value
// that reads two ways ("1.234": one euro or a thousand?) is refused like a malformed one.

#include <string_view>

#include "form/money.h"

enum class WrittenAmount {
  kOk,
  kInvalid,    // not a money amount as above (letters, signs, three decimals, bad grouping)
  kAmbiguous,  // one separator followed by exactly three digits
  kTooLarge,   // beyond the 32-bit range of Cents
};

// Blanks around the value are ignored; an empty value is kInvalid (the caller decides what an
// empty field means). The decimal separator is the last "." or "," when one or two digits follow
// it; the other character may group the euros in threes. `cents` is set only on kOk.
WrittenAmount ParseWrittenAmount(std::string_view text, Cents& cents);

// What someone types into an amount field: a written amount as above, optionally followed by the
// currency "EUR" or "€" (code page 1252 0x80), so that the field's own text "1234.56 EUR"
// reads back to its cents. A text of blanks only is 0.
WrittenAmount ParseTypedAmount(std::string_view text, Cents& cents);
