// The projectile core on a real world: the shot reset, what a contact is, the hit
// hand-off to a unit or to an area buff, the lifetime cut of a shot that flies on,
// the end, and the pooled object's next life. A straight-flying kind stands in
// for the real flight kinds.
#include <gtest/gtest.h>

#include <set>
#include "../../player/weapons/weapons_fixture.h"

#include "engine/base/math.h"
#include "game/combat/buffs/buff_mgr.h"
#include "game/combat/projectiles/bullet_controller.h"
#include "game/core/game_pool.h"
#include "game/core/game_timer_manager.h"

namespace {

using weapons_test::Target;

// Flies straight at FlySpeed from where it was shot.
class StraightShot : public BulletController {
 public:
  // Matches bulletType 2 in the rows below, which builds a projectile of this type.
  eBulletType Kind() const override { return eBulletType::eBulletType_Fly; }
  // Places the shot and fixes its direction before the trigger is armed, then lets the base start
  // the shot. The two ends must differ, or there is no direction to normalise.
  void Shoot(engine::Vec3 from, engine::Vec3 to) override {
    transform().SetPosition(from);
    fromPos = from;
    toPos = to;
    shootDic = engine::math::Normalize(to - from);
    ArmHitTrigger();
    BulletController::Shoot(from, to);
  }
  // Moves first and then runs the base step, so the base sees the new position. The m_bUpdate
  // check keeps a shot that has ended where it is.
  void OnPhysicsStep() override {
    if (m_bUpdate) transform().SetPosition(transform().position() + shootDic * FlySpeed * world().clock().physicsStep);
    BulletController::OnPhysicsStep();
  }
  // Takes over the base's fields, which is how the mould can set BulletRenders, HitCollider and
  // FlySpeed on this type.
  static void Describe(engine::Fields<StraightShot>& f) { f.Base<BulletController>(); }
};
// The name must equal the component name written in the mould, since the pooled object is built
// from that text.
ENGINE_REGISTER_COMPONENT(StraightShot, "StraightShot");

// A homing shot that counts its target searches and steering calls.
class HomingShot : public StraightShot {
 public:
  int locks = 0;
  int steers = 0;
  // Counts the search and still runs the real one, so the targets picked in the test are those of
  // the base.
  bool LockTarget() override {
    ++locks;
    return BulletController::LockTarget();
  }
  // Only counts and does not call the base, so the shot is never turned.
  void TrackingTarget() override { ++steers; }
  // Tracking comes before the move, and only while the shot is live. TrackTarget holds the timing
  // and decides when the two counters above go up.
  void OnPhysicsStep() override {
    if (m_bUpdate) TrackTarget();
    StraightShot::OnPhysicsStep();
  }
};

class BulletControllerTest : public weapons_test::WeaponsTest {
 protected:
  // Four sets of rows in a fixed order: weapons, projectiles, ranges, buffs. Weapon 1 explodes
  // through buff 7; weapon 2 flies on after a hit at half damage; weapon 3 is a plain shot with
  // one extra parallel row; weapon 4 uses the explosive projectile with buff 8, whose empty
  // TargetType reaches nobody.
  weapons_test::Rows TestRows() const override {
    return {R"(
      {"ID": 1, "weaponOwner": 2, "weaponType": 2, "baseHurt": 10, "rangeId": 1, "fireRate": 1,
       "weaponBulletID": 1, "attackBuff": [7]},
      {"ID": 2, "weaponOwner": 2, "weaponType": 2, "baseHurt": 10, "rangeId": 1, "fireRate": 1,
       "weaponBulletID": 2},
      {"ID": 3, "weaponOwner": 2, "weaponType": 2, "baseHurt": 10, "rangeId": 1, "fireRate": 1,
       "weaponBulletID": 3, "AddShootCount": 1, "MultpleShootBulletDistance": 2},
      {"ID": 4, "weaponOwner": 2, "weaponType": 2, "baseHurt": 10, "rangeId": 1, "fireRate": 1,
       "weaponBulletID": 1, "attackBuff": [8]}
    )",
            R"(
      {"ID": 1, "bulletType": 2, "IsScopeDamage": true, "IsHitDisappear": true, "bulletDamageRate": 1,
       "bulletDisappearTime": 3, "RangeID": 1, "LayeName": "Enemy", "TerrainLayerName": "Terrain",
       "bulletModel": "Bullets/StraightShot"},
      {"ID": 2, "bulletType": 2, "IsHitDisappear": false, "bulletDamageRate": 0.5, "bulletDisappearTime": 3,
       "BulletHitAcrossDisappearTime": 0.2, "RangeID": 1, "LayeName": "Enemy", "TerrainLayerName": "Terrain",
       "bulletModel": "Bullets/StraightShot"},
      {"ID": 3, "bulletType": 2, "IsHitDisappear": true, "bulletDamageRate": 1, "bulletDisappearTime": 3,
       "RangeID": 1, "LayeName": "Enemy", "TerrainLayerName": "Terrain", "bulletModel": "Bullets/StraightShot"}
    )",
            R"({"ID": 1, "MaxhorizontalRange": 120, "rangeValue1": [0], "rangeValue2": [10], "dampValue": [1]})",
            R"({"ID": 7, "buffType": 7, "TargetType": [-1], "range": 3, "duration": 10, "hurtValue": 1},
               {"ID": 8, "buffType": 7, "TargetType": [], "range": 3, "duration": 10, "hurtValue": 1})"};
  }
  // The path under Moulds has to match bulletModel in the rows. The trigger sits on the child, and
  // HitCollider points at it by name.
  void WriteAssets(const std::filesystem::path& root) const override {
    data_test::WriteFile(root / "Moulds/Bullets/StraightShot.mould",
                         "object StraightShot\n"
                         "  component StraightShot\n"
                         "    BulletRenders Hit\n"
                         "    HitCollider Hit\n"
                         "    FlySpeed 20\n"
                         "  child Hit\n"
                         "    component MeshRenderer\n"
                         "    component SphereCollider\n"
                         "      isTrigger true\n"
                         "      radius 0.2\n");
  }

  // One shot of weapon `id` from the origin toward +Z.
  StraightShot* Fire(uint32_t id) {
    WeaponController* weapon = MakeWeapon(id);
    // Auto-aim off, so the shot goes toward the given point and not toward an enemy a test has
    // placed.
    weapon->_WeaponProperty->isAutoAim = false;
    weapon->BulletShoot(weapon->_WeaponProperty->m_BulletProperty->bulletModel, engine::Vec3(0), {0, 0, 10});
    // The last live shot is the new one because tests end the earlier shot before calling Fire
    // again. BulletShoot launches a single projectile, even for weapon 3 with its extra row.
    return Shots().back();
  }
  std::vector<StraightShot*> Shots() {
    std::vector<StraightShot*> shots;
    // Parked objects of the pool can still be found by type, so only those in flight are kept.
    for (StraightShot* shot : world().FindObjectsOfType<StraightShot>())
      if (shot->m_bUpdate) shots.push_back(shot);
    return shots;
  }
  // Lets a test hand a contact straight to the shot, without waiting for physics to produce one.
  engine::Collider& BodyOf(BaseController* unit) { return *unit->gameObject().GetComponent<engine::Collider>(); }
};

