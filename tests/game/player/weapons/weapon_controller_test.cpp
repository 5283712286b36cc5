// The weapon's fire cycle on a real world: targeting through its triggers, the
// obstacle test, bursts and reloads, turning limits, and what a dead or lost
// target leaves behind.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/animation/animation_system.h"
#include "engine/base/math.h"
#include "game/combat/zones/ground_collider_damage.h"
#include "game/core/game_pool.h"
#include "game/core/mould_factory.h"
#include "game/player/weapons/fan_render.h"
#include "weapons_fixture.h"

namespace {

using weapons_test::Target;

class WeaponControllerTest : public weapons_test::WeaponsTest {
 protected:
  weapons_test::Rows TestRows() const override {
    return {R"(
      {"ID": 1, "weaponOwner": 2, "weaponType": 1, "baseHurt": 10, "rangeId": 1, "fireRate": 1,
       "ContinuousCount": 2, "ContinuousFireRate": 0.1, "IsAutoAttack": true, "IsAutoAim": true,
       "LayeObstacleNames": "Terrain"},
      {"ID": 2, "weaponOwner": 2, "weaponType": 1, "baseHurt": 10, "rangeId": 1, "fireRate": 0.1,
       "capacity": 3, "ReloadTime": 2, "IsAutoAttack": true, "IsAutoAim": true, "LayeObstacleNames": "Terrain"},
      {"ID": 3, "weaponOwner": 2, "weaponType": 1, "baseHurt": 10, "rangeId": 1, "fireRate": 0.5,
       "IsAutoAttack": true, "IsAutoAim": true, "LayeObstacleNames": "NoSuchLayer"},
      {"ID": 4, "weaponOwner": 2, "weaponType": 1, "baseHurt": 10, "rangeId": 404, "fireRate": 0.5,
       "IsAutoAttack": true, "IsAutoAim": true},
      {"ID": 5, "weaponOwner": 2, "weaponType": 1, "baseHurt": 10, "rangeId": 1, "fireRate": 0.5,
       "ScatterShootCount": 3, "ScatterShootRange": 60}
    )",
            "", R"({"ID": 1, "MaxhorizontalRange": 120, "MinhorizontalRange": 60, "rangeValue1": [0, 4],
                    "rangeValue2": [4, 10], "dampValue": [1, 1]})",
            ""};
  }

  // A search now, whatever the search timer says.
  static BaseController* Search(WeaponController* weapon) {
    weapon->FindTargetUpdateTime = weapon->FindTargetCheckTime;
    return weapon->FindTarget();
  }

  // Seconds of play at which each of the target's hits landed.
  std::vector<double> ShotTimes(Target* target, float seconds) {
    std::vector<double> times;
    size_t seen = 0;
    const int frames = static_cast<int>(seconds * 100);
    for (int i = 0; i < frames; ++i) {
      app->Frame(0.01f);
      for (; seen < target->hits.size(); ++seen) times.push_back(world().clock().time);
    }
    return times;
  }
};

TEST_F(WeaponControllerTest, ABurstIsTheExtraShotsCloseTogetherThenAFullPause) {
  Target* target = Enemy({0, 0, 6});
  MakeWeapon(1, engine::Vec3(0), {12});
  const std::vector<double> times = ShotTimes(target, 2.6f);
  ASSERT_GE(times.size(), 6u);
  // Shots at t, t + 0.1, t + 0.2, then t + 1.2, t + 1.3, t + 1.4.
  const double gaps[] = {0.1, 0.1, 1.0, 0.1, 0.1};
  for (size_t i = 0; i < 5; ++i) EXPECT_NEAR(times[i + 1] - times[i], gaps[i], 0.025) << "gap " << i;
  EXPECT_FLOAT_EQ(target->hits[0], 10);
}

TEST_F(WeaponControllerTest, AnEmptyMagazineStopsFiringForTheReloadThenRefills) {
  Target* target = Enemy({0, 0, 6});
  WeaponController* weapon = MakeWeapon(2, engine::Vec3(0), {12});
  const std::vector<double> times = ShotTimes(target, 2.8f);
  ASSERT_GE(times.size(), 4u);
  EXPECT_NEAR(times[2] - times[0], 0.2, 0.03);
  EXPECT_NEAR(times[3] - times[2], 2.0, 0.1);  // the reload, then the next shot
  EXPECT_FLOAT_EQ(weapon->_WeaponProperty->CurReloadTime, 2);

  // A weapon with no magazine never reloads.
  Target* other = Enemy({10, 0, 6});
  WeaponController* endless = MakeWeapon(1, {10, 0, 0}, {12});
  ShotTimes(other, 1.5f);
  EXPECT_EQ(endless->_WeaponProperty->CurBulletCount, 0);
  EXPECT_FLOAT_EQ(endless->ReloadProcess, 0);
}

