/*
 * Builds the names and sentences shown for paper kinds, in code page 1252, from each kind's menu
 * text and from a table of singular and plural names indexed by kind number.
 */
#include "output/paper_kinds.h"

#include "text/cp1252_literal.h"

using namespace text::literals;

namespace output {
namespace {

struct Names {
  std::string_view singular;
  std::string_view plural;
};

// Indexed by FormKind value, so the entries follow the kinds' numeric order as kPaperOrder lists
// them.
constexpr Names kNames[kFormKindCount] = {
    {"Nachnahmebrief", "Nachnahmebriefe"}, {"Nachnahmepaket", "Nachnahmepakete"}, {"Inkassobeleg", "Inkassobelege"},
    {"normales Paket", "normale Pakete"},  {"Auslandsbeleg", "Auslandsbelege"},
};

constexpr std::string_view kTitleHead = "Borvenda – "_cp;
constexpr std::string_view kTimes = " × "_cp;
constexpr std::string_view kInsertHead = "Bitte legen Sie "_cp;
constexpr std::string_view kInsertOpen = " „"_cp;
constexpr std::string_view kInsertTail = "“ in den Drucker ein."_cp;

}  // namespace

std::string PaperName(FormKind kind) {
  std::string name;
  // Every '&' mnemonic marker is dropped, so a menu text "Nach&nahmebrief" gives "Nachnahmebrief".
  for (const char* p = GetFormKindInfo(kind).menuText; *p; ++p)
    if (*p != '&') name += *p;
  return name;
}

std::string PaperCount(FormKind kind, int64_t count) {
  // An invalid kind falls back to the names of entry 0 instead of indexing past the table.
  const Names& names = kNames[IsValidFormKind(kind) ? kind : 0];
  // Only a count of 1 takes the singular; 0 gives "0 Nachnahmebriefe".
  return std::to_string(count) + " " + std::string(count == 1 ? names.singular : names.plural);
}

std::string PaperJobTitle(FormKind kind, int64_t count) {
  return std::string(kTitleHead) + std::to_string(count) + std::string(kTimes) + PaperName(kind);
}

std::string SingleJobTitle(FormKind kind) { return std::string(kTitleHead) + PaperName(kind); }

std::string InsertPaperRequest(FormKind kind, int64_t count) {
  return std::string(kInsertHead) + std::to_string(count) + (count == 1 ? " Formular" : " Formulare") +
         std::string(kInsertOpen) + PaperName(kind) + std::string(kInsertTail);
}

}  // namespace output
