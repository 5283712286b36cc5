// The shipped random challenge: over many seeds its map always lays out every
// drawn room, with a birth room, matching doorways and a way to every room.
#include "engine/animation/animation_system.h"
#include "engine/scene/templates.h"
#include "tests/game/levels/challenge_fixture.h"

namespace {

using levels_test::ChallengeTest;

TEST_F(ChallengeTest, TheShippedMapHasAWayToEveryRoomForEverySeed) {
  constexpr uint64_t kSeeds = 1000;
  for (uint64_t seed = 1; seed <= kSeeds; ++seed) {
    SCOPED_TRACE(seed);
    if (seed == 1) {
      Start();
      app->Service<engine::AnimationSystem>();
      app->Service<engine::TemplateLibrary>();  // scenes from their files
    }
    app->random().Seed(seed);
    SceneMgr& scenes = SceneMgr::I();
    scenes.InitLevels(400);
    scenes.SetSubLevelByIndex(0, -1);
    scenes.GotoScene(eSceneType::eSceneType_battleCommon);
    Frames(2);
    ASSERT_NE(Mode(), nullptr);
    ASSERT_NE(RoomOf(ChallengeTerrainType::Born), nullptr);
    ASSERT_NE(Mode()->BossTerrain(), nullptr);
    ASSERT_EQ(static_cast<int>(Mode()->AllTerrains.size()), Level()->RoomCount);
    ASSERT_TRUE(AllReachable());
    ASSERT_TRUE(DoorwaysMatch());
  }
}

}  // namespace