TEST_F(BulletControllerTest, AShotFliesItsLifetimeAndGoesBackToThePool) {
  StraightShot* shot = Fire(3);
  EXPECT_TRUE(shot->HitCollider->enabled());
  EXPECT_EQ(shot->gameObject().tag(), "Player");  // the weapon's side
  Frames(30);                                     // 1 s
  // 20 units a second for one second, with room for the first frames.
  EXPECT_GT(shot->transform().position().z, 15);
  // 100 frames in all are about 3.3 s, past the row's lifetime of 3 s.
  Frames(70);
  EXPECT_FALSE(shot->m_bUpdate);
  EXPECT_EQ(GamePool::I().ParkedCount("Bullets/StraightShot"), 1u);
}

TEST_F(BulletControllerTest, AHitHandsTheDamageToTheUnitAndEndsTheShot) {
  Target* target = Enemy({0, 0, 5});
  target->weight = MonsterWeightType::Small;
  StraightShot* shot = Fire(3);
  // Half a second carries the shot about 10 units, well past the target at 5. The damage is 10
  // base times a rate of 1 and a range factor of 1.
  Frames(15);
  ASSERT_EQ(target->hits.size(), 1u);
  EXPECT_FLOAT_EQ(target->hits[0], 10);
  EXPECT_EQ(target->strikes, 1);
  EXPECT_FALSE(shot->m_bUpdate);
  // Parked, and deaf to whatever it still touches.
  shot->OnBulletCollisionEnter(0, BodyOf(target));
  // A pooled object may still overlap a body after it ends, and a late contact must not deal
  // damage twice.
  EXPECT_EQ(target->hits.size(), 1u);
}

