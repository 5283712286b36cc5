// The flight kinds on a real world: the lobbed shell, the straight shot with its
// speed curve and level flight, the boomerang's round trip, and the hovering
// missile's approach, charge and following; then what a shot spawns.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "../../player/weapons/weapons_fixture.h"
#include "engine/base/math.h"
#include "engine/physics/physics.h"
#include "game/combat/buffs/buff_mgr.h"
#include "game/combat/projectiles/flight_kinds.h"
#include "game/combat/projectiles/hovering_missile.h"
#include "game/core/game_pool.h"

namespace {

using weapons_test::Target;

// The result is mould text: a root with the given component and a child named Hit that carries the
// trigger sphere of radius 0.2. `fields` is pasted into the component's own block, so its lines
// need four spaces of indent and a closing newline; without them the `child Hit` line would run
// into the last field.
std::string Template(const std::string& name, const std::string& kind, const std::string& fields = "") {
  return "object " + name + "\n  component " + kind + "\n    BulletRenders Hit\n    HitCollider Hit\n" + fields +
         "  child Hit\n    component MeshRenderer\n    component SphereCollider\n      isTrigger true\n"
         "      radius 0.2\n";
}

// The signed level angle from +Z to `dir`, in degrees.
float Heading(engine::Vec3 dir) {
  // Height is dropped before the angle is taken, so a climbing shot reads the same as a level one.
  // A direction of (1, 0, 1) gives 45 and one straight back gives 180 or -180, which is why tests
  // of reversed shots compare absolute values.
  return engine::math::SignedAngle(engine::Vec3(0, 0, 1), engine::Vec3(dir.x, 0, dir.z), engine::math::Up());
}

// Tests here pick a weapon by id, fire it through the real weapon code and advance the world one
// physics step at a time. The tables and the moulds below have to agree: a bullet's model path is
// the mould's path under Moulds.
class FlightKindsTest : public weapons_test::WeaponsTest {
 protected:
  // The four strings are the weapon, bullet, range and buff rows, in that order.
  weapons_test::Rows TestRows() const override {
    std::string weapons;
    // Weapon N fires bullet N, so the single id passed to Fire settles both. The comma goes in
    // front of rows from the second on, which keeps the joined text valid as list content.
    for (int id = 1; id <= 7; ++id)
      weapons +=
          std::string(id > 1 ? "," : "") + R"({"ID": )" + std::to_string(id) +
          R"(, "weaponOwner": 2, "weaponType": 2, "baseHurt": 10, "rangeId": 1, "fireRate": 1, "weaponBulletID": )" +
          std::to_string(id) + "}";
    // `extra` lands right after the closing quote of the model name, so it has to begin with its
    // own comma, as the calls for bullets 6 and 7 do.
    auto bullet = [](int id, int type, const std::string& model, const std::string& extra = "") {
      return R"({"ID": )" + std::to_string(id) + R"(, "bulletType": )" + std::to_string(type) +
             R"(, "IsHitDisappear": true, "bulletDamageRate": 1, "bulletDisappearTime": 10, "RangeID": 1,
               "LayeName": "Enemy", "TerrainLayerName": "Terrain", "bulletModel": ")" +
             model + "\"" + extra + "}";
    };
    // Bullets 2 and 7 share one mould and differ in their rows only: 7 lists the layer Enemy twice
    // for its hit splits. Bullet 6 gets a tracking range of 8, which the missile tests place their
    // target within.
    return {weapons,
            bullet(1, 1, "Bullets/Lob") + "," + bullet(2, 2, "Bullets/Straight") + "," + bullet(3, 2, "Bullets/Ramp") +
                "," + bullet(4, 4, "Bullets/Boomerang") + "," + bullet(5, 4, "Bullets/HomingBoomerang") + "," +
                bullet(6, 3, "Bullets/Missile", R"(, "TrackRange": 8, "IsScopeDamage": true)") + "," +
                bullet(7, 2, "Bullets/Straight", R"(, "bulletSplitHitLayer": "Enemy,Enemy")"),
            R"({"ID": 1, "MaxhorizontalRange": 120, "rangeValue1": [0], "rangeValue2": [10], "dampValue": [1]})",
            R"({"ID": 7, "buffType": 7, "TargetType": [-1], "range": 3, "duration": 10, "hurtValue": 1})"};
  }
  void WriteAssets(const std::filesystem::path& root) const override {
    const std::filesystem::path dir = root / "Moulds/Bullets";
    data_test::WriteFile(dir / "Lob.mould", Template("Lob", "ParabolaBulletController", "    FlySpeed 10\n"));
    data_test::WriteFile(dir / "Straight.mould", Template("Straight", "FlyBulletController", "    FlySpeed 10\n"));
    // Two keys, (0, 0) and (1, 1), with tangents of 1 make the curve a plain straight line, so its
    // reading equals the share of life that has passed. The expected distances in the ramp test
    // rest on that.
    data_test::WriteFile(dir / "Ramp.mould",
                         Template("Ramp", "FlyBulletController",
                                  "    FlySpeed 10\n    FlySpeedCurve\n      keys\n        a\n          time 0\n"
                                  "          value 0\n          outTangent 1\n        b\n          time 1\n"
                                  "          value 1\n          inTangent 1\n"));
    data_test::WriteFile(dir / "Boomerang.mould",
                         Template("Boomerang", "BoomerangBulletController", "    FlySpeed 10\n"));
    // The speed is 7 and no return speed is written, so a return speed of 7 can be traced to this
    // field.
    data_test::WriteFile(dir / "HomingBoomerang.mould", Template("HomingBoomerang", "BoomerangBulletController",
                                                                 "    FlySpeed 7\n    IsBackToShooter true\n"));
    // The hover time of 0.2 s is short, so a missile with a target leaves its hover soon; tests
    // that need it to stay there raise HoveringTime after firing. The approach starts at 5 and the
    // hover point lies 20 ahead, farther than the approach gets.
    data_test::WriteFile(dir / "Missile.mould",
                         Template("Missile", "HoveringMissileBulletController",
                                  "    FlySpeed 10\n    HoveringOffset 0 0 20\n    MoveToHoveringSpeed 5\n"
                                  "    HoveringTime 0.2\n    TrackTargetLayer Enemy\n"));
  }

