#pragma once
// The battle screen's two skill buttons, on the stick's object: the sprint button
// (the DC slot) and the attach-skill button (the AC slot). A click asks the manager to
// start the skill; a guard keeps the button quiet until the manager says it is ready.
// Each shows its state through its animator; the attach button also fills an image
// with the refill progress.
#include <string>

#include "engine/base/ref.h"
#include "engine/canvas/canvas.h"
#include "engine/scene/component.h"

namespace engine {
class Animator;
}

class SprintButton : public engine::Component, public engine::canvas::PointerHandler {
 public:
  engine::Ref<engine::Animator> ActiveAnimator;
  bool IsActiveSkill = false;

  void ExcuteSkill();
  void ActiveSkill();
  void ReadySkill();
  void CDSkill();
  void ExcuteTrigger(const std::string& TriggerName);
  void ResetTrigger(const std::string& TriggerName);

  void OnPointerClick(const engine::canvas::PointerEvent& e) override;
  static void Describe(engine::Fields<SprintButton>& f);
  void OnCreate() override;
  void OnEnable() override;
};

class AttachSkillButton : public engine::Component, public engine::canvas::PointerHandler {
 public:
  engine::Ref<engine::Animator> ActiveAnimator;
  std::string ActiveTrigger = "Active";
  std::string ReadyTrigger = "Ready";
  engine::Ref<engine::canvas::Image> CDProcess;
  bool IsActiveSkill = false;

  void ExcuteSkill();
  void ActiveSkill();
  void ReadySkill(float delaytime);
  float ProcessValue() const;
  void SetProcessValue(float value);
  void ExcuteTrigger(const std::string& TriggerName);
  void ResetTrigger(const std::string& TriggerName);

  void OnPointerClick(const engine::canvas::PointerEvent& e) override;
  static void Describe(engine::Fields<AttachSkillButton>& f);
  void OnCreate() override;
  void OnEnable() override;
};