TEST_F(BulletControllerTest, TerrainEndsAShotUnlessTheWeaponShootsThroughWalls) {
  engine::GameObject* wall = world().CreateObject("Wall");
  // The layer name has to be the one in the row's TerrainLayerName, which is what makes this
  // contact count as terrain.
  wall->SetLayer(Layer("Terrain"));
  wall->transform().SetPosition({0, 0, 3});
  auto* box = wall->AddComponent<engine::BoxCollider>();
  box->SetSize({4, 4, 0.5f});
  Target* target = Enemy({0, 0, 6});

  StraightShot* blocked = Fire(3);
  blocked->OnBulletCollisionEnter(0, *box);
  EXPECT_FALSE(blocked->m_bUpdate);

  StraightShot* through = Fire(3);
  // Set on the weapon and read at the contact, so it works for a shot already in flight. The unit
  // behind the wall is still hit afterwards.
  through->weapon->bThroughTheWall = true;
  through->OnBulletCollisionEnter(0, *box);
  EXPECT_TRUE(through->m_bUpdate);
  through->OnBulletCollisionEnter(0, BodyOf(target));
  EXPECT_EQ(target->hits.size(), 1u);
}

TEST_F(BulletControllerTest, AShotThatFliesOnHasItsLifeCutOnceAtItsFirstHit) {
  // Both enemies stand off the flight path, so the only contacts are the two made by hand.
  Target* first = Enemy({5, 0, 0});
  Target* second = Enemy({-5, 0, 0});
  StraightShot* shot = Fire(2);
  // Hit at 1.0 s, the shot has its end moved from 3 s to 1.0 + 0.2 = 1.2 s. The second hit at 1.1
  // s would give 1.3 s, but the cut is made only once.
  shot->dTime = 1.0f;
  shot->OnBulletCollisionEnter(0, BodyOf(first));
  EXPECT_TRUE(shot->m_bUpdate);
  EXPECT_FLOAT_EQ(shot->BulletDisappearTime, 1.2f);
  shot->dTime = 1.1f;
  shot->OnBulletCollisionEnter(0, BodyOf(second));
  EXPECT_FLOAT_EQ(shot->BulletDisappearTime, 1.2f);
  EXPECT_FLOAT_EQ(first->hits[0], 5);  // the row's damage rate
  ASSERT_EQ(second->hits.size(), 1u);
}

TEST_F(BulletControllerTest, AnExplosiveShotBurstsOnceWhereverItEnds) {
  // Other buffs may exist already, so the test compares with this count. Each burst adds one
  // entry, and the first lasts 10 s, long enough to be counted still after the 100 frames of the
  // second shot.
  const size_t before = BuffMgr::I().Buffs().size();
  Target* target = Enemy({0, 0, 5});
  StraightShot* hit = Fire(1);
  hit->OnBulletCollisionEnter(0, BodyOf(target));
  EXPECT_EQ(BuffMgr::I().Buffs().size(), before + 1);  // the hit's blast, no second at the end
  EXPECT_TRUE(target->hits.empty());                   // the blast deals the damage, later
  EXPECT_FALSE(hit->m_bUpdate);

  Fire(1);
  Frames(100);  // times out in the open
  EXPECT_EQ(BuffMgr::I().Buffs().size(), before + 2);
}

TEST_F(BulletControllerTest, AnExplosiveShotWhoseBlastTargetsNobodyLandsAsAPlainHit) {
  const size_t before = BuffMgr::I().Buffs().size();
  Target* target = Enemy({0, 0, 5});
  StraightShot* shot = Fire(4);
  shot->OnBulletCollisionEnter(0, BodyOf(target));
  // With nobody to target, no area buff is made, and the contact falls back to the direct 10
  // damage.
  EXPECT_EQ(BuffMgr::I().Buffs().size(), before);
  ASSERT_EQ(target->hits.size(), 1u);
  EXPECT_FLOAT_EQ(target->hits[0], 10);
  EXPECT_FALSE(shot->m_bUpdate);
}

TEST_F(BulletControllerTest, ParallelRowsShiftTheWholeVolleySideways) {
  WeaponController* weapon = MakeWeapon(3);
  weapon->_WeaponProperty->isAutoAim = true;
  // One extra row at a distance of 2 gives two shots centred on the muzzle: -1 and +1, not 0 and
  // 2. They are sorted because the search promises no order.
  weapon->MissileFire();
  std::vector<float> sides;
  for (StraightShot* shot : Shots()) sides.push_back(shot->fromPos.x);
  std::sort(sides.begin(), sides.end());
  ASSERT_EQ(sides.size(), 2u);
  EXPECT_FLOAT_EQ(sides[0], -1);
  EXPECT_FLOAT_EQ(sides[1], 1);
}

