#pragma once
// The pause windows of the battle panel. Showing one stops game time, hides
// the battle screen and mutes the effects; it lists the accessories of the
// first mounted weapon and the passive skills held, with a tooltip on a tap,
// shows the time played, and offers continue, leave, sound and vibration.
// The stronghold variant adds the level's three star goals.
#include <map>
#include <string>

#include "game/core/ui_base.h"

namespace engine::widgets {
class List;
}
class MainPlayerLogic;
class SceneBonusRandomChallenge;

class PauseWin : public BrindleUI::UiBase {
 public:
  using UiBase::UiBase;
  std::string WinName() const override { return "PauseWin"; }
  std::string PanelName() const override { return "04_Battle"; }

  engine::widgets::List* AccList = nullptr;
  std::map<std::string, std::string> var;

  void InitWeapons();
  void OnClickExitBattleBtn();
  void OnExitBattle();
  void OnClickMuteSound();
  void OnClickVibration();
  void OnAccessorisItemClicked(engine::widgets::Widget& item);

 protected:
  void OnInit() override;
  void OnShown() override;
  void OnHide() override;
  MainPlayerLogic* MainPlayer();
};

class StrongholdLevelPauseWin : public PauseWin {
 public:
  using PauseWin::PauseWin;
  std::string WinName() const override { return "StrongholdLevelPauseWin"; }

  // The current mode, read at each use: the window may outlive the mode it was
  // made in (a restart keeps the battle panel).
  SceneBonusRandomChallenge* scene() const;
  void InitStars();
  void OnStarClick(int index);
  void OnStar1Click() { OnStarClick(0); }
  void OnStar2Click() { OnStarClick(1); }
  void OnStar3Click() { OnStarClick(2); }
  void OnUnSelectStar();

 protected:
  void OnInit() override;
  void OnShown() override;
};
