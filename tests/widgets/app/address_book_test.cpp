// The address choice as an address book: a window that grows and remembers its size, sorting,
// deleting several addresses with one question and restoring them, editing against another
// running copy, merging doubles (the journal follows) and exporting the rows shown.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>
#include <algorithm>
#include <fstream>
#include <sstream>

#include "app/address_edit_dlg.h"
#include "app/address_list_model.h"
#include "app/doubles_dlg.h"
#include "app/formular_dlg.h"
#include "app/suchen_auswahl_dlg.h"
#include "dialog_driver.h"
#include "markup_answers.h"
#include "platform/widgets/edit.h"
#include "platform/widgets/file_dialog.h"
#include "platform/widgets/message_box.h"
#include "settings/data_ini.h"
#include "store/address_csv.h"
#include "store/address_store.h"
#include "store/journal.h"
#include "store/printed_entry.h"
#include "tests/support/pg_test_server.h"
#include "tests/unit/settings/temp_program_folder.h"
#include "tests/unit/store/other_process.h"
#include "text/cp1252.h"
#include "text/cp1252_literal.h"

namespace {

using namespace text::literals;
using testing_app::OnNextModal;
using testing_app::Type;

// Only the first four texts vary; the country, the "Rechnung" text, the empty field and the date
// are the same for every entry the tests store.
store::AddressEntry Entry(std::string_view name, std::string_view name2, std::string_view strasse,
                          std::string_view stadt) {
  return {
      std::string(name), std::string(name2), std::string(strasse), std::string(stadt), "Deutschland", "Rechnung", "",
      "12.03.2015"};
}

class AddressBook : public ::testing::Test {
 protected:
  // Every message box goes to this hook instead of the screen: its text is kept in boxes and it
  // answers OK, so no box blocks a test and each test can check what was said.
  AddressBook() {
    platform::SetMessageBoxHookForTesting([this](std::string_view text, unsigned) {
      boxes.emplace_back(text);
      return platform::kIdOk;
    });
  }
  // The hooks are cleared because the message box hook captures this fixture, which is gone once
  // the test ends.
  ~AddressBook() override {
    platform::SetMessageBoxHookForTesting(nullptr);
    platform::SetOpenFileNameHookForTesting(nullptr);
    platform::SetSaveFileNameHookForTesting(nullptr);
  }

  // Stores the entry the way a print does and returns the number it was given; a failure only
  // fails the expectation, so the test goes on with whatever number came back.
  int32_t Store(const store::AddressEntry& entry) {
    const store::StoredEntry stored = store::StorePrintedEntry(store::GetAddressStore(), entry, 0, {});
    EXPECT_TRUE(stored.Stored()) << stored.reason;
    return stored.nummer;
  }

  // Opens the choice for the term and runs `steps` once it shows.
  void Open(const std::string& term, const std::function<void(app::CSuchenAuswahlDlg&)>& steps) {
    // OnNextModal must be set before DoModal, because DoModal blocks until the dialog ends. The
    // steps wait for the loading first, so Shown sees every row. If the steps leave the dialog
    // open, it is cancelled here, otherwise DoModal would never return.
    app::CSuchenAuswahlDlg dialog;
    dialog.term = term;
    OnNextModal([&](QWidget*) {
      dialog.WaitUntilLoaded();
      steps(dialog);
      if (dialog.isVisible()) dialog.EndDialog(platform::kDialogCancel);
    });
    dialog.DoModal();
  }

