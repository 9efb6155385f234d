#include "app/beleg_app.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QScreen>
#include <QTranslator>

#include "app/formular_dlg.h"
#include "app/main_child_frame.h"
#include "app/store_messages.h"
#include "app/vimbrel_client.h"
#include "form/money_fee.h"
#include "platform/qt_text.h"
#include "platform/widgets/command_event.h"
#include "platform/widgets/message_box.h"
#include "res/strings.h"
#include "settings/cached_data_ini.h"
#include "settings/data_ini.h"
#include "settings/folders.h"
#include "text/cp1252_literal.h"
#include "ui/skin_settings.h"

namespace app {

using namespace text::literals;

CBelegApp::CBelegApp()
    : CBelegApp([](int view) -> ui::CResizeDlg* { return view == CMainFrame::kFormView ? new CFormularDlg : nullptr; },
                [](ui::CResizeDlg& view, const std::string& path) {
                  if (auto* form = dynamic_cast<CFormularDlg*>(&view)) form->ImportEntryFile(path);
                }) {}

CBelegApp::CBelegApp(CMainFrame::ViewFactory viewFactory, EntryImport entryImport)
    : viewFactory_(std::move(viewFactory)), entryImport_(std::move(entryImport)) {}

CBelegApp::~CBelegApp() = default;

bool IsSenderMissing() {
  // One read of the file for the four keys.
  const CachedDataIni ini;
  namespace keys = settings::keys;
  for (const settings::TextKey& key : {keys::kName, keys::kName2, keys::kStrasse, keys::kStadt}) {
    if (!ini.Get(key).empty()) return false;
  }
  return true;
}

void ReportInvalidFee(QWidget* parent) {
  const CDataIni ini;
  const FeeSetting fee = ReadFee(ini);
  if (fee.valid) return;
  std::string text = std::string("Die Gebühr „"_cp) + fee.stored.substr(0, 40) + std::string("“ in „"_cp) +
                     ini.GetFilePath() +
                     std::string("“ passt nicht auf die Formulare: Sie muss eine Zahl von Cent zwischen 0 und "_cp) +
                     std::to_string(kMaxFormAmount) + std::string(" sein.\n\nEs wird die Gebühr von "_cp) +
                     FormatMoney(settings::keys::kGebuehr.def) +
                     std::string(" verwendet; unter „Einstellungen“ lässt sie sich ändern."_cp);
  platform::MessageBox(text, platform::mb::kOk | platform::mb::kIconExclamation, parent);
}

bool CBelegApp::InitInstance(const CommandLine& commandLine) {
  const std::string programName = res::LoadString(57344).value_or("");
  // The caption of the platform's message boxes.
  QApplication::setApplicationName(platform::ToQString(programName));
  // Qt's own dialogs (the print and file dialogs) speak German like the rest of the program, where
  // the translations are installed, and show dates and month names as Germans read them whatever
  // the machine's language is.
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  if (!qtTranslator_) {
    qtTranslator_ = std::make_unique<QTranslator>();
    if (qtTranslator_->load(QLocale(QLocale::German, QLocale::Germany), QStringLiteral("qtbase"), QStringLiteral("_"),
                            QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
      QApplication::installTranslator(qtTranslator_.get());
    }
  }

  // The address store asks its questions and shows its errors in the program's boxes.
  ConnectStoreToWindows();

  ui::SkinSettings& skin = ui::GetSkinSettings();
  skin.checkMarkBitmapId = kCheckMarkBitmapId;
  skin.linkCursorId = kLinkCursorId;

  mainFrame_ = std::make_unique<CMainFrame>(viewFactory_, [this](int command) { return OnCommand(command); });

  // Colour and picture go to the library and to every skinned window family before the first
  // of them (the form window) is created.
  const std::string picture = GetProgramFolder() + "bg0.jpg";
  InitVimbrel(kProgramColour, picture, kVersionStringId);
  skin.ApplyStartup(kProgramColour, picture, kLinkCursorId, kCheckMarkBitmapId);

  // Without a window manager nobody maximises the window; it then covers the screen by itself.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) mainFrame_->setGeometry(screen->availableGeometry());
  mainFrame_->showMaximized();
  mainFrame_->ShowView(CMainFrame::kFormView);

  if (!IsVimbrelLoaded()) {
    platform::MessageBox(res::LoadString(res::kIdsMissingLibrary).value_or(""), platform::mb::kOk, mainFrame_.get());
    mainFrame_.reset();
    return false;
  }

  ReportInvalidFee(mainFrame_.get());

  if (commandLine.Has("/import:")) {
    ui::CResizeDlg* view = mainFrame_->GetChildFrame()->GetView();
    if (view && entryImport_) entryImport_(*view, commandLine.Value("/import:"));
  }

  // Posted, so the sender dialog opens once the message loop runs.
  if (IsSenderMissing()) platform::PostCommand(mainFrame_.get(), kCmdSenderAddress);
  return true;
}

int CBelegApp::ExitInstance() {
  mainFrame_.reset();
  DisconnectStoreFromWindows();
  ExitVimbrel();
  return 0;
}

int CBelegApp::Run(const CommandLine& commandLine) {
  if (!InitInstance(commandLine)) {
    ExitInstance();
    // Started without its library the program did not run: the caller must see that.
    return 1;
  }
  const int code = QApplication::exec();
  const int exitCode = ExitInstance();
  return code != 0 ? code : exitCode;
}

bool CBelegApp::OnCommand(int command) {
  if (command != kCmdAbout) return false;
  ShowAboutBox(mainFrame_.get());
  return true;
}

}  // namespace app
