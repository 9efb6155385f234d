/*
 * Builds the German code page 1252 texts shown when writing the settings file fails. ReasonText
 * turns the write result's cause into one sentence, and FileAndReason joins that sentence with the
 * file path. The two public texts wrap this block in their own opening and closing lines.
 * ShowSettingsWriteError shows the first of them in a box with a stop icon.
 */
#include "app/settings_messages.h"

#include "platform/widgets/message_box.h"
#include "text/cp1252.h"
#include "text/cp1252_literal.h"

namespace app {
namespace {

using namespace text::literals;
using settings::WriteCause;

// kNone yields an empty reason; kOther leaves the switch and gets a lead-in, to which
// FileAndReason appends the number.
std::string_view ReasonText(const settings::WriteResult& result) {
  switch (result.cause) {
    case WriteCause::kNone:
      return "";
    case WriteCause::kNotRegular:
      return "An ihrer Stelle steht ein Ordner oder etwas anderes als eine Datei."_cp;
    case WriteCause::kUnreadable:
      return "Die vorhandene Datei kann nicht gelesen werden und wird deshalb nicht überschrieben."_cp;
    case WriteCause::kTooLarge:
      return "Die vorhandene Datei ist zu groß für eine Einstellungsdatei und wird deshalb nicht überschrieben."_cp;
    case WriteCause::kFolderMissing:
      return "Der Ordner der Datei fehlt."_cp;
    case WriteCause::kNoPermission:
      return "Es fehlt die Berechtigung, in diesen Ordner oder diese Datei zu schreiben."_cp;
    case WriteCause::kReadOnlyDisk:
      return "Der Datenträger ist schreibgeschützt."_cp;
    case WriteCause::kDiskFull:
      return "Der Datenträger ist voll."_cp;
    case WriteCause::kOther:
      break;
  }
  return "Das System meldet den Fehler Nummer ";
}

// "Datei: …" and "Grund: …" of a failed write. Paths are the file system's UTF-8 bytes, messages
// are code page 1252 text.
std::string FileAndReason(const settings::WriteResult& result) {
  // The path is converted from UTF-8 so that the whole text stays in code page 1252.
  std::string text = "Datei: " + text::FromUtf8Lossy(result.path) + "\nGrund: ";
  text += ReasonText(result);
  // For example, error 5 ends the line with "Fehler Nummer 5."; the other causes get no number.
  if (result.cause == WriteCause::kOther) text += std::to_string(result.error) + ".";
  return text;
}

}  // namespace

std::string SettingsWriteErrorText(const settings::WriteResult& result) {
  return "Die Einstellungen konnten nicht gespeichert werden.\n\n" + FileAndReason(result) +
         std::string(
             "\n\nIhre Eingaben bleiben im Fenster. Beheben Sie die Ursache und klicken Sie erneut auf OK, "
             "oder verwerfen Sie die Eingaben mit Abbrechen."_cp);
}

std::string LastNummerWriteErrorText(int32_t nummer, const settings::WriteResult& result) {
  // With nummer 4711 the text begins "Die Adresse ist unter der Nummer 4711 gespeichert"; the file
  // and the reason follow after a blank line.
  return "Die Adresse ist unter der Nummer " + std::to_string(nummer) +
         std::string(
             " gespeichert, aber die Einstellungsdatei konnte nicht geschrieben werden: „Letzter“ holt "
             "deshalb noch die vorige Adresse; die Suche findet die neue.\n\n"_cp) +
         FileAndReason(result);
}

void ShowSettingsWriteError(const settings::WriteResult& result, QWidget* parent) {
  platform::MessageBox(SettingsWriteErrorText(result), platform::mb::kOk | platform::mb::kIconStop, parent);
}

}  // namespace app
