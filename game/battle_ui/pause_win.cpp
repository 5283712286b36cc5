/*
 * Fills the pause panel when it is shown and freezes the battle behind it; OnHide reverses the
 * three global switches that OnShown sets. InitWeapons rebuilds one pooled list from two sources,
 * and every row it binds carries its shared pointer as widget data. A tap reads that pointer back
 * by type to find the tooltip text. Leaving runs from the button through a message box to
 * OnExitBattle, which closes the window before asking SceneMgr for the final one.
 */
#include "game/battle_ui/pause_win.h"

#include <cmath>
#include <memory>
#include <string>

#include "engine/scene/application.h"
#include "engine/widgets/kinds.h"
#include "engine/widgets/stage.h"
#include "game/battle_ui/battle_windows.h"
#include "game/battle_ui/score_wins.h"
#include "game/core/blog.h"
#include "game/core/scene_mgr.h"
#include "game/core/sub_level_property.h"
#include "game/core/ui_manager.h"
#include "game/data/localization_manager.h"
#include "game/data/tables.h"
#include "game/player/accessories/accessories_property.h"
#include "game/player/loadout/main_player_logic.h"
#include "game/player/loadout/weapon_data_info.h"
#include "game/player/weapons/weapon_property.h"
#include "game/services/analytics_services.h"
#include "game/services/audio_manager.h"
#include "game/services/effect_scripts.h"
#include "game/skills/passive/passive_skill_base.h"

BRINDLE_REGISTER_WINDOW(PauseWin);

using BattleWindows::OnClick;
using BattleWindows::Required;

namespace {
constexpr uint32_t kLeaveBattleMessage = 10004;
using AccessoryPtr = std::shared_ptr<Property::AccessoriesProperty>;
using SkillPtr = std::shared_ptr<PassiveSkillBase>;
}  // namespace

MainPlayerLogic* PauseWin::MainPlayer() { return SceneMgr::I().MainPlayer(); }

void PauseWin::OnInit() {
  UiBase::OnInit();
  // The cast is to a reference, so an item of another type throws std::bad_cast here instead of
  // leaving AccList null. The other methods use AccList without a check and rely on this having
  // run.
  AccList = &dynamic_cast<engine::widgets::List&>(Required(*this, "AccessoriesList"));
  AccList->onClickItem.Add(this, [this](engine::widgets::EventContext& context) {
    if (context.item) OnAccessorisItemClicked(*context.item);
  });
  OnClick(*this, "BtnContinue", [this] { OnBtnClose(); });
  OnClick(*this, "BtnHome", [this] { OnClickExitBattleBtn(); });
  Required(*this, "BtnSound").onChanged.Add(this, [this](engine::widgets::EventContext&) { OnClickMuteSound(); });
  Required(*this, "BtnVibration").onChanged.Add(this, [this](engine::widgets::EventContext&) { OnClickVibration(); });
}

// The battle screen, the game clock and the sound mute are global state, so each switch set here
// needs its counterpart in OnHide. A new one added on one side only would outlast the window.
void PauseWin::OnShown() {
  UiBase::OnShown();
  AnalyticsServices::I().Tap_Pause();
  dynamic_cast<engine::widgets::Button&>(Required(*this, "BtnSound")).SetSelected(AudioManager::I().MusicMute());
  // Selected means vibration is off, hence the negation here and again in OnClickVibration. The
  // sound button is not inverted: selected means muted.
  dynamic_cast<engine::widgets::Button&>(Required(*this, "BtnVibration"))
      .SetSelected(!VibrationSwitch::Of(engine::Application::Current()).IsEnableVibrate);
  InitWeapons();
  BattleWindows::ShowBattleScreen(false);
  SceneMgr::I().PaushGameTime(true);
  const SceneBase* mode = SceneMgr::I().CurrentScene();
  // Without a current mode or its level properties the time is shown as 0 seconds.
  Required(*this, "TimeCount")
      .SetText(BattleTimeText(mode && mode->subLevelProperty ? mode->subLevelProperty->gameTimeSec : 0.0f));
  Required(*this, "BtnHome").SetVisible(!SceneMgr::I().IsNewGuide());
  AudioManager::I().MuteAllSound(true);
}

void PauseWin::OnHide() {
  UiBase::OnHide();
  BattleWindows::ShowBattleScreen(true);
  SceneMgr::I().PaushGameTime(false);
  AudioManager::I().MuteAllSound(false);
}

