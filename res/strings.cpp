#include "res/strings.h"

#include <string_view>

#include "text/cp1252_literal.h"

namespace res {
namespace {

using namespace text::literals;

struct StringEntry {
  int id;
  std::string_view text;
};

constexpr StringEntry kStrings[] = {
    {101, "110"},  // version number, shown as 1.10
    {128, "Borvenda"},
    {57344, "Borvenda"},  // program name
    // Sender and bank summaries of the main form window.
    {129, "<strong>Absender:</strong><br><newline5>Kein Absender angegeben.<br>Klicken Sie auf [Meine Adresse], um "
          "Ihre eigene Adresse einzugeben."_cp},
    {130, "<strong>Absender:</strong><br><newline5>%s<br>%s<br><strong>%s</strong>"_cp},
    {131, "<strong>Absender:</strong><br><newline5>%s<br>%s<br>%s<br><strong>%s</strong>"_cp},
    {132, "<strong>Bankverbindung:</strong><br><newline5>Keine Bankverbindung angegeben.<br>Klicken Sie auf [Meine "
          "Adresse], um Ihre eigene Bankverbindung einzugeben."_cp},
    {133, "<strong>Bankverbindung:</strong><br><newline5>Bank:<tab50>%s<br>BLZ: <tab50>%s<br>KTO: <tab50>%s<br>"
          "Inhaber: <tab50>%s"_cp},
    // Address selection.
    {135, "<strong>Keine Adresse gewählt</strong><br>Bitte wählen Sie zuerst eine Adresse in der Liste aus."_cp},
    {136, "<strong>Adresse löschen</strong><br>Wollen Sie die markierte Adresse wirklich löschen?"_cp},
    // Options sheet.
    {139, "Programmoptionen"_cp},
    {140, "mm"_cp},
    // Clipboard import.
    {142, "Die Adresse konnte nicht aus der Zwischenablage eingefügt werden. Um eine Adresse einzufügen, markieren Sie "
          "mit der Maus die Adresse zunächst in der anderen Anwendung und wählen Sie dann 'Kopieren'. Anschliessend "
          "können Sie die Adresse über [Einfügen] in den Borvenda einfügen."_cp},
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
