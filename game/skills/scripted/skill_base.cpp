#include "game/skills/scripted/skill_base.h"

#include <charconv>
#include <cmath>
#include <map>

#include "engine/scene/application.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"
#include "game/combat/base_controller.h"
#include "game/core/blog.h"
#include "game/data/tables.h"
#include "game/enemies/enemy_controller.h"

namespace Skill {

// ---- step arguments ---------------------------------------------------------

StepArgs::StepArgs(std::string_view stepName, std::string_view text) : step_(stepName) {
  // Empty fields are kept: "1,,2" has three.
  while (true) {
    const size_t comma = text.find(',');
    parts_.emplace_back(text.substr(0, comma));
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
}

std::string_view StepArgs::Text(size_t index) const {
  return index < parts_.size() ? std::string_view(parts_[index]) : std::string_view();
}

namespace {
std::string_view TrimNumber(std::string_view text) {
  constexpr std::string_view kSpace = " \t\r\n\f\v";
  const size_t first = text.find_first_not_of(kSpace);
  if (first == std::string_view::npos) return {};
  text = text.substr(first, text.find_last_not_of(kSpace) - first + 1);
  if (text.size() > 1 && text.front() == '+') text.remove_prefix(1);
  return text;
}
}  // namespace

float StepArgs::Float(size_t index) {
  const std::string_view text = TrimNumber(Text(index));
  float value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
    BLog::LogError("{0} argument {1} is not a number: '{2}'", step_, index, Text(index));
    failed_ = true;
    return 0;
  }
  return value;
}

bool StepArgs::Whole(size_t index, long long lo, long long hi, long long& out) {
  const std::string_view text = TrimNumber(Text(index));
  long long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < lo || value > hi) {
    BLog::LogError("{0} argument {1} is not a whole number from {2} to {3}: '{4}'", step_, index, lo, hi, Text(index));
    failed_ = true;
    return false;
  }
  out = value;
  return true;
}

uint8_t StepArgs::Byte(size_t index) {
  long long v = 0;
  return Whole(index, 0, UINT8_MAX, v) ? static_cast<uint8_t>(v) : 0;
}
int16_t StepArgs::Int16(size_t index) {
  long long v = 0;
  return Whole(index, INT16_MIN, INT16_MAX, v) ? static_cast<int16_t>(v) : 0;
}
uint16_t StepArgs::UInt16(size_t index) {
  long long v = 0;
  return Whole(index, 0, UINT16_MAX, v) ? static_cast<uint16_t>(v) : 0;
}
int32_t StepArgs::Int32(size_t index) {
  long long v = 0;
  return Whole(index, INT32_MIN, INT32_MAX, v) ? static_cast<int32_t>(v) : 0;
}

// ---- steps ------------------------------------------------------------------

BaseController* SkillBehaviorBase::Caster() const {
  return m_Skill && m_Skill->m_Controller ? m_Skill->m_Controller.Get() : nullptr;
}

engine::GameObject* SkillBehaviorBase::Target() const {
  return m_Skill && m_Skill->m_Target ? m_Skill->m_Target.Get() : nullptr;
}

bool SkillBehaviorBase::BeginInit(std::string_view className, StepArgs& args, bool countAccepted,
                                  std::string_view message) {
  m_SkillBehaviorType = std::string(className);
  if (!countAccepted) {
    if (!message.empty()) BLog::LogError(message);
    inert_ = true;
    return false;
  }
  m_StartTime = args.Float(0);
  return EndInit(args);
}

bool SkillBehaviorBase::EndInit(const StepArgs& args) {
  if (args.Failed()) {
    inert_ = true;
    m_StartTime = 0;
  }
  return !inert_;
}

namespace {
std::map<std::string, SkillBehaviorFactory, std::less<>>& BehaviorRegistry() {
  static std::map<std::string, SkillBehaviorFactory, std::less<>> registry;
  return registry;
}
}  // namespace

bool RegisterSkillBehavior(std::string_view name, SkillBehaviorFactory factory) {
  BehaviorRegistry()[std::string(name)] = factory;
  return true;
}

SkillBehaviorFactory FindSkillBehavior(std::string_view name) {
  auto& registry = BehaviorRegistry();
  auto found = registry.find(name);
  return found == registry.end() ? nullptr : found->second;
}

std::vector<std::string> SkillBehaviorNames() {
  std::vector<std::string> names;
  for (const auto& [name, factory] : BehaviorRegistry()) names.push_back(name);
  return names;
}

// ---- the running skill ------------------------------------------------------

void SkillBase::Describe(engine::Fields<SkillBase>& f) { f.Base<engine::Component>(); }

void SkillBase::Init(uint32_t ID) {
  if (m_SkillProperty) return;
  m_SkillProperty = std::make_unique<Property::SkillProperty>();
  m_SkillProperty->init(ID);
  SkillID = ID;
  m_SkillBreakTime = m_SkillProperty->m_SkillCfg ? m_SkillProperty->m_SkillCfg->SkillBreakTime : 0;
}

