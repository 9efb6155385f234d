#pragma once
// The five paper forms the program prints on, with their menu commands and pictures.

#include <cstdint>

enum FormKind : int32_t {
  Nachnahmebrief = 0,  // cash-on-delivery form for letters and postcards
  Nachnahmepaket = 1,  // address form of a cash-on-delivery parcel
  Inkassobeleg = 2,    // collection voucher of a cash-on-delivery parcel
  NormalesPaket = 3,   // address form of a normal parcel
  Auslandsbeleg = 4,   // cash-on-delivery form for abroad
};

inline constexpr int32_t kFormKindCount = 5;

struct FormKindInfo {
  FormKind kind;
  const char* menuText;     // with "&" before the mnemonic
  int32_t command;          // menu and toolbar command number
  const char* pictureFile;  // picture of the whole A4 page, in the program folder
  int32_t rowCount;         // rows of the kind's layout
  bool printsFee;           // the form prints the amount plus the transfer fee
};

inline constexpr FormKindInfo kFormKinds[kFormKindCount] = {
    {Nachnahmebrief, "Nachnahme&brief", 32784, "post_iban.gif", 10, false},
    {Nachnahmepaket, "&Nachnahmepaket", 32785, "paket800.gif", 19, true},
    {Inkassobeleg, "&Inkassobeleg", 32794, "inkasso800.gif", 8, false},
    {NormalesPaket, "Normales &Paket", 32799, "paket800.gif", 9, false},
    {Auslandsbeleg, "&Auslandsbeleg", 32801, "ausland800.gif", 30, false},
};

inline constexpr bool IsValidFormKind(int32_t value) { return value >= 0 && value < kFormKindCount; }

// The table row of a kind; a value outside 0..4 gives the row of kind 0.
inline constexpr const FormKindInfo& GetFormKindInfo(FormKind kind) {
  return kFormKinds[IsValidFormKind(kind) ? kind : 0];
}

inline constexpr bool PrintsFee(FormKind kind) { return GetFormKindInfo(kind).printsFee; }

// The kind whose menu command is `command`; false for any other command.
inline constexpr bool FormKindFromCommand(int32_t command, FormKind& kind) {
  for (const FormKindInfo& info : kFormKinds) {
    if (info.command == command) {
      kind = info.kind;
      return true;
    }
  }
  return false;
}
