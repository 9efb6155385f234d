#pragma once
// The main form window in a plain frame, in a fresh program folder with the form pictures, the
// store connected to the windows and every message box answered by the test.

#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QWidget>
#include <filesystem>
#include <string>

#include "app/formular_dlg.h"
#include "app/store_messages.h"
#include "platform/widgets/dialog.h"
#include "platform/widgets/edit.h"
#include "tests/unit/settings/temp_program_folder.h"
#include "tests/widgets/app/markup_answers.h"
#include "tests/widgets/platform_widgets/message_box_answers.h"
#include "text/cp1252.h"

class FormWindowFixture : public ::testing::Test {
 protected:
  FormWindowFixture() {
    // The pictures the build drew, so the preview looks as in the program.
    namespace fs = std::filesystem;
    for (const char* picture : {"post_iban.gif", "paket800.gif", "inkasso800.gif", "ausland800.gif"}) {
      std::error_code ignored;
      fs::copy_file(fs::path(BORVENDA_PROGRAM_DIR) / picture, folder.Path() / picture, ignored);
    }
    app::ConnectStoreToWindows();
  }
  ~FormWindowFixture() override {
    if (window) window->DestroyView();
    app::DisconnectStoreFromWindows();
  }

  // Creates the window; the settings file may be written before.
  void Open(int width = 1000, int height = 640) {
    frame.resize(width, height);
    frame.show();
    window = new app::CFormularDlg;
    ASSERT_TRUE(window->CreateView(app::form_ids::kTemplate, app::CFormularDlg::kMenuId, &frame));
    window->setGeometry(0, 0, width, height);
    QApplication::setActiveWindow(&frame);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
  }

  void WriteIni(const std::string& utf8Lines) {
    std::string cp1252;
    ASSERT_TRUE(text::FromUtf8("[GLOBAL]\n" + utf8Lines, cp1252));
    folder.WriteDataFile("data.ini", cp1252);
  }

  platform::Edit* EditOf(int id) { return dynamic_cast<platform::Edit*>(window->GetDlgItem(id)); }
  // The text of a control as UTF-8, for readable comparisons.
  std::string Text(int id) { return text::ToUtf8(window->GetDlgItemText(id)); }
  bool Enabled(int id) { return window->GetDlgItem(id)->isEnabled(); }
  QWidget* Focus() { return QApplication::focusWidget(); }

  // Key by key; letters beyond ASCII arrive as the text of a key without a key code, as a
  // keyboard layout delivers them.
  static void TypeKeys(QWidget* widget, const QString& typed) {
    for (const QChar c : typed) {
      if (c.unicode() < 0x80) {
        QTest::keyClick(widget, c.toLatin1());
      } else {
        QTest::sendKeyEvent(QTest::Press, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
      }
    }
  }
  // Puts the cursor into the edit and replaces its text by typing.
  void TypeInto(int id, const QString& typed) {
    platform::Edit* edit = EditOf(id);
    ASSERT_NE(edit, nullptr) << id;
    edit->setFocus(Qt::MouseFocusReason);
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    TypeKeys(edit, typed);
  }
  // The same, then leaves the edit with Tab as a person would.
  void TypeAndLeave(int id, const QString& typed) {
    TypeInto(id, typed);
    QTest::keyClick(EditOf(id), Qt::Key_Tab);
  }
  void Click(int id) {
    QWidget* w = window->GetDlgItem(id);
    ASSERT_NE(w, nullptr) << id;
    QTest::mouseClick(w, Qt::LeftButton);
  }
  void Command(int id) { window->OnCommand(id, platform::notify::kClicked); }
  // Lets posted commands run.
  static void ProcessPosted() { QCoreApplication::sendPostedEvents(); }

  TempProgramFolder folder;
  MarkupAnswers markup;
  MessageBoxAnswers boxes;
  QWidget frame;
  QPointer<app::CFormularDlg> window;
};
