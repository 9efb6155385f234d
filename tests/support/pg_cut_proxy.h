#pragma once
// A TCP proxy in front of the test server that cuts a connection at its COMMIT: the way a network
// or a restarting server loses the answer. Every connection is passed through byte for byte until
// the proxy is armed; then the first client message holding a COMMIT is forwarded (the server
// commits, its answer is lost) or dropped (the server never sees it), and both sides of that
// connection are closed. New connections pass as before.

#include <atomic>
#include <string>
#include <thread>

namespace testing_pg {

class CutProxy {
 public:
  enum class Cut { kNone, kAfterForwarding, kInsteadOfForwarding };

  explicit CutProxy(int serverPort);
  ~CutProxy();
  CutProxy(const CutProxy&) = delete;
  CutProxy& operator=(const CutProxy&) = delete;

  int Port() const { return port_; }
  // The next COMMIT is cut as said; once. refuseAfter: from the cut on, new connections are
  // closed at once (the server is gone for good) until Reopen.
  void Arm(Cut cut, bool refuseAfter = false) {
    refuseAfter_ = refuseAfter;
    armed_ = cut;
  }
  void Reopen() { refusing_ = false; }
  // How many connections were cut so far.
  int Cuts() const { return cuts_; }
  // The connection string of `conninfo` with the proxy's port in place of the server's.
  std::string Through(const std::string& conninfo) const;

 private:
  void Serve();

  int serverPort_;
  int port_ = 0;
  int listener_ = -1;
  int stopPipe_[2] = {-1, -1};
  std::atomic<Cut> armed_{Cut::kNone};
  std::atomic<int> cuts_{0};
  std::atomic<bool> refuseAfter_{false}, refusing_{false};
  std::thread thread_;
};

}  // namespace testing_pg
