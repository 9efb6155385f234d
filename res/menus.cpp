/*
 * Holds the menus as constant tables of popups and items and looks one up by its number. Captions
 * mark their access letter with '&', and those with characters beyond ASCII go through _cp.
 */
#include "res/menus.h"

#include "text/cp1252_literal.h"

namespace res {
namespace {

using namespace text::literals;

// Menu 128, the main frame's menu while the form window is shown.
constexpr MenuItem kProgramm[] = {
    {32784, "Nac&hnahmebrief"},  {32785, "&Nachnahmepaket"},
    {32794, "&Inkassobeleg"},    {32799, "Normales &Paket"},
    {32801, "&Auslandsbeleg"},   {},
    {32797, "&Einstellungen"},   {32774, "Formular &drucken", "Ctrl+P"},
    {32810, "&Sammeldruck…"_cp}, {},
    {57665, "&Beenden"},
};
constexpr MenuItem kAdressen[] = {
    {32776, "&Meine Adresse"}, {}, {32787, "Adresse &suchen", "Ctrl+F"},
    {32804, "&Einfügen"_cp},   {}, {32811, "&Journal", "Ctrl+J"},
};
constexpr MenuItem kAnsicht[] = {
    {59392, "&Symbolleiste"},
    {59393, "Status&leiste"},
};
constexpr MenuItem kHilfe[] = {
    {57664, "&Info"},
    {},
    {32792, "&Handbuch", "F1"},
};
constexpr MenuPopup kMainMenu[] = {
    {"&Programm", kProgramm},
    {"&Adressen", kAdressen},
    {"A&nsicht", kAnsicht},
    {"&Hilfe", kHilfe},
};

// Only menu 128 is defined, so any other number makes FindMenu return null.
constexpr MenuTemplate kMenus[] = {
    {128, kMainMenu},
};

}  // namespace

// A linear scan; the pointer refers to a constant array with static storage and stays valid for
// the whole run.
const MenuTemplate* FindMenu(int id) {
  for (const MenuTemplate& m : kMenus) {
    if (m.id == id) return &m;
  }
  return nullptr;
}

}  // namespace res
