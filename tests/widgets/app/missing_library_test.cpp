// The start-up without the Vimbrel library (none lies beside this test's executable): the main
// window is up with its view, the plain message box names the library, and after OK the
// program ends without a main window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>
#include <fstream>

#include "app/beleg_app.h"
#include "app/vimbrel_client.h"
#include "platform/widgets/message_box.h"
#include "settings/folders.h"
#include "test_view.h"
#include "vimbrel/vimbrel_api.h"

namespace {

TEST(StartupWithoutLibrary, MessageThenTheProgramEnds) {
  QTemporaryDir folder;
  settings::SetProgramFolder(folder.path().toStdString() + "/");
  TestView* view = nullptr;
  int imports = 0;
  app::CBelegApp application([&](int) -> ui::CResizeDlg* { return view = new TestView; },
                             [&](ui::CResizeDlg&, const std::string&) { ++imports; });

  std::vector<std::string> shown;
  bool frameVisibleDuringBox = false;
  unsigned boxType = 0xFFFF;
  platform::SetMessageBoxHookForTesting([&](std::string_view text, unsigned type) {
    shown.emplace_back(text);
    boxType = type;
    frameVisibleDuringBox = application.GetMainWnd() && application.GetMainWnd()->isVisible() && view;
    return platform::kIdOk;
  });

  EXPECT_FALSE(application.InitInstance(app::CommandLine("/import:/tmp/eintrag.txt")));
  platform::SetMessageBoxHookForTesting(nullptr);

  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0],
            "Es fehlen Programmdateien im Installationsordner (" VIMBREL_LIBRARY_NAME
            "). Eventuell wurde das Programm auf "
            "einen anderen Computer kopiert, oder Windows neu installiert. Bitte installieren Sie das Programm "
            "erneut, damit das Programm einwandfrei arbeiten kann. Bereits eingegebene Daten bleiben dabei erhalten.");
  EXPECT_EQ(boxType, platform::mb::kOk);
  EXPECT_TRUE(frameVisibleDuringBox);
  EXPECT_EQ(application.GetMainWnd(), nullptr);
  EXPECT_FALSE(app::IsVimbrelLoaded());
  EXPECT_EQ(imports, 0);  // the start-up stops before the import
  EXPECT_EQ(application.ExitInstance(), 0);

  // The whole run ends with a failure code, so a caller sees that the program did not run.
  platform::SetMessageBoxHookForTesting([](std::string_view, unsigned) { return platform::kIdOk; });
  EXPECT_EQ(application.Run(app::CommandLine("")), 1);
  platform::SetMessageBoxHookForTesting(nullptr);
}

}  // namespace
