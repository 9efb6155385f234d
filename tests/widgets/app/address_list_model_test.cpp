// The rows of the address choice: compact rows in batches, sorting by each column with ties by
// number, the selection following its rows, and the reading that streams them in.
#include "app/address_list_model.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QItemSelectionModel>
#include <algorithm>

#include "app/address_list_loader.h"
#include "store/address_store.h"
#include "store/printed_entry.h"
#include "tests/unit/settings/temp_program_folder.h"
#include "text/cp1252_literal.h"

namespace {

using namespace text::literals;
using Model = app::AddressListModel;

// The street cycles through "Ring 0" to "Ring 6" by number. No print date is given unless passed.
store::Address Address(int32_t nummer, std::string name2, std::string stadt, CDate printed = {}) {
  store::Address a;
  a.Nummer = nummer;
  a.Name = "Herrn";
  a.Name2 = std::move(name2);
  a.Strasse = "Ring " + std::to_string(nummer % 7);
  a.Stadt = std::move(stadt);
  a.Land = "Deutschland";
  a.Gedruckt = printed;
  return a;
}

TEST(AddressListModel, SortsEachColumnWithTiesByNumberAndGoesBackToTheOrderRowsCameIn) {
  Model model;
  app::AddressRowBatch batch;
  // The numbers arrive out of order, so sorting with no column can show that the model keeps the
  // order the rows came in.
  batch.Add(Address(9, "Otto Kurz", "1010 Wien", CDate(1, 2, 2026)));
  batch.Add(Address(3, "Eva Lang", "80331 München"_cp.data(), CDate(5, 1, 2026)));
  batch.Add(Address(7, "otto kurz", "1010 Wien"));
  batch.Add(Address(5, "Ärzte GmbH"_cp.data(), "50667 Köln"_cp.data(), CDate(1, 2, 2026)));
  model.Append(std::move(batch));
  ASSERT_EQ(model.rowCount(), 4);
  // The code-page text comes out of the model as a Unicode QString.
  EXPECT_EQ(model.index(1, Model::kStadt).data().toString(), QString::fromUtf8("80331 München"));
  // Dates show day first, so CDate(1, 2, 2026) gives "01.02.2026". A row with no date shows an
  // empty text.
  EXPECT_EQ(model.index(0, Model::kGedruckt).data().toString(), "01.02.2026");
  EXPECT_EQ(model.index(2, Model::kGedruckt).data().toString(), "");

  // Row 2 holds number 7. Each sort below must keep the selection on number 7, wherever it moves.
  QItemSelectionModel selection(&model);
  selection.select(model.index(2, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);  // Nummer 7
  // By Stadt, both "1010 Wien" rows come first, 7 before 9. Descending by date puts 9 before 5
  // although they share a date, because descending also reverses the order of ties. Column -1
  // gives back the arrival order.
  const struct {
    int column;
    Qt::SortOrder order;
    std::vector<int32_t> numbers;
  } cases[] = {
      {Model::kNummer, Qt::AscendingOrder, {3, 5, 7, 9}},
      {Model::kName2, Qt::AscendingOrder, {3, 7, 9, 5}},  // case ignored, the two Kurz by number
      {Model::kName2, Qt::DescendingOrder, {5, 9, 7, 3}},
      {Model::kStadt, Qt::AscendingOrder, {7, 9, 5, 3}},
      {Model::kGedruckt, Qt::DescendingOrder, {9, 5, 3, 7}},  // the latest print first, no date last
      {-1, Qt::AscendingOrder, {9, 3, 7, 5}},
  };
  for (const auto& c : cases) {
    model.sort(c.column, c.order);
    EXPECT_EQ(model.Numbers(), c.numbers) << c.column;
    const QModelIndexList selected = selection.selectedRows();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(model.NummerAt(selected[0].row()), 7) << c.column;
  }
  // Remove and Update find rows by number, not by row. Update changes only number 7's row.
  model.Remove({3, 5});
  EXPECT_EQ(model.Numbers(), (std::vector<int32_t>{9, 7}));
  model.Update(Address(7, "Otto Kurzweil", "1020 Wien"));
  EXPECT_EQ(model.TextAt(model.RowOf(7), Model::kName2), "Otto Kurzweil");
  EXPECT_EQ(model.TextAt(model.RowOf(9), Model::kName2), "Otto Kurz");
}

TEST(AddressListModel, AMillionRowsInBatchesSortAndStayWhole) {
  Model model;
  constexpr int32_t kRows = 1000000;
  // Batches of 65536 rows: 15 full ones and a last one of 16960.
  for (int32_t first = 1; first <= kRows; first += 65536) {
    app::AddressRowBatch batch;
    for (int32_t n = first; n < first + 65536 && n <= kRows; ++n) {
      // Names in reverse to the numbers, every tenth twice.
      batch.Add(Address(n, "Kunde " + std::to_string(9999999 - n / 10 * 10), std::to_string(10000 + n % 90000)));
    }
    model.Append(std::move(batch));
  }
  ASSERT_EQ(model.rowCount(), kRows);
  model.sort(Model::kName2, Qt::AscendingOrder);
  EXPECT_EQ(model.NummerAt(0), 1000000);
  EXPECT_EQ(model.NummerAt(1), 999990);  // the same name as 999991 … 999999, the lowest number first
  EXPECT_EQ(model.NummerAt(2), 999991);
  EXPECT_EQ(model.NummerAt(kRows - 1), 9);
  EXPECT_EQ(model.TextAt(kRows - 1, Model::kStadt), "10009");
  std::vector<int32_t> numbers = model.Numbers();
  std::sort(numbers.begin(), numbers.end());
  EXPECT_EQ(numbers.front(), 1);
  EXPECT_EQ(numbers.back(), kRows);
  // Sorting must lose no row and doubles none: 1 to kRows with no repeats.
  EXPECT_EQ(std::adjacent_find(numbers.begin(), numbers.end()), numbers.end());
}

TEST(AddressListLoader, StreamsTheFirstScreenAtOnceAndTheRestInBatches) {
  TempProgramFolder folder;
  constexpr int kAddresses = 3000;
  for (int i = 0; i < kAddresses; ++i) {
    store::AddressEntry entry{"Herrn", "Kunde " + std::to_string(i), "Ring 1", "10115 Berlin", "", "", "", ""};
    ASSERT_TRUE(store::StorePrintedEntry(store::GetAddressStore(), entry, 0, {}).Stored());
  }
  Model model;
  std::vector<size_t> batches;
  bool done = false, whole = false;
  // The first callback receives each batch and the second is called once when reading ends, with
  // whether everything was read.
  app::AddressListLoader loader(
      [&](app::AddressRowBatch&& batch) {
        batches.push_back(batch.Size());
        model.Append(std::move(batch));
      },
      [&](bool readWhole) {
        done = true;
        whole = readWhole;
      });
  // The term "kunde" matches the stored "Kunde" names, so all 3000 are read.
  loader.Start(store::GetAddressStore(), "kunde");
  while (!done) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  EXPECT_TRUE(whole);
  ASSERT_EQ(model.rowCount(), kAddresses);
  ASSERT_GE(batches.size(), 2u);
  EXPECT_LE(batches.front(), 64u);  // a screen at once (fewer when the reading is slow)
  // The rows keep the order the addresses were stored in.
  for (int i = 0; i < kAddresses; ++i) ASSERT_EQ(model.TextAt(i, Model::kName2), "Kunde " + std::to_string(i));
}

TEST(AddressListLoader, StoppedEarlyItReportsNothingMore) {
  TempProgramFolder folder;
  for (int i = 0; i < 500; ++i) {
    ASSERT_TRUE(
        store::StorePrintedEntry(store::GetAddressStore(), {"Frau", "Eva", "", "", "", "", "", ""}, 0, {}).Stored());
  }
  int calls = 0;
  {
    // Stop comes right after Start, and the loader is destroyed at the end of the block.
    app::AddressListLoader loader([&](app::AddressRowBatch&&) { ++calls; }, [&](bool) { ++calls; });
    loader.Start(store::GetAddressStore(), "");
    loader.Stop();
  }
  // Events are handled after the loader is gone, to show that nothing queued for it still arrives.
  QCoreApplication::processEvents();
  EXPECT_EQ(calls, 0);
}

}  // namespace
