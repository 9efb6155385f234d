// The address database on a real PostgreSQL server: several processes at once, the server going
// away, bad connection data, the schema, and borvenda-adressen on both stores.
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

#include "settings/data_ini.h"
#include "store/address_csv.h"
#include "store/address_store.h"
#include "store/journal.h"
#include "store/postgres/pg_schema.h"
#include "store/printed_entry.h"
#include "tests/support/pg_cut_proxy.h"
#include "tests/support/pg_test_server.h"
#include "tests/unit/store/store_test_util.h"
#include "tests/unit/store/tool_process.h"

namespace {

using store::AddressStore;
using store::Lookup;
using testing_pg::TestServer;

const std::string kHeader =
    "Nummer;Name;Name2;Strasse;Stadt;Land;Verwendung;Verwendung2;Einlieferungsdatum;Angelegt;Gedruckt\n";

class ServerStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    server = TestServer::Get(why);
    if (!server) GTEST_SKIP() << why;
    conninfo = server->CreateDatabase();
    UseDatabase(conninfo);
  }

  void UseDatabase(const std::string& connection) { CDataIni().WriteString(store::kAddressDatabaseKey, connection); }
  AddressStore& Store() { return store::GetAddressStore(); }
  std::string Sql(const std::string& sql) { return server->Query(conninfo, sql); }

  ToolRun Tool(const std::vector<std::string>& args) {
    return FinishTool(folder.Path(), StartTool(folder.Path(), args, ""), "", std::chrono::seconds(120));
  }
  std::string Write(const std::string& name, const std::string& content) {
    std::ofstream(folder.Path() / name, std::ios::binary) << content;
    return (folder.Path() / name).string();
  }

  // Runs body in `count` processes of their own, each with its own connection; their exit codes.
  template <typename Body>
  std::vector<int> InProcesses(int count, Body body) {
    std::vector<pid_t> pids;
    for (int i = 0; i < count; ++i) {
      const pid_t pid = ::fork();
      if (pid == 0) {
        const auto own = store::MakeAddressStore(conninfo);
        _exit(body(*own, i));
      }
      pids.push_back(pid);
    }
    std::vector<int> codes;
    for (pid_t pid : pids) {
      int status = 0;
      ::waitpid(pid, &status, 0);
      codes.push_back(WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    }
    return codes;
  }

  TempProgramFolder folder;
  RecordedMessages messages;
  TestServer* server = nullptr;
  std::string conninfo;
};

TEST_F(ServerStoreTest, TablesAreCreatedOnceOnFirstUse) {
  EXPECT_EQ(Sql("SELECT to_regclass('adressen') IS NULL"), "t");
  ASSERT_TRUE(store::StorePrintedEntry(Store(), {"Erste", "", "", "", "", "", "", ""}, 0, {}).Stored());
  EXPECT_EQ(Sql("SELECT version FROM borvenda_version"), std::to_string(store::pg::kSchemaVersion));
  EXPECT_EQ(Sql("SELECT count(*) FROM borvenda_version"), "1");
  // Two processes meeting an empty database at once create the tables once.
  const std::string second = server->CreateDatabase();
  conninfo = second;
  const std::vector<int> codes = InProcesses(2, [](AddressStore& s, int) {
    return store::StorePrintedEntry(s, {"Gleichzeitig", "", "", "", "", "", "", ""}, 0, {}).Stored() ? 0 : 1;
  });
  EXPECT_EQ(codes, (std::vector<int>{0, 0}));
  EXPECT_EQ(Sql("SELECT string_agg(nummer::text, ',' ORDER BY nummer) FROM adressen"), "1,2");
  // The search's pattern is one the trigram index serves (on a table this small the planner
  // would still read the rows; the benchmark shows it at 1 000 000).
  const std::string plan =
      Sql("SET enable_seqscan = off; "
          "EXPLAIN (FORMAT JSON) SELECT nummer FROM adressen WHERE suche LIKE '%quappendorf%'");
  EXPECT_NE(plan.find("adressen_suche"), std::string::npos) << plan;
}

// On the server the Extern of a deleted address is free at once (the file keeps it in the free
// place until a new address takes that place).
TEST_F(ServerStoreTest, ExternOfADeletedAddressIsGivenAgainSmallestFirst) {
  const auto storeNew = [&](const char* name) {
    return store::StorePrintedEntry(Store(), {name, "", "", "", "", "", "", ""}, 0, {}).nummer;
  };
  const auto externOf = [&](int32_t nummer) {
    store::Address r;
    EXPECT_EQ(Store().Find(nummer, r), Lookup::kFound);
    return r.Extern;
  };
  for (const char* name : {"Eins", "Zwei", "Drei", "Vier"}) ASSERT_GT(storeNew(name), 0);
  ASSERT_EQ(Store().Delete(3), Lookup::kFound);
  ASSERT_EQ(Store().Delete(2), Lookup::kFound);
  EXPECT_EQ(externOf(storeNew("Fuenf")), 2);
  EXPECT_EQ(externOf(storeNew("Sechs")), 3);
  EXPECT_EQ(externOf(storeNew("Sieben")), 5);
  // An import's own Extern is where the search starts: 4 and 5 are held, 6 is not; the one
  // without takes the freed 1.
  ASSERT_EQ(Store().Delete(1), Lookup::kFound);
  std::vector<store::Address> records(2);
  records[0].Name = "Import mit 4";
  records[0].Extern = 4;
  records[1].Name = "Import ohne";
  const store::ImportOutcome outcome = Store().Import(records);
  ASSERT_EQ(outcome.written, 2u) << outcome.error;
  EXPECT_EQ(externOf(8), 6);
  EXPECT_EQ(externOf(9), 1);
  EXPECT_EQ(externOf(storeNew("Zehn")), 7);
  // A freed Extern that another address still holds (a migrated file may hold one twice) stays held.
  ASSERT_EQ(Sql("UPDATE adressen SET extern = 6 WHERE nummer = 10"), "");
  ASSERT_EQ(Store().Delete(8), Lookup::kFound);
  EXPECT_EQ(externOf(storeNew("Elf")), 8);
  // Taken over into an empty store, the freed ones of before no longer count.
  for (int32_t n = 4; n <= 11; ++n) Store().Delete(n);
  store::Address kept;
  kept.Name = "Uebernommen";
  kept.Nummer = 1;
  kept.Extern = 1;
  ASSERT_EQ(Store().TakeOver({kept}, 1).written, 1u);
  EXPECT_EQ(externOf(storeNew("Zwoelf")), 2);
  EXPECT_TRUE(messages.errors.empty());
}

