// The level's flow triggers: the level end, the boss-fight opening and the objects
// shown at a guide step.
#include <vector>

#include "engine/physics/physics.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "game/core/scene_mgr.h"
#include "game/core/scene_seams.h"
#include "game/data/server_data_manager.h"
#include "game/levels/scene_clean.h"
#include "game/levels/triggers/flow_triggers.h"
#include "tests/game/levels/battle_flow_fixture.h"

namespace {

// A main level that notes the game overs it is asked for.
class CountingClean : public SceneClean {
 public:
  std::vector<bool> gameOvers;
  // Only notes the result and skips the base class, so a call does not end the battle here and a
  // repeated one would show up as a second entry.
  void OnGameOver(bool bWin) override { gameOvers.push_back(bWin); }
};

class FlowTriggersTest : public levels_test::BattleFlowTest {
 protected:
  void SetUp() override {
    BattleFlowTest::SetUp();
    StartWithKillSegments();
    // Set before Play, so that the battle's mode is built as a CountingClean whatever scene type
    // is asked for.
    SceneSeams::Of().AddMode = [](eSceneType, engine::GameObject& object) -> SceneBase* {
      return object.AddComponent<CountingClean>();
    };
    Play(902);
    player = world().CreateObject("Player");
    player->SetLayer(world().layers().IndexOf("Player"));
    player->transform().SetPosition(kAway);
    player->AddComponent<engine::SphereCollider>()->SetRadius(0.3f);
  }
  // The box reaches 1 to each side of its object, and as a trigger it reports the player without
  // blocking it.
  template <class T>
  T* MakeTrigger() {
    engine::GameObject* object = world().CreateObject("Trigger");
    auto* box = object->AddComponent<engine::BoxCollider>();
    box->SetSize({2, 2, 2});
    box->SetTrigger(true);
    return object->AddComponent<T>();
  }
  // Two frames at each place let the physics see the entry and then the exit, so a further Visit
  // counts as a new entry.
  void Visit() {
    player->transform().SetPosition({0, 0, 0});
    Frames(2);
    player->transform().SetPosition(kAway);
    Frames(2);
  }
  CountingClean* Counting() { return dynamic_cast<CountingClean*>(SceneMgr::I().CurrentScene()); }

  // At x = 8 the player's sphere begins at 7.7, well clear of the trigger box that ends at 1.
  static constexpr engine::Vec3 kAway{8, 0, 0};
  engine::GameObject* player = nullptr;
};

TEST_F(FlowTriggersTest, TheLevelEndWinsOnceHoweverOftenItIsEntered) {
  auto* end = MakeTrigger<TriggerPassLevelEnd>();
  end->IsLevelEnd = true;
  Frames(1);
  Visit();
  Visit();
  ASSERT_NE(Counting(), nullptr);
  // One entry checks both count and result: a second win would give {true, true}, a loss {false}.
  EXPECT_EQ(Counting()->gameOvers, (std::vector<bool>{true}));
}

TEST_F(FlowTriggersTest, TheBossOpeningHoldsTheBattleForItsTimeAndRunsOnce) {
  auto* boss = MakeTrigger<TriggerActiveBoss>();
  engine::GameObject* shown = world().CreateObject("BossArena");
  boss->ActiveObject.emplace_back(shown);
  Frames(1);
  // The objects are hidden in the trigger's first frame, so they must be in its list before that
  // frame runs.
  EXPECT_FALSE(shown->activeSelf());
  player->transform().SetPosition({0, 0, 0});
  Frames(2);
  EXPECT_TRUE(Counting()->IsPaush());
  EXPECT_TRUE(shown->activeSelf());
  // 185 frames: three seconds at 60 frames a second, and five frames to spare.
  Frames(60 * 3 + 5);
  EXPECT_FALSE(Counting()->IsPaush());
  EXPECT_FALSE(boss->bUpdate);

  // A second entry after the sequence changes nothing.
  player->transform().SetPosition(kAway);
  Frames(2);
  Visit();
  // A restarted hold would outlast the few frames of Visit and still be seen here.
  EXPECT_FALSE(Counting()->IsPaush());
}

TEST_F(FlowTriggersTest, ObjectsShowOnlyAtTheirGuideStep) {
  auto& guide = ServerDataManager::I().newGuideData();
  struct Case {
    int savedStep;
    bool shows;
  };
  // The trigger below is set to step 3: a saved step of 2 is the one just before it, while 1 is
  // too early.
  for (const Case c : {Case{2, true}, Case{1, false}}) {
    SCOPED_TRACE(c.savedStep);
    guide.GuideStep = c.savedStep;
    auto* trigger = MakeTrigger<TriggerActiveObject>();
    // The reference turns empty once the trigger is destroyed, where the plain pointer would
    // dangle.
    engine::Ref<TriggerActiveObject> kept(trigger);
    engine::GameObject* hint = world().CreateObject("Hint");
    trigger->ActiveObjectArrays.emplace_back(hint);
    trigger->GuideStep = 3;
    Frames(1);
    EXPECT_FALSE(hint->activeSelf());
    Visit();
    EXPECT_EQ(hint->activeSelf(), c.shows);
    EXPECT_EQ(static_cast<bool>(kept), c.shows);  // a trigger at the wrong step removes itself
    // A trigger that stayed would stand in the same spot as the next case's and be entered along
    // with it.
    if (kept) world().Destroy(&kept->gameObject());
  }
}

}  // namespace
