/*
 * Builds the German messages and labels that name a form box by the input it comes from. kSources
 * maps each layout key to the caption the user sees, whether the text comes from the sender
 * settings, and the entry keys that feed it. GetFieldSource looks keys up there, and the sentence
 * builders add quote marks, "(Meine Adresse)", the kind's paper name and, for captions that join
 * several inputs, plural wording. KindPrintsEntryField walks a kind's layouts to find whether any
 * box is fed by one entry field.
 */
#include "form/field_captions.h"

#include <utility>

#include "form/compose.h"
#include "form/layout.h"

#include "text/cp1252.h"
#include "text/cp1252_literal.h"

using namespace text::literals;

namespace {

// entryKeys is a comma-and-space list that KindPrintsEntryField splits; it is empty where no entry
// field feeds the box.
struct Source {
  const char* key;
  std::string_view caption;
  bool sender;
  const char* entryKeys;
};

// Captions as the labels of the form window and of "Meine Adresse" read, without the colon.
constexpr std::string_view kFirma = "Firma oder Anrede"_cp;
constexpr std::string_view kNameCaption = "Name"_cp;
// Captions of several inputs carry the inner closing and opening marks themselves, so wrapping
// them in kOpen and kClose gives „A“ und „B“. A kClose inside a caption is what the sentence
// functions take as plural.
constexpr std::string_view kFirmaUndName = "Firma oder Anrede“ und „Name"_cp;
constexpr std::string_view kStrasse = "Straße und Nr."_cp;
constexpr std::string_view kStadt = "PLZ Stadt"_cp;
constexpr std::string_view kEmpfaenger = "Firma oder Anrede“, „Name“, „Straße und Nr.“ und „PLZ Stadt"_cp;
constexpr std::string_view kName1 = "Name (Zeile1)"_cp;
constexpr std::string_view kName2 = "Name (Zeile2)"_cp;
constexpr std::string_view kName1Und2 = "Name (Zeile1)“ und „Name (Zeile2)"_cp;
constexpr std::string_view kAbsender = "Name (Zeile1)“, „Name (Zeile2)“, „Straße und Nr.“ und „PLZ Stadt"_cp;
constexpr std::string_view kBetrag = "Nachnahmebetrag"_cp;
constexpr std::string_view kIbanBic = "IBAN“ und „BIC"_cp;

// Looked up in order, and the first key that matches without regard to case wins. The four amount
// keys and INWORTEN share one caption, so messages name them all as the same field. NOTIZ has no
// entry keys; KindPrintsEntryField handles it on its own.
constexpr Source kSources[] = {
    {"NAME", kFirma, false, "name"},
    {"NAME2", kNameCaption, false, "name2"},
    {"NAME1UND2", kFirmaUndName, false, "name, name2"},
    {"STRASSE", kStrasse, false, "strasse"},
    {"STADT", kStadt, false, "stadt"},
    {"LAND", "Land", false, "land"},
    {"EMPFAENGER", kEmpfaenger, false, "name, name2, strasse, stadt"},
    {"VERW1", "Verwendung", false, "verwendung"},
    {"VERW2", "Verwendung2", false, "verwendung2"},
    {"NOTIZ", "Einlieferungsdatum", false, ""},
    {"BETRAG", kBetrag, false, "betrag"},
    {"BETRAG_PLUS_GEBUEHR", kBetrag, false, "betrag"},
    {"BETRAG_EUR_PLUS_GEBUEHR_ZIFFERN", kBetrag, false, "betrag"},
    {"BETRAG_CENT_PLUS_GEBUEHR_ZIFFERN", kBetrag, false, "betrag"},
    {"INWORTEN", kBetrag, false, "betrag"},
    {"ABS_NAME1", kName1, true, ""},
    {"ABS_NAME2", kName2, true, ""},
    {"ABS_NAME1UND2", kName1Und2, true, ""},
    {"ABS_STRASSE", kStrasse, true, ""},
    {"ABS_STADT", kStadt, true, ""},
    {"ABS_LAND", "Land", true, ""},
    {"ABSENDER", kAbsender, true, ""},
    {"BANK", "Bank", true, ""},
    {"KTO", "Kontonummer", true, ""},
    {"BLZ", "Bankleitzahl", true, ""},
    {"INHABER", "Kontoinhaber", true, ""},
    {"IBAN", "IBAN", true, ""},
    {"BIC", "BIC", true, ""},
    {"IBAN_BIC", kIbanBic, true, ""},
};

// Indexed by kind value. Both parcel kinds read "auf dem Paketschein", so a message names the same
// paper for either.
constexpr std::string_view kPaper[kFormKindCount] = {"auf dem Nachnahmeformular für Briefe"_cp,
                                                     "auf dem Paketschein"_cp, "auf dem Inkassobeleg"_cp,
                                                     "auf dem Paketschein"_cp, "auf dem Auslandsbeleg"_cp};
constexpr std::string_view kOpen = "„"_cp;
// Where a printer's unprintable margin takes a text that the sheet still holds.
constexpr std::string_view kPrinterMargin = "in den Rand, den der Drucker nicht bedrucken kann"_cp;
constexpr std::string_view kClose = "“"_cp;

}  // namespace

