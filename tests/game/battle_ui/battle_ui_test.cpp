/*
 * Checks the battle screen by calling it directly and reading back the objects, images and texts
 * it drives. The fixture makes the screen from its template on first use and runs one frame so
 * that it starts; tests about the time before start-up make their own and skip that frame.
 * Animations, fades and delays move only when frames are run, at 1/60 s each, so the frame counts
 * stand for durations. The cases go through head bars, boss bars, the flash, the gold counter, the
 * accessory counter and the guides.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/animation/animator.h"
#include "engine/canvas/canvas.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "game/battle_ui/battle_ui.h"
#include "game/battle_ui/hp_bar.h"
#include "game/core/scene_mgr.h"
#include "game/data/server_data_manager.h"
#include "game/data/server_progress_datas.h"
#include "tests/game/battle_ui/battle_ui_fixture.h"

namespace battle_ui_test {
namespace {

class BattleHudTest : public BattleUiTest {
 protected:
  // The name is set before the bar is handed over, because clearing a segment decides by name
  // which bars stay.
  engine::GameObject* Bar(const std::string& name) {
    engine::GameObject* bar = MouldFactory::createFromMould("BattleUI/EnemyHpBar");
    bar->SetName(name);
    Hud().AddHpBar(bar);
    return bar;
  }
};

TEST_F(BattleHudTest, ClearingASegmentKeepsGuardedBarsAndLeavesEveryObjectToItsOwner) {
  engine::GameObject* enemy = Bar("EnemyHpBar");
  engine::GameObject* guarded = Bar("GuardedUnitHpBar (copy)");
  Bar("Another");
  ASSERT_EQ(Hud().AllHpBar.size(), 3u);
  EXPECT_EQ(&enemy->transform().parent()->gameObject(), Hud().HPCanvas.Get());
  // Both plain bars leave the list and only the guarded one stays, although its name carries a
  // suffix. The match is therefore not on the exact name.
  Hud().ClearEnemyHpBar();
  ASSERT_EQ(Hud().AllHpBar.size(), 1u);
  EXPECT_EQ(Hud().AllHpBar[0].Get(), guarded);
  EXPECT_TRUE(enemy->IsAlive());

  // This drops every bar from the list, guarded ones included, and detaches them, but the objects
  // live on. ClearAllHpBar below destroys them as well.
  Hud().ClearHpBar();
  EXPECT_TRUE(Hud().AllHpBar.empty());
  EXPECT_EQ(Hud().HPCanvas->transform().childCount(), 0u) << "bars are moved out from under the HUD";
  EXPECT_TRUE(guarded->IsAlive());

  engine::GameObject* last = Bar("Last");
  Hud().ClearAllHpBar();
  EXPECT_FALSE(last->IsAlive());
  EXPECT_TRUE(Hud().AllHpBar.empty());
}

TEST_F(BattleHudTest, TheBossBarsShowAndHideWithTheirArmour) {
  BattleUI& hud = Hud();
  engine::GameObject& boss = *hud.BossHpObject;
  engine::GameObject& arm = hud.BossArmBar->gameObject();
  EXPECT_FALSE(boss.activeSelf()) << "hidden at start-up";
  hud.ShowBossHpBar(true);
  EXPECT_TRUE(boss.activeSelf());
  EXPECT_TRUE(arm.activeSelf());
  // The fraction drives the fill and the second number is what the text shows.
  hud.SetBossCurHp(0.5f, 600);
  EXPECT_FLOAT_EQ(hud.BossHpBar->HpImage->fillAmount, 0.5f);
  EXPECT_EQ(hud.BossHpBar->HpPoint->text, "600");
  hud.SetBossCurArm(0, 0);
  EXPECT_FALSE(arm.activeSelf()) << "an armour of 0 hides its bar";
  hud.SetBossCurArm(0.7f, 70);
  EXPECT_FLOAT_EQ(hud.BossArmBar->CurValue(), 0.0f) << "a hidden armour bar takes nothing";

  // The first call brings the armour bar back after it was hidden, so the second has something to
  // hide.
  hud.ShowBossHpBar(true);
  hud.ShowBossHpBar(false);
  EXPECT_FALSE(arm.activeSelf()) << "a boss without armour hides an earlier boss's";
  hud.HideBossHpBar(false);
  EXPECT_TRUE(boss.activeSelf()) << "the Hide animation runs on the object";
  // Forty frames are about 0.67 s, enough for the Hide animation to reach its end.
  Frames(40);
  EXPECT_FALSE(boss.activeSelf()) << "and switches it off at its end";

  hud.ShowBossHpBar(false);
  // Switching the object off is the animation's work, so without the animator only the immediate
  // hide, with true, turns it off.
  world().Destroy(boss.GetComponent<engine::Animator>());
  hud.HideBossHpBar(false);
  Frames(40);
  EXPECT_TRUE(boss.activeSelf()) << "without an animator a gentle hide leaves it shown";
  hud.HideBossHpBar(true);
  EXPECT_FALSE(boss.activeSelf());
}

// Start-up hides the boss bar, and here it runs after the bar was shown. The object is made by
// hand because Hud() would already have run the first frame.
TEST_F(BattleHudTest, ABossBarShownBeforeTheScreensStartStaysShown) {
  engine::GameObject* object = MouldFactory::createFromMould("BattleUI/BattleUI");
  BattleUI* fresh = object->GetComponent<BattleUI>();
  fresh->ShowBossHpBar(false);
  Frames(40);
  EXPECT_TRUE(fresh->BossHpObject->activeSelf());
  EXPECT_FLOAT_EQ(fresh->BossHpObject->GetComponent<engine::canvas::CanvasGroup>()->alpha, 1);
}

TEST_F(BattleHudTest, TheCanvasHasNoSizeBeforeStartUp) {
  engine::GameObject* object = MouldFactory::createFromMould("BattleUI/BattleUI");
  BattleUI* fresh = object->GetComponent<BattleUI>();
  EXPECT_EQ(fresh->GetCanvasSize(), engine::Vec2(0));
  Frames(2);
  const engine::Vec2 size = fresh->GetCanvasSize();
  EXPECT_GT(size.x, 0);
  // Only the proportion is compared, 960 / 600 = 1.6 as in the fixture's viewport, so the canvas
  // may use units of its own.
  EXPECT_NEAR(size.y / size.x, 960.0f / 600.0f, 0.01f);
}

TEST_F(BattleHudTest, ASecondFlashRestartsTheFillAndTheFirstStillFadesOut) {
  BattleUI& hud = Hud();
  engine::canvas::Image& flash = *hud.ScreenFlashImage;
  hud.OnScreenFlash();
  EXPECT_TRUE(flash.gameObject().activeSelf());
  Frames(6);  // 0.1 s into a 0.2 s fill
  const float partway = flash.fillAmount;
  EXPECT_GT(partway, 0);
  EXPECT_LT(partway, 1);
  hud.OnScreenFlash();
  EXPECT_FLOAT_EQ(flash.fillAmount, 0) << "the running tween jumps to its end, then the fill starts over";
  // Half a second is well past the 0.2 s fill, and two more seconds let the fade empty it.
  Frames(30);
  EXPECT_FLOAT_EQ(flash.fillAmount, 1);
  Frames(120);
  EXPECT_FLOAT_EQ(flash.fillAmount, 0);
  EXPECT_TRUE(flash.gameObject().activeSelf()) << "it stays up, empty, until hidden";
  hud.HideScreenFlash();
  EXPECT_FALSE(flash.gameObject().activeSelf());
}

// If a new pop took the size in mid-growth as its resting size, quick coins would leave the
// counter larger for good. The exact 1 at the end rules that out.
TEST_F(BattleHudTest, EveryCoinRestartsTheGoldPopFromItsRestingSize) {
  BattleUI& hud = Hud();
  engine::Transform& counter = hud.disGoldCount->transform();
  hud.StartGoldEffect();
  Frames(3);
  const float grown = counter.localScale().x;
  EXPECT_GT(grown, 1);
  hud.StartGoldEffect();
  Frames(1);
  EXPECT_LT(counter.localScale().x, grown + 0.5f);
  Frames(30);
  EXPECT_FLOAT_EQ(counter.localScale().x, 1);
  hud.SetGoldCount("120");
  EXPECT_EQ(hud.disGoldCount->text, "120");
}

TEST_F(BattleHudTest, TheAccessoryCounterClampsAndLightsWhenFull) {
  engine::GameObject* object = MouldFactory::createFromMould("BattleUI/RandomChallengeBattleUI");
  // The lookup by base class finds the derived screen on the object; the cast gives access to its
  // counter.
  auto* hud = dynamic_cast<RandomChallengeBattleUI*>(object->GetComponent<BattleUI>());
  ASSERT_NE(hud, nullptr);
  Frames(1);
  TambourProgressBar& bar = *hud->AccInfoBar;
  bar.InitBar(1, 5);
  EXPECT_EQ(bar.CountText->text, "1/5");
  EXPECT_FLOAT_EQ(bar.SliderBar->value, 0) << "the first count does not move the slider";
  // Five less the one already held leaves 4, which the message has to mention.
  EXPECT_NE(bar.TextMesseage->text.find('4'), std::string::npos);
  struct Case {
    float value;
    const char* shown;
    bool full;
  };
  // Values outside 0 to 5 are clamped before they are shown, -2 to 0 and 9 to 5, and the Full flag
  // is set only at the maximum.
  for (Case c : {Case{3, "3/5", false}, Case{-2, "0/5", false}, Case{9, "5/5", true}}) {
    bar.SetValue(c.value, true);
    EXPECT_EQ(bar.CountText->text, c.shown);
    EXPECT_EQ(bar.MaxAni->GetBool("Full"), c.full) << c.value;
  }
  hud->ShowProgressUI(false);
  EXPECT_FALSE(bar.gameObject().activeSelf()) << "the counter stands in for the level strip";
}

TEST_F(BattleHudTest, ANormalGuideShowsItsCardAndItsCloseButtonAdvancesTheStep) {
  BattleUI& hud = Hud();
  auto& guide = ServerDataManager::I().newGuideData();
  // The step starts at the guide being shown, so closing the card can be seen to move it from 1 to
  // 2.
  guide.GuideStep = 1;
  hud.ShowNewGuide(1);
  engine::GameObject& root = *hud.NewGuideObject;
  EXPECT_TRUE(root.activeSelf());
  engine::Transform* card = root.transform().Find("Card");
  engine::Transform* close = root.transform().Find("Card/Close");
  ASSERT_TRUE(card && close);
  EXPECT_TRUE(card->gameObject().activeSelf());
  EXPECT_NE(card->Find("Text")->gameObject().GetComponent<engine::canvas::Label>()->text.find("stick"),
            std::string::npos);
  EXPECT_FALSE(close->gameObject().activeSelf()) << "the close button waits its delay";
  // Seventy frames are about 1.17 s, longer than the button's delay.
  Frames(70);
  ASSERT_TRUE(close->gameObject().activeSelf());
  // Raising the event skips hit testing, so this covers what the button does and not whether a
  // touch reaches it.
  close->gameObject().GetComponent<engine::canvas::Button>()->onClick.Raise();
  EXPECT_FALSE(root.activeSelf());
  EXPECT_EQ(guide.GuideStep, 2);
  hud.ShowNewGuide(99);  // no such row
  EXPECT_FALSE(root.activeSelf());
}

TEST_F(BattleHudTest, AClickGuideCutsAHoleOverItsTarget) {
  BattleUI& hud = Hud();
  hud.ShowNewGuide(3);
  GuideMask& mask = *hud.ClickButtonGuideMask;
  EXPECT_TRUE(mask.gameObject().activeSelf());
  // No frame runs in this test, so the layout is brought up to date by hand before the screen
  // rectangles are read.
  app->Service<engine::canvas::CanvasSystem>().Layout();
  const engine::canvas::Rect target =
      hud.transform().Find("Top/Pause")->gameObject().GetComponent<engine::canvas::RectTransform>()->ScreenRect();
  const engine::canvas::Rect hole = mask.Hole->ScreenRect();
  // The hole is matched to the target's place on screen within one unit, which leaves room for
  // rounding between the two.
  EXPECT_NEAR(hole.x, target.x, 1);
  EXPECT_NEAR(hole.y, target.y, 1);
  EXPECT_NEAR(hole.width, target.width, 1);
  EXPECT_EQ(mask.Text->text, "Pause the fight here.");
  hud.HideNewGuide(3);
  EXPECT_FALSE(mask.gameObject().activeSelf());
}

}  // namespace
}  // namespace battle_ui_test
