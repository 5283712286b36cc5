/*
 * Checks the game clock: a network answer gives the time and the player's UTC offset, and frames
 * advance it from there; without one the device clock answers. Most tests queue answers in a
 * ScriptedSource, which the manager polls while frames run, so a request lands without a network.
 * Bind() must follow each Start(), because a new run has its own manager and source. The last
 * fixture tests swap in the HTTP source, one answered by the device and one by a loopback server.
 */
#include <chrono>
#include <deque>
#include <thread>

#include "data_fixture.h"
#include "game/data/server_data_manager.h"
#include "game/data/server_time_manager.h"
#include "tests/engine/online/loopback_server.h"

namespace data_test {
namespace {

using std::chrono::system_clock;

constexpr int64_t kHour = 3600;
constexpr int64_t kDay = 24 * kHour;
// 2026-12-28 00:00:00 UTC.
constexpr int64_t kMidnightUtc = 1798416000;

// Answers queued by the test, handed out one a poll.
class ScriptedSource final : public TimeSource {
 public:
  std::shared_ptr<TimeRequest> Get(std::string url) override {
    urls.push_back(std::move(url));
    auto request = std::make_shared<TimeRequest>();
    waiting.push_back(request);
    return request;
  }
  void Poll() override {
    // Pairs requests with answers in the order they came until either queue is empty; a request
    // without an answer stays pending, which lets a test delay it.
    while (!waiting.empty() && !answers.empty()) {
      // The response is filled in before the request counts as done, so whoever sees done can read
      // it.
      waiting.front()->response = answers.front();
      waiting.front()->done = true;
      waiting.pop_front();
      answers.pop_front();
    }
  }
  std::deque<engine::HttpResponse> answers;
  std::deque<std::shared_ptr<TimeRequest>> waiting;
  std::vector<std::string> urls;
};

system_clock::time_point At(int64_t unixSeconds) { return system_clock::time_point(std::chrono::seconds(unixSeconds)); }

engine::HttpResponse Response(bool ok, std::string date, std::string body, std::string error = "") {
  engine::HttpResponse response;
  response.outcome = ok ? engine::HttpOutcome::Ok : engine::HttpOutcome::Failed;
  response.status = ok ? 200 : 0;
  response.error = std::move(error);
  // An empty date leaves the header out altogether, which is how the case without a Date is made.
  if (!date.empty()) response.headers.emplace_back("Date", std::move(date));
  response.body = std::move(body);
  return response;
}

engine::HttpResponse Answer(int64_t utc, int64_t offset) {
  // The time travels in the Date header and the offset in the body, so a usable answer needs both.
  return Response(true, engine::FormatHttpDate(At(utc)),
                  "{\"status\":\"success\",\"offset\":" + std::to_string(offset) + "}");
}

class TimeTest : public GameDataTest {
 protected:
  void SetUp() override {
    // Set before the game starts, so device time has offset 0 on any machine; tzset makes the C
    // library read the variable again.
    setenv("TZ", "UTC", 1);
    tzset();
    GameDataTest::SetUp();
    Bind();
  }
  // Takes the time manager of the present run and feeds it scripted answers.
  void Bind() {
    time = &ServerTimeManager::I();
    auto owned = std::make_unique<ScriptedSource>();
    // Kept before ownership moves to the manager, because the test still has to queue answers.
    source = owned.get();
    time->SetTimeSource(std::move(owned));
    // Reads deviceNow at each call, so a test can move the device clock by changing the field.
    time->deviceClock = [this] { return At(deviceNow); };
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) app->Frame(1.0f / 60);
  }
  // Sends `answer` for the next request and lets it land.
  void Reply(const engine::HttpResponse& answer) {
    source->answers.push_back(answer);
    Frames(2);
  }

