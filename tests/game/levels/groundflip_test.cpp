// The ground-flip room's countdown, success, failure and reset, and the extra-item
// placeholder's weighted draw within the level's caps.
#include <set>
#include <vector>

#include "engine/base/random.h"
#include "engine/physics/physics.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "game/core/sub_level_property.h"
#include "game/levels/challenge/groundflip.h"
#include "tests/game/levels/challenge_fixture.h"

namespace {

using levels_test::ChallengeTest;

// Runs a three-tile room through its states and draws extra items from weighted lists. Stepping on
// a first tile takes the room from Ready to Active; opening the rest in time gives Success, while
// running out of time gives Fail and, after a delay, Ready again. The tests step on tiles by
// calling their trigger callback directly, so time passes only through Frames, at 60 frames a
// second. The extra-item tests share the same challenge level, whose counts per kind limit later
// draws.
class GroundflipTest : public ChallengeTest {
 protected:
  void SetUp() override {
    ChallengeTest::SetUp();
    WriteChallenge();
    Start();
    Play();
    StartBattle();
    engine::GameObject* object = world().CreateObject("TileRoom");
    room = object->AddComponent<ChallengeGroundflipTerrainLogic>();
    room->TerrainType = ChallengeTerrainType::Battle_Time;
    room->FailTime = 2;
    room->ResetTime = 1;
    room->ResetGroundflipTime = 0.5f;
    // The tiles are children of the room's object; after one frame the room must hold them in
    // AllGrounds. Step indexes that list without a check, so SetUp ends with a fatal assertion on
    // its size.
    for (int i = 0; i < 3; ++i)
      world().CreateObject("Tile" + std::to_string(i), object)->AddComponent<GroundflipController>();
    probe = world().CreateObject("Probe");
    probe->SetLayer(world().layers().IndexOf("Player"));
    collider = probe->AddComponent<engine::BoxCollider>();
    Frames(1);
    ASSERT_EQ(room->AllGrounds.size(), 3u);
  }
  // No physics contact is involved: the probe's position does not matter, but its Player layer
  // stays part of what the tile sees.
  void Step(int tile) { room->AllGrounds[static_cast<size_t>(tile)]->OnTriggerEnter(*collider); }
  bool AnyOpen() const {
    for (const auto& tile : room->AllGrounds)
      if (tile->IsActive) return true;
    return false;
  }