FieldSource GetFieldSource(std::string_view key) {
  for (const Source& s : kSources) {
    if (text::EqualsNoCase(s.key, key)) return {std::string(s.caption), s.sender, s.entryKeys};
  }
  // A key of no input, such as "NACHNAHME", becomes its own caption, with no sender mark and no
  // entry keys.
  return {std::string(key), false, ""};
}

// GetFormKindInfo maps a kind outside 0..4 to the row of kind 0, so the index into kPaper stays in
// range.
std::string FormPaperName(FormKind kind) { return std::string(kPaper[GetFormKindInfo(kind).kind]); }

std::string CutFieldSentence(FormKind kind, std::string_view key) {
  const FieldSource source = GetFieldSource(key);
  // Only joined captions contain a closing mark, so its presence chooses the plural wording.
  const bool several = source.caption.find(kClose) != std::string::npos;
  std::string s = several ? "Die Texte von " : "Der Text von ";
  s += std::string(kOpen) + source.caption + std::string(kClose);
  if (source.sender) s += " (Meine Adresse)";
  s += several ? " passen zusammen nicht in ihr Feld " : " passt nicht in sein Feld ";
  s += FormPaperName(kind) + ".";
  return s;
}

std::string OffPageFieldSentence(FormKind kind, std::string_view key, int32_t offsetX, int32_t offsetY,
                                 bool printerMargin) {
  const FieldSource source = GetFieldSource(key);
  const bool several = source.caption.find(kClose) != std::string::npos;
  std::string s = several ? "Die Felder " : "Das Feld ";
  s += std::string(kOpen) + source.caption + std::string(kClose);
  if (source.sender) s += " (Meine Adresse)";
  s += " " + FormPaperName(kind) + (several ? " ragen" : " ragt") + " mit der Druckverschiebung (horizontal " +
       std::to_string(offsetX) + " mm, vertikal " + std::to_string(offsetY) + " mm) " +
       (printerMargin ? std::string(kPrinterMargin) : std::string("über den Rand des Blattes"_cp)) + ".";
  return s;
}

// Boxes whose caption would be only their raw key, or a long address list, get a fixed word here
// before the general lookup.
std::string BoxLabel(std::string_view key) {
  if (text::EqualsNoCase(key, "NACHNAHME")) return "Nachnahme (X)";
  // A whole address block by what it is; its lines are named in the form window.
  if (text::EqualsNoCase(key, "EMPFAENGER")) return std::string("Empfänger"_cp);
  if (text::EqualsNoCase(key, "ABSENDER")) return "Absender (Meine Adresse)";
  if (text::EqualsNoCase(key, "BLACKRECT")) return "schwarzes Feld";
  if (text::EqualsNoCase(key, "K_E") || text::EqualsNoCase(key, "K_U") || text::EqualsNoCase(key, "K_R"))
    return std::string("Währung"_cp);
  const FieldSource source = GetFieldSource(key);
  std::string label = source.caption;
  // "A“, „B“ und „C" becomes "A, B und C".
  for (const auto& [from, to] : {std::pair{std::string(kClose) + ", " + std::string(kOpen), std::string(", ")},
                                 std::pair{std::string(kClose) + " und " + std::string(kOpen), std::string(" und ")}}) {
    for (size_t at = label.find(from); at != std::string::npos; at = label.find(from, at + to.size()))
      label.replace(at, from.size(), to);
  }
  if (source.sender) label += " (Meine Adresse)";
  return label;
}

