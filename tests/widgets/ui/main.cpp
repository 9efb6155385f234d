// Widget tests of the markup view on the offscreen platform with the program's font mapping
// and the skin values that start-up sets.
#include <gtest/gtest.h>

#include <QApplication>

#include "platform/fonts.h"
#include "ui/skin_settings.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  QApplication app(argc, argv);
  platform::InstallFontSubstitutions();
  ui::GetSkinSettings().linkCursorId = 132;
  return RUN_ALL_TESTS();
}
