/*
 * Turns a single finger into taps on the planet and into free rotation of this component's own
 * object. Each frame UpdateInput works out the state of the press, Act passes a tap to PlanetLogic
 * or stores drag and inertia amounts, and UpdateFreeRotate then applies those amounts.
 * PlanetLogic's flags decide whether touches are read and whether free rotation may start, so its
 * own turns and the finger's do not compete.
 */
#include "game/menus/planet/planet_input.h"

#include <cmath>

#include "engine/graphics/graphics.h"
#include "engine/runtime/input.h"
#include "engine/scene/application.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"
#include "engine/widgets/stage.h"
#include "game/core/event_manager.h"
#include "game/core/ui_manager.h"
#include "game/menus/planet/planet_logic.h"

ENGINE_REGISTER_COMPONENT(PlanetInput, "PlanetInput");

namespace {

// Moves a value towards zero by `step`, never past it.
float TowardsZero(float value, float step) {
  // A step larger than what is left lands on zero: 0.3 with a step of 0.5 gives 0, and so does
  // -0.3.
  if (value > 0) return std::max(0.0f, value - step);
  return std::min(0.0f, value + step);
}

}  // namespace

void PlanetInput::Describe(engine::Fields<PlanetInput>& f) {
  f.Add("dampingX", &PlanetInput::dampingX);
  f.Add("dampingY", &PlanetInput::dampingY);
  f.Add("planet", &PlanetInput::planet);
  f.Add("ClickTime", &PlanetInput::ClickTime);
  f.Add("DragSpeed", &PlanetInput::DragSpeed);
  f.Add("InertiaXSpeed", &PlanetInput::InertiaXSpeed);
  f.Add("InertiaYSpeed", &PlanetInput::InertiaYSpeed);
  f.Add("min", &PlanetInput::min);
}

void PlanetInput::OnCreate() {
  if (!planet) planet = gameObject().GetComponent<PlanetLogic>();
  if (auto* graphics = app().FindService<engine::Graphics>()) cam_ = graphics->MainCamera();
}

void PlanetInput::OnStart() {
  // Second try, for a graphics service or main camera that was not there yet in OnCreate.
  if (!cam_)
    if (auto* graphics = app().FindService<engine::Graphics>()) cam_ = graphics->MainCamera();
  if (engine::CameraView* camera = cam_.Get()) fwd = camera->transform().forward();
  // Both axes are fixed once, from the camera's direction at start. Looking along (0, 0, 1) gives
  // vaxis (0, 1, 0) and haxis (-1, 0, 0). The camera must not look straight along world X or Y, as
  // one cross product would then be zero and have no direction.
  vaxis = glm::normalize(glm::cross(fwd, engine::Vec3(1, 0, 0)));
  haxis = glm::normalize(glm::cross(fwd, engine::Vec3(0, 1, 0)));
}

void PlanetInput::OnFrame() {
  const float dt = world().clock().frameTime;
  // Input goes first, so a drag or flick already turns the object in the frame that reads it.
  UpdateInput(dt);
  UpdateFreeRotate(dt);
}

bool PlanetInput::IsTouchedUI() {
  const engine::Input* input = app().FindService<engine::Input>();
  auto* stage = app().FindService<engine::widgets::Stage>();
  if (!input || !stage || input->touches().empty()) return false;
  if (stage->IsPointerOverUi(input->touches().front().position)) return true;
  return BrindleUI::UiManager::Instance().IsTouchUI();
}

void PlanetInput::FreeRotateEnd() {
  IsEnableFreeRotate = false;
  dragX = dragY = 0;
  InertiaX = InertiaY = 0;
}

void PlanetInput::Release(engine::Vec2 position) {
  PlanetLogic* p = planet.Get();
  // While points can be selected every release is a tap, however long the press; otherwise only
  // one of at most ClickTime is.
  if ((p && p->IsEnableSelectPoint) || presstime <= ClickTime) {
    state = Tap;
    tapPosition_ = position;
  } else {
    state = Flick;
  }
  IsMousePress = false;
}

