#pragma once
// The login screen. A second after it shows it signs the player in to the
// game-centre service, sends the login event and goes on: to the main menu, or
// to the first tutorial level while the tutorial is not passed. Hiding it
// unloads its panel, which disposes of the window itself.
#include "engine/scene/routine.h"
#include "game/core/ui_base.h"

namespace BrindleUI {

class LoginWin : public UiBase {
 public:
  using UiBase::UiBase;
  std::string WinName() const override { return "LoginWin"; }
  std::string PanelName() const override { return "01_Login"; }

  void GameCenterAuthAsync(bool IsSuccess);
  void LoginCallBack();

 protected:
  void OnInit() override;
  void OnShown() override;
  void OnHide() override;
};

}  // namespace BrindleUI

// The game-centre sign-in: one per Application.
class GameCenterManager {
 public:
  static GameCenterManager& GetInstance();
  void Start(std::function<void(bool)> callback);
};
