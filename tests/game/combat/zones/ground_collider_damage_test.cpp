// Ground zones and traps on a real world: the per-unit cooldown shared by zones of
// one kind, the zone-wide gate, the spared ids, the trap that blows once, the
// automatic and the first-hit returns, and a pooled zone's next use elsewhere.
#include <gtest/gtest.h>

#include "../combat_fixture.h"
#include "engine/physics/physics.h"
#include "engine/scene/transform.h"
#include "game/combat/buffs/buff_mgr.h"
#include "game/combat/zones/ground_collider_damage.h"
#include "game/core/game_pool.h"

namespace {

using combat_test::TestUnit;

// An enemy with an id, as zones spare by id.
class NamedUnit : public TestUnit {
 public:
  uint32_t id = 0;
  uint32_t GetID() const override { return id; }
  eControllerType GetControllerType() const override { return eControllerType::eControllerType_GroupEnemy; }
};

// The fixture builds its own application in place of the base set-up, because the zone table and
// the moulds have to be on disk before they are loaded.
class GroundZoneTest : public combat_test::CombatTest {
 protected:
  std::string BuffRows() const override {
    return R"({"ID": 7, "buffType": 7, "TargetType": [-1], "range": 3, "duration": 1, "hurtValue": 1})";
  }
  void SetUp() override {
    assets = combat_test::TestAssets("[" + BuffRows() + "]");
    // The rows differ by the rule under test: 1 cools down per unit, 2 has one gate for the zone,
    // 3 spares an id, 4 is the trap, 5 returns by time, 6 returns after its first hit, and 7
    // scales by the level.
    data_test::WriteFile(assets / "table" / "TableMechworks.json", R"([
      {"ID": 1, "HitLayer": "Enemy", "IsTargetDamageFre": true, "DamageValue": 10, "DamageFre": 1},
      {"ID": 2, "HitLayer": "Enemy", "IsTargetDamageFre": false, "DamageValue": 10, "DamageFre": 1},
      {"ID": 3, "HitLayer": "Enemy", "IsTargetDamageFre": true, "DamageValue": 10, "DamageFre": 1,
       "UnableAttackIDs": [7]},
      {"ID": 4, "HitLayer": "Enemy", "DamageValue": 40, "ExcuteDelayTime": 0.5, "SelfBuff": [7, 0, 99]},
      {"ID": 5, "HitLayer": "Enemy", "IsTargetDamageFre": true, "DamageValue": 10, "DamageFre": 1,
       "AutoHideTime": 5},
      {"ID": 6, "HitLayer": "Enemy", "IsTargetDamageFre": true, "DamageValue": 10, "DamageFre": 1,
       "TriggerHide": true, "TriggerHideDelay": 1},
      {"ID": 7, "HitLayer": "Enemy", "DamageValue": 10, "IsUseLevelDamageRate": true}
    ])");
    // MouldName repeats the path under which Zone asks the pool for the object, and the parked
    // counts are read under the same name. Only mould 4 is marked as a trap.
    for (int id = 1; id <= 7; ++id)
      data_test::WriteFile(assets / "Moulds" / "Zones" / ("Zone" + std::to_string(id) + ".mould"),
                           "object Zone" + std::to_string(id) +
                               "\n  component SphereCollider\n    isTrigger true\n    radius 2\n"
                               "  component GroundColliderDamage\n    MechworksID " +
                               std::to_string(id) + "\n    MouldName Zones/Zone" + std::to_string(id) +
                               "\n    AttackRanges .\n" + (id == 4 ? "    IsTrigger true\n" : ""));
    app = std::make_unique<engine::Application>(engine::Application::Options{assets});
    app->Service<engine::Physics>();
    Table::DataCache::Instance().Init(Table::DataCache::kTablePath);
    GameEffectPool::I().EnableRecyle();
  }