TEST_F(ServerStoreTest, DatabaseOfVersionOneIsUpgradedOnFirstUse) {
  // Tables as the first version left them: no table of freed Externs, and a delete that lowered
  // extern_frei to the Extern it gave up.
  // Its search texts spelled ß as ss but kept ä, ö, ü.
  for (const char* name : {"Eins", "Zwei", "Drei M\xFCller"})
    ASSERT_TRUE(store::StorePrintedEntry(Store(), {name, "", "", "", "", "", "", ""}, 0, {}).Stored());
  ASSERT_EQ(Sql("DROP TABLE borvenda_extern_frei, borvenda_erledigt, borvenda_journal, borvenda_journal_zaehler; "
                "UPDATE borvenda_version SET version = 1; "
                "DELETE FROM adressen WHERE nummer = 2; UPDATE borvenda_stand SET extern_frei = 2; "
                "UPDATE adressen SET suche = replace(suche, 'mueller', 'müller')"),
            "");
  ASSERT_EQ(Sql("SELECT count(*) FROM adressen WHERE suche LIKE 'drei müller%'"), "1");
  // Two workstations meeting it at once upgrade it once.
  const std::vector<int> codes = InProcesses(2, [](AddressStore& s, int) {
    store::Address r;
    return s.Find(1, r) == Lookup::kFound ? 0 : 1;
  });
  EXPECT_EQ(codes, (std::vector<int>{0, 0}));
  EXPECT_EQ(Sql("SELECT version FROM borvenda_version"), std::to_string(store::pg::kSchemaVersion));
  EXPECT_EQ(Sql("SELECT count(*) FROM adressen WHERE suche LIKE 'drei mueller%'"), "1");
  EXPECT_EQ(Sql("SELECT lfd FROM borvenda_journal_zaehler"), "0");
  EXPECT_EQ(Sql("SELECT count(*) FROM borvenda_version"), "1");
  EXPECT_EQ(Sql("SELECT count(*) FROM borvenda_extern_frei"), "0");
  EXPECT_EQ(Sql("SELECT count(*) FROM borvenda_erledigt"), "0");
  // The numbering goes on where it stood: the freed Extern 2 first, then past the others.
  const auto own = store::MakeAddressStore(conninfo);
  EXPECT_EQ(store::StorePrintedEntry(*own, {"Vier", "", "", "", "", "", "", ""}, 0, {}).nummer, 4);
  EXPECT_EQ(store::StorePrintedEntry(*own, {"Fünf", "", "", "", "", "", "", ""}, 0, {}).nummer, 5);
  EXPECT_EQ(Sql("SELECT string_agg(nummer || ':' || extern, ',' ORDER BY nummer) FROM adressen"), "1:1,3:3,4:2,5:4");
  // A database of a later version is left alone.
  const std::string later = std::to_string(store::pg::kSchemaVersion + 1);
  ASSERT_EQ(Sql("UPDATE borvenda_version SET version = " + later), "");
  std::string message;
  EXPECT_EQ(store::MakeAddressStore(conninfo)->Open(AddressStore::Access::kRead, message),
            AddressStore::OpenState::kUnreachable);
  EXPECT_NE(message.find("neueren Programmversion angelegt (Version " + later + ")"), std::string::npos) << message;
}

TEST_F(ServerStoreTest, FourProcessesStoringAtOnceGetDifferentNumbers) {
  const std::vector<int> codes = InProcesses(4, [](AddressStore& s, int worker) {
    for (int i = 0; i < 250; ++i) {
      const std::string name = "W" + std::to_string(worker) + " " + std::to_string(i);
      if (!store::StorePrintedEntry(s, {name, "", "", "", "", "", "", ""}, 0, {}).Stored()) return 1;
    }
    return 0;
  });
  EXPECT_EQ(codes, (std::vector<int>{0, 0, 0, 0}));
  EXPECT_EQ(Sql("SELECT count(DISTINCT nummer) FROM adressen"), "1000");
  EXPECT_EQ(Sql("SELECT count(DISTINCT name) FROM adressen"), "1000");
  EXPECT_EQ(Sql("SELECT min(nummer) || '-' || max(nummer) FROM adressen"), "1-1000");
  EXPECT_EQ(Sql("SELECT count(DISTINCT extern) || '-' || max(extern) FROM adressen"), "1000-1000");
}

