/*
 * Fetches URLs in the background and hands the answers to callbacks on the thread that calls Poll.
 * Get sorts a request by its URL: network ones go to a worker thread that drives libcurl, while
 * local and unsupported ones are answered on the spot, yet all wait in the pending table for their
 * due frame. The worker and the client share each Transfer, and its finished flag marks when the
 * response may be read. In stepped mode Poll blocks for a due answer, so that it arrives on a
 * fixed frame.
 */
#include "engine/online/http.h"

#include <curl/curl.h>
#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "engine/base/json.h"
#include "engine/base/log.h"
#include "engine/base/value.h"

namespace engine {
namespace {

// How long the worker sleeps with nothing to do; a new request wakes it at once.
constexpr int kIdleWaitMs = 1000;
// Extra time a stepped poll gives a transfer past its own timeout before giving up on it.
constexpr std::chrono::milliseconds kSteppedGrace{2000};

// Folds ASCII letters only, so the result does not depend on the locale.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

enum class Destination { Network, Local, Unsupported };

// A leading slash, or an http(s) URL with nothing between "://" and the path, is Local. No "://"
// at all, or another scheme such as ftp, is Unsupported.
Destination DestinationOf(std::string_view url) {
  if (url.starts_with('/')) return Destination::Local;
  size_t scheme_end = url.find("://");
  if (scheme_end == std::string_view::npos) return Destination::Unsupported;
  std::string_view scheme = url.substr(0, scheme_end);
  if (!EqualsIgnoringCase(scheme, "http") && !EqualsIgnoringCase(scheme, "https")) return Destination::Unsupported;
  std::string_view rest = url.substr(scheme_end + 3);
  std::string_view host = rest.substr(0, rest.find_first_of("/?#"));
  return host.empty() ? Destination::Local : Destination::Network;
}

HttpResponse FailedResponse(HttpOutcome outcome, std::string error) {
  HttpResponse response;
  response.outcome = outcome;
  response.error = std::move(error);
  return response;
}

// Tries the TZ variable first, without its optional leading colon, then the target of the
// /etc/localtime link, then the C library's abbreviation. A link ending in "zoneinfo/Europe/Paris"
// gives "Europe/Paris"; 9 is the length of "zoneinfo/".
std::string DeviceZoneName(const std::tm& local) {
  if (const char* tz = std::getenv("TZ"); tz && *tz) return std::string(tz[0] == ':' ? tz + 1 : tz);
  std::error_code error;
  std::string link = std::filesystem::read_symlink("/etc/localtime", error).string();
  if (size_t at = link.find("zoneinfo/"); !error && at != std::string::npos) return link.substr(at + 9);
  if (local.tm_zone && *local.tm_zone) return local.tm_zone;
  return "UTC";
}

}  // namespace

// Returns the first match when a name is repeated. The pointer refers into this response, so it
// must not outlive it.
const std::string* HttpResponse::Header(std::string_view name) const {
  for (const auto& [key, value] : headers) {
    if (EqualsIgnoringCase(key, name)) return &value;
  }
  return nullptr;
}

// One transfer. The worker writes `response` and then sets `finished`; the main
// thread reads the response only after seeing `finished`.
struct HttpClient::Transfer {
  uint64_t id = 0;
  std::string url;
  std::chrono::milliseconds timeout{0};
  HttpResponse response;
  std::atomic<bool> finished{false};

  // Worker only.
  CURL* easy = nullptr;
  // Set by OnBody so that Finish can tell an oversized body from other write errors.
  bool too_large = false;
  // The curl handle writes here, so the Transfer must outlive it.
  char error_buffer[CURL_ERROR_SIZE] = {};
};

// Owns the multi handle and the one thread that runs transfers on it. Other threads only add to
// the guarded lists and call curl_multi_wakeup, which libcurl allows from any thread.
struct HttpClient::Worker {
  CURLM* multi = nullptr;
  std::thread thread;
  std::mutex mutex;
  std::condition_variable finished_signal;
  std::vector<std::shared_ptr<Transfer>> to_start;  // guarded by mutex
  std::vector<uint64_t> to_cancel;                  // guarded by mutex
  bool stop = false;                                // guarded by mutex

