/*
 * An InputDragListener notes the pointer that pressed and forwards events to its Listener, which
 * the Joystick sets to itself in OnStart. A press or drag moves the thumb image, and UpdateAxis
 * then derives Axis from the thumb's local position, so Axis stays zero without a Thumb. A lift
 * clears the stick and returns it to sourcePosition. OnEnable and OnDisable switch the listener's
 * forwarding, and OnEnable reads its pointerId to settle a press that was interrupted.
 */
#include "game/player/input/joystick.h"

#include "game/player/input/input_controller.h"

#include <cmath>

#include "engine/runtime/input.h"
#include "engine/scene/application.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "game/core/scene_mgr.h"

namespace {

engine::Vec2 XY(engine::Vec3 v) { return {v.x, v.y}; }

// A pointer with no touch record, or no input service to ask, counts as lifted, as does a touch in
// its Ended phase.
bool FingerStillDown(int pointer) {
  if (pointer == InputDragListener::kNoPointer) return false;
  const engine::Input* input = engine::Application::Current().FindService<engine::Input>();
  const engine::Input::Touch* touch = input ? input->FindTouch(pointer) : nullptr;
  return touch && touch->phase != engine::Input::Touch::Phase::Ended;
}

}  // namespace

// --- The stick ------------------------------------------------------------------------------------------

void Joystick::Describe(engine::Fields<Joystick>& f) {
  f.Base<engine::Component>();
  f.Add("movementAxes", &Joystick::movementAxes);
  f.Add("Thumb", &Joystick::Thumb);
  f.Add("MovementAreaRadius", &Joystick::MovementAreaRadius);
  f.Add("ValueMultiplier", &Joystick::ValueMultiplier);
  f.Add("SkillButtons", &Joystick::SkillButtons);
  f.Add("attachSkillButton", &Joystick::attachSkillButton);
  f.Add("StopButtons", &Joystick::StopButtons);
  f.Add("background", &Joystick::background);
  f.Add("EnableMovementArea", &Joystick::EnableMovementArea);
  f.Add("dynamicJoystickMovementArea", &Joystick::dynamicJoystickMovementArea);
  f.Add("interval", &Joystick::interval);
  f.Add("DisableDoubleClick", &Joystick::DisableDoubleClick);
}
ENGINE_REGISTER_COMPONENT(Joystick, "Joystick");

void Joystick::OnStart() {
  if (engine::GameObject* mainUI = world().Find("MainUI")) canvas = mainUI->GetComponent<engine::canvas::Canvas>();
  if (EnableMovementArea) {
    BuildMovementArea();
  } else {
    engine::GameObject& catcher = background ? *background : gameObject();
    AreaReciver = catcher.GetOrAddComponent<InputDragListener>();
  }
  if (InputDragListener* listener = AreaReciver.Get()) {
    listener->Listener = this;
    // OnEnable can't reach the listener while AreaReciver is still empty, so the component's
    // present state is copied here.
    listener->EnableEvent = enabled();
  }
  sourcePosition = transform().position();
}

// When neither the thumb's root canvas nor the MainUI canvas exists, AreaReciver stays null and
// the stick gets no events. An area already assigned is reused.
void Joystick::BuildMovementArea() {
  if (!dynamicJoystickMovementArea) {
    engine::canvas::RectTransform* thumbRect = Thumb ? Thumb->GetComponent<engine::canvas::RectTransform>() : nullptr;
    engine::canvas::Canvas* root = thumbRect ? thumbRect->RootCanvas() : nullptr;
    engine::GameObject* parent = root ? &root->gameObject() : (canvas ? &canvas->gameObject() : nullptr);
    if (!parent) return;
    engine::GameObject* area = world().CreateObject(kMovementAreaName, parent);
    area->transform().SetSiblingIndex(0);
    auto* rect = area->AddComponent<engine::canvas::RectTransform>();
    rect->anchorMin = engine::Vec2(0);
    rect->anchorMax = engine::Vec2(1);
    rect->sizeDelta = engine::Vec2(0);
    rect->anchoredPosition = engine::Vec2(0);
    dynamicJoystickMovementArea = rect;
  }
  engine::GameObject& area = dynamicJoystickMovementArea->gameObject();
  auto* image = area.GetOrAddComponent<engine::canvas::Image>();
  // Alpha 0 keeps the image unseen while raycastTarget still lets it take presses. It goes on
  // before the listener, whose OnCreate adds an image only when it finds no Graphic.
  image->color = engine::Color(0, 0, 0, 0);
  if (Thumb) image->sprite = Thumb->sprite;
  image->raycastTarget = true;
  AreaReciver = area.GetOrAddComponent<InputDragListener>();
}

