/*
 * Drives the address search end to end through its modal windows: RunAddressSearch opens the term
 * dialog, then either loads a single hit straight into a FormEntry, reports that nothing was
 * found, or shows a selection list where rows can be sorted, chosen and deleted. The SearchFlow
 * fixture stores five printed addresses and presets the entry so that any write to it shows.
 * Because each dialog blocks inside RunAddressSearch, a test queues its handlers with OnNextModal
 * before the call, and SearchFor chains the term handler with an optional list handler. Message
 * boxes are answered by a hook and markup boxes by MarkupAnswers, so no user is needed.
 */
#include "app/search_flow.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QTableView>
#include <QTest>

#include "app/address_list_model.h"
#include "app/suchen_auswahl_dlg.h"
#include "app/suchen_dlg.h"
#include "dialog_driver.h"
#include "markup_answers.h"
#include "platform/qt_text.h"
#include "platform/widgets/edit.h"
#include "platform/widgets/message_box.h"
#include "store/address_store.h"
#include "store/feedback.h"
#include "store/file/address_file.h"
#include "store/file/address_record.h"
#include "store/file/record_file.h"
#include "store/printed_entry.h"
#include "tests/unit/settings/temp_program_folder.h"
#include "tests/unit/store/other_process.h"
#include "tests/unit/store/store_test_util.h"
#include "text/cp1252.h"
#include "text/cp1252_literal.h"
#include "time/date.h"
#include "ui/markup.h"

namespace {

using namespace text::literals;
using testing_app::OnNextModal;
using testing_app::Type;

// verwendung, verwendung2 and datum are fixed so that tests vary only the searched fields; the
// shared date "12.03.2015" puts every address into the list when it is the search term.
store::AddressEntry Address(std::string_view name, std::string_view name2, std::string_view strasse,
                            std::string_view stadt, std::string_view land = "Deutschland") {
  store::AddressEntry a;
  a.name = name;
  a.name2 = name2;
  a.strasse = strasse;
  a.stadt = stadt;
  a.land = land;
  a.verwendung = "Rechnung";
  a.verwendung2 = "Kunde";
  a.datum = "12.03.2015";
  return a;
}

// Counts how often a selection list was shown.
class ShowWatcher : public QObject {
 public:
  // The filter sits on the application object, so it also sees Show events of dialogs created deep
  // inside RunAddressSearch. Removing it in the destructor keeps the application from calling a
  // destroyed filter.
  ShowWatcher() { qApp->installEventFilter(this); }
  ~ShowWatcher() override { qApp->removeEventFilter(this); }
  int listsShown = 0;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Only selection lists are counted, and false lets every event pass on unchanged, so watching
    // never alters the dialogs.
    if (event->type() == QEvent::Show && dynamic_cast<app::CSuchenAuswahlDlg*>(watched)) ++listsShown;
    return false;
  }
};

class SearchFlow : public ::testing::Test {
 protected:
  // Tests index numbers[0] to numbers[4] in this order. The preset name, betrag and loadedNumber
  // are values a search would never write, which lets ExpectEntryUnchanged detect any change.
  SearchFlow() {
    // Numbers 1 to 5 in file order.
    numbers.push_back(store::StorePrintedEntry(store::GetFileAddressStore(),
                                               Address("Herrn", "Hans Zander", "Am  Markt 1", "10115 Berlin"), 0, {})
                          .nummer);
    numbers.push_back(store::StorePrintedEntry(store::GetFileAddressStore(),
                                               Address("Frau", "Eva Müller"_cp, "Hauptstr. 5", "80331 München"_cp), 0,
                                               {})
                          .nummer);
    numbers.push_back(store::StorePrintedEntry(store::GetFileAddressStore(),
                                               Address("Firma Ärzte GmbH"_cp, "", "Am Markt 2", "50667 Köln"_cp), 0, {})
                          .nummer);
    numbers.push_back(store::StorePrintedEntry(store::GetFileAddressStore(),
                                               Address("Herrn", "Otto Kurz", "Ring 3", "1010 Wien", "Österreich"_cp), 0,
                                               {})
                          .nummer);
    numbers.push_back(store::StorePrintedEntry(store::GetFileAddressStore(),
                                               Address("Frau", "Ida Schmidt", "MÜLLERSTR. 7"_cp, "89073 Ulm"), 0, {})
                          .nummer);
    entry.name = "vorher";
    entry.betrag = 1234;
    entry.loadedNumber = 77;
  }

