#pragma once
// The tutorial overlay: a full-screen layer that walks through linked steps
// of the main-menu guide table. Each step masks the screen around one UI
// object (the player presses the real target through the hole) or points a
// hand at it (a touch anywhere goes on), may first replay unlock animations,
// may animate a drag from a list to two targets, and may show a help dialog
// with a character picture. An end step saves the menu guide's new step as
// soon as it is entered.
#include <cstdint>
#include <string>

#include "engine/base/math.h"
#include "engine/base/ref.h"
#include "engine/render/ui/ui_renderer.h"
#include "game/core/ui_base.h"

struct TableMainUIGuide;
namespace engine::widgets {
class Widget;
class Component;
}  // namespace engine::widgets

class GuideWin : public BrindleUI::UiBase {
 public:
  using UiBase::UiBase;
  std::string WinName() const override { return "GuideWin"; }
  std::string PanelName() const override { return "01_Guide"; }

  engine::widgets::Widget* Mask = nullptr;        // "bg": the screen mask with a hole
  engine::widgets::Widget* MaskArrow = nullptr;   // "hand": shown with the mask
  engine::widgets::Widget* NormalMask = nullptr;  // "normalbg": a touch on it goes on
  engine::widgets::Widget* UnlockMask = nullptr;  // "unlockbg": the blocker of unlock replays
  engine::widgets::Widget* Arrow = nullptr;       // "hand2": the pointing hand without mask
  engine::widgets::Widget* Window = nullptr;      // "target": the mask's hole
  engine::widgets::Component* Dialog = nullptr;   // "help"
  uint32_t NextGuideID = 0;
  engine::Vec2 startpos1{0}, startpos2{0}, endpos1{0}, endpos2{0};
  float updateTime = 0;
  float UnLockUITime = 0;  // 0: no unlock timer running
  const TableMainUIGuide* CurrentGuideData = nullptr;

  // Opens the overlay over the hub at that step; the hub's panel stays the
  // current one, so later windows belong to it and not to the overlay.
  static void Begin(uint32_t GuideID);
  // Starts or continues the overlay at that step.
  void OnGuide(uint32_t GuideID);
  void OnArrowBtnClick();
  void StartGuide();
  void SetUIUnlock();
  void MoveToPos1();
  void MoveToPos2();
  // "Window/registered object/child/...", reporting what is missing as a toast.
  engine::widgets::Widget* GetUiObject(const std::string& path);
  void GuideError(const std::string& error);
  void OnUpdate() override;

 protected:
  void OnInit() override;
  void OnShown() override;
  void OnHide() override;

 private:
  // A widget's rectangle in the overlay's own space.
  engine::ui::Rect RectInOverlay(const engine::widgets::Widget& widget) const;
  void StopHandLoop();
  // One half of the drag step's loop: the hand from `from` to `to`, then `next`.
  void MoveHand(engine::Vec2 from, engine::Vec2 to, void (GuideWin::*next)());
  // Bumped whenever the drag-step loop must end, so its pending moves do nothing.
  int handLoop_ = 0;
  engine::Ref<engine::widgets::Widget> clickTarget_;
};