TEST_F(WeaponControllerTest, TheFirstClearUnitOfTheFirstTriggerIsChosen) {
  // Trigger 0 reaches 5 m, trigger 1 reaches 20 m.
  WeaponController* weapon = MakeWeapon(1, engine::Vec3(0), {5, 20});
  weapon->_WeaponProperty->isAutoAttack = false;  // searched by hand below
  Target* near = Enemy({0, 0, 3});
  Target* second = Enemy({2, 0, 4});
  Target* far = Enemy({0, 0, 15});
  Frames(2);
  ASSERT_EQ(weapon->targets.size(), 2u);
  EXPECT_EQ(weapon->targets[0].size(), 2u);
  EXPECT_EQ(weapon->targets[1].size(), 3u);
  Frames(4);
  EXPECT_EQ(Search(weapon), near);

  // A wall in front of the nearest: the next clear one in the same trigger.
  engine::GameObject* wall = world().CreateObject("Wall");
  wall->SetLayer(Layer("Terrain"));
  wall->transform().SetPosition({0, 0, 1.5f});
  wall->AddComponent<engine::BoxCollider>()->SetSize({0.8f, 2, 0.2f});
  Frames(4);
  EXPECT_EQ(Search(weapon), second);
  weapon->_WeaponProperty->bThroughTheWall = true;
  Frames(4);
  EXPECT_EQ(Search(weapon), near);
  (void)far;
}

TEST_F(WeaponControllerTest, ADeadTargetLeavesTheListsAndIsForgottenAtTheNextSearch) {
  WeaponController* weapon = MakeWeapon(1, engine::Vec3(0), {12});
  weapon->_WeaponProperty->isAutoAttack = false;
  Target* target = Enemy({0, 0, 4});
  Frames(6);
  ASSERT_EQ(Search(weapon), target);
  EXPECT_EQ(target->DeathHander().Count(), 1u);
  target->OnHit(5000.0f, eStrikeAttackType::eStrikeAttackType_Npc, 0u, false, nullptr, std::nullopt);
  EXPECT_TRUE(weapon->targets[0].empty());
  EXPECT_EQ(weapon->FoundTarget.Get(), target);  // until the next search
  Frames(6);
  EXPECT_EQ(Search(weapon), nullptr);
  EXPECT_FALSE(weapon->FoundTarget);
  weapon->GunFire();  // the firing clip after the target went: no hit, no crash

  // A disabled weapon leaves no handler on the units it listed.
  Target* next = Enemy({0, 0, 5});
  Frames(4);
  ASSERT_EQ(next->DeathHander().Count(), 1u);
  weapon->SetEnabled(false);
  EXPECT_EQ(next->DeathHander().Count(), 0u);
  EXPECT_TRUE(weapon->IsAllowFire);
}

TEST_F(WeaponControllerTest, ATurretPastItsLimitIsSetJustInsideItOnTheSameSide) {
  WeaponController* weapon = MakeWeapon(1);
  engine::Transform& model = *weapon->WeaponModel;
  for (float side : {1.0f, -1.0f}) {
    SCOPED_TRACE(side);
    model.SetLocalRotation(engine::math::AngleAxis(70 * side, engine::math::Up()));
    EXPECT_TRUE(weapon->CheckMaxRotate());
    const float now = engine::math::SignedAngle(engine::math::Forward(), model.forward(), engine::math::Up());
    EXPECT_NEAR(now, 59 * side, 0.01f);
  }
  model.SetLocalRotation(engine::math::AngleAxis(50, engine::math::Up()));
  EXPECT_FALSE(weapon->CheckMaxRotate());
}

TEST_F(WeaponControllerTest, BrokenSettingsLeaveTheWeaponQuiet) {
  // An obstacle name that names no layer lands on layer 31.
  EXPECT_NE(MakeWeapon(3)->hitObstacleLayer & (1 << 31), 0);
  // A missing range row: no bands, and the weapon still runs.
  Target* target = Enemy({0, 0, 4});
  WeaponController* rangeless = MakeWeapon(4, engine::Vec3(0), {12});
  EXPECT_TRUE(rangeless->LockRange.Ranges.empty());
  Frames(30);
  EXPECT_FALSE(target->hits.empty());
  // A missing weapon row: the weapon stays idle.
  WeaponController* unknown = MakeWeapon(99, {20, 0, 0}, {12});
  EXPECT_FALSE(unknown->_WeaponProperty->IsBuilt());
  Frames(10);
}

