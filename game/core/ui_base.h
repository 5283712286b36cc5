#pragma once
// The game's window base. At its first show it builds its content from the
// component `WinName` of the package `PanelName`, and indexes the content's
// direct children, controllers and listed transitions by name, so that a
// window reaches its parts without searching. A subclass that overrides OnInit
// calls UiBase::OnInit first: the base builds the content the subclass wires.
//
// Windows are made by class name through the registry (UiManager); a class
// registers beside its definition with BRINDLE_REGISTER_WINDOW(Class).
#include <any>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/base/event.h"
#include "engine/widgets/stage.h"
#include "engine/widgets/window.h"

namespace engine::widgets {
class Stage;
class Widget;
class Controller;
class Transition;
}  // namespace engine::widgets

namespace BrindleUI {

// A packaging error: a missing component or transition, or an unknown class.
class UiError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class UiBase : public engine::widgets::Window {
 public:
  explicit UiBase(engine::widgets::Stage& stage);
  ~UiBase() override;

  std::string CloseBtnName = "Btn_Close";
  std::string DragAreaName = "Img_DragArea";
  std::map<std::string, engine::widgets::Widget*> UiObjs;
  std::map<std::string, engine::widgets::Controller*> UiCtrls;
  std::map<std::string, engine::widgets::Transition*> UiTions;
  std::any WinData;
  // Raised with WinName once the window has been shown, or hidden.
  engine::Event<const std::string&> OnUIShow;
  engine::Event<const std::string&> OnUIHide;
  bool IsNeedShowAni = false;
  bool IsNeedHideAni = false;

  // The window's registry name and the name of its component.
  virtual std::string WinName() const = 0;
  // The package holding that component.
  virtual std::string PanelName() const = 0;
  // The transitions to index; none by default.
  virtual std::vector<std::string> TionNameArray() const { return {}; }

  // The indexed child of that name, or null.
  engine::widgets::Widget* GetObjectByName(const std::string& name) const;
  template <class T>
  T* GetObjectByName(const std::string& name) const {
    return dynamic_cast<T*>(GetObjectByName(name));
  }
  void GetData(std::any data) { WinData = std::move(data); }
  const std::any& GetData() const { return WinData; }

  // OnDestroy, then the window's disposal (memory goes at the end of the frame).
  void Dispose();

  virtual void OnDestroy() {}
  virtual void OnBtnClose() { Hide(); }
  virtual void OnReset() {}
  // Each frame while showing, through the registry's tick.
  virtual void OnUpdate() {}

 protected:
  void OnInit() override;
  void OnShown() override;
  void OnHide() override;
  void DoShowAnimation() override;
  void DoHideAnimation() override;
};

// Window classes by name.
using WindowFactory = std::function<UiBase*(engine::widgets::Stage&)>;
bool RegisterWindowClass(std::string name, WindowFactory factory);
const WindowFactory* FindWindowClass(const std::string& name);
// Every registered window class's name, in order.
std::vector<std::string> WindowClassNames();

}  // namespace BrindleUI

#define BRINDLE_REGISTER_WINDOW(Class)                                                             \
  [[maybe_unused]] static const bool kRegisteredWindow_##Class = ::BrindleUI::RegisterWindowClass( \
      #Class, [](engine::widgets::Stage& s) { return static_cast<::BrindleUI::UiBase*>(s.MakeWindow<Class>()); })