  // The weapon is kept in the fixture so that a test can move or destroy the shooter later. The
  // new shot is taken as the last one in the world's list that is still flying, so K has to match
  // the component in the bullet's mould, or the list is empty and back() has nothing to return.
  template <class K = BulletController>
  K* Fire(uint32_t id, engine::Vec3 to, engine::Vec3 from = engine::Vec3(0)) {
    weapon = MakeWeapon(id);
    // With auto aim off the shot goes to the given point even when a test has placed an enemy
    // nearby.
    weapon->_WeaponProperty->isAutoAim = false;
    weapon->BulletShoot(weapon->_WeaponProperty->m_BulletProperty->bulletModel, from, to);
    return Flying<K>().back();
  }
  // A finished shot can stay in the world as a parked object, so a search by type alone would also
  // return shots that have ended. m_bUpdate tells the flying ones apart.
  template <class K>
  std::vector<K*> Flying() {
    std::vector<K*> shots;
    for (K* shot : world().FindObjectsOfType<K>())
      if (shot->m_bUpdate) shots.push_back(shot);
    return shots;
  }
  // Each frame lasts exactly one physics step, so a count converts straight to time: 60 steps make
  // one second.
  void Steps(int count) { Frames(count, world().clock().physicsStep); }

  WeaponController* weapon = nullptr;
};

// --- Shells -------------------------------------------------------------------------------

TEST_F(FlightKindsTest, AShellArcsOverItsLineOfSightAndLandsOnTheMarkWithoutPassingIt) {
  const engine::Vec3 mark(0, 0, 20);
  auto* shell = Fire<ParabolaBulletController>(1, mark);
  // How far the shell climbs above its line of sight to the mark.
  auto climb = [&] {
    // The line of sight is taken from where the shell is now, not from its start, so the angle has
    // to shrink as the shell nears the mark.
    const engine::Vec3 sight = mark - shell->transform().position();
    return engine::math::Angle(shell->transform().forward(), sight);
  };
  Steps(2);  // a new object joins the physics steps on its first frame
  // The expected climbs go with the distance left: halfway, 45 x 10 / 20 gives 22.5 degrees, while
  // the start reads 42 and not the full 45.
  EXPECT_NEAR(climb(), 42, 0.5);
  float halfway = -1;
  float furthest = 0;
  // The limit of 600 steps equals the bullet's 10 s life, so a shell that misses the mark ends the
  // loop instead of hanging the test.
  for (int i = 0; i < 600 && shell->m_bUpdate; ++i) {
    Steps(1);
    const float left = engine::math::Distance(shell->transform().position(), mark);
    // The angle is latched on the first step within 10 units. The starting value of -1 doubles as
    // "not reached yet" and fails the check below if the shell never gets that near.
    if (halfway < 0 && left <= 10) halfway = climb();
    // The greatest z over the whole flight is kept because a shell that overshot and came back
    // would still pass a check of its final position.
    furthest = std::max(furthest, shell->transform().position().z);
    if (left < 1e-3f) break;
  }
  // A step at speed 10 covers about 0.17 units, so the sample is taken slightly inside 10 units;
  // the tolerance covers that.
  EXPECT_NEAR(halfway, 22.5, 1.5);
  EXPECT_LE(furthest, 20.001f);
  EXPECT_NEAR(engine::math::Distance(shell->transform().position(), mark), 0, 1e-3);
  EXPECT_FLOAT_EQ(Heading(shell->shootDic), 0);  // splits and effects follow the level line to the mark
}

// Start and mark coincide, so the direction and the distance are both zero. Normalising or
// dividing by either could put NaN into the position, hence the finiteness checks before and after
// the shell ends.
TEST_F(FlightKindsTest, AShellAimedAtItsOwnStartStaysPutUntilItsLifeEnds) {
  auto* shell = Fire<ParabolaBulletController>(1, engine::Vec3(0));
  Steps(30);
  const engine::Vec3 at = shell->transform().position();
  EXPECT_TRUE(std::isfinite(at.x) && std::isfinite(at.y) && std::isfinite(at.z));
  EXPECT_FLOAT_EQ(engine::math::Length(at), 0);
  // These frames outlast the 10 s life, which is the only thing left to end a shell that cannot
  // travel.
  Frames(400);
  EXPECT_FALSE(shell->m_bUpdate);
  EXPECT_TRUE(std::isfinite(shell->transform().position().x));
}

// --- Straight shots -----------------------------------------------------------------------

TEST_F(FlightKindsTest, AShotAimedUpwardsFliesLevelAndSlowerByTheCosineOfItsAim) {
  // A rise of tan 30 x 10, about 5.77, over 10 units of level distance makes the aim exactly 30
  // degrees up. The level part of that unit direction is cos 30 = 0.866, so one second at speed 10
  // covers 8.66 units.
  const float up = std::tan(30 * engine::math::kDeg2Rad) * 10;
  auto* shot = Fire<FlyBulletController>(2, {0, up, 10});
  Steps(61);  // 1 s of flight after the frame it joins
  EXPECT_NEAR(shot->transform().position().y, 0, 1e-4);
  EXPECT_NEAR(shot->transform().position().z, 8.66, 0.1);
  // The nose has to be level too, not just the path.
  EXPECT_NEAR(shot->transform().eulerAngles().x, 0, 1e-3);
}

TEST_F(FlightKindsTest, ASpeedCurveFromRestToFullBringsTheShotUpToSpeedOverItsLife) {
  auto* shot = Fire<FlyBulletController>(3, {0, 0, 10});
  Steps(300);  // half its 10 s life: the curve reads 0.5
  const float halfway = shot->transform().position().z;
  EXPECT_NEAR(halfway, 10 * 5 * 0.25, 0.6);  // the mean of a linear ramp from 0 to 0.5
  const engine::Vec3 before = shot->transform().position();
  Steps(1);
  // One step's distance over the step's length gives the momentary speed: 10 x 0.5 = 5. Together
  // with the distance above, this shows that the curve scales the speed and not the position.
  EXPECT_NEAR((shot->transform().position().z - before.z) / world().clock().physicsStep, 5, 0.1);
}

// --- Boomerangs ---------------------------------------------------------------------------

TEST_F(FlightKindsTest, ABoomerangFliesOutHoversAndEndsBackAtItsStart) {
  auto* disc = Fire<BoomerangBulletController>(4, {3, 0, 10}, {3, 0, 0});
  // The joining step plus 120 steps at speed 10 make 20 units. The start is off the origin at x =
  // 3, so the flight is not tied to the world's centre.
  Steps(121);  // 2 s out
  EXPECT_NEAR(disc->transform().position().z, 20, 0.2);
  Steps(30);
  EXPECT_EQ(disc->FlyState, eBoomerangFlyState::eBoomerangFlyState_Hovering);
  const engine::Vec3 hover = disc->transform().position();
  // The comparison after these steps is exact, since a hovering disc should not drift at all.
  Steps(20);
  EXPECT_EQ(disc->transform().position(), hover);
  // The steps add up to 571, about 9.5 s, which is less than the 10 s life. The disc must
  // therefore have ended through its return trip and not by running out of time.
  Steps(400);
  EXPECT_FALSE(disc->m_bUpdate);
  EXPECT_EQ(GamePool::I().ParkedCount("Bullets/Boomerang"), 1u);
}

TEST_F(FlightKindsTest, ABoomerangEndsWhenItsShooterIsFarAwayOrGone) {
  auto* far = Fire<BoomerangBulletController>(4, {0, 0, 10});
  Steps(2);
  // The disc itself has flown only a few steps, so the distance comes wholly from moving the
  // weapon, and one step is enough for the disc to notice it.
  weapon->transform().SetPosition({600, 0, 0});
  Steps(1);
  EXPECT_FALSE(far->m_bUpdate);

  // A weapon swap destroys the shooter while its disc flies.
  auto* orphan = Fire<BoomerangBulletController>(4, {0, 0, 10});
  // The check after these steps shows the disc still flying while its shooter exists, so the later
  // end can be put down to the destroyed weapon.
  Steps(2);
  EXPECT_TRUE(orphan->m_bUpdate);
  world().Destroy(&weapon->gameObject());
  Frames(1);
  EXPECT_FALSE(orphan->m_bUpdate);
}

TEST_F(FlightKindsTest, ABoomerangReturningToItsShooterComesBackAtItsOwnSpeedWhenNoneIsSet) {
  auto* disc = Fire<BoomerangBulletController>(5, {0, 0, 10});
  // The return speed is filled in by the first step, long before the disc turns back.
  Steps(1);
  EXPECT_FLOAT_EQ(disc->BackFlySpeed, 7);
}

// --- Hovering missiles --------------------------------------------------------------------

TEST_F(FlightKindsTest, AMissileApproachStopsWhenItWouldSlowToNothing) {
  auto* missile = Fire<HoveringMissileBulletController>(6, {0, 0, 1});
  missile->HoveringTime = 100;  // it stays to be looked at
  // After 25 steps about 0.4 s have been flown and the speed is still near 1, so the approach goes
  // on. Ten more steps carry it past 0.5 s, where the speed reaches zero.
  Steps(25);
  EXPECT_EQ(missile->state, eHoveringBulletState::eHoveringBulletState_Start);
  Steps(10);
  EXPECT_EQ(missile->state, eHoveringBulletState::eHoveringBulletState_Hovering);
  // v(t) = 5 - 10 t over 0.5 s: 1.25 units, far short of the hover point 20 ahead.
  EXPECT_NEAR(missile->transform().position().z, 1.25, 0.1);
}

TEST_F(FlightKindsTest, AMissileWithNothingInReachHoversChargingUntilItsLifeEnds) {
  // The charge settings have to be on the weapon's bullet record before the shot is made, so the
  // test shoots by hand instead of through Fire, which makes its own weapon.
  weapon = MakeWeapon(6);
  auto charge = std::make_shared<Property::AccumulateInfo>();
  charge->EnterAccumulateTime = 0.5f;
  charge->AttackValue = 0.4f;
  charge->MaxAccumulateTime = 1;
  weapon->_WeaponProperty->m_BulletProperty->BulletAccumulateInfo = charge;
  weapon->BulletShoot("Bullets/Missile", engine::Vec3(0), {0, 0, 1});
  auto* missile = Flying<HoveringMissileBulletController>().back();
  Steps(150);  // 2.5 s: 0.5 s of approach, 2 s of hovering
  EXPECT_EQ(missile->state, eHoveringBulletState::eHoveringBulletState_Hovering);
  // Two seconds of hovering exceed the 0.5 s before charging and the 1 s of charging together, so
  // the bonus is full: 1 + 0.4. The mould's hover time of 0.2 s is long over by then, so it is the
  // lack of a target that keeps the missile hovering.
  EXPECT_FLOAT_EQ(missile->GetBulletAddDamageRate(), 1.4f);
  Frames(300);
  EXPECT_FALSE(missile->m_bUpdate);
  EXPECT_EQ(GamePool::I().ParkedCount("Bullets/Missile"), 1u);
}

TEST_F(FlightKindsTest, AFollowingMissileKeepsItsHeightAndOffsetToTheWeaponAndStaysWhenTheWeaponGoes) {
  auto* missile = Fire<HoveringMissileBulletController>(6, {0, 0, 1});
  missile->HoveringTime = 100;
  missile->bulletProperty->IsMissileFollowOwner = true;
  missile->bulletProperty->DelayFollowTime = 0.3f;
  Steps(60);  // hovering since 0.5 s
  const engine::Vec3 at = missile->transform().position();
  Steps(15);  // past the follow delay: the offset is taken
  // The weapon moves in all three axes so that the checks can separate them: 4 in x and 1 in z
  // must carry over to the missile, while the 2 in y must not.
  weapon->transform().SetPosition({4, 2, 1});
  Steps(1);
  EXPECT_NEAR(missile->transform().position().x, at.x + 4, 1e-4);
  EXPECT_NEAR(missile->transform().position().y, at.y, 1e-4);
  EXPECT_NEAR(missile->transform().position().z, at.z + 1, 1e-4);
  world().Destroy(&weapon->gameObject());
  Frames(1);
  // The position is read after the frame that removes the weapon, then compared exactly, as a
  // missile without an owner has nothing left to follow.
  const engine::Vec3 left = missile->transform().position();
  Steps(5);
  EXPECT_EQ(missile->transform().position(), left);
}

TEST_F(FlightKindsTest, AMissileTurnsToItsPickAndDashesAtRisingSpeed) {
  // The missile hovers near z = 1.25, so this target is about 6.05 units away, inside the tracking
  // range of 8.
  Target* target = Enemy({6, 0, 2});
  target->gameObject().SetTag("Enemy");
  auto* missile = Fire<HoveringMissileBulletController>(6, {0, 0, 1});
  // The loop stops on the first step in the Fire state, so the heading is measured as the dash
  // begins. The limit of 240 steps is 4 s.
  for (int i = 0; i < 240 && missile->state != eHoveringBulletState::eHoveringBulletState_Fire; ++i) Steps(1);
  ASSERT_EQ(missile->state, eHoveringBulletState::eHoveringBulletState_Fire);
  const engine::Vec3 towards =
      engine::math::Normalize(target->transform().position() - missile->transform().position());
  EXPECT_LT(engine::math::Angle(missile->transform().forward(), towards), 1.5f);
  // Both loops together last 6 s at most, short of the 10 s life, so a missile that has ended here
  // did so by its hit.
  for (int i = 0; i < 120 && missile->m_bUpdate; ++i) Steps(1);
  EXPECT_FALSE(missile->m_bUpdate);  // it reached the target and ended there
}

TEST_F(FlightKindsTest, AMissileOrdersItsCandidatesNearerFirst) {
  auto* missile = Fire<HoveringMissileBulletController>(6, {0, 0, 1});
  // The two enemies are placed relative to the missile, 2 and 6 units off, so the order holds
  // wherever the shot starts.
  engine::Collider* near =
      Enemy(missile->transform().position() + engine::Vec3(0, 0, 2))->gameObject().GetComponent<engine::Collider>();
  engine::Collider* far =
      Enemy(missile->transform().position() + engine::Vec3(6, 0, 0))->gameObject().GetComponent<engine::Collider>();
  ASSERT_TRUE(near && far);
  // The result is used like that of a three-way comparison: negative puts the first argument
  // ahead, swapping the arguments flips the sign, and equal arguments give 0.
  EXPECT_LT(missile->SotrTarget(*near, *far), 0);
  EXPECT_GT(missile->SotrTarget(*far, *near), 0);
  EXPECT_EQ(missile->SotrTarget(*near, *near), 0);
}

// --- What a shot spawns -------------------------------------------------------------------

class SubProjectilesTest : public FlightKindsTest {
 protected:
  // A straight shot at +Z whose children fly with a record of their own.
  FlyBulletController* Parent(engine::Vec3 at = engine::Vec3(0)) {
    // The aim point is offset from the start, so the parent heads along +Z from wherever it is
    // placed. A fresh child record is made on each call, so changes to one case's record do not
    // reach the next.
    auto* shot = Fire<FlyBulletController>(2, at + engine::Vec3(0, 0, 10), at);
    child = std::make_shared<Property::BulletProperty>();
    child->init(2);
    return shot;
  }
  // This counts whatever straight shots are in flight apart from the parent, including leftovers,
  // so a test that runs several cases has to end the old shots in between.
  std::vector<float> ChildHeadings(const BulletController* parent) {
    std::vector<float> headings;
    for (FlyBulletController* shot : Flying<FlyBulletController>())
      if (shot != parent) headings.push_back(Heading(shot->shootDic));
    return headings;
  }
  // A box on the Terrain layer. Tests that let a shot cast a ray at it run a frame first so that
  // physics knows the wall.
  engine::GameObject* Wall(engine::Vec3 at, engine::Vec3 size, float yaw = 0) {
    engine::GameObject* wall = world().CreateObject("Wall");
    wall->SetLayer(Layer("Terrain"));
    wall->transform().SetPosition(at);
    wall->transform().SetEulerAngles({0, yaw, 0});
    wall->AddComponent<engine::BoxCollider>()->SetSize(size);
    return wall;
  }
  std::shared_ptr<Property::BulletProperty> child;
};

// The step between directions is the angle divided by count + 1: 90 / 3 = 30 for two shots, 90 / 2
// = 45 for one, 60 / 4 = 15 for three. Shots go to alternate sides, and an odd last one takes the
// positive side, hence 15, -15, 30.
TEST_F(SubProjectilesTest, AFanSkipsStraightAheadAndAlternatesSides) {
  struct Case {
    int count;
    float angle;
    std::vector<float> turns;
  };
  for (const Case& c : {Case{2, 90, {30, -30}}, Case{1, 90, {45}}, Case{3, 60, {15, -15, 30}}}) {
    FlyBulletController* parent = Parent();
    parent->BulletSplit(c.count, c.angle, eBulletWeaponType::eBulletWeaponType_M4, child);
    std::vector<float> got = ChildHeadings(parent);
    std::vector<float> want = c.turns;
    // The world's search order need not be the firing order, so both lists are sorted before they
    // are compared by index.
    std::sort(got.begin(), got.end());
    std::sort(want.begin(), want.end());
    ASSERT_EQ(got.size(), want.size()) << c.count;
    for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 0.01) << c.count << " #" << i;
    for (FlyBulletController* shot : Flying<FlyBulletController>()) {
      if (shot == parent) continue;
      EXPECT_EQ(shot->BulletSubType, eBulletSubType::eBulletSubType_Split);
      EXPECT_EQ(shot->bulletProperty, child);  // the shared record itself
      // The next case counts the flying shots again, so these have to end first.
      shot->DestroyBullet();
    }
    parent->DestroyBullet();
  }
}

