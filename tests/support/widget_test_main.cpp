// The main of the widget tests: a QApplication on the offscreen platform with a pinned locale and
// time zone and the program's font mapping, so that a test program run by hand sees what CTest
// gives it.
#include <gtest/gtest.h>

#include <QApplication>

#include <cstdlib>
#include <ctime>

#include "platform/fonts.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  setenv("LC_ALL", "C.UTF-8", 1);
  setenv("TZ", "Europe/Berlin", 1);
  tzset();
  QApplication app(argc, argv);
  platform::InstallFontSubstitutions();
  return RUN_ALL_TESTS();
}
