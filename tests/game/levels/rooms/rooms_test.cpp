// Sub-rooms and push areas over real spawn points and enemies.
#include <gtest/gtest.h>

#include "../../enemies/enemy_fixture.h"
#include "engine/animation/animator.h"
#include "game/levels/rooms/inviolable_area.h"
#include "game/levels/rooms/sub_terrain_logic.h"

namespace rooms_test {
namespace {

using enemies_test::EnemyTest;

// Runs sub-rooms and push areas against enemies spawned by real points. The room test follows one
// life cycle: the first frame hides the contents and thins out the rewards, InitSubTerrain starts
// the fight, and the last kill leads to the effect and then to the reward. The push tests set an
// area's reach, speed and weight limit, then ask CheckObject whether the area still holds an
// enemy.
class RoomsTest : public EnemyTest {
 protected:
  engine::GameObject* Child(engine::GameObject& parent, const std::string& name) {
    engine::GameObject* object = app->world().CreateObject(name);
    object->transform().SetParent(&parent.transform(), false);
    return object;
  }
};

TEST_F(RoomsTest, ASubRoomRunsItsPointsAndShowsItsOneRewardAfterTheClear) {
  engine::GameObject* roomObject = app->world().CreateObject("Room");
  auto* room = roomObject->AddComponent<SubTerrainLogic>();
  engine::GameObject* inside = Child(*roomObject, "Inside");
  engine::GameObject* outside = Child(*roomObject, "Outside");
  engine::GameObject* effect = Child(*roomObject, "Effect");
  // Two of the three rewards get destroyed, and these references then read false, which is how the
  // survivor is counted.
  std::vector<engine::Ref<engine::GameObject>> rewards;
  for (int i = 0; i < 3; ++i) {
    rewards.emplace_back(Child(*roomObject, "Reward" + std::to_string(i)));
    room->RandomRewards.emplace_back(&rewards.back()->transform());
  }
  room->InDoorAcitveObject.emplace_back(&inside->transform());
  room->OutDoorActiveObject.emplace_back(&outside->transform());
  room->CompleteEffect = &effect->transform();
  room->CompleteEffectTime = 1;
  UpdateEnemys* point = Point(9001, 2, 2);
  point->EnemyLevelHpRate = 1;
  UpdateEnemys* gone = Point(9001, 1, 1);  // removes itself before the room starts
  room->KillEnemyPoints = {point, gone};
  // One frame is enough for the room to switch off its points and indoor objects and to cut the
  // rewards down to one.
  Frames(1);

  EXPECT_FALSE(room->IsActive());
  EXPECT_FALSE(point->gameObject().activeSelf()) << "the room's points wait for the room";
  EXPECT_FALSE(inside->activeSelf());
  int kept = 0;
  for (const auto& reward : rewards) kept += reward ? 1 : 0;
  EXPECT_EQ(kept, 1) << "one reward survives";
  ASSERT_TRUE(room->RewardObject);
  EXPECT_FALSE(room->RewardObject->activeSelf());
  // Destroyed before the start, so the room's list still has an entry whose object is gone. If
  // that entry counted as unfinished, the room could not complete.
  app->world().Destroy(&gone->gameObject());

  room->InitSubTerrain();
  Frames(2);
  EXPECT_TRUE(room->IsActive());
  EXPECT_TRUE(inside->activeSelf());
  ASSERT_EQ(point->AllEnemys.size(), 2u);
  // The point spawned two enemies, and both have to die before the room counts as clear.
  for (size_t i = 0; i < 2; ++i) Kill(Enemy(point, i));
  Frames(1);
  EXPECT_FALSE(room->bUpdate) << "complete, without waiting for the point that is gone";
  EXPECT_TRUE(outside->activeSelf());
  EXPECT_TRUE(effect->activeSelf());
  EXPECT_FALSE(room->RewardObject->activeSelf()) << "the reward comes after the effect";
  // CompleteEffectTime is 1 second, so this passes it with 0.2 to spare.
  Seconds(1.2f);
  EXPECT_TRUE(room->RewardObject->activeSelf());
}

TEST_F(RoomsTest, APushAreaSlidesLightEnemiesOutwardAndLeavesHeavyOnesAlone) {
  int places = 0;
  struct Case {
    int npc;
    MonsterWeightType limit;
    bool pushed;
  };
  // 9002 sits on the boundary: a limit of Middle pushes it and a limit of Small does not. The
  // first and third cases lie on either side of it at the same limit.
  for (const Case& c : {Case{9001, MonsterWeightType::Middle, true}, Case{9002, MonsterWeightType::Middle, true},
                        Case{9003, MonsterWeightType::Middle, false}, Case{9002, MonsterWeightType::Small, false}}) {
    SCOPED_TRACE(c.npc);
    engine::GameObject* owner = app->world().CreateObject("Owner");
    owner->transform().SetPosition({100.0f * static_cast<float>(++places), 0, 0});  // apart from the others
    auto* area = owner->AddComponent<InviolableArea>();
    area->radius = 3;
    area->CanPushWeightType = c.limit;
    area->hitLayer = {"Enemy"};
    area->ForceDistance = 3;
    area->speed = 6;
    UpdateEnemys* point = Point(c.npc, 1, 1);
    point->transform().SetPosition(owner->transform().position() + engine::Vec3(1, 0, 0));
    point->EnemyLevelHpRate = 1;
    Frames(10);
    // The area works this out itself: a ForceDistance of 3 at a speed of 6 takes 3 / 6 = 0.5
    // seconds.
    EXPECT_FLOAT_EQ(area->ForceTime, 0.5f);
    EnemyController* enemy = Enemy(point, 0);
    ASSERT_TRUE(enemy);
    const float d = engine::math::Distance(enemy->transform().position(), owner->transform().position());
    // Spawned 1 from the centre: a pushed enemy slides out of the 3-unit sphere and stops there.
    EXPECT_EQ(d > 2.5f, c.pushed) << d;
    EXPECT_LT(d, 5.0f) << "the push ends where the sphere does";
    // Holds in all four cases: a pushed enemy has been let go by now, and one that is too heavy
    // was not taken.
    EXPECT_FALSE(area->CheckObject(&enemy->gameObject()));
  }
}

TEST_F(RoomsTest, AnEnemyFlyingFromAHitIsNotTakenAndADeadOneIsDropped) {
  engine::GameObject* owner = app->world().CreateObject("Owner");
  owner->transform().SetPosition({40, 0, 0});  // out of reach: the test hands the enemies over
  auto* area = owner->AddComponent<InviolableArea>();
  area->hitLayer = {"Enemy"};
  area->CanPushWeightType = MonsterWeightType::Big;
  UpdateEnemys* point = Point(9001, 2, 2);
  point->EnemyLevelHpRate = 1;
  Frames(2);
  EnemyController* flying = Enemy(point, 0);
  EnemyController* walking = Enemy(point, 1);
  // Set before the hand-over, because ForceOut turns the enemy away for the state it is in at that
  // moment. Both enemies come from the same point, so weight cannot explain the difference.
  flying->SetBumpState(eCarBumpState::eCarBumpState_HitFly);
  area->ForceOut(&flying->gameObject());
  area->ForceOut(&walking->gameObject());
  EXPECT_FALSE(area->CheckObject(&flying->gameObject()));
  // The enemy has to be held at this point, or the check after the kill would pass without showing
  // that the area drops the dead.
  ASSERT_TRUE(area->CheckObject(&walking->gameObject()));
  Kill(walking);
  EXPECT_FALSE(area->CheckObject(&walking->gameObject()));
}

}  // namespace
}  // namespace rooms_test
