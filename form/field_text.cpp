/*
 * Escaping and unescaping undo each other for typed text. "a<br>b" escapes to "a<lt>br>b", which
 * FieldTextLines turns back into the literal "a<br>b", with no line break.
 */
#include "form/field_text.h"

std::string EscapeFieldText(std::string_view text) {
  std::string escaped;
  escaped.reserve(text.size());
  for (char c : text) {
    if (c == '<')
      escaped += "<lt>";
    else
      escaped += c;
  }
  return escaped;
}

std::string FieldTextLines(std::string_view value) {
  std::string lines;
  lines.reserve(value.size());
  for (size_t i = 0; i < value.size();) {
    if (value.compare(i, 4, "<br>") == 0) {
      lines += '\n';
      i += 4;
    } else if (value.compare(i, 4, "<lt>") == 0) {
      lines += '<';
      i += 4;
    } else {
      lines += value[i++];
    }
  }
  return lines;
}
