/*
 * Shows the stored audio, video, vibration and language choices, and applies each change as it is
 * made. OnInit fills the widgets and attaches the handlers, which read the new value back from
 * their widget. Sound and vibration take effect in place, whereas a new quality level or language
 * sends the player to the login scene.
 */
#include "game/menus/settings/setting_win.h"

#include <array>
#include <string_view>

#include "engine/platform/settings.h"
#include "engine/scene/application.h"
#include "engine/widgets/kinds.h"
#include "game/core/event_manager.h"
#include "game/core/scene_mgr.h"
#include "game/data/localization_manager.h"
#include "game/services/analytics_services.h"
#include "game/services/audio_manager.h"
#include "game/services/effect_scripts.h"
#include "game/services/quality_settings.h"

BRINDLE_REGISTER_WINDOW(SettingWin);

using BrindleUI::EventManager;
using BrindleUI::GameEventType;
using engine::widgets::Button;
using engine::widgets::Controller;

namespace {

// The pages of "video", by quality level.
constexpr std::array<std::string_view, 3> kQualityPages = {"low", "medium", "high"};

engine::Settings* StoredSettings() { return engine::Application::Current().FindService<engine::Settings>(); }

int LevelOfPage(const std::string& page) {
  if (page == kQualityPages[0]) return 0;
  if (page == kQualityPages[1]) return 1;
  // Any other page name counts as "high".
  return 2;
}

}  // namespace

void SettingWin::OnInit() {
  UiBase::OnInit();
  if (engine::widgets::Widget* back = GetObjectByName("return")) back->onClick.Add(this, [this] { OnBtnClose(); });
  engine::Settings* settings = StoredSettings();
  if (auto* music = GetObjectByName<Button>("buttonMusic")) {
    music->onChanged.Add(this, [this] { OnChangeSoundBtn(); });
    music->SetSelected(AudioManager::I().MusicMute());
  }
  if (Controller* video = UiCtrls.count("video") ? UiCtrls.at("video") : nullptr) {
    video->onChanged.Add(this, [this](Controller&) { OnChangeVideoQuality(); });
    const int level = settings ? settings->GetInt(QualitySettings::kQualityKey, 0) : 0;
    // The clamp keeps a stored level inside the page array: 7 selects "high" and -2 selects "low".
    video->SetSelectedPage(kQualityPages[std::clamp(level, 0, 2)]);
  }
  if (auto* vibration = GetObjectByName<Button>("buttonVibration")) {
    vibration->onChanged.Add(this, [this] { OnChangeVibrationBtn(); });
    // The button is selected when vibration is off, the reverse of the stored value, where 1 means
    // on. With nothing stored the default 1 leaves it unselected.
    vibration->SetSelected((settings ? settings->GetInt(kVibrationKey, 1) : 1) != 1);
  }
  LanguageComboBox = GetObjectByName<engine::widgets::ComboBox>("SelectLanguage");
  if (!LanguageComboBox) return;
  const LocalizationManager& languages = LocalizationManager::I();
  LanguageComboBox->items.clear();
  LanguageComboBox->values = languages.LanguageNames();
  for (size_t i = 0; i < LanguageComboBox->values.size(); ++i) {
    const auto& names = languages.DisplayNames();
    // Items and values stay parallel by index, since the selection is read back as a value. A
    // language without a display name shows its key instead of being skipped, which would shift
    // the later entries.
    LanguageComboBox->items.push_back(i < names.size() && names[i] ? *names[i] : LanguageComboBox->values[i]);
  }
  if (const LanguageConfig* current = languages.CurrentLangConf())
    for (size_t i = 0; i < LanguageComboBox->values.size(); ++i)
      if (LanguageComboBox->values[i] == current->LanguageName) LanguageComboBox->SetSelectedIndex(static_cast<int>(i));
  // Attached after the initial selection, so filling the box cannot reach OnLanguageChanged and
  // leave for the login scene.
  LanguageComboBox->onChanged.Add(this, [this] { OnLanguageChanged(); });
}

void SettingWin::OnChangeSoundBtn() {
  auto* music = GetObjectByName<Button>("buttonMusic");
  if (!music) return;
  // Selected means muted. One button drives both music and sound effects, and analytics receives
  // the opposite sense, sound on.
  const bool muted = music->selected();
  AudioManager::I().SetMusicMute(muted);
  AudioManager::I().SetSoundMute(muted);
  AnalyticsServices::I().Tap_Sound(!muted);
}

void SettingWin::OnChangeVibrationBtn() {
  auto* vibration = GetObjectByName<Button>("buttonVibration");
  if (!vibration) return;
  const bool on = !vibration->selected();
  engine::Application& app = engine::Application::Current();
  VibrationSwitch::Of(app).IsEnableVibrate = on;
  if (engine::Settings* settings = StoredSettings()) settings->SetInt(kVibrationKey, on ? 1 : 0);
  AnalyticsServices::I().Tap_Vibration(on);
}

void SettingWin::OnChangeVideoQuality() {
  Controller* video = UiCtrls.count("video") ? UiCtrls.at("video") : nullptr;
  if (!video) return;
  const int level = LevelOfPage(video->selectedPage());
  QualitySettings& quality = QualitySettings::Of(engine::Application::Current());
  // Picking the level already in force stops here, without a scene change or an analytics event.
  if (level == quality.GetQualityLevel()) return;
  quality.ApplyLevel(level);
  SceneMgr::I().GotoScene(eSceneType::eSceneType_Login);
  AnalyticsServices::I().Tap_Graphic(level);
}

void SettingWin::OnLanguageChanged() {
  if (!LanguageComboBox) return;
  // The key is copied before Hide, so the steps after it no longer depend on the combo box. The
  // choice is applied and stored before the scene change.
  const std::string key = LanguageComboBox->value();
  Hide();
  LocalizationManager::I().SelectLanguage(key);
  AnalyticsServices::I().Tap_Language(key);
  if (engine::Settings* settings = StoredSettings()) settings->SetString(kLanguageKey, key);
  SceneMgr::I().GotoScene(eSceneType::eSceneType_Login);
}

void SettingWin::OnHide() {
  UiBase::OnHide();
  EventManager::DispatchEvent<bool>(GameEventType::ShowSceneUIMask, false);
}
