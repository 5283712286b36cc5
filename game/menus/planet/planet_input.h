#pragma once
// The planet's finger: on the object that free dragging spins, it turns what
// the pointer does into a tap (handed to the planet as a screen position), a
// drag that turns the object while held, and a flick that leaves it turning
// with an inertia that dies away. It reads nothing while the planet does not
// take area selection.
#include "engine/base/math.h"
#include "engine/base/ref.h"
#include "engine/scene/component.h"

class PlanetLogic;
namespace engine {
class CameraView;
}

class PlanetInput : public engine::Component {
 public:
  static void Describe(engine::Fields<PlanetInput>& f);

  // What the pointer did this frame.
  enum State : int { None = 0, Pressed = 1, Tap = 2, LongPress = 3, Drag = 4, Flick = 5 };

  float dampingX = 20;
  float dampingY = 20;
  engine::Ref<PlanetLogic> planet;
  float ClickTime = 0.2f;
  float DragSpeed = 5;
  float InertiaXSpeed = 10;
  float InertiaYSpeed = 10;
  float min = 0.1f;

  bool IsEnableFreeRotate = false;
  int state = None;
  engine::Vec3 fwd{0, 0, 1};
  engine::Vec3 vaxis{0, 1, 0};  // turned about for horizontal movement
  engine::Vec3 haxis{1, 0, 0};  // turned about for vertical movement
  float dragX = 0;
  float dragY = 0;
  float InertiaX = 0;
  float InertiaY = 0;
  float presstime = 0;
  bool IsMousePress = false;

  // Whether the pointer is over a window or another UI element.
  bool IsTouchedUI();
  void FreeRotateEnd();

  void OnCreate() override;
  void OnStart() override;
  void OnFrame() override;

  // One frame's reading of the pointer, and the free rotation after it.
  void UpdateInput(float deltaTime);
  void UpdateFreeRotate(float deltaTime);

 private:
  void Act(engine::Vec2 tapPosition, engine::Vec2 movement);
  void Release(engine::Vec2 position);
  void Rotate(float degrees, engine::Vec3 axis);
  engine::Ref<engine::CameraView> cam_;
  engine::Vec2 tapPosition_{0};
  bool pressOverUi_ = false;
};