  // The numbers in the order the list shows them, which changes with sorting.
  static std::vector<int32_t> Shown(const app::CSuchenAuswahlDlg& d) { return d.GetModel()->Numbers(); }
  // The selection is cleared first, so only the given numbers end up selected. RowOf looks up each
  // number's current row, so this still works after a sort has moved the rows.
  static void Select(app::CSuchenAuswahlDlg& d, std::initializer_list<int32_t> numbers) {
    QItemSelectionModel* selection = d.GetList()->selectionModel();
    selection->clearSelection();
    for (int32_t nummer : numbers) {
      selection->select(d.GetModel()->index(d.GetModel()->RowOf(nummer), 0),
                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
  }
  static void Click(app::CSuchenAuswahlDlg& d, int id) { QTest::mouseClick(d.GetDlgItem(id), Qt::LeftButton); }
  // Clicks 5 pixels into the column's title, halfway down the header, so sorting goes through the
  // header click rather than a direct call to sort.
  static void ClickTitle(QTableView& list, int column) {
    QHeaderView* header = list.horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(header->sectionViewportPosition(column) + 5, header->height() / 2));
  }

  testing_app::StartupSkin skin;
  testing_app::ModalStepsScope modalSteps;
  TempProgramFolder folder;
  MarkupAnswers markup;
  // Texts of every message box shown during the test, in order, filled by the hook set in the
  // constructor.
  std::vector<std::string> boxes;
};

// The fixture's Store and Open drive this test, and each later test in this file uses the same two
// helpers.
TEST_F(AddressBook, TheListFillsItsWindowAndTheWindowKeepsItsSizeAndColumns) {
  Store(Entry("Herrn", "Hans Zander", "Am Markt 1", "10115 Berlin"));
  Store(Entry("Frau", "Eva Müller"_cp, "Hauptstr. 5", "80331 München"_cp));
  Open("", [](app::CSuchenAuswahlDlg& d) {
    QTableView* list = d.GetList();
    const QRect listBefore = list->geometry();
    const QRect okBefore = d.GetDlgItem(platform::kDialogOk)->geometry();
    const QSize before = d.size();
    ASSERT_LT(before.width(), 760);
    ASSERT_LT(before.height(), 700);
    // Growing the window must grow the list by the same amount. For example, a 600 wide window
    // grows by 160, so the list widens by 160 and OK moves 160 to the right.
    d.resize(760, 700);
    QApplication::processEvents();
    EXPECT_EQ(list->geometry().width(), listBefore.width() + 760 - before.width());
    EXPECT_EQ(list->geometry().height(), listBefore.height() + 700 - before.height());
    EXPECT_EQ(d.GetDlgItem(platform::kDialogOk)->geometry().topLeft(),
              okBefore.topLeft() + QPoint(760 - before.width(), 700 - before.height()));
    // The buttons stay below the list.
    EXPECT_GT(d.GetDlgItem(app::CSuchenAuswahlDlg::kDeleteButtonId)->geometry().top(), list->geometry().bottom());
    // A width that is not the default, so the next open can show it was saved.
    list->setColumnWidth(2, 333);
  });
  // On closing, the window size is saved as "width,height".
  EXPECT_EQ(CDataIni().Get(settings::keys::kAuswahlFenster), "760,700");
  const std::string widths = CDataIni().Get(settings::keys::kAuswahlSpalten);
  // The widths are saved as a comma-separated list. Finding ",333," needs a column on each side of
  // column 2.
  EXPECT_NE(widths.find(",333,"), std::string::npos) << widths;
  // A second open takes its size and column widths from the saved settings.
  Open("", [](app::CSuchenAuswahlDlg& d) {
    EXPECT_EQ(d.size(), QSize(760, 700));
    EXPECT_EQ(d.GetList()->columnWidth(2), 333);
  });
}

TEST_F(AddressBook, TitlesSortTheRowsTheSelectionStaysAndEqualNamesGoByNumber) {
  const int32_t a = Store(Entry("Herrn", "Otto Kurz", "Ring 3", "1010 Wien"));
  const int32_t b = Store(Entry("Frau", "Eva Lang", "Ring 4", "04109 Leipzig"));
  const int32_t c = Store(Entry("Herrn", "Otto Kurz", "Ring 3", "1010 Wien"));
  const int32_t d2 = Store(Entry("Firma", "Ärzte GmbH"_cp, "Am Markt 2", "50667 Köln"_cp));
  Open("", [&](app::CSuchenAuswahlDlg& d) {
    // Before any title is clicked, the rows come in the order they were stored.
    EXPECT_EQ(Shown(d), (std::vector<int32_t>{a, b, c, d2}));  // as stored
    Select(d, {c});
    ClickTitle(*d.GetList(), app::AddressListModel::kName2);
    // Letters as the code page orders them after upper-casing (Ä after Z); the two Otto Kurz side
    // by side, told apart by their numbers.
    EXPECT_EQ(Shown(d), (std::vector<int32_t>{b, a, c, d2}));
    // The selection follows its address to its new row rather than staying on the old row.
    EXPECT_EQ(d.SelectedNumbers(), std::vector<int32_t>{c});
    // Clicking the same title again reverses the order, ties included: c now comes before a.
    ClickTitle(*d.GetList(), app::AddressListModel::kName2);
    EXPECT_EQ(Shown(d), (std::vector<int32_t>{d2, c, a, b}));
    // Sorting by number gives back the stored order, because the numbers rose as the entries were
    // stored.
    ClickTitle(*d.GetList(), app::AddressListModel::kNummer);
    EXPECT_EQ(Shown(d), (std::vector<int32_t>{a, b, c, d2}));
    QTest::keyClick(d.GetList(), Qt::Key_Return);
  });
}

TEST_F(AddressBook, SeveralDeletedWithOneQuestionComeBackUnderTheirNumbers) {
  const int32_t a = Store(Entry("Herrn", "Otto Kurz", "Ring 3", "1010 Wien"));
  const int32_t b = Store(Entry("Frau", "Eva Lang", "Ring 4", "04109 Leipzig"));
  const int32_t c = Store(Entry("Firma", "Kühne"_cp, "Schloßallee 3"_cp, "10115 Berlin"));
  // A copy taken before the delete, to compare with what the restore brings back.
  store::Address before;
  ASSERT_EQ(store::GetAddressStore().Find(c, before), store::Lookup::kFound);
  Open("", [&](app::CSuchenAuswahlDlg& d) {
    QWidget* restore = d.GetDlgItem(app::CSuchenAuswahlDlg::kRestoreButtonId);
    // Restore has nothing to bring back until something is deleted.
    EXPECT_FALSE(restore->isEnabled());
    Select(d, {a, c});
    // The delete question goes through markup, which gives answer 1 to confirm it. Only one
    // question is asked for both addresses.
    markup.SetNextAnswer(1);
    QTest::keyClick(d.GetList(), Qt::Key_Delete);
    ASSERT_EQ(markup.shown.size(), 1u);
    EXPECT_EQ(markup.shown[0].text.rfind("<strong>2 Adressen l\xF6schen</strong>", 0), 0u) << markup.shown[0].text;
    // The deleted rows leave the list and the store at once, not when the dialog closes.
    EXPECT_EQ(Shown(d), std::vector<int32_t>{b});
    store::Address gone;
    EXPECT_EQ(store::GetAddressStore().Find(a, gone), store::Lookup::kMissing);
    EXPECT_EQ(store::GetAddressStore().Find(c, gone), store::Lookup::kMissing);
    ASSERT_TRUE(restore->isEnabled());
    Click(d, app::CSuchenAuswahlDlg::kRestoreButtonId);
    // The restored addresses come back under their old numbers, after the remaining row, and
    // selected again.
    EXPECT_EQ(Shown(d), (std::vector<int32_t>{b, a, c}));
    EXPECT_EQ(d.SelectedNumbers(), (std::vector<int32_t>{a, c}));
    // One restore empties what was deleted, so the button turns off again.
    EXPECT_FALSE(restore->isEnabled());
  });
  store::Address back;
  ASSERT_EQ(store::GetAddressStore().Find(c, back), store::Lookup::kFound);
  EXPECT_TRUE(store::SameTextsAndDates(back, before));
  // No plain message box appears: the question came through markup. The streamed text is read only
  // when the check fails.
  EXPECT_TRUE(boxes.empty()) << boxes.front();
}

TEST_F(AddressBook, AnEditIsStoredAndAChangeByAnotherCopyIsNeverOverwritten) {
  const int32_t a = Store(Entry("Herrn", "Otto Kurz", "Ring 3", "1010 Wien"));
  const int32_t b = Store(Entry("Frau", "Eva Lang", "Ring 4", "04109 Leipzig"));
  // Sets up the handler for the edit dialog, then clicks Edit, which opens that dialog modally. It
  // checks the line limit, replaces the whole second name with the typed text, runs meanwhile
  // while the dialog is still open, and stores with Return.
  const auto editName2 = [](app::CSuchenAuswahlDlg& d, const QString& typed, const std::function<void()>& meanwhile) {
    OnNextModal(
        [&](QWidget* window) {
          auto* edit = dynamic_cast<app::CAddressEditDlg*>(window);
          ASSERT_NE(edit, nullptr);
          auto* name2 = dynamic_cast<platform::Edit*>(edit->GetDlgItem(app::form_ids::kName2));
          ASSERT_NE(name2, nullptr);
          EXPECT_EQ(name2->GetLimitText(), kAddressLineChars);
          name2->setFocus();
          name2->selectAll();
          Type(name2, typed);
          if (meanwhile) meanwhile();
          QTest::keyClick(name2, Qt::Key_Return);
        },
        &d);
    Click(d, app::CSuchenAuswahlDlg::kEditButtonId);
  };
  Open("", [&](app::CSuchenAuswahlDlg& d) {
    Select(d, {b});
    editName2(d, QString::fromUtf8("Eva Lange-Weiß"), {});
    EXPECT_EQ(d.GetModel()->TextAt(d.GetModel()->RowOf(b), app::AddressListModel::kName2), "Eva Lange-Weiß"_cp);
    // While the dialog is open another running copy changes the same address.
    Select(d, {a});
    // The other copy writes Strasse "Ring 30" into the file store. The lambda reports whether that
    // write was done.
    editName2(d, "Otto Kurzweil", [a] {
      HeldByOtherProcess other([a] {
        store::Address there;
        if (store::GetFileAddressStore().Find(a, there) != store::Lookup::kFound) return false;
        there.Strasse = "Ring 30";
        return store::GetFileAddressStore().UpdateIfHeld(there).state == store::HeldWrite::State::kDone;
      });
    });
    // Storing after the other copy's change gives one box, saying the address was changed in
    // another program.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("in einem anderen Programm ge\xE4ndert"), std::string::npos) << boxes[0];
    // The list shows what is stored now.
    EXPECT_EQ(d.GetModel()->TextAt(d.GetModel()->RowOf(a), app::AddressListModel::kStrasse), "Ring 30");
    EXPECT_EQ(d.GetModel()->TextAt(d.GetModel()->RowOf(a), app::AddressListModel::kName2), "Otto Kurz");
  });
  store::Address now;
  ASSERT_EQ(store::GetAddressStore().Find(a, now), store::Lookup::kFound);
  EXPECT_EQ(now.Name2, "Otto Kurz");
  EXPECT_EQ(now.Strasse, "Ring 30");
  ASSERT_EQ(store::GetAddressStore().Find(b, now), store::Lookup::kFound);
  EXPECT_EQ(now.Name2, "Eva Lange-Weiß"_cp);
}

TEST_F(AddressBook, DoublesAreMergedIntoTheOnePrintedLastAndTheJournalFollows) {
  // a, b and c are one customer spelled three ways: umlauts against "ue", ß against "ss",
  // capitals, a doubled space and a small-letter city. other differs from all of them.
  const int32_t a = Store(Entry("Herrn", "Jürgen Kühne"_cp, "Schloßallee 3"_cp, "10115 Berlin"));
  const int32_t other = Store(Entry("Frau", "Eva Lang", "Ring 4", "04109 Leipzig"));
  const int32_t b = Store(Entry("HERRN", "Juergen Kuehne", "Schlossallee 3", "10115 Berlin"));
  const int32_t c = Store(Entry("Herrn", "Jürgen  Kühne"_cp, "Schlossallee 3", "10115 berlin"));
  // b was printed last (all today: the later entry counts as the later print).
  for (int32_t nummer : {a, c}) {
    store::JournalRow row;
    row.nummer = nummer;
    row.name2 = "Kühne"_cp;
    std::string message;
    ASSERT_TRUE(store::journal::Record(row, message)) << message;
  }
  Open("", [&](app::CSuchenAuswahlDlg& d) {
    OnNextModal(
        [&](QWidget* window) {
          auto* doubles = dynamic_cast<app::CDoublesDlg*>(window);
          ASSERT_NE(doubles, nullptr);
          QTreeWidget* tree = doubles->GetTree();
          // One group with the three spellings; other has no double and forms no group.
          ASSERT_EQ(tree->topLevelItemCount(), 1);
          QTreeWidgetItem* group = tree->topLevelItem(0);
          ASSERT_EQ(group->childCount(), 3);
          // Kept: the highest number of equal print dates, ticked; the others not.
          EXPECT_EQ(group->child(0)->text(0), QString::number(c));
          EXPECT_EQ(group->child(0)->checkState(0), Qt::Checked);
          // Ticking another keeps that one instead.
          group->child(1)->setCheckState(0, Qt::Checked);
          EXPECT_EQ(group->child(0)->checkState(0), Qt::Unchecked);
          EXPECT_EQ(group->child(1)->text(0), QString::number(a));
          QTest::keyClick(tree, Qt::Key_Return);
        },
        &d);
    Click(d, app::CSuchenAuswahlDlg::kDoublesButtonId);
    // Only the kept a and the unrelated other remain.
    EXPECT_EQ(Shown(d), (std::vector<int32_t>{a, other}));
  });
  store::Address gone;
  EXPECT_EQ(store::GetAddressStore().Find(b, gone), store::Lookup::kMissing);
  EXPECT_EQ(store::GetAddressStore().Find(c, gone), store::Lookup::kMissing);
  std::vector<int32_t> journal;
  std::string message;
  // Both journal rows, first written for a and c, now carry a's number.
  ASSERT_TRUE(store::journal::Read([&](const store::JournalRow& row) { journal.push_back(row.nummer); }, message));
  EXPECT_EQ(journal, (std::vector<int32_t>{a, a}));
  // The journal window reads a time range: it names the kept one as well.
  journal.clear();
  // Reading the whole time range from 0 to INT64_MAX must give the same rows as Read.
  ASSERT_TRUE(store::journal::ReadRange(
      0, INT64_MAX, [&](const store::JournalRow& row) { journal.push_back(row.nummer); }, message));
  EXPECT_EQ(journal, (std::vector<int32_t>{a, a}));
}

TEST_F(AddressBook, ExportWritesTheRowsShownAsTheAddressToolDoes) {
  Store(Entry("Herrn", "Hans Zander", "Am Markt 1", "10115 Berlin"));
  const int32_t b = Store(Entry("Frau", "Eva Müller"_cp, "Hauptstr. 5", "80331 München"_cp));
  Store(Entry("Firma", "Ärzte GmbH"_cp, "Am Markt 2", "50667 Köln"_cp));
  const std::string target = (folder.Path() / "export.csv").string();
  // The save dialog is replaced by a hook that always returns the target file.
  platform::SetSaveFileNameHookForTesting([&](std::string_view, std::string_view) { return target; });
  // The term "markt" matches the two "Am Markt" addresses but not Müller, so only those two rows
  // are shown and exported.
  Open("markt", [&](app::CSuchenAuswahlDlg& d) {
    ASSERT_EQ(Shown(d).size(), 2u);
    Click(d, app::CSuchenAuswahlDlg::kExportButtonId);
  });
  std::ifstream in(target, std::ios::binary);
  std::stringstream content;
  content << in.rdbuf();
  const std::string csv = content.str();
  // The file starts with the UTF-8 mark and the header line.
  ASSERT_EQ(csv.rfind(std::string(store::kUtf8Mark) + store::kCsvHeader + "\n", 0), 0u) << csv;
  EXPECT_NE(csv.find("Hans Zander"), std::string::npos);
  // The name is stored in the code page, but the export must hold its UTF-8 bytes, which is what
  // this plain literal holds.
  EXPECT_NE(csv.find("Ärzte GmbH"), std::string::npos);  // UTF-8
  EXPECT_EQ(csv.find("Müller"), std::string::npos);
  // Three line ends: the header and the two rows shown.
  EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 3);
  ASSERT_EQ(boxes.size(), 1u);
  // One box reports how many addresses were written.
  EXPECT_EQ(boxes[0].rfind("2 Adressen nach ", 0), 0u) << boxes[0];
  (void)b;
}

TEST_F(AddressBook, OnTheServerTheRowsStreamInAndDeletedOnesComeBackUnderTheirNumbers) {
  std::string why;
  testing_pg::TestServer* server = testing_pg::TestServer::Get(why);
  // Without a test server the test is skipped rather than failed.
  if (!server) GTEST_SKIP() << why;
  // Writing the database key to the settings points the address store at a fresh database on the
  // server.
  ASSERT_TRUE(CDataIni().WriteString(store::kAddressDatabaseKey, server->CreateDatabase()));
  // The addresses are imported as numbers 1 to 300: as checked below, number 6 holds "Kunde 5", so
  // index i gets number i + 1.
  std::vector<store::Address> addresses(300);
  for (size_t i = 0; i < addresses.size(); ++i) {
    addresses[i].Name = "Herrn";
    addresses[i].Name2 = "Kunde " + std::to_string(i);
    addresses[i].Stadt = "10115 Berlin";
  }
  // Two of the same customer, spelled differently.
  addresses[10].Strasse = "Hauptstr. 5";
  // Index 11 (number 12) is the same customer as index 10 (number 11), in capitals and with
  // "straße".
  addresses[11].Name2 = "KUNDE 10";
  addresses[11].Strasse = "Hauptstraße 5"_cp;
  ASSERT_EQ(store::GetAddressStore().Import(addresses).written, addresses.size());
  Open("", [&](app::CSuchenAuswahlDlg& d) {
    ASSERT_EQ(d.GetModel()->rowCount(), 300);
    // Numbers 5 and 6 hold "Kunde 4" and "Kunde 5".
    Select(d, {5, 6});
    markup.SetNextAnswer(1);
    QTest::keyClick(d.GetList(), Qt::Key_Delete);
    EXPECT_EQ(d.GetModel()->rowCount(), 298);
    store::Address gone;
    EXPECT_EQ(store::GetAddressStore().Find(5, gone), store::Lookup::kMissing);
    Click(d, app::CSuchenAuswahlDlg::kRestoreButtonId);
    EXPECT_EQ(d.GetModel()->rowCount(), 300);
    // Return accepts the doubles dialog as ticked, which keeps the later entry.
    OnNextModal([](QWidget* window) { QTest::keyClick(window, Qt::Key_Return); }, &d);
    Click(d, app::CSuchenAuswahlDlg::kDoublesButtonId);
    // 11 and 12 are the same customer; the later entry is kept.
    EXPECT_EQ(d.GetModel()->RowOf(11), -1);
    EXPECT_NE(d.GetModel()->RowOf(12), -1);
  });
  store::Address back;
  ASSERT_EQ(store::GetAddressStore().Find(6, back), store::Lookup::kFound);
  // Number 6 came back with its old text.
  EXPECT_EQ(back.Name2, "Kunde 5");
  EXPECT_EQ(store::GetAddressStore().Find(11, back), store::Lookup::kMissing);
  EXPECT_EQ(store::GetAddressStore().Find(12, back), store::Lookup::kFound);
}

}  // namespace