  ChallengeGroundflipTerrainLogic* room = nullptr;
  engine::GameObject* probe = nullptr;
  engine::BoxCollider* collider = nullptr;
  using State = ChallengeGroundflipTerrainLogic::TerrainState;
};

TEST_F(GroundflipTest, EveryTileOpenInTimeCompletesTheRoom) {
  const int before = Level()->CompleteRoomCount;
  Step(0);
  EXPECT_EQ(room->CurrentState, State::Active);
  // Half a second of the two allowed by FailTime, so the remaining tiles still open in time.
  Frames(30);
  Step(1);
  EXPECT_EQ(room->CurrentState, State::Active);
  Step(2);
  EXPECT_EQ(room->CurrentState, State::Success);
  EXPECT_EQ(Level()->CompleteRoomCount, before + 1);
  // 200 frames are about 3.3 seconds, well past FailTime: a countdown left running after success
  // would show up as Fail here.
  Frames(200);
  EXPECT_EQ(room->CurrentState, State::Success);
  // Seconds are padded to two digits and always carry two decimals, so the text keeps its width
  // below ten seconds.
  EXPECT_EQ(ChallengeGroundflipTerrainLogic::FormatRemaining(9.5f), "09.50");
  EXPECT_EQ(ChallengeGroundflipTerrainLogic::FormatRemaining(12.25f), "12.25");
}

TEST_F(GroundflipTest, AFailureOnTheTilesPausesMovesAndAlwaysReleasesThePlayer) {
  // Set by hand because the probe never walks into the room. The flag decides whether a failure
  // pauses the scene; the next test leaves it off and expects no pause.
  room->IsPlayerEnter = true;
  Step(0);
  Frames(125);  // past the two seconds
  EXPECT_EQ(room->CurrentState, State::Fail);
  EXPECT_TRUE(Mode()->bPaushScene);
  // Moved to the reset point, the player has left the tile area.
  room->IsPlayerEnter = false;
  // 70 frames in all, about 1.17 seconds, which takes the room past ResetTime. The pause must end
  // although IsPlayerEnter is already false; tying the release to that flag would leave the scene
  // paused for good.
  Frames(40);
  Frames(30);
  EXPECT_EQ(room->CurrentState, State::Ready);
  EXPECT_FALSE(Mode()->bPaushScene);
  EXPECT_FALSE(AnyOpen());
}

TEST_F(GroundflipTest, AFailureOffTheTilesClosesThemAtOnceAndTilesSteppedMeanwhileStartNothing) {
  Step(0);
  Frames(125);
  EXPECT_EQ(room->CurrentState, State::Fail);
  EXPECT_FALSE(Mode()->bPaushScene);
  Step(1);  // opens, but no new countdown while failed
  EXPECT_EQ(room->CurrentState, State::Fail);
  EXPECT_TRUE(room->AllGrounds[1]->IsActive);
  // Past the one-second ResetTime. The reset closes tile 1 too, although it was opened after the
  // failure, and the next step starts a fresh countdown.
  Frames(65);
  EXPECT_EQ(room->CurrentState, State::Ready);
  EXPECT_FALSE(AnyOpen());
  Step(2);
  EXPECT_EQ(room->CurrentState, State::Active);
}

class ExtraItemTest : public ChallengeTest {};

TEST_F(ExtraItemTest, ChoicesRespectTheCapsAndTheWeights) {
  // A fixed seed makes the draws the same on every run.
  engine::Random random(7);
  const std::vector<ExtraItem> slotOrNothing = {{ExtraItemType::SlotMachine, "Loot/Slot", 50},
                                                {ExtraItemType::None, "", 50}};
  // Caps and counts are lists indexed by kind: the first place is the slot machine's, the third is
  // health's, as the count checked in the next test shows. "None" has no cap to reach.
  const std::vector<int32_t> caps = {1, 0, 2, 0};
  std::set<int> chosen;
  // Choose returns a position in the item list, not a kind. With equal weights, 200 draws are
  // plenty to see both positions.
  for (int i = 0; i < 200; ++i)
    chosen.insert(ChallengeLevelExtraItem::Choose(slotOrNothing, {0, 0, 0, 0}, caps, random));
  EXPECT_EQ(chosen, (std::set<int>{0, 1}));
  // Once one slot machine stands in the level, only "nothing" is left.
  for (int i = 0; i < 50; ++i) EXPECT_EQ(ChallengeLevelExtraItem::Choose(slotOrNothing, {1, 0, 0, 0}, caps, random), 1);
  // A kind capped at 0 is never a candidate; with none left nothing is chosen.
  const std::vector<ExtraItem> gold = {{ExtraItemType::Gold, "Loot/Gold", 10}};
  EXPECT_EQ(ChallengeLevelExtraItem::Choose(gold, {0, 0, 0, 0}, caps, random), -1);
}

TEST_F(ExtraItemTest, APlaceholderBecomesItsPickUpAndCountsAgainstTheCap) {
  WriteChallenge();
  Start();
  Play();
  engine::GameObject* holder = world().CreateObject("Extra");
  auto* extra = holder->AddComponent<ChallengeLevelExtraItem>();
  // A single candidate under its cap is certain to be drawn, whatever its weight.
  extra->items = {{ExtraItemType::Health, "Objects/Crate", 1}};
  Frames(1);
  EXPECT_EQ(Level()->ExtraItemsCount[2], 1);
  // The pick-up is created below the placeholder, which stays as its parent and merely disables
  // its own component.
  EXPECT_EQ(holder->transform().children().size(), 1u);
  EXPECT_FALSE(extra->enabled());

  engine::GameObject* empty = world().CreateObject("Empty");
  // With no items configured there is nothing to draw, so the whole object goes after one log
  // line.
  empty->AddComponent<ChallengeLevelExtraItem>();
  Frames(2);
  EXPECT_EQ(Logged("额外投放道具没配置"), 1);
  EXPECT_EQ(world().Find("Empty"), nullptr);
}

}  // namespace
