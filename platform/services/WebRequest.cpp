/*
 * Fetches a document with libcurl on a worker thread and publishes the outcome once. get() calls
 * start(), which either finishes at once on the caller's thread or prepares a Transfer and
 * launches run(). That loop performs one hop at a time, vets redirect targets and ends in
 * finish(). The result fields are plain members guarded by done_, so readers must see done_ before
 * touching them. The destructor sets cancelled_, wakes the worker and joins it, which keeps the
 * members alive for as long as the thread uses them.
 */
#include "platform/services/WebRequest.h"

#include <curl/curl.h>
#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string_view>
#include <system_error>
#include <utility>

namespace ls {

namespace {

// Counts redirects, not requests: five redirects allow six hops.
constexpr int kMaxRedirects = 5;
// A longer time-out means "no time-out" in practice; capping it keeps the deadline arithmetic sane.
constexpr double kLongestTimeoutSeconds = 1e7;

// curl_global_init is not safe to race with other curl calls, so the first request does it once.
bool curlReady() {
  // A local static is initialised once even when threads race here, and a failure is remembered
  // for later requests too.
  static const bool ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  return ready;
}

std::string lowered(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

// RFC 6761: "invalid." and every name below it never resolve.
bool isReservedInvalid(std::string_view host) {
  std::string h = lowered(host);
  // One trailing dot marks a fully qualified name, so "Quiz.INVALID." becomes "quiz.invalid" and
  // matches. The leading dot in the suffix test keeps "notinvalid" out.
  if (!h.empty() && h.back() == '.') h.pop_back();
  return h == "invalid" || (h.size() > 8 && h.ends_with(".invalid"));
}

// One parsed address: error texts name `given`; curl gets `url` (spaces and the like encoded).
struct Address {
  std::string given;
  std::string url;
  std::string scheme;
  std::string host;
  std::string port;
  std::string path;  // decoded; what a file address opens
};

// Owns the curl URL handle; copying is disabled because two owners would free it twice.
class ParsedUrl {
 public:
  ParsedUrl() : handle_(curl_url()) {}
  ~ParsedUrl() { curl_url_cleanup(handle_); }
  ParsedUrl(const ParsedUrl&) = delete;
  ParsedUrl& operator=(const ParsedUrl&) = delete;

  CURLUcode set(const std::string& url) {
    if (!handle_) return CURLUE_OUT_OF_MEMORY;
    // Accepting unknown schemes here lets checkAddress() refuse them with a text that names the
    // scheme, instead of a general parse error.
    return curl_url_set(handle_, CURLUPART_URL, url.c_str(), CURLU_NON_SUPPORT_SCHEME | CURLU_URLENCODE);
  }
  // Gives an empty string for a missing part. The text is copied because curl allocated it and it
  // must go back through curl_free.
  std::string part(CURLUPart which, unsigned flags = 0) const {
    char* value = nullptr;
    if (curl_url_get(handle_, which, &value, flags) != CURLUE_OK || !value) return {};
    std::string out(value);
    curl_free(value);
    return out;
  }

 private:
  CURLU* handle_;
};

// Parse and vet an address before anything leaves the machine; returns the error text when it
// must not be fetched. A redirect may only lead to http or https.
std::string checkAddress(const std::string& given, bool redirected, Address& out) {
  out = Address{};
  out.given = given;
  if (given.empty()) return "Bad address '' (empty): Failed";
  if (given.find("://") == std::string::npos)
    return fmt::format("Bad address '{}' (expected it to start with http://, https:// or file://): Failed",
                       given);
  ParsedUrl parsed;
  if (CURLUcode rc = parsed.set(given); rc != CURLUE_OK)
    return fmt::format("Bad address '{}' ({}): Failed", given, curl_url_strerror(rc));
  out.url = parsed.part(CURLUPART_URL);
  out.scheme = lowered(parsed.part(CURLUPART_SCHEME));
  out.host = parsed.part(CURLUPART_HOST);
  // The default port is filled in (443 for https) so that a failed connection can name the port it
  // tried.
  out.port = parsed.part(CURLUPART_PORT, CURLU_DEFAULT_PORT);
  // The filesystem needs the real name: "my%20quiz.xml" is opened as "my quiz.xml".
  out.path = parsed.part(CURLUPART_PATH, CURLU_URLDECODE);

  const bool web = out.scheme == "http" || out.scheme == "https";
  // Tested before the general scheme check, so a redirect to a file address gets the redirect text
  // although file is fine as a first address.
  if (redirected && !web)
    return fmt::format("Unsupported scheme '{}' in {} (a redirect may lead to http or https only): Failed",
                       out.scheme, given);
  if (!web && out.scheme != "file")
    return fmt::format("Unsupported scheme '{}' in {} (expected http, https or file): Failed", out.scheme,
                       given);
  if (web && isReservedInvalid(out.host))
    return fmt::format("Cannot resolve host {} ({}): Host Not Found", out.host, given);
  if (out.scheme == "file") {
    // With an error code the test does not throw on a failed lookup. A missing file passes here
    // and is reported when the transfer fails to read it.
    std::error_code ec;
    if (std::filesystem::is_directory(out.path, ec))
      return fmt::format("Cannot read file {} (it is a folder): Failed", out.path);
  }
  return {};
}

// Loopback never goes through a proxy, whatever the environment says: a local server is local.
std::string noProxyList() {
  const char* env = std::getenv("no_proxy");
  // An empty no_proxy counts as unset and falls through to the upper-case name.
  if (!env || !*env) env = std::getenv("NO_PROXY");
  std::string list = env ? env : "";
  // Curl takes "*" as a wildcard when it is the whole list; appending names would turn it into an
  // ordinary entry.
  if (list == "*") return list;
  if (!list.empty()) list += ',';
  return list + "localhost,127.0.0.1,::1";
}

std::string fileReadReason(const std::string& path) {
  std::error_code ec;
  // Looks again after the failure to choose the wording. A lookup that itself fails also reads as
  // "no such file".
  if (!std::filesystem::exists(path, ec)) return "no such file";
  return "not readable";
}

}  // namespace

// -- the curl side, owned by the request and used by its worker thread only ----------------------

struct WebRequest::Transfer {
  // The multi interface is used for a single transfer because its poll can be woken from another
  // thread, which a blocking curl_easy_perform does not offer.
  CURLM* multi = nullptr;
  CURL* easy = nullptr;
  bool added = false;  // the easy handle is in the multi handle
  char errorBuffer[CURL_ERROR_SIZE] = {};