  // Types the term into the term dialog and presses Enter; `then` runs with the list if it shows.
  void SearchFor(const QString& term, std::function<void(app::CSuchenAuswahlDlg&)> then = {}) {
    // This handler runs once the term dialog is open. The list handler is queued from inside it,
    // before Enter is pressed, so it is in place when the search opens the list.
    OnNextModal([this, term, then](QWidget* window) {
      auto* termDialog = dynamic_cast<app::CSuchenDlg*>(window);
      ASSERT_NE(termDialog, nullptr);
      auto* edit = dynamic_cast<platform::Edit*>(termDialog->GetDlgItem(app::CSuchenDlg::kTermEditId));
      ASSERT_NE(edit, nullptr);
      // The term edit must already have the keyboard when the dialog opens, so that typing needs
      // no click first.
      EXPECT_EQ(termDialog->focusWidget(), edit);
      Type(edit, term);
      if (then) {
        OnNextModal(
            [then](QWidget* list) {
              auto* choice = dynamic_cast<app::CSuchenAuswahlDlg*>(list);
              ASSERT_NE(choice, nullptr);
              then(*choice);
            },
            window);
      }
      // Enter starts the search. If no `then` was given and a list shows anyway, no handler is
      // queued for it.
      QTest::keyClick(edit, Qt::Key_Return);
    });
  }

