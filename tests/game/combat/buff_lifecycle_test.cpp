// The buff lifecycle and the container: ticks, triggers, stacking, exclusion,
// cooldown, ending once, and a tick that kills its own carrier.
#include <gtest/gtest.h>

#include "combat_fixture.h"
#include "engine/effects/particle_system.h"
#include "game/combat/buffs/damage_buffs.h"

namespace combat_test {
namespace {

// Runs buffs from a private table on spawned units and checks what the unit, its container and the
// buff manager hold afterwards. Rows enter through Give, which goes to the unit's container, or
// through CreatBuff for buffs without a carrier. Time then moves only when a test calls Frames, so
// the elapsed time is the frame count times kStep. A row's trigger, change and exclusion lists
// name other rows here by ID, so changing one row can alter what a test of another row sees.
class BuffLifecycleTest : public CombatTest {
 protected:
  // The rows go out without enclosing brackets, because the fixture's SetUp adds them to form one
  // JSON array. The last row therefore must not end in a comma.
  std::string BuffRows() const override {
    return R"(
{"ID": 9010, "buffType": 14, "hurtValue": 1, "hurtTime": 1, "duration": 2, "rate": 1, "TargetType": [-1],
 "TriggerStartAddBuffIDs": [9011], "TriggerEndAddBuffIDs": [9012]},
{"ID": 9011, "buffType": 12, "duration": 10, "rate": 1, "TargetType": [-1]},
{"ID": 9012, "buffType": 13, "duration": 10, "rate": 1, "TargetType": [-1]},
{"ID": 9130, "buffType": 11, "duration": 10, "rate": 1, "TargetType": [-1], "TriggerStartAddBuffIDs": [0, 9011, 9132, 9012]},
{"ID": 9132, "buffType": 14, "duration": 10, "rate": 0, "TargetType": [-1]},
{"ID": 9020, "buffType": 19, "duration": 5, "rate": 1, "TargetType": [-1], "tweenParam1": 5, "MaxBuffAddCount": 3, "BuffAddFunction": "*2"},
{"ID": 9021, "buffType": 11, "duration": 5, "rate": 1, "TargetType": [-1], "MaxBuffAddCount": 3, "BuffAddMaxChangeBuffID": 9022},
{"ID": 9022, "buffType": 14, "duration": 5, "rate": 1, "TargetType": [-1]},
{"ID": 9023, "buffType": 11, "duration": 5, "rate": 1, "TargetType": [-1], "IsResetBuff": true},
{"ID": 9024, "buffType": 12, "duration": 5, "rate": 1, "TargetType": [-1], "MaxBuffAddCount": 1},
{"ID": 9025, "buffType": 19, "duration": 5, "rate": 1, "TargetType": [-1], "tweenParam1": 5, "MaxBuffAddCount": 3, "BuffAddFunction": "x2"},
{"ID": 9030, "buffType": 2, "duration": 0.5, "rate": 1, "TargetType": [-1], "tweenParam1": 0.5, "TriggerEndAddBuffIDs": [9031]},
{"ID": 9031, "buffType": 12, "duration": 5, "rate": 1, "TargetType": [-1], "ExclusionBuffIDs": [9030]},
{"ID": 9040, "buffType": 6, "duration": 0.5, "rate": 1, "TargetType": [-1], "buffCDTime": 2},
{"ID": 9050, "buffType": 14, "hurtValue": 1, "hurtTime": 0.5, "duration": -1, "rate": 1, "TargetType": [-1],
 "deadEndBuff": true, "TriggerEndAddBuffIDs": [9051]},
{"ID": 9051, "buffType": 6, "duration": 5, "rate": 1, "TargetType": [-1]},
{"ID": 9060, "buffType": 10, "duration": 100, "rate": 1, "TargetType": [-1]},
{"ID": 9061, "buffType": 12, "duration": 5, "rate": 1, "TargetType": [-1], "buffIncomeType": 2},
{"ID": 9070, "buffType": 12, "duration": 5, "rate": 1, "TargetType": [3]},
{"ID": 9071, "buffType": 12, "duration": 5, "rate": 1, "TargetType": []},
{"ID": 9072, "buffType": 12, "duration": 5, "rate": 1, "TargetType": [3, -1]},
{"ID": 9100, "buffType": 1, "duration": 5, "rate": 1, "TargetType": [-1]},
{"ID": 9110, "buffType": 7, "duration": 5, "rate": 1, "TargetType": [-1]},
{"ID": 9120, "buffType": 12, "duration": 5, "rate": 1, "TargetType": [-1], "effctModel": "Fx", "buffNodeName": "BuffNode"})";
  }
  static constexpr float kStep = 0.25f;  // exact in binary, so tick counts are exact
  bool Holds(BaseController* unit, int id) const { return unit->buffCtr->GetBuffByID(id) != nullptr; }
};

// Row 9010 hurts for hurtValue 1 times the given 10 at each tick. The ticks fall at 0, 1 and 2 s,
// so 100 goes to 90 and then to 70.
TEST_F(BuffLifecycleTest, ABuffActsAtOnceTicksOnTimeAndEndsOnce) {
  TestUnit* unit = Spawn();
  std::shared_ptr<BaseBuff> buff = Give(unit, 9010, 10);
  ASSERT_TRUE(buff);
  int ends = 0;
  buff->BuffEndCallBack = [&] { ++ends; };
  EXPECT_TRUE(Holds(unit, 9011)) << "start trigger";
  Frames(1, kStep);
  EXPECT_FLOAT_EQ(unit->CurHP(), 90) << "damage on the first tick";
  Frames(7, kStep);  // 2 s used up, a tick at 1 s and one at 2 s
  EXPECT_FLOAT_EQ(unit->CurHP(), 70);
  EXPECT_TRUE(buff->Effective());
  // Eight frames of 0.25 s use up exactly the 2 s duration and still leave the buff effective. It
  // takes the ninth frame to end it, which is why the tick at 2 s still counts.
  Frames(1, kStep);
  EXPECT_FALSE(buff->Effective());
  EXPECT_FALSE(Holds(unit, 9010));
  EXPECT_TRUE(Holds(unit, 9012)) << "end trigger";
  // Ending a buff that has already ended must not call the callback again, so the count stays at
  // 1.
  buff->SetEffective(false);
  EXPECT_EQ(ends, 1);
}

// Row 9130 lists 0, 9011, 9132 and 9012. The 0 is passed over, 9011 arrives, and 9132 with its
// rate of 0 fails its roll. That failure stops the walk, so 9012 is missing although its own rate
// is 1.
TEST_F(BuffLifecycleTest, AFailedTriggerRollDropsTheRestOfTheList) {
  TestUnit* unit = Spawn();
  ASSERT_TRUE(Give(unit, 9130));
  EXPECT_TRUE(Holds(unit, 9011));
  EXPECT_FALSE(Holds(unit, 9132));
  EXPECT_FALSE(Holds(unit, 9012));
}

// The stages share one unit, and each uses a row ID of its own. Rows 9020 and 9025 have the same
// buffType yet do not stack on each other, so stacking goes by ID.
TEST_F(BuffLifecycleTest, StacksCompoundResetsRestartAndFullStacksTurnIntoAnotherBuff) {
  TestUnit* unit = Spawn();
  auto stacked = std::static_pointer_cast<DamageAddBuff>(Give(unit, 9020));
  // Half a second brings the 5 s down to 4.5, so the refresh checked below can be seen.
  Frames(2, kStep);
  EXPECT_FALSE(Give(unit, 9020)) << "a held buff is stacked, not added";
  EXPECT_FLOAT_EQ(stacked->DamageAddValue, 10);
  EXPECT_FLOAT_EQ(stacked->leftTime, 5) << "stacking refreshes";
  // The first add counts as one. With "*2" the value runs 5, 10, 20 over three adds, and the
  // fourth finds the count at its maximum of 3.
  Give(unit, 9020);
  Give(unit, 9020);
  EXPECT_EQ(stacked->m_BuffAddCount, 3);
  EXPECT_FLOAT_EQ(stacked->DamageAddValue, 20) << "a fourth add only refreshes";

  auto bad = std::static_pointer_cast<DamageAddBuff>(Give(unit, 9025));
  Give(unit, 9025);
  EXPECT_FLOAT_EQ(bad->DamageAddValue, 0) << "a formula that is not one zeroes the value";

  // The third add reaches MaxBuffAddCount, so 9021 leaves and 9022 takes its place, carrying on
  // the damage of 7.
  Give(unit, 9021, 7);
  Give(unit, 9021, 7);
  Give(unit, 9021, 7);
  EXPECT_FALSE(Holds(unit, 9021));
  ASSERT_TRUE(Holds(unit, 9022));
  EXPECT_FLOAT_EQ(unit->buffCtr->GetBuffByID(9022)->Damage, 7);

  // This row restarts through IsResetBuff: 1 s has passed and 4 s are left when the second add
  // sets it back to 5.
  std::shared_ptr<BaseBuff> reset = Give(unit, 9023);
  Frames(4, kStep);
  Give(unit, 9023);
  EXPECT_FLOAT_EQ(reset->leftTime, 5);

  // With a maximum of 1 the second add is refused and does not refresh either, so the time left
  // stays at 5 - 1 = 4 s.
  std::shared_ptr<BaseBuff> single = Give(unit, 9024);
  Frames(4, kStep);
  EXPECT_FALSE(Give(unit, 9024));
  EXPECT_FLOAT_EQ(single->leftTime, 4);
}

// Row 9030 adds 9031 when it ends, and 9031 excludes 9030. The exclusion thus meets a buff that is
// already ending, and the carrier's slow must still be lifted once, not twice.
TEST_F(BuffLifecycleTest, AnEndTriggerThatExcludesItsOwnBuffEndsItOnce) {
  TestUnit* unit = Spawn();
  ASSERT_TRUE(Give(unit, 9030));
  Frames(4, kStep);
  EXPECT_FALSE(Holds(unit, 9030));
  EXPECT_TRUE(Holds(unit, 9031));
  EXPECT_EQ(std::count(unit->hooks.begin(), unit->hooks.end(), "slow end"), 1);
  EXPECT_FALSE(Give(unit, 9030)) << "the immunity excludes a new freeze";
}

// The cooldown of 2 s runs from the giving, not from the end. After 1 s the buff is over but still
// refused. After nine frames 2.25 s have passed since it was given, though at most 1.75 s since
// its 0.5 s ran out, and it is accepted.
TEST_F(BuffLifecycleTest, AKindCoolsDownBeforeItMayComeAgain) {
  TestUnit* unit = Spawn();
  ASSERT_TRUE(Give(unit, 9040));
  Frames(4, kStep);
  EXPECT_FALSE(Give(unit, 9040));
  Frames(5, kStep);
  EXPECT_TRUE(Give(unit, 9040));
}

// Units are spawned separately for the weight, knock and shield cases, so a buff or state left by
// one cannot decide another. In row 9072 the 3 does not fit the small unit, but the -1 after it
// does.
TEST_F(BuffLifecycleTest, AdmissionRefusesByTargetKnockAndInvincibility) {
  TestUnit* small = Spawn();
  EXPECT_FALSE(Give(small, 9070));
  EXPECT_TRUE(Give(small, 9072)) << "a later entry may accept";
  EXPECT_FALSE(Give(small, 9071));
  EXPECT_FALSE(BuffMgr::I().CreatBuff(9071, engine::Vec3(0), nullptr, false)) << "no target types accept nothing";
  TestUnit* big = Spawn();
  big->weight = MonsterWeightType::Big;
  EXPECT_TRUE(Give(big, 9070));

  // A unit in the hit-fly state refuses buffType 2 but still takes buffType 1.
  TestUnit* flying = Spawn();
  flying->SetBumpState(eCarBumpState::eCarBumpState_HitFly);
  EXPECT_FALSE(Give(flying, 9030));
  EXPECT_TRUE(Give(flying, 9100));

  TestUnit* shielded = Spawn();
  ASSERT_TRUE(Give(shielded, 9060));
  EXPECT_FALSE(Give(shielded, 9061));
  // Removing 9060 has to lift the invulnerability at once, as no frame runs between this call and
  // the checks.
  shielded->buffCtr->RemoveBuffByID(9060);
  EXPECT_FALSE(shielded->IsInvulnerable());
  EXPECT_TRUE(Give(shielded, 9061));

  // Area blasts never stack.
  EXPECT_TRUE(Give(small, 9110));
  EXPECT_TRUE(Give(small, 9110));
}

// The first tick deals 10 to a unit with 5 health, and Death clears the container while that
// container is still updating its buffs. The list has to stand being emptied under its own loop,
// and the killer must end once even though it is being cleared from inside its own tick.
TEST_F(BuffLifecycleTest, TheContainerSurvivesABuffThatKillsItsCarrier) {
  TestUnit* unit = Spawn(engine::Vec3(0), 5);
  unit->clearBuffsOnDeath = true;
  std::shared_ptr<BaseBuff> killer = Give(unit, 9050, 10);
  std::shared_ptr<BaseBuff> other = Give(unit, 9011);
  int ends = 0;
  killer->BuffEndCallBack = [&] { ++ends; };
  // The frames after the fatal one show that nothing ticks or dies a second time.
  Frames(3, kStep);
  EXPECT_EQ(unit->deaths, 1);
  EXPECT_EQ(ends, 1);
  EXPECT_FALSE(other->Effective());
  EXPECT_TRUE(unit->buffCtr->Buffs().empty()) << "end triggers of a cleared list find no room";
  EXPECT_TRUE(
      std::none_of(unit->hooks.begin(), unit->hooks.end(), [](const std::string& h) { return h == "stun start"; }));

  // Its second life carries buffs as the first did.
  unit->Reset(true);
  // Back at its full 5 health, the unit loses 2 on the first tick and lives with 3. The container
  // must therefore accept buffs and triggers again after the clearing.
  killer = Give(unit, 9050, 2);
  ASSERT_TRUE(killer);
  Frames(1, kStep);
  EXPECT_FLOAT_EQ(unit->CurHP(), 3);
  EXPECT_TRUE(killer->Effective());
}

// Without a carrier the buffs sit in the manager's own list, and the sizes checked here rely on
// that list being empty at the start. By the ninth frame 9010 has left and 9012 has joined. Row
// 9011 lasts 10 s, so it remains and stands first.
TEST_F(BuffLifecycleTest, AWorldBuffTicksOnItsOwnAndTriggersIntoTheWorld) {
  std::shared_ptr<BaseBuff> world = BuffMgr::I().CreatBuff(9010, engine::Vec3(0), nullptr, true);
  ASSERT_TRUE(world);
  ASSERT_EQ(BuffMgr::I().Buffs().size(), 2u) << "its start trigger, released at its point";
  Frames(9, kStep);
  EXPECT_FALSE(world->Effective());
  ASSERT_EQ(BuffMgr::I().Buffs().size(), 2u);
  EXPECT_EQ(BuffMgr::I().Buffs()[0]->buffId, 9011);
  EXPECT_EQ(BuffMgr::I().Buffs()[1]->buffId, 9012) << "its end trigger";
}

// An effect at a unit's attach point: put there (or under it), turned and scaled like
// it, its particles restarted; with the point missing it is handed back as it came.
// The container's own AddEffect places its effects the same way.
TEST_F(BuffLifecycleTest, AnEffectTakesItsAttachPointsPlaceTurnAndScale) {
  data_test::WriteFile(assets / "Moulds" / "Fx.mould",
                       "object Fx\n  child Sparks\n    component ParticleSystem\n      looping false\n");
  TestUnit* unit = Spawn(engine::Vec3(3, 0, 0));
  engine::Transform* node = unit->buffCtr->GetNodeByName("BuffNode");
  ASSERT_NE(node, nullptr);
  // Offset, turn and scale all differ from the defaults, so a value that was not copied shows up.
  // The offset puts the node at (3, 1, 0) in the world.
  node->SetLocalPosition(engine::Vec3(0, 1, 0));
  node->SetLocalEulerAngles(engine::Vec3(0, 90, 0));
  node->SetLocalScale(engine::Vec3(2));

  using Place = engine::GameObject* (*)(BuffController*, std::string_view, std::string_view, bool);
  // Both ways of placing are brought to one signature, so the same checks run on each. The lambdas
  // capture nothing, which lets them convert to plain function pointers.
  const std::pair<const char*, Place> placers[] = {
      {"shared placement", [](BuffController* c, std::string_view e, std::string_view n,
                              bool a) { return AddEffectToBuffNode(e, n, c, a); }},
      {"container",
       [](BuffController* c, std::string_view e, std::string_view n, bool a) { return c->AddEffect(e, n, a); }},
  };
  for (const auto& [name, place] : placers) {
    SCOPED_TRACE(name);
    engine::GameObject* loose = place(unit->buffCtr, "Fx", "BuffNode", false);
    ASSERT_NE(loose, nullptr);
    EXPECT_EQ(loose->transform().position(), engine::Vec3(3, 1, 0));
    EXPECT_NE(loose->transform().parent(), node);
    // The rotation passes through floating-point maths, so the directions are compared by
    // distance. The unit itself is not turned, hence the node's local rotation is also its world
    // rotation.
    EXPECT_LT(glm::distance(loose->transform().forward(), node->localRotation() * engine::math::Forward()), 1e-5f);
    EXPECT_EQ(loose->transform().localScale(), engine::Vec3(2));
    const auto* sparks = loose->GetComponentInChildren<engine::ParticleSystem>();
    ASSERT_NE(sparks, nullptr);
    EXPECT_EQ(sparks->transform().localScale(), engine::Vec3(2));
    EXPECT_TRUE(sparks->isPlaying());

    // Placed under the node, the effect gets its position and turn from the parent and keeps zero
    // and identity locally. Its particle child stays at scale 1 here, whereas the loose effect's
    // child was set to 2.
    engine::GameObject* held = place(unit->buffCtr, "Fx", "BuffNode", true);
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->transform().parent(), node);
    EXPECT_EQ(held->transform().localPosition(), engine::Vec3(0));
    EXPECT_EQ(held->transform().localRotation(), engine::math::Identity());
    EXPECT_EQ(held->transform().localScale(), engine::Vec3(2));
    EXPECT_EQ(held->GetComponentInChildren<engine::ParticleSystem>()->transform().localScale(), engine::Vec3(1));

    EXPECT_NE(place(unit->buffCtr, "Fx", "NoSuchNode", false), nullptr);
    EXPECT_EQ(place(unit->buffCtr, "", "BuffNode", false), nullptr);
    EXPECT_EQ(place(unit->buffCtr, "NoSuchEffect", "BuffNode", false), nullptr);
  }
  // A buff's own effect is placed the same way, through its container.
  std::shared_ptr<BaseBuff> marked = unit->buffCtr->AddBuff(9120, 0, engine::Vec3(0), 0, 0, ReleaserType::eNpc, 0);
  ASSERT_TRUE(marked && marked->buffEffect);
  EXPECT_EQ(marked->buffEffect->transform().position(), engine::Vec3(3, 1, 0));
  EXPECT_EQ(marked->buffEffect->transform().localScale(), engine::Vec3(2));
  EXPECT_EQ(AddEffectToBuffNode("Fx", "BuffNode", nullptr, false), nullptr);
  EXPECT_EQ(unit->buffCtr->AddEffect("Fx", "", false), nullptr) << "the container wants a node's name";
}

}  // namespace
}  // namespace combat_test