  // Points at the request's own flag, so the request must outlive the transfer's work.
  const std::atomic<bool>* cancelled = nullptr;
  std::size_t maxBytes = 0;
  Address address;         // the hop being fetched
  std::string body;        // of the current hop
  std::string statusLine;  // "HTTP/1.1 404 Not Found", the last one of the current hop
  bool tooLarge = false;

  Transfer() = default;
  Transfer(const Transfer&) = delete;
  Transfer& operator=(const Transfer&) = delete;
  // The easy handle leaves the multi handle before either is cleaned up, as curl requires. Null
  // checks cover a start where one handle could not be made.
  ~Transfer() {
    if (added) curl_multi_remove_handle(multi, easy);
    if (easy) curl_easy_cleanup(easy);
    if (multi) curl_multi_cleanup(multi);
  }

  static std::size_t onBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto& t = *static_cast<Transfer*>(user);
    const std::size_t n = size * count;
    long code = 0;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &code);
    // Returning n reports the bytes as consumed; another count would make curl fail the transfer.
    // File reads have code 0 and are kept.
    if (code >= 300) return n;  // the body of a redirect or an error answer is of no use
    // The body never exceeds maxBytes, so the subtraction cannot wrap, while adding n to the size
    // could. With a limit of 10 and 8 bytes held, a chunk of 2 fits and one of 3 stops the fetch.
    if (n > t.maxBytes - t.body.size()) {
      // Curl reports the stop as a plain write error; this flag lets describe() name the limit.
      t.tooLarge = true;
      return 0;  // stops the transfer
    }
    t.body.append(data, n);
    return n;
  }

  static std::size_t onHeader(char* data, std::size_t size, std::size_t count, void* user) {
    auto& t = *static_cast<Transfer*>(user);
    const std::size_t n = size * count;
    std::string_view line(data, n);
    // Interim answers such as 100 Continue send a status line of their own, so a later line
    // replaces an earlier one. The data has no terminator, hence the length-bound view.
    if (line.starts_with("HTTP/")) {
      while (!line.empty() && (line.back() == '\r' || line.back() == '\n' || line.back() == ' '))
        line.remove_suffix(1);
      t.statusLine = line;
    }
    return n;
  }

