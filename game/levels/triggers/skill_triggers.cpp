/*
 * Runs three kinds of volume that answer only to the player's collider: a sprint pad with a
 * cool-down, a super-sprint pad that may vanish after use, and one that unlocks the car skill and
 * saves that. The two pads act through PlayerSkillMgr and ignore a wrecked car. On the sprint pad,
 * entry starts a routine that waits, fires the sprint and sets timer; OnFrame then counts timer
 * down and makes the pad ready again. While timer is above zero, entries are ignored.
 */
#include "game/levels/triggers/skill_triggers.h"

#include "engine/animation/animator.h"
#include "engine/canvas/canvas.h"
#include "engine/graphics/graphics.h"
#include "engine/physics/physics.h"
#include "engine/scene/application.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "game/data/server_data_manager.h"
#include "game/data/server_main_player_data.h"
#include "game/levels/level_links.h"
#include "game/player/vehicle/new_car_controller.h"
#include "game/services/analytics_services.h"
#include "game/skills/active/play_skill_base.h"
#include "game/skills/active/player_skill_mgr.h"

ENGINE_REGISTER_COMPONENT(TriggerMaintainSkill, "TriggerMaintainSkill");
ENGINE_REGISTER_COMPONENT(TriggerSuperSprint, "TriggerSuperSprint");
ENGINE_REGISTER_COMPONENT(ColliderEnableSkill, "ColliderEnableSkill");
ENGINE_REGISTER_COMPONENT(SkillDropStarter, "SkillDropStarter");

namespace {
// The pads do nothing for a wrecked car.
bool CarIsAlive() {
  // A missing car counts as a wrecked one.
  NewCarController* car = LevelLinks::Car();
  return car && car->IsAlive;
}

bool Running(const std::shared_ptr<PlaySkillBase>& skill) { return skill && !skill->HasEnded(); }

// Whether a collider belongs to the player's vehicle.
bool IsPlayerCollider(const engine::Collider& other) {
  // Judged by layer alone. A free function has no world() of its own, so the layer table is
  // reached through the collider's object.
  const engine::GameObject& object = other.gameObject();
  return object.layer() == object.world().layers().IndexOf("Player");
}
}  // namespace

// --- The sprint pad ---------------------------------------------------------------------------

void TriggerMaintainSkill::Describe(engine::Fields<TriggerMaintainSkill>& f) {
  f.Add("ColdTime", &TriggerMaintainSkill::ColdTime);
  f.Add("renderers", &TriggerMaintainSkill::renderers);
  f.Add("ColdTimeProcess", &TriggerMaintainSkill::ColdTimeProcess);
  f.Add("animator", &TriggerMaintainSkill::animator);
  f.Add("AniState", &TriggerMaintainSkill::AniState);
  f.Add("WaitForSeconds", &TriggerMaintainSkill::WaitForSeconds);
  // Level events may call these by name.
  f.Method("InitStart", &TriggerMaintainSkill::InitStart);
}

void TriggerMaintainSkill::SetFill(float fill) {
  if (engine::canvas::Image* image = ColdTimeProcess.Get()) image->fillAmount = fill;
}

void TriggerMaintainSkill::SetUsedUp(bool usedUp) {
  if (engine::Animator* a = animator.Get(); a && !AniState.empty()) a->SetBool(AniState, usedUp);
}

void TriggerMaintainSkill::ShowRenderers(bool show) {
  for (const auto& renderer : renderers)
    if (engine::MeshRenderer* r = renderer.Get()) r->rendererEnabled = show;
}

void TriggerMaintainSkill::OnCreate() {
  IsStart = true;
  SetFill(0);
  SetUsedUp(false);
}

void TriggerMaintainSkill::InitCtrlProcess(float tmpProcess) {
  // Written as a negated range so that NaN is refused too. A value of 1 means the cool-down is
  // already over, and the pad stays ready.
  if (!(tmpProcess >= 0 && tmpProcess < 1)) return;
  IsStart = false;
  SetFill(tmpProcess);
  // tmpProcess is the part of the cool-down already done. With ColdTime 10 and 0.25, timer becomes
  // 7.5, which matches the fill OnFrame computes: 1 - 7.5 / 10 = 0.25. IsStart is false by now, so
  // the countdown holds until InitStart.
  timer = (1 - tmpProcess) * ColdTime;
  ShowRenderers(false);
  SetUsedUp(true);
}

