// Squads: a captain picks the squad's task from how far the target is, and every
// soldier's task follows it; tasks that end fall back to Idle and take the
// squad's task again at the next tick.
#include <gtest/gtest.h>

#include "../enemy_fixture.h"
#include "game/enemies/squad/group_ai_captain.h"
#include "game/enemies/squad/group_ai_task.h"

namespace enemies_test {
namespace {

using GroupAI::GroupAICaptain;
using GroupAI::GroupAICaptainFlockShooter;
using GroupAI::GroupAICaptainZombie;
using Task = GroupAI::GroupAITaskType;

// A squad soldier: the grunt's row, tasks instead of trees, no navigation agent.
const char* kSoldierMould = R"(object TestSoldier
  layer Enemy
  component EnemyController
    EnemyID 9001
    IsUseGroupEnemyAI true
  component BuffController
  component SphereCollider
    radius 0.5
  component GroupAI.GroupAI_Idle
  component GroupAI.GroupAI_Move
  component GroupAI.GroupAI_MoveAndAttack
  component GroupAI.GroupAI_UseSkill_1
    SkillID 7
)";

// What the squad goes for.
class TestTarget : public BaseController {
 public:
  void Death() override {}
};

class SquadTest : public EnemyTest {
 protected:
  void SetUp() override {
    EnemyTest::SetUp();
    data_test::WriteFile(assets / "Moulds" / "Enemies" / "TestGrunt.mould", kSoldierMould);
    target = app->world().CreateObject("Target")->AddComponent<TestTarget>();
  }

  template <class Captain>
  Captain* Squad(int soldiers, float viewDistance = 0, float skillCD = 5) {
    engine::GameObject* object = app->world().CreateObject("Captain");
    auto* captain = object->AddComponent<Captain>();
    if constexpr (std::is_same_v<Captain, GroupAICaptainFlockShooter>) captain->SkillCD = skillCD;
    engine::GameObject* pointObject = app->world().CreateObject("SquadPoint");
    point = pointObject->AddComponent<UpdateEnemys>();
    point->NpcID = 9001;
    point->InitEnemyCount = soldiers;
    point->SetUpdateThresholds(soldiers);
    point->ViewDistance = viewDistance;
    point->AICaptain = captain;
    point->ranges.push_back({0, &pointObject->transform()});
    point->Init();
    Frames(1);
    // No vehicle in these tests: the target stands in for it.
    captain->Targets.emplace_back(target);
    // The tests tick the squad themselves.
    captain->FrameTime = 1000;
    return captain;
  }

  void PlaceTarget(float z) { target->transform().SetPosition({0, 0, z}); }

  // One variant tick: FrameTime worth of physics steps added frame by frame.
  static void Tick(GroupAICaptain& captain) {
    captain.updateTime = captain.FrameTime;
    captain.Tick();
  }

  static Task Current(EnemyController* soldier) {
    GroupAI::GroupAI_Task* task = soldier->GetCurrentTask();
    return task ? task->TaskType() : Task::GroupAITaskType_None;
  }

