#pragma once
// The engine's web request: fetches one text document from an http, https or file address on a
// background thread, while the game polls it from a timed routine each frame.
//
// Error texts carry a marker that callers may look for as a substring, and always name what failed
// and the address:
//   an HTTP answer of 400 or more   "HTTP/1.1 404 Not Found from http://host/q.xml"
//   a host name that does not resolve  "Cannot resolve host quiz.invalid (http://...): Host Not Found"
//   anything else (refused, time-out, too large, missing file, bad address or scheme)
//                                   "Cannot connect to 127.0.0.1:4711: Failed"
// Names under ".invalid" never resolve, so they get the unknown-host error at once, without a
// lookup. Redirects are followed between http and https only, at most five times, and each target is
// checked like the first address.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

namespace ls {

class WebRequest {
 public:
  struct Options {
    double timeoutSeconds = 10;          // for the whole fetch, redirects included; must be above 0
    std::size_t maxBytes = 16 * 1024 * 1024;  // larger answers fail rather than fill memory
  };

  // starting
  // Start fetching `url` (http, https or file) in the background; returns at once.
  static std::shared_ptr<WebRequest> get(std::string url, Options options);
  static std::shared_ptr<WebRequest> get(std::string url) { return get(std::move(url), Options{}); }

  // polling (from the main thread; safe at any time)
  [[nodiscard]] bool isDone() const;              // Check if the fetch has ended (success or error).
  [[nodiscard]] const std::string& text() const;  // Get the response body ("" until done, or on error).
  [[nodiscard]] const std::string& error() const; // Get the error text ("" on success or until done).
  [[nodiscard]] long status() const;              // Get the HTTP status (0 for file, or when none).
  [[nodiscard]] const std::string& url() const { return url_; }  // Get the address as given.

  void wait();  // Block until done (tools and tests only).

  ~WebRequest();  // Cancel a running fetch; returns promptly even if the server never answers.
  WebRequest(const WebRequest&) = delete;
  WebRequest& operator=(const WebRequest&) = delete;

 private:
  struct Transfer;  // the curl handles; only the worker thread uses them (the destructor wakes it)

  WebRequest(std::string url, Options options);
  void start();                // check the address, then finish at once or start the worker
  void run();                  // the worker thread: every hop of the fetch
  void finish(std::string text, std::string error, long status);

  const std::string url_;
  const Options options_;

  // Written once by finish() before done_ is set; read only after done_ is seen.
  std::string text_;
  std::string error_;
  long status_ = 0;

  std::atomic<bool> done_{false};
  std::atomic<bool> cancelled_{false};
  std::mutex mutex_;
  std::condition_variable doneChanged_;

  std::unique_ptr<Transfer> transfer_;
  std::thread worker_;
};

}  // namespace ls
