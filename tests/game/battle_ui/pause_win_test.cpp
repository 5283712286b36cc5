#include <gtest/gtest.h>

#include "engine/widgets/kinds.h"
#include "game/battle_ui/pause_win.h"
#include "game/core/panel_manager.h"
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
  engine::widgets::Button& Toggle(PauseWin& win, const char* name) {
    return *dynamic_cast<engine::widgets::Button*>(win.GetObjectByName(name));
  }
};

TEST_F(PauseWinTest, PausingStopsTimeMutesAndShowsThePlayTime) {
  QuietClean& mode = EnterBattle();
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

TEST_F(PauseWinTest, TheTogglesSwitchTheRunningGameOnly) {
  EnterBattle();
  auto& vibration = VibrationSwitch::Of(*app);
  vibration.IsEnableVibrate = true;
  PauseWin& win = Open();
  EXPECT_FALSE(Toggle(win, "BtnVibration").selected());
  Toggle(win, "BtnVibration").SetSelected(true);
  win.OnClickVibration();
  EXPECT_FALSE(vibration.IsEnableVibrate);
  win.OnBtnClose();
  Open();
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
