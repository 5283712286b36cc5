#pragma once
// A tiny HTTP server on 127.0.0.1 for the request tests. It listens on a port
// the system picks and answers by path:
//   /time     200, a Date header and {"status":"success","offset":28800}
//   /missing  404 with a short body
//   /slow     waits until the server stops (or 30 s), then answers
//   /garbage  a reply that is not HTTP, then closes
//   /big      200 with a body of `big_body_bytes`
//   anything else: 200 with the path as body
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace engine::testing {

class LoopbackServer {
 public:
  LoopbackServer();
  ~LoopbackServer();

  int Port() const { return port_; }
  std::string Url(const std::string& path) const;
  int RequestCount() const { return requests_.load(); }

  // A port on which nothing listens: connecting fails at once.
  static int ClosedPort();

  size_t big_body_bytes = 0;

 private:
  void AcceptLoop();
  void Serve(int client);

  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::atomic<int> requests_{0};
  std::mutex mutex_;
  std::condition_variable stop_signal_;
  std::thread acceptor_;
  std::vector<std::thread> handlers_;  // guarded by mutex_
};

}  // namespace engine::testing
