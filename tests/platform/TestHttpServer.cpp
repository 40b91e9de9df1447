/*
 * Serves canned HTTP answers over real loopback sockets. The constructor binds, listens and starts
 * the accepting thread, which gives each connection a thread of its own running serve(). Those
 * threads share the route table, guarded by a mutex, an atomic count of silent connections, and a
 * pipe that tells them to stop. Each wait for a client's data goes through waitReadable(), which
 * watches that pipe too, so the destructor can wake the waiting threads and join them before it
 * closes the descriptors.
 */
#include "tests/platform/TestHttpServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace ls::test {

namespace {

[[noreturn]] void fail(const char* what) {
  throw std::runtime_error(std::string("test http server: ") + what + ": " + std::strerror(errno));
}

// Bind a TCP socket to an ephemeral port of 127.0.0.1. Ports whose digits hold "404" are skipped:
// error texts name the port, and callers look for "404" in them to spot a missing file.
int bindLoopback(int& port) {
  // Port 0 lets the kernel choose, and getsockname() then tells which port it was. A port such as
  // 40404 is closed again and another one asked for, at most 20 times in all.
  for (int attempt = 0; attempt < 20; ++attempt) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) fail("socket");
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
      ::close(fd);
      fail("bind");
    }
    port = ntohs(addr.sin_port);
    if (std::to_string(port).find("404") == std::string::npos) return fd;
    ::close(fd);
  }
  throw std::runtime_error("test http server: no usable port");
}

// send() may take only part of the data, so the rest is offered again until nothing is left.
// MSG_NOSIGNAL turns a write to a closed connection into an error return, where SIGPIPE would end
// the whole test process.
void sendAll(int fd, std::string_view data) {
  while (!data.empty()) {
    ssize_t n = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
    if (n <= 0) return;  // the client left early (a size limit does that): nothing to do
    data.remove_prefix(static_cast<std::size_t>(n));
  }
}

}  // namespace

// The thread comes last because acceptLoop() uses both the listening socket and the pipe from its
// first step.
TestHttpServer::TestHttpServer() {
  listenFd_ = bindLoopback(port_);
  if (::listen(listenFd_, 16) != 0) fail("listen");
  if (::pipe2(stopPipe_, O_CLOEXEC) != 0) fail("pipe");
  acceptor_ = std::thread([this] { acceptLoop(); });
}

// The byte is never read, so the pipe stays readable and this one write stops every thread,
// however many there are. The acceptor is joined first, then the connections, and only then are
// the descriptors they poll closed.
TestHttpServer::~TestHttpServer() {
  char byte = 1;
  [[maybe_unused]] ssize_t n = ::write(stopPipe_[1], &byte, 1);
  acceptor_.join();
  for (auto& t : connections_) t.join();
  ::close(listenFd_);
  ::close(stopPipe_[0]);
  ::close(stopPipe_[1]);
}

// Routes can be added while the server runs. A second call for the same path replaces the reply.
void TestHttpServer::route(std::string path, Reply reply) {
  std::lock_guard lock(mutex_);
  routes_[std::move(path)] = std::move(reply);
}

std::string TestHttpServer::url(std::string_view path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

// Blocks without a time limit until `fd` has something to report or the server stops. The pipe is
// checked first, so stopping wins even when data is waiting. A client that hangs up also counts as
// readable, and the recv() that follows then sees the end.
bool TestHttpServer::waitReadable(int fd) const {
  pollfd fds[2] = {{fd, POLLIN, 0}, {stopPipe_[0], POLLIN, 0}};
  while (true) {
    int n = ::poll(fds, 2, -1);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 || fds[1].revents) return false;
    return true;
  }
}

void TestHttpServer::acceptLoop() {
  while (waitReadable(listenFd_)) {
    int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    // Only this thread adds connections, and the destructor joins it before reading the list.
    connections_.emplace_back([this, fd] { serve(fd); });
  }
}

void TestHttpServer::serve(int fd) {
  std::string request;
  char buffer[4096];
  // The headers may arrive in pieces, so reading goes on until the blank line that ends them.
  while (request.find("\r\n\r\n") == std::string::npos) {
    if (!waitReadable(fd)) return (void)::close(fd);
    ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) return (void)::close(fd);
    request.append(buffer, static_cast<std::size_t>(n));
  }
  // "GET /path?query HTTP/1.1"
  std::size_t start = request.find(' ') + 1;
  // For "GET /moved?x=1 HTTP/1.1" the target is "/moved?x=1" and the path "/moved". Without a '?'
  // find() gives npos and the whole target is the path.
  std::string target = request.substr(start, request.find(' ', start) - start);
  std::string path = target.substr(0, target.find('?'));

  Reply reply{"404 Not Found", "no such page", {}, true, false};
  {
    std::lock_guard lock(mutex_);
    // The reply is copied under the lock, so a slow client does not hold up route() or other
    // connections while it is being answered.
    if (auto it = routes_.find(path); it != routes_.end()) reply = it->second;
  }

  if (reply.neverAnswer) {
    // Counted only once the request has been read, so a test that sees the count rise knows its
    // request has arrived. Further input is thrown away until the client leaves or the server
    // stops.
    ++silent_;
    while (waitReadable(fd) && ::recv(fd, buffer, sizeof buffer, 0) > 0) {
    }
    --silent_;
    ::close(fd);
    return;
  }

  std::string head = "HTTP/1.1 " + reply.status + "\r\n";
  for (const auto& h : reply.headers) head += h + "\r\n";
  if (reply.sendLength) head += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n";
  head += "Connection: close\r\n\r\n";
  sendAll(fd, head);
  sendAll(fd, reply.body);
  ::shutdown(fd, SHUT_WR);
  ::close(fd);
}

// The socket is kept open for the object's lifetime, which keeps the port taken.
RefusingPort::RefusingPort() { fd_ = bindLoopback(port_); }

RefusingPort::~RefusingPort() { ::close(fd_); }

}  // namespace ls::test
