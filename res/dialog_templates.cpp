/*
 * Holds the built-in dialog templates and a register for those made at run time. The built-in
 * list, the sender and form window templates followed by the user data templates, is built once on
 * first use. RegisterDialogTemplate adds to or replaces entries in a separate deque, and
 * FindDialogTemplate searches that deque before the built-in list, so a registered template with a
 * built-in number hides the built-in one. Pointers it returns stay valid, since the vector never
 * changes and the deque only grows or is overwritten in place.
 */
#include <deque>

#include "res/dialog_template.h"
#include "res/user_data_templates.h"
#include "text/cp1252_literal.h"

namespace res {
namespace {

using namespace text::literals;
using K = ControlKind;
// Every edit in both templates here gets a border and scrolls sideways instead of stopping at its
// width.
constexpr unsigned kEditStyle = style::kBorder | style::kAutoHScroll;

DialogTemplate Sender() {
  DialogTemplate t;
  t.id = 135;
  t.caption = "Absender";
  t.cx = 219;
  t.cy = 289;
  // Each label ends at 19 + 60 = 79, two dialog units before its edit at 81, and rows step by 16:
  // the 14-unit height plus a gap of 2. Captions with letters beyond ASCII go through _cp, since
  // captions must be code page 1252 bytes.
  t.controls = {
      {1008, K::kEdit, "", kEditStyle, 81, 65, 118, 14},
      {1009, K::kEdit, "", kEditStyle, 81, 81, 118, 14},
      {1010, K::kEdit, "", kEditStyle, 81, 97, 118, 14},
      {1011, K::kEdit, "", kEditStyle, 81, 113, 118, 14},
      {1022, K::kEdit, "", kEditStyle, 81, 129, 118, 14},
      {1016, K::kEdit, "", kEditStyle, 81, 166, 118, 14},
      {1017, K::kEdit, "", kEditStyle, 81, 182, 118, 14},
      {1018, K::kEdit, "", kEditStyle, 81, 198, 118, 14},
      {1019, K::kEdit, "", kEditStyle, 81, 214, 118, 14},
      {1024, K::kEdit, "", kEditStyle, 81, 231, 118, 14},
      {1025, K::kEdit, "", kEditStyle, 81, 247, 118, 14},
      {1, K::kDefPushButton, "OK", 0, 162, 268, 50, 14},
      {2, K::kPushButton, "Abbrechen", 0, 109, 268, 50, 14},
      {7900, K::kStaticFrame, "", 0, 7, 7, 205, 258},
      {1003, K::kOwnerDrawButton,
       "<html><strong>Absender und Nachnahmekonto</strong><br>Bitte geben Sie Ihre eigene Adresse und "
       "Bankverbindung ein.",
       0, 13, 12, 191, 32},
      {1004, K::kOwnerDrawButton, "<text>Name (Zeile1):", 0, 19, 65, 60, 14},
      {1005, K::kOwnerDrawButton, "<text>Name (Zeile2):", 0, 19, 81, 60, 14},
      {1006, K::kOwnerDrawButton, std::string("<text>Straße und Nr.:"_cp), 0, 19, 97, 60, 14},
      {1007, K::kOwnerDrawButton, "<text>PLZ Stadt:", 0, 19, 113, 60, 14},
      {1012, K::kOwnerDrawButton, "<text>Bank:", 0, 19, 166, 60, 14},
      {1013, K::kOwnerDrawButton, "<text>Bankleitzahl:", 0, 19, 182, 60, 14},
      {1014, K::kOwnerDrawButton, "<text>Kontonummer:", 0, 19, 198, 60, 14},
      {1015, K::kOwnerDrawButton, "<text>Kontoinhaber:", 0, 19, 214, 60, 14},
      {1020, K::kOwnerDrawButton, "<text><b> Ihre Bankverbindung", 0, 13, 149, 191, 14},
      {1021, K::kOwnerDrawButton, "<text><b> Ihre Absenderadresse", 0, 13, 48, 191, 14},
      {1023, K::kOwnerDrawButton, "<text>Land:", 0, 19, 129, 60, 14},
      {1026, K::kOwnerDrawButton, "<text>IBAN:", 0, 19, 231, 60, 14},
      {1027, K::kOwnerDrawButton, "<text>BIC:", 0, 19, 247, 60, 14},
  };
  return t;
}

// The main form window: a view inside the child frame.
DialogTemplate FormWindow() {
  DialogTemplate t;
  t.id = 133;
  t.cx = 400;
  t.cy = 220;
  // No caption is set, as the dialog lives inside the view instead of a window of its own.
  t.child = true;
  // Labels end at 185 + 71 = 256, two units before the edits at 258, and rows step by 14 for a
  // height of 12.
  t.controls = {
      {1014, K::kEdit, "", kEditStyle, 258, 80, 82, 12},
      {1009, K::kEdit, "", kEditStyle, 258, 94, 82, 12},
      {1010, K::kEdit, "", kEditStyle, 258, 108, 82, 12},
      {1011, K::kEdit, "", kEditStyle, 258, 122, 82, 12},
      {1027, K::kEdit, "", kEditStyle, 258, 136, 82, 12},
      {1012, K::kEdit, "", kEditStyle, 258, 150, 82, 12},
      {1015, K::kEdit, "", kEditStyle, 258, 164, 82, 12},
      {1019, K::kEdit, "", kEditStyle, 258, 178, 82, 12},
      {1022, K::kEdit, "", kEditStyle, 258, 192, 82, 12},
      {1024, K::kPushButton, "&Drucken", 0, 344, 192, 39, 12},
      {1001, K::kOwnerDrawButton, "", 0, 15, 15, 163, 189},
      {1020, K::kOwnerDrawButton, "<text><b> Absender und Bankverbindung", 0, 182, 15, 201, 11},
      {1021, K::kOwnerDrawButton, std::string("<text><b> Empfänger und Betrag"_cp), 0, 182, 67, 201, 11},
      {1190, K::kOwnerDrawButton, "<html>", 0, 186, 28, 96, 36},
      {1016, K::kOwnerDrawButton, "<html>", 0, 284, 28, 96, 36},
      {1004, K::kOwnerDrawButton, "<text>Firma oder Anrede:", 0, 185, 80, 71, 12},
      {1005, K::kOwnerDrawButton, "<text>Name:", 0, 185, 94, 71, 12},
      {1006, K::kOwnerDrawButton, std::string("<text>Straße und Nr.:"_cp), 0, 185, 108, 71, 12},
      {1007, K::kOwnerDrawButton, "<text>PLZ Stadt:", 0, 185, 122, 71, 12},
      {1017, K::kPushButton, "&Suchen", 0, 344, 81, 39, 12},
      {1008, K::kOwnerDrawButton, "<text>Verwendung:", 0, 185, 150, 71, 12},
      {1013, K::kOwnerDrawButton, "<text>Verwendung2:", 0, 185, 164, 71, 12},
      {7900, K::kStaticFrame, "", 0, 10, 10, 380, 200},
      {1023, K::kOwnerDrawButton, "<text>Nachnahmebetrag:", 0, 185, 192, 71, 12},
      {1003, K::kOwnerDrawButton, "<html>Beim Drucken wird die Adresse automatisch gespeichert.", 0, 344, 123, 39, 67},
      {1018, K::kOwnerDrawButton, "<text>Einlieferungsdatum:", 0, 185, 178, 71, 12},
      {1025, K::kPushButton, "Neu", 0, 344, 95, 39, 12},
      {1026, K::kPushButton, "Letzter", 0, 344, 109, 39, 12},
      {1028, K::kOwnerDrawButton, "<text>Land:", 0, 185, 136, 71, 12},
  };
  return t;
}

// Built once, on first use, and never changed afterwards.
const std::vector<DialogTemplate>& All() {
  // A static set by a lambda is built once, even when the first calls come at the same time.
  static const std::vector<DialogTemplate> all = [] {
    // The two templates defined here come first; the user data templates follow in their own
    // order.
    std::vector<DialogTemplate> templates{Sender(), FormWindow()};
    for (DialogTemplate& t : UserDataDialogTemplates()) templates.push_back(std::move(t));
    return templates;
  }();
  return all;
}

// A deque keeps the addresses handed out valid while more are added.
std::deque<DialogTemplate>& Registered() {
  static std::deque<DialogTemplate> registered;
  return registered;
}

}  // namespace

void RegisterDialogTemplate(DialogTemplate dialogTemplate) {
  // A duplicate number overwrites the entry in place, so an earlier pointer from
  // FindDialogTemplate now shows the new template.
  for (DialogTemplate& t : Registered()) {
    if (t.id == dialogTemplate.id) {
      t = std::move(dialogTemplate);
      return;
    }
  }
  // New numbers go at the end; push_back on a deque leaves the earlier entries where they are.
  Registered().push_back(std::move(dialogTemplate));
}

const DialogTemplate* FindDialogTemplate(int id) {
  for (const DialogTemplate& t : Registered()) {
    if (t.id == id) return &t;
  }
  for (const DialogTemplate& t : All()) {
    if (t.id == id) return &t;
  }
  // A number in neither list gives null.
  return nullptr;
}

}  // namespace res
