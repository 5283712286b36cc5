// Rewarded videos through the local ad service: with ads off the caller is paid
// (or not) at once; with ads on a watched video pays the latest caller once,
// counts the ad task, reports it, and the next video loads.
#include "game/services/ad_mgr.h"

#include <fstream>
#include <string>
#include <vector>

#include "engine/online/online_services.h"
#include "engine/widgets/ads.h"
#include "engine/widgets/stage.h"
#include "game/services/analytics_services.h"
#include "game/services/service_seams.h"
#include "services_fixture.h"

namespace {

// Drives the ad manager against the local ad service by stepping frames, with a counter hooked
// into the ad task seam and the event log read back from disk. Tests that need a video call
// StartAds first, because loading takes frames; without it the manager stays in its ads-off path
// and answers inside the call. Rewards are observed through the callback handed to
// ShowRewardedVideo, and closing early is done with a simulated tap on the card.
constexpr int kFramesPerSecond = 60;

class AdMgrTest : public services_test::ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    online = &app->AddService<engine::OnlineServices>(engine::OnlineSettings{.data_folder = folder / "data"});
    // The seam belongs to this test's application, so it is set after the base setup has made one.
    ServiceSeams::Of(*app).CountAdTask = [this] { ++adTasks; };
  }
  ADMgr& Ads() { return ADMgr::I(); }
  engine::widgets::LocalAdService& Service() { return app->Service<engine::widgets::LocalAdService>(); }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) Frame();
  }
  void StartAds() {
    Ads().Initialize("key", "unit", false, "attribution-token", 0);
    EXPECT_FALSE(Ads().EnableAD) << "the service reports on a later frame";
    Frames(2);  // initialised, then the first video loaded
    // A failed assertion here leaves only this helper; the calling test carries on.
    ASSERT_TRUE(Ads().EnableAD);
    ASSERT_TRUE(Service().IsReady());
  }
  void Tap(const engine::widgets::Widget& widget) {
    auto& stage = app->Service<engine::widgets::Stage>();
    engine::PlatformEvent e;
    // Widget bounds are in stage units while pointer events carry screen positions. Press and
    // release share one point, so the pair is a tap and not a drag.
    e.position = e.pressPosition = stage.StageToScreen(widget.StageBounds().Center());
    for (auto type : {engine::EventType::PointerDown, engine::EventType::PointerUp}) {
      e.type = type;
      stage.HandlePointer(e);
    }
  }
  // Whole event-log lines that hold `text`.
  int LogLinesWith(const std::string& text) {
    // The log is opened afresh on each call, so the count covers what has been written so far. A
    // line counts once even if the text occurs in it twice.
    std::ifstream in(online->Log().Path());
    int count = 0;
    for (std::string line; std::getline(in, line);)
      if (line.find(text) != std::string::npos) ++count;
    return count;
  }
  engine::OnlineServices* online = nullptr;
  int adTasks = 0;
};

TEST_F(AdMgrTest, WithAdsOffTheCallerGetsTheFailResultAtOnce) {
  for (bool failResult : {true, false}) {
    // Reset for each pass, since both results run in the same test.
    adTasks = 0;
    Ads().AdFailResult = failResult;
    std::vector<bool> heard;
    Ads().ShowRewardedVideo([&](bool earned) { heard.push_back(earned); }, "AFK");
    EXPECT_EQ(heard, std::vector<bool>{failResult}) << "inside the call";
    EXPECT_EQ(adTasks, failResult ? 1 : 0) << "a free reward counts as a watched ad";
  }
}

TEST_F(AdMgrTest, AWatchedVideoPaysOnlyTheLatestCallerAndTheNextOneLoads) {
  StartAds();
  AnalyticsServices::I().InitializeSecondaryAnalytics("0123456789ABCDEF0123456789ABCDEF", "Google");
  std::vector<std::string> heard;
  Ads().ShowRewardedVideo([&](bool earned) { heard.push_back(earned ? "first paid" : "first not"); }, "Rebirth");
  // Asked for while the first video is still up: this callback replaces the first, which then
  // hears nothing, not even a refusal.
  Ads().ShowRewardedVideo([&](bool earned) { heard.push_back(earned ? "second paid" : "second not"); }, "Rebirth");
  ASSERT_TRUE(Service().showing());
  // One second more than the video's length, so it has finished and closed.
  Frames(kFramesPerSecond * (engine::widgets::LocalAdService::kDefaultSeconds + 1));
  EXPECT_EQ(heard, std::vector<std::string>{"second paid"});
  EXPECT_EQ(adTasks, 1);
  EXPECT_EQ(LogLinesWith("\"video_show\""), 1);
  EXPECT_EQ(LogLinesWith("\"attribution_start\""), 1);
  EXPECT_EQ(LogLinesWith("\"AdReward\""), 1);
  // Two requests named this placement, yet one line holds it, so asking alone does not log it.
  EXPECT_EQ(LogLinesWith("\"Rebirth\""), 1) << "the placement goes with the reward event";
  Frames(2);
  EXPECT_TRUE(Service().IsReady()) << "a new video is asked for after the close";
}

TEST_F(AdMgrTest, ClosingEarlyPaysNothingAndNoVideoReadyDoesNothing) {
  StartAds();
  int calls = 0;
  Ads().ShowRewardedVideo([&](bool) { ++calls; }, "AFK");
  Frames(1);
  auto* close = Service().card()->content()->FindPath("Body/btn_close");
  ASSERT_NE(close, nullptr);
  Tap(*close);
  // Straight after the close the next video is not loaded yet: a tap does nothing.
  Ads().ShowRewardedVideo([&](bool) { ++calls; }, "AFK");
  Frames(kFramesPerSecond);
  // Zero covers both requests: the early close does not even report false, and the tap made too
  // soon is dropped, not kept until the next video loads.
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(adTasks, 0);
  EXPECT_FALSE(Service().showing());
  EXPECT_TRUE(Service().IsReady());
}

TEST(AdRetry, FailedLoadsWaitLongerUpToAMinuteAndAHalf) {
  // The wait is 2 to the power of the attempt, with the power held at 6: attempt 3 gives 8
  // seconds, and attempts 6, 7 and 20 all give 64.
  const std::vector<std::pair<int, float>> waits = {{1, 2},  {2, 4},  {3, 8},  {4, 16},
                                                    {5, 32}, {6, 64}, {7, 64}, {20, 64}};
  for (auto [attempt, seconds] : waits) EXPECT_FLOAT_EQ(ADMgr::RetryDelay(attempt), seconds) << attempt;
}

}  // namespace
