#pragma once
// What an enemy asks of the game around it: the battle HUD (head bar jobs,
// numbers, boss bar), its looks and baked animation, its scripted skills, its
// squad, its damage boxes and weapons, the player's skills and pick-ups, and the
// battle mode. Each is one small call here, so the enemy's own code reads as its
// rules and these touching points stay in one place.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/base/fields.h"
#include "engine/base/math.h"
#include "game/combat/combat_types.h"
#include "game/enemies/group_ai_types.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine
namespace Skill {
class SkillBase;
}
namespace GroupAI {
class GroupAI_Task;
}
class BaseController;
class EnemyController;
class UpdateEnemys;
struct EnemyPickupInfo;
struct TableNpc;

namespace EnemyNeighbours {

// ---- template settings that name other parts' components
void DescribeSettings(engine::Fields<EnemyController>& f);
void DescribeCaptain(engine::Fields<UpdateEnemys>& f);

// ---- battle HUD
void StartPlacingHpBar(EnemyController& enemy);
void StopPlacingHpBar(EnemyController& enemy);
void ShowArmorBar(EnemyController& enemy, bool show);
void ShowHurtNumber(EnemyController& enemy, eHurtNumType type, int num);
void PlayGuardedBarHit(EnemyController& enemy);
// False when there is no battle screen to show it on.
bool ShowBossBar(float ratio, float value, std::optional<float> armourRatio, float armourValue, bool show,
                 bool withArmour);
bool BossBarShown();

// ---- looks and baked animation
void FindBakedAnimation(EnemyController& enemy);
void SetBakedAnimationSpeed(EnemyController& enemy, float speed);
// Owns the material controller, or drops it when looks are off at this quality.
void SetUpLooks(EnemyController& enemy, bool allowed);
void EnableLooks(EnemyController& enemy, bool enable);
void ChangeLook(EnemyController& enemy, int type, bool isEnd);
void ResetAllLooks(EnemyController& enemy);
void SetDeathMaterial(EnemyController& enemy, const std::string& material);

// ---- scripted skills
void ReturnLingeringSkill(EnemyController& enemy);
bool StartSkill(EnemyController& enemy, uint32_t skillID, engine::GameObject* target);
uint32_t SkillIdOf(const Skill::SkillBase& skill);
void EndSkill(Skill::SkillBase& skill);
void InterruptSkill(Skill::SkillBase& skill);

// ---- squads
void CollectSquadTasks(EnemyController& enemy);
GroupAI::GroupAITaskType TaskTypeOf(const GroupAI::GroupAI_Task& task);
void StartTask(GroupAI::GroupAI_Task& task);
void StopTask(GroupAI::GroupAI_Task& task);
GroupAI::GroupAITaskStatus UpdateTask(GroupAI::GroupAI_Task& task);
void SetTaskTarget(GroupAI::GroupAI_Task& task, BaseController* target);
void LeaveSquad(EnemyController& enemy);
void TakeRowCaptain(UpdateEnemys& point, const std::string& captainPath);
void InitCaptain(UpdateEnemys& point);
void AddSoldier(UpdateEnemys& point, EnemyController& enemy);
bool SquadIsEmpty(const UpdateEnemys& point);

// ---- damage boxes and weapons
void CollectDamageBoxes(EnemyController& enemy, const std::string& names);
void InitDamageBoxes(EnemyController& enemy);
void DisableFirstDamageBox(EnemyController& enemy);
void CollectWeapons(EnemyController& enemy, const std::string& names);
void SetWeaponsDamage(EnemyController& enemy);
void AddWeaponBuffs(EnemyController& enemy, const Property::WeaponProperty& weapon, engine::Vec3 origin,
                    ReleaserType releaser, bool crit, std::optional<engine::Vec3> shootDir);
// The damage a kill-triggered trap deals, into its damage box.
void SetTrapDamage(engine::GameObject& trap, float damage);
void PayKillRewards(EnemyController& enemy, const std::shared_ptr<const Property::WeaponProperty>& killer);

// ---- the player and the battle
void LogZoneDamage(float damage, eStrikeAttackType attackType);
void ReportStrike(EnemyController& enemy, eDamagePowerType powerType);
void AddUltimatePoints(uint32_t points);
void DressDrop(EnemyController& enemy, engine::GameObject& drop, const EnemyPickupInfo& info, engine::Vec3 at);
void InitAccessoryChest(engine::GameObject& chest, const std::string& name, int count);
// A boss point's last kill: the slow motion on the kill (when asked) and the bar away.
void ClearBoss(engine::Transform* killed, bool slowMotion);
// The health (or armour) one enemy of the row has in the level being played.
float LevelValueOf(const TableNpc& row, float levelHpRate, bool health);

}  // namespace EnemyNeighbours