TEST_F(ServerStoreTest, StoreRacingDeleteAndImportLosesNothing) {
  std::string rows;
  for (int i = 0; i < 50; ++i) rows += ";Import " + std::to_string(i) + ";;;;;;;;;\n";
  const std::string csvPath = Write("batch.csv", kHeader + rows);
  const std::string deletedPath = (folder.Path() / "deleted.txt").string();
  const std::vector<int> codes = InProcesses(3, [&](AddressStore& s, int role) {
    if (role == 0) {
      for (int i = 0; i < 200; ++i) {
        if (!store::StorePrintedEntry(s, {"Einzeln " + std::to_string(i), "", "", "", "", "", "", ""}, 0, {}).Stored())
          return 1;
      }
    } else if (role == 1) {
      std::ifstream in(csvPath);
      std::string content((std::istreambuf_iterator<char>(in)), {});
      for (int batch = 0; batch < 4; ++batch) {
        std::vector<store::Address> records;
        std::string error;
        if (!store::AddressesFromCsv(content, records, error)) return 2;
        if (s.Import(records).written != 50) return 1;
      }
    } else {
      std::ofstream deleted(deletedPath);
      for (int round = 0; round < 3; ++round) {
        for (int32_t n = 1; n <= 100; ++n) {
          if (s.Delete(n) == Lookup::kFound) deleted << n << '\n';
        }
      }
    }
    return 0;
  });
  EXPECT_EQ(codes, (std::vector<int>{0, 0, 0}));
  // Every number from 1 to 400 was given exactly once: held now, or deleted by the third process.
  std::set<int32_t> all;
  std::ifstream deleted(deletedPath);
  for (int32_t n; deleted >> n;) EXPECT_TRUE(all.insert(n).second) << n;
  ASSERT_TRUE(Store().List([&](const store::Address& r) {
    EXPECT_TRUE(all.insert(r.Nummer).second) << r.Nummer;
    return true;
  }));
  EXPECT_EQ(all.size(), 400u);
  EXPECT_EQ(*all.rbegin(), 400);
  EXPECT_EQ(Sql("SELECT hoechste_nummer FROM borvenda_stand"), "400");
}

TEST_F(ServerStoreTest, NextStoreWorksAfterTheServerWasRestarted) {
  ASSERT_EQ(store::StorePrintedEntry(Store(), {"Vorher", "", "", "", "", "", "", ""}, 0, {}).nummer, 1);
  ASSERT_TRUE(server->Stop());
  // While it is down: not stored, and the reason names the server.
  const store::StoredEntry lost = store::StorePrintedEntry(Store(), {"Weg", "", "", "", "", "", "", ""}, 0, {});
  EXPECT_FALSE(lost.Stored());
  EXPECT_NE(lost.reason.find("nicht erreichbar"), std::string::npos) << lost.reason;
  EXPECT_NE(lost.reason.find("127.0.0.1:" + std::to_string(server->Port())), std::string::npos) << lost.reason;
  store::Address r;
  EXPECT_EQ(Store().Find(1, r), Lookup::kFailed);
  ASSERT_EQ(messages.errors.size(), 1u);
  EXPECT_NE(messages.errors[0].find("nicht erreichbar"), std::string::npos);
  ASSERT_TRUE(server->Start());
  EXPECT_EQ(store::StorePrintedEntry(Store(), {"Danach", "", "", "", "", "", "", ""}, 0, {}).nummer, 2);
  // Stopped and started again between two stores, with the old connection still open.
  ASSERT_TRUE(server->Stop());
  ASSERT_TRUE(server->Start());
  const store::StoredEntry after = store::StorePrintedEntry(Store(), {"Wieder", "", "", "", "", "", "", ""}, 0, {});
  EXPECT_EQ(after.nummer, 3) << after.reason;
  EXPECT_EQ(messages.errors.size(), 1u);
}

// Enough rows that the server is still sending when the walk ends.
void ImportMany(AddressStore& store, int count) {
  std::vector<store::Address> records(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    records[static_cast<size_t>(i)].Name = "Kunde " + std::to_string(i);
    records[static_cast<size_t>(i)].Stadt = i % 2 ? "12345 Bonn" : "54321 Ulm";
  }
  ASSERT_EQ(store.Import(records).written, records.size());
}

TEST_F(ServerStoreTest, WalkEndedByTheVisitorLeavesTheConnectionReady) {
  ImportMany(Store(), 60000);
  for (const std::string term : {"", "bonn"}) {
    SCOPED_TRACE("term '" + term + "'");
    std::vector<int32_t> seen;
    EXPECT_TRUE(Store().Search(term, [&](const store::Address& r) {
      seen.push_back(r.Nummer);
      return seen.size() < 3;
    }));
    EXPECT_EQ(seen, (std::vector<int32_t>{term.empty() ? 1 : 2, term.empty() ? 2 : 4, term.empty() ? 3 : 6}));
    // The same connection goes on with the next statements.
    uint64_t count = 0;
    std::string error;
    EXPECT_TRUE(Store().Count(count, error)) << error;
    EXPECT_EQ(count, 60000u);
    int hits = 0;
    EXPECT_TRUE(Store().Search("ulm", [&](const store::Address&) { return ++hits > 0; }));
    EXPECT_EQ(hits, 30000);
  }
  EXPECT_TRUE(messages.errors.empty());
}

