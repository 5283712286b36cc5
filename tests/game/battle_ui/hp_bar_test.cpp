/*
 * Checks how a unit's health bar turns losses into up to three mask chunks, and how its number and
 * delayed fill follow the health. Tests set the health of a fixture unit, let frames or direct
 * mask steps pass, then read the chunks, the remembered mask value and the fills.
 */
#include <gtest/gtest.h>

#include "engine/canvas/canvas.h"
#include "engine/scene/game_object.h"
#include "game/battle_ui/hp_bar.h"
#include "game/battle_ui/job_controller.h"
#include "tests/game/battle_ui/battle_ui_fixture.h"

namespace battle_ui_test {
namespace {

using BattleHud::UIHpBar;

class HpBarTest : public BattleUiTest {
 protected:
  UIHpBar& Bar(BarUnit& unit) { return *static_cast<UIHpBar*>(unit._HeadBloodBar); }
  // Counts the chunks whose objects are active, from 0 to 3; an active chunk is one still in use.
  int ActiveChunks(UIHpBar& bar) {
    int n = 0;
    for (auto* chunk : {bar.MaskImage1.Get(), bar.MaskImage2.Get(), bar.MaskImage3.Get()})
      n += chunk->gameObject().activeSelf() ? 1 : 0;
    return n;
  }
};

TEST_F(HpBarTest, SmallLossesGatherIntoOneChunkAndAHealOnlyRaisesTheMark) {
  BarUnit& unit = Unit({0, 0, 0});
  UIHpBar& bar = Bar(unit);
  // With full health at 100, a chunk needs a gathered loss of 10 points.
  bar.MinMaskWidthValue = 0.1f;
  Frames(2);
  const float fullWidth = bar.MaskMaxWidth;
  ASSERT_GT(fullWidth, 0);

  unit.SetCurHP(95);
  Frames(2);
  EXPECT_EQ(ActiveChunks(bar), 0) << "a loss of 0.05 is below the chunk threshold";
  // The mark was still at 1, so the loss is now 1 - 0.9 = 0.1 and reaches the threshold.
  unit.SetCurHP(90);
  Frames(2);
  ASSERT_EQ(ActiveChunks(bar), 1);
  EXPECT_NEAR(bar.MaskImage1->sizeDelta.x, 0.1f * fullWidth, 0.01f) << "the chunk covers both losses";
  // The chunk begins where the remaining health ends, at 0.9 of the full width.
  EXPECT_NEAR(bar.MaskImage1->transform().localPosition().x, bar.MaskStartPos.x + 0.9f * fullWidth, 0.01f);
  EXPECT_FLOAT_EQ(bar.MaskValue, 0.9f);

  unit.SetCurHP(100);
  Frames(1);
  EXPECT_FLOAT_EQ(bar.MaskValue, 1.0f);
  EXPECT_EQ(ActiveChunks(bar), 1) << "a heal makes no chunk";
  Frames(60);
  EXPECT_EQ(ActiveChunks(bar), 0) << "chunks fold away once their tween ends";
}

TEST_F(HpBarTest, AFourthLossWaitsForAFreeChunkAndThenCoversAllSinceTheThird) {
  BarUnit& unit = Unit({0, 0, 0});
  UIHpBar& bar = Bar(unit);
  bar.IsShowMask = false;  // steps driven by hand below
  Frames(1);
  // Sets the mark to full, so that the first step sees a loss of 0.2.
  bar.MaskValue = 1;
  // Three losses of 0.2 take one chunk each and leave the mark at 0.4.
  for (float hp : {80.0f, 60.0f, 40.0f}) {
    unit.SetCurHP(hp);
    bar.UpdateMask();
  }
  ASSERT_EQ(ActiveChunks(bar), 3);
  unit.SetCurHP(20);
  bar.UpdateMask();
  unit.SetCurHP(10);
  bar.UpdateMask();
  EXPECT_FLOAT_EQ(bar.MaskValue, 0.4f) << "all three busy: the loss gathers";
  Frames(60);  // the chunks' tweens end
  ASSERT_EQ(ActiveChunks(bar), 0);
  bar.UpdateMask();
  ASSERT_EQ(ActiveChunks(bar), 1);
  // One chunk covers both waiting losses: 0.4 down to 0.1 is 0.3 of the width.
  EXPECT_NEAR(bar.MaskImage1->sizeDelta.x, 0.3f * bar.MaskMaxWidth, 0.01f);
}

TEST_F(HpBarTest, TheNumberIsRoundedUpAndTheDelayedFillEasesToTheValue) {
  BarUnit& unit = Unit({0, 0, 0}, "Tambour/PlayerHpBar");
  UIHpBar& bar = Bar(unit);
  struct Case {
    float hp;
    const char* shown;
  };
  // A sliver of health such as 0.2 still shows 1, so 0 is shown for an empty bar.
  for (Case c : {Case{12.1f, "13"}, Case{12.0f, "12"}, Case{0.2f, "1"}, Case{0, "0"}}) {
    bar.SetHpText(c.hp);
    EXPECT_EQ(bar.HpPoint->text, c.shown) << c.hp;
  }
  unit.SetCurHP(50);
  EXPECT_FLOAT_EQ(bar.HpImage->fillAmount, 0.5f);
  EXPECT_GT(bar.MaskDelayImage->fillAmount, 0.5f) << "the delayed fill starts where it was";
  Frames(60);
  EXPECT_FLOAT_EQ(bar.MaskDelayImage->fillAmount, 0.5f);
  EXPECT_EQ(bar.HpPoint->text, "50");
}

TEST_F(HpBarTest, AnEmptyBarMakesNoChunk) {
  BarUnit& unit = Unit({0, 0, 0});
  UIHpBar& bar = Bar(unit);
  unit.SetCurHP(0);
  // Puts the mark level with the health, so there is no loss left to show.
  bar.MaskValue = 0;
  Frames(3);
  EXPECT_EQ(ActiveChunks(bar), 0);
}

}  // namespace
}  // namespace battle_ui_test
