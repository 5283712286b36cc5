/*
 * Carries out an enemy's dealings with other systems: the battle HUD, looks, skills, squads,
 * damage boxes, weapons, drops and level growth. The functions keep no state of their own; what
 * they find is stored on the EnemyController or the UpdateEnemys point passed in, and later calls
 * read it from there. Collecting therefore comes first: CollectDamageBoxes before InitDamageBoxes,
 * CollectWeapons before SetWeaponsDamage, and TakeRowCaptain before InitCaptain and AddSoldier.
 * Where a neighbour is looked up and tested, its absence ends that step quietly, so a missing HUD,
 * captain or component does not stop the enemy.
 */
#include "game/enemies/enemy_neighbours.h"

#include <cmath>

#include "engine/animation/animator.h"
#include "engine/graphics/graphics.h"
#include "engine/scene/application.h"
#include "engine/scene/transform.h"
#include "game/battle_ui/battle_ui.h"
#include "game/battle_ui/hp_bar.h"
#include "game/battle_ui/hurt_num.h"
#include "game/battle_ui/job_controller.h"
#include "game/combat/buffs/buff_controller.h"
#include "game/combat/collider_damage.h"
#include "game/combat/feedback/player_strike.h"
#include "game/core/common_function.h"
#include "game/core/game_pool.h"
#include "game/core/scene_base.h"
#include "game/core/scene_mgr.h"
#include "game/core/scene_types.h"
#include "game/core/scriptling_extents.h"
#include "game/data/tables.h"
#include "game/enemies/enemy_controller.h"
#include "game/enemies/enemy_property.h"
#include "game/enemies/looks/animation_map.h"
#include "game/enemies/looks/change_material.h"
#include "game/enemies/squad/group_ai_captain.h"
#include "game/enemies/squad/group_ai_task.h"
#include "game/enemies/update_enemys.h"
#include "game/levels/pick_ups.h"
#include "game/levels/rewards/weapon_accessories_generator.h"
#include "game/levels/scene_battle.h"
#include "game/player/accessories/accessories_property.h"
#include "game/player/accessories/weapon_accessories.h"
#include "game/player/loadout/main_player_logic.h"
#include "game/player/vehicle/new_car_controller.h"
#include "game/player/vehicle/player_skill_seams.h"
#include "game/player/weapons/weapon_controller.h"
#include "game/player/weapons/weapon_property.h"
#include "game/services/analytics_services.h"
#include "game/skills/scripted/skill_base.h"
#include "game/skills/scripted/skill_system.h"