TEST_F(ServerStoreTest, ServerGoneDuringAListGivesNoAddressTwice) {
  ImportMany(Store(), 60000);
  // Stopped and up again before the rest is read: a new connection would be there to repeat
  // the statement, but the rows handed on already must not come again.
  std::vector<int32_t> seen;
  EXPECT_FALSE(Store().List([&](const store::Address& r) {
    if (seen.empty()) {
      EXPECT_TRUE(server->Stop(true) && server->Start());
    }
    seen.push_back(r.Nummer);
    return true;
  }));
  EXPECT_LT(seen.size(), 60000u);
  for (size_t i = 0; i < seen.size(); ++i) ASSERT_EQ(seen[i], static_cast<int32_t>(i + 1));
  ASSERT_EQ(messages.errors.size(), 1u);
  EXPECT_NE(messages.errors[0].find("Adressdatenbank"), std::string::npos) << messages.errors[0];
  // A new connection next time.
  size_t all = 0;
  EXPECT_TRUE(Store().List([&](const store::Address&) { return ++all > 0; }));
  EXPECT_EQ(all, 60000u);
}

TEST_F(ServerStoreTest, ServerStoppedDuringAnImportKeepsNothingOfIt) {
  std::string csv = kHeader;
  for (int i = 0; i < 150000; ++i) {
    csv += ";Massenimport " + std::to_string(i) + ";Zeile zwei;Lange Strasse " + std::to_string(i) +
           ";12345 Irgendwo;Deutschland;Rechnung " + std::to_string(i) + ";;;;\n";
  }
  const std::string path = Write("gross.csv", csv);
  ASSERT_TRUE(store::StorePrintedEntry(Store(), {"Vorher", "", "", "", "", "", "", ""}, 0, {}).Stored());
  const pid_t tool = StartTool(folder.Path(), {"import", path}, "");
  bool copying = false;
  for (int i = 0; i < 6000 && !copying; ++i) {
    copying =
        Sql("SELECT count(*) FROM pg_stat_activity WHERE state = 'active' AND query LIKE 'COPY adressen%'") == "1";
    if (!copying) ::usleep(5000);
  }
  ASSERT_TRUE(copying) << "the import never reached the server";
  ASSERT_TRUE(server->Stop(true));
  ASSERT_TRUE(server->Start());
  const ToolRun run = FinishTool(folder.Path(), tool, "", std::chrono::seconds(120));
  EXPECT_EQ(run.code, 1) << run.err;
  EXPECT_NE(run.err.find("Es wurde nichts importiert."), std::string::npos) << run.err;
  EXPECT_EQ(Sql("SELECT count(*) FROM adressen"), "1");
  EXPECT_EQ(Sql("SELECT hoechste_nummer FROM borvenda_stand"), "1");
}

TEST_F(ServerStoreTest, BadConnectionDataGivesAClearMessageAndExitCode2) {
  const struct {
    const char* what;
    std::string connection;
    const char* password;
    std::vector<std::string> expected;
  } cases[] = {
      {"wrong password", conninfo, "falsch", {"nicht erreichbar", "127.0.0.1", "password authentication failed"}},
      {"unknown host",
       "host=gibt-es-nicht.invalid dbname=adressen user=laden connect_timeout=60",
       nullptr,
       {"nicht erreichbar", "gibt-es-nicht.invalid"}},
      {"nobody listening", "host=127.0.0.1 port=1 dbname=adressen", nullptr, {"nicht erreichbar", "127.0.0.1:1"}},
      {"password in data.ini", conninfo + " password=geheim", nullptr, {"~/.pgpass", "nicht in data.ini"}},
      {"not a connection string", "farbe=blau", nullptr, {"keine g\xC3\xBCltige Verbindungsangabe", "farbe"}},
      // libpq's own parse error would repeat the bad token, here the password.
      {"unreadable URI",
       "postgresql://laden:Geh%zzeim-1@127.0.0.1/adressen",
       nullptr,
       {"keine g\xC3\xBCltige Verbindungsangabe"}},
      {"password inside a quoted dbname",
       "host=127.0.0.1 dbname='adressen password=geheim'",
       nullptr,
       {"~/.pgpass", "nicht in data.ini"}},
      {"connection string inside dbname",
       "dbname='host=127.0.0.1 user=geheim'",
       nullptr,
       {"keine g\xC3\xBCltige Verbindungsangabe", "dbname"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    UseDatabase(c.connection);
    if (c.password) ::setenv("PGPASSWORD", c.password, 1);
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"list"}, {"import", Write("a.csv", kHeader)}}) {
      const ToolRun run = Tool(args);
      EXPECT_FALSE(run.hung);
      EXPECT_EQ(run.code, 2) << run.err;
      for (const std::string& part : c.expected) EXPECT_NE(run.err.find(part), std::string::npos) << run.err;
      for (const char* secret : {"geheim", "Geh", "zzeim"})
        EXPECT_EQ(run.err.find(secret), std::string::npos) << run.err;
    }
    ::setenv("PGPASSWORD", testing_pg::kPassword, 1);
  }
}