TEST_F(WeaponControllerTest, AScatterShotFansAcrossEqualSlices) {
  WeaponController* weapon = MakeWeapon(5);
  const std::vector<engine::Vec3> points = weapon->GetScatterShootPosition(engine::Vec3(0), {0, 0, 10});
  ASSERT_EQ(points.size(), 3u);
  const float expected[] = {-20, 0, 20};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_NEAR(engine::math::Distance(points[i], engine::Vec3(0)), 10, 1e-4f);
    EXPECT_NEAR(engine::math::SignedAngle(engine::math::Forward(), points[i], engine::math::Up()), expected[i], 1e-3f);
  }
  weapon->_WeaponProperty->ScatterShootCount = 1;
  EXPECT_EQ(weapon->GetScatterShootPosition(engine::Vec3(0), {0, 0, 10}).size(), 1u);
}

TEST(FanRender, AFanIsASectorOfSlicesCentredOnTheForwardDirection) {
  const engine::MeshData mesh = FanRender::CreateMesh(6, 0, 90, 9);
  EXPECT_EQ(mesh.positions.size(), 20u);
  EXPECT_EQ(mesh.indices.size(), 54u);
  // The fan runs from 90 degrees down to 0, measured from x toward z; the display
  // turns it by (90 / 2 - 90) about up, which puts its middle straight ahead.
  const engine::Vec3 middle = mesh.positions[2 * 4 + 0] * 0.5f + mesh.positions[2 * 5 + 0] * 0.5f;
  const engine::Vec3 turned = engine::math::AngleAxis(90.0f / 2 - 90, engine::math::Up()) * middle;
  EXPECT_NEAR(turned.x, 0, 1e-4f);
  EXPECT_GT(turned.z, 5);

  struct Case {
    float angle;
    int segments;
  };
  for (const Case c : {Case{35, 3}, Case{40, 4}, Case{360, 36}, Case{10, 3}})
    EXPECT_EQ(WeaponController::RangeFanSegments(c.angle), c.segments) << c.angle;
}

}  // namespace

namespace {

// The shipped machine gun, as the loadout mounts it: its trigger finds an enemy that
// walks into reach, the turret swings onto it, and each shot's firing clip lands a hit.
class ShippedWeaponTest : public weapons_test::WeaponsTest {
 protected:
  weapons_test::Rows TestRows() const override { return {}; }
};

TEST_F(ShippedWeaponTest, TheMachineGunTurnsToAnEnemyInReachAndShootsIt) {
  engine::GameObject* gun = MouldFactory::createFromMould("Weapons/MachineGun");
  ASSERT_NE(gun, nullptr);
  gun->SetTag("Player");
  auto* weapon = gun->GetComponent<WeaponController>();
  ASSERT_NE(weapon, nullptr);
  ASSERT_TRUE(weapon->_WeaponProperty->IsBuilt());
  Target* target = Enemy({6, 0, 30});  // out of reach
  Frames(30);
  EXPECT_TRUE(target->hits.empty());
  target->transform().SetPosition({6, 0, 6});  // walks in, off to the right
  Frames(60);
  ASSERT_FALSE(target->hits.empty());
  EXPECT_FLOAT_EQ(target->hits[0], weapon->_WeaponProperty->BaseHurt);
  const engine::Vec3 aim = weapon->WeaponModel->forward();
  EXPECT_GT(aim.x, 0.3f);  // turned toward it
  EXPECT_LT(weapon->_WeaponProperty->CurBulletCount, weapon->_WeaponProperty->Capacity);
}

}  // namespace

