/*
 * Keeps one window per name and routes requests to it. A request looks the name up, makes and
 * stores the window if there is none, then shows it; hiding leaves the window stored, so the next
 * request reuses it. The message box and the toasts follow the same path but also hand their data
 * over. Item and dialogue windows are filled through the std::function hooks, which are skipped
 * while unset.
 */
#include "game/core/ui_manager.h"

#include <pugixml.hpp>

#include "engine/base/log.h"
#include "engine/base/value.h"
#include "engine/runtime/input.h"
#include "engine/scene/application.h"
#include "engine/widgets/stage.h"
#include "game/core/panel_manager.h"
#include "game/core/pop_up_win.h"
#include "game/core/tips_win.h"
#include "game/data/localization_manager.h"

namespace BrindleUI {

namespace {
constexpr std::string_view kTooltip = "ui://01_Base/Tooltip";
constexpr std::string_view kClickSound = "sounds/click.sound";
constexpr std::string_view kDefaultFont = "Play";
constexpr float kClickVolume = 1.0f;

// The chosen language's strings document: <string name="Package.Window.Key">text</string>.
void UseStrings(engine::widgets::Stage& stage, const LanguageConfig& language) {
  // The lookup given to the stage shares ownership of this map, so the map lives as long as the
  // lookup does. A language change builds a new map and a new lookup. If the document does not
  // parse, the map stays empty and every key yields nullopt.
  auto strings = std::make_shared<std::map<std::string, std::string, std::less<>>>();
  pugi::xml_document document;
  if (document.load_string(language.VellumLanguage.c_str()))
    for (pugi::xml_node node : document.child("resources").children("string"))
      (*strings)[node.attribute("name").value()] = node.child_value();
  stage.SetStrings([strings](std::string_view key) -> std::optional<std::string> {
    auto found = strings->find(key);
    if (found == strings->end()) return std::nullopt;
    return found->second;
  });
}
}  // namespace

engine::widgets::Stage& UiManager::stage() const {
  return engine::Application::Current().Service<engine::widgets::Stage>();
}

// The stage lays itself out for the design resolution and fits it to the screen.
void UiManager::Init() {
  engine::widgets::Stage& s = stage();
  auto& texts = LocalizationManager::I();
  // The hook serves later language changes; a language that is already chosen is applied directly
  // on the next line.
  texts.SetStringsSource = [&s](const LanguageConfig& language) { UseStrings(s, language); };
  if (const LanguageConfig* current = texts.CurrentLangConf()) UseStrings(s, *current);
  for (std::string_view path : engine::Split(UiConfig::Instance().CommonPackage, ';'))
    if (!path.empty()) s.AddPackage(path);
  s.settings.tooltipItem = std::string(kTooltip);
  s.settings.clickSound = std::string(kClickSound);
  s.settings.clickVolume = kClickVolume;
  s.settings.defaultFont = std::string(kDefaultFont);
}

// Null both for an unknown name and for an entry whose Ref is empty. Callers that then make a
// window overwrite the stale entry.
UiBase* UiManager::Registered(const std::string& name) const {
  auto found = _uIArray.find(name);
  if (found == _uIArray.end()) return nullptr;
  return found->second.Get();
}

UiBase* UiManager::GetWindow(const std::string& uiName) const { return Registered(uiName); }

UiBase* UiManager::CreateWindow(const std::string& uiName) {
  const WindowFactory* factory = FindWindowClass(uiName);
  if (!factory) throw UiError("不存在" + uiName + "页面");
  return (*factory)(stage());
}

// The new window is stored under its own WinName but looked up by `winName`. The two must match,
// or every call would make another window.
UiBase* UiManager::ShowWind(const std::string& winName) {
  UiBase* window = Registered(winName);
  if (!window) {
    window = CreateWindow(winName);
    _uIArray[window->WinName()] = window;
  }
  window->Show();
  return window;
}

void UiManager::CloseWind(const std::string& winName) {
  if (UiBase* window = Registered(winName)) window->Hide();
}

bool UiManager::IsOpenWindow(const std::string& uiName) const {
  UiBase* window = Registered(uiName);
  return window && window->isShowing();
}

std::vector<std::string> UiManager::GetAllOpenWindows() const {
  std::vector<std::string> names;
  for (const auto& [name, window] : _uIArray)
    if (window && window.Get()->isShowing()) names.push_back(name);
  return names;
}

// The entry is erased before Dispose, so code run by OnDestroy no longer finds the window here.
// The copied Ref is needed because erasing destroys the stored one.
void UiManager::DeleteWindow(const std::string& uiName) {
  auto found = _uIArray.find(uiName);
  if (found == _uIArray.end()) return;
  engine::Ref<UiBase> window = found->second;
  _uIArray.erase(found);
  // A window may be deleted from its own hide hook; its memory goes at the end of the frame.
  if (window) window.Get()->Dispose();
}

// Unlike CloseWind, which ignores an unknown name, this treats one as an error.
void UiManager::OnWindHide(const std::string& winName) {
  if (!_uIArray.erase(winName)) throw UiError("该页面不存在！");
}

// Hidden windows are reset too. The loop runs over the live map, so an OnReset must not delete
// windows.
void UiManager::ResetUI() {
  for (const auto& [name, window] : _uIArray)
    if (window) window.Get()->OnReset();
}

// Over a copy: windows may be made or deleted during the tick.
void UiManager::UpdateUI() {
  _updateUIArray.clear();
  for (const auto& [name, window] : _uIArray) _updateUIArray.push_back(window);
  // Showing is tested at each window's turn: one hidden by an earlier OnUpdate is skipped, and one
  // made during the tick waits for the next.
  for (const engine::Ref<UiBase>& window : _updateUIArray)
    if (window && window.Get()->isShowing()) window.Get()->OnUpdate();
}

// Climbs from the touched widget through its parents, so a label inside a button counts, while a
// bare panel does not.
bool UiManager::IsTouchUI() const {
  for (engine::widgets::Widget* w = stage().TouchedWidget(); w; w = w->parent())
    if (w->kind() == "button") return true;
  return false;
}

// The stage draws over the scene's cameras by itself; there is nothing to stack.
void UiManager::AttachUICamera() {}

// Whichever pause window shows: a stronghold's too, or a pick window opening over
// it would leave it up while the battle restarts behind it.
void UiManager::HidePaushWin() {
  CloseWind("PauseWin");
  CloseWind("StrongholdLevelPauseWin");
}

void UiManager::ShowMessageBox(uint32_t MessageBoxID, std::function<void()> applyCallBack,
                               std::function<void()> CancelCallBack, std::string IconUrl, std::string stringParam) {
  auto* box = dynamic_cast<PopUpWin*>(Registered("PopUpWin"));
  if (!box) {
    box = dynamic_cast<PopUpWin*>(CreateWindow("PopUpWin"));
    _uIArray[box->WinName()] = box;
  }
  // The fields are set before Show, so the box opens with this call's data. A box that is already
  // open has its callbacks replaced.
  box->ApplyCallback = std::move(applyCallBack);
  box->CancelCallBack = std::move(CancelCallBack);
  box->MessageBoxID = MessageBoxID;
  box->IconUrl = std::move(IconUrl);
  box->StringParam = std::move(stringParam);
  box->Show();
}

void UiManager::ShowPopupMessage(const std::string& msg, const std::string& param) {
  auto* tips = dynamic_cast<TipsWin*>(Registered("TipsWin"));
  if (!tips) {
    tips = dynamic_cast<TipsWin*>(CreateWindow("TipsWin"));
    _uIArray[tips->WinName()] = tips;
  }
  // The window builds its content at its first show, so it is shown before it receives a message.
  if (!tips->isShowing()) tips->Show();
  tips->SetMessage(msg, param);
}

void UiManager::ShowItemInfo(std::any item, int equipIndex, bool ShowBtn, bool IsTemp) {
  PanelBase* panel = PanelManager::Instance().GetPanel("BaseWinPanel");
  if (!panel) throw UiError("ShowItemInfo: BaseWinPanel 不存在");
  UiBase* window = panel->ShowWindow("ItemInforWin");
  window->Show();
  if (setItem) setItem(*window, item, equipIndex, ShowBtn, IsTemp);
}

void UiManager::ShowDialog(uint32_t DialogID) {
  PanelManager::Instance().GoToPanel("BattlePanel", {}, "ConversationWin");
  // The panel is expected to have opened the window under this name; if it is not registered, no
  // dialogue starts.
  UiBase* window = GetWindow("ConversationWin");
  if (!window) return;
  if (startDialog) startDialog(*window, DialogID);
}

void UiManager::HideDialog() {
  UiBase* window = Registered("ConversationWin");
  if (!window || !window->isShowing()) return;
  // Hiding is left to the hook; this method does not call Hide itself.
  if (hideDialog) hideDialog(*window);
}

engine::IVec2 UiManager::ScreenSize() const { return stage().viewport(); }

bool UiManager::ReturnPressed() const {
  auto* input = engine::Application::Current().FindService<engine::Input>();
  return input && input->GetKeyDown("return");
}

}  // namespace BrindleUI
