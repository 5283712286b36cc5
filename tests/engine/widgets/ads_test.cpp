// The local ad service: the card's full countdown pays, its close button does
// not, and every callback of a show runs once, on a later frame.
#include "engine/widgets/ads.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/engine/widgets/widgets_fixture.h"

namespace engine::widgets::testing {
namespace {

// Turns seconds of countdown into a count for Frames(), so that 2 s is 120 frames.
constexpr int kFramesPerSecond = 60;

// The service answers through callbacks on later frames, so the tests alternate a call with
// Frames() and read heard in between.
class AdTest : public WidgetTest {
 protected:
  LocalAdService& ads() { return app().Service<LocalAdService>(); }

  // What a show's callbacks reported, in order.
  std::vector<std::string> heard;
  // One closed callback ends a show either way, so its flag picks the word: a paid show leaves
  // "rewarded X" and no "closed X" beside it. The lambdas hold this, so the fixture has to outlive
  // the show.
  AdCallbacks Recorder() {
    return {
        .shown = [this](const std::string& p) { heard.push_back("shown " + p); },
        .clicked = [this](const std::string& p) { heard.push_back("clicked " + p); },
        .closed = [this](const std::string& p,
                         bool rewarded) { heard.push_back((rewarded ? "rewarded " : "closed ") + p); },
        .failed = [this](const std::string& p, const std::string&) { heard.push_back("failed " + p); },
    };
  }
  // Initialises on the first call only, which lets a test call it again for its next ad. A failed
  // ASSERT here returns from this helper, not from the test that called it.
  void LoadOne() {
    if (!ads().initialized()) {
      bool ready = false;
      ads().Initialize("key", [&] { ready = true; });
      EXPECT_FALSE(ready) << "the service reports on a later frame";
      Frames(1);
      ASSERT_TRUE(ready && ads().initialized());
    }
    int answers = 0;
    // The callback writes to a local by reference, so its answer has to arrive during the
    // Frames(1) below, before this method returns.
    ads().Load([&](bool loaded) {
      EXPECT_TRUE(loaded);
      ++answers;
    });
    EXPECT_EQ(answers, 0) << "a load answers on a later frame";
    Frames(1);
    EXPECT_EQ(answers, 1);
    ASSERT_TRUE(ads().IsReady());
  }
  // Null when no card is up, so callers check the result before using it.
  Widget* Part(const char* path) { return ads().card() ? ads().card()->content()->FindPath(path) : nullptr; }
};

TEST_F(AdTest, WatchedToTheEndPaysOnceInRealTimeWhilePaused) {
  LoadOne();
  app().world().clock().timeScale = 0;  // the game is paused behind the card
  ads().Show("AFK", Recorder());
  EXPECT_TRUE(heard.empty()) << "nothing runs inside Show";
  ASSERT_TRUE(ads().showing());
  EXPECT_EQ(stage().FindWindow("AdCard"), ads().card());
  EXPECT_FALSE(ads().IsReady()) << "a shown ad is used up";

  // Starts as true, so the check below passes only if the callback really ran and reported false.
  bool loadedWhileShowing = true;
  ads().Load([&](bool loaded) { loadedWhileShowing = loaded; });
  Frames(1);
  EXPECT_EQ(heard, std::vector<std::string>{"shown AFK"});
  EXPECT_FALSE(loadedWhileShowing) << "one ad at a time";
  // With the frame above, 121 frames have run, just over 2 s, and the label must still say 3.
  Frames(kFramesPerSecond * 2);
  ASSERT_NE(Part("Body/Countdown"), nullptr);
  EXPECT_EQ(Part("Body/Countdown")->text(), "Reward in 3 s");

  // Brings the total to 303 frames, about 5.05 s, by which time the countdown has ended and the
  // card has closed itself.
  Frames(kFramesPerSecond * 3 + 2);
  EXPECT_FALSE(ads().showing());
  EXPECT_EQ(heard, (std::vector<std::string>{"shown AFK", "rewarded AFK"}));
  // Longer than a whole countdown, so a repeated payment would have time to show up.
  Frames(kFramesPerSecond * 6);
  EXPECT_EQ(heard.size(), 2u) << "the reward is paid once";
  LoadOne();  // and the next ad loads
}

TEST_F(AdTest, ClosingEarlyGivesNoRewardAndTappingTheAdIsAClick) {
  LoadOne();
  ads().Show("Rebirth", Recorder());
  Frames(kFramesPerSecond);
  ASSERT_NE(Part("Body/Advert"), nullptr);
  EXPECT_EQ(stage().HitTestStage({10, 10}), Part("Dim")) << "the card is modal: its dim takes touches around it";
  Tap(*Part("Body/Advert"));
  Widget* close = Part("Body/btn_close");
  ASSERT_NE(close, nullptr);
  // The point is copied before the first tap, so the second tap needs nothing from the close
  // widget.
  const Vec2 closeAt = close->StageBounds().Center();
  Tap(closeAt);
  Tap(closeAt);  // the card is gone: a second tap closes nothing more
  EXPECT_FALSE(ads().showing());
  // Outlasts the countdown, to prove that a card closed early does not pay later.
  Frames(kFramesPerSecond * 6);
  EXPECT_EQ(heard, (std::vector<std::string>{"shown Rebirth", "clicked Rebirth", "closed Rebirth"}));
  EXPECT_EQ(stage().FindWindow("AdCard"), nullptr);
}

TEST_F(AdTest, NothingLoadsBeforeTheServiceIsInitialized) {
  bool loaded = true;
  ads().Load([&](bool ok) { loaded = ok; });
  Frames(1);
  EXPECT_FALSE(loaded);
  EXPECT_FALSE(ads().IsReady());
  // A refused load must not stop the service from being initialised and loading afterwards.
  LoadOne();
}

TEST_F(AdTest, ShowingWithNoAdReadyOrOneShowingFailsOnALaterFrame) {
  ads().Show("BuyEnergy", Recorder());
  EXPECT_TRUE(heard.empty());
  Frames(1);
  EXPECT_EQ(heard, std::vector<std::string>{"failed BuyEnergy"});
  EXPECT_FALSE(ads().showing());

  heard.clear();
  LoadOne();
  ads().Show("Acc", Recorder());
  // Asked for before any frame has run, so the first show has not reported yet. Each show answers
  // its own recorder, in the order of the calls.
  ads().Show("HealthAcc", Recorder());
  Frames(1);
  EXPECT_EQ(heard, (std::vector<std::string>{"shown Acc", "failed HealthAcc"}));
  Frames(kFramesPerSecond * 6);
  EXPECT_EQ(heard.back(), "rewarded Acc") << "the second show did not disturb the first";

  heard.clear();
  ads().Show("PassLevel", Recorder());  // used up, not loaded again
  Frames(1);
  EXPECT_EQ(heard, std::vector<std::string>{"failed PassLevel"});
}

}  // namespace
}  // namespace engine::widgets::testing