TEST_F(ServerStoreTest, MigrateCopiesTheFileWithItsNumbersAllOrNothing) {
  UseDatabase("");
  std::string rows;
  for (int i = 1; i <= 4; ++i)
    rows += ";Datei " + std::to_string(i) +
            ";;Stra\xC3\x9F"
            "e " +
            std::to_string(i) + ";;;;;;1.2.2015;3.4.2016\n";
  ASSERT_EQ(Tool({"import", Write("datei.csv", kHeader + rows)}).code, 0);
  ASSERT_EQ(Tool({"delete", "4"}).code, 0);  // the highest, deleted: never given again
  const ToolRun fileList = Tool({"list"});
  ASSERT_EQ(fileList.code, 0);
  const ToolRun noServer = Tool({"migrate"});
  EXPECT_EQ(noServer.code, 2);
  EXPECT_NE(noServer.err.find("Adressdatenbank"), std::string::npos) << noServer.err;

  // The journal goes along.
  for (const char* name : {"Erster", "Zweiter"}) {
    store::JournalRow row;
    row.name = name;
    std::string message;
    ASSERT_TRUE(store::journal::Record(row, message)) << message;
  }

  UseDatabase(conninfo);
  const ToolRun migrated = Tool({"migrate"});
  EXPECT_EQ(migrated.code, 0) << migrated.err;
  EXPECT_EQ(migrated.out.rfind("3 Adressen in die Adressdatenbank auf dem PostgreSQL-Server", 0), 0u) << migrated.out;
  EXPECT_NE(migrated.out.find("\n2 Zeilen des Journals übernommen.\n"), std::string::npos) << migrated.out;
  EXPECT_EQ(Sql("SELECT string_agg(lfd || ':' || name, ',' ORDER BY lfd) FROM borvenda_journal"), "1:Erster,2:Zweiter");
  // Back into the file, which holds these rows already.
  const ToolRun back = Tool({"migrate", "--journal-in-datei"});
  EXPECT_EQ(back.code, 0) << back.err;
  EXPECT_EQ(back.out, "Das Journal steht schon so in daten/journal.dat.\n");
  EXPECT_EQ(Tool({"list"}).out, fileList.out);
  EXPECT_EQ(Sql("SELECT string_agg(nummer || ':' || extern, ',' ORDER BY nummer) FROM adressen"), "1:1,2:2,3:3");
  ASSERT_EQ(Tool({"import", Write("neu.csv", kHeader + ";Neu;;;;;;;;;\n")}).code, 0);
  EXPECT_EQ(Sql("SELECT max(nummer) FROM adressen"), "5");
  // Only into an empty database.
  const ToolRun again = Tool({"migrate"});
  EXPECT_EQ(again.code, 1);
  EXPECT_NE(again.err.find("enth\xC3\xA4lt schon Adressen"), std::string::npos) << again.err;
  EXPECT_EQ(Sql("SELECT count(*) FROM adressen"), "4");
}

// The tool says the same on both stores.
TEST_F(ServerStoreTest, ToolGivesTheSameAnswersOnBothStores) {
  const std::string csv = Write("in.csv", kHeader +
                                              ";M\xC3\xBCller;;Schlo\xC3\x9F"
                                              "allee 1;Bonn;;;;;;\n;Meier;;;;;;;;;\n");
  const std::vector<std::vector<std::string>> commands = {
      {"import", csv}, {"search", "SCHLOSS"}, {"show", "2"},  {"show", "9"}, {"delete", "1"}, {"delete", "1"},
      {"list"},        {"show", "x"},         {"search", ""}, {"check"},
  };
  std::vector<ToolRun> onFile, onServer;
  UseDatabase("");
  for (const auto& args : commands) onFile.push_back(Tool(args));
  UseDatabase(conninfo);
  for (const auto& args : commands) onServer.push_back(Tool(args));
  for (size_t i = 0; i < commands.size(); ++i) {
    SCOPED_TRACE(commands[i][0]);
    EXPECT_EQ(onFile[i].code, onServer[i].code) << onFile[i].err << onServer[i].err;
    if (commands[i][0] != "check") {
      EXPECT_EQ(onFile[i].out, onServer[i].out);
      EXPECT_EQ(onFile[i].err, onServer[i].err);
    }
  }
  EXPECT_EQ(onServer[1].out.rfind(kHeader + "1;M\xC3\xBCller;;Schlo\xC3\x9F"
                                            "allee 1;Bonn;;;;;",
                                  0),
            0u)
      << onServer[1].out;
  EXPECT_NE(onServer[9].out.find("Die Datenbank ist in Ordnung."), std::string::npos) << onServer[9].out;
}

