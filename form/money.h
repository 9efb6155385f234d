#pragma once
// Money as whole euro cents (no floating point anywhere), its texts and the amount in words.
// Texts are code page 1252.

#include <cstdint>
#include <string>
#include <string_view>

using Cents = int32_t;

// "EUR".
const std::string& GetCurrency();

// 123.45 EUR; -5 gives -.05 EUR (the sign takes one of the three digit places).
std::string FormatAmount(Cents c);
// The text of an amount box on paper: 123,45.
std::string FormatFormAmount(Cents c);
// The text of an amount entry field: 123.45 EUR with suffix "EUR"; -5 gives -0.05 EUR.
std::string FormatAmountEntry(Cents c, std::string_view suffix = {});
// Money as a person reads it in the window and in messages: 1.234,56 € (the euro sign is code
// page 1252 0x80, the euros grouped in threes); -5 gives -0,05 €. Paper keeps FormatFormAmount.
std::string FormatMoney(Cents c);
// Cents from what the user typed into an amount field. Total: every byte string gives a value.
// Amounts beyond the 32-bit range saturate at INT32_MIN / INT32_MAX instead of wrapping.
Cents ParseAmount(std::string_view text);

// German words of 0..999 (0 gives an empty text); any other value gives an empty text.
std::string NumberWords(int32_t n);
// German words of the whole euros; "/" when there is less than one euro.
std::string AmountInWords(Cents c);

// a + b, held at the 32-bit limits rather than wrapping.
Cents AddCentsSaturated(Cents a, Cents b);

// The euro digit boxes of the forms have four places, so 9999,99 EUR is the largest amount a
// form can carry, fee included.
inline constexpr Cents kMaxFormAmount = 999999;
Cents MaxFormAmount();
// A fee the forms can carry: not negative and not beyond the amount boxes.
bool IsValidFee(Cents fee);
// Whether an amount (not negative) plus a valid fee fits the amount boxes; computed without
// saturating, so a sum beyond the 32-bit range is simply false.
bool FitsFormAmount(Cents amount, Cents fee);