  // Widens the list's int32_t numbers to long long, so they compare with expectations built from
  // `numbers`.
  static std::vector<long long> Numbers(const app::CSuchenAuswahlDlg& d) {
    const std::vector<int32_t> shown = d.GetModel()->Numbers();
    return std::vector<long long>(shown.begin(), shown.end());
  }
  static int Rows(const app::CSuchenAuswahlDlg& d) { return d.GetModel()->rowCount(); }
  // Maps the first selected address number back to its current row, which follows any sorting; -1
  // means nothing is selected.
  static int FirstSelected(const app::CSuchenAuswahlDlg& d) {
    const std::vector<int32_t> chosen = d.SelectedNumbers();
    return chosen.empty() ? -1 : d.GetModel()->RowOf(chosen.front());
  }
  // Selects whole rows directly through the selection model, skipping mouse and keyboard. The
  // earlier selection is cleared first so only the given rows count.
  static void Select(app::CSuchenAuswahlDlg& d, std::initializer_list<int> rows) {
    QItemSelectionModel* selection = d.GetList()->selectionModel();
    selection->clearSelection();
    for (int row : rows) {
      selection->select(d.GetModel()->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
  }
  static void ClickOk(app::CSuchenAuswahlDlg& d) { QTest::mouseClick(d.GetDlgItem(1), Qt::LeftButton); }
  static void ClickCancel(app::CSuchenAuswahlDlg& d) { QTest::mouseClick(d.GetDlgItem(2), Qt::LeftButton); }
  static void ClickDelete(app::CSuchenAuswahlDlg& d) {
    QTest::mouseClick(d.GetDlgItem(app::CSuchenAuswahlDlg::kDeleteButtonId), Qt::LeftButton);
  }
  // Clicks 5 pixels right of the section's left edge at half the header height, which lands inside
  // the column's title even when the column is narrow.
  static void ClickTitle(QTableView& list, int column) {
    QHeaderView* header = list.horizontalHeader();
    const QPoint at(header->sectionViewportPosition(column) + 5, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, at);
  }
  // Uses the centre of column 1 of the row as a point that is inside the visible cell.
  static QPoint RowPoint(QTableView& list, int row) { return list.visualRect(list.model()->index(row, 1)).center(); }

  void ExpectEntryUnchanged() const {
    EXPECT_EQ(entry.name, "vorher");
    EXPECT_EQ(entry.betrag, 1234);
    EXPECT_EQ(entry.loadedNumber, 77);
  }

  testing_app::StartupSkin skin;
  testing_app::ModalStepsScope modalSteps;
  // As a member it is constructed before the fixture constructor's body runs, so the folder
  // already exists when the five addresses are stored.
  TempProgramFolder folder;
  std::vector<int32_t> numbers;
  // This is the form state RunAddressSearch writes into; the constructor gives it preset values.
  FormEntry entry;
  // Records every markup box shown, with its text and type, and answers it with the value last
  // given to SetNextAnswer.
  MarkupAnswers markup;
};

// An empty term matches all five addresses, which keep their file order. Cancel returns false and
// leaves the entry alone.
TEST_F(SearchFlow, EmptyTermListsAllInFileOrderAndCancelKeepsTheEntry) {
  SearchFor("", [this](app::CSuchenAuswahlDlg& d) {
    EXPECT_EQ(d.windowTitle(), QString::fromUtf8("Bitte wählen Sie eine Adresse"));
    QTableView* list = d.GetList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(Numbers(d), std::vector<long long>(numbers.begin(), numbers.end()));
    const char* titles[] = {"Nummer", "Firma/Anrede", "Name", "Straße", "Ort", "Land", "zuletzt gedruckt"};
    for (int c = 0; c < 7; ++c) {
      EXPECT_EQ(list->model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString(), QString::fromUtf8(titles[c]));
    }
    const auto cell = [list](int row, int column) { return list->model()->index(row, column).data().toString(); };
    EXPECT_EQ(cell(1, 0), QString::number(numbers[1]));
    EXPECT_EQ(cell(1, 2), QString::fromUtf8("Eva Müller"));
    EXPECT_EQ(cell(1, 4), QString::fromUtf8("80331 München"));
    EXPECT_EQ(cell(3, 5), QString::fromUtf8("Österreich"));
    CDate today;
    today.SetToday();
    // StorePrintedEntry ran today in the constructor, so the last-printed column shows today's
    // date and not the stored datum.
    EXPECT_EQ(cell(1, 6), QString::fromStdString(today.Format()));  // printed today
    for (int c = 0; c < 7; ++c) EXPECT_GT(list->columnWidth(c), 0) << c;
    // The town column lies whole inside the list.
    EXPECT_LE(list->columnViewportPosition(4) + list->columnWidth(4), list->viewport()->width());
    testing_app::SaveScreenshot(&d, "suchen_auswahl");
    ClickCancel(d);
  });
  EXPECT_FALSE(app::RunAddressSearch(nullptr, entry));
  ExpectEntryUnchanged();
}

TEST_F(SearchFlow, CancellingTheTermDialogKeepsTheEntry) {
  OnNextModal([](QWidget* window) {
    EXPECT_EQ(window->windowTitle(), "Suchen");
    testing_app::SaveScreenshot(window, "suchen");
    // Escape on the focused edit closes the term dialog, so no search runs and RunAddressSearch
    // returns false.
    QTest::keyClick(window->focusWidget(), Qt::Key_Escape);
  });
  EXPECT_FALSE(app::RunAddressSearch(nullptr, entry));
  ExpectEntryUnchanged();
}

TEST_F(SearchFlow, SingleMatchIsLoadedWithoutTheList) {
  ShowWatcher watcher;
  SearchFor("zander");
  // A single hit must be loaded directly, and the watcher proves that the list never appeared.
  ASSERT_TRUE(app::RunAddressSearch(nullptr, entry));
  EXPECT_EQ(watcher.listsShown, 0);
  EXPECT_EQ(entry.name, "Herrn");
  EXPECT_EQ(entry.name2, "Hans Zander");
  EXPECT_EQ(entry.strasse, "Am  Markt 1");
  EXPECT_EQ(entry.stadt, "10115 Berlin");
  EXPECT_EQ(entry.land, "Deutschland");
  EXPECT_EQ(entry.verwendung, "Rechnung");
  EXPECT_EQ(entry.verwendung2, "Kunde");
  // Today's consignment; the stored date of the last one stays in the record.
  CDate today;
  today.SetToday();
  // datum becomes today's date even though the record was stored with "12.03.2015".
  EXPECT_EQ(entry.datum, today.Format());
  // betrag is reset to 0 from the preset 1234, and loadedNumber takes the hit's number.
  EXPECT_EQ(entry.betrag, 0);
  EXPECT_EQ(entry.loadedNumber, numbers[0]);
}

TEST_F(SearchFlow, TermsThatMatchOne) {
  struct Case {
    QString term;
    size_t index;
  } cases[] = {
      {"  ", 0},                         // two blanks in a row: only "Am  Markt"
      {QString::fromUtf8("ÖSTERR"), 3},  // only in the country, which the list does not show
      {QString::fromUtf8("ärzte"), 2},   // umlaut, lower case against upper case
      {"12.03.2015", 99},                // in every address: the list shows
  };
  for (const Case& c : cases) {
    ShowWatcher watcher;
    FormEntry e;
    int rows = -1;
    testing_app::ModalStepsScope modalSteps;
    // index 99 does not refer to an address; it marks the case where all five match, so the list
    // shows with 5 rows and is cancelled.
    if (c.index == 99) {
      SearchFor(c.term, [&rows](app::CSuchenAuswahlDlg& d) {
        rows = Rows(d);
        ClickCancel(d);
      });
    } else {
      // With no list handler queued, a list appearing here would show up in the watcher's count.
      SearchFor(c.term);  // one hit is taken without the list
    }
    const bool loaded = app::RunAddressSearch(nullptr, e);
    if (c.index == 99) {
      EXPECT_FALSE(loaded);
      EXPECT_EQ(rows, 5);
    } else {
      EXPECT_TRUE(loaded) << c.term.toStdString();
      EXPECT_EQ(watcher.listsShown, 0);
      EXPECT_EQ(e.loadedNumber, numbers[c.index]) << c.term.toStdString();
    }
  }
}

// The two extra addresses become numbers[5] (Schloßallee) and numbers[6] (Lange Strasse).
// "schloss" and "SCHLOß" each find the ß spelling, and "lange straße" finds the ss spelling.
TEST_F(SearchFlow, SharpSAndSsFindEachOther) {
  numbers.push_back(store::StorePrintedEntry(store::GetFileAddressStore(),
                                             Address("Hotel", "", "Schloßallee 1"_cp, "01067 Dresden"), 0, {})
                        .nummer);
  numbers.push_back(store::StorePrintedEntry(store::GetFileAddressStore(),
                                             Address("Firma", "", "Lange Strasse 4", "04109 Leipzig"), 0, {})
                        .nummer);
  const struct {
    QString term;
    size_t index;
  } cases[] = {{"schloss", 5}, {QString::fromUtf8("SCHLOß"), 5}, {QString::fromUtf8("lange straße"), 6}};
  for (const auto& c : cases) {
    FormEntry e;
    SearchFor(c.term);
    EXPECT_TRUE(app::RunAddressSearch(nullptr, e)) << c.term.toStdString();
    EXPECT_EQ(e.loadedNumber, numbers[c.index]) << c.term.toStdString();
  }
}

TEST_F(SearchFlow, ASearchWithoutAHitSaysSoInsteadOfShowingAnEmptyList) {
  testing_app::ModalStepsScope modalSteps;
  std::vector<std::string> shown;
  // Every message box is answered OK and its text recorded. The hook is cleared after the search
  // so later tests get ordinary boxes.
  platform::SetMessageBoxHookForTesting([&shown](std::string_view text, unsigned) {
    shown.emplace_back(text);
    return platform::kIdOk;
  });
  ShowWatcher watcher;
  SearchFor("Zeppelin");
  EXPECT_FALSE(app::RunAddressSearch(nullptr, entry));
  platform::SetMessageBoxHookForTesting(nullptr);
  EXPECT_EQ(watcher.listsShown, 0);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], "Keine Adresse gefunden.\nKeine gespeicherte Adresse enthält „Zeppelin“."_cp);
  // The no-hit notice goes through the message box, so no markup box may appear as well.
  EXPECT_TRUE(markup.shown.empty());
  ExpectEntryUnchanged();
}

