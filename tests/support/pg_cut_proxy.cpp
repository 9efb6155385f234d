/*
 * Runs the cutting proxy on one background thread. The constructor binds a loopback listener on a
 * port the system picks, and Serve polls the stop pipe, the listener and both sockets of every
 * client-server pair. Bytes are relayed unchanged both ways until a client chunk holds COMMIT
 * while armed. That chunk is forwarded or withheld as the armed Cut says, the server side is
 * half-closed, and the pair is dropped. The atomics let the test thread arm, reopen and read the
 * count while the proxy runs.
 */
#include "tests/support/pg_cut_proxy.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <string_view>
#include <vector>

namespace testing_pg {
namespace {

int ConnectTo(int port) {
  const int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<uint16_t>(port));
  // Returns -1 when the server refuses, so the caller closes the accepted client instead of
  // pairing it.
  if (::connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(s);
    return -1;
  }
  return s;
}

bool WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
    // MSG_NOSIGNAL keeps a closed peer from raising SIGPIPE; zero or an error ends the copy as
    // failed.
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

struct Pair {
  int client;
  int server;
};

}  // namespace

CutProxy::CutProxy(int serverPort) : serverPort_(serverPort) {
  listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
  const int on = 1;
  ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && ::listen(listener_, 16) == 0 &&
      ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
    // The port stays 0 when binding, listening or reading back the address fails.
    port_ = ntohs(address.sin_port);
  }
  // The thread starts only with a working stop pipe, since the destructor ends it through that
  // pipe.
  if (::pipe(stopPipe_) == 0) thread_ = std::thread([this] { Serve(); });
}

CutProxy::~CutProxy() {
  if (thread_.joinable()) {
    const char stop = 1;
    (void)!::write(stopPipe_[1], &stop, 1);
    // Joining before closing keeps the thread from polling descriptors that are already closed.
    thread_.join();
  }
  for (const int fd : {listener_, stopPipe_[0], stopPipe_[1]}) {
    if (fd >= 0) ::close(fd);
  }
}

std::string CutProxy::Through(const std::string& conninfo) const {
  const std::string from = "port=" + std::to_string(serverPort_);
  std::string through = conninfo;
  const size_t at = through.find(from);
  // Only the first occurrence of the server's "port=" is replaced; a string without it passes
  // unchanged.
  if (at != std::string::npos) through.replace(at, from.size(), "port=" + std::to_string(port_));
  return through;
}

void CutProxy::Serve() {
  std::vector<Pair> pairs;
  const auto closePair = [&pairs](size_t i) {
    ::close(pairs[i].client);
    ::close(pairs[i].server);
    pairs.erase(pairs.begin() + static_cast<std::ptrdiff_t>(i));
  };
  std::vector<char> buffer(1 << 16);
  for (;;) {
    std::vector<pollfd> fds{{stopPipe_[0], POLLIN, 0}, {listener_, POLLIN, 0}};
    for (const Pair& p : pairs) {
      fds.push_back({p.client, POLLIN, 0});
      fds.push_back({p.server, POLLIN, 0});
    }
    // A failed poll, for instance one interrupted by a signal, simply polls again.
    if (::poll(fds.data(), fds.size(), -1) < 0) continue;
    if (fds[0].revents) return;
    if (fds[1].revents & POLLIN) {
      const int client = ::accept(listener_, nullptr, nullptr);
      const int server = client >= 0 && !refusing_ ? ConnectTo(serverPort_) : -1;
      if (server >= 0) {
        pairs.push_back({client, server});
      } else if (client >= 0) {
        ::close(client);
      }
      continue;  // the list of descriptors changed
    }
    // Walks the pairs backwards so that erasing a closed pair does not shift the pairs still to
    // visit, whose fds positions were fixed before the loop.
    for (size_t i = pairs.size(); i-- > 0;) {
      const pollfd& fromClient = fds[2 + 2 * i];
      const pollfd& fromServer = fds[3 + 2 * i];
      bool gone = false;
      if (fromClient.revents & (POLLIN | POLLHUP | POLLERR)) {
        const ssize_t n = ::recv(pairs[i].client, buffer.data(), buffer.size(), 0);
        if (n <= 0) {
          gone = true;
        } else {
          // COMMIT as the text of a query or of a prepared statement, with its terminating zero.
          const std::string_view chunk(buffer.data(), static_cast<size_t>(n));
          const Cut cut = armed_.load();
          const bool commit =
              cut != Cut::kNone && chunk.find(std::string_view("COMMIT\0", 7)) != std::string_view::npos;
          if (!commit || cut == Cut::kAfterForwarding) gone = !WriteAll(pairs[i].server, buffer.data(), chunk.size());
          if (commit) {
            armed_ = Cut::kNone;
            // The refusal wish is taken over at the cut, so from then on new connections are
            // closed at accept until Reopen.
            refusing_ = refuseAfter_.load();
            ++cuts_;
            // The server gets the COMMIT before it sees the end of the connection.
            ::shutdown(pairs[i].server, SHUT_WR);
            gone = true;
          }
        }
      }
      if (!gone && (fromServer.revents & (POLLIN | POLLHUP | POLLERR))) {
        const ssize_t n = ::recv(pairs[i].server, buffer.data(), buffer.size(), 0);
        gone = n <= 0 || !WriteAll(pairs[i].client, buffer.data(), static_cast<size_t>(n));
      }
      if (gone) closePair(i);
    }
  }
}

}  // namespace testing_pg
