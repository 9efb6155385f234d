/*
 * Runs the sender dialog as a user would: each test queues a callback with OnNextModal that types
 * into the dialog and clicks it while RunSenderDialog shows it modally, then checks the return
 * value and what reached data.ini in a temporary program folder. MessageBoxAnswers gives the
 * answers to message boxes and records their texts, FolderEvents counts file events in the data
 * folder, and SmallTmpfs mounts a small file system on which writing can be made to fail. The
 * tests cover cancelling, saving all eleven keys in order, doubts about IBAN, BIC and texts too
 * long for printed forms, failed writes, edit limits and the display of stored values.
 */
#include "app/absender_dlg.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "dialog_driver.h"
#include "platform/widgets/edit.h"
#include "platform/widgets/message_box.h"
#include "settings/data_ini.h"
#include "tests/unit/settings/folder_events.h"
#include "tests/unit/settings/small_tmpfs.h"
#include "tests/unit/settings/temp_program_folder.h"
#include "tests/widgets/platform_widgets/message_box_answers.h"
#include "text/cp1252.h"
#include "text/cp1252_literal.h"
#include "ui/controls/label_ctrl.h"
#include "ui/html_ctrl.h"

namespace {

using namespace text::literals;
using testing_app::OnNextModal;
using testing_app::Type;

// The ids of the eleven edits the dialog exchanges with data.ini; 1022 is the one the first start
// fills with "Deutschland".
constexpr int kEdits[] = {1008, 1009, 1010, 1011, 1022, 1016, 1017, 1018, 1019, 1024, 1025};

// dynamic_cast gives nullptr when the item is not a platform::Edit, which the first test asserts
// before using it.
platform::Edit* EditOf(QWidget* dialog, int id) {
  return dynamic_cast<platform::Edit*>(static_cast<platform::Dialog*>(dialog)->GetDlgItem(id));
}

// In these tests id 1 is the button that saves and closes, id 2 the one that closes without
// saving.
void Click(QWidget* dialog, int id) {
  QTest::mouseClick(static_cast<platform::Dialog*>(dialog)->GetDlgItem(id), Qt::LeftButton);
}

TEST(SenderDialog, FirstStartOpensEmptyButTheCountryAndCancelWritesNothing) {
  testing_app::ModalStepsScope modalSteps;
  TempProgramFolder folder;
  OnNextModal([](QWidget* dialog) {
    EXPECT_EQ(dialog->windowTitle(), "Absender");
    for (const int id : kEdits) {
      ASSERT_NE(EditOf(dialog, id), nullptr) << id;
      EXPECT_EQ(EditOf(dialog, id)->text(), id == 1022 ? "Deutschland" : "") << id;
    }
    Type(EditOf(dialog, 1008), "Eva");
    // Closing with id 2 must discard the typed text.
    Click(dialog, 2);
  });
  EXPECT_FALSE(app::RunSenderDialog(nullptr));
  // Nothing typed is stored, and the file is not even created.
  EXPECT_FALSE(std::filesystem::exists(folder.DataFile("data.ini")));
}

TEST(SenderDialog, CancelAfterTypingLeavesTheFileAsItWas) {
  testing_app::ModalStepsScope modalSteps;
  TempProgramFolder folder;
  // The lines end in CR LF, so the comparison after cancelling is byte for byte.
  const std::string before = "[GLOBAL]\r\nName=Eva\r\nGebuehr=150\r\n";
  folder.WriteDataFile("data.ini", before);
  OnNextModal([](QWidget* dialog) {
    EXPECT_EQ(EditOf(dialog, 1008)->text(), "Eva");
    EditOf(dialog, 1010)->setFocus();
    Type(EditOf(dialog, 1010), QString::fromUtf8("Gänseweg 3"));
    // Escape closes like id 2, with the dialog's result false.
    QTest::keyClick(EditOf(dialog, 1010), Qt::Key_Escape);
  });
  EXPECT_FALSE(app::RunSenderDialog(nullptr));
  EXPECT_EQ(folder.ReadDataFile("data.ini"), before);
}

TEST(SenderDialog, OkWritesAllElevenKeysAsTyped) {
  testing_app::ModalStepsScope modalSteps;
  TempProgramFolder folder;
  OnNextModal([](QWidget* dialog) {
    auto* name = EditOf(dialog, 1008);
    name->setFocus();
    // The blanks before and after the name are kept when it is saved.
    Type(name, QString::fromUtf8(" Jürgen Groß "));
    auto* stadt = EditOf(dialog, 1011);
    stadt->setFocus();
    Type(stadt, QString::fromUtf8("80331 München"));
    QTest::keyClick(stadt, Qt::Key_Return);  // Enter is OK
  });
  EXPECT_TRUE(app::RunSenderDialog(nullptr));
  const CDataIni ini;
  // CDataIni returns CP1252 bytes, so the expected text is a CP1252 literal.
  EXPECT_EQ(ini.GetStadt(), "80331 München"_cp);
  // Every key is written, so the absent country is now stored; texts as typed, blanks included.
  const std::string file = folder.ReadDataFile("data.ini");
  EXPECT_NE(file.find("\nName= Jürgen Groß \r"_cp), std::string::npos) << file;
  for (const char* key : {"Name=", "Name2=", "Strasse=", "Stadt=", "Land=Deutschland",
                          "Bank=", "Blz=", "Kto=", "Inhaber=", "Iban=", "Bic="}) {
    EXPECT_NE(file.find(std::string("\n") + key), std::string::npos) << key;
  }
  // In the order of the dialog's exchange.
  EXPECT_LT(file.find("\nStadt="), file.find("\nLand="));
  EXPECT_LT(file.find("\nLand="), file.find("\nBank="));
  EXPECT_LT(file.find("\nInhaber="), file.find("\nIban="));
}

TEST(SenderDialog, DoubtfulIbanOrBicIsNamedBeforeItIsKept) {
  testing_app::ModalStepsScope modalSteps;
  TempProgramFolder folder;
  MessageBoxAnswers boxes;
  boxes.SetNextAnswer(platform::kIdNo);   // the wrong IBAN: back to the field
  boxes.SetNextAnswer(platform::kIdYes);  // the short BIC: keep it anyway
  OnNextModal([&boxes](QWidget* dialog) {
    auto* iban = EditOf(dialog, 1024);
    auto* bic = EditOf(dialog, 1025);
    iban->setFocus();
    Type(iban, "DE88 3704 0044 0532 0130 00");
    bic->setFocus();
    Type(bic, "COBADEF");
    Click(dialog, 1);
    // Answering No keeps the dialog open at the IBAN, so the BIC doubt only comes with the next
    // OK.
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_NE(boxes.shown[0].find("IBAN „DE88 3704 0044 0532 0130 00“ hat falsche Prüfziffern"_cp), std::string::npos)
        << boxes.shown[0];
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), iban);
    EXPECT_EQ(iban->selectedText(), "DE88 3704 0044 0532 0130 00");
    Type(iban, "DE89 3704 0044 0532 0130 00");  // replaces the selected text
    Click(dialog, 1);
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_NE(boxes.shown[1].find("BIC „COBADEF“ hat nicht die Form einer BIC"_cp), std::string::npos)
        << boxes.shown[1];
  });
  EXPECT_TRUE(app::RunSenderDialog(nullptr));
  const CDataIni ini;
  // Blanks are stored as typed; the IBAN is not normalised.
  EXPECT_EQ(ini.GetIban(), "DE89 3704 0044 0532 0130 00");  // blanks as typed
  EXPECT_EQ(ini.GetBic(), "COBADEF");
}