TEST_F(SubProjectilesTest, AWallSplitFansOutFromTheWallAroundItsNormal) {
  // The near face lies at z = 3.75, so a parent at z = 3 has it 0.75 ahead.
  Wall({0, 0, 4}, {20, 4, 0.5f});
  Frames(1);
  for (int k : {1, 3}) {
    FlyBulletController* parent = Parent({0, 0, 3});
    Property::BulletProperty& settings = *parent->bulletProperty;
    settings.HitReboundLayer = Mask({"Terrain"});
    settings.BulletHitReboundSplitCount = k;
    settings.HitReboundBullet = child;
    settings.HitReboundCount = 1;
    parent->HitRebound();
    EXPECT_FALSE(parent->m_bUpdate);
    std::vector<float> got = ChildHeadings(parent);
    std::sort(got.begin(), got.end());
    // The wall faces back along -Z, a heading of 180. One shot takes the normal itself; three add
    // one on either side at 45 degrees, which gives 135 and -135.
    const std::vector<float> want = k == 1 ? std::vector<float>{180} : std::vector<float>{-135, 135, 180};
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(std::fabs(got[i]), std::fabs(want[i]), 0.05) << k;
    for (FlyBulletController* shot : Flying<FlyBulletController>()) shot->DestroyBullet();
  }
}