void Joystick::OnEnable() {
  InputDragListener* listener = AreaReciver.Get();
  if (listener) listener->EnableEvent = true;
  // Switched off under a finger (a result window opening mid-drag), the stick missed
  // that finger's lift: back to rest, unless the finger is still down and drags on.
  if (awayFromRest_ && !(listener && FingerStillDown(listener->pointerId))) {
    if (listener) listener->Stop();
    transform().SetPosition(sourcePosition);
    awayFromRest_ = false;
  }
}

// The listener goes on tracking its pointer while forwarding is off, so pointerId can tell
// OnEnable whether a lift arrived meanwhile.
void Joystick::OnDisable() {
  if (InputDragListener* listener = AreaReciver.Get()) listener->EnableEvent = false;
}

engine::Vec2 Joystick::Position2D() const { return XY(transform().position()); }

// Pointer offsets come in window pixels; the stick measures them in canvas units, so it
// feels the same on every screen.
static engine::Vec2 ToCanvasUnits(const engine::Transform& t, engine::Vec2 pixels) {
  const float scale = t.lossyScale().x;
  return scale > 0 ? pixels / scale : pixels;
}

void Joystick::OnPointerDown(const PointerEventData& eventData) {
  // The layout may have placed the stick since it started: its rest is where a press
  // finds it, unless an earlier press moved it and no lift has brought it back.
  if (!awayFromRest_) sourcePosition = transform().position();
  if (EnableMovementArea) {
    // The move must come before the offset is taken: with the stick under the finger the offset is
    // zero and the thumb starts centred. The stick's own z is kept.
    transform().SetPosition(engine::Vec3(eventData.position, transform().position().z));
    awayFromRest_ = true;
  }
  const engine::Vec2 offset = ToCanvasUnits(transform(), eventData.position - Position2D());
  // A press outside the circle, which can happen when the stick stays in place, leaves the thumb
  // where it was until a drag.
  if (engine::math::Length(engine::Vec3(offset, 0)) < MovementAreaRadius && Thumb)
    Thumb->transform().SetLocalPosition(engine::Vec3(offset, 0));
  UpdateAxis();
  joystickHeld = true;
  // Axis and joystickHeld are already up to date here, so a handler can read them; NormalizeValue
  // waits for the first drag.
  if (onJoystickDownEvent) onJoystickDownEvent(eventData.pressPosition);
  const float now = static_cast<float>(world().clock().time);
  if (DisableDoubleClick) {
    lastClick = 0;
    return;
  }
  if (lastClick + interval > now) {
    lastClick = 0;
    if (onJoystickDoubleClickEvent) onJoystickDoubleClickEvent(eventData.delta);
  }
  lastClick = now;
}

// Measures from the stick's centre on each event, not from the previous event, so errors don't
// accumulate. An axis lock clears the other component before the length is taken.
void Joystick::OnDrag(const PointerEventData& eventData) {
  joystickHeld = true;
  engine::Vec2 offset = ToCanvasUnits(transform(), eventData.position - Position2D());
  if (movementAxes == MovementAxes::X) offset.y = 0;
  if (movementAxes == MovementAxes::Y) offset.x = 0;
  const float length = std::sqrt(offset.x * offset.x + offset.y * offset.y);
  // With radius 100, multiplier 1 and offset (150, 0) this gives 1.5, the thumb is held at (100,
  // 0) and Axis becomes (1, 0). For a positive multiplier, the comparison below amounts to length
  // < radius.
  NormalizeValue = length / MovementAreaRadius * ValueMultiplier;
  const engine::Vec2 thumb =
      NormalizeValue < ValueMultiplier ? offset : engine::math::Normalize(offset) * MovementAreaRadius;
  if (Thumb) Thumb->transform().SetLocalPosition(engine::Vec3(thumb, 0));
  UpdateAxis();
}