TEST(SenderDialog, OkWritesTheFileOnceWithEveryKey) {
  testing_app::ModalStepsScope modalSteps;
  TempProgramFolder folder;
  folder.WriteDataFile("data.ini", "[GLOBAL]\r\nGebuehr=150\r\n");
  // Counts file events in the data folder, to see how the file was replaced.
  FolderEvents events(folder.Path() / "daten");
  ASSERT_TRUE(events.Watching());
  OnNextModal([](QWidget* dialog) {
    EditOf(dialog, 1024)->setFocus();
    Type(EditOf(dialog, 1024), "DE02120300000000202051");
    Click(dialog, 1);
  });
  events.Take("data.ini");  // the reading that filled the dialog
  EXPECT_TRUE(app::RunSenderDialog(nullptr));
  const FolderEvents::Counts counts = events.Take("data.ini");
  EXPECT_EQ(counts.movedTo, 1);      // one new file renamed into place ...
  EXPECT_EQ(counts.closedWrite, 0);  // ... and no write onto the file itself
  // The eleven keys are appended after the existing Gebuehr line in dialog order, and the
  // untouched country is stored as Deutschland.
  EXPECT_EQ(folder.ReadDataFile("data.ini"),
            "[GLOBAL]\r\nGebuehr=150\r\nName=\r\nName2=\r\nStrasse=\r\nStadt=\r\nLand=Deutschland\r\nBank=\r\n"
            "Blz=\r\nKto=\r\nInhaber=\r\nIban=DE02120300000000202051\r\nBic=\r\n");
}

