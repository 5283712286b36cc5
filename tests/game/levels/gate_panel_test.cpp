// A segment's gate panel: the segment's number, and how much of its main waves
// is down while the player fights there.
#include <string>

#include "engine/animation/animator.h"
#include "engine/canvas/canvas.h"
#include "game/battle_ui/progress_widgets.h"
#include "game/enemies/update_enemys.h"
#include "game/levels/terrain_logic.h"
#include "tests/game/levels/battle_flow_fixture.h"

namespace {

using levels_test::BattleFlowTest;

// Builds a level whose segment carries a world-space gate panel with two labels, and follows that
// panel from before the player enters until the segment passes. The segment text is written before
// Start and played as level 902. The test then drives the segment by hand: it activates the
// terrain, sets one wave's tally and clears the waves, with frames between so that the labels can
// catch up.
class GatePanelTest : public BattleFlowTest {};

TEST_F(GatePanelTest, TheGateShowsItsNumberAndTheMainWavesKillShare) {
  std::string segment =
      Segment("A", 2, "MoveConditionType_KillEnemy", "UpdateEnemyType_OnTrigger", "    GatePassUI Gate\n");
  segment += R"(  child Gate
    active false
    component Canvas
      renderMode WorldSpace
    component RectTransform
      sizeDelta 400 200
    component SceneLevelPassUI
      AreaText Gate/Area
      ProgressText Gate/Progress
    child Area
      component RectTransform
      component Label
    child Progress
      component RectTransform
      component Label
)";
  // The same text serves for the three segments, so whichever is picked, Terrain(0) has the gate.
  WriteLevels(segment, segment, segment);
  Start();
  Play(902);
  TerrainLogic* terrain = Terrain(0);
  ASSERT_NE(terrain, nullptr);
  SceneLevelPassUI* gate = terrain->GatePassUI.Get();
  ASSERT_NE(gate, nullptr);
  EXPECT_EQ(gate->AreaText->text, "1");
  EXPECT_FALSE(gate->gameObject().activeSelf()) << "shown once the player is in";

  terrain->ActiveTerrain();
  terrain->EnableEnemyPoints();
  // Half of one wave out of two main waves: 0.5 / 2 = 0.25, which the label shows as "25%".
  Point(terrain, 0)->Tally().progress = 0.5f;
  Frames(2);
  EXPECT_TRUE(gate->gameObject().activeSelf());
  EXPECT_EQ(gate->ProgressText->text, "25%");
  // With both waves cleared the share is 2 / 2, and the segment stops updating.
  for (int w = 0; w < 2; ++w) Clear(terrain, w);
  Frames(3);
  EXPECT_EQ(gate->ProgressText->text, "100%");
  EXPECT_FALSE(terrain->IsUpdate) << "the segment passed";
}

}  // namespace
