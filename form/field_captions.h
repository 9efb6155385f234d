#pragma once
// Which input a box's text comes from, named as the user knows it: the caption of the field in
// the window (or in "Meine Adresse"), the key of the entry file and order list, and the paper
// form. Used to say which text does not fit its box. Texts are code page 1252.

#include <string>
#include <string_view>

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
