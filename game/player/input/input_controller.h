#pragma once
// Reads the stick on every frame and drives the player's actor: steer and walk while
// held, stop when released (unless sprinting), with the skill manager's slow-motion
// and guide hooks. SkillIputController is the steering-only variant that tints the
// stick while pressed; StopSprintButton ends a running sprint, once per sprint.
#include "engine/base/math.h"
#include "engine/base/ref.h"
#include "engine/canvas/canvas.h"
#include "engine/scene/component.h"

namespace engine {
class Animator;
class GameObject;
}  // namespace engine
class Joystick;
class NewCarController;

class InputController : public engine::Component {
 public:
  engine::Ref<Joystick> _Joystick;
  engine::Ref<engine::GameObject> m_CarInfo;  // the player's vehicle object
  float NewGuidTimeScale = 0.5f;
  float ScaleLerpTime = 0.2f;
  bool EntryControll = false;  // written by the level's entry triggers

  // The stick turned by the main camera's yaw, normalised (zero stays zero).
  engine::Vec3 GetSteerDir() const;
  // The battle's input controller, or null.
  static InputController* Current();

  static void Describe(engine::Fields<InputController>& f);
  void OnCreate() override;
  void OnFrame() override;
  void OnDisable() override;
  void OnDestroy() override;
};

// The stick direction in the world: (x, 0, y) turned about world up by the main
// camera's yaw, normalised.
engine::Vec3 StickToWorld(engine::Vec2 axis);

class SkillIputController : public engine::Component {
 public:
  engine::Ref<Joystick> _Joystick;
  float _JoystickTolerance = 0.3f;
  engine::Ref<engine::GameObject> m_CarInfo;
  engine::Ref<engine::canvas::Image> JoyStickRing;
  engine::Ref<engine::canvas::Image> ProcessBar;
  float RingPressAlpha = 1;
  float ThumbPressAlpha = 1;
  float thumbAlpha = 1;
  float ringAlpha = 1;
  engine::Color ThumbColor = engine::Color::White();
  engine::Color RingColor = engine::Color::White();

  engine::Vec3 GetSteerDir() const;

  static void Describe(engine::Fields<SkillIputController>& f);
  void OnCreate() override;
  void OnFrame() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::Routine AllowDoubleClickLater();
  void SetAlphas(float ring, float thumb);
};

class StopSprintButton : public engine::Component, public engine::canvas::PointerHandler {
 public:
  engine::Ref<engine::Animator> ActiveAnimator;
  float EnablePressDelay = 0.5f;
  bool IsPress = false;
  float DelayTimer = 0;

  void Show();
  void Hiden();
  void OnPointerClick(const engine::canvas::PointerEvent& e) override;

  static void Describe(engine::Fields<StopSprintButton>& f);
  void OnFrame() override;
};
