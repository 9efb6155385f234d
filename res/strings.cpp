/*
 * Holds the program's string table as a constant array of number and text pairs, which LoadString
 * answers by linear search. Texts with characters outside ASCII carry the _cp suffix, and the rest
 * are plain ASCII literals. Many texts use the program's own markup (<strong>, <br>, <newline5>,
 * <tab50>) and printf-style %s slots that callers fill in. For example, 130 has three slots and
 * 131 four, and the bank summary 133 has one slot each for bank, BLZ, KTO and holder. Command
 * texts hold the status-bar prompt and, after a line feed, the tooltip and toolbar label.
 */
#include "res/strings.h"

#include <string_view>

#include "borvenda_version.h"
#include "text/cp1252_literal.h"

// The file name of the separately loaded library, as the user finds it in the program folder.
#ifdef _WIN32
#define BORVENDA_VIMBREL_FILE "vimbrel.dll"
#else
// Adjacent string literals join at compile time, so this macro puts the platform's library file
// name into the middle of the missing-library message.
#define BORVENDA_VIMBREL_FILE "libvimbrel.so"
#endif

namespace res {
namespace {

using namespace text::literals;

// The text is a view into static literal storage, which lets kStrings be constexpr. So every _cp
// result must also be usable in a constant expression.
struct StringEntry {
  int id;
  std::string_view text;
};

// Numbers must stay unique: LoadString returns the first match, so a later entry with the same
// number would never be reached. The same text under two numbers, like 128 and 57344, is fine.
constexpr StringEntry kStrings[] = {
    {101, borvenda_version::kNumber},  // shown with a point before its last two digits
    {128, "Borvenda"},
    // Sender and bank summaries of the main form window.
    {129,
     "<strong>Absender:</strong><br><newline5>Kein Absender angegeben.<br>Klicken Sie auf [Meine Adresse], um Ihre "
     "eigene Adresse einzugeben."},
    {130, "<strong>Absender:</strong><br><newline5>%s<br>%s<br><strong>%s</strong>"},
    {131, "<strong>Absender:</strong><br><newline5>%s<br>%s<br>%s<br><strong>%s</strong>"},
    {132,
     "<strong>Bankverbindung:</strong><br><newline5>Keine Bankverbindung angegeben.<br>Klicken Sie auf [Meine "
     "Adresse], um Ihre eigene Bankverbindung einzugeben."},
    {133,
     "<strong>Bankverbindung:</strong><br><newline5>Bank:<tab50>%s<br>BLZ: <tab50>%s<br>KTO: <tab50>%s<br>Inhaber: "
     "<tab50>%s"},
    // Messages.
    {134, "Wollen Sie die Änderungen in den Daten speichern?"_cp},
    {135, "<strong>Keine Adresse gewählt</strong><br>Bitte wählen Sie zuerst eine Adresse in der Liste aus."_cp},
    {136, "<strong>Adresse löschen</strong><br>Wollen Sie die markierte Adresse wirklich löschen?"_cp},
    {137,
     "<strong>Inkassobeleg drucken</strong><br>Bitte legen Sie nun den Inkassobeleg in den Drucker ein und "
     "bestätigen Sie mit [OK]. Wenn Sie den Beleg manuell ausfüllen, wählen Sie [Abbrechen]."_cp},
    {138, "<strong>Nachnahme-Betrag falsch</strong><br>Sie müssen einen Nachnahmebetrag eingeben."_cp},
    {139, "Programmoptionen"},
    {140, "mm"},
    {141,
     "<strong>Nachnahme-Betrag auf Null</strong><br>Sie haben als Nachnahmebetrag 0,00 € angegeben. Wenn Sie "
     "fortfahren, wird das Feld im Formular freigelassen. Wollen Sie den Ausdruck fortsetzen?"_cp},
    {142,
     "Die Adresse konnte nicht aus der Zwischenablage eingefügt werden. Um eine Adresse einzufügen, markieren Sie mit "
     "der Maus die Adresse zunächst in der anderen Anwendung und wählen Sie dann 'Kopieren'. Anschliessend können Sie "
     "die Adresse über [Einfügen] in den Borvenda einfügen."_cp},
    {143,
     "<strong>Betrag manuell eintragen</strong><br>Da die Aufkleber der neuen Nachnahme-Formulare nicht immer auf der "
     "gleichen Position verklebt sind, kann der Betrag an dieser Stelle nicht automatisch gedruckt werden.<br>Bitte "
     "tragen Sie nach dem Druck manuell <strong>%s</strong> in das Betragsfeld des Nachnahme-Aufklebers oben auf dem "
     "Formular ein (%s Betrag und %s Gebühr). Der Einlieferungsschein unten erhält den Betrag ohne Gebühr."_cp},
    {57344, "Borvenda"},  // program name
    {57345, "Bereit"},    // idle text of the status bar
    {kIdsMissingLibrary,
     "Es fehlen Programmdateien im Installationsordner (" BORVENDA_VIMBREL_FILE "). Eventuell wurde das Programm "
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
    {32810, "Alle Formulare einer Auftragsliste drucken\nSammeldruck"_cp},
    {32811, "Gedruckte Formulare und offene Nachnahmen\nJournal"},
    {57664, "Zeigt Programm-, Versions- und Copyrightinformationen an.\nInfo"},
    {57665, "Beendet die Anwendung und fordert zum Speichern der Dokumente auf.\nBeenden"},
    {59392, "Blendet die Symbolleiste ein oder aus.\nSymbolleiste"},
    {59393, "Blendet die Statusleiste ein oder aus.\nStatusleiste"},
    // Column titles of the address list.
    {1040, "Firma/Anrede"},
    {1041, "Name"},
    {1042, "Straße"_cp},
    {1043, "Stadt"},
    {1044, "Verw.1"},
    {1045, "Verw.2"},
    {1046, "Notiz/Nummer"},
    // Column titles of the address choice.
    {1050, "Nummer"},
    {1051, "Firma/Anrede"},
    {1052, "Name"},
    {1053, "Straße"_cp},
    {1054, "Ort"},
    {1055, "Land"},
    {1056, "zuletzt gedruckt"},
};

}  // namespace

// The search walks all entries in order and copies the matching view into a new std::string. An
// unknown number gives nullopt, which callers can tell apart from an empty text.
std::optional<std::string> LoadString(int id) {
  for (const StringEntry& e : kStrings) {
    if (e.id == id) return std::string(e.text);
  }
  return std::nullopt;
}

}  // namespace res
