#pragma once
// Panels group the windows of one screen family with the packages they are
// built from. Going to a panel makes it current, loads its packages once and
// shows a window in it; the previous panel stays, with its packages and
// windows. Only an explicit unload (the scene manager's, on a scene switch, or
// the login window's) leaves a panel: a panel that unloads drops its packages
// and deletes the windows shown through it. While a switch runs the whole UI
// ignores touches. Panel classes register with BRINDLE_REGISTER_PANEL(Class).
#include <any>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/core/singleton.h"

namespace BrindleUI {

class UiBase;

class PanelBase {
 public:
  virtual ~PanelBase() = default;

  std::any PanelData;
  std::string PanelName;
  bool IsLoadedAsset = false;
  std::vector<std::string> WindowNames;  // shown through this panel, in the order first shown

  virtual std::string FirstWinName() const = 0;
  virtual bool IsUnLoad() const = 0;
  virtual std::string PackageName() const = 0;
  virtual std::vector<std::string> AssetsGroup() const = 0;

  void Enter(const std::string& winName);
  UiBase* ShowWindow(const std::string& WinName);
  std::vector<std::string> GetWindowNames() const { return WindowNames; }
  void Leave();
  void SetData(std::any data) {
    if (data.has_value()) PanelData = std::move(data);
  }

 private:
  void Record(const std::string& winName);
};

using PanelFactory = std::function<std::unique_ptr<PanelBase>()>;
bool RegisterPanelClass(std::string name, PanelFactory factory);

class PanelManager : public Singleton<PanelManager> {
 public:
  void GoToPanel(const std::string& panelName, std::any param, const std::string& showWindowName);
  PanelBase* GetPanel(const std::string& panelName) const;
  // A new panel of the class named `panelName`; throws UiError when none.
  std::unique_ptr<PanelBase> CreatePanel(const std::string& panelName);
  void UnloadPanel(const std::string& panelName);
  // Makes a loaded panel current again without entering it (its windows stay as they are).
  void MakeCurrent(const std::string& panelName);
  PanelBase* CurrentScene() const { return currentScene_; }

 private:
  std::map<std::string, std::unique_ptr<PanelBase>> panelDict;
  PanelBase* currentScene_ = nullptr;
};

// The panels of the game.
#define BRINDLE_DECLARE_PANEL(Class, Package, First, Group, Unload)           \
  class Class : public PanelBase {                                            \
   public:                                                                    \
    std::string FirstWinName() const override { return First; }               \
    bool IsUnLoad() const override { return Unload; }                         \
    std::string PackageName() const override { return Package; }              \
    std::vector<std::string> AssetsGroup() const override { return {Group}; } \
  }
BRINDLE_DECLARE_PANEL(LoadingPanel, "02_Loading", "LoadingWin", "Vellum/02_Loading", false);
BRINDLE_DECLARE_PANEL(LoginPanel, "01_Login", "LoginWin", "Vellum/01_Login", true);
BRINDLE_DECLARE_PANEL(BaseWinPanel, "02_BaseWin", "BaseWin", "Vellum/02_BaseWin", true);
BRINDLE_DECLARE_PANEL(BattlePanel, "04_Battle", "PauseWin", "Vellum/04_Battle", true);
BRINDLE_DECLARE_PANEL(GuidePanel, "01_Guide", "GuideWin", "Vellum/01_Guide", true);
BRINDLE_DECLARE_PANEL(PopUpPanel, "01_PopUp", "PopUpWin", "Vellum/01_PopUp", false);
#undef BRINDLE_DECLARE_PANEL

}  // namespace BrindleUI