  Worker() {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    multi = curl_multi_init();
    // Started last, because Run uses the multi handle and the guarded members from its first pass.
    thread = std::thread([this] { Run(); });
  }

  ~Worker() {
    {
      std::lock_guard lock(mutex);
      stop = true;
    }
    curl_multi_wakeup(multi);
    // The join must come before the cleanup: until Run returns, the thread may still be using the
    // multi handle.
    thread.join();
    curl_multi_cleanup(multi);
    curl_global_cleanup();
  }

  void Submit(std::shared_ptr<Transfer> transfer) {
    {
      std::lock_guard lock(mutex);
      to_start.push_back(std::move(transfer));
    }
    curl_multi_wakeup(multi);
  }

  void Cancel(uint64_t id) {
    {
      std::lock_guard lock(mutex);
      to_cancel.push_back(id);
    }
    curl_multi_wakeup(multi);
  }

  // Called by libcurl with each piece of the body. The size is tested before the append, so the
  // stored body stays within kMaxBodyBytes; returning fewer bytes than were given makes libcurl
  // abort the transfer.
  static size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    size_t bytes = size * count;
    if (transfer->response.body.size() + bytes > kMaxBodyBytes) {
      transfer->too_large = true;
      return 0;  // stops the transfer
    }
    transfer->response.body.append(data, bytes);
    return bytes;
  }