  // The object comes from the pool, so after a return the same instance can come back. Position
  // and kind are set after it is handed out but before the next frame runs.
  GroundColliderDamage* Zone(int id, engine::Vec3 at = engine::Vec3(0),
                             eGroundDamageType type = eGroundDamageType::eGroundDamageType_Fire) {
    engine::GameObject* object =
        GameEffectPool::I().GetEffectObject("Zones/Zone" + std::to_string(id), GameEffectType::GameEffectType_Normal);
    object->transform().SetPosition(at);
    auto* zone = object->GetComponent<GroundColliderDamage>();
    zone->GroundType = type;
    return zone;
  }
  NamedUnit* Unit(engine::Vec3 at = engine::Vec3(0)) {
    NamedUnit* unit = Spawn<NamedUnit>(at, 1000);
    Body(unit);
    return unit;
  }
  // The 1000 has to stay equal to the health that Unit gives, or the losses come out wrong.
  static float Lost(const BaseController* unit) { return 1000 - unit->CurHP(); }
};

TEST_F(GroundZoneTest, ZonesOfOneKindShareAUnitsCooldownWhileAnotherKindHitsApart) {
  NamedUnit* unit = Unit();
  Zone(1);
  Zone(1, {0.5f, 0, 0});
  // Separate cooldowns for the two patches would cost 80 instead of 40.
  Frames(31);                       // 3.1 s
  EXPECT_FLOAT_EQ(Lost(unit), 40);  // at 0, 1, 2 and 3 s, from either patch

  // This unit stands 20 away, clear of the first two patches with their radius of 2.
  NamedUnit* dazed = Unit({20, 0, 0});
  Zone(1, {20, 0, 0});
  Zone(1, {20, 0, 0}, eGroundDamageType::eGroundDamageType_Daze);
  // In 1.1 s each kind hits at 0 and at 1 s: 2 kinds x 2 hits x 10 = 40.
  Frames(11);
  EXPECT_FLOAT_EQ(Lost(dazed), 40);  // two kinds, twice a second
}

TEST_F(GroundZoneTest, AZoneWithOneGateHitsOneUnitAPeriod) {
  NamedUnit* a = Unit({0.3f, 0, 0});
  NamedUnit* b = Unit({-0.3f, 0, 0});
  Zone(2);
  Frames(25);  // 2.5 s: three periods
  // Which of the two units takes a given hit is left open, so only the sum is checked: hits at 0,
  // 1 and 2 s make 30.
  EXPECT_FLOAT_EQ(Lost(a) + Lost(b), 30);
}

TEST_F(GroundZoneTest, AZoneSparesTheIdsOfItsRowAndOfItsTemplate) {
  NamedUnit* byRow = Unit({0.3f, 0, 0});
  byRow->id = 7;
  NamedUnit* byText = Unit({-0.3f, 0, 0});
  byText->id = 9;
  NamedUnit* other = Unit({0, 0, 0.3f});
  other->id = 8;
  // The zone is built by hand because it needs a spared id of its own, 9, besides the 7 in row 3.
  // Unit 8 is in neither list and shows that the zone does hit.
  engine::GameObject* object = app->world().CreateObject("Spared");
  object->SetActive(false);  // as a template builds it: fields first, then live
  object->AddComponent<engine::SphereCollider>()->SetTrigger(true);
  object->GetComponent<engine::SphereCollider>()->SetRadius(2);
  auto* zone = object->AddComponent<GroundColliderDamage>();
  zone->MechworksID = 3;
  zone->UnableAttackIDString = "9";
  object->SetActive(true);
  // Half a second is less than one period, so the unit that is not spared loses exactly one hit of
  // 10.
  Frames(5);
  EXPECT_FLOAT_EQ(Lost(byRow), 0);
  EXPECT_FLOAT_EQ(Lost(byText), 0);
  EXPECT_FLOAT_EQ(Lost(other), 10);
}