// Rows go back to the pool first, so showing the window again does not append to the old list.
// With two valid accessories on the first weapon and one skill held, the list ends with three
// rows, accessories first.
void PauseWin::InitWeapons() {
  AccList->RemoveChildrenToPool();
  MainPlayerLogic* player = MainPlayer();
  if (player) {
    // Only the first mounted weapon's accessories are listed.
    if (const stWeaponDataInfo* first = BattleWindows::FirstMountedWeapon(*player)) {
      for (const AccessoryPtr& accessory : first->property->AccessoriesPropertys()) {
        if (!accessory) continue;
        // An accessory of type None is bad data: it is logged with its group and weapon ids and
        // gets no row.
        if (accessory->AccessoriesType == Property::eAccessoriesType::eAccessoriesType_None) {
          BLog::LogError("挂件数据出错,GroupID:" + std::to_string(accessory->GroupID) +
                         " weaponID:" + std::to_string(first->weaponID));
          continue;
        }
        engine::widgets::Widget* entry = AccList->AddItemFromPool();
        auto* row = dynamic_cast<engine::widgets::Component*>(entry);
        if (!row) continue;
        if (engine::widgets::Widget* icon = row->GetChild("ImagLoader"))
          icon->SetIcon("ui://01_Base/" + accessory->icon);
        if (engine::widgets::Controller* quality = row->GetController("Quality"))
          quality->SetSelectedIndex(accessory->Quality);
        // The template type is what the tap handler looks the data up by, so it has to stay
        // AccessoryPtr here and there; the same goes for SkillPtr below.
        row->SetData<AccessoryPtr>(accessory);
      }
    }
    // Then the passive skills picked up in this battle.
    for (const SkillPtr& skill : player->PassiveSkills()) {
      if (!skill || !skill->property) continue;
      auto* row = dynamic_cast<engine::widgets::Component*>(AccList->AddItemFromPool());
      if (!row) continue;
      if (engine::widgets::Widget* icon = row->GetChild("ImagLoader"))
        icon->SetIcon("ui://01_Base/" + skill->property->PassiveSkillIcon);
      // A pooled row may still have the quality page of an accessory it showed earlier, so a skill
      // sets page 0 explicitly.
      if (engine::widgets::Controller* quality = row->GetController("Quality")) quality->SetSelectedIndex(0);
      row->SetData<SkillPtr>(skill);
    }
  }
  if (engine::widgets::Widget* empty = GetObjectByName("empty")) empty->SetVisible(AccList->numItems() == 0);
}

// Tries the row's data as an accessory, then as a skill. The text key is taken only if the pointer
// and its table row are both there; otherwise dest stays null and no tooltip appears.
void PauseWin::OnAccessorisItemClicked(engine::widgets::Widget& item) {
  const std::string* dest = nullptr;
  if (const AccessoryPtr* accessory = item.Data<AccessoryPtr>(); accessory && *accessory && (*accessory)->m_GroupCfg)
    dest = &(*accessory)->m_GroupCfg->dest;
  else if (const SkillPtr* skill = item.Data<SkillPtr>();
           skill && *skill && (*skill)->property && (*skill)->property->m_table)
    dest = &(*skill)->property->m_table->dest;
  if (dest) item.stage().ShowTooltip(LocalizationManager::I().GetValue(*dest));
}

void PauseWin::OnClickExitBattleBtn() {
  // The box may be answered after this window is gone, so the callback holds a reference and
  // checks it instead of capturing this.
  engine::Ref<PauseWin> self(this);
  BrindleUI::UiManager::Instance().ShowMessageBox(
      kLeaveBattleMessage,
      [self] {
        if (PauseWin* win = self.Get()) win->OnExitBattle();
      },
      nullptr);
}

// Closing comes first because OnHide shows the battle screen again; the later
// ShowBattleScreen(false) hides it for the final window. HandFinal is already set when
// ShowFinalWin is called.
void PauseWin::OnExitBattle() {
  OnBtnClose();
  SceneMgr& scenes = SceneMgr::I();
  scenes.HandFinal = true;
  BattleWindows::ShowBattleScreen(false);
  scenes.ShowFinalWin(false);
}

void PauseWin::OnClickMuteSound() {
  // The button's selected state is taken as the wanted mute state and applied to music and sound
  // alike, so the two stay in step from here.
  const bool mute = dynamic_cast<engine::widgets::Button&>(Required(*this, "BtnSound")).selected();
  AudioManager::I().SetMusicMute(mute);
  AudioManager::I().SetSoundMute(mute);
}

void PauseWin::OnClickVibration() {
  // The running game only: the settings window is where the choice is stored.
  VibrationSwitch::Of(engine::Application::Current()).IsEnableVibrate =
      !dynamic_cast<engine::widgets::Button&>(Required(*this, "BtnVibration")).selected();
}
