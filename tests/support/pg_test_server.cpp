#include "tests/support/pg_test_server.h"

#include <libpq-fe.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

namespace testing_pg {
namespace {

// For port 0 the kernel picks an unused loopback port, and getsockname reads it back; 0 comes back
// if either call fails.
int FreePort() {
  const int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;
  socklen_t length = sizeof address;
  int port = 0;
  if (::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
    port = ntohs(address.sin_port);
  }
  ::close(s);
  return port;
}

}  // namespace

TestServer* TestServer::Get(std::string& why) {
  // These statics make Init run at most once: a failed start is not retried, and later callers get
  // the same reason.
  static std::unique_ptr<TestServer> server;
  static std::string failure;
  static bool tried = false;
  if (!tried) {
    tried = true;
    std::unique_ptr<TestServer> candidate(new TestServer());
    if (candidate->Init(failure)) server = std::move(candidate);
  }
  why = failure;
  return server.get();
}

int TestServer::Run(const std::vector<std::string>& argv, bool asServerUser) {
  std::vector<std::string> full;
  // As root, runuser runs the command as nobody, who owns the folder after Init.
  if (asServerUser && ::getuid() == 0) full = {"/usr/sbin/runuser", "-u", "nobody", "--"};
  full.insert(full.end(), argv.begin(), argv.end());
  const pid_t pid = ::fork();
  if (pid == 0) {
    // The server's output goes to its log; keep the test's own output readable.
    const std::string log = folder_ + "/commands.log";
    FILE* out = std::fopen(log.c_str(), "a");
    if (out) {
      ::dup2(fileno(out), 1);
      ::dup2(fileno(out), 2);
    }
    // Codes 97 and 98 mark a failed chdir or execv; execv does no PATH search, so argv[0] must be
    // a full path.
    if (::chdir(folder_.c_str()) != 0) _exit(97);
    std::vector<char*> args;
    for (std::string& a : full) args.push_back(a.data());
    args.push_back(nullptr);
    ::execv(args[0], args.data());
    _exit(98);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool TestServer::Init(std::string& why) {
  const std::string bin = kBinDir;
  if (!std::filesystem::exists(bin + "/initdb") || !std::filesystem::exists(bin + "/pg_ctl")) {
    why = "PostgreSQL 15 server binaries not found in " + bin + " (scripts/setup.sh installs postgresql-15)";
    return false;
  }
  char pattern[] = "/tmp/borvenda_pg_XXXXXX";
  if (!::mkdtemp(pattern)) {
    why = "no temporary folder for the test server";
    return false;
  }
  folder_ = pattern;
  if (::getuid() == 0) {
    const passwd* nobody = ::getpwnam("nobody");
    if (!nobody || ::chown(folder_.c_str(), nobody->pw_uid, nobody->pw_gid) != 0) {
      why = "cannot hand the test server's folder to the user nobody";
      return false;
    }
  }
  // initdb reads the owner's password from this file, so as root nobody must own it too.
  std::ofstream(folder_ + "/pw") << kPassword << "\n";
  if (::getuid() == 0) {
    const passwd* nobody = ::getpwnam("nobody");
    if (::chown((folder_ + "/pw").c_str(), nobody->pw_uid, nobody->pw_gid) != 0) return false;
  }
  if (Run({bin + "/initdb", "-D", folder_ + "/data", "-U", kUser, "--pwfile=" + folder_ + "/pw", "-E", "UTF8",
           "--locale=C.UTF-8", "--auth-local=trust", "--auth-host=scram-sha-256", "--no-sync"},
          true) != 0) {
    why = "initdb failed (see " + folder_ + "/commands.log)";
    return false;
  }
  port_ = FreePort();
  ::setenv("PGPASSWORD", kPassword, 1);
  if (!Start()) {
    why = "the test server did not start (see " + folder_ + "/data/server.log)";
    return false;
  }
  return true;
}

bool TestServer::Start() {
  const std::string options = "-p " + std::to_string(port_) + " -k " + folder_ +
                              " -c listen_addresses=127.0.0.1 -c fsync=off -c full_page_writes=off";
  // -w makes pg_ctl wait up to 60 seconds until the server accepts connections.
  running_ = Run({std::string(kBinDir) + "/pg_ctl", "-D", folder_ + "/data", "-l", folder_ + "/data/server.log", "-o",
                  options, "-w", "-t", "60", "start"},
                 true) == 0;
  return running_;
}

bool TestServer::Stop(bool immediate) {
  const bool stopped = Run({std::string(kBinDir) + "/pg_ctl", "-D", folder_ + "/data", "-m",
                            immediate ? "immediate" : "fast", "-w", "stop"},
                           true) == 0;
  // On a failed stop running_ stays true, so the destructor tries again in immediate mode.
  if (stopped) running_ = false;
  return stopped;
}

TestServer::~TestServer() {
  if (running_) Stop(true);
  std::error_code ec;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(folder_, ec);
}

std::string TestServer::Query(const std::string& conninfo, const std::string& sql) {
  PGconn* conn = PQconnectdb(conninfo.c_str());
  std::string value;
  if (PQstatus(conn) == CONNECTION_OK) {
    PGresult* result = PQexec(conn, sql.c_str());
    // Only the first value of the first row is returned; no rows gives an empty string, and a
    // failure gives text beginning with ERROR: .
    if (PQresultStatus(result) == PGRES_TUPLES_OK && PQntuples(result) > 0) {
      value = PQgetvalue(result, 0, 0);
    } else if (PQresultStatus(result) != PGRES_TUPLES_OK && PQresultStatus(result) != PGRES_COMMAND_OK) {
      value = std::string("ERROR: ") + PQresultErrorMessage(result);
    }
    PQclear(result);
  } else {
    value = std::string("ERROR: ") + PQerrorMessage(conn);
  }
  PQfinish(conn);
  return value;
}

std::string TestServer::CreateDatabase() {
  // The counter keeps names unique within the run: the second call in process 4242 creates
  // adressen_4242_1.
  const std::string name = "adressen_" + std::to_string(::getpid()) + "_" + std::to_string(databases_++);
  const std::string base = "host=127.0.0.1 port=" + std::to_string(port_) + " user=" + kUser;
  Query(base + " dbname=postgres", "CREATE DATABASE " + name);
  return base + " dbname=" + name;
}

}  // namespace testing_pg