void PlanetInput::UpdateInput(float deltaTime) {
  PlanetLogic* p = planet.Get();
  if (!p || !p->IsEnableSelectPlanet) return;
  const engine::Input* input = app().FindService<engine::Input>();
  // One finger at a time: a pinch or a second finger is no drag of the planet.
  if (!input || input->touches().size() != 1) return;
  const engine::Input::Touch& touch = input->touches().front();
  tapPosition_ = engine::Vec2(0);
  const bool overUi = IsTouchedUI();
  using Phase = engine::Input::Touch::Phase;
  if (touch.phase == Phase::Began) {
    if (overUi) {
      pressOverUi_ = true;
      return;
    }
    pressOverUi_ = false;
    tapPosition_ = touch.position;
    IsMousePress = true;
    state = Pressed;
    presstime = 0;
  } else if (touch.phase == Phase::Ended) {
    pressOverUi_ = false;
    if (!IsMousePress) return;
    Release(touch.position);
  } else if (IsMousePress) {
    // Past ClickTime the first frame is LongPress and the following ones are Drag. With frames of
    // 0.1 and a ClickTime of 0.2, three frames after the touch begins stay None, the fourth is
    // LongPress and the fifth is Drag.
    if (presstime <= ClickTime)
      state = None;
    else
      state = state == None ? LongPress : Drag;
    presstime += deltaTime;
  } else if (!pressOverUi_) {
    return;
  }
  // A press that began over a window carries its last state on while the finger is off the UI.
  if (overUi) return;
  // A release over the UI does not get here, so it neither taps nor flicks.
  Act(tapPosition_, touch.delta * engine::Input::kAxisPerPixel);
}

void PlanetInput::Act(engine::Vec2 tapPosition, engine::Vec2 movement) {
  PlanetLogic* p = planet.Get();
  if (!p) return;
  const bool held = p->IsEnableSelectPoint || p->IsEnableRotatePlanet;
  switch (state) {
    case Pressed:
      if (IsEnableFreeRotate) FreeRotateEnd();
      break;
    case Tap: p->OnSelectArea(tapPosition); break;
    case LongPress:
      // Stops the planet's own turn, which would otherwise count as held and block the Drag frames
      // that follow.
      if (p->IsEnableRotatePlanet) p->CancelRotate();
      break;
    case Drag:
      if (held) break;
      // Sent once per free rotation, as the flag is set just below.
      if (!IsEnableFreeRotate) BrindleUI::EventManager::DispatchEvent(BrindleUI::GameEventType::PlantRotateStart);
      dragX = -(movement.x * DragSpeed);
      dragY = -(movement.y * DragSpeed);
      IsEnableFreeRotate = true;
      break;
    case Flick:
      if (held) break;
      InertiaX = -(movement.x * InertiaXSpeed);
      InertiaY = -(movement.y * InertiaYSpeed);
      IsEnableFreeRotate = true;
      break;
    default: break;
  }
}

void PlanetInput::Rotate(float degrees, engine::Vec3 axis) {
  engine::Transform& t = transform();
  // Multiplying from the left turns about a fixed world axis, so a finger movement has the same
  // effect however far the object has already turned.
  t.SetRotation(engine::math::AngleAxis(degrees, axis) * t.rotation());
}

void PlanetInput::UpdateFreeRotate(float deltaTime) {
  if (!IsEnableFreeRotate) return;
  // Inertia comes before drag, and a frame that began with inertia applies no drag. Damping is
  // scaled by time but the turn is per frame: an inertia of -1 with damping 20 and frames of 0.02
  // loses 0.4 each time, so it turns by -0.6, then -0.2, then stops.
  const bool inertiaX = std::fabs(InertiaX) > min;
  if (inertiaX) {
    InertiaX = TowardsZero(InertiaX, dampingX * deltaTime);
    if (std::fabs(InertiaX) > min)
      Rotate(InertiaX, vaxis);
    else
      InertiaX = 0;
  }
  if (std::fabs(InertiaY) > min) {
    InertiaY = TowardsZero(InertiaY, dampingY * deltaTime);
    if (std::fabs(InertiaY) > min)
      Rotate(InertiaY, haxis);
    else
      InertiaY = 0;
    return;
  }
  if (inertiaX) return;
  if (std::fabs(dragX) > min) {
    Rotate(dragX, vaxis);
    dragX = 0;
  }
  if (std::fabs(dragY) > min) {
    Rotate(dragY, haxis);
    dragY = 0;
  }
  // With the finger still down, free rotation stays on and waits for the next movement.
  if (!IsMousePress) FreeRotateEnd();
}
