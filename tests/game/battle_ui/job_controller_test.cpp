/*
 * Checks the job controller that moves many health bars over their units once a frame. Units enter
 * and leave packed arrays of nodes and bar rects; after a frame, each bar's position is compared
 * with the pixel where the fixture's camera should put its node. Switching the camera off,
 * destroying a node and filling the arrays probe the edges of that loop.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "game/battle_ui/job_controller.h"
#include "tests/game/battle_ui/battle_ui_fixture.h"

namespace battle_ui_test {
namespace {

class JobControllerTest : public BattleUiTest {
 protected:
  JobController& Jobs() { return JobController::I(); }
  // Where the fixture's camera puts a point of the world, in window pixels.
  static engine::Vec2 Pixel(engine::Vec3 world) { return {(world.x * 0.1f + 1) * 300, (world.y * 0.1f + 1) * 480}; }
  static engine::Vec2 BarAt(BarUnit& unit) {
    const engine::Vec3 p = unit.rect->position();
    return {p.x, p.y};
  }
  BarUnit& Enemy(engine::Vec3 at) {
    BarUnit& unit = Unit(at);
    Jobs().AddToJobForEnemyHP(unit);
    return unit;
  }
};

// Allows a hundredth of a pixel for float error in the projection.
void ExpectNear(engine::Vec2 a, engine::Vec2 b) {
  EXPECT_NEAR(a.x, b.x, 0.01f);
  EXPECT_NEAR(a.y, b.y, 0.01f);
}

TEST_F(JobControllerTest, BarsStandOverTheirNodesAfterEachFrame) {
  BarUnit& a = Enemy({2, 3, 0});
  BarUnit& b = Enemy({-4, 1, 5});
  EXPECT_TRUE(a.IsJobUpdateHPbar);
  Frames(1);
  // The node sits one unit above its unit, so y = 3 is expected at 4: (2 * 0.1 + 1) * 300 = 360
  // and (4 * 0.1 + 1) * 480 = 672.
  ExpectNear(BarAt(a), Pixel({2, 4, 0}));
  ExpectNear(BarAt(b), Pixel({-4, 2, 5}));
  a.transform().SetPosition({1, -2, 0});
  Frames(1);
  ExpectNear(BarAt(a), Pixel({1, -1, 0}));
}

TEST_F(JobControllerTest, RemovingFromTheMiddleMovesTheLastIntoItsPlace) {
  BarUnit& a = Enemy({0, 0, 0});
  BarUnit& b = Enemy({1, 0, 0});
  BarUnit& c = Enemy({2, 0, 0});
  Jobs().RemoveJobsForEnemyHP(b);
  ASSERT_EQ(Jobs().Count(), 2);
  // Both arrays must change together, since a node and its bar are matched by index. Order is not
  // kept: c moves from slot 2 to slot 1.
  EXPECT_EQ(Jobs().m_HpNodeAccessArray[1], c.HpAttachNode.Get());
  EXPECT_EQ(Jobs().m_HpRectAccessArray[1], c.rect.Get());
  EXPECT_TRUE(b.IsJobUpdateHPbar) << "the flag stays set";
  Frames(1);
  // The removed bar is no longer driven, so it must stay here when its unit moves.
  const engine::Vec2 parked = BarAt(b);
  b.transform().SetPosition({5, 5, 0});
  c.transform().SetPosition({3, 0, 0});
  Frames(1);
  ExpectNear(BarAt(b), parked);
  ExpectNear(BarAt(c), Pixel({3, 1, 0}));
  ExpectNear(BarAt(a), Pixel({0, 1, 0}));
}

TEST_F(JobControllerTest, AFrameWithoutCameraNeitherSchedulesNorCompletes) {
  BarUnit& a = Enemy({0, 0, 0});
  Frames(1);
  const engine::Vec2 before = BarAt(a);
  // Without a camera the bar keeps its last place; the unit's move is caught up once the camera
  // returns.
  cameraOn = false;
  a.transform().SetPosition({4, 4, 0});
  Frames(1);
  EXPECT_TRUE(Jobs().PauseJob);
  ExpectNear(BarAt(a), before);
  cameraOn = true;
  Frames(1);
  EXPECT_FALSE(Jobs().PauseJob);
  ExpectNear(BarAt(a), Pixel({4, 5, 0}));
}

TEST_F(JobControllerTest, ABarWhoseNodeIsGoneKeepsItsPlace) {
  BarUnit& a = Enemy({2, 0, 0});
  Frames(1);
  const engine::Vec2 before = BarAt(a);
  world().Destroy(&a.HpAttachNode->gameObject());
  Frames(2);
  ExpectNear(BarAt(a), before);
  // The entry stays counted after its node is destroyed; it leaves through the explicit removal
  // below.
  EXPECT_EQ(Jobs().Count(), 1);
  // Torn down after its node went: the entry still leaves, or it would hold a
  // slot for the rest of the run.
  Jobs().RemoveJobsForEnemyHP(a);
  EXPECT_EQ(Jobs().Count(), 0);
}

TEST_F(JobControllerTest, TwiceAddedStaysTwiceAndPastCapacityTheUnitPlacesItsOwn) {
  BarUnit& a = Enemy({0, 0, 0});
  // Entries are not checked for duplicates, and one removal takes out one entry, so adds and
  // removals have to be paired.
  Jobs().AddToJobForEnemyHP(a);
  EXPECT_EQ(Jobs().Count(), 2);
  Jobs().RemoveJobsForEnemyHP(a);
  EXPECT_EQ(Jobs().Count(), 1);

  // Fills exactly the slots left, so that the next unit is the first without room.
  const int room = Jobs().AllocHpCount - Jobs().Count();
  std::vector<BarUnit*> units;
  for (int i = 0; i < room; ++i) units.push_back(&Enemy({0, 0, 0}));
  ASSERT_EQ(Jobs().Count(), Jobs().AllocHpCount);
  BarUnit& late = Unit({1, 1, 0});
  late.IsJobUpdateHPbar = true;  // left over from an earlier life in the pool
  Jobs().AddToJobForEnemyHP(late);
  EXPECT_EQ(Jobs().Count(), Jobs().AllocHpCount);
  // The refused add clears the stale flag; left set, it would claim that the job still moves this
  // bar.
  EXPECT_FALSE(late.IsJobUpdateHPbar);
  Frames(1);
  for (BarUnit* unit : units) ExpectNear(BarAt(*unit), Pixel({0, 1, 0}));
}

TEST_F(JobControllerTest, TheJobFlagReadsAsOneByte) {
  struct Case {
    bool in;
    uint8_t byte;
    const char* text;
  };
  for (Case c : {Case{true, 1, "true"}, Case{false, 0, "false"}}) {
    boolean b(c.in);
    EXPECT_EQ(b.boolValue, c.byte);
    EXPECT_EQ(static_cast<bool>(b), c.in);
    EXPECT_EQ(b.ToString(), c.text);
  }
  boolean odd;
  // Written to the byte directly, as the constructor takes a bool and could not produce a 2.
  odd.boolValue = 2;
  EXPECT_FALSE(static_cast<bool>(odd)) << "only 1 reads as true";
}

}  // namespace
}  // namespace battle_ui_test
