#pragma once
// Font faces the forms and dialogs ask for, mapped to scalable fonts installed here.
// A bitmap font would be left out of a PDF and print as specks, so none is ever chosen.

#include <QString>
#include <string_view>

namespace platform {

// The installed family used for a requested face ("Courier New" -> "Liberation Mono").
// Faces without a mapping are returned unchanged.
QString MapFontFace(std::string_view face);

// Registers the mapping with Qt as well, so widgets that name the faces directly get the same
// fonts. Safe to call more than once; needs a QGuiApplication.
void InstallFontSubstitutions();

}  // namespace platform
