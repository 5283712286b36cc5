/*
 * Runs a tutorial overlay one table row at a time. Begin opens it and hands the first row to
 * OnGuide, which either goes straight to StartGuide or first plays an unlock through SetUIUnlock,
 * with OnUpdate counting down to StartGuide. StartGuide points at the target widget with a holed
 * mask, a sliding hand or a looping drag, and a press leads through OnArrowBtnClick to the next
 * row, or hides the overlay. CurrentGuideData and NextGuideID carry the step between these calls,
 * so OnGuide has to set them before anything else reads them.
 */
#include "game/menus/tutorial/guide_win.h"

#include <cmath>

#include "engine/animation/tween.h"
#include "engine/base/value.h"
#include "engine/scene/application.h"
#include "engine/scene/world.h"
#include "engine/widgets/kinds.h"
#include "game/core/event_manager.h"
#include "game/core/panel_manager.h"
#include "game/core/ui_manager.h"
#include "game/data/localization_manager.h"
#include "game/data/server_data_manager.h"
#include "game/data/tables.h"

BRINDLE_REGISTER_WINDOW(GuideWin);

using BrindleUI::EventManager;
using BrindleUI::GameEventType;
using engine::Vec2;
using engine::ui::Rect;
using engine::widgets::Component;
using engine::widgets::Controller;
using engine::widgets::Widget;

namespace {

// Accepts null, so a widget that OnInit failed to find is skipped.
void SetShown(Widget* widget, bool shown) {
  if (widget) widget->SetVisible(shown);
}

engine::Tweens& TweenService() { return engine::Application::Current().Service<engine::Tweens>(); }

// Moves a widget in `seconds` to a point of its parent's space, on real time:
// the overlay works while the game's time stands.
engine::Tween MoveTo(const engine::Object* owner, Widget* widget, Vec2 to, float seconds) {
  // Both lambdas test this reference on each call, so a widget that is gone in mid-move is neither
  // read nor written.
  engine::Ref<Widget> target(widget);
  return TweenService()
      .To(
          owner, [target] { return target ? target->position() : Vec2(0); },
          [target](Vec2 at) {
            if (Widget* w = target.Get()) w->SetPosition(at);
          },
          to, seconds)
      .SetRealTime();
}

}  // namespace

void GuideWin::OnInit() {
  UiBase::OnInit();
  Mask = GetObjectByName("bg");
  MaskArrow = GetObjectByName("hand");
  NormalMask = GetObjectByName("normalbg");
  UnlockMask = GetObjectByName("unlockbg");
  Arrow = GetObjectByName("hand2");
  Window = GetObjectByName("target");
  Dialog = GetObjectByName<Component>("help");
  // A touch on this blocker advances the guide wherever it lands. Masked steps hide it, which
  // leaves the target's own click to advance them.
  if (NormalMask) NormalMask->onTouchBegin.Add(this, [this] { OnArrowBtnClick(); });
  // The overlay covers the whole screen at any size.
  if (Component* root = content()) root->StretchInParent(glm::vec4(0));
}

void GuideWin::OnShown() {
  UiBase::OnShown();
  EventManager::DispatchEvent<bool>(GameEventType::ShowSceneUIMask, true);
}

void GuideWin::OnHide() {
  UiBase::OnHide();
  // The hand's delay may still be pending; ending the loop here keeps it from moving the arrow of
  // a hidden overlay.
  StopHandLoop();
  EventManager::DispatchEvent<bool>(GameEventType::ShowSceneUIMask, false);
}

// The panel is opened first so that the window can be looked up, and BaseWinPanel is made current
// again only after the step is set up.
void GuideWin::Begin(uint32_t GuideID) {
  auto& panels = BrindleUI::PanelManager::Instance();
  panels.GoToPanel("GuidePanel", {}, "GuideWin");
  if (auto* overlay = dynamic_cast<GuideWin*>(BrindleUI::UiManager::Instance().GetWindow("GuideWin")))
    overlay->OnGuide(GuideID);
  panels.MakeCurrent("BaseWinPanel");
}

// An unknown ID returns before any state changes, so the step on display stays as it is.
void GuideWin::OnGuide(uint32_t GuideID) {
  const auto* row = Table::DataCache::Get<TableMainUIGuide>(GuideID);
  if (!row) return;
  // The hand of a drag step before stops with the step.
  StopHandLoop();
  CurrentGuideData = row;
  NextGuideID = row->NextStepID;
  SetShown(Dialog, false);
  BringToFront();
  if (row->UnlockUI.empty())
    StartGuide();
  else
    SetUIUnlock();
  // Progress is saved as soon as the end step is presented, without waiting for its press or for
  // an unlock delay: an end step with GuideStep 3 stores 4.
  if (row->IsEndStep) {
    auto& guide = ServerDataManager::I().newGuideData();
    guide.UIGuideStep = row->GuideStep + 1;
    guide.SaveData();
  }
}