TEST_F(SearchFlow, CapitalsFindUmlautsWrittenSmall) {
  // "MÜLLER" matches "Eva Müller" in name2 and "MÜLLERSTR. 7" in the street, so lowercase umlauts
  // are matched by uppercase ones.
  SearchFor(QString::fromUtf8("MÜLLER"), [this](app::CSuchenAuswahlDlg& d) {
    EXPECT_EQ(Numbers(d), (std::vector<long long>{numbers[1], numbers[4]}));
    ClickCancel(d);
  });
  EXPECT_FALSE(app::RunAddressSearch(nullptr, entry));
}

TEST_F(SearchFlow, RowsStayInFileOrderUntilATitleIsClickedAndTheUpperSelectedRowIsTaken) {
  // "am" matches "Am  Markt 1" (numbers[0]) and "Am Markt 2" (numbers[2]) and no other field, so
  // the list shows these two in file order.
  SearchFor("am", [this](app::CSuchenAuswahlDlg& d) {
    QTableView& list = *d.GetList();
    // "Am  Markt", "Hauptstr. 5" (no), "Am Markt 2", ... in file order.
    ASSERT_EQ(Numbers(d), (std::vector<long long>{numbers[0], numbers[2]}));
    ClickTitle(list, 1);  // "Firma Ärzte GmbH" before "Herrn"
    ASSERT_EQ(Numbers(d), (std::vector<long long>{numbers[2], numbers[0]}));
    // Row 1 (numbers[0]) is clicked first and row 0 (numbers[2]) is added with Ctrl. OK takes the
    // upper row 0, not the one clicked first.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, RowPoint(list, 1));
    QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::ControlModifier, RowPoint(list, 0));
    ASSERT_EQ(list.selectionModel()->selectedRows().size(), 2);
    ClickOk(d);
  });
  ASSERT_TRUE(app::RunAddressSearch(nullptr, entry));
  EXPECT_EQ(entry.loadedNumber, numbers[2]);
  EXPECT_EQ(entry.name, "Firma Ärzte GmbH"_cp);
  EXPECT_EQ(entry.name2, "");
  EXPECT_EQ(entry.betrag, 0);
}

