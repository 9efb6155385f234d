#include "res/strings.h"

#include <string_view>

#include "text/cp1252_literal.h"

namespace res {

using namespace text::literals;
namespace {

struct StringEntry {
  int id;
  std::string_view text;
};

constexpr StringEntry kStrings[] = {
    {101, "110"},  // version number, shown as 1.10
    {128, "Borvenda"},
    {57344, "Borvenda"},  // program name
    {57345, "Bereit"},    // idle text of the status bar
    {kIdsMissingLibrary,
     "Es fehlen Programmdateien im Installationsordner (libvimbrel.so). Eventuell wurde das Programm "
     "auf einen anderen Computer kopiert, oder Windows neu installiert. Bitte installieren Sie das "
     "Programm erneut, damit das Programm einwandfrei arbeiten kann. Bereits eingegebene Daten "
     "bleiben dabei erhalten."_cp},
    // Commands: the status-bar prompt, a line feed, the tooltip and toolbar label.
    {32774, "Drucken\nDrucken"},
    {32776, "Eigene Adresse und Bankverbindung eingeben\nMeine Adresse"},
    {32784, "Nachnahme-Formular für Postkarten und Briefe\nNachn. Brief"_cp},
    {32785, "Formular für Nachnahmepaket\nNachn. Paket"_cp},
    {32787, "Nach einer gespeicherten Adresse suchen\nSuchen"},
    {32794, "Inkassobeleg für Nachnahme-Paket\nInkassobeleg"_cp},
    {32797, "Druckereinstellung und Programmoptionen\nOptionen"},
    {32799, "Normales Paket\nNorm. Paket"},
    {32801, "Auslandsnachnahme\nAusland"},
    {57664, "Zeigt Programm-, Versions- und Copyrightinformationen an.\nInfo"},
    {57665, "Beendet die Anwendung und fordert zum Speichern der Dokumente auf.\nBeenden"},
    {59392, "Blendet die Symbolleiste ein oder aus.\nSymbolleiste"},
    {59393, "Blendet die Statusleiste ein oder aus.\nStatusleiste"},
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
