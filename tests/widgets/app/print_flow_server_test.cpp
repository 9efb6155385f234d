// The print flow on the address database of several workstations: what the window prints is
// stored on the server, found again by "Letzter", and numbered by the server's rule.

#include <gtest/gtest.h>

#include <libpq-fe.h>

#include <QThread>
#include <QTimer>
#include <chrono>
#include <filesystem>
#include <string>

#include "app/store_call.h"

#include "platform/printer.h"
#include "settings/data_ini.h"
#include "store/address_store.h"
#include "store/postgres/pg_schema.h"
#include "store/printed_entry.h"
#include "tests/support/pg_test_server.h"
#include "tests/widgets/app/form_window_fixture.h"
#include "text/cp1252_literal.h"

namespace {

using namespace app::form_ids;
using namespace text::literals;

class PrintFlowOnServer : public FormWindowFixture {
 protected:
  void SetUp() override {
    std::string why;
    server = testing_pg::TestServer::Get(why);
    if (!server) GTEST_SKIP() << why;
    WriteIni("Name=Versand Kühn\nStrasse=Lagerweg 2\nStadt=54321 Hafen\n");
    conninfo = server->CreateDatabase();
    ASSERT_TRUE(CDataIni().WriteString("Adressdatenbank", conninfo));
  }

