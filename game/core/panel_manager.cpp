/*
 * Makes panels by class name, keeps the loaded ones by that name and tracks which is current.
 * Going to a panel turns touches off, finds or creates it, and enters it, which adds its packages,
 * shows a window and turns touches on again. Unloading takes the panel out of the manager first
 * and only then lets it drop its packages and windows.
 */
#include "game/core/panel_manager.h"

#include <algorithm>

#include "engine/scene/application.h"
#include "engine/widgets/stage.h"
#include "game/core/ui_manager.h"

namespace BrindleUI {

namespace {
// Built on first use, so a registration made during static initialisation already finds the map
// with the built-in classes in it. Registering a name again replaces its factory.
std::map<std::string, PanelFactory>& PanelClasses() {
  static std::map<std::string, PanelFactory> classes = [] {
    std::map<std::string, PanelFactory> c;
    c["LoadingPanel"] = [] { return std::make_unique<LoadingPanel>(); };
    c["LoginPanel"] = [] { return std::make_unique<LoginPanel>(); };
    c["BaseWinPanel"] = [] { return std::make_unique<BaseWinPanel>(); };
    c["BattlePanel"] = [] { return std::make_unique<BattlePanel>(); };
    c["GuidePanel"] = [] { return std::make_unique<GuidePanel>(); };
    c["PopUpPanel"] = [] { return std::make_unique<PopUpPanel>(); };
    return c;
  }();
  return classes;
}

engine::widgets::Stage& TheStage() { return UiManager::Instance().stage(); }

// "Vellum/04_Battle" is known to the stage as "04_Battle".
std::string PackageOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}
}  // namespace

bool RegisterPanelClass(std::string name, PanelFactory factory) {
  PanelClasses()[std::move(name)] = std::move(factory);
  return true;
}

// Each name is kept once, so leaving the panel deletes each window once however often it was
// shown.
void PanelBase::Record(const std::string& winName) {
  if (winName.empty()) return;
  if (std::find(WindowNames.begin(), WindowNames.end(), winName) == WindowNames.end()) WindowNames.push_back(winName);
}

void PanelBase::Enter(const std::string& winName) {
  // The packages must be on the stage before the window built from them is shown. The flag is set
  // after the loop, so if adding a package throws, the next entry tries again.
  if (!IsLoadedAsset) {
    for (const std::string& path : AssetsGroup())
      if (!path.empty()) TheStage().AddPackage(path);
    IsLoadedAsset = true;
  }
  std::string shown = winName;
  if (shown.empty()) {
    shown = FirstWinName();
    UiManager::Instance().ShowWind(shown);
  } else {
    UiManager::Instance().ShowWind(shown);
  }
  Record(shown);
  TheStage().SetTouchEnabled(true);
}

UiBase* PanelBase::ShowWindow(const std::string& WinName) {
  Record(WinName);
  return UiManager::Instance().ShowWind(WinName);
}

void PanelBase::Leave() {
  // Panels that answer false, such as LoadingPanel, keep their packages and windows.
  if (!IsUnLoad()) return;
  for (const std::string& path : AssetsGroup())
    if (!path.empty()) TheStage().RemovePackage(PackageOf(path));
  IsLoadedAsset = false;
  // The names are taken out first, so the loop does not depend on the member list while windows
  // are being deleted.
  const std::vector<std::string> names = std::move(WindowNames);
  WindowNames.clear();
  for (const std::string& name : names) UiManager::Instance().DeleteWindow(name);
}

std::unique_ptr<PanelBase> PanelManager::CreatePanel(const std::string& panelName) {
  auto found = PanelClasses().find(panelName);
  if (found == PanelClasses().end()) throw UiError("不存在" + panelName + "页面");
  return found->second();
}

// Touches stay off when the panel or its window cannot be made: that is a packaging error.
void PanelManager::GoToPanel(const std::string& panelName, std::any param, const std::string& showWindowName) {
  TheStage().SetTouchEnabled(false);
  auto found = panelDict.find(panelName);
  if (found == panelDict.end()) {
    std::unique_ptr<PanelBase> made = CreatePanel(panelName);
    made->PanelName = panelName;
    found = panelDict.emplace(panelName, std::move(made)).first;
  }
  if (!currentScene_ || (panelName != currentScene_->PackageName() && panelName != currentScene_->PanelName))
    currentScene_ = found->second.get();
  PanelBase* current = currentScene_;
  current->Enter(showWindowName);
  // Stored only after Enter returns: code that runs while the window is being shown still reads
  // the earlier PanelData. An empty param leaves the old data in place.
  if (param.has_value()) current->PanelData = std::move(param);
}

PanelBase* PanelManager::GetPanel(const std::string& panelName) const {
  auto found = panelDict.find(panelName);
  return found == panelDict.end() ? nullptr : found->second.get();
}

// The current panel is forgotten with it, so nothing points at a panel that is gone.
void PanelManager::UnloadPanel(const std::string& panelName) {
  auto found = panelDict.find(panelName);
  if (found == panelDict.end()) return;
  std::unique_ptr<PanelBase> panel = std::move(found->second);
  // Erased before Leave, because deleting a window can lead back here, as the login window's hide
  // hook does; the nested call then finds no entry and returns. The local pointer keeps the panel
  // alive until this call ends.
  panelDict.erase(found);
  if (currentScene_ == panel.get()) currentScene_ = nullptr;
  panel->Leave();
  // The tutorial overlay stands over the hub: it goes with it.
  if (panelName == "BaseWinPanel") UnloadPanel("GuidePanel");
}

void PanelManager::MakeCurrent(const std::string& panelName) {
  if (PanelBase* panel = GetPanel(panelName)) currentScene_ = panel;
}

}  // namespace BrindleUI