void Joystick::UpdateAxis() {
  const engine::Vec3 thumb = Thumb ? Thumb->transform().localPosition() : engine::Vec3(0);
  Axis = engine::Vec2(thumb.x, thumb.y) / MovementAreaRadius * ValueMultiplier;
}

// The stick is cleared and back in place before the event goes out, so a handler sees a zero Axis
// and joystickHeld false.
void Joystick::OnPointerUp(const PointerEventData& eventData) {
  ResetStick();
  transform().SetPosition(sourcePosition);
  awayFromRest_ = false;
  if (onJoystickUpEvent) onJoystickUpEvent(eventData.pressPosition);
}

void Joystick::ResetStick() {
  if (Thumb) Thumb->transform().SetLocalPosition(engine::Vec3(0));
  Axis = engine::Vec2(0);
  joystickHeld = false;
  NormalizeValue = 0;
}

// --- The catcher --------------------------------------------------------------------------------------------

void InputDragListener::Describe(engine::Fields<InputDragListener>& f) {
  f.Base<engine::Component>();
  f.Add("EnableEvent", &InputDragListener::EnableEvent);
}
ENGINE_REGISTER_COMPONENT(InputDragListener, "InputDragListener");

void InputDragListener::OnCreate() {
  engine::canvas::Graphic* graphic = gameObject().GetComponent<engine::canvas::Graphic>();
  if (!graphic) {
    auto* image = gameObject().AddComponent<engine::canvas::Image>();
    image->color = engine::Color(0, 0, 0, 0);
    graphic = image;
  }
  graphic->raycastTarget = true;
}

void InputDragListener::OnPointerDown(const engine::canvas::PointerEvent& e) {
  if (EnableEvent && Listener) Listener->OnPointerDown(e);
  pointerId = e.pointer;
}

void InputDragListener::OnPointerUp(const engine::canvas::PointerEvent& e) {
  // A lift by an earlier finger is dropped here; otherwise it would release the stick from the
  // finger that took over.
  if (e.pointer != pointerId) return;
  if (EnableEvent && Listener) Listener->OnPointerUp(e);
  // Runs even when the lift was not forwarded, so a muted listener doesn't hold on to a finger
  // that has gone.
  Stop();
}

void InputDragListener::OnDrag(const engine::canvas::PointerEvent& e) {
  if (e.pointer == pointerId && EnableEvent && Listener) Listener->OnDrag(e);
}

// Unlike drags, clicks and the begin and end of a drag are forwarded for any pointer, not just the
// tracked one.
void InputDragListener::OnPointerClick(const engine::canvas::PointerEvent& e) {
  if (EnableEvent && Listener) Listener->OnPointerClick(e);
}
void InputDragListener::OnBeginDrag(const engine::canvas::PointerEvent& e) {
  if (EnableEvent && Listener) Listener->OnBeginDrag(e);
}
void InputDragListener::OnEndDrag(const engine::canvas::PointerEvent& e) {
  if (EnableEvent && Listener) Listener->OnEndDrag(e);
}

// --- Touch queries ---------------------------------------------------------------------------------------------

float InputUtils::ResolutionMultiplier() {
  static float cached = 0;
  // Zero doubles as the mark for not yet computed, so an unknown screen size is tried again on the
  // next call. A 1920 x 1080 screen gives 100 / 3000, about 0.033.
  if (cached == 0) {
    const SceneMgr& scenes = SceneMgr::I();
    const int sum = scenes.screenWidth + scenes.screenHeight;
    cached = sum > 0 ? 100.0f / static_cast<float>(sum) : 0.0f;
  }
  return cached;
}

bool InputUtils::IsTouchInput(const PointerEventData& eventData, int button) {
  // Touches stand for button 0, so another button is refused before the input service is asked.
  if (button != 0) return false;
  const engine::Input* input = engine::Application::Current().FindService<engine::Input>();
  return input && input->FindTouch(eventData.pointer);
}

bool InputUtils::IsValid(const PointerEventData& eventData) {
  const engine::Input* input = engine::Application::Current().FindService<engine::Input>();
  if (!input) return false;
  return input->FindTouch(eventData.pointer) || input->GetKey("mouse left");
}