TEST_F(SubProjectilesTest, ABounceOffAWallMirrorsTheShotAndAMissedRayStillUsesABounce) {
  Wall({0, 0, 4}, {20, 4, 0.5f}, 0);
  Frames(1);
  FlyBulletController* shot = Parent({0, 0, 3});
  shot->bulletProperty->HitReboundLayer = Mask({"Terrain"});
  shot->bulletProperty->HitReboundCount = 2;
  shot->HitRebound();
  // A head-on bounce reverses the shot. 180 and -180 are the same heading, so the sign is ignored.
  EXPECT_NEAR(std::fabs(Heading(shot->shootDic)), 180, 0.01);
  EXPECT_EQ(shot->BulletSubType, eBulletSubType::eBulletSubType_Rebound);

  // The wall spans x from -10 to 10, so a shot at x = 50 along +Z finds nothing. It still spends
  // one bounce, 2 to 1, and changes its subtype, but keeps its heading.
  FlyBulletController* open = Parent({50, 0, 0});
  open->bulletProperty->HitReboundLayer = Mask({"Terrain"});
  open->bulletProperty->HitReboundCount = 2;
  open->HitRebound();
  EXPECT_EQ(open->bulletProperty->HitReboundCount, 1);
  EXPECT_NEAR(Heading(open->shootDic), 0, 1e-4);
  EXPECT_EQ(open->BulletSubType, eBulletSubType::eBulletSubType_Rebound);
}

