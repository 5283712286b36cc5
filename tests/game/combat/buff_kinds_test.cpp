// The damage, area, control and movement kinds, each on the case that shows it.
#include <gtest/gtest.h>

#include <numeric>

#include "combat_fixture.h"
#include "game/combat/buffs/control_buffs.h"
#include "game/combat/buffs/damage_buffs.h"

namespace combat_test {
namespace {

// Runs single buff kinds from small rows of its own, with numbers chosen so that results can be
// worked out by hand. Buffs are either given to a unit or created at a point in the world, and
// Frames then moves time on.
class BuffKindsTest : public CombatTest {
 protected:
  // Supplies the rows that the tests name by ID. 9001 and 9003 are alike except for the ID, so
  // that two equal buffs can be held and removed separately.
  std::string BuffRows() const override {
    return R"(
{"ID": 9001, "buffType": 8, "duration": 10, "rate": 1, "TargetType": [-1], "tweenParam1": 0.5},
{"ID": 9003, "buffType": 8, "duration": 10, "rate": 1, "TargetType": [-1], "tweenParam1": 0.5},
{"ID": 9030, "buffType": 2, "duration": 1, "rate": 1, "TargetType": [-1], "tweenParam1": -0.5},
{"ID": 9031, "buffType": 2, "duration": 1, "rate": 1, "TargetType": [-1], "tweenParam1": 0.5},
{"ID": 9080, "buffType": 18, "duration": 1, "rate": 1, "TargetType": [-1], "tweenParam1": 0.5, "MaxBuffAddCount": 2, "BuffAddFunction": "*0.5"},
{"ID": 9081, "buffType": 6, "duration": 1, "rate": 1, "TargetType": [-1], "tweenParam1": 1},
{"ID": 9090, "buffType": 3, "duration": 1, "triggerTime": 0.5, "range": 10, "rate": 1, "TargetType": [-1], "tweenParam2": [3, 2, 1]},
{"ID": 9091, "buffType": 9, "duration": 1, "range": 10, "rate": 1, "TargetType": [-1], "tweenParam2": [1, 20]},
{"ID": 9092, "buffType": 4, "duration": 1, "hurtTime": 0.5, "hurtValue": 1, "range": 10, "rate": 1, "TargetType": [-1], "tweenParam2": [1, 1, 1]},
{"ID": 9093, "buffType": 16, "duration": 1, "rate": 1, "TargetType": [-1]},
{"ID": 9100, "buffType": 1, "duration": 3, "hurtValue": 1, "hurtTime": 1, "triggerTime": 0.5, "range": 5, "ejectMax": 3,
 "rate": 1, "TargetType": [-1], "tweenParam2": [1, 0.5], "MaxBuffAddCount": 1},
{"ID": 9110, "buffType": 7, "duration": 1, "hurtValue": 1, "range": 5, "rate": 1, "TargetType": [-1]},
{"ID": 9120, "buffType": 15, "duration": 2, "hurtValue": 1, "triggerTime": 0.25, "range": 10, "ejectMax": 3,
 "rate": 1, "TargetType": [-1], "tweenParam1": 0.3},
{"ID": 9140, "buffType": 5, "duration": 0.5, "range": 10, "ejectMax": 1, "ejectEach": 2, "hurtValue": 1,
 "rate": 1, "TargetType": [-1]})";
  }
  // A quarter second is exact in binary, so timers add up without error: four frames are one
  // second, and six outlast any row of duration 1.
  static constexpr float kStep = 0.25f;
  // A unit with a body as well, for the tests in which a buff has to find its targets by position;
  // where the buff is handed over directly, a plain Spawn is mostly enough.
  TestUnit* Enemy(engine::Vec3 at, float hp = 100) {
    TestUnit* unit = Spawn(at, hp);
    Body(unit);
    return unit;
  }
};

TEST_F(BuffKindsTest, VulnerabilityAddsUpAndNeverGoesBelowZero) {
  TestUnit* unit = Spawn();
  Give(unit, 9001);
  Give(unit, 9003);
  // Two buffs of 0.5 add up to 1, and removing one takes back only its own half.
  EXPECT_FLOAT_EQ(unit->VulnerableValue, 1.0f);
  unit->buffCtr->RemoveBuffByID(9001);
  EXPECT_FLOAT_EQ(unit->VulnerableValue, 0.5f);
  // Lowered by hand so that taking off 0.5 would give -0.2; the value has to stop at 0.
  unit->VulnerableValue = 0.3f;
  unit->buffCtr->RemoveBuffByID(9003);
  EXPECT_FLOAT_EQ(unit->VulnerableValue, 0);
}

TEST_F(BuffKindsTest, SlowsApplyTheirFactorFromTheFirstFrameAndRestoreIt) {
  TestUnit* frozen = Spawn();
  // No frame runs between giving the buff and reading the factor, so it must be applied by the
  // giving itself.
  Give(frozen, 9031);
  ASSERT_FALSE(frozen->slows.empty());
  EXPECT_FLOAT_EQ(frozen->slows.front(), 0.5f);

  TestUnit* stopped = Spawn();
  // The row holds -0.5, yet the factor reported is 0: a negative one would drive the unit
  // backwards. When the buff ends the factor returns to 1.
  Give(stopped, 9030);
  Frames(6, kStep);
  EXPECT_EQ(stopped->slows, (std::vector<float>{0, 1}));
  EXPECT_EQ(stopped->hooks, (std::vector<std::string>{"slow start", "slow end"}));

  TestUnit* slowed = Spawn();
  Give(slowed, 9080);
  // The row allows two layers and its function multiplies by 0.5, so the second gives 0.5 * 0.5 =
  // 0.25. The end restores 1 at once and not layer by layer.
  Give(slowed, 9080);
  EXPECT_EQ(slowed->slows, (std::vector<float>{0.5f, 0.25f}));
  Frames(6, kStep);
  EXPECT_EQ(slowed->hooks.back(), "slow only start") << "a slow's end is told with IsEnd clear";
  EXPECT_FLOAT_EQ(slowed->slows.back(), 1);

  TestUnit* stunned = Spawn();
  Give(stunned, 9081);
  Frames(6, kStep);
  EXPECT_EQ(stunned->hooks, (std::vector<std::string>{"stun start stop", "stun end stop"}));
}

TEST_F(BuffKindsTest, RepelPushesEnemiesByWeightAndLeavesOtherUnitsWhereTheyAre) {
  TestUnit* small = Enemy(engine::Vec3(2, 0, 0));
  TestUnit* big = Enemy(engine::Vec3(0, 0, -2));
  big->weight = MonsterWeightType::Big;
  ASSERT_TRUE(BuffMgr::I().CreatBuff(9090, engine::Vec3(0), nullptr, true));
  // A single frame keeps this to one push, away from the buff's centre. The small unit goes 3
  // units, from 2 to 5, and the big one only 1, from -2 to -3: the first and last values of
  // tweenParam2.
  Frames(1, kStep);
  EXPECT_NEAR(small->GetObjectPosition().x, 5, 1e-4);
  EXPECT_NEAR(big->GetObjectPosition().z, -3, 1e-4);

  auto* player = Spawn<TestPlayer>(engine::Vec3(4, 0, 4), 100, "Player");
  // The player carries the buff itself, within its range of 10, and still must not be moved by it.
  ASSERT_TRUE(Give(player, 9090));
  Frames(3, kStep);
  EXPECT_EQ(player->GetObjectPosition(), engine::Vec3(4, 0, 4));
}

TEST_F(BuffKindsTest, HitFlyWithAShortRowKeepsItsDefaultHeights) {
  TestUnit* centre = Enemy(engine::Vec3(0));
  TestUnit* edge = Enemy(engine::Vec3(8, 0, 0));
  TestUnit* big = Enemy(engine::Vec3(1, 0, 0));
  big->weight = MonsterWeightType::Big;
  // The row gives only two of its values, so the heights are defaults: 1.5 at the centre. At 8 of
  // 10 units a fifth is left, so the height is 1.5 * 0.2 = 0.3 and the upper limit of the first
  // value 20 * 0.2 = 4.
  ASSERT_TRUE(BuffMgr::I().CreatBuff(9091, engine::Vec3(0), nullptr, true));
  Frames(1, kStep);
  ASSERT_EQ(centre->launches.size(), 1u);
  EXPECT_FLOAT_EQ(centre->launches[0].second, 1.5f);
  // The first value is checked as a range, not as an exact number; only the height is fixed.
  EXPECT_LE(centre->launches[0].first, 20);
  ASSERT_EQ(edge->launches.size(), 1u);
  EXPECT_NEAR(edge->launches[0].second, 0.3f, 1e-5);
  EXPECT_GE(edge->launches[0].first, 1);
  EXPECT_LE(edge->launches[0].first, 4 + 1e-4);
  EXPECT_TRUE(big->launches.empty());
}

TEST_F(BuffKindsTest, GravityWithoutIsActiveHurtsButDoesNotPull) {
  TestUnit* unit = Enemy(engine::Vec3(3, 0, 0));
  std::shared_ptr<BaseBuff> pull = BuffMgr::I().CreatBuff(9092, engine::Vec3(0), nullptr, true);
  // Created at a point with no owner to take damage from, so it is set by hand, and before the
  // first frame, because the first hit comes early.
  pull->Damage = 10;
  Frames(3, kStep);
  EXPECT_EQ(unit->GetObjectPosition(), engine::Vec3(3, 0, 0));
  // Three frames are 0.75 s. With a hit each 0.5 s, two hits of 10 fit only if the first does not
  // wait out a full interval.
  EXPECT_FLOAT_EQ(unit->CurHP(), 80);
}

TEST_F(BuffKindsTest, HitDownKnocksOnlyBigEnemies) {
  // Counts the calls instead of playing a fall, so that the small unit's zero is as visible as the
  // big one's one.
  struct Knockable : TestUnit {
    int downs = 0;
    void HitDown() override { ++downs; }
  };
  auto* small = Spawn<Knockable>();
  auto* big = Spawn<Knockable>();
  big->weight = MonsterWeightType::Big;
  Give(small, 9093);
  Give(big, 9093);
  Frames(1, kStep);
  EXPECT_EQ(small->downs, 0);
  EXPECT_EQ(big->downs, 1);
}

TEST_F(BuffKindsTest, FlameSpreadsAlongItsChainAndTheLastLinkStops) {
  TestUnit* first = Enemy(engine::Vec3(0));
  TestUnit* second = Enemy(engine::Vec3(2, 0, 0));
  auto fire = std::static_pointer_cast<FlameBuff>(Give(first, 9100, 10));
  // The chance comes from tweenParam2 by place in the chain: 1 for the first, so the spread in the
  // next frame is certain, then 0.5.
  EXPECT_FLOAT_EQ(fire->flameRate, 1);
  Frames(1, kStep);
  auto link = std::static_pointer_cast<FlameBuff>(second->buffCtr->GetBuffByID(9100));
  ASSERT_TRUE(link);
  EXPECT_EQ(link->FlameIndex(), 1);
  EXPECT_FLOAT_EQ(link->flameRate, 0.5f);
  EXPECT_EQ(link->hurtList, fire->hurtList) << "the chain shares one list";
  EXPECT_FLOAT_EQ(link->Damage, 10);
  // The chain's last link (index 2 of 3) keeps its chance but never spreads.
  link->SetFlameIndex(2);
  EXPECT_FLOAT_EQ(link->flameRate, 0.5f);
  // Stands one unit from the link, well inside the range of 5, so only the chain's end can keep
  // the fire from it.
  TestUnit* third = Enemy(engine::Vec3(2, 0, 1));
  // Updates the link alone. Running frames would also tick the first fire, which could light the
  // third unit itself. Twenty rounds make a lucky miss at a chance of 0.5 very unlikely.
  for (int i = 0; i < 20; ++i) link->UpdatePS();
  EXPECT_FALSE(third->buffCtr->GetBuffByID(9100));
  // Index 3 equals ejectMax and lies outside the chain, so even the chance drops to 0.
  link->SetFlameIndex(3);
  EXPECT_FLOAT_EQ(link->flameRate, 0);
}

TEST_F(BuffKindsTest, AScopeBlastHitsOnceWithItsSmallCrowdBonus) {
  std::vector<TestUnit*> crowd{Enemy(engine::Vec3(0)), Enemy(engine::Vec3(1, 0, 0)), Enemy(engine::Vec3(0, 0, 1))};
  auto blast = std::static_pointer_cast<ScopeBuff>(BuffMgr::I().CreatBuff(9110, engine::Vec3(0), nullptr, true));
  blast->Damage = 10;
  // With {1, 2} one target takes double damage and a larger crowd takes the plain amount: three
  // units lose 10 each.
  blast->DamageAddInfo = ScopeBuffDamageAddInfo{1, 2};
  // The blast lives for several frames, but each unit must be hit once: a second hit would leave
  // 80.
  Frames(3, kStep);
  for (TestUnit* unit : crowd) EXPECT_FLOAT_EQ(unit->CurHP(), 90);

  // Fifty units away, far outside the range of 5, so the earlier crowd does not count and the lone
  // unit loses 10 * 2 = 20.
  TestUnit* alone = Enemy(engine::Vec3(50, 0, 0));
  blast = std::static_pointer_cast<ScopeBuff>(BuffMgr::I().CreatBuff(9110, engine::Vec3(50, 0, 0), nullptr, true));
  blast->Damage = 10;
  blast->DamageAddInfo = ScopeBuffDamageAddInfo{1, 2};
  Frames(2, kStep);
  EXPECT_FLOAT_EQ(alone->CurHP(), 80);
}

TEST_F(BuffKindsTest, LightningStrikesItsCarrierThenJumpsWithFallingDamage) {
  std::vector<TestUnit*> crowd{Enemy(engine::Vec3(0)), Enemy(engine::Vec3(2, 0, 0)), Enemy(engine::Vec3(4, 0, 0))};
  Give(crowd[0], 9120, 10);
  // Eight frames are the full two seconds of the row, enough for all jumps.
  Frames(8, kStep);
  float taken = 0;
  // The losses are summed, so it does not matter which neighbour is struck first. Each jump takes
  // 0.3 off the factor: 1, 0.7, 0.4.
  for (TestUnit* unit : crowd) taken += 100 - unit->CurHP();
  // The carrier twice on the first tick (strike and tick), then 0.7 and 0.4.
  EXPECT_FLOAT_EQ(taken, 20 + 7 + 4);

  // Out of reach of the others, so there is nowhere to jump. The strike and the tick cost 20, and
  // the lightning must not come back to its carrier.
  TestUnit* alone = Enemy(engine::Vec3(80, 0, 0));
  Give(alone, 9120, 10);
  Frames(8, kStep);
  EXPECT_FLOAT_EQ(alone->CurHP(), 80);
}

TEST_F(BuffKindsTest, AnEjectorJumpsToOthersAndReleasesItsMarks) {
  TestUnit* carrier = Enemy(engine::Vec3(0));
  std::vector<TestUnit*> around;
  // Five candidates for two places, so the limit set by ejectEach shows: with only two around,
  // hitting everyone would pass as well.
  for (int i = 1; i <= 5; ++i) around.push_back(Enemy(engine::Vec3(static_cast<float>(i), 0, 0)));
  Give(carrier, 9140, 10);
  // One second, twice the row's duration, so the jump is over and its marks must be gone.
  Frames(4, kStep);
  EXPECT_FLOAT_EQ(carrier->CurHP(), 90);
  int hit = 0;
  for (TestUnit* unit : around) {
    // The comparison adds 1 for each damaged unit; which two are chosen is left open.
    hit += unit->CurHP() < 100;
    EXPECT_FALSE(unit->beSelect) << "marks are released after the jump";
  }
  EXPECT_EQ(hit, 2);
}

}  // namespace
}  // namespace combat_test