  // Called by curl regularly, also while nothing arrives: the second way a cancel gets through.
  static int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    // A non-zero result makes curl end the transfer with CURLE_ABORTED_BY_CALLBACK, the code
    // perform() also gives for a cancel it notices itself.
    return static_cast<Transfer*>(user)->cancelled->load() ? 1 : 0;
  }

  // Run one hop to its end or until cancelled.
  CURLcode perform() {
    // The same Transfer serves each hop, so the leftovers of a redirect answer must go before the
    // next one arrives.
    body.clear();
    statusLine.clear();
    tooLarge = false;
    errorBuffer[0] = '\0';
    if (CURLMcode mc = curl_multi_add_handle(multi, easy); mc != CURLM_OK) return multiFailure(mc);
    added = true;
    int running = 1;
    // The flag is tested before each round, and the poll waits at most 1000 ms. An early return
    // leaves `added` set, so the destructor still detaches the handle.
    while (!cancelled->load()) {
      if (CURLMcode mc = curl_multi_perform(multi, &running); mc != CURLM_OK) return multiFailure(mc);
      if (running == 0) break;
      // The destructor's curl_multi_wakeup ends this wait at once.
      if (CURLMcode mc = curl_multi_poll(multi, nullptr, 0, 1000, nullptr); mc != CURLM_OK)
        return multiFailure(mc);
    }
    // Stands when the loop was cancelled, since then no completion message is read.
    CURLcode result = CURLE_ABORTED_BY_CALLBACK;
    if (!cancelled->load()) {
      int left = 0;
      while (CURLMsg* msg = curl_multi_info_read(multi, &left))
        if (msg->msg == CURLMSG_DONE && msg->easy_handle == easy) result = msg->data.result;
    }
    // Detaching lets the next hop add the same handle again; its response details can still be
    // read afterwards.
    curl_multi_remove_handle(multi, easy);
    added = false;
    return result;
  }

  // Turns a multi-handle error into an easy code, so run() has one kind of failure to handle.
  // describe() has no case for that code and falls to its default, which prints the error buffer.
  CURLcode multiFailure(CURLMcode mc) {
    fmt::format_to_n(errorBuffer, sizeof errorBuffer - 1, "{}", curl_multi_strerror(mc));
    errorBuffer[sizeof errorBuffer - 1] = '\0';
    return CURLE_FAILED_INIT;
  }

  std::string describe(CURLcode rc, double timeoutSeconds) const {
    const Address& a = address;
    // The buffer holds curl's specific text for this failure; the general text for the code is the
    // fallback.
    const char* detail = errorBuffer[0] ? errorBuffer : curl_easy_strerror(rc);
    // Comes before the switch because an oversized body may arrive as a write error.
    // CURLE_FILESIZE_EXCEEDED covers a size announced above the limit.
    if (tooLarge || rc == CURLE_FILESIZE_EXCEEDED)
      return fmt::format("Answer from {} is larger than the limit of {} bytes: Failed", a.given, maxBytes);
    switch (rc) {
      case CURLE_COULDNT_RESOLVE_HOST:
        return fmt::format("Cannot resolve host {} ({}): Host Not Found", a.host, a.given);
      case CURLE_COULDNT_RESOLVE_PROXY:
        return fmt::format("Cannot resolve the proxy for {} ({}): Host Not Found", a.given, detail);
      case CURLE_COULDNT_CONNECT:
        return fmt::format("Cannot connect to {}:{}: Failed", a.host, a.port);
      case CURLE_OPERATION_TIMEDOUT:
        // Names the limit the caller set for the whole fetch, not the share left to this hop.
        return fmt::format("No answer from {} within {} s: Failed", a.given, timeoutSeconds);
      case CURLE_FILE_COULDNT_READ_FILE:
        return fmt::format("Cannot read file {} ({}): Failed", a.path, fileReadReason(a.path));
      case CURLE_URL_MALFORMAT:
        return fmt::format("Bad address '{}' ({}): Failed", a.given, detail);
      case CURLE_ABORTED_BY_CALLBACK:
        return fmt::format("Fetch of {} was cancelled: Failed", a.given);
      default:
        return fmt::format("Cannot fetch {} ({}): Failed", a.given, detail);
    }
  }
};

// -- the request --------------------------------------------------------------------------------

WebRequest::WebRequest(std::string url, Options options) : url_(std::move(url)), options_(options) {}

std::shared_ptr<WebRequest> WebRequest::get(std::string url, Options options) {
  // The constructor is private, so std::make_shared could not reach it.
  std::shared_ptr<WebRequest> request(new WebRequest(std::move(url), options));
  request->start();
  return request;
}

