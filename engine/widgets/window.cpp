/*
 * Moves one content component between two owners: held_ has it while the window is hidden, the
 * stage's root while it shows, and content_ refers to it in both states. Replaced or disposed
 * content goes to the stage's Bury.
 */
#include "engine/widgets/window.h"

#include "engine/base/log.h"
#include "engine/widgets/stage.h"

namespace engine::widgets {

Window::Window(Stage& stage) : stage_(&stage) {}
Window::~Window() = default;

void Window::SetContent(std::unique_ptr<Component> content) {
  if (!content) return;
  // Hiding first brings the old content back into held_, where it can be disposed of; the window
  // then stays hidden until the next Show.
  if (showing_) HideImmediately();
  if (held_) {
    held_->Dispose();
    stage_->Bury(std::move(held_));
  }
  held_ = std::move(content);
  content_ = held_.get();
  if (name_.empty()) name_ = held_->name();
}

void Window::Show() {
  if (!IsAlive()) return;
  const Ref<Window> self(this);
  if (!initialised_) {
    initialised_ = true;
    OnInit();
    // OnInit may have disposed of this window.
    if (!self.IsAlive()) return;
  }
  if (!content_) {
    LogError("window {} has no content to show", name_);
    return;
  }
  if (!showing_) {
    showing_ = true;
    stage_->root().AddChild(std::move(held_));
  } else {
    BringToFront();
  }
  DoShowAnimation();
}

void Window::Hide() {
  if (!showing_ || !IsAlive()) return;
  DoHideAnimation();
}

void Window::HideImmediately() {
  if (!showing_) return;
  // Cleared before OnHide, so a hide called from that hook returns at once.
  showing_ = false;
  held_.reset(static_cast<Component*>(stage_->root().RemoveChild(content_.Get()).release()));
  OnHide();
}

void Window::BringToFront() {
  if (showing_ && content_) stage_->root().SetChildIndex(content_.Get(), stage_->root().numChildren());
}

void Window::Dispose() {
  if (!IsAlive()) return;
  std::unique_ptr<Component> content =
      showing_
          ? std::unique_ptr<Component>(static_cast<Component*>(stage_->root().RemoveChild(content_.Get()).release()))
          : std::move(held_);
  showing_ = false;
  content_.Reset();
  if (content) {
    content->Dispose();
    stage_->Bury(std::move(content));
  }
  Invalidate();
}

}  // namespace engine::widgets