// The first row is selected as the list opens. Down, Down, Up moves from 0 to 2 and back to 1, and
// Return takes numbers[1].
TEST_F(SearchFlow, KeyboardAloneChoosesARow) {
  SearchFor("", [](app::CSuchenAuswahlDlg& d) {
    QTableView& list = *d.GetList();
    // The first row is chosen as the list opens, and the list has the keyboard.
    EXPECT_EQ(FirstSelected(d), 0);
    EXPECT_EQ(QApplication::focusWidget(), &list);
    QTest::keyClick(&list, Qt::Key_Down);
    QTest::keyClick(&list, Qt::Key_Down);
    QTest::keyClick(&list, Qt::Key_Up);
    EXPECT_EQ(FirstSelected(d), 1);
    EXPECT_EQ(list.selectionModel()->selectedRows().size(), 1);
    QTest::keyClick(&list, Qt::Key_Return);
  });
  ASSERT_TRUE(app::RunAddressSearch(nullptr, entry));
  EXPECT_EQ(entry.loadedNumber, numbers[1]);
}

// Row 3 is the Vienna address, so land comes back as Österreich.
TEST_F(SearchFlow, DoubleClickTakesTheRow) {
  SearchFor("", [](app::CSuchenAuswahlDlg& d) {
    QTableView& list = *d.GetList();
    // As the window system delivers it: a click, then the second press as a double click.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, RowPoint(list, 3));
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, RowPoint(list, 3));
  });
  ASSERT_TRUE(app::RunAddressSearch(nullptr, entry));
  EXPECT_EQ(entry.loadedNumber, numbers[3]);
  EXPECT_EQ(entry.land, "Österreich"_cp);
}