// OK onto a file that cannot be written: a message naming the file and the reason, the dialog
// stays open with what was typed; once the cause is gone, OK stores it.
TEST(SenderDialog, UnwritableFileKeepsTheDialogOpenWithTheTypedValues) {
  // Each case makes the file unwritable and returns what undoes that.
  using Undo = std::function<void()>;
  struct Case {
    const char* what;
    const char* reason;  // UTF-8
    // Cases that need the small mounted file system are skipped where it cannot be mounted.
    bool needsMount;
    std::function<Undo(const TempProgramFolder&, const SmallTmpfs&)> prepare;
  };
  const std::string old = "[GLOBAL]\r\nName=Alt\r\n";
  const Case cases[] = {
      {"folder in place of data.ini", "Ordner", false,
       [](const TempProgramFolder& folder, const SmallTmpfs&) -> Undo {
         std::filesystem::create_directory(folder.DataFile("data.ini"));
         // The undo refers to the folder by reference; it runs inside the same loop pass, while
         // the folder still exists.
         return [&folder] { std::filesystem::remove(folder.DataFile("data.ini")); };
       }},
      {"full disk", "Der Datenträger ist voll.", true,
       [&old](const TempProgramFolder& folder, const SmallTmpfs& disk) -> Undo {
         folder.WriteDataFile("data.ini", old);
         disk.Fill();
         return [&disk] { disk.Unfill(); };
       }},
      {"read-only disk", "Der Datenträger ist schreibgeschützt.", true,
       [&old](const TempProgramFolder& folder, const SmallTmpfs& disk) -> Undo {
         folder.WriteDataFile("data.ini", old);
         EXPECT_TRUE(disk.SetReadOnly(true));
         return [&disk] { EXPECT_TRUE(disk.SetReadOnly(false)); };
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing_app::ModalStepsScope modalSteps;
    TempProgramFolder folder;
    SmallTmpfs disk(folder.Path() / "daten");
    if (c.needsMount && !disk.Available()) {
      // A skip is printed rather than failed, so machines that cannot mount still run the other
      // cases.
      std::cout << "skipped: " << c.what << ": " << disk.WhyNot() << "\n";
      continue;
    }
    // Prepared before the dialog runs, so the first OK meets the unwritable file.
    const Undo undo = c.prepare(folder, disk);
    MessageBoxAnswers messages;
    // One answer for the one error message; after the undo, the second OK must save without
    // another message.
    messages.SetNextAnswer(platform::kIdOk);
    bool stayedOpen = false;
    OnNextModal([&](QWidget* dialog) {
      auto* name = EditOf(dialog, 1008);
      name->setFocus();
      // Selecting all makes the typed name replace the stored one instead of extending it.
      name->selectAll();
      Type(name, QString::fromUtf8("Jürgen Groß"));
      Click(dialog, 1);
      // Checked right after the failed OK, before the cause is undone.
      stayedOpen = dialog->isVisible() && EditOf(dialog, 1008)->text() == QString::fromUtf8("Jürgen Groß");
      undo();
      Click(dialog, 1);
    });
    EXPECT_TRUE(app::RunSenderDialog(nullptr));
    EXPECT_TRUE(stayedOpen);
    ASSERT_EQ(messages.shown.size(), 1u);
    const std::string& text = messages.shown[0];
    EXPECT_NE(text.find(folder.DataFile("data.ini").string()), std::string::npos) << text;
    // The reason is written here in UTF-8 and converted to CP1252, the encoding of the message
    // text.
    EXPECT_NE(text.find(text::FromUtf8Lossy(c.reason)), std::string::npos) << text;
    // The saved name in CP1252 bytes shows that the second OK stored it.
    EXPECT_EQ(CDataIni().GetName(), "J\xFCrgen Gro\xDF");
  }
}

TEST(SenderDialog, LimitsHeadingsAndLabels) {
  TempProgramFolder folder;
  app::CAbsenderDlg dialog;
  // Created without a modal run, so the test reads the controls directly and destroys the dialog
  // itself.
  ASSERT_TRUE(dialog.Create(nullptr));
  const std::pair<int, int> limits[] = {{1008, 39}, {1009, 39}, {1010, 39}, {1011, 39}, {1016, 27}, {1017, 8},
                                        {1018, 10}, {1019, 27}, {1022, 0},  {1024, 0},  {1025, 0}};
  for (const auto& [id, limit] : limits) EXPECT_EQ(EditOf(&dialog, id)->GetLimitText(), limit) << id;
  auto* blz = EditOf(&dialog, 1017);
  blz->setFocus();
  Type(blz, "1234567890");
  // With a limit of 8, the last two typed digits are dropped.
  EXPECT_EQ(blz->text(), "12345678");
  for (const int id : {1020, 1021}) {
    auto* heading = dynamic_cast<ui::CLabelCtrl*>(dialog.GetDlgItem(id));
    ASSERT_NE(heading, nullptr) << id;
    EXPECT_EQ(heading->GetBackgroundColor(), platform::Rgb(0, 0, 0));
    EXPECT_EQ(heading->GetTextColor(), platform::Rgb(255, 255, 255));
  }
  EXPECT_EQ(dialog.GetDlgItemText(1021), "<b> Ihre Absenderadresse");
  EXPECT_EQ(dialog.GetDlgItemText(1004), "Name (Zeile1):");
  EXPECT_NE(dynamic_cast<ui::CHtmlCtrl*>(dialog.GetDlgItem(1003)), nullptr);
  EXPECT_TRUE(dialog.GetDlgItem(ui::kContentPanelId)->isHidden());
  dialog.DestroyWindow();
}

TEST(SenderDialog, StoredDataShowsInTheEdits) {
  testing_app::ModalStepsScope modalSteps;
  testing_app::StartupSkin skin;
  TempProgramFolder folder;
  // The file uses LF line ends and CP1252 bytes; the edits must show them as Unicode text.
  folder.WriteDataFile("data.ini",
                       "[GLOBAL]\nName=J\xFCrgen Gro\xDF GmbH\nName2=Abt. \xC4nderungen\nStrasse=Stra\xDF"
                       "e 5\nStadt=80331 M\xFCnchen\nBank=Sparkasse\nBlz=70050000\nKto=1234567890\nInhaber=J. "
                       "Gro\xDF\nLand=\nIban=DE12700500001234567890\nBic=SSKMDEMM\n");
  OnNextModal([](QWidget* dialog) {
    EXPECT_EQ(EditOf(dialog, 1008)->text(), QString::fromUtf8("Jürgen Groß GmbH"));
    EXPECT_EQ(EditOf(dialog, 1009)->text(), QString::fromUtf8("Abt. Änderungen"));
    EXPECT_EQ(EditOf(dialog, 1011)->text(), QString::fromUtf8("80331 München"));
    EXPECT_EQ(EditOf(dialog, 1022)->text(), "");  // an empty stored country stays empty
    EXPECT_EQ(EditOf(dialog, 1018)->text(), "1234567890");
    EXPECT_EQ(EditOf(dialog, 1025)->text(), "SSKMDEMM");
    testing_app::SaveScreenshot(dialog, "absender");
    Click(dialog, 2);
  });
  EXPECT_FALSE(app::RunSenderDialog(nullptr));
}

}  // namespace

namespace {

// Every form kind is checked when the dialog is closed: a bank name of 27 letters fits the letter
// form (131 mm) but never the parcel's 30 mm box, a name of 39 letters fits the parcel's joined
// name line only below 8 points (36 characters at 8 points in 63 mm) and not the 41 mm of the form
// for abroad. Nein goes back to the first such edit and writes nothing; Ja keeps the texts.
TEST(SenderDialog, OkNamesEveryTextThatWillNotFitSomeFormKind) {
  testing_app::ModalStepsScope modalSteps;
  TempProgramFolder folder;
  folder.WriteDataFile("data.ini", "[GLOBAL]\r\nName=Eva\r\n");
  MessageBoxAnswers boxes;
  // No for the first box about texts that will not fit, Yes for the second, in that order.
  boxes.SetNextAnswer(platform::kIdNo);
  boxes.SetNextAnswer(platform::kIdYes);
  bool stayedOpen = false;
  QWidget* focused = nullptr;
  OnNextModal([&](QWidget* dialog) {
    EditOf(dialog, 1016)->setFocus();
    Type(EditOf(dialog, 1016), "Sparkasse Nordwestmecklenbg");  // 27
    EditOf(dialog, 1008)->setFocus();
    EditOf(dialog, 1008)->selectAll();
    // Selecting all replaces the stored name; the new one is 39 characters.
    Type(EditOf(dialog, 1008), "Holzspielwaren und Drechslerei Gaertner");  // 39
    Click(dialog, 1);
    stayedOpen = dialog->isVisible();
    focused = QApplication::focusWidget();
    // After No the dialog stays open with the focus in the first named edit, and nothing has been
    // written.
    EXPECT_EQ(focused, EditOf(dialog, 1008)) << "the first box named: the name line of the parcel form";
    // The same doubts are shown again and answered Yes, so the texts are saved.
    Click(dialog, 1);
  });
  EXPECT_TRUE(app::RunSenderDialog(nullptr));
  EXPECT_TRUE(stayedOpen);
  ASSERT_EQ(boxes.shown.size(), 2u);
  const std::string& said = boxes.shown[0];
  for (const char* sentence : {"Die Zeile aus „Name (Zeile1)“ und „Name (Zeile2)“ (Meine Adresse) passt auf dem "
                               "Paketschein nur in eine Schrift unter 8 Punkt, und die ganze Adresse würde so klein "
                               "gedruckt. Bitte kürzen Sie die beiden Texte auf zusammen höchstens 34 Zeichen.",
                               "Der Text von „Bank“ (Meine Adresse) passt nicht in sein Feld auf dem Paketschein.",
                               "Der Text von „Name (Zeile1)“ (Meine Adresse) passt nicht in sein Feld auf dem "
                               "Auslandsbeleg."}) {
    EXPECT_NE(said.find(text::FromUtf8Lossy(sentence)), std::string::npos) << text::ToUtf8(said);
  }
  // The letter form is never named, because it takes both texts.
  EXPECT_EQ(said.find("Nachnahmeformular"), std::string::npos) << "the letter form takes both";
  // After Yes the bank name is stored even though it will not fit the parcel form.
  EXPECT_EQ(CDataIni().GetString("Bank", ""), "Sparkasse Nordwestmecklenbg");

  // Texts that fit every form close the dialog without a word.
  boxes.shown.clear();
  OnNextModal([&](QWidget* dialog) {
    EditOf(dialog, 1016)->setFocus();
    EditOf(dialog, 1016)->selectAll();
    Type(EditOf(dialog, 1016), "Sparkasse Nord");
    EditOf(dialog, 1008)->setFocus();
    EditOf(dialog, 1008)->selectAll();
    Type(EditOf(dialog, 1008), "Versand Eva");
    Click(dialog, 1);
  });
  EXPECT_TRUE(app::RunSenderDialog(nullptr));
  EXPECT_TRUE(boxes.shown.empty()) << (boxes.shown.empty() ? "" : text::ToUtf8(boxes.shown[0]));
}

}  // namespace