void TriggerMaintainSkill::InitStart() { IsStart = true; }

void TriggerMaintainSkill::OnTriggerEnter(engine::Collider& other) {
  if (timer > 0 || !CarIsAlive() || !IsPlayerCollider(other)) return;
  StartRoutine("ExcuteSkill", ExcuteSkill());
}

engine::Routine TriggerMaintainSkill::ExcuteSkill() {
  co_await engine::Seconds(WaitForSeconds);
  PlayerSkillMgr& skills = PlayerSkillMgr::I();
  // A super sprint running takes the pad's sprint away: nothing happens.
  if (Running(skills.SuperSkill)) co_return;
  if (const std::shared_ptr<PlaySkillBase>& sprint = skills.skillDC) {
    AnalyticsServices::I().LightningPick(sprint->TimeLeft);
    sprint->Elapsed = 0;
  }
  if (NewCarController* car = LevelLinks::Car())
    if (engine::GameObject* bar = car->HpInfoObject.Get())
      if (auto* hpAnimator = bar->GetComponent<engine::Animator>()) hpAnimator->SetTrigger("Flicker");
  skills.ExcuteDC(true);
  SetUsedUp(true);
  // The cool-down begins only if a sprint is running after ExcuteDC. Otherwise timer stays at zero
  // and a new entry can try again.
  if (!Running(skills.skillDC)) co_return;
  timer = ColdTime;
  ShowRenderers(false);
}

void TriggerMaintainSkill::OnFrame() {
  if (!(timer > 0) || !IsStart) return;
  timer -= world().clock().frameTime;
  // Shows the share of the wait that is over: with ColdTime 8 and 2 seconds left the fill is 0.75.
  // At the end it drops to 0, the same idle look that OnCreate sets.
  if (ColdTime > 0) SetFill(1 - timer / ColdTime);
  if (timer > 0) return;
  timer = 0;
  SetUsedUp(false);
  SetFill(0);
  ShowRenderers(true);
}

// --- The super-sprint pad ---------------------------------------------------------------------

void TriggerSuperSprint::Describe(engine::Fields<TriggerSuperSprint>& f) {
  f.Add("IsDestroy", &TriggerSuperSprint::IsDestroy);
}

void TriggerSuperSprint::OnTriggerEnter(engine::Collider& other) {
  if (!CarIsAlive() || !IsPlayerCollider(other)) return;
  PlayerSkillMgr::I().ExcuteSuper();
  // There is no cool-down here: a pad that is not destroyed calls ExcuteSuper on each entry that
  // passes the test above.
  if (IsDestroy) world().Destroy(&gameObject());
}

// --- The unlock volume --------------------------------------------------------------------------

void ColliderEnableSkill::Describe(engine::Fields<ColliderEnableSkill>& /*f*/) {}

void ColliderEnableSkill::OnTriggerEnter(engine::Collider& other) {
  if (!IsPlayerCollider(other)) return;
  ServerDatas::ServerMainPlayerData& data = ServerDataManager::I().MainPlayerData();
  // Set before SaveData so that the save includes it. Nothing marks the volume as used, so a later
  // entry sets the flag and saves again.
  data.EnableCarSkill = true;
  data.SaveData();
  PlayerSkillMgr::I().DisplayDCButton(true);
}

// --- The list of pads and their starting cool-downs ---------------------------------------------------

void SkillDropItem::Describe(engine::Fields<SkillDropItem>& f) {
  f.Add("Skillitem", &SkillDropItem::Skillitem);
  f.Add("ItemProcess", &SkillDropItem::ItemProcess);
}

void SkillDropStarter::Describe(engine::Fields<SkillDropStarter>& f) {
  f.Add("skillDropItems", &SkillDropStarter::skillDropItems);
}
