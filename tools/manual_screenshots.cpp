// Pictures of the program's windows for the manual, rendered on the offscreen platform with the
// sample data, so the manual always shows the program as it is built.
//   borvenda_manual_screenshots OUTPUT_FOLDER PROGRAM_FOLDER SENDER_INI ENTRY_FILE ORDER_LIST
// The sender comes from SENDER_INI (a data.ini), the consignment from ENTRY_FILE (an entry file);
// both are copied into a program folder of its own, so the user's data never shows up. The
// question of "Sammeldruck…" is shown for ORDER_LIST by the message library of PROGRAM_FOLDER.

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTabBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <filesystem>
#include <string>

#include "app/absender_dlg.h"
#include "app/batch_print_command.h"
#include "app/batch_print_dlg.h"
#include "app/formular_dlg.h"
#include "app/main_child_frame.h"
#include "app/main_frame.h"
#include "app/options_sheet.h"
#include "app/order_rows_model.h"
#include "app/suchen_auswahl_dlg.h"
#include "app/suchen_dlg.h"
#include "app/vimbrel_client.h"
#include "output/order_list_pages.h"
#include "platform/fonts.h"
#include "platform/widgets/message_box.h"
#include "platform/widgets/property_sheet.h"
#include "settings/folders.h"
#include "store/address_store.h"
#include "store/printed_entry.h"
#include "text/cp1252_literal.h"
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

// The markup box of the library, grabbed once it is up and then closed.
QImage GrabMarkupBox(const std::string& markup, unsigned type) {
  QImage image;
  QTimer::singleShot(0, [&image] {
    auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!box) return;
    QTest::qWait(50);
    image = box->grab().toImage();
    box->done(platform::kIdCancel);
  });
  app::MarkupMessageBox(markup, type);
  return image;
}

// A modal dialog of the program: `show` opens it; once it is up, `prepare` may click in it, then
// it is grabbed and cancelled.
QImage GrabDialog(const std::function<void()>& show, const std::function<void(QWidget*)>& prepare = {}) {
  QImage image;
  // A dialog may read its data before it shows (the address choice does): wait until it is up.
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!dialog || !dialog->isVisible()) return;
    poll.stop();
    if (prepare) prepare(dialog);
    // No text cursor or selection in the picture.
    if (QWidget* focus = QApplication::focusWidget()) focus->clearFocus();
    for (QLineEdit* edit : dialog->findChildren<QLineEdit*>()) edit->deselect();
    QTest::qWait(50);
    image = dialog->grab().toImage();
    dialog->reject();
  });
  poll.start(10);
  show();
  poll.stop();
  return image;
}

// A few stored addresses for the selection list, as printing would have stored them.
void StoreSampleAddresses() {
  using namespace text::literals;
  const store::AddressEntry samples[] = {
      {std::string("Firma Krämer & Söhne"_cp), std::string("Jürgen Weiß"_cp), std::string("Hauptstraße 12"_cp),
       std::string("80331 München"_cp), "Deutschland", "Rechnung 2026-118", "Kundennummer 4711", "03.03.2026"},
      {"Buchhandlung Seitenweise", "Frau Lange", "Lindenweg 3", std::string("50667 Köln"_cp), "Deutschland",
       "Rechnung 2026-119", "", "05.03.2026"},
      {std::string("Boutique Lumière"_cp), "Mme Durand", "Rue Neuve 3", "69001 Lyon", "Frankreich", "Rechnung 2026-120",
       "", "06.03.2026"},
      {"Herr", std::string("Otto Großmann"_cp), "Am Hang 7", "01067 Dresden", "Deutschland", "Rechnung 2026-121", "",
       "09.03.2026"},
  };
  for (const store::AddressEntry& sample : samples)
    store::StorePrintedEntry(store::GetFileAddressStore(), sample, 0, {});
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
  if (argc != 7) {
    std::fprintf(stderr, "Aufruf: %s AUSGABEORDNER PROGRAMMORDNER DATA_INI EINTRAGSDATEI AUFTRAGSLISTE SHOP_EXPORT\n",
                 argv[0]);
    return 2;
  }
  const fs::path out = argv[1], pictures = argv[2], senderIni = argv[3], entryFile = fs::absolute(argv[4]),
                 orderList = fs::absolute(argv[5]), shopExport = fs::absolute(argv[6]);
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

  // The dialogs over the window, with the same data.
  ok = Save(GrabDialog([&] { app::RunSenderDialog(window); }), out / "absender.png") && ok;
  ok = Save(GrabDialog([&] { app::CSuchenDlg(window).DoModal(); }), out / "suchen.png") && ok;
  StoreSampleAddresses();
  ok = Save(GrabDialog([&] { app::CSuchenAuswahlDlg(window).DoModal(); }), out / "auswahl.png") && ok;
  ok = Save(GrabDialog([&] { app::RunOptionsSheet(window, window->Entry().formKind); }), out / "optionen-druck.png") &&
       ok;
  auto secondTab = [](QWidget* dialog) {
    auto* sheet = dynamic_cast<platform::PropertySheet*>(dialog);
    auto* tabs = sheet ? dynamic_cast<QTabBar*>(sheet->GetDlgItem(platform::kSheetTabControlId)) : nullptr;
    if (tabs) QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(1).center());
  };
  ok = Save(GrabDialog([&] { app::RunOptionsSheet(window, window->Entry().formKind); }, secondTab),
            out / "optionen-gebuehr.png") &&
       ok;

  // The Sammeldruck dialog with the shop's export and the profile guessed from its header, the
  // first Austrian order chosen.
  ok = Save(GrabDialog(
                [&] {
                  // From the shop's folder as a user keeps it, not from the source tree.
                  const fs::path shown = folder / "Bestellungen" / "export.csv";
                  std::error_code copyError;
                  fs::create_directories(shown.parent_path(), copyError);
                  fs::copy_file(shopExport, shown, fs::copy_options::overwrite_existing, copyError);
                  app::CSammeldruckDlg dialog(window, Nachnahmebrief);
                  if (!copyError && dialog.LoadFile(shown.string())) dialog.exec();
                },
                [](QWidget* shown) {
                  auto* dialog = dynamic_cast<app::CSammeldruckDlg*>(shown);
                  if (dialog) dialog->RowView()->setCurrentIndex(dialog->Rows().index(5, app::OrderRowsModel::kName));
                }),
            out / "sammeldruck-dialog.png") &&
       ok;

  // The question of "Sammeldruck…" for the sample order list, in the library's own box.
  app::SetVimbrelFolderForTesting(settings::WithTrailingSeparator(pictures.string()));
  if (!app::InitVimbrel(app::kProgramColour, background, app::kVersionStringId)) {
    std::fprintf(stderr, "libvimbrel.so fehlt in %s\n", pictures.c_str());
    return 1;
  }
  OrderListCount count;
  output::FailureMessage message;
  if (!output::CheckOrderListFile(orderList.string(), Nachnahmebrief, count, message)) {
    std::fprintf(stderr, "%s\n", message.Utf8().c_str());
    return 1;
  }
  const std::string question = app::BatchPrintQuestion(orderList.filename().string(), count);
  ok = Save(GrabMarkupBox(question, platform::mb::kOkCancel | platform::mb::kIconQuestion),
            out / "sammeldruck-frage.png") &&
       ok;
  app::ExitVimbrel();
  return ok ? 0 : 1;
}