void WebRequest::start() {
  // Written as a negation so that NaN is refused as well; the second test refuses infinity.
  if (!(options_.timeoutSeconds > 0) || !std::isfinite(options_.timeoutSeconds)) {
    finish({}, fmt::format("Bad time-out {} s for {} (expected a number above 0): Failed",
                           options_.timeoutSeconds, url_), 0);
    return;
  }
  if (!curlReady()) {
    finish({}, fmt::format("Cannot start the web client for {}: Failed", url_), 0);
    return;
  }
  Address address;
  // Refusals happen before handles or a thread exist, so a caller may find the request done as
  // soon as get() returns.
  if (std::string refused = checkAddress(url_, false, address); !refused.empty()) {
    finish({}, std::move(refused), 0);
    return;
  }

  auto t = std::make_unique<Transfer>();
  t->multi = curl_multi_init();
  t->easy = curl_easy_init();
  if (!t->multi || !t->easy) {
    finish({}, fmt::format("Cannot start the web client for {} (out of memory): Failed", url_), 0);
    return;
  }
  t->cancelled = &cancelled_;
  t->maxBytes = options_.maxBytes;
  t->address = std::move(address);

  CURL* e = t->easy;
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);  // signals and threads do not mix
  curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorBuffer);
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Transfer::onBody);
  // Curl keeps these raw pointers. They stay valid because the Transfer lives on the heap and
  // moving the unique_ptr does not move it.
  curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
  curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &Transfer::onHeader);
  curl_easy_setopt(e, CURLOPT_HEADERDATA, t.get());
  curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, &Transfer::onProgress);
  curl_easy_setopt(e, CURLOPT_XFERINFODATA, t.get());
  curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
  // Redirects are followed by run(), so that every target is vetted like the first address.
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
  // A byte limit above curl's signed range would turn negative in the cast, so it is clamped
  // first.
  constexpr auto kLargestFileSize = static_cast<std::size_t>(std::numeric_limits<curl_off_t>::max());
  const auto maxFileSize = static_cast<curl_off_t>(std::min(options_.maxBytes, kLargestFileSize));
  // Curl reads 0 as "no limit", so a limit of 0 is left to onBody(), which then refuses the first
  // byte.
  if (maxFileSize > 0) curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, maxFileSize);
  // An empty string asks curl to offer the encodings it was built with and to decode the answer.
  curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");  // the size limit applies to the decoded text
  curl_easy_setopt(e, CURLOPT_USERAGENT, "lifesim");
  // Curl copies string options, so the temporary list may go at the end of the statement.
  curl_easy_setopt(e, CURLOPT_NOPROXY, noProxyList().c_str());
#if LIBCURL_VERSION_NUM >= 0x075700
  // Cancelling must not wait for a name lookup still running in curl's resolver thread.
  curl_easy_setopt(e, CURLOPT_QUICK_EXIT, 1L);
#endif
  // Must precede the thread start, because run() dereferences transfer_ at once.
  transfer_ = std::move(t);

  try {
    // The thread holds a plain pointer, not a share, so dropping the last outside reference
    // cancels the fetch instead of waiting for it.
    worker_ = std::thread([this] { run(); });
  } catch (const std::system_error& ex) {
    finish({}, fmt::format("Cannot start a thread to fetch {} ({}): Failed", url_, ex.what()), 0);
  }
}