  testing_pg::TestServer* server = nullptr;
  std::string conninfo;
};

TEST_F(PrintFlowOnServer, PrintedAddressIsStoredOnTheServerAndRecalledByLetzter) {
  Open();
  Command(32799);  // the normal parcel: no amount asked for
  TypeAndLeave(kName, QStringLiteral("Jürgen Groß"));
  TypeAndLeave(kStrasse, QStringLiteral("Schloßallee 3"));
  TypeAndLeave(kStadt, QStringLiteral("12345 Musterstadt"));
  platform::SetNextPrintDialogAnswer({true, "", (folder.Path() / "paket.pdf").string()});
  Click(kPrintButton);
  ProcessPosted();

  EXPECT_TRUE(boxes.shown.empty()) << boxes.shown.front();
  const int32_t nummer = window->Entry().lastNummer;
  ASSERT_EQ(nummer, 1);
  EXPECT_EQ(CDataIni().GetString("LastNummer", ""), "1");
  EXPECT_FALSE(std::filesystem::exists(folder.DataFile("formadr.dat"))) << "the address file stays untouched";

  store::Address stored;
  ASSERT_EQ(store::GetAddressStore().Find(nummer, stored), store::Lookup::kFound);
  EXPECT_EQ(stored.Name, "Jürgen Groß"_cp);
  EXPECT_EQ(stored.Strasse, "Schloßallee 3"_cp);

  int hits = 0;
  EXPECT_TRUE(store::GetAddressStore().Search("schlossallee", [&hits](const store::Address&) {
    ++hits;
    return true;
  }));
  EXPECT_EQ(hits, 1);

  Click(kLastButton);
  ProcessPosted();
  EXPECT_EQ(Text(kName), "Jürgen Groß");
  EXPECT_EQ(window->Entry().loadedNumber, nummer);

  // Changed and printed again: the change question comes on the interface thread while the store
  // runs on its own, and Yes keeps the change under the same number.
  TypeAndLeave(kStadt, QStringLiteral("54321 Anderswo"));
  platform::SetNextPrintDialogAnswer({true, "", (folder.Path() / "wieder.pdf").string()});
  bool onInterfaceThread = false;
  markup.SetNextAnswer(platform::kIdYes, [&] { onInterfaceThread = QThread::currentThread() == qApp->thread(); });
  Click(kPrintButton);
  ProcessPosted();
  ASSERT_EQ(markup.shown.size(), 1u);
  EXPECT_TRUE(onInterfaceThread);
  EXPECT_EQ(window->Entry().lastNummer, nummer);
  ASSERT_EQ(store::GetAddressStore().Find(nummer, stored), store::Lookup::kFound);
  EXPECT_EQ(stored.Stadt, "54321 Anderswo");

  // Both forms are rows of the server's journal, each written with its address and naming it.
  EXPECT_EQ(server->Query(conninfo,
                          "SELECT string_agg(lfd || ':' || formular || ':' || nummer || ':' || stadt || ':' "
                          "|| ausgabe, ',' ORDER BY lfd) FROM borvenda_journal"),
            "1:3:1:12345 Musterstadt:" + (folder.Path() / "paket.pdf").string() +
                ",2:3:1:54321 Anderswo:" + (folder.Path() / "wieder.pdf").string());
  EXPECT_FALSE(std::filesystem::exists(folder.DataFile("journal.dat")));
}

// Another workstation holds the numbering (a long import, a stuck client): the window keeps
// drawing while the store waits, says after the wait which address was not stored, and the
// print counts. A search waiting behind a table lock does the same.
TEST_F(PrintFlowOnServer, WaitOnALockKeepsTheWindowDrawingAndIsSaidAfterTheWait) {
  using namespace std::chrono;
  ASSERT_TRUE(CDataIni().WriteString("AdressdatenbankWartezeit", "2"));
  Open();
  uint64_t count = 0;
  std::string error;
  ASSERT_TRUE(store::GetAddressStore().Count(count, error)) << error;  // the tables in place
  PGconn* holder = PQconnectdb(conninfo.c_str());
  ASSERT_EQ(PQstatus(holder), CONNECTION_OK);
  const auto sql = [holder](const std::string& statement) {
    PGresult* r = PQexec(holder, statement.c_str());
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
    PQclear(r);
    return ok;
  };
  ASSERT_TRUE(sql("BEGIN") &&
              sql("SELECT pg_advisory_xact_lock(" + std::to_string(store::pg::kNumberingLockKey) + ")"));

  int ticks = 0;
  QTimer drawing;
  drawing.callOnTimeout([&ticks] { ++ticks; });
  drawing.start(50);
  Command(32799);
  TypeAndLeave(kName, QStringLiteral("Wartend"));
  TypeAndLeave(kStadt, QStringLiteral("12345 Stadt"));
  const std::string pdf = (folder.Path() / "paket.pdf").string();
  platform::SetNextPrintDialogAnswer({true, "", pdf});
  boxes.SetNextAnswer(platform::kIdOk);
  const auto start = steady_clock::now();
  Click(kPrintButton);
  ProcessPosted();
  const auto waited = steady_clock::now() - start;
  EXPECT_GE(waited, seconds(2));
  EXPECT_LT(waited, seconds(20));
  EXPECT_GE(ticks, 20) << "the event loop stood still while the store waited";
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_NE(boxes.shown[0].find("Die Adresse „Wartend, 12345 Stadt“ wurde nicht gespeichert."_cp), std::string::npos)
      << boxes.shown[0];
  EXPECT_NE(boxes.shown[0].find("nach 2 Sekunden noch von einer anderen Verbindung gesperrt"), std::string::npos)
      << boxes.shown[0];
  EXPECT_TRUE(std::filesystem::exists(pdf)) << "the print counts";
  EXPECT_EQ(Text(kName), "") << "the entry is emptied as after every print";
  EXPECT_EQ(CDataIni().GetString("LastNummer", ""), "");

  ASSERT_TRUE(sql("LOCK TABLE adressen IN ACCESS EXCLUSIVE MODE"));
  ticks = 0;
  bool read = true;
  boxes.SetNextAnswer(platform::kIdOk);
  app::CallAddressStore(
      [&read](store::AddressStore& s) { read = s.Search("wartend", [](const store::Address&) { return true; }); });
  EXPECT_FALSE(read);
  EXPECT_GE(ticks, 20);
  ASSERT_EQ(boxes.shown.size(), 2u);
  EXPECT_NE(boxes.shown[1].find("gesperrt"), std::string::npos) << boxes.shown[1];
  ASSERT_TRUE(sql("ROLLBACK"));
  PQfinish(holder);

  // Free again: the next print stores.
  TypeAndLeave(kName, QStringLiteral("Danach"));
  platform::SetNextPrintDialogAnswer({true, "", pdf});
  Click(kPrintButton);
  ProcessPosted();
  EXPECT_EQ(boxes.shown.size(), 2u);
  EXPECT_EQ(window->Entry().lastNummer, 1);
}

}  // namespace
