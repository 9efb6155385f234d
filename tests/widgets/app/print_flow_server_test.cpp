// The print flow on the address database of several workstations: what the window prints is
// stored on the server, found again by "Letzter", and numbered by the server's rule.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/printer.h"
#include "settings/data_ini.h"
#include "store/address_store.h"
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
    ASSERT_TRUE(CDataIni().WriteString("Adressdatenbank", server->CreateDatabase()));
  }

  testing_pg::TestServer* server = nullptr;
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

  CAddressRecord stored;
  ASSERT_EQ(store::GetAddressStore().Find(nummer, stored), store::Lookup::kFound);
  EXPECT_EQ(stored.GetName(), "Jürgen Groß"_cp);
  EXPECT_EQ(stored.GetStrasse(), "Schloßallee 3"_cp);

  int hits = 0;
  EXPECT_TRUE(store::GetAddressStore().Search("schlossallee", [&hits](const CAddressRecord&) {
    ++hits;
    return true;
  }));
  EXPECT_EQ(hits, 1);

  Click(kLastButton);
  ProcessPosted();
  EXPECT_EQ(Text(kName), "Jürgen Groß");
  EXPECT_EQ(window->Entry().loadedNumber, nummer);
}

}  // namespace