TEST_F(SearchFlow, OkWithoutSelectionAsksForOneAndStaysOpen) {
  // "str" matches "Hauptstr. 5" (numbers[1]) and "MÜLLERSTR. 7" (numbers[4]), so clicking row 1
  // afterwards loads numbers[4].
  SearchFor("str", [this](app::CSuchenAuswahlDlg& d) {
    // The first row comes chosen; without it OK asks for one.
    d.GetList()->clearSelection();
    // Answer 1 closes the notice that OK raises with an empty selection; the dialog must stay
    // visible afterwards.
    markup.SetNextAnswer(1);
    ClickOk(d);
    ASSERT_EQ(markup.shown.size(), 1u);
    EXPECT_EQ(markup.shown[0].text,
              "<strong>Keine Adresse gewählt</strong><br>Bitte wählen Sie zuerst eine Adresse in der Liste aus."_cp);
    EXPECT_EQ(markup.shown[0].type, 64u);
    EXPECT_TRUE(d.isVisible());
    QTest::mouseClick(d.GetList()->viewport(), Qt::LeftButton, Qt::NoModifier, RowPoint(*d.GetList(), 1));
    ClickOk(d);
  });
  ASSERT_TRUE(app::RunAddressSearch(nullptr, entry));
  EXPECT_EQ(entry.loadedNumber, numbers[4]);
}

TEST_F(SearchFlow, DeletingNamesTheAddressesAndTakesAllSelectedRowsUntilTheListIsEmpty) {
  // "markt" gives numbers[0] and numbers[2]. The first Delete is answered 2, which keeps both rows
  // but still shows one box naming both addresses with their numbers.
  SearchFor("markt", [this](app::CSuchenAuswahlDlg& d) {
    ASSERT_EQ(Rows(d), 2);
    Select(d, {0, 1});
    markup.SetNextAnswer(2);  // Cancel: nothing happens
    ClickDelete(d);
    ASSERT_EQ(markup.shown.size(), 1u);
    const std::string both = "<strong>2 Adressen löschen</strong><br>Adresse " + std::to_string(numbers[0]) +
                             ", Herrn, Hans Zander, Am  Markt 1, 10115 Berlin<br>Adresse " +
                             std::to_string(numbers[2]) + ", Firma Ärzte GmbH, Am Markt 2, 50667 Köln löschen?";
    EXPECT_EQ(text::ToUtf8(markup.shown[0].text), both);
    EXPECT_EQ(markup.shown[0].type, 0x121u);
    EXPECT_EQ(Rows(d), 2);
    // One question for both, and both go.
    markup.SetNextAnswer(1);
    ClickDelete(d);
    ASSERT_EQ(markup.shown.size(), 2u);
    EXPECT_EQ(Rows(d), 0);
    // Nothing left to take or delete.
    markup.SetNextAnswer(1);
    ClickOk(d);
    markup.SetNextAnswer(1);
    ClickDelete(d);
    ASSERT_EQ(markup.shown.size(), 4u);
    EXPECT_EQ(markup.shown[2].text, markup.shown[3].text);
    EXPECT_NE(markup.shown[2].text.find("Keine Adresse gew\xE4hlt"), std::string::npos);
    EXPECT_TRUE(d.isVisible());
    ClickCancel(d);
  });
  EXPECT_FALSE(app::RunAddressSearch(nullptr, entry));
  ExpectEntryUnchanged();
  CAddressRecord record;
  // The deleted records are gone from the address file, while numbers[1] is still there.
  EXPECT_FALSE(GetAddressFile().FindByNummer(numbers[0], &record));
  EXPECT_FALSE(GetAddressFile().FindByNummer(numbers[2], &record));
  EXPECT_TRUE(GetAddressFile().FindByNummer(numbers[1], &record));
}

TEST_F(SearchFlow, OneDeletionNamesItsAddressWithMarkupTakenAsText) {
  // The name holds markup tags. "berlin" matches numbers[0] and this address, which is row 1 in
  // file order.
  const int32_t kuehne =
      store::StorePrintedEntry(store::GetFileAddressStore(),
                               Address("<b>Kühne</b>"_cp, "", "Schloßallee 3"_cp, "10115 Berlin"), 0, {})
          .nummer;
  SearchFor("berlin", [&](app::CSuchenAuswahlDlg& d) {
    ASSERT_EQ(Rows(d), 2);
    Select(d, {1});
    markup.SetNextAnswer(2);
    ClickDelete(d);
    ASSERT_EQ(markup.shown.size(), 1u);
    EXPECT_EQ(markup.shown[0].text, std::string("<strong>Adresse löschen</strong><br>Adresse "_cp) +
                                        std::to_string(kuehne) + ", " + ui::EscapeMarkup("<b>Kühne</b>"_cp) +
                                        std::string(", Schloßallee 3, 10115 Berlin löschen?"_cp));
    // The name must appear escaped in the question, so no raw bold tag reaches the markup box.
    EXPECT_EQ(markup.shown[0].text.find("<b>"), std::string::npos);
    ClickCancel(d);
  });
  EXPECT_FALSE(app::RunAddressSearch(nullptr, entry));
}