void SkillBase::AddSkillBehavior(std::unique_ptr<SkillBehaviorBase> step) {
  if (step) m_SkillBehaviors.push_back(std::move(step));
}

namespace {
std::string_view BreakAnimation(const Property::SkillProperty* property) {
  return property && property->m_SkillCfg ? std::string_view(property->m_SkillCfg->SkillBreakAni) : std::string_view();
}
}  // namespace

void SkillBase::OnSkillStart() {
  m_UpdateTime = 0;
  m_bEnable = true;
  m_bInBreakSkill = false;
  m_UpdateBreakSkillTime = 0;
  m_ScaleBeforeSkill.reset();
  ++run_;
  for (auto& step : m_SkillBehaviors) step->m_Skill = this;
  const std::string_view breakAni = BreakAnimation(m_SkillProperty.get());
  if (m_Controller && !breakAni.empty()) m_Controller->ResetAnimationTrigger(breakAni);
}

void SkillBase::EndStartedSteps() {
  const uint64_t run = run_;
  for (size_t i = 0; i < m_SkillBehaviors.size(); ++i) {
    SkillBehaviorBase& step = *m_SkillBehaviors[i];
    if (!step.IsExecuted()) continue;
    step.Reset();
    if (!step.IsInert()) step.OnBehaviorEnd();
    // An ending step may have ended the run itself (a caster that died of it).
    if (run_ != run) return;
  }
}

void SkillBase::OnSkillEnd() {
  if (ending_) return;  // ending a step ended the skill again: once is enough
  ending_ = true;
  EndStartedSteps();
  ending_ = false;
  m_bEnable = false;
  m_bInBreakSkill = false;
  RemoveSkill();
}

void SkillBase::RemoveSkill() {
  if (SkillSystem::HasInstance()) SkillSystem::I().AddSkillToPool(SkillID, this);
}

// By identity for an enemy: another object of the same id may be its skill by now.
bool SkillBase::HeldByCaster() const {
  if (!m_Controller) return false;
  if (const auto* enemy = dynamic_cast<const EnemyController*>(m_Controller.Get()))
    return enemy->CurrentSkill.Get() == this;
  return m_Controller->IsSkillRelease(SkillID);
}

void SkillBase::Finish() {
  const uint64_t run = run_;
  if (HeldByCaster()) m_Controller->OnSkillEnd();
  // A caster that let go of the skill no longer ends it: it ends itself.
  if (run_ == run && m_bEnable) OnSkillEnd();
}

void SkillBase::OnBreakSkill() {
  if (!m_bEnable) return;  // an idle skill has nothing to break
  const std::string_view breakAni = BreakAnimation(m_SkillProperty.get());
  if (m_Controller && !breakAni.empty()) m_Controller->PlayAnimationTrigger(breakAni);
  if (!(m_SkillBreakTime > 0)) {
    Finish();
    return;
  }
  m_UpdateBreakSkillTime = 0;
  m_bInBreakSkill = true;
  EndStartedSteps();
}

BaseController* SkillBase::GetTargetController() const {
  if (!m_Target) return nullptr;
  engine::GameObject& target = *m_Target;
  const engine::Layers& layers = world().layers();
  const int layer = target.layer();
  if (layer == layers.IndexOf("Enemy")) return target.GetComponent<BaseController>();
  const engine::Ref<BaseController>& player = CombatSeamsOf().MainPlayerUnit;
  if (layer == layers.IndexOf("GetHit")) {
    const GetHitBox* box = target.GetComponent<GetHitBox>();
    return box && box->IsPlayer && player ? player.Get() : nullptr;
  }
  if (layer == layers.IndexOf("Player")) return player ? player.Get() : nullptr;
  return nullptr;
}

void SkillBase::OnPhysicsStep() { Step(world().clock().physicsStep); }

void SkillBase::Step(float stepSeconds) {
  if (!m_bEnable || !m_Controller) return;
  if (m_bInBreakSkill) {
    m_UpdateBreakSkillTime += stepSeconds * m_Controller->GetSlowSpeed();
    if (m_UpdateBreakSkillTime >= m_SkillBreakTime) Finish();
    return;
  }
  const uint64_t run = run_;
  for (size_t i = 0; i < m_SkillBehaviors.size(); ++i) {
    SkillBehaviorBase& step = *m_SkillBehaviors[i];
    if (step.IsExecuted()) {
      if (step.NeedUpdate() && !step.IsInert()) step.Update(stepSeconds * m_Controller->GetSlowSpeed());
    } else if (m_UpdateTime >= step.GetStartTime()) {
      if (step.IsInert())
        step.SetIsExecuted(true);
      else
        step.OnBehaviorStart();
    }
    // A step that ended or broke the skill stops the loop: later steps must not
    // start on a skill that is back in the pool.
    if (run_ != run || !m_bEnable || m_bInBreakSkill || !m_Controller) return;
  }
  m_UpdateTime += stepSeconds * m_Controller->GetSlowSpeed();
  if (m_UpdateTime >= m_SkillDuration) Finish();
}

}  // namespace Skill