  ServerTimeManager* time = nullptr;
  // Not owned. Once a test installs another source, Reply() no longer reaches the manager.
  ScriptedSource* source = nullptr;
  int64_t deviceNow = kMidnightUtc + 5 * kHour;
};

TEST_F(TimeTest, OfflineAnswersFromTheDeviceAndWaitsForDays) {
  EXPECT_FALSE(time->IsPlayerOnLine());
  EXPECT_EQ(time->GetCurrentTimeStamp(), deviceNow);
  // While offline, yesterday's stamp doesn't count as an earlier day until UseLocalTime() accepts
  // the device clock; a stamp of 0 counts at once.
  EXPECT_FALSE(time->IsBeforeDay(deviceNow - kDay));
  EXPECT_TRUE(time->IsBeforeDay(0));
  time->UseLocalTime();
  EXPECT_TRUE(time->IsBeforeDay(deviceNow - kDay));
}

TEST_F(TimeTest, DaysTurnAtThePlayersMidnight) {
  const int64_t offset = 8 * kHour;
  // Yesterday 23:30 on the player's clock (UTC+8).
  const int64_t stamp = kMidnightUtc - offset - kHour / 2;
  struct Case {
    int64_t now;
    bool expected;
  };
  for (const Case& c : {Case{kMidnightUtc - offset - 60, false}, Case{kMidnightUtc - offset + 60, true}}) {
    // A fresh run is offline again; a manager already online would answer at once without sending
    // the request that Reply() serves.
    Start();
    Bind();
    bool online = false;
    time->BeginCheckPlayerOnLine([&](bool ok) { online = ok; });
    Reply(Answer(c.now, offset));
    ASSERT_TRUE(online);
    EXPECT_EQ(time->IsBeforeDay(stamp), c.expected) << c.now;
    EXPECT_FALSE(time->IsBeforeDay(c.now + kHour));  // a stamp in the future
  }
  // Midnight for the player lies at kMidnightUtc - offset, so six hours later gives 21600 seconds.
  EXPECT_EQ(time->GetDeltaTimeInDay(kMidnightUtc - offset + 6 * kHour), 6.0f * kHour);
}

TEST_F(TimeTest, OnlyTheFirstAnswerStampsTheLoginAndEachOneRebasesTheClock) {
  time->InitServerTime();
  Reply(Answer(kMidnightUtc, 0));
  auto& player = ServerDataManager::I().MainPlayerData();
  EXPECT_EQ(player.FirstLoginTimeStamp, kMidnightUtc);
  Frames(60);  // one second of physics steps
  EXPECT_NEAR(time->Incrementstamp, 1.0, 0.05);
  EXPECT_NEAR(time->GetCurrentTimeStamp(), kMidnightUtc + 1, 1);

  time->InitServerTime();
  // The second answer replaces the base time and restarts the seconds counted since, while both
  // login stamps stay as the first answer set them.
  Reply(Answer(kMidnightUtc + kHour, 0));
  EXPECT_EQ(player.FirstLoginTimeStamp, kMidnightUtc);
  EXPECT_EQ(player.LastLoginTimeStamp, kMidnightUtc);
  EXPECT_LT(time->Incrementstamp, 0.1);
  EXPECT_EQ(time->InitTimestamp, kMidnightUtc + kHour);
  EXPECT_EQ(DataServices::DataServiceFactor::Instance()
                .GetData<ServerDatas::ServerMainPlayerData>("MainPlayerData")
                ->FirstLoginTimeStamp,
            kMidnightUtc);
}

TEST_F(TimeTest, AFullDayOfStepsKeepsTheSecond) {
  time->InitServerTime();
  Reply(Answer(kMidnightUtc, 0));
  constexpr double kStep = 0.02;
  // 4,320,000 steps of 0.02 make 86,400 seconds. A float of that size moves in steps of 1/128, so
  // each addition would really add about 0.023 and the clock would run hours ahead.
  for (int i = 0; i < 24 * 3600 * 50; ++i) time->Incrementstamp += kStep;
  EXPECT_NEAR(time->GetCurrentTimeStamp(), kMidnightUtc + kDay, 1);
}

TEST_F(TimeTest, BadAnswersFailAndChangeNothing) {
  const std::string date = engine::FormatHttpDate(At(kMidnightUtc));
  // In order: no connection, no Date, an impossible day, a page that isn't JSON, and a reply
  // reporting failure. The last two carry a valid date, which alone must not set the clock.
  const engine::HttpResponse cases[] = {
      Response(false, "", "", "connection refused"),
      Response(true, "", R"({"offset":0})"),
      Response(true, "Tue, 32 Dec 2026 10:00:00 GMT", R"({"offset":0})"),
      Response(true, date, "<html>Sign in to the hotel Wi-Fi</html>"),
      Response(true, date, R"({"status":"fail"})"),
  };
  for (const engine::HttpResponse& answer : cases) {
    SCOPED_TRACE(answer.body);
    // Starts empty, so a callback that never came is told apart from one that reported false.
    std::optional<bool> result;
    time->BeginCheckPlayerOnLine([&](bool ok) { result = ok; });
    Reply(answer);
    EXPECT_EQ(result, std::optional<bool>(false));
    EXPECT_FALSE(time->IsPlayerOnLine());
    EXPECT_EQ(time->InitTimestamp, 0);
  }
}

TEST_F(TimeTest, LateAnswerAfterLeavingTheSceneSetsTheClockButCallsNobody) {
  int calls = 0;
  time->BeginCheckPlayerOnLine([&](bool) { ++calls; });
  Frames(1);
  // Leaving drops the callback, not the request, so the answer can still set the clock.
  time->OnLeaveScene();
  Reply(Answer(kMidnightUtc, 0));
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(time->IsPlayerOnLine());
  // A false result would add 100, so a total of 1 means one call with true; no frame runs in
  // between, so it came from within this call.
  time->BeginCheckPlayerOnLine([&](bool ok) { calls += ok ? 1 : 100; });
  EXPECT_EQ(calls, 1);  // online: at once
}

TEST_F(TimeTest, EmptyHostIsAnsweredByTheDeviceThroughTheOnlinePath) {
  engine::HttpSettings settings;
  // Answers in place of the network when the host is empty, in the same form as a server's, so the
  // usual parsing is exercised.
  settings.local_answer = [this](std::string_view) { return engine::DeviceTimeAnswer(At(deviceNow)); };
  time->SetTimeSource(std::make_unique<HttpTimeSource>(std::move(settings)));
  EXPECT_EQ(time->timeApi, "http:///json/?fields=status,countryCode,timezone,offset");
  bool online = false;
  time->BeginCheckPlayerOnLine([&](bool ok) { online = ok; });
  Frames(3);
  EXPECT_TRUE(online);
  EXPECT_EQ(time->InitTimestamp, deviceNow);
  EXPECT_EQ(time->utc_offset, 0);
}

TEST_F(TimeTest, RealRequestsToALoopbackServer) {
  engine::testing::LoopbackServer server;
  time->SetTimeSource(std::make_unique<HttpTimeSource>());
  struct Case {
    std::string url;
    bool online;
  };
  // The failing addresses come first, so being online at the end is owed to the last one.
  const Case cases[] = {
      {server.Url("/missing"), false},
      {ServerTimeManager::TimeApiFor("127.0.0.1:" + std::to_string(engine::testing::LoopbackServer::ClosedPort())),
       false},
      {server.Url("/time"), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    std::optional<bool> result;
    time->GetNetworkTime(c.url, [&](bool ok) { result = ok; });
    // Real sockets need real time: the pause of 5 ms a frame gives a request at least 3 seconds
    // before the test gives up.
    for (int frame = 0; frame < 600 && !result; ++frame) {
      app->Frame(1.0f / 60);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(result, std::optional<bool>(c.online));
  }
  EXPECT_TRUE(time->IsPlayerOnLine());
  EXPECT_EQ(time->utc_offset, 28800);
}

// Fractions are cut, not rounded, so 59.9 stays below a minute; 3725 is 1 h, 2 min and 5 s, and
// hours run past 24 instead of turning into days.
TEST(TimeText, Countdowns) {
  EXPECT_EQ(ServerTimeManager::GetTimeString(59.9f), "00:00:59");
  EXPECT_EQ(ServerTimeManager::GetTimeString(60), "00:01:00");
  EXPECT_EQ(ServerTimeManager::GetTimeString(3725), "01:02:05");
  EXPECT_EQ(ServerTimeManager::GetTimeString(25 * 3600), "25:00:00");
}

}  // namespace
}  // namespace data_test