void GuideWin::OnArrowBtnClick() {
  if (NextGuideID != 0) {
    OnGuide(NextGuideID);
    return;
  }
  Hide();
}

void GuideWin::SetUIUnlock() {
  SetShown(UnlockMask, true);
  for (Widget* w : {Mask, MaskArrow, Window, Arrow, NormalMask}) SetShown(w, false);
  for (std::string_view path : engine::Split(CurrentGuideData->UnlockUI, ',')) {
    auto* component = dynamic_cast<Component*>(GetUiObject(std::string(path)));
    Controller* lock = component ? component->GetController("lock") : nullptr;
    if (!lock) continue;
    // Going through "lock" first makes the change to "unlock" start from the same page, whatever
    // page the controller was on.
    lock->SetSelectedPage("lock", false);
    lock->SetSelectedPage("unlock", false);
  }
  // A positive UnLockUITime is what tells OnUpdate that a wait is running, so the elapsed time is
  // reset along with it.
  if (CurrentGuideData->UnlockUITime > 0) {
    updateTime = 0;
    UnLockUITime = CurrentGuideData->UnlockUITime;
    return;
  }
  // Nothing to wait for: the pointing part follows at once rather than leaving the blocker up.
  StartGuide();
}

// Only the corner is converted to the overlay's space; width and height are taken over from the
// stage bounds unchanged.
Rect GuideWin::RectInOverlay(const Widget& widget) const {
  const Rect bounds = widget.StageBounds();
  const Component* root = content();
  const Vec2 origin = root ? root->StageToLocal(bounds.Min()) : bounds.Min();
  return Rect{origin.x, origin.y, bounds.width, bounds.height};
}

void GuideWin::StartGuide() {
  SetShown(UnlockMask, false);
  const TableMainUIGuide& step = *CurrentGuideData;
  Widget* target = GetUiObject(step.ArrowObject);
  Rect rect;
  if (target) {
    // Removing before adding keeps a single handler when consecutive steps point at the same
    // widget, so one press advances one step.
    target->onClick.Remove(this, &GuideWin::OnArrowBtnClick);
    target->onClick.Add(this, &GuideWin::OnArrowBtnClick);
    clickTarget_ = target;
    rect = RectInOverlay(*target);
  }
  if (step.IsMask) {
    for (Widget* w : {Mask, MaskArrow, Window}) SetShown(w, true);
    for (Widget* w : {Arrow, NormalMask}) SetShown(w, false);
    if (target && Window) {
      // The frame takes its new size at once and slides for half a second, while the mask's hole
      // jumps straight to the final place.
      Window->SetSize(rect.Size());
      // Widgets stand by their corner here, so the hole goes to the target's corner.
      const Vec2 to(std::floor(rect.x), std::floor(rect.y));
      MoveTo(this, Window, to, 0.5f);
      if (auto* hole = dynamic_cast<engine::widgets::Mask*>(Mask))
        hole->hole = Rect{to.x, to.y, rect.width, rect.height};
    }
  } else {
    for (Widget* w : {Mask, MaskArrow, Window}) SetShown(w, false);
    for (Widget* w : {Arrow, NormalMask}) SetShown(w, true);
    if (step.SpecialType == 1) {
      const auto paths = engine::Split(step.CorrelationObject, ',');
      if (paths.size() == 3) {
        Widget* first = GetUiObject(std::string(paths[0]));
        Widget* second = GetUiObject(std::string(paths[1]));
        auto* list = dynamic_cast<Component*>(GetUiObject(std::string(paths[2])));
        if (first && second && list) {
          const Rect l = RectInOverlay(*list);
          const Widget* cell = list->GetChildAt(0);
          const Vec2 c = cell ? cell->size() : Vec2(0);
          // The drags start from the first two columns of the list's second row, taking cells as
          // adjoining and sized like child 0. With the list at (100, 200) and cells of 120 by 100,
          // the starts are (110, 300) and (230, 300). An empty list gives a zero cell, so both
          // starts fall 50 up and left of the list's corner.
          startpos1 = Vec2(l.x + c.x * 0.5f - 50, l.y + c.y * 0.5f + c.y - 50);
          startpos2 = Vec2(l.x + c.x * 1.5f - 50, startpos1.y);
          endpos1 = RectInOverlay(*first).Min() - Vec2(50, 50);
          endpos2 = RectInOverlay(*second).Min() - Vec2(50, 50);
          MoveToPos1();
        }
      }
    } else if (Arrow) {
      MoveTo(this, Arrow, rect.Min(), 0.5f);
    }
  }
  // OnGuide has already hidden the dialog, so a step without text leaves it hidden.
  if (!step.DialogText.empty() && Dialog) {
    if (Widget* text = Dialog->GetChild("HelpTitle")) text->SetText(LocalizationManager::I().GetValue(step.DialogText));
    if (Widget* head = Dialog->GetChild("Head2")) head->SetIcon("ui://01_Base/" + step.RoleImage);
    SetShown(Dialog, true);
    if (engine::widgets::Transition* show = Dialog->GetTransition("show")) show->Play();
    auto help = UiCtrls.find("help");
    if (Controller* position = help == UiCtrls.end() ? nullptr : help->second)
      position->SetSelectedPage(step.DialogPosition == 1 ? "up" : "down", false);
  }
}

