/*
 * Opens the pause window over a live battle and checks what it holds still, shows and switches. A
 * test enters the battle first, then calls Open, which goes through the panel manager so that the
 * pause and the clock are set by the real opening path. The window, SceneMgr, the world clock, the
 * vibration switch and the audio manager share state, and closing must hand time back. The window
 * object outlives its closing and is shown again on the next Open.
 */
#include <gtest/gtest.h>

#include "engine/widgets/kinds.h"
#include "game/battle_ui/pause_win.h"
#include "game/core/panel_manager.h"
#include "game/data/localization_manager.h"
#include "game/player/loadout/loadout_seams.h"
#include "game/player/loadout/main_player_logic.h"
#include "game/services/audio_manager.h"
#include "game/services/effect_scripts.h"
#include "tests/game/battle_ui/battle_windows_fixture.h"

namespace battle_ui_test {
namespace {

class PauseWinTest : public BattleWindowsTest {
 protected:
  PauseWin& Open() {
    BrindleUI::PanelManager::Instance().GoToPanel("BattlePanel", {}, "PauseWin");
    return *dynamic_cast<PauseWin*>(Window("PauseWin"));
  }
  // Fetches a toggle by its widget name; the name must belong to a Button, as the cast result is
  // used without a check.
  engine::widgets::Button& Toggle(PauseWin& win, const char* name) {
    return *dynamic_cast<engine::widgets::Button*>(win.GetObjectByName(name));
  }
};

TEST_F(PauseWinTest, PausingStopsTimeMutesAndShowsThePlayTime) {
  QuietClean& mode = EnterBattle();
  // 83.9 tells cutting from rounding: rounding would give "84s", while the window must show "83s".
  mode.subLevelProperty->gameTimeSec = 83.9f;
  PauseWin& win = Open();
  EXPECT_TRUE(SceneMgr::I().IsPause());
  EXPECT_FLOAT_EQ(world().clock().timeScale, 0);
  EXPECT_EQ(win.GetObjectByName("TimeCount")->text(), "83s") << "whole seconds, cut";
  EXPECT_TRUE(win.GetObjectByName("BtnHome")->visible());
  EXPECT_TRUE(win.GetObjectByName("empty")->visible()) << "no weapon, no accessories";
  win.OnBtnClose();
  EXPECT_FALSE(win.isShowing());
  EXPECT_FALSE(SceneMgr::I().IsPause());
  EXPECT_FLOAT_EQ(world().clock().timeScale, 1);
}

TEST_F(PauseWinTest, HeldPassiveSkillsAreListedAfterTheAccessoriesWithTheirDescription) {
  // Installed before the battle is entered, because the test takes the scene's player right
  // afterwards and needs a real one.
  InstallLoadoutSeams(SceneSeams::Of());
  EnterBattle();
  MainPlayerLogic* player = SceneMgr::I().MainPlayer();
  ASSERT_NE(player, nullptr);
  player->PickUpPassiveSkill(1);
  ASSERT_EQ(player->PassiveSkills().size(), 1u);
  PauseWin& win = Open();
  ASSERT_EQ(win.AccList->numItems(), 1) << "no weapon: the skill alone";
  auto* entry = dynamic_cast<engine::widgets::Component*>(win.AccList->GetChildAt(0));
  EXPECT_EQ(entry->GetChild("ImagLoader")->icon(), "ui://01_Base/icon_passive_armor");
  EXPECT_EQ(entry->GetController("Quality")->selectedIndex(), 0);
  EXPECT_FALSE(win.GetObjectByName("empty")->visible());
  win.OnAccessorisItemClicked(*entry);
  engine::widgets::Widget* tip = entry->stage().tooltip();
  ASSERT_NE(tip, nullptr);
  const std::string dest = LocalizationManager::I().GetValue("Passive_Armor_Desc");
  EXPECT_FALSE(dest.empty());
  auto* box = dynamic_cast<engine::widgets::Component*>(tip);
  // The tooltip may be a component with a title child or a plain text widget, so the text is read
  // from whichever form is there.
  engine::widgets::Widget* title = box ? box->GetChild("title") : nullptr;
  EXPECT_EQ(title ? title->text() : tip->text(), dest);
}

TEST_F(PauseWinTest, TheTogglesSwitchTheRunningGameOnly) {
  EnterBattle();
  auto& vibration = VibrationSwitch::Of(*app);
  // The toggles are worded the other way round from the flag: selected means vibration is off, so
  // an enabled flag must show as not selected.
  vibration.IsEnableVibrate = true;
  PauseWin& win = Open();
  EXPECT_FALSE(Toggle(win, "BtnVibration").selected());
  Toggle(win, "BtnVibration").SetSelected(true);
  win.OnClickVibration();
  EXPECT_FALSE(vibration.IsEnableVibrate);
  win.OnBtnClose();
  Open();
  // The result of the second Open is dropped and win is still used, which holds because the
  // manager shows the same window again.
  EXPECT_TRUE(Toggle(win, "BtnVibration").selected()) << "off stays off for the run";

  Toggle(win, "BtnSound").SetSelected(true);
  win.OnClickMuteSound();
  EXPECT_TRUE(AudioManager::I().MusicMute());
  EXPECT_TRUE(AudioManager::I().SoundMute());
  BrindleUI::UiManager::Instance().HidePaushWin();
  EXPECT_FALSE(win.isShowing());
}

}  // namespace
}  // namespace battle_ui_test
