/*
 * Drives HttpClient against a loopback server and checks what its callbacks receive, when they run
 * and that no poll blocks. A request only starts in Get; its answer comes from a later Poll, which
 * PollUntil calls in a loop like a game's frames. The callbacks write to locals captured by
 * reference, and the tests read those once polling ends. Where both exist, the server is declared
 * before the client, so the client is destroyed first, while the server still runs.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <optional>
#include <thread>

#include "engine/base/json.h"
#include "engine/online/http.h"
#include "tests/engine/online/loopback_server.h"

namespace engine {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Longest a poll may take and still count as not holding up a frame.
constexpr auto kFrameBudget = 20ms;

struct Frames {
  // Covers the Poll call alone, not the sleep between polls, so a large value means Poll itself
  // blocked.
  Clock::duration longest_poll{0};
  int polls = 0;
};

// Polls like a game at a fast frame rate until `done` or the wall-clock limit.
template <class Done>
Frames PollUntil(HttpClient& http, Done done, std::chrono::milliseconds limit = 10s) {
  Frames frames;
  auto start = Clock::now();
  // The limit ends the loop without an error, so callers must check for themselves that the answer
  // came.
  while (!done() && Clock::now() - start < limit) {
    auto before = Clock::now();
    http.Poll();
    frames.longest_poll = std::max(frames.longest_poll, Clock::now() - before);
    ++frames.polls;
    std::this_thread::sleep_for(2ms);
  }
  return frames;
}

TEST(Http, GetAnswersOnALaterPollWithStatusHeadersAndBody) {
  testing::LoopbackServer server;
  HttpClient http;
  std::optional<HttpResponse> answer;
  http.Get(server.Url("/time"), {}, [&](const HttpResponse& response) { answer = response; });
  // An answer inside Get would run the callback before the caller has even stored the request id.
  EXPECT_FALSE(answer) << "answered inside the call";

  PollUntil(http, [&] { return answer.has_value(); });
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->outcome, HttpOutcome::Ok);
  EXPECT_EQ(answer->status, 200);
  EXPECT_TRUE(answer->error.empty());
  // Header names must match in any letter case; the server sends only "Date".
  for (const char* name : {"Date", "date", "DATE"}) {
    ASSERT_NE(answer->Header(name), nullptr) << name;
    EXPECT_EQ(*answer->Header(name), "Sun, 27 Dec 2026 16:30:00 GMT");
  }
  EXPECT_EQ(answer->Header("X-Absent"), nullptr);
  Value body;
  ASSERT_TRUE(json::Parse(answer->body, body));
  EXPECT_EQ(body["offset"].AsInt(), 28800);
  EXPECT_EQ(http.PendingCount(), 0u);
}

TEST(Http, FailuresAreReportedWithTheirKindAndNeverHoldUpAFrame) {
  testing::LoopbackServer server;
  // One byte over the limit, so the smallest body that is too big already fails. It is set before
  // any request because the server's handler threads read it.
  server.big_body_bytes = HttpClient::kMaxBodyBytes + 1;
  struct Case {
    std::string url;
    HttpOutcome outcome;
    int status;
    std::string body;
  };
  // The status tells how far a request got: 0 when no valid reply arrived, but 200 for /big, whose
  // headers were fine and only the body was refused.
  const Case cases[] = {
      {server.Url("/missing"), HttpOutcome::HttpError, 404, "no such page"},
      {server.Url("/garbage"), HttpOutcome::Failed, 0, ""},
      {fmt::format("http://127.0.0.1:{}/time", testing::LoopbackServer::ClosedPort()), HttpOutcome::Failed, 0, ""},
      {server.Url("/big"), HttpOutcome::Failed, 200, ""},
      {"ftp://127.0.0.1/file", HttpOutcome::Failed, 0, ""},
      {"not a url", HttpOutcome::Failed, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    // A new client for each case keeps one failure from affecting the next.
    HttpClient http;
    std::optional<HttpResponse> answer;
    auto start = Clock::now();
    http.Get(c.url, {}, [&](const HttpResponse& response) { answer = response; });
    Frames frames = PollUntil(http, [&] { return answer.has_value(); });
    ASSERT_TRUE(answer);
    EXPECT_LT(Clock::now() - start, 2s) << "a failure this plain must come fast";
    EXPECT_LT(frames.longest_poll, kFrameBudget);
    EXPECT_EQ(answer->outcome, c.outcome);
    EXPECT_EQ(answer->status, c.status);
    EXPECT_FALSE(answer->error.empty());
    if (!c.body.empty()) {
      EXPECT_EQ(answer->body, c.body);
    }
  }
}

TEST(Http, SlowServerOrNameLookUpTimesOutWhileFramesGoOn) {
  testing::LoopbackServer server;
  HttpClient http;
  std::optional<HttpResponse> answer;
  std::optional<HttpResponse> looked_up;
  auto start = Clock::now();
  http.Get(
      server.Url("/slow"), {}, [&](const HttpResponse& response) { answer = response; }, 300ms);
  // A reserved name that never resolves; with no network the look-up may hang until the timeout.
  http.Get(
      "http://torvane.invalid/json/", {}, [&](const HttpResponse& response) { looked_up = response; }, 300ms);
  Frames frames = PollUntil(http, [&] { return answer && looked_up; });
  // Both requests run at once, so this spans the slower of the two, and /slow cannot end before
  // its 300 ms are up.
  auto took = Clock::now() - start;

  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->outcome, HttpOutcome::TimedOut);
  EXPECT_GE(took, 300ms);
  EXPECT_LT(took, 2s);
  // With a 2 ms sleep, 300 ms leaves room for up to about 150 polls; 50 allows for a busy machine.
  EXPECT_GT(frames.polls, 50) << "frames stopped while waiting";
  EXPECT_LT(frames.longest_poll, kFrameBudget);
  ASSERT_TRUE(looked_up);
  // Only "not Ok" is checked, since the look-up may fail at once or run into its timeout.
  EXPECT_FALSE(looked_up->Ok());
}

TEST(Http, CancelledOrOwnerlessRequestsNeverCallBack) {
  testing::LoopbackServer server;
  HttpClient http;
  int calls = 0;
  // Shared by the requests that must stay silent, so a single wrong call shows up in the total.
  auto count = [&](const HttpResponse&) { ++calls; };

  HttpRequestId cancelled = http.Get(server.Url("/time"), {}, count);
  http.Cancel(cancelled);
  http.Cancel(cancelled);  // a second cancel, like a stale id, does nothing

  auto dropped = std::make_unique<CallbackOwner>();
  http.Get(server.Url("/time"), dropped->Token(), count);
  // Destroying the owner must silence its request just as Revoke does below for an owner that
  // lives on.
  dropped.reset();

  CallbackOwner revoked;
  http.Get(server.Url("/time"), revoked.Token(), count);
  revoked.Revoke();

  // Two answers due on the same poll: the first cancels the second.
  HttpRequestId second;
  // The callback captures `second` by reference. It runs in a later Poll, after the next line has
  // set the id.
  http.Get("/local", {}, [&](const HttpResponse&) { http.Cancel(second); });
  second = http.Get("/local", {}, count);

  // A slow one still under way when the client goes.
  http.Get(server.Url("/slow"), {}, count);

  // The condition is never true, so polling lasts the full 300 ms and gives a wrong callback time
  // to arrive.
  PollUntil(
      http, [] { return false; }, 300ms);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(http.PendingCount(), 1u);  // only the slow one
}

TEST(Http, DeliveryWaitsTheGivenNumberOfFrames) {
  // Get is called on frame 0, before any Poll, so a delay of 3 delivers on frame 3.
  HttpClient http(HttpSettings{.delivery_frames = 3});
  int64_t answered_on = -1;
  http.Get("/local", {}, [&](const HttpResponse&) { answered_on = http.Frame(); });
  PollUntil(http, [&] { return answered_on >= 0; });
  EXPECT_EQ(answered_on, 3);
}

// On a stepped clock the answers land on fixed frames however fast the frames
// run and however long the server takes, so two runs are the same run.
TEST(Http, SteppedDeliveryRepeatsFrameForFrame) {
  // Each call builds its own server and client. The port may differ between runs, but only frames
  // and bodies are recorded, so the results can be compared.
  auto run = [] {
    testing::LoopbackServer server;
    HttpClient http(HttpSettings{.delivery_frames = 2, .stepped = true});
    std::vector<std::pair<int64_t, std::string>> answers;
    auto record = [&](const HttpResponse& response) { answers.emplace_back(http.Frame(), response.body); };
    http.Get(server.Url("/b"), {}, record);
    http.Get(server.Url("/a"), {}, record);
    for (int frame = 1; frame <= 6; ++frame) {
      // This runs before the second Poll, so the client is still on frame 1 and the answer is due
      // on 1 + 2 = 3. The slow request likewise starts on frame 2 and is due on 4.
      if (frame == 2) http.Get(server.Url("/missing"), {}, record);
      if (frame == 3) http.Get(server.Url("/slow"), {}, record, 200ms);  // its timeout lands on its frame too
      http.Poll();                                                       // no sleeping: frames far outrun the server
    }
    return answers;
  };
  auto first = run();
  // The answers due on frame 2 keep the order of the requests, /b before /a, and the timed-out
  // request has an empty body.
  const std::vector<std::pair<int64_t, std::string>> expected = {{2, "/b"}, {2, "/a"}, {3, "no such page"}, {4, ""}};
  EXPECT_EQ(first, expected);
  EXPECT_EQ(run(), first);
}

TEST(Http, AnEmptyHostIsAnsweredByTheDeviceClockAndZone) {
  HttpClient http;
  std::optional<HttpResponse> answer;
  http.Get("http:///json/?fields=status,countryCode,timezone,offset", {},
           [&](const HttpResponse& response) { answer = response; });
  // One Poll is enough, as no network is involved.
  http.Poll();
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->outcome, HttpOutcome::Ok);
  ASSERT_NE(answer->Header("date"), nullptr);

  std::optional<std::chrono::system_clock::time_point> said = ParseHttpDate(*answer->Header("date"));
  ASSERT_TRUE(said);
  // The header holds whole seconds, so it can lag the clock by up to one; 5 s also covers a slow
  // run.
  EXPECT_LT(std::chrono::abs(std::chrono::system_clock::now() - *said), 5s);

  Value body;
  ASSERT_TRUE(json::Parse(answer->body, body));
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // tm_gmtoff is in seconds east of UTC, the same unit as the server's 28800 for eight hours.
  EXPECT_EQ(body["offset"].AsInt(), local.tm_gmtoff);
  EXPECT_EQ(body["status"].AsString(), "success");
}

TEST(Http, DatesAreWrittenAndReadInTheHttpFormat) {
  using std::chrono::system_clock;
  struct Case {
    std::time_t seconds;
    const char* text;
  };
  // The cases are the epoch, the leap day of 2000 (a century year that is a leap year) and a date
  // late in the year. Each is checked in both directions.
  for (const Case& c : {Case{0, "Thu, 01 Jan 1970 00:00:00 GMT"}, Case{951782400, "Tue, 29 Feb 2000 00:00:00 GMT"},
                        Case{1798497858, "Mon, 28 Dec 2026 22:44:18 GMT"}}) {
    EXPECT_EQ(FormatHttpDate(system_clock::from_time_t(c.seconds)), c.text);
    EXPECT_EQ(ParseHttpDate(c.text), system_clock::from_time_t(c.seconds)) << c.text;
  }
  // Reading is looser than writing: outer white space and UTC in place of GMT are accepted.
  EXPECT_EQ(ParseHttpDate(" Mon, 28 Dec 2026 22:44:18 UTC\r\n"), system_clock::from_time_t(1798497858));
  // What a captive portal or a broken server might send.
  for (const char* bad :
       {"", "Mon, 28 Dec 2026 22:44:18", "Mon, 28 Dec 2026 22:44:18 CET", "Mon 28 Dec 2026 22:44:18 GMT",
        "Mon, 30 Feb 2026 22:44:18 GMT", "Mon, 28 Dez 2026 22:44:18 GMT", "Mon, 28 Dec 2026 24:00:00 GMT",
        "Mon, 2 Dec 2026 22:44:18 GMT", "<html>"}) {
    // Each text breaks one rule: no zone, a foreign zone, no comma, a day the month lacks, an
    // unknown month, hour 24, a one-digit day. None may yield a guessed time.
    EXPECT_FALSE(ParseHttpDate(bad).has_value()) << bad;
  }
}

}  // namespace
}  // namespace engine