  // Called once per header line. It returns the full byte count even for lines it ignores, such as
  // the blank one that ends the headers, since any other count would abort the transfer.
  static size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    size_t bytes = size * count;
    std::string_view line = Trim(std::string_view(data, bytes));
    // A status line starts a new set of headers (after an interim 100 reply).
    if (line.starts_with("HTTP/")) {
      transfer->response.headers.clear();
      return bytes;
    }
    // Splits at the first colon, so a value that holds colons itself, such as a time, stays whole.
    size_t colon = line.find(':');
    if (colon == std::string_view::npos) return bytes;
    transfer->response.headers.emplace_back(std::string(Trim(line.substr(0, colon))),
                                            std::string(Trim(line.substr(colon + 1))));
    return bytes;
  }

  // Sets up the curl handle and adds it to the multi handle. On failure the transfer is marked
  // finished with an error and its easy pointer is null, which tells Run not to keep it.
  void Start(Transfer& transfer) {
    CURL* easy = curl_easy_init();
    if (!easy) {
      MarkFinished(transfer, FailedResponse(HttpOutcome::Failed, "could not start a transfer"));
      return;
    }
    transfer.easy = easy;
    long timeout_ms = static_cast<long>(transfer.timeout.count());
    curl_easy_setopt(easy, CURLOPT_URL, transfer.url.c_str());
    // Lets Run get back from a finished curl handle to its Transfer. The pointer is raw; the
    // shared pointer in Run's table keeps the object alive until the handle is released.
    curl_easy_setopt(easy, CURLOPT_PRIVATE, &transfer);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Worker::OnBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Worker::OnHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &transfer);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer.error_buffer);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, timeout_ms);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, timeout_ms);
    // Keeps libcurl from using signals for timeouts, which do not suit a program with several
    // threads.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "Torvane");
    // The machine itself is never reached through a proxy.
    curl_easy_setopt(easy, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
    if (curl_multi_add_handle(multi, easy) != CURLM_OK) {
      Release(transfer);
      MarkFinished(transfer, FailedResponse(HttpOutcome::Failed, "could not queue a transfer"));
    }
  }

  // The handle must leave the multi handle before it is cleaned up. Clearing the pointer makes a
  // second call harmless.
  void Release(Transfer& transfer) {
    if (!transfer.easy) return;
    curl_multi_remove_handle(multi, transfer.easy);
    curl_easy_cleanup(transfer.easy);
    transfer.easy = nullptr;
  }

  void Finish(Transfer& transfer, CURLcode result) {
    long status = 0;
    // Read before Release, which frees the handle.
    curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &status);
    HttpResponse response = std::move(transfer.response);
    response.status = static_cast<int>(status);
    std::string transport_error = transfer.error_buffer[0] ? transfer.error_buffer : curl_easy_strerror(result);
    // Tested first, because libcurl reports the abort from OnBody as a plain write error.
    if (transfer.too_large) {
      response.outcome = HttpOutcome::Failed;
      response.error = fmt::format("response larger than {} bytes", kMaxBodyBytes);
      response.body.clear();  // a cut-off body is of no use to anyone
    } else if (result == CURLE_OPERATION_TIMEDOUT) {
      response.outcome = HttpOutcome::TimedOut;
      response.error = transport_error;
    } else if (result != CURLE_OK) {
      response.outcome = HttpOutcome::Failed;
      response.error = transport_error;
    } else if (status >= 200 && status < 300) {
      response.outcome = HttpOutcome::Ok;
    } else {
      response.outcome = HttpOutcome::HttpError;
      response.error = fmt::format("HTTP status {}", status);
    }
    Release(transfer);
    MarkFinished(transfer, std::move(response));
  }

  // The response is stored before the flag, and the release order makes it visible to a thread
  // that reads the flag with acquire. The flag is set under the mutex because WaitForTransfer
  // tests it under the same mutex; otherwise the signal could fall between that test and the sleep
  // and be missed.
  void MarkFinished(Transfer& transfer, HttpResponse response) {
    transfer.response = std::move(response);
    {
      std::lock_guard lock(mutex);
      transfer.finished.store(true, std::memory_order_release);
    }
    finished_signal.notify_all();
  }

  // Each pass takes the queued work under the lock, applies it, lets libcurl move data, collects
  // finished transfers and then sleeps. The lock is not held during the libcurl calls, so Submit
  // and Cancel do not wait for network work.
  void Run() {
    std::unordered_map<uint64_t, std::shared_ptr<Transfer>> running;
    for (;;) {
      std::vector<std::shared_ptr<Transfer>> starts;
      std::vector<uint64_t> cancels;
      {
        std::lock_guard lock(mutex);
        if (stop) break;
        starts.swap(to_start);
        cancels.swap(to_cancel);
      }
      // Cancels go first so that a request submitted and cancelled between two passes is dropped
      // before it starts. An id found in neither place has already ended and is ignored.
      for (uint64_t id : cancels) {
        std::erase_if(starts, [id](const auto& transfer) { return transfer->id == id; });
        if (auto it = running.find(id); it != running.end()) {
          Release(*it->second);
          running.erase(it);
        }
      }
      for (auto& transfer : starts) {
        Start(*transfer);
        // Holding a shared pointer here keeps the transfer alive after the client has dropped its
        // own.
        if (transfer->easy) running.emplace(transfer->id, std::move(transfer));
      }

      int active = 0;
      curl_multi_perform(multi, &active);
      int left = 0;
      while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
        if (message->msg != CURLMSG_DONE) continue;
        Transfer* raw = nullptr;
        curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &raw);
        auto it = running.find(raw->id);
        if (it == running.end()) continue;
        // The result is passed by value because Finish removes the handle, after which the message
        // is no longer valid.
        Finish(*it->second, message->data.result);
        running.erase(it);
      }
      // Returns early on socket activity, a libcurl timer or a wakeup. A wakeup sent before this
      // call still counts, so work queued during the pass above does not wait out the full second.
      curl_multi_poll(multi, nullptr, 0, kIdleWaitMs, nullptr);
    }
    // Handles must be removed before the destructor cleans up the multi handle. These transfers
    // are not marked finished.
    for (auto& [id, transfer] : running) Release(*transfer);
  }
};

HttpClient::HttpClient(HttpSettings settings) : settings_(std::move(settings)), worker_(std::make_unique<Worker>()) {
  if (settings_.delivery_frames < 1) settings_.delivery_frames = 1;
  if (!settings_.local_answer) settings_.local_answer = [](std::string_view) { return DeviceTimeAnswer(); };
}

// Defined here because destroying the worker needs its full type, which the header does not have.
HttpClient::~HttpClient() = default;