std::string SmallLineSentence(FormKind kind, std::string_view key, int maxChars, bool printed) {
  const FieldSource source = GetFieldSource(key);
  // Only NAME1UND2 and ABS_NAME1UND2 have a separator, so only they count as joined lines.
  const bool joined = !JoinedNameSeparator(key).empty();
  std::string s = joined ? "Die Zeile aus " : "Die Zeile ";
  s += std::string(kOpen) + source.caption + std::string(kClose);
  if (source.sender) s += " (Meine Adresse)";
  s += " passt " + FormPaperName(kind) + " nur in eine Schrift unter 8 Punkt, und die ganze Adresse " +
       (printed ? "wird" : std::string("würde"_cp)) + " so klein gedruckt. ";
  // The separator takes its share of the box. With maxChars 36, NAME1UND2 (" - ") leaves 33 and
  // ABS_NAME1UND2 (", ") leaves 34.
  const int chars = joined ? maxChars - static_cast<int>(JoinedNameSeparator(key).size()) : maxChars;
  // A printed form states the limit, a joined line not yet printed asks for both texts to be
  // shortened together, and any other line asks for itself to be shortened.
  if (printed) {
    s += std::string("In 8 Punkt passen höchstens "_cp) + std::to_string(chars) + " Zeichen" +
         (joined ? " (beide Texte zusammen)." : ".");
  } else if (joined) {
    s += JoinedLimitSentence(key, maxChars);
  } else {
    s += std::string("Bitte kürzen Sie sie auf höchstens "_cp) + std::to_string(chars) + " Zeichen.";
  }
  return s;
}

std::string JoinedLimitSentence(std::string_view key, int maxChars) {
  const int chars = maxChars - static_cast<int>(JoinedNameSeparator(key).size());
  return std::string("Bitte kürzen Sie die beiden Texte auf zusammen höchstens "_cp) + std::to_string(chars) +
         " Zeichen.";
}

// A box feeds `entryKey` when the key is one of its entry keys. Every box of the printed layouts
// is tried, and the first match answers true.
bool KindPrintsEntryField(FormKind kind, std::string_view entryKey) {
  auto feeds = [entryKey](std::string_view key) {
    // The date box is no column of an order list, so it is not among the entry keys above.
    if (text::EqualsNoCase(key, "NOTIZ")) return text::EqualsNoCase(entryKey, "datum");
    const std::string keys = GetFieldSource(key).entryKeys;
    size_t begin = 0;
    while (begin < keys.size()) {
      size_t end = keys.find(',', begin);
      if (end == std::string::npos) end = keys.size();
      std::string_view one = std::string_view(keys).substr(begin, end - begin);
      while (!one.empty() && one.front() == ' ') one.remove_prefix(1);
      if (text::EqualsNoCase(one, entryKey)) return true;
      begin = end + 1;
    }
    return false;
  };
  // A parcel with amount also prints the collection voucher, so its layout is searched as well.
  // Any other kind is simply searched twice with the same result.
  for (const FormKind printed : {kind, kind == Nachnahmepaket ? Inkassobeleg : kind}) {
    const FormLayout& layout = GetFormLayout(printed);
    for (int32_t i = 0; i < layout.GetCount(); ++i) {
      if (feeds(layout.GetRow(i).key)) return true;
    }
  }
  return false;
}

std::string OffPageFieldsSentence(FormKind kind, const std::vector<std::string>& keys, int32_t offsetX, int32_t offsetY,
                                  bool printerMargin) {
  // Without a shift only the printer's margin is to blame.
  const std::string cause = printerMargin && offsetX == 0 && offsetY == 0
                                ? std::string("Auf diesem Drucker ")
                                : "Mit der Druckverschiebung (horizontal " + std::to_string(offsetX) +
                                      " mm, vertikal " + std::to_string(offsetY) + " mm) ";
  // The verb form follows the number of keys passed, not the number of distinct labels.
  std::string s = cause + (keys.size() == 1 ? "ragt dieses Feld " : "ragen diese Felder ") + FormPaperName(kind) + " " +
                  (printerMargin ? std::string(kPrinterMargin) : std::string("über den Rand des Blattes"_cp)) + ": ";
  // Each box by its label, as the calibration sheet names it; a label said once.
  std::vector<std::string> said;
  for (const std::string& key : keys) {
    const std::string label = BoxLabel(key);
    bool again = false;
    for (const std::string& l : said) again = again || l == label;
    if (again) continue;
    if (!said.empty()) s += ", ";
    s += std::string(kOpen) + label + std::string(kClose);
    said.push_back(label);
  }
  return s + ".";
}
