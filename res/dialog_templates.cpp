#include <deque>

#include "res/dialog_template.h"
#include "res/user_data_templates.h"

namespace res {
namespace {

using K = ControlKind;
constexpr unsigned kEditStyle = style::kBorder | style::kAutoHScroll;

DialogTemplate Sender() {
  DialogTemplate t;
  t.id = 135;
  t.caption = "Absender";
  t.cx = 219;
  t.cy = 289;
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
      {1006, K::kOwnerDrawButton, "<text>Strasse und Nr.:", 0, 19, 97, 60, 14},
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

// Built once, on first use, and never changed afterwards.
const std::vector<DialogTemplate>& All() {
  static const std::vector<DialogTemplate> all = [] {
    std::vector<DialogTemplate> templates{Sender()};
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
  for (DialogTemplate& t : Registered()) {
    if (t.id == dialogTemplate.id) {
      t = std::move(dialogTemplate);
      return;
    }
  }
  Registered().push_back(std::move(dialogTemplate));
}

const DialogTemplate* FindDialogTemplate(int id) {
  for (const DialogTemplate& t : Registered()) {
    if (t.id == id) return &t;
  }
  for (const DialogTemplate& t : All()) {
    if (t.id == id) return &t;
  }
  return nullptr;
}

}  // namespace res
