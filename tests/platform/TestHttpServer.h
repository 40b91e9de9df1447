#pragma once
// A tiny HTTP/1.1 server on 127.0.0.1 for tests of the web request: one thread accepts, one thread
// per connection answers from a table of routes. Every answer closes its connection.

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace ls::test {

class TestHttpServer {
 public:
  struct Reply {
    std::string status = "200 OK";     // the status line after "HTTP/1.1 "
    std::string body = {};
    std::vector<std::string> headers = {};  // extra lines, e.g. "Location: /elsewhere"
    bool sendLength = true;            // false: the body ends when the connection closes
    bool neverAnswer = false;          // read the request, then stay silent until the client leaves
  };

  TestHttpServer();  // Start listening on an ephemeral port of 127.0.0.1.
  ~TestHttpServer(); // Stop, dropping every open connection.
  TestHttpServer(const TestHttpServer&) = delete;
  TestHttpServer& operator=(const TestHttpServer&) = delete;

  void route(std::string path, Reply reply);  // Answer `path` with `reply`; others get a 404.
  [[nodiscard]] int port() const { return port_; }
  [[nodiscard]] std::string url(std::string_view path) const;  // Get "http://127.0.0.1:<port><path>".
  [[nodiscard]] int silentConnections() const { return silent_.load(); }  // Get the silent ones open.

 private:
  void acceptLoop();
  void serve(int fd);
  bool waitReadable(int fd) const;  // false once the server stops

  int listenFd_ = -1;
  int stopPipe_[2] = {-1, -1};
  int port_ = 0;
  std::atomic<int> silent_{0};
  std::mutex mutex_;
  std::map<std::string, Reply> routes_;
  std::vector<std::thread> connections_;
  std::thread acceptor_;
};

// A port of 127.0.0.1 that is bound but never listens, so every connection to it is refused.
class RefusingPort {
 public:
  RefusingPort();
  ~RefusingPort();
  RefusingPort(const RefusingPort&) = delete;
  RefusingPort& operator=(const RefusingPort&) = delete;
  [[nodiscard]] int port() const { return port_; }

 private:
  int fd_ = -1;
  int port_ = 0;
};

}  // namespace ls::test
