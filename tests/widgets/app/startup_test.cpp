// The start-up with a Vimbrel library beside the executable (the test's stand-in): skin settings
// before the view, the frame maximised with view 1, "/import:", the posted sender command only
// when all four sender lines are empty, "&Info", and the library unloaded at the end.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <QApplication>
#include <QTemporaryDir>
#include <fstream>

#include "app/beleg_app.h"
#include "app/formular_dlg.h"
#include "app/main_child_frame.h"
#include "app/vimbrel_client.h"
#include "borvenda_version.h"
#include "platform/shared_library.h"
#include "settings/folders.h"
#include "test_view.h"
#include "tests/unit/settings/folder_events.h"
#include "tests/widgets/platform_widgets/message_box_answers.h"
#include "text/cp1252_literal.h"
#include "ui/skin_settings.h"

namespace {

using namespace text::literals;
using app::CBelegApp;
using app::CommandLine;

// Each test gets a fresh temporary program folder. Members are built in declaration order, so
// `folder`, `programFolder`, `view` and `imports` all exist before `application` captures `this`.
// The application's view factory creates a TestView only for view number 1 and keeps it in `view`.
// Its import callback records which view received which path.
struct StartupFixture : ::testing::Test {
  QTemporaryDir folder;
  std::string programFolder = folder.path().toStdString() + "/";
  TestView* view = nullptr;
  std::vector<std::pair<TestView*, std::string>> imports;
  // The factory returns null for any number other than 1, so a non-null `view` after start-up
  // means the frame asked for view 1.
  CBelegApp application{
      [this](int number) -> ui::CResizeDlg* { return number == 1 ? (view = new TestView) : nullptr; },
      [this](ui::CResizeDlg& v, const std::string& path) { imports.emplace_back(static_cast<TestView*>(&v), path); }};

  // The program folder and its "daten" subfolder exist before any test calls InitInstance. The
  // global skin settings are reset to their defaults, so values set by an earlier test cannot
  // reach this test's skin checks.
  StartupFixture() {
    settings::SetProgramFolder(programFolder);
    std::filesystem::create_directories(programFolder + "daten");
    ui::GetSkinSettings() = ui::SkinSettings{};
  }
  // This also runs where the test body already called ExitInstance, as in the Info test, so
  // ExitInstance is called twice there.
  ~StartupFixture() override { application.ExitInstance(); }

