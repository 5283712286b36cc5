/*
 * Turns clicks on the two battle buttons into skill starts and shows the skill state on them. A
 * click goes through ExcuteSkill to PlayerSkillMgr, and the IsActiveSkill guard swallows further
 * clicks until ReadySkill clears it. The sprint button plays animator states directly, while the
 * attach button works with triggers and a fill image. Both guards also drop on enable, so a button
 * that was hidden while guarded answers clicks again.
 */
#include "game/skills/active/skill_buttons.h"

#include "engine/animation/animator.h"
#include "engine/base/fields.h"
#include "game/core/scene_mgr.h"
#include "game/core/scriptling_extents.h"
#include "game/skills/active/player_skill_mgr.h"

namespace {

// Without a scene manager the battle counts as running, so clicks still go through.
bool BattleOver() { return SceneMgr::HasInstance() && SceneMgr::I().IsGameOver; }

void SetAnimatorTrigger(engine::Animator* animator, const std::string& name, bool set) {
  if (!animator || name.empty()) return;
  if (set)
    animator->SetTrigger(name);
  else
    animator->ResetTrigger(name);
}

void HoldLookWhileHidden(engine::Animator* animator) {
  if (animator) animator->keepStateOnDisable = true;
}

}  // namespace

// --- The sprint button --------------------------------------------------------------------------

void SprintButton::Describe(engine::Fields<SprintButton>& f) {
  f.Base<engine::Component>();
  f.Add("ActiveAnimator", &SprintButton::ActiveAnimator);
}
ENGINE_REGISTER_COMPONENT(SprintButton, "SprintButton");

void SprintButton::OnCreate() {
  // An animator assigned through the described field wins; the one on the button's own object is
  // only the fallback.
  if (!ActiveAnimator) ActiveAnimator = engine::Ref<engine::Animator>(gameObject().GetComponent<engine::Animator>());
  HoldLookWhileHidden(ActiveAnimator.Get());
}

void SprintButton::OnEnable() { IsActiveSkill = false; }

void SprintButton::OnPointerClick(const engine::canvas::PointerEvent&) { ExcuteSkill(); }

void SprintButton::ExcuteSkill() {
  if (BattleOver() || IsActiveSkill) return;
  // Raised before the manager is called, so a ReadySkill that arrives during ExcuteDC can still
  // clear it.
  IsActiveSkill = true;
  PlayerSkillMgr& skills = PlayerSkillMgr::I();
  skills.ExcuteDC(false);
  // Refused with a charge in hand (locked, or another skill runs): no refill will come
  // to clear the guard, so the button stays usable.
  const auto& sprint = skills.skillDC;
  // ExcuteDC returns nothing, so the start is read back from the manager: the slot's sprint must
  // be the current skill and not yet ended.
  const bool started = sprint && skills.Current == sprint && !sprint->HasEnded();
  // With CurCount at 0 the guard stays up and ReadySkill lowers it later; with 1 or more it drops
  // here.
  if (!started && sprint && sprint->CurCount > 0) IsActiveSkill = false;
}

void SprintButton::ActiveSkill() {
  if (engine::Animator* animator = ActiveAnimator.Get()) animator->Play("Active");
}

void SprintButton::ReadySkill() {
  IsActiveSkill = false;
  if (engine::Animator* animator = ActiveAnimator.Get()) animator->Play("Ready");
}

void SprintButton::CDSkill() {
  if (engine::Animator* animator = ActiveAnimator.Get()) animator->Play("CDidle");
}

void SprintButton::ExcuteTrigger(const std::string& TriggerName) {
  SetAnimatorTrigger(ActiveAnimator.Get(), TriggerName, true);
}

void SprintButton::ResetTrigger(const std::string& TriggerName) {
  SetAnimatorTrigger(ActiveAnimator.Get(), TriggerName, false);
}

// --- The attach-skill button ----------------------------------------------------------------------

void AttachSkillButton::Describe(engine::Fields<AttachSkillButton>& f) {
  f.Base<engine::Component>();
  f.Add("ActiveAnimator", &AttachSkillButton::ActiveAnimator);
  f.Add("ActiveTrigger", &AttachSkillButton::ActiveTrigger);
  f.Add("ReadyTrigger", &AttachSkillButton::ReadyTrigger);
  f.Add("CDProcess", &AttachSkillButton::CDProcess);
}
ENGINE_REGISTER_COMPONENT(AttachSkillButton, "AttachSkillButton");

void AttachSkillButton::OnCreate() {
  if (!ActiveAnimator) ActiveAnimator = engine::Ref<engine::Animator>(gameObject().GetComponent<engine::Animator>());
  HoldLookWhileHidden(ActiveAnimator.Get());
}

void AttachSkillButton::OnEnable() { IsActiveSkill = false; }

void AttachSkillButton::OnPointerClick(const engine::canvas::PointerEvent&) { ExcuteSkill(); }

void AttachSkillButton::ExcuteSkill() {
  if (BattleOver() || IsActiveSkill) return;
  // The guard takes the manager's answer, so a refused start leaves the button usable at once.
  IsActiveSkill = PlayerSkillMgr::I().ExcuteAC(false, {});
}

void AttachSkillButton::ActiveSkill() {
  ResetTrigger(ReadyTrigger);
  ExcuteTrigger(ActiveTrigger);
}

// Shows the full, ready look at once, but lets clicks through only after delaytime; 0 clears the
// guard immediately. The opposite trigger is reset first, so a pending Active request cannot play
// over the ready look.
void AttachSkillButton::ReadySkill(float delaytime) {
  SetProcessValue(1);
  ResetTrigger(ActiveTrigger);
  ExcuteTrigger(ReadyTrigger);
  if (delaytime == 0) {
    IsActiveSkill = false;
    return;
  }
  // The delayed call checks this reference before it touches the button, which may be destroyed
  // before the delay is over.
  engine::Ref<AttachSkillButton> self(this);
  ScriptlingExtents::ToInvokeDo(
      this,
      [self] {
        if (self) self->IsActiveSkill = false;
      },
      delaytime);
}

// Without an image the progress reads as 0, and SetProcessValue does nothing.
float AttachSkillButton::ProcessValue() const {
  const engine::canvas::Image* image = CDProcess.Get();
  return image ? image->fillAmount : 0;
}

void AttachSkillButton::SetProcessValue(float value) {
  if (engine::canvas::Image* image = CDProcess.Get()) image->fillAmount = value;
}

void AttachSkillButton::ExcuteTrigger(const std::string& TriggerName) {
  SetAnimatorTrigger(ActiveAnimator.Get(), TriggerName, true);
}

void AttachSkillButton::ResetTrigger(const std::string& TriggerName) {
  SetAnimatorTrigger(ActiveAnimator.Get(), TriggerName, false);
}
