// The shipped enemies: every row has its template, look and death row, each
// kind comes out of a spawn point whole, and a crowd stays within its budget.
#include <gtest/gtest.h>

#include <set>
#include "enemy_fixture.h"

#include "engine/animation/animator.h"
#include "engine/behaviour/behaviour_tree.h"
#include "engine/graphics/graphics.h"
#include "engine/navigation/nav_components.h"
#include "game/combat/buffs/buff_controller.h"
#include "game/core/delayed_components.h"
#include "game/core/game_pool.h"
#include "game/core/mould_factory.h"
#include "game/data/tables.h"
#include "game/enemies/enemy_hit_parts.h"
#include "game/enemies/squad/group_ai_captain.h"
#include "game/enemies/squad/group_ai_task.h"

namespace enemies_test {
namespace {

class ShippedEnemiesTest : public EnemyTest {
 protected:
  bool Shipped() const override { return true; }
};

// A launcher spawns mid-frame, and a boss's tree may pick its call before the
// enemy's first start: the call's glow goes on the enemy's own node.
TEST_F(ShippedEnemiesTest, AnEnemyReachesItsEffectNodesBeforeItsFirstStart) {
  for (const char* mould : {"Enemies/Warlord", "Enemies/Warden", "Enemies/FlockLeader"}) {
    SCOPED_TRACE(mould);
    engine::GameObject* made = MouldFactory::createFromMould(mould);
    ASSERT_TRUE(made);
    auto* enemy = made->GetComponent<EnemyController>();
    ASSERT_TRUE(enemy);
    ASSERT_TRUE(enemy->buffCtr);
    EXPECT_TRUE(enemy->buffCtr->GetNodeByName("BuffNode"));
  }
}

TEST_F(ShippedEnemiesTest, EveryRowSpawnsAWholeEnemyOfItsWeight) {
  std::set<MonsterWeightType> weights;
  for (const TableNpc& row : Table::DataCache::GetTable<TableNpc>()) {
    SCOPED_TRACE(row.ID);
    ASSERT_TRUE(MouldFactory::createMould(row.NpcModel)) << row.NpcModel;
    EXPECT_TRUE(Table::DataCache::Get<TableNpcDeadAndHitConfig>(row.DeadAndHitID));
    EXPECT_TRUE(Table::DataCache::Get<TableHurtNum>(row.NpcHurtNumID));
    EXPECT_FALSE(row.NpcScale.empty()) << "an empty scale is the zero scale";
    for (uint32_t summon : row.SummonIDs) EXPECT_NE(summon, row.ID) << "no summon cycles";
    if (row.Armor > 0) {
      EXPECT_TRUE(row.IsGrowWithLevel) << "armour comes only with growth";
    }

    UpdateEnemys* point = Point(static_cast<int>(row.ID), 1, 1);
    point->EnemyLevelHpRate = 1;
    Frames(2);
    EnemyController* enemy = Enemy(point, 0);
    ASSERT_TRUE(enemy);
    EXPECT_EQ(enemy->EnemyID, row.ID) << "the template's ID is its row's";
    EXPECT_EQ(enemy->MaxHP(), row.MaxHp);
    EXPECT_EQ(enemy->CurArmor(), row.Armor);
    EXPECT_TRUE(enemy->navMeshAgent);
    EXPECT_TRUE(enemy->animator);
    EXPECT_TRUE(!enemy->behaviors.empty() || !enemy->AITasks.empty()) << "trees, or squad tasks";
    EXPECT_FALSE(enemy->NeedResetRenderers.empty()) << "its body renderers";
    EXPECT_TRUE(enemy->buffCtr->GetNodeByName("BuffNodeGround"));
    EXPECT_TRUE(enemy->GetComponent<EnemyHitController>());
    if (row.Armor > 0) {
      ArmorInfo* armour = enemy->m_ArmorInfo();
      ASSERT_TRUE(armour);
      ASSERT_FALSE(armour->ArmorRender.empty());
      EXPECT_TRUE(armour->ArmorRender[0]) << "the plates are a part of the model";
    }
    weights.insert(enemy->getWeightType());
  }
  EXPECT_TRUE(weights.contains(MonsterWeightType::Small));
  EXPECT_TRUE(weights.contains(MonsterWeightType::Middle));
  EXPECT_TRUE(weights.contains(MonsterWeightType::Big));
}

TEST_F(ShippedEnemiesTest, APackComesWithItsCaptainAndEverySoldierJoinsIt) {
  UpdateEnemys* point = Point(4, 3, 3);
  point->EnemyLevelHpRate = 1;
  Frames(2);
  GroupAI::GroupAICaptain* captain = point->AICaptain.Get();
  ASSERT_TRUE(captain) << "the row names its captain";
  EXPECT_TRUE(dynamic_cast<GroupAI::GroupAICaptainZombie*>(captain));
  EXPECT_EQ(captain->transform().parent(), &point->transform());
  EXPECT_EQ(captain->Soldiers.size(), 3u);
  EXPECT_TRUE(captain->CaptainController);
  for (size_t i = 0; i < 3; ++i) {
    EnemyController* soldier = Enemy(point, i);
    ASSERT_TRUE(soldier);
    EXPECT_EQ(soldier->GroupAICaptain.Get(), captain->CaptainController.Get());
    ASSERT_TRUE(soldier->GetCurrentTask());
    EXPECT_EQ(soldier->GetCurrentTask()->TaskType(), GroupAI::GroupAITaskType::GroupAITaskType_Idle);
  }
}

// The bosses that call a swarm call it again whenever it thins out, so their
// point waits for the boss alone: the swarm shot down, however much of it, never
// ends the fight, and the bar stands for the boss.
TEST_F(ShippedEnemiesTest, ABossThatCallsItsSwarmFallsOnlyWithItself) {
  for (int bossRow : {3, 500003}) {
    SCOPED_TRACE(bossRow);
    UpdateEnemys* point = BossPoint(bossRow);
    Frames(1);
    EnemyController* boss = Enemy(point, 0);
    ASSERT_TRUE(boss);
    EXPECT_FLOAT_EQ(point->MaxSplitBossHp, boss->MaxHP());

    constexpr int kSwarm = 8;
    UpdateEnemys* swarm = Point(1, kSwarm, kSwarm, 4);
    swarm->EnemyLevelHpRate = 1;
    Frames(2);
    for (int i = 0; i < kSwarm; ++i) {
      EnemyController* grunt = Enemy(swarm, i);
      ASSERT_TRUE(grunt);
      boss->AddSummonEnemy(&grunt->gameObject());
      Kill(grunt);
      Frames(1);
    }
    EXPECT_LT(point->progress(), 1.0f) << "the swarm alone cleared the boss";
    EXPECT_TRUE(point->bUpdateEnemy());
    ASSERT_TRUE(point->BossBar());
    EXPECT_FLOAT_EQ(point->BossBar()->hpRatio, 1.0f);

    Kill(boss);
    Frames(2);
    EXPECT_GE(point->progress(), 1.0f);
    EXPECT_FALSE(point->bUpdateEnemy());
  }
}

// What a kill leaves where it happened (its burst, a crushed body's burst, the
// burst of a body that vanishes, a rocket's end) is held by nobody, so each of
// those effects sends itself back to the effect pool under its own name.
TEST_F(ShippedEnemiesTest, KillBurstsGoBackToTheEffectPoolByThemselves) {
  std::set<std::string> leftBehind;
  for (const TableNpcDeadAndHitConfig& row : Table::DataCache::GetTable<TableNpcDeadAndHitConfig>())
    for (const std::string* name : {&row.DeadEffect, &row.CrushEffect, &row.DeadDisappearEffect})
      if (!name->empty()) leftBehind.insert(*name);
  for (const Tablebullet& row : Table::DataCache::GetTable<Tablebullet>())
    if (!row.bulletDeadEffect.empty()) leftBehind.insert(row.bulletDeadEffect);
  for (const std::string& name : leftBehind) {
    SCOPED_TRACE(name);
    const engine::GameObject* mould = MouldFactory::createMould(name);
    ASSERT_TRUE(mould);
    const auto* recovery = mould->GetComponent<DelayedRecovery>();
    ASSERT_TRUE(recovery);
    EXPECT_EQ(recovery->ObjectType, RecoveryObjectType::Effect);
    EXPECT_EQ(recovery->MouldName, name);
    EXPECT_GT(recovery->RecoveryTime, 1.0f) << "a hit's timed return of the same effect comes first";
  }

  // A runner killed again and again: its bursts are taken back and reused, so
  // only the few of the last moments exist at any time.
  GameEffectPool::I().EnableRecyle();
  constexpr int kKills = 30;
  UpdateEnemys* point = Point(600002, 1, kKills + 1);
  point->EnemyLevelHpRate = 1;
  Frames(2);
  for (int i = 0; i < kKills; ++i) {
    SCOPED_TRACE(i);
    EnemyController* runner = Enemy(point, point->AllEnemys.size() - 1);
    ASSERT_TRUE(runner);
    Kill(runner);
    ASSERT_FALSE(runner->IsAlive);
    Seconds(0.4f);
    point->ExcuteUpdateEnemy(1);
    Seconds(point->RefreshTime + 1.0f);  // out of its birth, when hits land
  }
  size_t bursts = 0;
  for (const DelayedRecovery* recovery : app->world().FindObjectsOfType<DelayedRecovery>(true))
    if (recovery->MouldName == "Effects/Burst") ++bursts;
  EXPECT_GT(GameEffectPool::I().ParkedCount("Effects/Burst"), 0u);
  EXPECT_LE(GameEffectPool::I().ParkedCount("Effects/Burst"), bursts) << "each parked once";
  EXPECT_LE(bursts, 8u) << "of " << 2 * kKills << " bursts shown";
}

}  // namespace
}  // namespace enemies_test
