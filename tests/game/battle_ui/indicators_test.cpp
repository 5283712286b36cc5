// The finder arrows on the vehicle, and the screen-edge arrow's placing.
#include <gtest/gtest.h>

#include <vector>

#include "engine/physics/physics.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"
#include "game/battle_ui/indicators.h"
#include "game/combat/base_controller.h"
#include "tests/game/levels/levels_fixture.h"

namespace {

// An enemy whose Death() does nothing, so the object stays in the world and a test decides how a
// death is told: by raising the death event or by clearing IsAlive.
class Target : public BaseController {
 public:
  void Death() override {}
};

// Builds a finder with a trigger box as its view and hands it arrows, enemies and chests. Box
// contacts tell which enemies are in view, while timed checks give the arrows their targets.
class FinderTest : public levels_test::LevelsTest {
 protected:
  void SetUp() override {
    LevelsTest::SetUp();
    Start();
    engine::GameObject* object = world().CreateObject("Finder");
    auto* box = object->AddComponent<engine::BoxCollider>();
    // The box reaches 10 units from its centre in x and z, so an enemy at 3 is in view and one at
    // 40 is not.
    box->SetSize({20, 4, 20});
    box->SetTrigger(true);
    finder = object->AddComponent<CheckObjectInScreen>();
    // Both checks are due every half second, so Seconds(0.6f) spans at least one of them.
    finder->CheckEnemyTime = 0.5f;
    finder->CheckChestTime = 0.5f;
  }
  // Appends the arrow to whichever list is given, enemy or chest; the order of the calls is the
  // order in which arrows get targets.
  FindObjectArrow* Arrow(std::vector<engine::Ref<FindObjectArrow>>& into) {
    engine::GameObject* object = world().CreateObject("Arrow", &finder->gameObject());
    engine::GameObject* model = world().CreateObject("Model", object);
    // Starts hidden, so that an active model proves the arrow was switched on.
    model->SetActive(false);
    auto* arrow = object->AddComponent<FindObjectArrow>();
    arrow->ArrowRender = &model->transform();
    into.emplace_back(arrow);
    return arrow;
  }
  Target* Enemy(engine::Vec3 at) {
    engine::GameObject* object = world().CreateObject("Enemy");
    object->SetLayer(world().layers().IndexOf("Enemy"));
    object->transform().SetPosition(at);
    // Gives the enemy a body that can touch the finder's box; without a collider it would not
    // count as in view.
    object->AddComponent<engine::SphereCollider>()->SetRadius(0.5f);
    return object->AddComponent<Target>();
  }
  engine::GameObject* Chest(float distance) {
    engine::GameObject* object = world().CreateObject("Chest");
    object->transform().SetPosition({distance, 0, 0});
    // Listed at once, so a chest needs no further call before the next check.
    finder->AddChest(object);
    return object;
  }
  // The extra frame makes up for the cut to a whole number: 0.6 s gives 36 or, after float error,
  // 35, plus one.
  void Seconds(float s) { Frames(static_cast<int>(s * 60) + 1); }
  // Asks bUpdate first, since Target may still hold an earlier object while the arrow is hidden.
  static engine::Transform* Shown(const FindObjectArrow* arrow) {
    return arrow->bUpdate ? arrow->Target.Get() : nullptr;
  }