// Each loop remembers the number it started with; raising the number makes its pending callbacks
// do nothing, with no tween to cancel.
void GuideWin::StopHandLoop() { ++handLoop_; }

void GuideWin::MoveToPos1() { MoveHand(startpos1, endpos1, &GuideWin::MoveToPos2); }

void GuideWin::MoveToPos2() { MoveHand(startpos2, endpos2, &GuideWin::MoveToPos1); }

// Each half takes 1 second of rest and 1.5 of movement, then calls `next`; as the two halves name
// each other, a full round lasts 5 seconds until the loop number changes.
void GuideWin::MoveHand(Vec2 from, Vec2 to, void (GuideWin::*next)()) {
  if (!Arrow) return;
  const int loop = handLoop_;
  Arrow->SetPosition(from);
  engine::Ref<GuideWin> self(this);
  // A second's rest at the start, the move, then the other half of the loop;
  // a loop that a later step has ended does nothing more.
  auto live = [self, loop]() -> GuideWin* {
    GuideWin* win = self.Get();
    return win && win->handLoop_ == loop ? win : nullptr;
  };
  TweenService()
      .Delay(this, 1.0f,
             [live, to, next] {
               GuideWin* win = live();
               if (!win) return;
               MoveTo(win, win->Arrow, to, 1.5f).OnComplete([live, next] {
                 if (GuideWin* w = live()) (w->*next)();
               });
             })
      .SetRealTime();
}

// Resolves "Window/object/child/...": the first part names a window, the second an object found by
// name in it, and each further part a direct child. An empty path means no target and gives null
// silently; other failures also go through GuideError.
Widget* GuideWin::GetUiObject(const std::string& path) {
  if (path.empty()) return nullptr;
  const auto parts = engine::Split(path, '/');
  if (parts.size() < 2) {
    GuideError("新手指引配置表出错,手指指向UI配置错误:" + path);
    return nullptr;
  }
  BrindleUI::UiBase* window = BrindleUI::UiManager::Instance().GetWindow(std::string(parts[0]));
  Widget* widget = window ? window->GetObjectByName(std::string(parts[1])) : nullptr;
  if (!widget) {
    GuideError("手指指向UI配置错误 窗口:" + std::string(parts[0]) + " 没找到!");
    return nullptr;
  }
  for (size_t i = 2; i < parts.size(); ++i) {
    auto* component = dynamic_cast<Component*>(widget);
    widget = component ? component->GetChild(parts[i]) : nullptr;
    if (!widget) {
      GuideError("手指指向UI配置错误 控件:" + std::string(parts[i]) + " 没找到!");
      return nullptr;
    }
  }
  return widget;
}

// Hides the overlay as well as reporting, so that a bad table entry doesn't leave its blocker over
// the screen.
void GuideWin::GuideError(const std::string& error) {
  BrindleUI::UiManager::Instance().ShowPopupMessage(error);
  Hide();
}

void GuideWin::OnUpdate() {
  UiBase::OnUpdate();
  if (UnLockUITime <= 0) return;
  // The wait advances by one fixed physics step per update: with a step of 0.02, a wait of 1 takes
  // about 50 updates.
  updateTime += engine::Application::Current().world().clock().physicsStep;
  if (updateTime >= UnLockUITime) {
    // Cleared before the call so that the next update doesn't start the same step again.
    UnLockUITime = 0;
    StartGuide();
  }
}