// The answer to a COMMIT lost on its way back (a cut connection, a restarting server) or the
// COMMIT itself lost: nothing is stored twice, and what the store, import, migrate and delete say
// is true. The proxy cuts the connection at the COMMIT; new connections pass again at once.
TEST_F(ServerStoreTest, LostCommitStoresNothingTwiceAndTellsTheTruth) {
  using Cut = testing_pg::CutProxy::Cut;
  testing_pg::CutProxy proxy(server->Port());
  ASSERT_GT(proxy.Port(), 0);
  const std::string direct = conninfo;
  UseDatabase(proxy.Through(direct));
  const std::string csv = Write("drei.csv", kHeader + ";Imp A;;;;;;;;;\n;Imp B;;;;;;;;;\n;Imp C;;;;;;;;;\n");
  const struct {
    const char* what;
    Cut cut;
    bool kept;  // whether the server got the COMMIT
  } cases[] = {{"answer lost", Cut::kAfterForwarding, true}, {"commit lost", Cut::kInsteadOfForwarding, false}};
  int32_t expected = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The window's store: repeated safely, so it is stored once either way, and the number is true.
    proxy.Arm(c.cut);
    const std::string name = std::string("Einmal ") + c.what;
    const store::StoredEntry stored = store::StorePrintedEntry(Store(), {name, "", "", "", "", "", "", ""}, 0, {});
    EXPECT_EQ(proxy.Cuts(), 2 * (&c - cases) + 1);
    EXPECT_EQ(stored.nummer, ++expected) << stored.reason;
    EXPECT_EQ(Sql("SELECT count(*) || ':' || max(nummer) FROM adressen WHERE name = '" + name + "'"),
              "1:" + std::to_string(expected));
    // The import is not repeated, but asked after: done when kept, nothing when not.
    proxy.Arm(c.cut);
    const ToolRun imported = Tool({"import", csv});
    EXPECT_EQ(proxy.Cuts(), 2 * (&c - cases) + 2);
    if (c.kept) {
      EXPECT_EQ(imported.code, 0) << imported.err;
      EXPECT_EQ(imported.out, "3 Adressen importiert: 0 ge\xC3\xA4ndert, 3 neu, 0 unver\xC3\xA4ndert.\n")
          << imported.err;
      expected += 3;
    } else {
      EXPECT_EQ(imported.code, 1);
      EXPECT_NE(imported.err.find("Es wurde nichts importiert."), std::string::npos) << imported.err;
    }
    EXPECT_EQ(Sql("SELECT count(*) FROM adressen WHERE name LIKE 'Imp %'"), "3");
  }
  EXPECT_EQ(Sql("SELECT count(*) FROM adressen"), "5");
  // A delete whose answer is lost is said as done.
  proxy.Arm(Cut::kAfterForwarding);
  const ToolRun deleted = Tool({"delete", "1"});
  EXPECT_EQ(deleted.code, 0) << deleted.err;
  EXPECT_EQ(deleted.out, "Adresse 1 gel\xC3\xB6scht.\n");
  EXPECT_EQ(Sql("SELECT count(*) FROM adressen WHERE nummer = 1"), "0");

  // The server gone for good after it got the COMMIT: not known, and said so with how to look.
  ASSERT_TRUE(CDataIni().WriteString("AdressdatenbankWartezeit", "1"));
  UseDatabase(proxy.Through(direct) + " connect_timeout=5");  // a new store object, which reads the wait
  proxy.Arm(Cut::kAfterForwarding, true);
  const store::StoredEntry unknown =
      store::StorePrintedEntry(Store(), {"Vielleicht", "", "", "12345 Bonn", "", "", "", ""}, 0, {});
  EXPECT_FALSE(unknown.Stored());
  EXPECT_NE(unknown.reason.find("Ob die Adresse \x84Vielleicht, 12345 Bonn\x93 gespeichert wurde, ist nicht bekannt."),
            std::string::npos)
      << unknown.reason;
  EXPECT_NE(unknown.reason.find("Adresssuche"), std::string::npos) << unknown.reason;
  proxy.Reopen();
  proxy.Arm(Cut::kAfterForwarding, true);
  const ToolRun open = Tool({"import", csv});
  EXPECT_EQ(open.code, 1);
  EXPECT_NE(open.err.find("Ob die 3 Adressen importiert wurden, ist nicht bekannt."), std::string::npos) << open.err;
  EXPECT_NE(open.err.find("borvenda-adressen list"), std::string::npos) << open.err;
  EXPECT_EQ(open.err.find("Es wurde nichts importiert"), std::string::npos) << open.err;
  proxy.Reopen();
  EXPECT_EQ(Sql("SELECT count(*) FROM adressen WHERE name IN ('Vielleicht', 'Imp A')"), "3");
}

// Taken over with the answer to the COMMIT lost: done, said once, in clean German.
TEST_F(ServerStoreTest, MigrateWithItsCommitAnswerLostSaysItWasDone) {
  testing_pg::CutProxy proxy(server->Port());
  UseDatabase("");
  ASSERT_EQ(Tool({"import", Write("datei.csv", kHeader + ";M\xC3\xBCller;;;;;;;;;\n;Meier;;;;;;;;;\n")}).code, 0);
  UseDatabase(proxy.Through(conninfo));
  ASSERT_EQ(Tool({"list"}).code, 0);  // the tables in place, so the cut meets the take-over
  proxy.Arm(testing_pg::CutProxy::Cut::kAfterForwarding);
  const ToolRun migrated = Tool({"migrate"});
  EXPECT_EQ(proxy.Cuts(), 1);
  EXPECT_EQ(migrated.code, 0) << migrated.err;
  EXPECT_NE(migrated.out.find("2 Adressen in die Adressdatenbank"), std::string::npos) << migrated.out;
  EXPECT_NE(migrated.out.find("\xC3\xBC"
                              "bernommen."),
            std::string::npos)
      << migrated.out;
  EXPECT_EQ(migrated.out.find("\xC3\x83"), std::string::npos) << migrated.out;
  EXPECT_EQ(Sql("SELECT string_agg(nummer || ':' || name, ',' ORDER BY nummer) FROM adressen"),
            "1:M\xC3\xBCller,2:Meier");
}

