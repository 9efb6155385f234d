#pragma once
// The program's own cursors and bitmaps, looked up by resource number.

#include <QCursor>
#include <QImage>
#include <optional>

namespace res {

inline constexpr int kIdbCheckMarks = 131;   // 39 × 13: empty box, ticked box, grey-ticked box
inline constexpr int kIdcLinkHand = 132;     // 32 × 32 monochrome pointing hand
inline constexpr int kIdbRowPictures = 130;  // 2000 × 16: 125 row pictures, 0x800080 as mask colour
inline constexpr int kIdbAbout = 138;        // 32 × 32 picture of the about box, transparent around it

// A null image when the program has no bitmap of that number.
QImage LoadBitmap(int id);
// Nothing when the program has no cursor of that number. Needs a QGuiApplication.
std::optional<QCursor> LoadCursor(int id);

}  // namespace res