TEST_F(BulletControllerTest, ADueEveryNthShotProjectileReplacesTheVolley) {
  WeaponController* weapon = MakeWeapon(3);
  weapon->_WeaponProperty->isAutoAim = true;
  Property::AttackCountEffect effect;
  effect.MaxCount = 2;
  // A counter that starts full is not due on the first attack but on the second, so the volleys
  // are two shots and then one.
  effect.CurCount = 2;
  effect.Bullet = std::make_shared<Property::BulletProperty>();
  effect.Bullet->init(2);
  weapon->_WeaponProperty->AttackCountEffects.emplace({effect});
  std::vector<size_t> volley;
  for (int i = 0; i < 2; ++i) {
    weapon->UpdateAttackCountEffect();
    // No frames run between the volleys, so earlier shots are still in flight and have to be
    // subtracted.
    const size_t before = Shots().size();
    weapon->MissileFire();
    volley.push_back(Shots().size() - before);
  }
  EXPECT_EQ(volley, (std::vector<size_t>{2, 1}));  // two rows, then the one due projectile
  EXPECT_EQ(Shots().back()->bulletProperty->bulletID, 2u);
}

TEST_F(BulletControllerTest, AHomingShotPicksANewEnemyAtEachRelockWithinItsSteeringTime) {
  Target* a = Enemy({3, 0, 3});
  Target* b = Enemy({-3, 0, 3});
  Target* own = Enemy({0, 0, 2});
  // It stands closest, at 2 units, so a search that ignored sides would be drawn to it.
  own->gameObject().SetTag("Player");  // the shooter's side is never picked
  engine::GameObject* object = world().CreateObject("Homing");
  object->SetTag("Player");
  auto* shot = object->AddComponent<HomingShot>();
  shot->weapon = MakeWeapon(3)->_WeaponProperty;
  // A copy, so the homing settings do not reach the weapon's own record.
  shot->bulletProperty = shot->weapon->m_BulletProperty->Clone();
  Property::BulletProperty& homing = *shot->bulletProperty;
  homing.IsTrackTarget = true;
  homing.DelayTrackTime = 0.2f;
  homing.MaxTrackTime = 1.5f;
  homing.LockTargetDeltaTime = 0.5f;
  homing.IsChangeTrackTarget = true;
  homing.TrackRange = 10;
  // Standing still keeps both enemies, about 4.2 units away, inside the range of 10 for the whole
  // test.
  shot->FlySpeed = 0;
  shot->Shoot(engine::Vec3(0), {0, 0, 10});
  std::set<engine::GameObject*> picked;
  for (int frame = 0; frame < 60; ++frame) {  // 2 s
    Frames(1);
    if (shot->Target) picked.insert(shot->Target.Get());
  }
  // The delay of 0.2 s plus one interval of 0.5 s gives 0.7 s, then 1.2 s; the next would be at
  // 1.7 s, after steering has ended.
  EXPECT_EQ(shot->locks, 2);  // at 0.7 s and 1.2 s
  // More calls than the 60 frames, because steering runs on each physics step and several fit into
  // one frame.
  EXPECT_GT(shot->steers, 60);
  EXPECT_FALSE(picked.contains(&own->gameObject()));
  for (engine::GameObject* p : picked) EXPECT_TRUE(p == &a->gameObject() || p == &b->gameObject());
}

TEST_F(BulletControllerTest, TheArmingDelayBelongsToOneShot) {
  StraightShot* shot = Fire(3);
  shot->DestroyBullet();
  Frames(1);
  shot->BulletSubType = eBulletSubType::eBulletSubType_Split;
  shot->HitColliderDelayShowTime = 0.5f;
  // Switched off by hand, so a trigger left on by the earlier shot cannot hide a missing delay.
  shot->HitCollider->SetEnabled(false);
  shot->Shoot(engine::Vec3(0), {0, 0, 10});
  EXPECT_FALSE(shot->HitCollider->enabled());
  // About 0.67 s, past the arming delay of 0.5 s.
  Frames(20);
  EXPECT_TRUE(shot->HitCollider->enabled());
  shot->DestroyBullet();
  // The next split shot of the same object arms at once.
  shot->Shoot(engine::Vec3(0), {0, 0, 10});
  // Ending the shot has to drop the delay; otherwise the reused object would start this flight
  // unable to hit.
  EXPECT_TRUE(shot->HitCollider->enabled());
}

}  // namespace