// Rows written by another program (a shop's own script) past the numbering: a number such a row
// holds is never given, and a key conflict is said in German, never as the server's raw error.
TEST_F(ServerStoreTest, NumberingGivesNoNumberAnotherProgramWrote) {
  const auto storeNew = [&](const std::string& name) {
    return store::StorePrintedEntry(Store(), {name, "", "", "", "", "", "", ""}, 0, {});
  };
  ASSERT_EQ(storeNew("Eins").nummer, 1);
  const std::string foreign =
      "INSERT INTO adressen (nummer, extern, name, typ, symbol, angelegt, name2, strasse, stadt, land, verwendung, "
      "verwendung2, einlieferungsdatum, gedruckt, suche) SELECT max(nummer) + 1, max(nummer) + 1, 'Fremd', 0, 0, 0, "
      "'', '', '', '', '', '', '', 0, 'fremd' FROM adressen";
  ASSERT_EQ(Sql(foreign), "");
  ASSERT_EQ(Sql(foreign), "");
  EXPECT_EQ(storeNew("Vier").nummer, 4);
  EXPECT_EQ(storeNew("Fuenf").nummer, 5);
  std::vector<store::Address> records(2);
  records[0].Name = "Import 1";
  records[1].Name = "Import 2";
  ASSERT_EQ(Sql(foreign), "");  // 6
  const store::ImportOutcome imported = Store().Import(records);
  EXPECT_EQ(imported.written, 2u) << imported.error;
  EXPECT_EQ(Sql("SELECT string_agg(nummer::text, ',' ORDER BY nummer) FROM adressen"), "1,2,3,4,5,6,7,8");
  // A freed Extern that a foreign row took again is passed over.
  ASSERT_EQ(Store().Delete(4), Lookup::kFound);
  ASSERT_EQ(Sql("SELECT count(*) FROM borvenda_extern_frei"), "1");
  ASSERT_EQ(Sql("UPDATE adressen SET extern = (SELECT extern FROM borvenda_extern_frei) WHERE nummer = 2"), "");
  store::Address r;
  ASSERT_EQ(Store().Find(storeNew("Neun").nummer, r), Lookup::kFound);
  EXPECT_EQ(Sql("SELECT count(*) FROM adressen WHERE extern = " + std::to_string(r.Extern)), "1");

  // Another program writing the very number in between, every time: said in German.
  ASSERT_EQ(Sql("CREATE FUNCTION zwischen() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                "INSERT INTO adressen SELECT NEW.*; RETURN NEW; END $$; "
                "CREATE TRIGGER zwischen BEFORE INSERT ON adressen FOR EACH ROW WHEN (pg_trigger_depth() < 1) "
                "EXECUTE FUNCTION zwischen()"),
            "");
  const store::StoredEntry refused = storeNew("Zehn");
  EXPECT_FALSE(refused.Stored());
  EXPECT_NE(refused.reason.find("Die Adresse \x84Zehn\x93 wurde nicht gespeichert."), std::string::npos)
      << refused.reason;
  EXPECT_NE(refused.reason.find("von einem anderen Programm vergeben"), std::string::npos) << refused.reason;
  for (const char* raw : {"duplicate key", "adressen_pkey", "ERROR"}) {
    EXPECT_EQ(refused.reason.find(raw), std::string::npos) << refused.reason;
  }
  EXPECT_EQ(Sql("SELECT count(*) FROM adressen WHERE name = 'Zehn'"), "0");
  EXPECT_TRUE(messages.errors.empty());
}

// What the server says reaches the user in German: no severity prefix inside a message, no raw
// NOTICE on the terminal, a WARNING passed on as one; a service connection is named by its service.
TEST_F(ServerStoreTest, ServerMessagesComeInGermanWithoutRawServerText) {
  ASSERT_EQ(Tool({"list"}).code, 0);  // the tables in place
  ASSERT_EQ(Sql("CREATE FUNCTION laut() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                "RAISE NOTICE 'nur zur Info'; RAISE WARNING 'Platte fast voll'; RETURN NULL; END $$; "
                "CREATE TRIGGER laut AFTER INSERT ON adressen FOR EACH STATEMENT EXECUTE FUNCTION laut()"),
            "");
  const ToolRun imported = Tool({"import", Write("eine.csv", kHeader + ";Eine;;;;;;;;;\n")});
  EXPECT_EQ(imported.code, 0) << imported.err;
  EXPECT_EQ(imported.err, "Die Adressdatenbank warnt: Platte fast voll\n");

  const std::string serviceFile =
      Write("pg_service.conf",
            "[laden]\nhost=127.0.0.1\nport=" + std::to_string(server->Port()) + "\nuser=" + testing_pg::kUser + "\n");
  ::setenv("PGSERVICEFILE", serviceFile.c_str(), 1);
  const std::string database = conninfo.substr(conninfo.find("dbname="));
  UseDatabase("service=laden " + database);
  const ToolRun checked = Tool({"check"});
  ::unsetenv("PGSERVICEFILE");
  EXPECT_EQ(checked.code, 0) << checked.err;
  EXPECT_NE(checked.out.find("Server des Dienstes \xE2\x80\x9Eladen\xE2\x80\x9C"), std::string::npos) << checked.out;
  EXPECT_EQ(checked.out.find("localhost"), std::string::npos) << checked.out;

  UseDatabase(conninfo);
  ASSERT_EQ(Sql("DROP TABLE adressen"), "");
  const ToolRun listed = Tool({"list"});
  EXPECT_EQ(listed.code, 1);
  EXPECT_NE(listed.err.find("meldet einen Fehler: relation \"adressen\" does not exist"), std::string::npos)
      << listed.err;
  for (const char* raw : {"ERROR", "LINE 1", "NOTICE"})
    EXPECT_EQ(listed.err.find(raw), std::string::npos) << listed.err;
}

