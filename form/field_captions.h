#pragma once
// Which input a box's text comes from, named as the user knows it: the caption of the field in
// the window (or in "Meine Adresse"), the key of the entry file and order list, and the paper
// form. Used to say which text does not fit its box. Texts are code page 1252.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "form/form_kind.h"

struct FieldSource {
  std::string caption;    // "Firma oder Anrede", "IBAN"; several joined with "“, „"
  bool sender = false;    // from "Meine Adresse" (the settings), not from the entry
  std::string entryKeys;  // "name", "name, name2"; empty for sender texts
};

// The source of a layout key; a key of no input gives its own name as caption.
FieldSource GetFieldSource(std::string_view key);

// "auf dem Paketschein" and the like.
std::string FormPaperName(FormKind kind);

// Der Text von „Firma oder Anrede“ passt nicht in sein Feld auf dem Paketschein.
// Sender texts add "(Meine Adresse)" after the caption.
std::string CutFieldSentence(FormKind kind, std::string_view key);

// Das Feld „Nachnahmebetrag“ auf dem Nachnahmeformular für Briefe ragt mit der Druckverschiebung
// (horizontal 40 mm, vertikal 0 mm) über den Rand des Blattes.
// `printerMargin`: "... in den Rand, den der Drucker nicht bedruckt" instead of the sheet's edge.
std::string OffPageFieldSentence(FormKind kind, std::string_view key, int32_t offsetX, int32_t offsetY,
                                 bool printerMargin = false);

// A box's name as a label on the box itself (the calibration sheet): the caption of its input,
// several joined with commas, "(Meine Adresse)" after sender texts; boxes of no input get a word
// of their own.
std::string BoxLabel(std::string_view key);

// Die Zeile „Firma oder Anrede“ passt auf dem Auslandsbeleg nur in eine Schrift unter 8 Punkt,
// und die ganze Adresse würde so klein gedruckt. Bitte kürzen Sie sie auf höchstens 31 Zeichen.
// `maxChars` is what fits the box; for a joined name line the two texts get that less their
// separator. `printed`: said of a form that is printed so ("... wird so klein gedruckt").
std::string SmallLineSentence(FormKind kind, std::string_view key, int maxChars, bool printed = false);
// Bitte kürzen Sie die beiden Texte auf zusammen höchstens 33 Zeichen. (`maxChars` as above.)
std::string JoinedLimitSentence(std::string_view key, int maxChars);

// Whether printing `kind` puts the entry's field `entryKey` ("verwendung2", "betrag", "datum") on
// paper; a parcel with amount counts with the collection voucher printed after it.
bool KindPrintsEntryField(FormKind kind, std::string_view entryKey);

// Mit der Druckverschiebung (horizontal 40 mm, vertikal 0 mm) ragen diese Felder auf dem
// Nachnahmeformular für Briefe über den Rand des Blattes: „Kontoinhaber (Meine Adresse)“, „Nachnahmebetrag“.
// The keys' BoxLabel, each once.
std::string OffPageFieldsSentence(FormKind kind, const std::vector<std::string>& keys, int32_t offsetX, int32_t offsetY,
                                  bool printerMargin = false);
