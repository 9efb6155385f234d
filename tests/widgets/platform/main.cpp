// Tests of the window-system layer run on the offscreen platform with the program's font mapping.
#include <gtest/gtest.h>

#include <QGuiApplication>

#include "platform/fonts.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  QGuiApplication app(argc, argv);
  platform::InstallFontSubstitutions();
  return RUN_ALL_TESTS();
}
