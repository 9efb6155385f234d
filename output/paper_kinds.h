#pragma once
// Every form kind is its own pre-printed paper, so a batch goes to the printer one paper kind at a
// time, always in the same order, and says how many sheets of which paper it needs. Texts are
// code page 1252.

#include <cstdint>
#include <string>

#include "form/form_kind.h"

namespace output {

// The order of the jobs: the kinds by number, so the vouchers (kind 2) follow their parcels.
inline constexpr FormKind kPaperOrder[kFormKindCount] = {Nachnahmebrief, Nachnahmepaket, Inkassobeleg, NormalesPaket,
                                                         Auslandsbeleg};

// The paper's name as the menu writes it, without the mnemonic ("Normales Paket").
std::string PaperName(FormKind kind);
// A count with the name in singular or plural ("1 Nachnahmebrief", "12 Nachnahmebriefe").
std::string PaperCount(FormKind kind, int64_t count);
// The print job's name: "Borvenda – 4 × Nachnahmepaket".
std::string PaperJobTitle(FormKind kind, int64_t count);
// "Borvenda – Nachnahmepaket": the print job of a single form.
std::string SingleJobTitle(FormKind kind);
// "Bitte legen Sie 4 Formulare „Nachnahmepaket“ in den Drucker ein."
std::string InsertPaperRequest(FormKind kind, int64_t count);

}  // namespace output