  // Binary mode keeps the CRLF line ends exactly as given. The "[GLOBAL]" header is always written
  // first, so an empty `lines` gives a file holding only the section header.
  void WriteSettings(const std::string& lines) {
    std::ofstream(programFolder + "daten/data.ini", std::ios::binary) << "[GLOBAL]\r\n" << lines;
  }
  // Returns -1 when no view was created, so that case stays apart from a view that received zero
  // sender commands.
  int SenderCommands() const {
    return view ? static_cast<int>(std::count(view->received.begin(), view->received.end(), app::kCmdSenderAddress))
                : -1;
  }
};

TEST_F(StartupFixture, FrameComesUpMaximisedWithTheViewAfterTheSkinSettings) {
  WriteSettings("Name=Muster GmbH\r\n");
  ASSERT_TRUE(application.InitInstance(CommandLine("")));
  app::CMainFrame* frame = application.GetMainWnd();
  ASSERT_NE(frame, nullptr);
  EXPECT_TRUE(frame->isVisible());
  EXPECT_TRUE(frame->windowState() & Qt::WindowMaximized);
  // View 1 is the only number for which the fixture's factory returns a view.
  EXPECT_EQ(frame->GetCurrentView(), 1);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(frame->GetChildFrame()->GetView(), view);
  EXPECT_TRUE(app::IsVimbrelLoaded());

  // The start-up has filled the skin settings before the view exists; the check below on
  // `familyColourAtCreation` relies on that order.
  const ui::SkinSettings& skin = ui::GetSkinSettings();
  EXPECT_EQ(skin.checkMarkBitmapId, 131);
  EXPECT_EQ(skin.linkCursorId, 132);
  const std::string picture = programFolder + "bg0.jpg";
  for (const ui::SkinFamily* family : {&skin.dialog, &skin.childDialog, &skin.sheet, &skin.page}) {
    EXPECT_EQ(family->familyColor, platform::Rgb(255, 240, 192));
  }
  EXPECT_EQ(skin.dialog.backgroundPicture, picture);
  EXPECT_EQ(skin.childDialog.backgroundPicture, picture);
  EXPECT_EQ(skin.sheet.backgroundPicture, picture);
  // The view was created with the program colour already in place.
  EXPECT_EQ(view->familyColourAtCreation, platform::Rgb(255, 240, 192));
  EXPECT_EQ(QApplication::applicationName(), "Borvenda");
}

TEST_F(StartupFixture, SenderCommandIsPostedOnlyWhenAllFourSenderLinesAreEmpty) {
  // Each pair gives the settings lines and the expected number of sender commands. In case two,
  // all four sender lines are present but empty, and a Bank value alone still counts as empty.
  // Each of the last three cases fills exactly one sender line, which is enough to suppress the
  // command.
  const std::pair<const char*, int> cases[] = {
      {"", 1},  // no settings at all
      {"Name=\r\nName2=\r\nStrasse=\r\nStadt=\r\nBank=Sparkasse\r\n", 1},
      {"Stadt=12345 Musterstadt\r\n", 0},
      {"Name2=Erika Mustermann\r\n", 0},
      {"Strasse=Hauptstr. 1\r\n", 0},
  };
  for (const auto& [settingsLines, expected] : cases) {
    WriteSettings(settingsLines);
    // Cleared so that a start without a view shows up as -1, rather than counting on the previous
    // iteration's view.
    view = nullptr;
    ASSERT_TRUE(application.InitInstance(CommandLine(""))) << settingsLines;
    // Posted, not sent: the view sees it only once the event loop runs.
    EXPECT_EQ(SenderCommands(), 0) << settingsLines;
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(SenderCommands(), expected) << settingsLines;
    // Each case must start from a torn-down application, so the exit happens inside the loop.
    application.ExitInstance();
  }
}

// The first Take discards the events from writing data.ini. After IsSenderMissing, the second Take
// must report exactly one open of the file. That shows the four lines are read in one reading, for
// both a missing result (Bank only) and a present one (Stadt set).
TEST_F(StartupFixture, TheFourSenderLinesAreReadInOneReading) {
  FolderEvents events(programFolder + "daten");
  ASSERT_TRUE(events.Watching());
  for (const auto& [settingsLines, missing] :
       {std::pair<const char*, bool>{"Bank=Sparkasse\r\n", true}, {"Stadt=12345 Musterstadt\r\n", false}}) {
    WriteSettings(settingsLines);
    events.Take("data.ini");
    EXPECT_EQ(app::IsSenderMissing(), missing) << settingsLines;
    EXPECT_EQ(events.Take("data.ini").opened, 1) << settingsLines;
  }
}

// The switch is in upper case, and the quoted path has a space and an upper-case extension. The
// view must receive the path unquoted and otherwise unchanged. A second start without the switch
// must make no import call.
TEST_F(StartupFixture, ImportFileGoesToTheViewWithItsLetterCase) {
  WriteSettings("Name=Muster GmbH\r\n");
  ASSERT_TRUE(application.InitInstance(CommandLine(R"(/IMPORT:"/tmp/Ein Ordner/Eintrag.TXT")")));
  ASSERT_EQ(imports.size(), 1u);
  EXPECT_EQ(imports[0].first, view);
  EXPECT_EQ(imports[0].second, "/tmp/Ein Ordner/Eintrag.TXT");
  application.ExitInstance();

  imports.clear();
  ASSERT_TRUE(application.InitInstance(CommandLine("")));
  EXPECT_TRUE(imports.empty());
}

// A negative fee, a fee with a decimal comma and 1000000 are each reported once. The message names
// data.ini and the fee of 2,00 € that is used instead. 350 and a missing line produce no message.
// The expected text uses the `_cp` literal, so it is compared in that encoding.
TEST_F(StartupFixture, AFeeTheFormsCannotCarryIsReportedOnceAtStart) {
  const std::pair<const char*, bool> cases[] = {
      {"Name=M\r\nGebuehr=-300\r\n", true},
      {"Name=M\r\nGebuehr=2,50\r\n", true},
      {"Name=M\r\nGebuehr=1000000\r\n", true},
      {"Name=M\r\nGebuehr=350\r\n", false},
      {"Name=M\r\n", false},
  };
  for (const auto& [settingsLines, reported] : cases) {
    WriteSettings(settingsLines);
    // Built anew for each case, so `shown` counts only the messages of this start.
    MessageBoxAnswers boxes;
    if (reported) boxes.SetNextAnswer(platform::kIdOk);
    ASSERT_TRUE(application.InitInstance(CommandLine(""))) << settingsLines;
    ASSERT_EQ(boxes.shown.size(), reported ? 1u : 0u) << settingsLines;
    if (reported) {
      EXPECT_NE(boxes.shown[0].find("data.ini"), std::string::npos) << boxes.shown[0];
      EXPECT_NE(boxes.shown[0].find("Es wird die Gebühr von 2,00 € verwendet"_cp), std::string::npos) << boxes.shown[0];
    }
    application.ExitInstance();
  }
}

TEST_F(StartupFixture, InfoShowsTheAboutBoxAndExitUnloadsTheLibrary) {
  WriteSettings("Name=Muster GmbH\r\n");
  ASSERT_TRUE(application.InitInstance(CommandLine("")));
  // With RTLD_NOLOAD, dlopen returns a handle only if the library is already loaded from the
  // executable folder. A non-null handle therefore shows that start-up loaded it; this call does
  // not load it.
  void* handle = dlopen((platform::GetExecutableFolder() + "libvimbrel.so").c_str(), RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(handle, nullptr);
  // These exported functions let the test read how often the library's Info entry was called and
  // the last text it was given.
  auto calls = reinterpret_cast<int (*)()>(dlsym(handle, "FakeVimbrel_InfoCalls"));
  auto text = reinterpret_cast<const char* (*)()>(dlsym(handle, "FakeVimbrel_LastInfoText"));
  ASSERT_TRUE(calls && text);
  const int before = calls();

  // The About command goes through the main frame. It must make exactly one more Info call, with a
  // text that holds the bold program name and the version string.
  EXPECT_TRUE(application.GetMainWnd()->OnCommand(app::kCmdAbout));
  EXPECT_EQ(calls(), before + 1);
  EXPECT_NE(std::string(text()).find("<strong>Borvenda</strong>"), std::string::npos);
  EXPECT_NE(std::string(text()).find(std::string("Version ") + borvenda_version::kText), std::string::npos);
  // dlopen raised the library's reference count, so this dlclose gives it back before ExitInstance
  // is expected to unload the library.
  dlclose(handle);

  application.ExitInstance();
  EXPECT_EQ(application.GetMainWnd(), nullptr);
  EXPECT_FALSE(app::IsVimbrelLoaded());
}

}  // namespace

namespace {

// This test uses the application's own view instead of the fixture's TestView. The entry file
// holds single-byte umlauts and keys in mixed letter case (name, betrag, STADT). All three values
// arrive in the form's entry, with betrag read as the number 1500, and the entry is marked as
// imported.
TEST(StartupWithFormWindow, ImportFileFillsTheFormWindowsEntry) {
  QTemporaryDir folder;
  const std::string programFolder = folder.path().toStdString() + "/";
  settings::SetProgramFolder(programFolder);
  std::filesystem::create_directories(programFolder + "daten");
  std::ofstream(programFolder + "daten/data.ini", std::ios::binary) << "[GLOBAL]\r\nName=Muster GmbH\r\n";
  const std::string entryFile = programFolder + "Eintrag.TXT";
  std::ofstream(entryFile, std::ios::binary) << "name=M\xfcller & S\xf6hne\r\nbetrag=1500\r\nSTADT=Musterstadt\r\n";

  app::CBelegApp application;
  ASSERT_TRUE(application.InitInstance(CommandLine("/import:\"" + entryFile + "\"")));
  auto* form = dynamic_cast<app::CFormularDlg*>(application.GetMainWnd()->GetChildFrame()->GetView());
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(application.GetMainWnd()->GetCurrentView(), 1);
  EXPECT_EQ(form->Entry().name, "M\xfcller & S\xf6hne");
  EXPECT_EQ(form->Entry().stadt, "Musterstadt");
  EXPECT_EQ(form->Entry().betrag, 1500);
  EXPECT_TRUE(form->Entry().imported);
  // The form window's commands reach it through the frame: the parcel form gets the check mark.
  EXPECT_TRUE(application.GetMainWnd()->OnCommand(32785));
  EXPECT_EQ(form->Entry().formKind, 1);
  // Update queries also pass through the frame to the form: the check mark is on 32785, and 32784
  // no longer has it.
  EXPECT_TRUE(application.GetMainWnd()->UpdateCommand(32785).checked);
  EXPECT_FALSE(application.GetMainWnd()->UpdateCommand(32784).checked);
  application.ExitInstance();
}

}  // namespace
