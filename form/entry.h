#pragma once
// The entry of the main form window: what the user is about to print. Texts are code page 1252.

#include <cstdint>
#include <string>

#include "form/form_kind.h"
#include "form/money.h"

struct FormEntry {
  std::string name;         // first recipient line ("Firma oder Anrede")
  std::string name2;        // second recipient line ("Name")
  std::string strasse;      // street and number
  std::string stadt;        // postcode and town
  std::string land;         // country
  std::string verwendung;   // purpose line 1
  std::string verwendung2;  // purpose line 2
  std::string datum;        // posting date: empty or "dd.mm.yyyy"
  Cents betrag = 0;         // cash-on-delivery amount
  FormKind formKind = Nachnahmebrief;
  bool imported = false;     // came from an entry file: the next print stores no address
  int32_t loadedNumber = 0;  // number of the stored address it was loaded from; 0 for none
  int32_t lastNummer = 1;    // number of the address stored by the last print ("LastNummer")
};
