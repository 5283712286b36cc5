#pragma once
// The battle screen's stick: a thumb inside a circle that follows the finger.
// InputDragListener is the invisible catcher of the screen's pointer events; it feeds
// the Joystick, which turns them into a stick vector (Axis). With EnableMovementArea
// the stick jumps to wherever the finger lands. The newest finger to press takes the
// stick: fingers other than the tracked one neither drag nor release it.
#include <functional>

#include "engine/base/math.h"
#include "engine/base/ref.h"
#include "engine/canvas/canvas.h"
#include "engine/scene/component.h"

namespace engine {
class GameObject;
}
class StopSprintButton;
class InputDragListener;

using PointerEventData = engine::canvas::PointerEvent;

// Receives the six pointer operations that a drag listener forwards.
class IDraggable {
 public:
  virtual ~IDraggable() = default;
  virtual void OnPointerDown(const PointerEventData& eventData) = 0;
  virtual void OnBeginDrag(const PointerEventData& eventData) = 0;
  virtual void OnEndDrag(const PointerEventData& eventData) = 0;
  virtual void OnDrag(const PointerEventData& eventData) = 0;
  virtual void OnPointerUp(const PointerEventData& eventData) = 0;
  virtual void OnPointerClick(const PointerEventData& eventData) = 0;
};

class Joystick : public engine::Component, public IDraggable {
 public:
  enum class MovementAxes { XandY = 0, X = 1, Y = 2 };
  static constexpr const char* kMovementAreaName = "Dynamic Joystick Movement Area";

  MovementAxes movementAxes = MovementAxes::XandY;
  engine::Vec2 Axis{0};      // thumb offset / radius x multiplier, per axis
  float NormalizeValue = 0;  // drag length / radius x multiplier, not clamped
  engine::Ref<engine::canvas::Image> Thumb;
  float MovementAreaRadius = 100;  // screen pixels
  float ValueMultiplier = 1;
  std::function<void(engine::Vec2)> onJoystickDownEvent;
  std::function<void(engine::Vec2)> onJoystickUpEvent;
  std::function<void(engine::Vec2)> onJoystickDoubleClickEvent;
  // The sprint and attach skill buttons' objects; the skill manager drives their
  // components, the actor only shows or hides the attach button.
  engine::Ref<engine::GameObject> SkillButtons;
  engine::Ref<engine::GameObject> attachSkillButton;
  engine::Ref<StopSprintButton> StopButtons;
  engine::Ref<engine::GameObject> background;
  bool joystickHeld = false;
  bool EnableMovementArea = true;
  engine::Ref<engine::canvas::RectTransform> dynamicJoystickMovementArea;
  engine::Ref<engine::canvas::Canvas> canvas;
  engine::Ref<InputDragListener> AreaReciver;
  engine::Vec3 sourcePosition{0};
  float lastClick = 0;    // game time of the last press
  float interval = 0.2f;  // seconds within which a second press is a double click
  bool DisableDoubleClick = false;

  void OnPointerDown(const PointerEventData& eventData) override;
  void OnBeginDrag(const PointerEventData&) override {}
  void OnEndDrag(const PointerEventData&) override {}
  void OnDrag(const PointerEventData& eventData) override;
  void OnPointerUp(const PointerEventData& eventData) override;
  void OnPointerClick(const PointerEventData&) override {}
  void UpdateAxis();
  // Back to rest: thumb centred, no stick, not held.
  void ResetStick();

  static void Describe(engine::Fields<Joystick>& f);
  void OnStart() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void BuildMovementArea();
  engine::Vec2 Position2D() const;

  bool awayFromRest_ = false;  // a press moved it and no lift has brought it back yet
};

// Catches pointer events on its element and forwards them to its listener, tracking
// the pointer that pressed last.
class InputDragListener : public engine::Component, public engine::canvas::PointerHandler {
 public:
  static constexpr int kNoPointer = -98765;
  IDraggable* Listener = nullptr;
  bool EnableEvent = true;
  int pointerId = kNoPointer;

  void Stop() { pointerId = kNoPointer; }

  void OnPointerDown(const engine::canvas::PointerEvent& e) override;
  void OnPointerUp(const engine::canvas::PointerEvent& e) override;
  void OnPointerClick(const engine::canvas::PointerEvent& e) override;
  void OnBeginDrag(const engine::canvas::PointerEvent& e) override;
  void OnDrag(const engine::canvas::PointerEvent& e) override;
  void OnEndDrag(const engine::canvas::PointerEvent& e) override;

  static void Describe(engine::Fields<InputDragListener>& f);
  void OnCreate() override;
};

// Touch queries; nothing in the game calls them, but tools and skills may.
struct InputUtils {
  static constexpr int NON_EXISTING_TOUCH = InputDragListener::kNoPointer;
  // 100 / (screen width + height) in pixels, cached.
  static float ResolutionMultiplier();
  static bool IsTouchInput(const PointerEventData& eventData, int button = 0);
  static bool IsValid(const PointerEventData& eventData);
};
