#pragma once
// A real PostgreSQL 15 server for the tests: initdb into a temporary folder (as the unprivileged
// user "nobody" when the tests run as root, since the server refuses to run as root), a free
// port on localhost with password login, stopped and removed at the end. Every test takes a
// database of its own.

#include <string>
#include <vector>

namespace testing_pg {

inline constexpr const char* kBinDir = "/usr/lib/postgresql/15/bin";
inline constexpr const char* kUser = "borvenda";
inline constexpr const char* kPassword = "Pruefung-7";

class TestServer {
 public:
  // The one server of the test program, started on first use; nullptr (with the reason in
  // `why`) when the server binaries are not installed or the server cannot start.
  static TestServer* Get(std::string& why);

  ~TestServer();
  TestServer(const TestServer&) = delete;
  TestServer& operator=(const TestServer&) = delete;

  // A new empty database; its connection string (password from PGPASSWORD, which Get sets).
  std::string CreateDatabase();
  int Port() const { return port_; }

  bool Stop(bool immediate = false);
  bool Start();
  // A statement as the server's owner, for looking at what the program stored.
  std::string Query(const std::string& conninfo, const std::string& sql);

 private:
  TestServer() = default;
  bool Init(std::string& why);
  int Run(const std::vector<std::string>& argv, bool asServerUser);

  std::string folder_;
  int port_ = 0;
  int databases_ = 0;
  bool running_ = false;
};

}  // namespace testing_pg