// A database edited by hand: check names every fault the store's own writes never leave, the
// tool shows what is there (no date for a bad one, never today's), numbers never wrap, and
// --repair mends it so that a second check finds it in order.
TEST_F(ServerStoreTest, CheckFindsAndRepairsWhatAHandLeftInTheTables) {
  for (const char* name : {"Eins", "Zwei", "Drei"})
    ASSERT_TRUE(store::StorePrintedEntry(Store(), {name, "", "", "", "", "", "", ""}, 0, {}).Stored());
  const std::string row =
      "INSERT INTO adressen (nummer, extern, name, typ, symbol, angelegt, name2, strasse, stadt, land, verwendung, "
      "verwendung2, einlieferungsdatum, gedruckt, suche) VALUES ";
  ASSERT_EQ(Sql("ALTER TABLE adressen DROP CONSTRAINT adressen_pkey, DROP CONSTRAINT adressen_nummer_check, "
                "ALTER name TYPE text; " +
                row +
                "(2, 20, 'Zweite Zwei', 0, 0, 0, '', '', '', '', '', '', '', 0, 'zweite zwei'), "
                "(-1, 21, 'Negativ', 0, 0, 0, '', '', '', '', '', '', '', 0, 'negativ'); "
                "UPDATE adressen SET angelegt = 20231345, name = repeat('x', 50) WHERE nummer = 1; "
                "UPDATE adressen SET gedruckt = -5 WHERE nummer = 3; "
                "UPDATE borvenda_stand SET extern_frei = 2147483647"),
            "");
  const ToolRun two = Tool({"show", "2"});
  EXPECT_EQ(two.code, 0) << two.err;
  EXPECT_NE(two.out.find("\n2;Zwei;"), std::string::npos) << two.out;
  EXPECT_NE(two.err.find("steht mehrmals in der Adressdatenbank"), std::string::npos) << two.err;
  const ToolRun deleteTwo = Tool({"delete", "2"});
  EXPECT_EQ(deleteTwo.code, 1);
  EXPECT_NE(deleteTwo.err.find("es wurde nichts gel\xC3\xB6scht"), std::string::npos) << deleteTwo.err;
  const ToolRun one = Tool({"show", "1"});
  // Angelegt empty, Gedruckt of the store above.
  CDate today;
  today.SetToday();
  EXPECT_EQ(one.out, kHeader + "1;" + std::string(39, 'x') + ";;;;;;;;;" + today.Format() + "\n") << one.out;
  // The hand-set Extern counter at the end of the range gives the last Extern, then no more, never
  // a negative one.
  store::Address r;
  const store::StoredEntry last = store::StorePrintedEntry(Store(), {"Vier", "", "", "", "", "", "", ""}, 0, {});
  ASSERT_EQ(Store().Find(last.nummer, r), Lookup::kFound);
  EXPECT_EQ(r.Extern, 2147483647);
  const store::StoredEntry none = store::StorePrintedEntry(Store(),
                                                           {"F\xFC"
                                                            "nf",
                                                            "", "", "", "", "", "", ""},
                                                           0, {});
  EXPECT_FALSE(none.Stored());
  EXPECT_NE(none.reason.find("keine Nummern mehr frei"), std::string::npos) << none.reason;

  const ToolRun checked = Tool({"check"});
  EXPECT_EQ(checked.code, 1) << checked.err;
  for (const std::string part :
       {"Nummer 2: kommt mehrmals vor", "Nummer -1: ist keine g\xC3\xBCltige Nummer",
        "Nummer 1: Angelegt 20231345 ist kein Datum", "Nummer 1: Name ist l\xC3\xA4nger als 39 Zeichen",
        "Nummer 3: Gedruckt -5 ist kein Datum", "Extern-Nummern (2147483647)", "Prim\xC3\xA4rschl\xC3\xBCssel",
        "nicht in Ordnung"}) {
    EXPECT_NE(checked.out.find(part), std::string::npos) << part << "\n" << checked.out;
  }
  EXPECT_EQ(Sql("SELECT count(*) FROM adressen"), "6") << "check alone changes nothing";

  const ToolRun repaired = Tool({"check", "--repair"});
  EXPECT_EQ(repaired.code, 0) << repaired.out << repaired.err;
  EXPECT_NE(repaired.out.find("Die Datenbank ist in Ordnung."), std::string::npos) << repaired.out;
  const ToolRun again = Tool({"check"});
  EXPECT_EQ(again.code, 0) << again.out;
  EXPECT_EQ(Sql("SELECT count(*) || ':' || count(DISTINCT nummer) || ':' || min(nummer) FROM adressen"), "6:6:1");
  EXPECT_EQ(Sql("SELECT hoechste_nummer || ':' || extern_frei FROM borvenda_stand"), "8:4");
  EXPECT_EQ(Sql("SELECT string_agg(nummer || '=' || name, ',' ORDER BY nummer) FROM adressen WHERE nummer > 3"),
            "4=Vier,7=Negativ,8=Zweite Zwei");  // at least the count + 1, as a new address
  EXPECT_EQ(Sql("SELECT length(name) || ':' || angelegt FROM adressen WHERE nummer = 1"), "39:0");
  EXPECT_EQ(Sql("SELECT gedruckt FROM adressen WHERE nummer = 3"), "0");
  // The key is back, and the Externs go on from the smallest free one.
  EXPECT_NE(Sql(row + "(1, 1, 'Doppelt', 0, 0, 0, '', '', '', '', '', '', '', 0, '')").find("adressen_pkey"),
            std::string::npos);
  const store::StoredEntry after =
      store::StorePrintedEntry(*store::MakeAddressStore(conninfo), {"Sieben", "", "", "", "", "", "", ""}, 0, {});
  EXPECT_EQ(after.nummer, 9) << after.reason;
  EXPECT_EQ(Sql("SELECT extern FROM adressen WHERE nummer = 9"), "4");
}

}  // namespace
