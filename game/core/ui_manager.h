#pragma once
// The registry of live windows, keyed by window name. It makes a window from
// its class name on first request, shows, hides and deletes windows, ticks the
// showing ones once a frame (the scene manager drives it), and opens the shared
// message box and toasts. One per Application: UiManager::Instance().
#include <any>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/base/math.h"
#include "engine/base/ref.h"
#include "game/core/singleton.h"
#include "game/core/ui_base.h"

namespace engine::widgets {
class Stage;
}

namespace BrindleUI {

class UiConfig : public Singleton<UiConfig> {
 public:
  std::string DefaultPanel = "LoadingPanel";
  // Packages loaded once at start and never unloaded, separated by ";".
  std::string CommonPackage = "Vellum/01_Base;Vellum/01_PopUp";
  int DefaultResolutionX = 1200;
  int DefaultResolutionY = 1920;
};

class UiManager : public Singleton<UiManager> {
 public:
  void Init() override;

  engine::widgets::Stage& stage() const;

  UiBase* GetWindow(const std::string& uiName) const;
  // A new, unregistered window of the class named `uiName`; throws UiError when none.
  UiBase* CreateWindow(const std::string& uiName);
  UiBase* ShowWind(const std::string& winName);
  void CloseWind(const std::string& winName);
  bool IsOpenWindow(const std::string& uiName) const;
  std::vector<std::string> GetAllOpenWindows() const;
  void DeleteWindow(const std::string& uiName);
  // Forgets the window without disposing it.
  void OnWindHide(const std::string& winName);
  void ResetUI();
  void UpdateUI();
  // The touch is on the UI, on a button or inside one.
  bool IsTouchUI() const;
  void AttachUICamera();
  void HidePaushWin();
  void ShowMessageBox(uint32_t MessageBoxID, std::function<void()> applyCallBack, std::function<void()> CancelCallBack,
                      std::string IconUrl = {}, std::string stringParam = {});
  void ShowPopupMessage(const std::string& msg, const std::string& param = {});
  // Through the main menu's panel, which must be there; `item` is the inventory's item.
  void ShowItemInfo(std::any item, int equipIndex, bool ShowBtn, bool IsTemp);
  void ShowDialog(uint32_t DialogID);
  void HideDialog();
  void DeleteAllWindows() {}
  void ShowUICamera() {}
  void HideUICamera() {}

  // The screen in pixels.
  engine::IVec2 ScreenSize() const;
  // Return went down this frame (the debug console's key).
  bool ReturnPressed() const;

  // What the item window does with an item; set by the main menu.
  std::function<void(UiBase& window, const std::any& item, int equipIndex, bool showBtn, bool isTemp)> setItem;
  // What the equip-pick window offers: the slot and the item kind (an eBagItemType); set by the main menu.
  std::function<void(UiBase& window, int slot, int itemType)> setPickEquipIndex;
  // What the dialogue window does; set by the battle windows.
  std::function<void(UiBase& window, uint32_t dialogID)> startDialog;
  std::function<void(UiBase& window)> hideDialog;

 private:
  UiBase* Registered(const std::string& name) const;
  std::map<std::string, engine::Ref<UiBase>> _uIArray;
  std::vector<engine::Ref<UiBase>> _updateUIArray;
};

}  // namespace BrindleUI
