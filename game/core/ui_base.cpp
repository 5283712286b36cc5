/*
 * Keeps the table of window classes and carries a window through its life. Static registrations
 * fill the table, and UiManager looks factories up in it by name. At the first show OnInit creates
 * the content and indexes its parts; showing and hiding then pass through the two animation
 * methods, which end in OnShown and HideImmediately. Both animations scale the content, so a path
 * that skips the animation has to put the scale right itself.
 */
#include "game/core/ui_base.h"

#include <map>

#include "engine/animation/tween.h"
#include "engine/scene/application.h"
#include "engine/widgets/stage.h"
#include "engine/widgets/widget.h"

namespace BrindleUI {

namespace {
// A function-local static, because registrations run during static initialization, whose order
// across source files is not fixed; a plain global might not be constructed yet.
std::map<std::string, WindowFactory>& WindowClasses() {
  static std::map<std::string, WindowFactory> classes;  // filled before main, read-only after
  return classes;
}
}  // namespace

// A second registration under the same name replaces the first. The constant `true` lets a static
// variable's initializer make the call.
bool RegisterWindowClass(std::string name, WindowFactory factory) {
  WindowClasses()[std::move(name)] = std::move(factory);
  return true;
}

const WindowFactory* FindWindowClass(const std::string& name) {
  auto found = WindowClasses().find(name);
  return found == WindowClasses().end() ? nullptr : &found->second;
}

std::vector<std::string> WindowClassNames() {
  std::vector<std::string> names;
  for (const auto& [name, factory] : WindowClasses()) names.push_back(name);
  return names;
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

// The raw pointer is taken before `made` is moved into SetContent, which leaves `made` empty.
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
    // CloseBtnName is read here, so a subclass that wants another name must set it before calling
    // this method.
    if (child->name() == CloseBtnName)
      child->onClick.Add(this, [this](engine::widgets::EventContext&) { OnBtnClose(); });
  }
  for (const auto& controller : content->controllers()) UiCtrls[controller->name()] = controller.get();
  // A listed transition that is missing stops the window, while a missing child only shows up
  // later as a null lookup.
  for (const std::string& name : TionNameArray()) {
    engine::widgets::Transition* transition = content->GetTransition(name);
    if (!transition) throw UiError("动效--[" + name + "]--不存在！");
    UiTions[name] = transition;
  }
  // The centre pivot makes the scale animations grow and shrink around the middle.
  content->SetPivot({0.5f, 0.5f});
}

namespace {
constexpr float kShowFromScale = 0.6f;
constexpr float kAnimationSeconds = 0.3f;

// Both lambdas hold a Ref and test it at each step, so a tween that outlives the content does not
// touch it.
engine::Tween TweenScale(UiBase& window, engine::Vec2 to, bool realTime) {
  engine::Ref<engine::widgets::Component> content(window.content());
  auto get = [content] { return content ? content.Get()->scale() : engine::Vec2(1); };
  auto set = [content](engine::Vec2 s) {
    if (content) content.Get()->SetScale(s);
  };
  engine::Tween tween =
      engine::Application::Current().Service<engine::Tweens>().To(&window, get, set, to, kAnimationSeconds);
  tween.SetRealTime(realTime);
  return tween;
}
}  // namespace

// The pop-in runs on real time, so it plays while the game is paused.
void UiBase::DoShowAnimation() {
  // A hide animation leaves the scale at 0, so showing without an animation must set it back to 1.
  if (!IsNeedShowAni || !content()) {
    if (content()) content()->SetScale({1, 1});
    OnShown();
    return;
  }
  stage().ShowModalWait();
  content()->SetScale({kShowFromScale, kShowFromScale});
  engine::Ref<UiBase> self(this);
  TweenScale(*this, {1, 1}, true).SetEase(engine::Ease::OutBounce).OnComplete([self] {
    if (!self) return;
    self.Get()->stage().CloseModalWait();
    self.Get()->OnShown();
  });
}

// HideImmediately waits for the tween's end; hiding at once would cut the shrinking off.
void UiBase::DoHideAnimation() {
  if (!IsNeedHideAni || !content()) {
    HideImmediately();
    return;
  }
  engine::Ref<UiBase> self(this);
  TweenScale(*this, {0, 0}, false).OnComplete([self] {
    if (self) self.Get()->HideImmediately();
  });
}

// The event comes last, so listeners find the content already visible.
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