  UpdateEnemys* point = nullptr;
  TestTarget* target = nullptr;
};

TEST_F(SquadTest, AZombieSquadBitesCloseWalksFarAndIdlesOutOfReach) {
  auto* captain = Squad<GroupAICaptainZombie>(2);
  ASSERT_EQ(captain->Soldiers.size(), 2u);
  ASSERT_TRUE(captain->CaptainController);
  EXPECT_TRUE(captain->IsEnableGroupAI) << "ViewDistance 0: awake from the start";

  struct Case {
    float distance;
    Task task;
    bool targeted;
  };
  for (const Case& c : {Case{25, Task::GroupAITaskType_MoveAndAttack, true}, Case{50, Task::GroupAITaskType_Move, true},
                        Case{90, Task::GroupAITaskType_Idle, false}}) {
    SCOPED_TRACE(c.distance);
    PlaceTarget(c.distance);
    Tick(*captain);
    EXPECT_EQ(captain->CurrentTaskType, c.task);
    EXPECT_EQ(captain->CurrentTarget.Get() != nullptr, c.targeted);
    if (c.targeted) {
      EXPECT_EQ(captain->Soldiers[0]->GetCurrentTask()->Target.Get(), target);
    }
  }
}

TEST_F(SquadTest, ATaskThatFailsFallsBackToIdleAndTakesTheSquadTaskAtTheNextTick) {
  auto* captain = Squad<GroupAICaptainZombie>(1);
  EnemyController* soldier = captain->Soldiers[0].Get();
  PlaceTarget(50);
  captain->FindEnemy();  // the squad walks: the soldier starts its Move
  EXPECT_EQ(Current(soldier), Task::GroupAITaskType_Move);
  captain->SquadStep();  // no navigation mesh under it: the walk fails
  EXPECT_EQ(Current(soldier), Task::GroupAITaskType_Idle);
  captain->SquadStep();
  EXPECT_EQ(Current(soldier), Task::GroupAITaskType_Move);
}

TEST_F(SquadTest, SoldiersJoiningAWalkingSquadStandFirstAndWalkFromTheNextTick) {
  auto* captain = Squad<GroupAICaptainZombie>(1);
  PlaceTarget(50);
  Tick(*captain);
  ASSERT_EQ(captain->CurrentTaskType, Task::GroupAITaskType_Move);
  point->ExcuteUpdateEnemy(2);  // refills come out on the physics step
  Seconds(2);
  ASSERT_EQ(captain->Soldiers.size(), 3u);
  EXPECT_EQ(Current(captain->Soldiers[1].Get()), Task::GroupAITaskType_Idle);
  EXPECT_EQ(Current(captain->Soldiers[2].Get()), Task::GroupAITaskType_Idle);
  captain->SquadStep();
  EXPECT_EQ(Current(captain->Soldiers[1].Get()), Task::GroupAITaskType_Move);
  EXPECT_EQ(Current(captain->Soldiers[2].Get()), Task::GroupAITaskType_Move);
}

TEST_F(SquadTest, ASquadWakesWhenTheTargetComesWithinViewAndStaysAwake) {
  auto* captain = Squad<GroupAICaptainZombie>(1, 40);
  EXPECT_FALSE(captain->IsEnableGroupAI);
  PlaceTarget(60);
  Tick(*captain);
  EXPECT_FALSE(captain->IsEnableGroupAI);
  PlaceTarget(30);
  Tick(*captain);
  EXPECT_TRUE(captain->IsEnableGroupAI);
  PlaceTarget(200);
  Tick(*captain);
  EXPECT_TRUE(captain->IsEnableGroupAI) << "once awake, for good";
}

TEST_F(SquadTest, AFlockShooterCastsThenWaitsOrClosesInThenCastsAgain) {
  auto* captain = Squad<GroupAICaptainFlockShooter>(1);
  using State = GroupAICaptainFlockShooter::GroupAIUseSkillState;
  const float step = app->world().clock().physicsStep;
  auto runFor = [&](float seconds) {
    // The clock grows by one physics step on every frame.
    for (int i = 0; i < static_cast<int>(seconds / step + 0.5f); ++i) captain->Tick();
    // (FindEnemy waits for the next full tick.)
  };

  PlaceTarget(60);
  Tick(*captain);
  EXPECT_EQ(captain->CurrentTaskType, Task::GroupAITaskType_UseSkill_1);
  EXPECT_EQ(captain->UseSkillState, State::Release);

  PlaceTarget(90);  // out of skill range while casting: the squad moves, the clock runs on
  Tick(*captain);
  EXPECT_EQ(captain->CurrentTaskType, Task::GroupAITaskType_Move);
  runFor(3);
  EXPECT_EQ(captain->UseSkillState, State::Used);

  PlaceTarget(20);
  Tick(*captain);
  EXPECT_EQ(captain->CurrentTaskType, Task::GroupAITaskType_Idle);
  PlaceTarget(50);
  Tick(*captain);
  EXPECT_EQ(captain->CurrentTaskType, Task::GroupAITaskType_Move);

  runFor(5.05f);
  EXPECT_EQ(captain->UseSkillState, State::Ready);
  Tick(*captain);
  EXPECT_EQ(captain->CurrentTaskType, Task::GroupAITaskType_UseSkill_1) << "the next cast within 80";
}

TEST_F(SquadTest, KillingTheCaptainSoldierDrawsAnotherAndTheLastDeathEmptiesTheSquad) {
  auto* captain = Squad<GroupAICaptainZombie>(2);
  EnemyController* first = captain->CaptainController.Get();
  ASSERT_TRUE(first);
  Kill(first);
  ASSERT_EQ(captain->Soldiers.size(), 1u);
  EnemyController* second = captain->CaptainController.Get();
  ASSERT_TRUE(second);
  EXPECT_NE(second, first);
  EXPECT_EQ(second->GroupAICaptain.Get(), second);
  Kill(second);
  EXPECT_TRUE(captain->Soldiers.empty());
  EXPECT_FALSE(captain->CaptainController);
  PlaceTarget(25);
  Tick(*captain);  // nothing left to drive: the captain does nothing
  EXPECT_EQ(captain->CurrentTaskType, Task::GroupAITaskType_Idle);
  EXPECT_TRUE(captain->Soldiers.empty()) << "and the point sees an empty squad";
}

}  // namespace
}  // namespace enemies_test