TEST_F(SubProjectilesTest, AHitSplitsOncePerListedLayerButNeverOffTerrain) {
  Target* target = Enemy({0, 0, 2});
  FlyBulletController* parent = Fire<FlyBulletController>(7, {0, 0, 10});
  child = std::make_shared<Property::BulletProperty>();
  // Fire is used directly here for row 7, so the child record that Parent would have made is built
  // by hand.
  child->init(2);
  parent->bulletProperty->BulletSplitCount = 2;
  parent->bulletProperty->BulletSplitAngle = 90;
  parent->bulletProperty->HitSplitBullet = child;
  // The hit is reported straight to the shot, so no flight or contact is needed. Two children for
  // each of the two listed layers make four.
  parent->BulletHitEnd(&target->gameObject());
  EXPECT_EQ(ChildHeadings(parent).size(), 4u);  // "Enemy" is listed twice
  EXPECT_FALSE(parent->m_bUpdate);

  for (FlyBulletController* shot : Flying<FlyBulletController>()) shot->DestroyBullet();
  FlyBulletController* onWall = Fire<FlyBulletController>(7, {0, 0, 10});
  // With disappearing on hit turned off, only the terrain rule can end this shot.
  onWall->bulletProperty->IsHitDisappear = false;
  onWall->bulletProperty->BulletSplitCount = 2;
  onWall->bulletProperty->HitSplitBullet = child;
  onWall->BulletHitEnd(Wall({0, 0, 5}, {2, 2, 2}));
  EXPECT_TRUE(ChildHeadings(onWall).empty());
  EXPECT_FALSE(onWall->m_bUpdate);  // terrain ends any shot
}

