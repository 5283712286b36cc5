#pragma once
// A window: a component put on the stage and taken off again. It is set up
// once, at its first show (OnInit); each Show raises it to the top and runs
// the show animation, which ends in OnShown; Hide takes it off at once and
// runs OnHide once for each real hide (hiding a hidden window does nothing);
// Dispose never runs OnHide. A window may hide or dispose of itself inside any
// of its hooks. Made with Stage::MakeWindow, which holds its memory.
#include <memory>
#include <string>

#include "engine/base/ref.h"
#include "engine/widgets/widget.h"

namespace engine::widgets {

class Window : public Object {
 public:
  explicit Window(Stage& stage);
  ~Window() override;

  Stage& stage() const { return *stage_; }
  // The name playtest paths and FindWindow know it by.
  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

  // What it shows; the content's name becomes the window's when it has none.
  void SetContent(std::unique_ptr<Component> content);
  Component* content() const { return content_.Get(); }

  void Show();
  void Hide();
  // Hides without OnHide, frees the content and the window at the end of the
  // frame; every Ref to them goes stale now.
  void Dispose();
  bool isShowing() const { return showing_; }
  bool initialised() const { return initialised_; }
  void BringToFront();

 protected:
  virtual void OnInit() {}
  virtual void OnShown() {}
  virtual void OnHide() {}
  // Override to animate; must end in OnShown() (or HideImmediately()).
  virtual void DoShowAnimation() { OnShown(); }
  virtual void DoHideAnimation() { HideImmediately(); }
  // Takes the content off the stage and runs OnHide.
  void HideImmediately();

 private:
  Stage* stage_;
  std::string name_;
  Ref<Component> content_;
  std::unique_ptr<Component> held_;  // the content while off the stage
  bool showing_ = false, initialised_ = false;
};

}  // namespace engine::widgets