TEST_F(SearchFlow, ADeletionThatFailsSaysSoAndKeepsTheRow) {
  // A 200 ms lock wait lets the delete give up quickly while the other process holds the locks.
  GetAddressFile().SetLockTimeout(200);
  store::MessageCapture messages;
  SearchFor("markt", [&](app::CSuchenAuswahlDlg& d) {
    EXPECT_EQ(Rows(d), 2);
    {
      // Another copy holds every record's lock longer than this one waits.
      HeldByOtherProcess other([] {
        CRecordFile* file = MakeAddressFile().release();  // held until the process ends
        // Locking 2^30 records from record 0 covers every stored address.
        return file->Open() && file->LockRecords(0, uint64_t{1} << 30);
      });
      Select(d, {0});
      markup.SetNextAnswer(1);
      ClickDelete(d);
      // The failed delete keeps both rows and reports exactly one error through the captured
      // messages.
      EXPECT_EQ(Numbers(d), (std::vector<long long>{numbers[0], numbers[2]}));
      EXPECT_EQ(messages.errors.size(), 1u);
      for (const std::string& error : messages.errors) {
        EXPECT_EQ(error.rfind("Die Adresse wurde nicht gel\xF6scht.", 0), 0u) << error;
      }
    }
    // Once the other copy lets go, the same row goes.
    Select(d, {0});
    markup.SetNextAnswer(1);
    ClickDelete(d);
    EXPECT_EQ(Numbers(d), std::vector<long long>{numbers[2]});
    ClickCancel(d);
  });
  EXPECT_FALSE(app::RunAddressSearch(nullptr, entry));
  // The default timeout is restored so later code in this process waits normally for locks.
  GetAddressFile().SetLockTimeout(CRecordFile::kLockTimeoutMs);
  CAddressRecord record;
  EXPECT_FALSE(GetAddressFile().FindByNummer(numbers[0], &record));
  EXPECT_TRUE(GetAddressFile().FindByNummer(numbers[2], &record));
}

// For its lifetime the object is the global progress indicator, and it records each total, each
// step index and each end.
class RecordedProgress : public store::ProgressIndicator {
 public:
  RecordedProgress() { store::SetProgressIndicator(this); }
  ~RecordedProgress() override { store::SetProgressIndicator(nullptr); }
  bool StartProgress(uint32_t total) override {
    totals.push_back(total);
    return true;
  }
  void StepProgress(uint32_t index) override { steps.push_back(index); }
  void EndProgress() override { ++ends; }
  std::vector<uint32_t> totals, steps;
  int ends = 0;
};

// A search with no hit still reads all five records: one start with total 5, steps 0 to 4, one end
// and the single no-hit message.
TEST_F(SearchFlow, ProgressFollowsTheReadingOfTheFile) {
  RecordedProgress progress;
  int messages = 0;
  platform::SetMessageBoxHookForTesting([&messages](std::string_view, unsigned) {
    ++messages;
    return platform::kIdOk;
  });
  SearchFor("nichts davon");
  EXPECT_FALSE(app::RunAddressSearch(nullptr, entry));
  platform::SetMessageBoxHookForTesting(nullptr);
  EXPECT_EQ(messages, 1);  // nothing found
  EXPECT_EQ(progress.totals, std::vector<uint32_t>{5});
  EXPECT_EQ(progress.steps, (std::vector<uint32_t>{0, 1, 2, 3, 4}));
  EXPECT_EQ(progress.ends, 1);
}

}  // namespace
