#pragma once
// A running scripted skill and the base of its steps.
//
// On every physics step the skill advances its clock by the step length times the
// caster's slow-down: each step whose start time has come starts (in script order),
// each started step that asks for it is updated, and at the duration the caster
// ends the skill. A break plays the row's break animation, ends the started steps
// and holds the skill for its break time before it goes back to the pool.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/math.h"
#include "engine/base/ref.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "game/skills/scripted/skill_system.h"

class BaseController;

namespace Skill {

class SkillBase;

// A step's argument text, split at ",", read one typed value at a time. A value
// that does not convert or does not fit its width is logged and marks the reading
// as failed; the step is then inert.
class StepArgs {
 public:
  StepArgs(std::string_view stepName, std::string_view text);
  size_t Count() const { return parts_.size(); }
  bool Failed() const { return failed_; }

  float Float(size_t index);
  // Whole numbers of the width the step names.
  uint8_t Byte(size_t index);
  int16_t Int16(size_t index);
  uint16_t UInt16(size_t index);
  int32_t Int32(size_t index);
  // A flag is a whole number; true when not 0.
  bool ByteFlag(size_t index) { return Byte(index) != 0; }
  std::string_view Text(size_t index) const;

 private:
  bool Whole(size_t index, long long lo, long long hi, long long& out);
  std::string step_;
  std::vector<std::string> parts_;
  bool failed_ = false;
};

class ISkillBehavior {
 public:
  virtual ~ISkillBehavior() = default;
  virtual bool IsExecuted() const = 0;
  virtual void SetIsExecuted(bool value) = 0;
  virtual bool NeedUpdate() const = 0;
  virtual void SetNeedUpdate(bool value) = 0;
  virtual void Init(std::string_view args) = 0;
  virtual void Reset() = 0;
  virtual std::unique_ptr<SkillBehaviorBase> Clone() const = 0;
  virtual void Update(float deltaTime) = 0;
  virtual void OnBehaviorStart() = 0;
  virtual void OnBehaviorEnd() = 0;
  virtual float GetStartTime() const = 0;
  virtual const std::string& GetBehaviorType() const = 0;
};

class SkillBehaviorBase : public ISkillBehavior {
 public:
  SkillBase* m_Skill = nullptr;  // the owner, set each time the skill starts

  bool IsExecuted() const override { return isExecuted_; }
  void SetIsExecuted(bool value) override { isExecuted_ = value; }
  bool NeedUpdate() const override { return needUpdate_; }
  void SetNeedUpdate(bool value) override { needUpdate_ = value; }
  void Reset() override { isExecuted_ = false; }
  void OnBehaviorStart() override { isExecuted_ = true; }
  void OnBehaviorEnd() override { needUpdate_ = false; }
  float GetStartTime() const override { return m_StartTime; }
  const std::string& GetBehaviorType() const override { return m_SkillBehaviorType; }

  // A step whose arguments were rejected: it is marked started when its time comes
  // and does nothing else.
  bool IsInert() const { return inert_; }

  // The skill's caster and target, or null.
  BaseController* Caster() const;
  engine::GameObject* Target() const;

 protected:
  // Records the class name and reads the start time. False (and the step inert,
  // after `message` is logged) when the count is rejected or a value is bad.
  bool BeginInit(std::string_view className, StepArgs& args, bool countAccepted, std::string_view message);
  // After the step's own readings: a bad value leaves the step inert.
  bool EndInit(const StepArgs& args);

  std::string m_SkillBehaviorType;
  float m_StartTime = 0;

 private:
  bool isExecuted_ = false;
  bool needUpdate_ = false;
  bool inert_ = false;
};

// Clone for every step class, as an exact copy of its fields.
template <class T>
class SkillBehaviorOf : public SkillBehaviorBase {
 public:
  std::unique_ptr<SkillBehaviorBase> Clone() const override {
    return std::make_unique<T>(static_cast<const T&>(*this));
  }
};

class SkillBase : public engine::Component {
 public:
  std::unique_ptr<Property::SkillProperty> m_SkillProperty;
  engine::Ref<BaseController> m_Controller;
  engine::Ref<engine::GameObject> m_Target;
  uint32_t SkillID = 0;
  float m_SkillDuration = 0;
  float m_SkillBreakTime = 0;
  float m_UpdateTime = 0;
  bool m_bEnable = false;
  bool m_bInBreakSkill = false;
  float m_UpdateBreakSkillTime = 0;
  // The caster's size before the first Scale step of this run: every Scale step
  // restores it, so two of them do not compound.
  std::optional<engine::Vec3> m_ScaleBeforeSkill;

  void Init(uint32_t ID);
  void AddSkillBehavior(std::unique_ptr<SkillBehaviorBase> step);
  void OnSkillStart();
  void OnSkillEnd();
  void RemoveSkill();
  void OnBreakSkill();
  BaseController* GetTargetController() const;

  const std::vector<std::unique_ptr<SkillBehaviorBase>>& Behaviors() const { return m_SkillBehaviors; }
  // Advances the timeline by one physics step of `stepSeconds`.
  void Step(float stepSeconds);

  void OnPhysicsStep() override;
  static void Describe(engine::Fields<SkillBase>& f);

 private:
  // Ends the started steps (each at most once per run).
  void EndStartedSteps();
  // The caster's current skill is this one.
  bool HeldByCaster() const;
  // Ends this run: by the caster while it still holds the skill, else by itself.
  void Finish();

  std::vector<std::unique_ptr<SkillBehaviorBase>> m_SkillBehaviors;
  uint64_t run_ = 0;  // counts starts, so a step that ended the run stops the loop
  bool ending_ = false;
};

// Step classes by name ("Move" makes MoveBehavior); registered beside each class.
using SkillBehaviorFactory = std::unique_ptr<SkillBehaviorBase> (*)();
bool RegisterSkillBehavior(std::string_view name, SkillBehaviorFactory factory);
SkillBehaviorFactory FindSkillBehavior(std::string_view name);
// Every registered step's name, in order.
std::vector<std::string> SkillBehaviorNames();

#define SKILL_REGISTER_BEHAVIOR(Class, Name)                                                       \
  [[maybe_unused]] static const bool kRegisteredBehavior_##Class = ::Skill::RegisterSkillBehavior( \
      Name, []() -> std::unique_ptr<::Skill::SkillBehaviorBase> { return std::make_unique<Class>(); })

}  // namespace Skill
