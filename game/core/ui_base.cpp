#include "game/core/ui_base.h"

#include <map>

#include "engine/widgets/stage.h"
#include "engine/widgets/widget.h"

namespace BrindleUI {

namespace {
std::map<std::string, WindowFactory>& WindowClasses() {
  static std::map<std::string, WindowFactory> classes;  // filled before main, read-only after
  return classes;
}
}  // namespace

bool RegisterWindowClass(std::string name, WindowFactory factory) {
  WindowClasses()[std::move(name)] = std::move(factory);
  return true;
}

const WindowFactory* FindWindowClass(const std::string& name) {
  auto found = WindowClasses().find(name);
  return found == WindowClasses().end() ? nullptr : &found->second;
}

UiBase::UiBase(engine::widgets::Stage& stage) : Window(stage) {}
UiBase::~UiBase() = default;

engine::widgets::Widget* UiBase::GetObjectByName(const std::string& name) const {
  auto found = UiObjs.find(name);
  return found == UiObjs.end() ? nullptr : found->second;
}

void UiBase::Dispose() {
  OnDestroy();
  Window::Dispose();
}

void UiBase::OnInit() {
  Window::OnInit();
  const std::string winName = WinName();
  std::unique_ptr<engine::widgets::Component> made = stage().Create(PanelName(), winName);
  if (!made) throw UiError("创建" + winName + "窗口页面失败");
  engine::widgets::Component* content = made.get();
  SetContent(std::move(made));
  SetName(winName);
  // Every window covers the whole design screen.
  content->SetPosition({0, 0});
  content->SetScale({1, 1});
  content->SetSize(stage().root().size());
  for (size_t i = 0; i < content->numChildren(); ++i) {
    engine::widgets::Widget* child = content->GetChildAt(i);
    UiObjs[child->name()] = child;  // a later child of the same name replaces an earlier one
    if (child->name() == CloseBtnName)
      child->onClick.Add(this, [this](engine::widgets::EventContext&) { OnBtnClose(); });
  }
  for (const auto& controller : content->controllers()) UiCtrls[controller->name()] = controller.get();
  for (const std::string& name : TionNameArray()) {
    engine::widgets::Transition* transition = content->GetTransition(name);
    if (!transition) throw UiError("动效--[" + name + "]--不存在！");
    UiTions[name] = transition;
  }
  content->SetPivot({0.5f, 0.5f});
}

// The scale animations exist for windows that ask for them; none of the game's does,
// so a window shows and hides at once.
void UiBase::DoShowAnimation() {
  if (content()) content()->SetScale({1, 1});
  OnShown();
}

void UiBase::DoHideAnimation() { HideImmediately(); }

void UiBase::OnShown() {
  Window::OnShown();
  if (content()) content()->SetVisible(true);
  OnUIShow.Raise(WinName());
}

void UiBase::OnHide() {
  Window::OnHide();
  if (content()) content()->SetVisible(false);
  OnUIHide.Raise(WinName());
}

}  // namespace BrindleUI