// The callback does not run inside this call, even when the answer is already known; Poll delivers
// it later.
HttpRequestId HttpClient::Get(std::string url, OwnerToken owner, HttpCallback callback,
                              std::chrono::milliseconds timeout) {
  auto transfer = std::make_shared<Transfer>();
  transfer->id = next_id_++;
  // libcurl reads a total timeout of 0 as no limit, so 1 ms is the least that is passed on.
  transfer->timeout = std::max(timeout, std::chrono::milliseconds(1));
  transfer->url = std::move(url);

  Pending pending;
  pending.owner = std::move(owner);
  pending.callback = std::move(callback);
  // Poll advances the frame before it compares: with delivery_frames 2, a request made at frame 10
  // is due at 12, in the second Poll from now.
  pending.due_frame = frame_ + settings_.delivery_frames;
  pending.timeout = transfer->timeout;
  pending.transfer = transfer;

  switch (DestinationOf(transfer->url)) {
    case Destination::Network: worker_->Submit(transfer); break;
    case Destination::Local:
      transfer->response = settings_.local_answer(transfer->url);
      transfer->finished.store(true);
      break;
    case Destination::Unsupported:
      transfer->response = FailedResponse(HttpOutcome::Failed, fmt::format("unsupported URL \"{}\"", transfer->url));
      transfer->finished.store(true);
      break;
  }
  HttpRequestId id{transfer->id};
  pending_.emplace(id.value, std::move(pending));
  return id;
}

// Erasing the entry drops the callback with it. The worker is told only if the transfer is
// unfinished; should it finish in the meantime, the worker ignores the id. Unknown ids do nothing.
void HttpClient::Cancel(HttpRequestId id) {
  auto it = pending_.find(id.value);
  if (it == pending_.end()) return;
  bool on_network = !it->second.transfer->finished.load(std::memory_order_acquire);
  pending_.erase(it);
  if (on_network) worker_->Cancel(id.value);
}

// Blocks until the worker marks the transfer finished or the time runs out, and returns whether it
// finished. A 5000 ms timeout waits up to 7000 ms, which leaves libcurl room to report its own
// timeout first.
bool HttpClient::WaitForTransfer(const Pending& pending) {
  std::unique_lock lock(worker_->mutex);
  return worker_->finished_signal.wait_for(lock, pending.timeout + kSteppedGrace,
                                           [&] { return pending.transfer->finished.load(std::memory_order_acquire); });
}

void HttpClient::Poll() {
  ++frame_;

  // Pick the due answers first: callbacks below may add or cancel requests.
  std::vector<uint64_t> due;
  std::vector<uint64_t> abandoned;
  for (const auto& [id, pending] : pending_) {
    if (!pending.owner.Alive()) {
      abandoned.push_back(id);
      continue;
    }
    if (frame_ < pending.due_frame) continue;
    // In stepped mode a request is taken when due even if unfinished, and is waited for below;
    // otherwise it stays pending until a later Poll.
    if (pending.transfer->finished.load(std::memory_order_acquire) || settings_.stepped) due.push_back(id);
  }
  for (uint64_t id : abandoned) Cancel(HttpRequestId{id});

  for (uint64_t id : due) {
    auto it = pending_.find(id);
    if (it == pending_.end()) continue;  // cancelled by an earlier callback of this poll
    // Moved out and erased before the callback runs, so the callback may change the table without
    // touching what is in use here.
    Pending pending = std::move(it->second);
    pending_.erase(it);

    bool finished = pending.transfer->finished.load(std::memory_order_acquire);
    if (!pending.owner.Alive() || !pending.callback) {  // an earlier callback dropped the owner
      if (!finished) worker_->Cancel(id);
      continue;
    }
    HttpResponse late;
    const HttpResponse* response = &pending.transfer->response;
    if (!finished && !WaitForTransfer(pending)) {
      worker_->Cancel(id);
      // A separate response is needed, since the worker may still be writing to the one in the
      // transfer.
      late = FailedResponse(HttpOutcome::TimedOut, "no answer by the request's timeout");
      response = &late;
    }
    // One callback that throws a standard exception is logged and does not keep the others from
    // their answers.
    try {
      pending.callback(*response);
    } catch (const std::exception& error) {
      LogError("HTTP callback for {} failed: {}", pending.transfer->url, error.what());
    }
  }
}

