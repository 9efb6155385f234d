// Templates of the dialogs around the user's data: the address search (136), the address
// selection (137), the edit of a stored address (141), the doubles (142) and the two pages of the options sheet
// (139, 140).

#include "res/user_data_templates.h"

#include "text/cp1252_literal.h"

namespace res {
namespace {

using namespace text::literals;
using K = ControlKind;
// Every text edit in these dialogs has a border and scrolls sideways.
constexpr unsigned kEditStyle = style::kBorder | style::kAutoHScroll;
// The two print offset edits also accept digits only.
constexpr unsigned kOffsetEditStyle = kEditStyle | style::kNumber;
// Each up-down is listed directly after its edit and placed at x 180, 4 units to the right of the
// edit's end (106 + 70 = 176).
constexpr unsigned kUpDownStyle = style::kAlignRight | style::kAutoBuddy | style::kArrowKeys | style::kNoThousands;

// Copies the bytes of a _cp literal into the std::string that the template text fields take; plain
// ASCII literals convert without it.
std::string Cp(std::string_view cp1252) { return std::string(cp1252); }

// Each control is id, kind, text, style, x, y, width, height. Ids 1 and 2 are the accept and
// cancel buttons.
DialogTemplate SearchTerm() {
  DialogTemplate t;
  t.id = 136;
  t.caption = "Suchen";
  // The hint below the edit is 6 units taller than it was drawn for its first font, and all
  // below it moves down by as much: in the fonts we have, its three lines need that room.
  t.cx = 179;
  // The hint spans y 54 to 85 and the frame ends at 89. The buttons run from 93 to 107, which
  // leaves 7 units of the 114.
  t.cy = 114;
  t.controls = {
      {1005, K::kOwnerDrawButton, "<html><strong>Adresse suchen</strong><br>Bitte geben Sie einen Suchbegriff ein.", 0,
       14, 11, 152, 25},
      {1027, K::kEdit, "", kEditStyle, 14, 37, 152, 14},
      {1006, K::kOwnerDrawButton,
       Cp("<html>(Wenn Sie das Suchfeld leer lassen, erhalten Sie eine Liste aller gespeicherten Adressen.)"_cp), 0, 14,
       54, 152, 31},
      {2, K::kPushButton, "Abbrechen", 0, 70, 93, 50, 14},
      {1, K::kDefPushButton, "Suchen", 0, 122, 93, 50, 14},
      {7900, K::kStaticFrame, "", 0, 7, 7, 165, 82},
  };
  return t;
}

DialogTemplate AddressChoice() {
  DialogTemplate t;
  t.id = 137;
  // The caption needs Cp because of the 'ä'.
  t.caption = Cp("Bitte wählen Sie eine Adresse"_cp);
  t.cx = 304;
  t.cy = 178;
  // The four buttons at y 136 leave 3-unit gaps: 14 + 63 + 3 = 80, 80 + 63 + 3 = 146, 146 + 63 + 3
  // = 212. The last ends at 212 + 77 = 289, the right edge of the list (14 + 275). Restore starts
  // disabled.
  t.controls = {
      {1004, K::kOwnerDrawButton, Cp("<text>Bitte wählen Sie die Adresse in der Liste"_cp), 0, 14, 10, 275, 14},
      {1031, K::kListView, "", style::kReportView | style::kBorder, 14, 27, 275, 107},
      {1032, K::kPushButton, Cp("Adresse &löschen"_cp), 0, 14, 136, 63, 14},
      {1035, K::kPushButton, "&Wiederherstellen", style::kDisabled, 80, 136, 63, 14},
      {1033, K::kPushButton, Cp("&Bearbeiten…"_cp), 0, 146, 136, 63, 14},
      {1034, K::kPushButton, Cp("&Doppelte suchen…"_cp), 0, 212, 136, 77, 14},
      {1036, K::kPushButton, Cp("E&xportieren…"_cp), 0, 7, 157, 63, 14},
      {2, K::kPushButton, "Abbrechen", 0, 196, 157, 50, 14},
      {1, K::kDefPushButton, "OK", 0, 247, 157, 50, 14},
      {7900, K::kStaticFrame, "", 0, 7, 6, 290, 147},
  };
  return t;
}

// The eight texts of a stored address, with the labels, numbers and edit widths of the form window.
DialogTemplate AddressEdit() {
  DialogTemplate t;
  t.id = 141;
  t.caption = "Adresse bearbeiten";
  t.cx = 184;
  t.cy = 164;
  t.controls = {
      {1004, K::kOwnerDrawButton, "<text>Firma oder Anrede:", 0, 14, 14, 71, 12},
      {1014, K::kEdit, "", kEditStyle, 87, 14, 82, 12},
      {1005, K::kOwnerDrawButton, "<text>Name:", 0, 14, 28, 71, 12},
      {1009, K::kEdit, "", kEditStyle, 87, 28, 82, 12},
      {1006, K::kOwnerDrawButton, Cp("<text>Straße und Nr.:"_cp), 0, 14, 42, 71, 12},
      {1010, K::kEdit, "", kEditStyle, 87, 42, 82, 12},
      {1007, K::kOwnerDrawButton, "<text>PLZ Stadt:", 0, 14, 56, 71, 12},
      {1011, K::kEdit, "", kEditStyle, 87, 56, 82, 12},
      {1028, K::kOwnerDrawButton, "<text>Land:", 0, 14, 70, 71, 12},
      {1027, K::kEdit, "", kEditStyle, 87, 70, 82, 12},
      {1008, K::kOwnerDrawButton, "<text>Verwendung:", 0, 14, 84, 71, 12},
      {1012, K::kEdit, "", kEditStyle, 87, 84, 82, 12},
      {1013, K::kOwnerDrawButton, "<text>Verwendung2:", 0, 14, 98, 71, 12},
      {1015, K::kEdit, "", kEditStyle, 87, 98, 82, 12},
      {1018, K::kOwnerDrawButton, "<text>Einlieferungsdatum:", 0, 14, 112, 71, 12},
      {1019, K::kEdit, "", kEditStyle, 87, 112, 82, 12},
      {2, K::kPushButton, "Abbrechen", 0, 67, 143, 50, 14},
      {1, K::kDefPushButton, "OK", 0, 119, 143, 50, 14},
      {7900, K::kStaticFrame, "", 0, 7, 7, 170, 127},
  };
  return t;
}

// The groups of addresses that are the same customer, each with the one to keep marked.
DialogTemplate Doubles() {
  DialogTemplate t;
  t.id = 142;
  t.caption = "Doppelte Adressen";
  t.cx = 460;
  t.cy = 280;
  t.controls = {
      {1004, K::kOwnerDrawButton,
       Cp("<text>Je Kunde bleibt die markierte Adresse; die anderen der Gruppe werden gelöscht."_cp), 0, 14, 10, 431,
       14},
      {1031, K::kListView, "", style::kReportView | style::kBorder, 14, 27, 431, 214},
      {2, K::kPushButton, "Abbrechen", 0, 326, 259, 50, 14},
      {1, K::kDefPushButton, Cp("&Zusammenführen"_cp), 0, 378, 259, 75, 14},
      {7900, K::kStaticFrame, "", 0, 7, 6, 446, 246},
  };
  return t;
}

// The test page button spans x 106 to 191: from the edits' left edge to the up-downs' right edge
// (180 + 11).
DialogTemplate PrintOptionsPage() {
  DialogTemplate t;
  t.id = 139;
  t.caption = "Druckoptionen";
  t.cx = 198;
  // Room below the hints for the test page button, aligned with the edits above it.
  t.cy = 188;
  // Both option pages set child, unlike the four standalone dialogs in this file.
  t.child = true;
  t.controls = {
      {1036, K::kEdit, "", kOffsetEditStyle, 106, 56, 70, 14},
      {1038, K::kUpDown, "", kUpDownStyle, 180, 56, 11, 14},
      {1039, K::kEdit, "", kOffsetEditStyle, 106, 113, 70, 14},
      {1040, K::kUpDown, "", kUpDownStyle, 180, 113, 11, 14},
      {1004, K::kOwnerDrawButton,
       Cp("<html><strong>Druck justieren</strong><br>Bei einigen Druckern ist es erforderlich, dass Sie den Ausdruck "
          "manuell justieren. Hier können Sie den Formulardruck nach allen Seiten verschieben."_cp),
       0, 7, 7, 184, 42},
      {1035, K::kOwnerDrawButton,
       Cp("<html>Um den Druck nach oben zu verschieben, geben Sie einen negativen Wert ein, für die Verschiebung nach "
          "unten einen positiven Wert."_cp),
       0, 7, 74, 184, 31},
      {1006, K::kOwnerDrawButton, "<text><b>Vertikal (oben/unten):", 0, 10, 56, 93, 14},
      {1037, K::kOwnerDrawButton,
       Cp("<html>Um den Druck nach links zu verschieben, geben Sie einen negativen Wert ein, für die Verschiebung nach "
          "rechts einen positiven Wert."_cp),
       0, 7, 132, 184, 31},
      {1007, K::kOwnerDrawButton, "<text><b>Horizontal (links/rechts):", 0, 10, 114, 93, 14},
      {1041, K::kPushButton, "Testseite drucken", 0, 106, 167, 85, 14},
  };
  return t;
}

// Label 1044 has no text here, so what it shows below the address hint must be set while the
// dialog runs.
DialogTemplate FeePage() {
  DialogTemplate t;
  t.id = 140;
  t.caption = "Optionen";
  t.cx = 198;
  t.cy = 170;
  t.child = true;
  t.controls = {
      {1004, K::kOwnerDrawButton,
       Cp("<html><strong>Überweisungsgebühr</strong><br>Für die Überweisung des Nachnahmebetrags wird von der "
          "deutschen Post eine Gebühr berechnet. Diese Gebühr können Sie hier ändern."_cp),
       0, 7, 7, 184, 43},
      {1005, K::kOwnerDrawButton, Cp("<text>Überweisungsgebühr:"_cp), 0, 14, 55, 77, 14},
      {1042, K::kEdit, "", kEditStyle, 93, 55, 90, 14},
      {1043, K::kOwnerDrawButton,
       Cp("<html><strong>Adressen</strong><br>Die gedruckten Adressen werden hier gespeichert (einzustellen mit "
          "dem Schlüssel Adressdatenbank in data.ini):"_cp),
       0, 7, 80, 184, 42},
      {1044, K::kOwnerDrawButton, "<text>", 0, 14, 124, 177, 40},
  };
  return t;
}

}  // namespace

// Each call builds all six templates anew and returns them by value.
std::vector<DialogTemplate> UserDataDialogTemplates() {
  return {SearchTerm(), AddressChoice(), AddressEdit(), Doubles(), PrintOptionsPage(), FeePage()};
}

}  // namespace res
