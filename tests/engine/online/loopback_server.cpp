/*
 * Runs a small HTTP server on plain sockets. One thread accepts connections and gives each its own
 * handler thread, which reads the request head, picks a reply by path and closes the socket. The
 * destructor sets a stop flag that ends the accept loop and wakes handlers waiting in /slow, then
 * joins the threads. The mutex guards the handler list and the wait in /slow.
 */
#include "tests/engine/online/loopback_server.h"

#include <arpa/inet.h>
#include <fmt/format.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

namespace engine::testing {
namespace {

// The accept loop wakes this often to look at the stop flag, so stopping takes at most about 20 ms
// there.
constexpr int kAcceptPollMs = 20;
constexpr auto kSlowAnswerAfter = std::chrono::seconds(30);

int BindLoopback(int& port) {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) throw std::runtime_error("socket failed");
  int yes = 1;
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system choose a free port; getsockname below reads back which one it was.
  address.sin_port = 0;
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) throw std::runtime_error("bind failed");
  socklen_t length = sizeof(address);
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  port = ntohs(address.sin_port);
  return fd;
}

void SendAll(int fd, const std::string& data) {
  size_t sent = 0;
  while (sent < data.size()) {
    // send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a closed connection
    // into an error return; a SIGPIPE would end the whole test program.
    ssize_t n = send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return;
    sent += size_t(n);
  }
}

// Each header in `extra` must end with its own \r\n, because the format adds only the blank line
// that separates headers from body.
std::string Reply(int status, const std::string& reason, const std::string& body, const std::string& extra = "") {
  return fmt::format("HTTP/1.1 {} {}\r\nContent-Length: {}\r\nConnection: close\r\n{}\r\n{}", status, reason,
                     body.size(), extra, body);
}

}  // namespace

LoopbackServer::LoopbackServer() {
  listener_ = BindLoopback(port_);
  // Listening starts before the thread does, so a client can connect as soon as the constructor
  // returns.
  listen(listener_, 16);
  acceptor_ = std::thread([this] { AcceptLoop(); });
}

LoopbackServer::~LoopbackServer() {
  {
    // The flag is atomic but still set under the lock. Otherwise a /slow handler could find it
    // false, miss the notify and sleep its full 30 s.
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  stop_signal_.notify_all();
  // The acceptor goes first: it alone adds handlers, so the list can then be walked without the
  // lock.
  acceptor_.join();
  for (std::thread& handler : handlers_) handler.join();
  close(listener_);
}

std::string LoopbackServer::Url(const std::string& path) const {
  return fmt::format("http://127.0.0.1:{}{}", port_, path);
}

int LoopbackServer::ClosedPort() {
  int port = 0;
  int fd = BindLoopback(port);
  close(fd);  // bound, never listened: the port is free and refuses connections
  return port;
}

void LoopbackServer::AcceptLoop() {
  while (!stopping_) {
    pollfd waiting{listener_, POLLIN, 0};
    if (poll(&waiting, 1, kAcceptPollMs) <= 0) continue;
    int client = accept(listener_, nullptr, nullptr);
    if (client < 0) continue;
    std::lock_guard lock(mutex_);
    handlers_.emplace_back([this, client] { Serve(client); });
  }
}

void LoopbackServer::Serve(int client) {
  std::string request;
  char buffer[4096];
  while (request.find("\r\n\r\n") == std::string::npos) {
    ssize_t n = recv(client, buffer, sizeof(buffer), 0);
    if (n <= 0) break;
    request.append(buffer, size_t(n));
  }
  ++requests_;
  // For "GET /time HTTP/1.1" the path starts at 4 and the next space is at 9, giving 5 characters.
  // With no space at all, npos + 1 wraps to 0, so substr stays in range.
  size_t path_start = request.find(' ') + 1;
  std::string path = request.substr(path_start, request.find(' ', path_start) - path_start);

  if (path == "/time") {
    SendAll(client, Reply(200, "OK", R"({"status":"success","timezone":"Asia/Shanghai","offset":28800})",
                          "Date: Sun, 27 Dec 2026 16:30:00 GMT\r\nContent-Type: application/json\r\n"));
  } else if (path == "/missing") {
    SendAll(client, Reply(404, "Not Found", "no such page"));
  } else if (path == "/slow") {
    std::unique_lock lock(mutex_);
    stop_signal_.wait_for(lock, kSlowAnswerAfter, [this] { return stopping_.load(); });
    // Unlocked before sending, so a slow client cannot hold up the acceptor, which needs the same
    // mutex.
    lock.unlock();
    SendAll(client, Reply(200, "OK", "late"));
  } else if (path == "/garbage") {
    SendAll(client, "this is not a reply at all\r\n\r\n");
  } else if (path == "/big") {
    SendAll(client, Reply(200, "OK", std::string(big_body_bytes, 'x')));
  } else {
    SendAll(client, Reply(200, "OK", path));
  }
  close(client);
}

}  // namespace engine::testing
