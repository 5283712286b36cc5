#pragma once
// The settings: language, graphics quality, vibration, and music and sound muted.
// Language and quality are stored and take effect by going back through login.
#include <string>

#include "game/core/ui_base.h"

namespace engine::widgets {
class ComboBox;
}

class SettingWin : public BrindleUI::UiBase {
 public:
  using UiBase::UiBase;
  std::string WinName() const override { return "SettingWin"; }
  std::string PanelName() const override { return "02_BaseWin"; }

  // The quality level and frame rate are stored by QualitySettings, the mutes by the audio manager.
  static constexpr const char* kVibrationKey = "EnableVibration";
  static constexpr const char* kLanguageKey = "Language";

  engine::widgets::ComboBox* LanguageComboBox = nullptr;

  void OnChangeSoundBtn();
  void OnChangeVibrationBtn();
  void OnChangeVideoQuality();
  void OnLanguageChanged();

 protected:
  void OnInit() override;
  void OnHide() override;
};
