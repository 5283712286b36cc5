// The settings window: the quality pages store a level and a frame rate and go back
// through login; the toggles store vibration and mute music and sound together.
#include "game/menus/settings/setting_win.h"
#include "engine/platform/settings.h"
#include "game/services/audio_manager.h"
#include "game/services/effect_scripts.h"
#include "game/services/hardware_level.h"
#include "game/services/quality_settings.h"
#include "tests/game/menus/meta_menu_fixture.h"

namespace menus_test {
namespace {

class SettingsTest : public MetaMenuTest {
 protected:
  SettingWin* Open() { return dynamic_cast<SettingWin*>(Show("SettingWin")); }
  // Registers a settings store backed by a file in the test folder if the app has none, and
  // returns the same one on later calls. Call it before opening the window when the window has to
  // find stored values.
  engine::Settings& Stored() {
    if (!app->FindService<engine::Settings>()) app->AddService<engine::Settings>((folder / "settings.json").string());
    return *app->FindService<engine::Settings>();
  }
};

TEST_F(SettingsTest, AChosenQualityIsStoredWithAtLeastThirtyFramesAndGoesBackThroughLogin) {
  EnterMenu();
  Stored();
  // Level 0 corresponds to the "low" page, so choosing that page first changes nothing. "high" is
  // level 2.
  QualitySettings::Of(*app).SetQualityLevel(0);
  // Deliberately under the floor: the stored rate must come out as max(25, 30) = 30, not as the
  // device's own figure.
  HardwareLevel::I().dicFPS[2] = 25;
  SettingWin* win = Open();
  ASSERT_TRUE(win);
  win->UiCtrls.at("video")->SetSelectedPage("low");
  EXPECT_FALSE(Stored().Has(QualitySettings::kQualityKey)) << "the level in force: nothing stored, no restart";
  EXPECT_EQ(SceneMgr::I().CurrentScene()->m_CurrentType, eSceneType::eSceneType_MainUI);
  win->UiCtrls.at("video")->SetSelectedPage("high");
  EXPECT_EQ(Stored().GetInt(QualitySettings::kQualityKey), 2);
  EXPECT_EQ(Stored().GetInt(QualitySettings::kFrameRateKey), 30);
  EXPECT_EQ(QualitySettings::Of(*app).GetQualityLevel(), 2);
  // The way back to login may still be pending or already finished at this point, so either state
  // counts.
  EXPECT_TRUE(SceneMgr::I().bSceneChange ||
              SceneMgr::I().CurrentScene()->m_CurrentType == eSceneType::eSceneType_Login);
}

TEST_F(SettingsTest, VibrationStoredOffShowsSelectedAndClearingItSwitchesItOnAtOnce) {
  EnterMenu();
  // Stored before Open(), because the window sets the toggle from the settings as it opens. The
  // button is inverted: selected means vibration is off.
  Stored().SetInt(SettingWin::kVibrationKey, 0);
  SettingWin* win = Open();
  auto* toggle = At<engine::widgets::Button>("SettingWin/buttonVibration");
  ASSERT_TRUE(toggle);
  EXPECT_TRUE(toggle->selected());
  toggle->SetSelected(false);
  // The handler reads the button's state, so the selection has to be changed first. Clearing it
  // must reach both the stored value and the running switch.
  win->OnChangeVibrationBtn();
  EXPECT_EQ(Stored().GetInt(SettingWin::kVibrationKey), 1);
  EXPECT_TRUE(VibrationSwitch::Of(*app).IsEnableVibrate);
}

TEST_F(SettingsTest, TheMusicToggleMutesMusicAndSoundTogether) {
  EnterMenu();
  SettingWin* win = Open();
  auto* toggle = At<engine::widgets::Button>("SettingWin/buttonMusic");
  ASSERT_TRUE(toggle);
  // The toggle has to start out matching the current mute state, otherwise the first press would
  // do the opposite of what it shows.
  EXPECT_EQ(toggle->selected(), AudioManager::I().MusicMute());
  toggle->SetSelected(true);
  // A single handler sets both mute flags from the one button.
  win->OnChangeSoundBtn();
  EXPECT_TRUE(AudioManager::I().MusicMute());
  EXPECT_TRUE(AudioManager::I().SoundMute());
}

}  // namespace
}  // namespace menus_test