namespace {

TEST_F(ShippedWeaponTest, TheRangeFanTakesTheWeaponsReachAndFollowsRangeChanges) {
  engine::GameObject* gun = MouldFactory::createFromMould("Weapons/MachineGun");
  ASSERT_NE(gun, nullptr);
  auto* weapon = gun->GetComponent<WeaponController>();
  weapon->ShowWeaponRange(false);  // nothing to show yet: no fan, no crash
  engine::GameObject* mount = world().CreateObject("Mount");
  weapon->SetWeaponRangeParent(&mount->transform());
  FanRender* fan = weapon->WeaponRangeRender.Get();
  ASSERT_NE(fan, nullptr);
  EXPECT_EQ(fan->transform().parent(), &mount->transform());
  const Property::WeaponRangeInfo& range = *weapon->_WeaponProperty->weaponRange;
  EXPECT_FLOAT_EQ(fan->Radius, range.rangeValue2.back());
  EXPECT_FLOAT_EQ(fan->angleDegree, range.MaxhorizontalRange);
  EXPECT_EQ(fan->Mesh().positions.size(), 2u * static_cast<size_t>(fan->Segments) + 2);

  // A range accessory lengthens the reach; the next fire-cycle step rebuilds the fan.
  weapon->_WeaponProperty->weaponRange->rangeValue2.back() += 3;
  weapon->_WeaponProperty->bResetWeaponRange = true;
  Frames(2);
  EXPECT_FLOAT_EQ(fan->Radius, range.rangeValue2.back());
  EXPECT_FALSE(weapon->_WeaponProperty->bResetWeaponRange);
  weapon->ShowWeaponRange(false);
  EXPECT_FALSE(fan->gameObject().activeSelf());
}

TEST_F(ShippedWeaponTest, AnEveryNthShotGroundZoneBurnsWithTheWeaponsDamageAndKeepsItsOwnClock) {
  GameEffectPool& pool = GameEffectPool::I();
  pool.EnableRecyle();
  engine::GameObject* gun = MouldFactory::createFromMould("Weapons/MachineGun");
  ASSERT_NE(gun, nullptr);
  gun->SetLayer(Layer("Player"));
  auto* weapon = gun->GetComponent<WeaponController>();
  Property::WeaponProperty& w = *weapon->_WeaponProperty;
  w.BaseHurt = 77;
  // Both due on this shot: a burning patch and a plain flash.
  auto& effects = w.AttackCountEffects.emplace();
  for (const char* model : {"Zones/FirePatch", "Effects/MuzzleFlash"}) {
    Property::AttackCountEffect effect;
    effect.MaxCount = 3;
    effect.EffectModel = model;
    effects.push_back(effect);
  }
  // The pool hands out what was parked last: this patch.
  engine::GameObject* patch = pool.GetEffectObject("Zones/FirePatch", GameEffectType::GameEffectType_Normal);
  ASSERT_NE(patch, nullptr);
  pool.ReturnEffectObjectToPool("Zones/FirePatch", patch, GameEffectType::GameEffectType_Normal);

  weapon->PlayGunFireEffect(false);
  const auto* zone = patch->GetComponent<GroundColliderDamage>();
  ASSERT_NE(zone, nullptr);
  EXPECT_FLOAT_EQ(zone->BaseDamage, 77);
  EXPECT_EQ(patch->layer(), Layer("Player"));
  Frames(36);  // 1.2 s
  EXPECT_EQ(pool.ParkedCount("Effects/MuzzleFlash"), 1u) << "the flash goes back after its moment";
  EXPECT_EQ(pool.ParkedCount("Zones/FirePatch"), 0u) << "the patch burns on until its own time is up";
}

TEST_F(ShippedWeaponTest, TheMortarMarksTheGroundThenFiresItsBurstAtTheMark) {
  engine::GameObject* mortar = MouldFactory::createFromMould("Weapons/Mortar");
  ASSERT_NE(mortar, nullptr);
  mortar->SetTag("Player");
  auto* weapon = mortar->GetComponent<WeaponController>();
  const Property::WeaponProperty& w = *weapon->_WeaponProperty;
  ASSERT_FALSE(w.isAutoAim);
  Target* target = Enemy({0, 0, 9});
  Frames(6);
  ASSERT_TRUE(weapon->FoundTarget);
  engine::GameObject* marker = weapon->AimEffect();
  engine::GameObject* ring = weapon->AimEffectIner();
  ASSERT_TRUE(marker && ring);
  EXPECT_TRUE(marker->activeSelf());
  Frames(static_cast<int>(w.FireRate * 30 / 2));
  const float half = ring->transform().localScale().x;
  EXPECT_GT(half, 0.3f);
  EXPECT_LT(half, 0.7f);
  const int before = w.CurBulletCount;
  Frames(static_cast<int>(w.FireRate * 30 / 2) + 16);  // the rest of the aim, then the burst
  EXPECT_EQ(w.CurBulletCount, before - (w.continuous + 1));
  EXPECT_TRUE(marker->activeSelf());  // aiming again at the same target
  EXPECT_LT(ring->transform().localScale().x, half);
  (void)target;
}

}  // namespace

namespace {

TEST_F(ShippedWeaponTest, APlantedRobotsRigMovesTheAimPointOntoTheTarget) {
  engine::GameObject* gun = MouldFactory::createFromMould("Weapons/MachineGun");
  ASSERT_NE(gun, nullptr);
  gun->SetTag("Player");
  auto* weapon = gun->GetComponent<WeaponController>();
  weapon->IsUseRigAim = true;  // as the robot's fort stance sets it
  Target* target = Enemy({3, 0, 8});
  Frames(30);
  const engine::Vec3 origin = weapon->AimOrigin->position();
  const engine::Vec3 aim = weapon->AimPoint->position() - origin;
  const engine::Vec3 wanted = target->GetObjectPosition() - origin;
  EXPECT_NEAR(engine::math::Distance(engine::Vec3(aim.x, 0, aim.z), engine::Vec3(0)), 30, 0.5f);
  EXPECT_NEAR(engine::math::SignedAngle(engine::math::Forward(), aim, engine::math::Up()),
              engine::math::SignedAngle(engine::math::Forward(), wanted, engine::math::Up()), 1.0f);
  EXPECT_FLOAT_EQ(aim.y, 0);  // kept at its own height
  EXPECT_FALSE(target->hits.empty());
}

}  // namespace
