#include "game/enemies/enemy_neighbours.h"

#include <cmath>

#include "engine/animation/animator.h"
#include "engine/scene/application.h"
#include "engine/scene/transform.h"
#include "game/battle_ui/battle_ui.h"
#include "game/battle_ui/hp_bar.h"
#include "game/battle_ui/hurt_num.h"
#include "game/battle_ui/job_controller.h"
#include "game/combat/buffs/buff_controller.h"
#include "game/core/common_function.h"
#include "game/core/scene_base.h"
#include "game/core/scene_mgr.h"
#include "game/core/scene_types.h"
#include "game/data/tables.h"
#include "game/enemies/enemy_controller.h"
#include "game/enemies/enemy_property.h"
#include "game/enemies/group_ai_task.h"
#include "game/enemies/looks/animation_map.h"
#include "game/enemies/looks/change_material.h"
#include "game/enemies/update_enemys.h"
#include "game/services/analytics_services.h"
#include "game/skills/scripted/skill_base.h"
#include "game/skills/scripted/skill_system.h"

namespace EnemyNeighbours {

void DescribeSettings(engine::Fields<EnemyController>& f) {
  f.Add("GPUAnimationController", &EnemyController::GPUAnimationController);
  f.Add("ChangeMaterialController", &EnemyController::ChangeMaterialController);
}
void DescribeCaptain(engine::Fields<UpdateEnemys>& /*f*/) {}

namespace {
BattleUI* Hud() { return SceneMgr::I().GetBattleUI<BattleUI>(); }
}  // namespace

void StartPlacingHpBar(EnemyController& enemy) { JobController::I().AddToJobForEnemyHP(enemy); }

void StopPlacingHpBar(EnemyController& enemy) {
  if (JobController::HasInstance()) JobController::I().RemoveJobsForEnemyHP(enemy);
}

void ShowArmorBar(EnemyController& enemy, bool show) {
  if (auto* bar = dynamic_cast<BattleHud::UIHpBar*>(enemy._ArmorBar)) bar->gameObject().SetActive(show);
}

void ShowHurtNumber(EnemyController& enemy, eHurtNumType type, int num) {
  if (SceneMgr::I().bSceneChange) return;
  BattleUI* hud = Hud();
  TextObjectPool* pool = hud ? hud->textObjectPool.Get() : nullptr;
  Property::HurtNumInfo* info = enemy._EnemyProperty->hurtNumInfo.get();
  if (!pool || !info) return;
  HurtUI* number = pool->GetAvailableObject();
  if (!number) return;
  engine::Transform* over = enemy.HpAttachNode ? enemy.HpAttachNode.Get() : &enemy.transform();
  number->ShowHurtUI(over, info->GetShowText(type, num), info->GetTriggerByType(type), info->GetTextColor(type));
}

void PlayGuardedBarHit(EnemyController& enemy) {
  // Only a guarded unit's bar has the part that answers: a child named so.
  engine::GameObject* bar = enemy.HpInfoObject.Get();
  if (!enemy.IsOnScreen || !bar) return;
  engine::GameObject* guarded = bar->FindChild("GuardedUnit");
  if (!guarded || !guarded->activeInHierarchy()) return;
  if (!enemy.HpAnimator) enemy.HpAnimator = bar->GetComponent<engine::Animator>();
  if (engine::Animator* animator = enemy.HpAnimator.Get()) animator->Play("GuardedUnitGetHit", 0);
}

bool ShowBossBar(float ratio, float value, std::optional<float> armourRatio, float armourValue, bool show,
                 bool withArmour) {
  BattleUI* hud = Hud();
  if (!hud) return false;
  hud->SetBossCurHp(ratio, value);
  if (armourRatio) hud->SetBossCurArm(*armourRatio, armourValue);
  if (show) hud->ShowBossHpBar(withArmour);
  return true;
}

void FindBakedAnimation(EnemyController& enemy) {
  if (enemy.GPUAnimationController) return;
  if (engine::Animator* animator = enemy.animator.Get())
    enemy.GPUAnimationController = animator->gameObject().GetComponent<AnimationMapController>();
}

void SetBakedAnimationSpeed(EnemyController& enemy, float speed) {
  if (AnimationMapController* baked = enemy.GPUAnimationController.Get()) baked->UpdateSpeed(speed);
}

void SetUpLooks(EnemyController& enemy, bool allowed) {
  EnemyChangeMaterialController* looks = enemy.ChangeMaterialController.Get();
  if (!looks) return;
  if (allowed) {
    looks->Attach(enemy, true);
    return;
  }
  // At this quality the enemy shows no looks (and so no hit animations).
  enemy.ChangeMaterialController.Reset();
  looks->Attach(enemy, false);
}

void EnableLooks(EnemyController& enemy, bool enable) {
  if (EnemyChangeMaterialController* looks = enemy.ChangeMaterialController.Get()) looks->SetEnabled(enable);
}

void ChangeLook(EnemyController& enemy, int type, bool isEnd) {
  EnemyChangeMaterialController* looks = enemy.ChangeMaterialController.Get();
  if (!looks) return;
  if (isEnd)
    looks->ResetMaterialByType(type);
  else
    looks->ChangeMaterial(type, 0);
}

void ResetAllLooks(EnemyController& enemy) {
  if (EnemyChangeMaterialController* looks = enemy.ChangeMaterialController.Get()) looks->ResetAllMaterial();
}
void SetDeathMaterial(EnemyController& /*enemy*/, const std::string& /*material*/) {}

void ReturnLingeringSkill(EnemyController& enemy) {
  // A skill let go of by a break may still be on the enemy while its break time runs.
  Skill::SkillBase* lingering = nullptr;
  if (!Common::CommonFunction::HasComponentInParentOrChild(&enemy.gameObject(), lingering)) return;
  lingering->OnSkillEnd();
  Skill::SkillSystem::I().AddSkillToPool(lingering->SkillID, lingering);
}

bool StartSkill(EnemyController& enemy, uint32_t skillID, engine::GameObject* target) {
  Skill::SkillBase* skill = Skill::SkillSystem::I().GetSkillByID(skillID);
  enemy.CurrentSkill = skill;
  if (!skill) return false;
  skill->transform().SetParent(&enemy.transform(), true);
  skill->m_Controller = &enemy;
  skill->m_Target = target;
  skill->OnSkillStart();
  return true;
}

uint32_t SkillIdOf(const Skill::SkillBase& skill) { return skill.SkillID; }
void EndSkill(Skill::SkillBase& skill) { skill.OnSkillEnd(); }
void InterruptSkill(Skill::SkillBase& skill) { skill.OnBreakSkill(); }

void CollectSquadTasks(EnemyController& enemy) {
  std::vector<GroupAI::GroupAI_Task*> tasks;
  enemy.gameObject().GetComponents(tasks);
  enemy.AITasks.clear();
  for (GroupAI::GroupAI_Task* task : tasks) {
    task->Self = &enemy;
    enemy.AITasks.emplace_back(task);
  }
}
GroupAI::GroupAITaskType TaskTypeOf(const GroupAI::GroupAI_Task& task) { return task.TaskType(); }
void StartTask(GroupAI::GroupAI_Task& task) { task.OnTaskStart(); }
void StopTask(GroupAI::GroupAI_Task& task) { task.OnStop(); }
GroupAI::GroupAITaskStatus UpdateTask(GroupAI::GroupAI_Task& task) { return task.OnUpdate(); }
void SetTaskTarget(GroupAI::GroupAI_Task& task, BaseController* target) { task.Target = target; }
void LeaveSquad(EnemyController& /*enemy*/) {}
void TakeRowCaptain(UpdateEnemys& /*point*/, const std::string& /*captainPath*/) {}
void InitCaptain(UpdateEnemys& /*point*/) {}
void AddSoldier(UpdateEnemys& /*point*/, EnemyController& /*enemy*/) {}
bool SquadIsEmpty(const UpdateEnemys& /*point*/) { return true; }

void CollectDamageBoxes(EnemyController& /*enemy*/, const std::string& /*names*/) {}
void InitDamageBoxes(EnemyController& /*enemy*/) {}
void DisableFirstDamageBox(EnemyController& /*enemy*/) {}
void CollectWeapons(EnemyController& /*enemy*/, const std::string& /*names*/) {}
void SetWeaponsDamage(EnemyController& /*enemy*/) {}
void AddWeaponBuffs(EnemyController& /*enemy*/, const Property::WeaponProperty& /*weapon*/, engine::Vec3 /*origin*/,
                    ReleaserType /*releaser*/, bool /*crit*/, std::optional<engine::Vec3> /*shootDir*/) {}
void PayKillRewards(EnemyController& /*enemy*/, const std::shared_ptr<const Property::WeaponProperty>& /*killer*/) {}

void LogZoneDamage(float damage, eStrikeAttackType attackType) {
  PlayCounter::Instance().LogZoneDamage(damage, static_cast<int>(attackType));
}
void ReportStrike(EnemyController& /*enemy*/, eDamagePowerType /*powerType*/) {}
void AddUltimatePoints(uint32_t /*points*/) {}
void DressDrop(EnemyController& /*enemy*/, engine::GameObject& drop, const EnemyPickupInfo& /*info*/, engine::Vec3 at) {
  drop.transform().SetPosition(at);
}
void InitAccessoryChest(engine::GameObject& /*chest*/, const std::string& /*name*/, int /*count*/) {}
void ClearBoss(engine::Transform* /*killed*/, bool /*slowMotion*/) {}

float LevelValueOf(const TableNpc& row, float levelHpRate, bool health) {
  const LevelGrowth level = LevelGrowth::Current();
  const float base = health ? row.MaxHp : row.Armor;
  const TableChallengeLevel* t = level.challenge;
  switch (static_cast<eSceneType>(level.sceneType)) {
    case eSceneType::eSceneType_RandomChallenge: {
      if (!t) return 0;
      const std::vector<float>& r = t->RewardGrowupRate;
      auto rate = [&r](size_t i) { return i < r.size() ? r[i] : 0.0f; };
      int n = level.playerAccAndSkillCount;
      float g = 1;
      if (n > 0 && static_cast<float>(n) > rate(3)) {
        n -= static_cast<int>(rate(3));
        if (n > static_cast<int>(rate(2))) n = static_cast<int>(rate(2));
        g = std::pow(rate(0), static_cast<float>(n));
      }
      const std::vector<int32_t>& bounds = health ? t->LevelEnemyHpRate : t->LevelEnemyArmorRate;
      const int low = bounds.size() > 0 ? bounds[0] : 0;
      const int high = bounds.size() > 1 ? bounds[1] : low;
      const float p = static_cast<float>(engine::Application::Current().random().Range(low, high)) / 100.0f;
      return level.weaponAtkIntensity * g * (p * (health ? row.HpRate : row.ArmorRate));
    }
    case eSceneType::eSceneType_BonusChallenge: {
      if (!t) return 0;
      const std::vector<int32_t>& rates = health ? t->LevelEnemyHpRate : t->LevelEnemyArmorRate;
      return base * (rates.empty() ? 0.0f : static_cast<float>(rates[0])) / 100;
    }
    default: return base * levelHpRate;
  }
}

}  // namespace EnemyNeighbours
