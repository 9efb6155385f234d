// The main of the widget tests: a QApplication on the offscreen platform with a pinned locale and
// time zone and the program's font mapping, so that a test program run by hand sees what CTest
// gives it.
#include <gtest/gtest.h>

#include <QApplication>

#include <ctime>

#include "platform/fonts.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("LC_ALL", "C.UTF-8");
#ifndef _WIN32
  // The C library of Windows reads no zone names; there the system's zone counts.
  qputenv("TZ", "Europe/Berlin");
  tzset();
#endif
  QApplication app(argc, argv);
  platform::InstallFontSubstitutions();
  return RUN_ALL_TESTS();
}