void WebRequest::run() {
  Transfer& t = *transfer_;
  const double timeout = std::min(options_.timeoutSeconds, kLongestTimeoutSeconds);
  // Fixed before the loop, so the hops share one budget: with 10 s allowed and 4 s spent on a
  // redirect, the next hop gets about 6000 ms.
  const auto deadline = std::chrono::steady_clock::now() +
                        std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                            std::chrono::duration<double>(timeout));
  for (int redirects = 0;; ++redirects) {
    const double left = std::chrono::duration<double>(deadline - std::chrono::steady_clock::now()).count();
    if (left <= 0) {
      finish({}, t.describe(CURLE_OPERATION_TIMEDOUT, options_.timeoutSeconds), 0);
      return;
    }
    curl_easy_setopt(t.easy, CURLOPT_URL, t.address.url.c_str());
    // Rounded up and held at 1 or more, because curl takes 0 as no time-out: 0.4 ms left becomes 1
    // ms.
    curl_easy_setopt(t.easy, CURLOPT_TIMEOUT_MS, std::max(1L, static_cast<long>(std::ceil(left * 1000))));
#if LIBCURL_VERSION_NUM >= 0x075500
    // Curl enforces the same scheme rule as checkAddress(): file is accepted for the first address
    // and not after a redirect.
    curl_easy_setopt(t.easy, CURLOPT_PROTOCOLS_STR, redirects == 0 ? "http,https,file" : "http,https");
#else
    curl_easy_setopt(t.easy, CURLOPT_PROTOCOLS,
                     redirects == 0 ? CURLPROTO_HTTP | CURLPROTO_HTTPS | CURLPROTO_FILE
                                    : CURLPROTO_HTTP | CURLPROTO_HTTPS);
#endif

    const CURLcode rc = t.perform();
    // A file has no HTTP status, so curl's result alone decides and the status stays 0.
    if (t.address.scheme == "file") {
      if (rc == CURLE_OK) finish(std::move(t.body), {}, 0);
      else finish({}, t.describe(rc, options_.timeoutSeconds), 0);
      return;
    }
    long code = 0;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &code);
    const std::string statusLine = t.statusLine.empty() ? fmt::format("HTTP {}", code) : t.statusLine;
    // An error answer stays an error answer even when its page then fails to arrive (too large,
    // cut off): the status is what the caller needs.
    if (rc != CURLE_OK && (code < 400 || rc == CURLE_ABORTED_BY_CALLBACK)) {
      // Covers no answer at all (code 0), a 200 cut short, and a cancel whatever the code.
      finish({}, t.describe(rc, options_.timeoutSeconds), 0);
      return;
    }
    // Curl owns this string and gives it as an absolute address even for a relative Location
    // header. checkAddress() copies it before the handle is used again.
    char* location = nullptr;
    if (code >= 300 && code < 400 &&
        curl_easy_getinfo(t.easy, CURLINFO_REDIRECT_URL, &location) == CURLE_OK && location) {
      // Reached with 5 when the sixth hop redirects once more.
      if (redirects == kMaxRedirects) {
        finish({}, fmt::format("Too many redirects (more than {}) on the way from {}: Failed", kMaxRedirects,
                               url_), code);
        return;
      }
      // Kept apart from t.address, which still has to name the redirecting hop in the refusal.
      Address next;
      if (std::string refused = checkAddress(location, true, next); !refused.empty()) {
        finish({}, fmt::format("{} (redirected from {})", refused, t.address.given), 0);
        return;
      }
      t.address = std::move(next);
      continue;
    }
    // Text is delivered for 200 to 299 alone. A 3xx without a target, such as 304, is an error,
    // while an empty 204 is a success with empty text.
    if (code >= 400)
      finish({}, fmt::format("{} from {}", statusLine, t.address.given), code);
    else if (code < 200 || code >= 300)
      finish({}, fmt::format("Unexpected answer {} from {}: Failed", statusLine, t.address.given), code);
    else
      finish(std::move(t.body), {}, code);
    return;
  }
}

// Runs once per request, on the caller's thread or the worker. The plain fields come first; the
// release store then makes them visible to a reader that sees done_ through isDone().
void WebRequest::finish(std::string text, std::string error, long status) {
  text_ = std::move(text);
  error_ = std::move(error);
  status_ = status;
  {
    // Holding the mutex keeps the store from slipping between the test and the sleep in wait(),
    // which would lose the notification.
    std::lock_guard lock(mutex_);
    done_.store(true, std::memory_order_release);
  }
  doneChanged_.notify_all();
}

WebRequest::~WebRequest() {
  // Set before the wake-up, or the woken loop could find the flag clear and go back to polling.
  cancelled_.store(true);
  // curl_multi_wakeup may be called from another thread, unlike the other multi calls. transfer_
  // is null when start() refused the address.
  if (transfer_) curl_multi_wakeup(transfer_->multi);
  if (worker_.joinable()) worker_.join();
}

// -- polling ------------------------------------------------------------------------------------

namespace {
// The getters return references, so the empty text needs static storage.
const std::string& noText() {
  static const std::string empty;
  return empty;
}
}  // namespace

bool WebRequest::isDone() const { return done_.load(std::memory_order_acquire); }

// Before done_ the worker may be writing text_, so it is not touched. An empty reference taken
// early does not fill in later; ask again once done.
const std::string& WebRequest::text() const { return isDone() ? text_ : noText(); }

const std::string& WebRequest::error() const { return isDone() ? error_ : noText(); }

long WebRequest::status() const { return isDone() ? status_ : 0; }

void WebRequest::wait() {
  std::unique_lock lock(mutex_);
  // The condition is tested before sleeping, so a request that has already ended returns at once.
  doneChanged_.wait(lock, [this] { return done_.load(); });
}

}  // namespace ls