namespace {

// Both tables follow the order of tm_wday and tm_mon, which count from 0.
constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Reads exactly `digits` decimal digits.
bool ReadNumber(std::string_view& text, int digits, int& out) {
  if (text.size() < size_t(digits)) return false;
  out = 0;
  for (int i = 0; i < digits; ++i) {
    if (text[size_t(i)] < '0' || text[size_t(i)] > '9') return false;
    out = out * 10 + (text[size_t(i)] - '0');
  }
  // Digits are consumed only on success; after a failure the text is unchanged, but the output may
  // hold a partial number.
  text.remove_prefix(size_t(digits));
  return true;
}

bool ReadLiteral(std::string_view& text, std::string_view literal) {
  if (!text.starts_with(literal)) return false;
  text.remove_prefix(literal.size());
  return true;
}

}  // namespace

// Accepts one fixed layout, as in "Sun, 01 Mar 2020 10:00:05 GMT", with exact digit counts and
// case-sensitive names. The day name must be a known one but is not compared with the date.
// Anything else, including trailing text, gives nullopt.
std::optional<std::chrono::system_clock::time_point> ParseHttpDate(std::string_view text) {
  using namespace std::chrono;
  text = Trim(text);
  // The length test covers both the read of the comma and the removal of four characters below.
  if (text.size() < 4 || text[3] != ',') return std::nullopt;
  auto day_name = std::find_if(std::begin(kDays), std::end(kDays), [&](const char* d) { return text.starts_with(d); });
  if (day_name == std::end(kDays)) return std::nullopt;
  text.remove_prefix(4);

  int day = 0, year = 0, hour = 0, minute = 0, second = 0;
  if (!ReadLiteral(text, " ") || !ReadNumber(text, 2, day) || !ReadLiteral(text, " ")) return std::nullopt;
  auto month = std::find_if(std::begin(kMonths), std::end(kMonths), [&](const char* m) { return text.starts_with(m); });
  if (month == std::end(kMonths)) return std::nullopt;
  text.remove_prefix(3);
  if (!ReadLiteral(text, " ") || !ReadNumber(text, 4, year) || !ReadLiteral(text, " ") || !ReadNumber(text, 2, hour) ||
      !ReadLiteral(text, ":") || !ReadNumber(text, 2, minute) || !ReadLiteral(text, ":") ||
      !ReadNumber(text, 2, second) || !ReadLiteral(text, " ")) {
    return std::nullopt;
  }
  if (text != "GMT" && text != "UTC") return std::nullopt;
  // 60 is a leap second, which the clock counts as the next one.
  if (hour > 23 || minute > 59 || second > 60) return std::nullopt;

  // The table index counts from 0 and the calendar month from 1: "Mar" is at 2 and becomes 3.
  year_month_day date{std::chrono::year(year), std::chrono::month(unsigned(month - std::begin(kMonths)) + 1),
                      std::chrono::day(unsigned(day))};
  // Rejects days the month does not have, such as 00 or 30 Feb.
  if (!date.ok()) return std::nullopt;
  // Adding durations carries over by itself: 23:59:60 becomes midnight of the next day.
  return sys_days(date) + hours(hour) + minutes(minute) + seconds(second);
}

// Builds the text from the fixed English tables, so it does not change with the locale. Fractions
// of a second are lost.
std::string FormatHttpDate(std::chrono::system_clock::time_point time) {
  std::time_t seconds = std::chrono::system_clock::to_time_t(time);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  return fmt::format("{}, {:02} {} {} {:02}:{:02}:{:02} GMT", kDays[utc.tm_wday], utc.tm_mday, kMonths[utc.tm_mon],
                     utc.tm_year + 1900, utc.tm_hour, utc.tm_min, utc.tm_sec);
}

// Builds a reply shaped like one from a network time service, so callers can handle both alike.
// The time itself is in the Date header, in UTC; the body gives the zone's name and its offset in
// seconds east of UTC, 3600 for one hour ahead.
HttpResponse DeviceTimeAnswer(std::chrono::system_clock::time_point now) {
  std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&seconds, &local);

  Value body = Value::MakeObject();
  body.Set("status", "success");
  body.Set("timezone", DeviceZoneName(local));
  body.Set("offset", int64_t{local.tm_gmtoff});

  HttpResponse response;
  response.outcome = HttpOutcome::Ok;
  response.status = 200;
  response.headers = {{"Date", FormatHttpDate(now)}, {"Content-Type", "application/json"}};
  response.body = json::Write(body);
  return response;
}

}  // namespace engine
