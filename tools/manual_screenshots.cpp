// Pictures of the program's windows for the manual, rendered on the offscreen platform with the
// sample data, so the manual always shows the program as it is built.
//   borvenda_manual_screenshots OUTPUT_FOLDER PICTURE_FOLDER SENDER_INI ENTRY_FILE
// The sender comes from SENDER_INI (a data.ini), the consignment from ENTRY_FILE (an entry file);
// both are copied into a program folder of its own, so the user's data never shows up.

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <filesystem>
#include <string>

#include "app/formular_dlg.h"
#include "app/main_child_frame.h"
#include "app/main_frame.h"
#include "app/vimbrel_client.h"
#include "platform/fonts.h"
#include "settings/folders.h"
#include "ui/skin_settings.h"

namespace fs = std::filesystem;

namespace {

bool Save(const QImage& image, const fs::path& file) {
  if (image.isNull() || !image.save(QString::fromStdString(file.string()))) {
    std::fprintf(stderr, "Kann %s nicht schreiben.\n", file.c_str());
    return false;
  }
  return true;
}

// The pull-down as it opens under its menu title.
QImage GrabPulldown(app::CMainFrame& frame, const QString& title) {
  for (QAction* action : frame.menuBar()->actions()) {
    if (action->text() != title || !action->menu()) continue;
    QMenu* menu = action->menu();
    menu->popup(frame.mapToGlobal(frame.menuBar()->actionGeometry(action).bottomLeft()));
    QTest::qWait(50);
    QImage image = menu->grab().toImage();
    menu->hide();
    return image;
  }
  return {};
}

bool PrepareProgramFolder(const fs::path& folder, const fs::path& pictures, const fs::path& senderIni) {
  std::error_code ec;
  fs::create_directories(folder / "daten", ec);
  if (ec) return false;
  for (const char* picture : {"post_iban.gif", "paket800.gif", "inkasso800.gif", "ausland800.gif", "bg0.jpg"}) {
    fs::copy_file(pictures / picture, folder / picture, fs::copy_options::overwrite_existing, ec);
    if (ec) {
      std::fprintf(stderr, "Bild fehlt: %s\n", (pictures / picture).c_str());
      return false;
    }
  }
  fs::copy_file(senderIni, folder / "daten" / "data.ini", fs::copy_options::overwrite_existing, ec);
  return !ec;
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc != 5) {
    std::fprintf(stderr, "Aufruf: %s AUSGABEORDNER BILDERORDNER DATA_INI EINTRAGSDATEI\n", argv[0]);
    return 2;
  }
  const fs::path out = argv[1], pictures = argv[2], senderIni = argv[3], entryFile = fs::absolute(argv[4]);
  QTemporaryDir temp;
  if (!temp.isValid()) return 1;
  // The offscreen screen is 800 pixels wide by default, and the toolbar sizes its buttons by the
  // screen: a screen of an ordinary office monitor shows them as a user sees them.
  const QString screenConfig = temp.filePath(QStringLiteral("screen.json"));
  {
    QFile config(screenConfig);
    if (!config.open(QIODevice::WriteOnly)) return 1;
    config.write(R"({"screens": [{"name": "Bildschirm", "x": 0, "y": 0, "width": 1280, "height": 800,
                    "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
  }
  qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(screenConfig));
  QApplication application(argc, argv);
  platform::InstallFontSubstitutions();
  const fs::path folder = fs::path(temp.path().toStdString()) / "Borvenda";
  if (!PrepareProgramFolder(folder, pictures, senderIni)) return 1;
  settings::SetProgramFolder(folder.string());
  std::error_code ec;
  fs::create_directories(out, ec);

  // The look the start-up gives every window, without the message library.
  const std::string background = (folder / "bg0.jpg").string();
  ui::GetSkinSettings().ApplyStartup(app::kProgramColour, background, 0, 0);

  app::CMainFrame frame([](int view) -> ui::CResizeDlg* { return view == 1 ? new app::CFormularDlg : nullptr; },
                        [](int) { return false; });
  frame.resize(1100, 720);
  frame.show();
  frame.ShowView(app::CMainFrame::kFormView);
  auto* window = dynamic_cast<app::CFormularDlg*>(frame.GetChildFrame()->GetView());
  if (!window) return 1;
  window->ImportEntryFile(entryFile.string());
  QTest::qWait(100);
  // No text cursor in the picture.
  if (QWidget* focus = QApplication::focusWidget()) focus->clearFocus();
  frame.UpdateToolBarButtons();
  QTest::qWait(20);

  bool ok = Save(frame.grab().toImage(), out / "hauptfenster.png");
  ok = Save(GrabPulldown(frame, QStringLiteral("&Programm")), out / "menue-programm.png") && ok;
  return ok ? 0 : 1;
}