TEST_F(SubProjectilesTest, TwoFlySplitStagesDueInOneStepFireLaterFirst) {
  FlyBulletController* parent = Parent();
  Property::BulletProperty& settings = *parent->bulletProperty;
  settings.FlySplitBullet = child;
  settings.BulletFlySplitCount = {1, 2};
  settings.BulletFlySplitAngle = {90, 90};
  settings.BulletFlyCreateTime = {0.2f, 0.4f};
  // One flag for each stage, false while that stage has yet to fire; the list has to match the
  // stage lists in length.
  parent->IsflyCreateBullet = {false, false};
  // At 0.45 s both stages are due, yet one call fires a single stage, the later one. The earlier
  // stage follows on the next call, and the third call finds both flags used up.
  parent->UpdateFlyCreateBullet(0.45f);
  EXPECT_EQ(ChildHeadings(parent).size(), 2u);  // the 0.4 s stage of two
  parent->UpdateFlyCreateBullet(0.46f);
  EXPECT_EQ(ChildHeadings(parent).size(), 3u);  // then the 0.2 s stage of one
  parent->UpdateFlyCreateBullet(0.47f);
  EXPECT_EQ(ChildHeadings(parent).size(), 3u);
}

TEST_F(SubProjectilesTest, APassThroughShotGoesOnLevelInTheSameDirection) {
  FlyBulletController* parent = Parent();
  parent->bulletProperty->HitAcrossBullet = child;
  // The direction is tilted upwards on purpose: equal x and z give a heading of 45, and the child
  // must lose the height.
  parent->shootDic = engine::math::Normalize(engine::Vec3(1, 0.5f, 1));
  parent->BulletAcross();
  std::vector<FlyBulletController*> shots = Flying<FlyBulletController>();
  ASSERT_EQ(shots.size(), 2u);
  // The search order is not relied on, so the child is whichever of the two is not the parent.
  FlyBulletController* across = shots[0] == parent ? shots[1] : shots[0];
  EXPECT_EQ(across->BulletSubType, eBulletSubType::eBulletSubType_Across);
  EXPECT_NEAR(Heading(across->shootDic), 45, 0.01);
  EXPECT_FLOAT_EQ(across->shootDic.y, 0);
}

}  // namespace