namespace EnemyNeighbours {

// A GPUAnimationController that is already set is kept, because FindBakedAnimation searches only
// while the reference is empty.
void DescribeSettings(engine::Fields<EnemyController>& f) {
  f.Add("GPUAnimationController", &EnemyController::GPUAnimationController);
  f.Add("ChangeMaterialController", &EnemyController::ChangeMaterialController);
}
void DescribeCaptain(engine::Fields<UpdateEnemys>& f) { f.Add("AICaptain", &UpdateEnemys::AICaptain); }

namespace {
// Pick-up kinds the drops are given.
constexpr int kPickUpWeaponAccessories = 5;
constexpr int kPickUpItem = 6;

// Looked up again on each call rather than cached, and may be null, so callers test it or pass the
// null on knowingly.
BattleUI* Hud() { return SceneMgr::I().GetBattleUI<BattleUI>(); }

// Null both when there is no main player and when the player has no car; DressDrop treats the two
// alike.
NewCarController* PlayerCar() {
  MainPlayerLogic* player = SceneMgr::I().MainPlayer<MainPlayerLogic>();
  return player ? player->_CarController() : nullptr;
}
}  // namespace

void StartPlacingHpBar(EnemyController& enemy) { JobController::I().AddToJobForEnemyHP(enemy); }

// The instance test keeps removal from calling I() when no JobController exists, in which case
// there are no jobs to remove.
void StopPlacingHpBar(EnemyController& enemy) {
  if (JobController::HasInstance()) JobController::I().RemoveJobsForEnemyHP(enemy);
}

// The cast yields null for a missing bar and for a bar of another kind, and both are left alone.
void ShowArmorBar(EnemyController& enemy, bool show) {
  if (auto* bar = dynamic_cast<BattleHud::UIHpBar*>(enemy._ArmorBar)) bar->gameObject().SetActive(show);
}

// Without a HUD a null pool is passed on, and ShowEnemyHurtNum has to deal with it. The enemy's
// _EnemyProperty is read without a test, so it must be set before the first hurt number.
void ShowHurtNumber(EnemyController& enemy, eHurtNumType type, int num) {
  BattleUI* hud = Hud();
  ShowEnemyHurtNum(hud ? hud->textObjectPool.Get() : nullptr, enemy._EnemyProperty->hurtNumInfo.get(),
                   enemy.HpAttachNode.Get(), enemy.transform(), type, num);
}

void PlayGuardedBarHit(EnemyController& enemy) {
  // Only a guarded unit's bar has the part that answers: a child named so.
  engine::GameObject* bar = enemy.HpInfoObject.Get();
  // An enemy that is off screen skips the search and the animation, since nobody would see the bar
  // react.
  if (!enemy.IsOnScreen || !bar) return;
  engine::GameObject* guarded = bar->FindChild("GuardedUnit");
  // The child may exist but be hidden, itself or through a parent, so being found is not enough to
  // play the hit.
  if (!guarded || !guarded->activeInHierarchy()) return;
  // The animator is searched for on the first hit and then kept in HpAnimator. If the enemy is
  // given another bar, that bar's animator is picked up only once HpAnimator is empty again.
  if (!enemy.HpAnimator) enemy.HpAnimator = bar->GetComponent<engine::Animator>();
  if (engine::Animator* animator = enemy.HpAnimator.Get()) animator->Play("GuardedUnitGetHit", 0);
}

// Returns false only when there is no HUD to take the values. True means they were handed over,
// even if show was false and the bar was not opened. An armourRatio without a value leaves the
// armour part as it was, and armourValue is then ignored.
bool ShowBossBar(float ratio, float value, std::optional<float> armourRatio, float armourValue, bool show,
                 bool withArmour) {
  BattleUI* hud = Hud();
  if (!hud) return false;
  // The values are written before the bar is opened, so it does not appear with the numbers of an
  // earlier boss.
  hud->SetBossCurHp(ratio, value);
  if (armourRatio) hud->SetBossCurArm(*armourRatio, armourValue);
  if (show) hud->ShowBossHpBar(withArmour);
  return true;
}

bool BossBarShown() {
  const BattleUI* hud = Hud();
  return hud && hud->IsBossHpBarShown();
}

// Looks on the object that holds the animator, which need not be the enemy's own. If nothing is
// found the reference stays empty and SetBakedAnimationSpeed does nothing.
void FindBakedAnimation(EnemyController& enemy) {
  if (enemy.GPUAnimationController) return;
  if (engine::Animator* animator = enemy.animator.Get())
    enemy.GPUAnimationController = animator->gameObject().GetComponent<AnimationMapController>();
}

void SetBakedAnimationSpeed(EnemyController& enemy, float speed) {
  if (AnimationMapController* baked = enemy.GPUAnimationController.Get()) baked->UpdateSpeed(speed);
}

// Decides whether the later look calls have any effect. Once looks are refused the enemy's
// reference is empty, so EnableLooks, ChangeLook and ResetAllLooks return without doing anything.
void SetUpLooks(EnemyController& enemy, bool allowed) {
  EnemyChangeMaterialController* looks = enemy.ChangeMaterialController.Get();
  if (!looks) return;
  if (allowed) {
    looks->Attach(enemy, true);
    return;
  }
  // At this quality the enemy shows no looks (and so no hit animations).
  enemy.ChangeMaterialController.Reset();
  // The local pointer still reaches the component after the reference is cleared. The order
  // matters: during this call the enemy already has no look controller.
  looks->Attach(enemy, false);
}

void EnableLooks(EnemyController& enemy, bool enable) {
  if (EnemyChangeMaterialController* looks = enemy.ChangeMaterialController.Get()) looks->SetEnabled(enable);
}

// Start and end of a look must use the same type, because the end undoes that type alone.
// ResetAllLooks is the call that drops them together.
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
// The material is resolved once and its handle given to each renderer still alive. The previous
// handles are not saved here, so restoring them depends on a record kept elsewhere.
void SetDeathMaterial(EnemyController& enemy, const std::string& material) {
  auto* graphics = enemy.app().FindService<engine::Graphics>();
  if (!graphics) return;
  const engine::MaterialHandle handle = graphics->Material(material);
  for (const auto& ref : enemy.NeedResetRenderers)
    if (engine::MeshRenderer* renderer = ref.Get()) renderer->materialHandle = handle;
}

// StartSkill parents a skill to the enemy, which is why a search of the hierarchy can find one
// that is no longer the current skill. One call returns at most one skill.
void ReturnLingeringSkill(EnemyController& enemy) {
  // A skill let go of by a break may still be on the enemy while its break time runs.
  Skill::SkillBase* lingering = nullptr;
  if (!Common::CommonFunction::HasComponentInParentOrChild(&enemy.gameObject(), lingering)) return;
  // The skill is ended before it goes back, so the pool does not receive one that is still
  // running.
  lingering->OnSkillEnd();
  Skill::SkillSystem::I().AddSkillToPool(lingering->SkillID, lingering);
}

// Returns false when the skill system has no skill for the id. A skill already running is not
// ended here, only replaced as CurrentSkill, so the caller must end or interrupt it first.
bool StartSkill(EnemyController& enemy, uint32_t skillID, engine::GameObject* target) {
  Skill::SkillBase* skill = Skill::SkillSystem::I().GetSkillByID(skillID);
  // Assigned before the null test, so a failed lookup also clears CurrentSkill instead of leaving
  // the previous skill there.
  enemy.CurrentSkill = skill;
  if (!skill) return false;
  skill->transform().SetParent(&enemy.transform(), true);
  // Controller and target are filled in before OnSkillStart, so the skill can use both from its
  // first step.
  skill->m_Controller = &enemy;
  skill->m_Target = target;
  skill->OnSkillStart();
  return true;
}

uint32_t SkillIdOf(const Skill::SkillBase& skill) { return skill.SkillID; }
// Ends the skill but does not give it back to the pool; ReturnLingeringSkill does both.
void EndSkill(Skill::SkillBase& skill) { skill.OnSkillEnd(); }
void InterruptSkill(Skill::SkillBase& skill) { skill.OnBreakSkill(); }

void CollectSquadTasks(EnemyController& enemy) {
  std::vector<GroupAI::GroupAI_Task*> tasks;
  enemy.gameObject().GetComponents(tasks);
  // Cleared first, so collecting again rebuilds the list instead of entering each task twice.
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
// The captain is reached through the point that summoned the enemy. An enemy without a point, or
// whose point has no captain, belongs to no squad and nothing happens.
void LeaveSquad(EnemyController& enemy) {
  UpdateEnemys* point = enemy.SummonParent.point.Get();
  if (GroupAI::GroupAICaptain* captain = point ? point->AICaptain.Get() : nullptr) captain->RemoveSoldier(&enemy);
}

// An empty path means the row has no captain. The point's AICaptain is replaced only when the
// pooled object really carries a captain component; otherwise the old value stays.
void TakeRowCaptain(UpdateEnemys& point, const std::string& captainPath) {
  if (captainPath.empty()) return;
  engine::GameObject* object = GamePool::I().GetObject(captainPath);
  GroupAI::GroupAICaptain* captain = object ? object->GetComponent<GroupAI::GroupAICaptain>() : nullptr;
  if (!captain) return;
  point.AICaptain = captain;
  object->transform().SetParent(&point.transform(), true);
}

void InitCaptain(UpdateEnemys& point) {
  GroupAI::GroupAICaptain* captain = point.AICaptain.Get();
  if (!captain) return;
  // Copied before InitCaptain, so the captain initialises with this point's view distance and not
  // one left from earlier use.
  captain->ViewDistance = point.ViewDistance;
  captain->InitCaptain();
}

void AddSoldier(UpdateEnemys& point, EnemyController& enemy) {
  if (GroupAI::GroupAICaptain* captain = point.AICaptain.Get()) captain->AddSoldier(&enemy);
}

// A point without a captain also counts as empty, so true alone does not prove that a squad
// existed and was beaten.
bool SquadIsEmpty(const UpdateEnemys& point) {
  const GroupAI::GroupAICaptain* captain = point.AICaptain.Get();
  return !captain || captain->Soldiers.empty();
}

void LogZoneDamage(float damage, eStrikeAttackType attackType) {
  PlayCounter::Instance().LogZoneDamage(damage, static_cast<int>(attackType));
}
// Group damage only raises a count, while the other power types are passed on with their type.
void ReportStrike(EnemyController& enemy, eDamagePowerType powerType) {
  MainPlayerStrikeSystem* strike = enemy.PlayerStrike.Get();
  if (!strike) return;
  if (powerType == eDamagePowerType::eDamageType_Group)
    strike->AddGroupEnemyHurtCount();
  else
    strike->OnSpecialEnemyHurt(powerType);
}
void AddUltimatePoints(uint32_t points) {
  // The hook may be unset, and then the points are dropped.
  if (const auto& add = PlayerSkillSeams::Of().AddUltPoints) add(points);
}

// Takes a comma-separated list of object names and fills DamageBoxes. With "ArmL,ArmR" and two
// boxes named ArmL and one ArmR, three objects are switched off and two entries are stored. A name
// that matches no box gets no entry.
void CollectDamageBoxes(EnemyController& enemy, const std::string& names) {
  std::vector<ColliderDamage*> boxes;
  enemy.gameObject().GetComponentsInChildren(boxes, true);
  for (std::string_view name : ScriptlingExtents::Split(names, ',')) {
    for (ColliderDamage* box : boxes) {
      if (box->gameObject().name() != name) continue;
      // Two of one name: both are switched off, the first is kept.
      box->gameObject().SetActive(false);
      // The key is copied into a string of its own because name is only a view of the list text.
      // An entry from an earlier call also stays, since the map is not cleared here.
      enemy.DamageBoxes.try_emplace(std::string(name), &box->transform());
    }
  }
}

// Works on the boxes stored by CollectDamageBoxes; one that has since been destroyed is skipped.
void InitDamageBoxes(EnemyController& enemy) {
  for (auto& [name, ref] : enemy.DamageBoxes)
    if (engine::Transform* box = ref.Get())
      if (ColliderDamage* damage = box->gameObject().GetComponent<ColliderDamage>()) damage->InitData();
}

void DisableFirstDamageBox(EnemyController& enemy) {
  ColliderDamage* box = nullptr;
  if (Common::CommonFunction::HasComponentInParentOrChild(&enemy.gameObject(), box)) box->gameObject().SetActive(false);
}

void SetTrapDamage(engine::GameObject& trap, float damage) {
  if (ColliderDamage* box = trap.GetComponentInChildren<ColliderDamage>(true)) box->BaseDamage = damage;
}

void CollectWeapons(EnemyController& enemy, const std::string& names) {
  std::vector<WeaponController*> weapons;
  enemy.gameObject().GetComponentsInChildren(weapons, true);
  for (std::string_view name : ScriptlingExtents::Split(names, ',')) {
    for (WeaponController* weapon : weapons) {
      if (weapon->gameObject().name() != name) continue;
      // The tag comes from CurCamp at this moment, so the camp must be set before weapons are
      // collected. Duplicates are tagged too, though only the first is stored.
      TagByCamp(&weapon->gameObject(), enemy.CurCamp);
      weapon->gameObject().SetActive(false);
      // Two of one name: both are switched off, the first is kept.
      enemy.Weapons.try_emplace(std::string(name), weapon);
    }
  }
}

// Copies the value rather than linking to it: with a DamageValue of 40 each weapon's BaseHurt
// becomes 40 and stays so until this runs again. Call it after CollectWeapons and whenever
// DamageValue changes.
void SetWeaponsDamage(EnemyController& enemy) {
  for (auto& [name, ref] : enemy.Weapons)
    if (WeaponController* weapon = ref.Get(); weapon && weapon->_WeaponProperty)
      weapon->_WeaponProperty->BaseHurt = enemy._EnemyProperty->DamageValue;
}

// A critical hit adds the crit buffs on top of the attack buffs, not in place of them. The enemy's
// buffCtr is used without a test, so the enemy must have one.
void AddWeaponBuffs(EnemyController& enemy, const Property::WeaponProperty& weapon, engine::Vec3 origin,
                    ReleaserType releaser, bool crit, std::optional<engine::Vec3> shootDir) {
  BuffController* buffs = enemy.buffCtr;
  if (crit)
    buffs->AddBuffs(weapon.CritBuff, weapon.BaseHurt, origin, weapon.CritRate, weapon.CritHurt, releaser, shootDir);
  for (const std::shared_ptr<TableBuff>& row : weapon.GetAttackBuffs())
    if (row) buffs->AddBuff(row, weapon.BaseHurt, origin, weapon.CritRate, weapon.CritHurt, releaser, -1, shootDir);
}

// The killer must not be null, as it is read at once. Each accessory is handled by its own type,
// so one kill can leave a trap, change the weapon and add a buff.
void PayKillRewards(EnemyController& enemy, const std::shared_ptr<const Property::WeaponProperty>& killer) {
  using Property::eAccessoriesType;
  for (const auto& accessory : WeaponAccessories::getKillRewardAccessories(*killer)) {
    if (!accessory) continue;
    switch (accessory->AccessoriesType) {
      case eAccessoriesType::eAccessoriesType_AddTrap: {
        // The break leaves only the switch, so an accessory that does not trigger for this weight
        // type does not hold up those after it.
        if (!accessory->IsTrigger(enemy.getWeightType()) || accessory->stringParam.empty()) break;
        engine::GameObject* trap =
            GameEffectPool::I().GetEffectObject(accessory->stringParam, GameEffectType::GameEffectType_Normal);
        if (!trap) break;
        trap->transform().SetPosition(enemy.GetObjectPosition());
        // The trap comes from a pool, so its damage is written for each kill; otherwise it could
        // keep that of an earlier killer.
        SetTrapDamage(*trap, killer->BaseHurt);
        break;
      }
      // Accessories later in the list read the record after this change, so their order can affect
      // the result.
      case eAccessoriesType::eAccessoriesType_ChangeWeaponProperty:
        // The record is the weapon's own, shared with its controller: the kill changes the weapon.
        WeaponAccessories::ChangeWeaponProperty(*std::const_pointer_cast<Property::WeaponProperty>(killer), *accessory);
        break;
      case eAccessoriesType::eAccessoriesType_AddBuff:
        if (enemy.buffCtr && !accessory->Param.empty())
          enemy.buffCtr->AddBuff(static_cast<int>(accessory->Param[0]), killer->BaseHurt, enemy.GetObjectPosition(),
                                 killer->CritRate, killer->CritHurt, ReleaserType::eWeapon, -1);
        break;
      default: break;
    }
  }
}

// Which fields of info count depends on the type: coins use count, battle items and accessories
// use value, loot items use both. The position is set per case because a battle item may be
// refused before it is moved.
void DressDrop(EnemyController& /*enemy*/, engine::GameObject& drop, const EnemyPickupInfo& info, engine::Vec3 at) {
  NewCarController* car = PlayerCar();
  switch (info.type) {
    case eDropType::eDropType_Coin: {
      drop.transform().SetPosition(at);
      PickUpControllerEx* coin = drop.GetComponent<PickUpControllerEx>();
      if (!coin) return;
      coin->value = static_cast<float>(info.count);
      // Without a player or car the coin is still placed and given its value; it is just not
      // entered in the car's list.
      if (car) car->DropIcons.emplace_back(coin);
      return;
    }
    case eDropType::eDropType_BattleItem: {
      // Without a pick-up or a value the item stays where the pool put it.
      PickUpControllerEx* item = drop.GetComponent<PickUpControllerEx>();
      if (!item || info.value.empty()) return;
      // The amount arrives as text, so "25" becomes 25. The count is not used for this type.
      item->value = ScriptlingExtents::ParseFloat(info.value);
      drop.transform().SetPosition(at);
      return;
    }
    case eDropType::eDropType_WeaponAccessories:
      drop.transform().SetPosition(at);
      // The type and text are written before the marker's Init, which can then read them from the
      // pick-up.
      if (PickUpControllerEx* accessory = drop.GetComponent<PickUpControllerEx>()) {
        accessory->pickUpType = kPickUpWeaponAccessories;
        accessory->stringValue = info.value;
      }
      // Its marker shows whether the player has a weapon it fits.
      if (WeaponAccessoriesPickUpUI* marker = drop.GetComponentInChildren<WeaponAccessoriesPickUpUI>(true))
        marker->Init();
      return;
    case eDropType::eDropType_LootItem: {
      drop.transform().SetPosition(at);
      PickUpItemController* loot = drop.GetComponent<PickUpItemController>();
      if (!loot) return;
      loot->pickUpType = kPickUpItem;
      loot->value = static_cast<float>(info.count);
      loot->stringValue = info.value;
      // Runs after the fields above are filled, so the reset works with this drop's values and not
      // those of the object's last use.
      loot->ResetItem();
      if (car) car->DropItems.emplace_back(loot);
      return;
    }
  }
}

void InitAccessoryChest(engine::GameObject& chest, const std::string& name, int count) {
  WeaponAccessoriesGenerator* generator = chest.GetComponent<WeaponAccessoriesGenerator>();
  if (!generator) return;
  generator->Init(name);
  // Set after Init, so the count given by the caller stands whatever Init does with it.
  generator->ItemCount = count;
}

void ClearBoss(engine::Transform* killed, bool slowMotion) {
  // The level is cleared only for a slow-motion kill in a SceneBattle. In another scene the cast
  // gives null and just the boss bar is hidden, with the opposite flag.
  if (slowMotion)
    if (auto* battle = dynamic_cast<SceneBattle*>(SceneMgr::I().CurrentScene())) battle->ClearBossLevel(killed);
  if (BattleUI* hud = Hud()) hud->HideBossHpBar(!slowMotion);
}

// Gives an enemy's health or armour for the current scene type. Outside the two challenge types it
// is the row's value times levelHpRate, for armour as well: 2000 at a rate of 1.5 gives 3000.
float LevelValueOf(const TableNpc& row, float levelHpRate, bool health) {
  const LevelGrowth level = LevelGrowth::Current();
  const float base = health ? row.MaxHp : row.Armor;
  const TableChallengeLevel* t = level.challenge;
  switch (static_cast<eSceneType>(level.sceneType)) {
    case eSceneType::eSceneType_RandomChallenge: {
      // Without a challenge row there is nothing to scale by, so the result is 0 and not the row's
      // plain value.
      if (!t) return 0;
      const float g = level.ChallengeGrowth(0);
      const std::vector<int32_t>& bounds = health ? t->LevelEnemyHpRate : t->LevelEnemyArmorRate;
      const int low = bounds.size() > 0 ? bounds[0] : 0;
      // A single entry serves as both bounds, and an empty list makes both 0.
      const int high = bounds.size() > 1 ? bounds[1] : low;
      // Drawn anew on each call, so asking twice for one enemy can give two values; the caller
      // should keep the first.
      const float p = static_cast<float>(engine::Application::Current().random().Range(low, high)) / 100.0f;
      // The row's MaxHp or Armor plays no part here. With intensity 50, growth 2, a draw of 120
      // and an HpRate of 1.5, health is 50 * 2 * (1.2 * 1.5) = 180.
      return level.weaponAtkIntensity * g * (p * (health ? row.HpRate : row.ArmorRate));
    }
    case eSceneType::eSceneType_BonusChallenge: {
      if (!t) return 0;
      const std::vector<int32_t>& rates = health ? t->LevelEnemyHpRate : t->LevelEnemyArmorRate;
      // The first rate is a percentage: a base of 2000 at 150 gives 3000. An empty list counts as
      // 0, so the enemy gets none of this value.
      return base * (rates.empty() ? 0.0f : static_cast<float>(rates[0])) / 100;
    }
    default: return base * levelHpRate;
  }
}

}  // namespace EnemyNeighbours