TEST_F(GroundZoneTest, ATrapSetOffByTwoUnitsBlowsOnceAfterItsDelayAndGoesBack) {
  // The buff count is taken first so that only the blast's own buff is measured.
  const size_t before = BuffMgr::I().Buffs().size();
  Unit({0.3f, 0, 0});
  Unit({-0.3f, 0, 0});
  GroundColliderDamage* trap = Zone(4);
  // At 0.2 s the trap has been set off but its 0.5 s delay is still running, so no blast may exist
  // yet. Five more frames bring it to 0.7 s.
  Frames(2);
  EXPECT_TRUE(trap->IsTriggering);
  EXPECT_EQ(BuffMgr::I().Buffs().size(), before);
  Frames(5);
  EXPECT_EQ(BuffMgr::I().Buffs().size(), before + 1);  // the one blast row; 0 and 99 name none
  EXPECT_FLOAT_EQ(BuffMgr::I().Buffs().back()->Damage, 40);
  EXPECT_EQ(GameEffectPool::I().ParkedCount("Zones/Zone4"), 1u);
  EXPECT_FALSE(trap->IsTriggering);
}

TEST_F(GroundZoneTest, AZoneGoesBackAfterItsTimeAndItsNextUseElsewhereForgetsWhoStoodInIt) {
  NamedUnit* unit = Unit();
  GroundColliderDamage* zone = Zone(5);
  // 4.5 s is just short of the 5 s hide time, so this check catches a zone that goes back too
  // early.
  Frames(45);
  EXPECT_EQ(GameEffectPool::I().ParkedCount("Zones/Zone5"), 0u);
  Frames(10);  // 5.5 s
  EXPECT_EQ(GameEffectPool::I().ParkedCount("Zones/Zone5"), 1u);
  const float lost = Lost(unit);
  GroundColliderDamage* again = Zone(5, {50, 0, 0});
  // The test only says something about leftover state if the pool hands back the very same zone,
  // so it stops here otherwise.
  ASSERT_EQ(again, zone);
  // Two seconds are longer than the 1 s period, so a unit remembered from the first use would have
  // been hit again by now.
  Frames(20);
  EXPECT_FLOAT_EQ(Lost(unit), lost);  // nothing from 50 m away
  EXPECT_TRUE(again->UpdateObjects().empty());
}

TEST_F(GroundZoneTest, AStoppedZoneDropsTheReturnItsFirstHitScheduled) {
  Unit();
  GroundColliderDamage* zone = Zone(6);
  Frames(2);
  EXPECT_TRUE(zone->IsReturning);
  // The zone is returned by hand well before its 1 s delay is over, while the scheduled return is
  // still pending.
  GameEffectPool::I().ReturnEffectObjectToPool("Zones/Zone6", &zone->gameObject(),
                                               GameEffectType::GameEffectType_Normal);
  EXPECT_FALSE(zone->IsReturning);
  GroundColliderDamage* again = Zone(6, {50, 0, 0});
  ASSERT_EQ(again, zone);
  // 1.5 s pass the 1 s delay. A return left over from the first use would park the zone now and
  // make the count 1.
  Frames(15);  // past the old return
  EXPECT_EQ(GameEffectPool::I().ParkedCount("Zones/Zone6"), 0u);
  EXPECT_TRUE(zone->IsEnableHit);
}

TEST_F(GroundZoneTest, AZoneScalesItsDamageByItsPlacerOrByTheLevel) {
  GroundColliderDamage* placed = Zone(1);
  placed->OwnerDamage = 2.5f;
  // The row's 10 times the placer's 2.5 gives 25.
  EXPECT_FLOAT_EQ(placed->GetDamage(), 25);
  GroundColliderDamage* level = Zone(7, {30, 0, 0});
  level->OwnerDamage = 2.5f;
  // Row 7 takes its rate from the level, so the same 2.5 has no effect here.
  EXPECT_FLOAT_EQ(level->GetDamage(), 10);  // no level loaded: a rate of 1
}

}  // namespace