  CheckObjectInScreen* finder = nullptr;
};

// Three enemies share two arrows, which go out in the order of listing.
TEST_F(FinderTest, EnemyArrowsPointAtListedEnemiesOnlyWhileNoneIsInView) {
  FindObjectArrow* a0 = Arrow(finder->EnemyArrows);
  FindObjectArrow* a1 = Arrow(finder->EnemyArrows);
  Target* e0 = Enemy({40, 0, 0});
  Target* e1 = Enemy({0, 0, 40});
  Target* e2 = Enemy({-40, 0, 0});
  for (Target* e : {e0, e1, e2}) finder->AddEnemy(e);
  finder->AddEnemy(e0);
  ASSERT_EQ(finder->Enemys.size(), 3u) << "an enemy is listed once";

  Seconds(0.6f);
  EXPECT_EQ(Shown(a0), &e0->transform());
  EXPECT_EQ(Shown(a1), &e1->transform()) << "the third enemy gets no arrow";
  EXPECT_TRUE(a0->ArrowRender->gameObject().activeSelf());

  // One enemy walking into the view hides every arrow at once.
  e2->transform().SetPosition({3, 0, 0});
  // Two frames are too few for the next timed check, so it is the entry into the box that hides
  // the arrows.
  Frames(2);
  EXPECT_EQ(finder->EnemyObjectInTrigger.size(), 1u);
  EXPECT_FALSE(a0->bUpdate);
  EXPECT_FALSE(a1->bUpdate);
  EXPECT_FALSE(a0->ArrowRender->gameObject().activeSelf());

  // Its death takes it off both lists, and the arrows come back at the next check.
  e2->DeathHander().Raise(e2);
  // Both lists are read straight after the event, with no frame between, so the handler itself
  // must take the enemy off.
  EXPECT_EQ(finder->Enemys.size(), 2u);
  EXPECT_TRUE(finder->EnemyObjectInTrigger.empty());
  Seconds(0.6f);
  EXPECT_EQ(Shown(a0), &e0->transform());
}

// The enemy in view is never passed to AddEnemy, so its place in the trigger list comes from the
// box contact alone.
TEST_F(FinderTest, AnEnemyThatDiesInViewUnlistedNoLongerHidesTheArrows) {
  FindObjectArrow* arrow = Arrow(finder->EnemyArrows);
  Target* far = Enemy({40, 0, 0});
  finder->AddEnemy(far);
  // One of a stretch not yet entered: in view, but never listed.
  Target* near = Enemy({3, 0, 0});
  Frames(2);
  ASSERT_EQ(finder->EnemyObjectInTrigger.size(), 1u);
  // A rebirth inside the view switches its collider off and on: still one in view.
  near->GetComponent<engine::SphereCollider>()->SetEnabled(false);
  Frames(2);
  near->GetComponent<engine::SphereCollider>()->SetEnabled(true);
  Frames(2);
  // The count must be back at one: neither lost when the collider went off nor doubled when it
  // came on.
  EXPECT_EQ(finder->EnemyObjectInTrigger.size(), 1u);
  Seconds(0.6f);
  // A listed enemy is far away, yet one unlisted enemy in view is enough to keep the arrow hidden.
  EXPECT_FALSE(arrow->bUpdate);

  // It dies as a pooled enemy does: collider off, parked far away.
  near->IsAlive = false;
  near->GetComponent<engine::SphereCollider>()->SetEnabled(false);
  near->transform().SetPosition({-9999, -9999, -9999});
  // No death event is raised here, so the finder has to drop the entry by itself before the arrow
  // can return.
  Seconds(0.6f);
  EXPECT_TRUE(finder->EnemyObjectInTrigger.empty());
  EXPECT_EQ(Shown(arrow), &far->transform());
}

TEST_F(FinderTest, ChestArrowsPointAtTheNearestChestsWithinTheBand) {
  FindObjectArrow* c0 = Arrow(finder->CheckArrows);
  FindObjectArrow* c1 = Arrow(finder->CheckArrows);
  struct Case {
    std::vector<float> distances;
    std::vector<float> shown;  // the distances the two arrows point at, nearest first
  };
  const Case cases[] = {
      {{120, 60}, {}},  // the nearest is within 80: none at all
      {{160, 100, 140}, {100, 140}},
      {{200, 170}, {}},  // beyond 150
  };
  // In the first case the chest at 60 hides even the one at 120. In the second, 100 and 140 are
  // sorted nearest first and 160 is out of range.
  for (const Case& c : cases) {
    std::vector<engine::GameObject*> chests;
    for (float d : c.distances) chests.push_back(Chest(d));
    Seconds(0.6f);
    std::vector<float> shown;
    for (FindObjectArrow* arrow : {c0, c1})
      if (engine::Transform* t = Shown(arrow)) shown.push_back(t->position().x);
    EXPECT_EQ(shown, c.shown);
    // Empties the list for the next case, whose distances would otherwise mix with these.
    for (engine::GameObject* chest : chests) finder->OnOpenChest(chest);
    EXPECT_TRUE(finder->Chests.empty());
    // One frame is enough: hiding on an empty list does not wait for the next timed check.
    Frames(1);
    EXPECT_FALSE(c0->bUpdate) << "no chest left: every chest arrow hides";
  }
}

TEST_F(FinderTest, DestroyedChestsLeaveTheWalkAndTheirArrow) {
  FindObjectArrow* c0 = Arrow(finder->CheckArrows);
  engine::GameObject* near = Chest(100);
  engine::GameObject* gone = Chest(110);
  engine::GameObject* far = Chest(120);
  Seconds(0.6f);
  EXPECT_EQ(Shown(c0), &near->transform());
  // Destroyed without OnOpenChest, so the finder still lists both until its walk meets the dead
  // entries.
  world().Destroy(near);
  world().Destroy(gone);
  Seconds(0.6f);
  EXPECT_EQ(finder->Chests.size(), 1u);
  EXPECT_EQ(Shown(c0), &far->transform());
  world().Destroy(far);
  Seconds(0.6f);
  EXPECT_FALSE(c0->bUpdate) << "the arrow of a destroyed chest hides once no arrow is shown";
}

// Positions are measured from the canvas centre. Half of 1200 by 1920 is 600 by 960, and the
// margins of 60 and 80 leave 540 and 880 as the furthest an arrow may stand.
TEST(ArrowLockAtTest, TheArrowKeepsInsideTheMarginsAndTurnsTowardItsPoint) {
  const engine::Vec2 canvas(1200, 1920);
  // Left of the centre at its height: held inside the left margin, turned to 270.
  const engine::Vec2 left = ArrowLockAt::ClampToCanvas({-900, 0}, canvas, 60, 80);
  EXPECT_FLOAT_EQ(left.x, -540);
  EXPECT_FLOAT_EQ(left.y, 0);
  // Angles run counterclockwise from straight down: right is 90, up 180, left 270, and down itself
  // reads 360, not 0.
  EXPECT_NEAR(ArrowLockAt::ArrowAngle(left), 270, 1e-3);
  EXPECT_NEAR(ArrowLockAt::ArrowAngle({300, 0}), 90, 1e-3);
  EXPECT_NEAR(ArrowLockAt::ArrowAngle({0, 500}), 180, 1e-3);
  EXPECT_NEAR(ArrowLockAt::ArrowAngle({0, -500}), 360, 1e-3);
  const engine::Vec2 corner = ArrowLockAt::ClampToCanvas({2000, -2000}, canvas, 60, 80);
  EXPECT_FLOAT_EQ(corner.x, 540);
  EXPECT_FLOAT_EQ(corner.y, -880);
}

}  // namespace
