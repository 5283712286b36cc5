#pragma once
// The enemy actor: the component that makes a scene object an enemy. Its health,
// armour and damage live in its stat record (enemy_property.h). Enemies are pooled,
// so one object lives many lives:
//
//   created (or taken from the pool)  -> Reset(enableAI), rates, growth or ReBrith
//   alive: AI, skills, control effects, hits and hit reactions
//   killed: OnDeathEffect, Death -> corpse sinks, vanishes or is crushed
//   DeathHide -> parked in the enemy pool under its EnemyID, every timer dropped
//
// Every life starts clean (Reset): no reaction state, no hold-back, no leftover
// flight, tween or timer of the life before. The class is split by concern over
// enemy_controller.cpp (set-up, lives, growth, summons), enemy_ai.cpp (AI switch,
// control effects, skills), enemy_hits.cpp (hits, armour, reactions) and
// enemy_death.cpp (death, drops, removal, return to the pool).
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/tween.h"
#include "engine/base/fields.h"
#include "engine/base/ref.h"
#include "engine/render/handles.h"
#include "engine/render/property_block.h"
#include "game/combat/enemy_unit.h"
#include "game/enemies/enemy_death_parts.h"
#include "game/enemies/enemy_property.h"
#include "game/enemies/group_ai_types.h"

namespace engine {
class Animator;
class BehaviourTree;
class Collider;
class MeshRenderer;
class NavAgent;
}  // namespace engine
namespace Skill {
class SkillBase;
}
namespace GroupAI {
class GroupAI_Task;
class GroupAICaptain;
}  // namespace GroupAI
class AnimationMapController;
class EnemyChangeMaterialController;
class EnemyHitController;
class ArmorInfo;
class MainPlayerStrikeSystem;
class UpdateEnemys;
struct SpawnTally;
class ColliderDamage;
class WeaponController;

// Tags an object and its direct children "Enemy" or "Player" by camp; other camps leave them.
void TagByCamp(engine::GameObject* object, Camp camp);

// What one life of an enemy looked like when it ended, for the lists that keep
// an entry per life (a spawn point's enemies, a gate's held enemies): while the
// life runs the live enemy is read, afterwards these figures.
struct EnemyLife {
  bool over = false;
  float CurHP = 0, MaxHP = 0, CurArmor = 0, MaxArmor = 0;
};

// The spawn point an enemy counts for. The point's object may be gone (a point
// removes itself once its work is done); its tally lives on with its enemies.
struct SpawnLink {
  engine::Ref<UpdateEnemys> point;
  std::shared_ptr<SpawnTally> tally;
  explicit operator bool() const { return tally != nullptr; }
};

class EnemyController : public EnemyUnit {
 public:
  static void Describe(engine::Fields<EnemyController>& f);

  // Seconds from death to the removal of the corpse, and from a crushing death
  // to hiding the body.
  static constexpr float kDefaultFadeTime = 2.0f;
  static constexpr float kDefaultCrushTime = 0.15f;

  // ---- settings (from the template)
  uint32_t EnemyID = 0;
  engine::Ref<engine::Animator> animator;
  engine::Ref<AnimationMapController> GPUAnimationController;
  engine::Ref<MainPlayerStrikeSystem> PlayerStrike;  // stays unset on templates
  engine::Ref<EnemyChangeMaterialController> ChangeMaterialController;
  bool IsUseGroupEnemyAI = false;
  bool IsSpeedDrop = true;
  std::vector<engine::Ref<engine::MeshRenderer>> NeedResetRenderers;
  float fadeTime = kDefaultFadeTime;
  float crushTime = kDefaultCrushTime;

  // ---- state
  std::shared_ptr<Property::EnemyProperty> _EnemyProperty;
  std::vector<engine::Ref<engine::BehaviourTree>> behaviors;
  engine::Ref<engine::Collider> EnemyHitBox;
  engine::Ref<engine::NavAgent> navMeshAgent;
  float moveSpeed = 0, angularSpeed = 0;
  float aniSpeed = 1;
  float m_SpeedRate = 1, m_AngularSpeedRate = 1;
  std::vector<engine::Ref<GroupAI::GroupAI_Task>> AITasks;
  engine::Ref<EnemyController> GroupAICaptain;  // the squad's captain soldier
  engine::Ref<GroupAI::GroupAI_Task> CurrentAITask;
  engine::Ref<engine::Animator> HpAnimator;
  int32_t RefreshEnemyIndex = 0;
  engine::Ref<NpcDeadSinkController> DeadSink;
  int32_t summoncount = 0;
  SpawnLink SummonParent;
  bool IsRebrith = false;
  bool IsPaushAIByEnemyPoint = false;
  engine::Ref<EnemyHitController> hitController;
  engine::MaterialHandle OriMaterial;
  engine::Ref<Skill::SkillBase> CurrentSkill;
  std::map<std::string, engine::Ref<engine::Transform>, std::less<>> DamageBoxes;
  std::map<std::string, engine::Ref<WeaponController>, std::less<>> Weapons;
  std::function<void(EnemyController*)> SummonHander;
  std::function<void(EnemyController*)> RebrithHander;
  bool m_bBodyCrush = false, m_bDeadSink = false;
  int32_t CurrentHitLevel = 0;
  int32_t LastHitAniIndex = -1;
  bool bDeathToPool = false;
  std::vector<engine::Ref<DeadDisableObject>> disableobjs;
  std::vector<engine::Ref<DropOutController>> DropOuts;
  std::optional<std::vector<EnemyPickupInfo>> DropList;
  int32_t tempSummonCount = 0;
  std::shared_ptr<engine::PropertyBlock> m_propertyBlock;
  float SlowSpeed = 1;

  // ---- lives
  // Starts a life: bar, health, animator, renderers, buffs, AI as asked, drops.
  void Reset(bool EnableBehavior) override;
  void GrowEnemyWithLevel();
  // A later wave's or a summon's entry: a birth window of RebrithDuration in which
  // it cannot be hurt; its AI comes on (or the spawner is told) when it ends.
  void ReBrith(bool IsEnableBehavior);
  // This life's record for per-life lists; a new one each Reset.
  const std::shared_ptr<EnemyLife>& Life() const { return life_; }
  // Into the battle mode's registry (and, in the challenges, the off-screen
  // indicator); twice does no harm.
  void RegisterWithBattle(bool withIndicator);

  // ---- summons
  std::vector<engine::Ref<engine::GameObject>>& SummonEnemys();
  void AddSummonEnemy(engine::GameObject* obj);
  void GetSummonCount(const TableNpc* cfg);
  void CheckSubMonsterDeath();
  void ResetDamage() override;

  // ---- AI switch, control effects, skills
  void EnableBehaviors(bool bEnable);
  // The spawn point's release: clears the hold-back; only trees of `groups`
  // (group 0 when none) start.
  void EnableBehaviors(bool bEnable, const std::vector<int32_t>* groups);
  void EnableNavMesh(bool bEnable) override;
  void SetMoveSpeedRate(float speedRate, float angularSpeed) override;
  void UpdateMoveSpeed() override;
  void SlowDownAction(float value, bool IsOnlySlow, bool IsEnd) override;
  void StunAction(bool IsEnd, bool StopAnimator) override;
  void StunAndBreakSkillAction(bool IsEnd, bool StopAnimator) override;
  void FreezeAction(bool IsFreeze) override;
  float GetSlowSpeed() const override { return SlowSpeed; }
  bool AllowToAttack() const override;
  bool UseSkill(uint32_t SkillID, engine::GameObject* Target) override;
  bool IsSkillRelease(uint32_t SkillID) const override;
  void OnSkillEnd() override { BreakSkill(); }
  void PlayAnimationTrigger(std::string_view Trigger) override;
  void ResetAnimationTrigger(std::string_view Trigger) override;
  void BreakSkill();
  void AIBreakSkill();
  void SetBehaviorViewDistance(float distance);
  // Squad AI.
  void ChangeAITask(GroupAI::GroupAITaskType type);
  GroupAI::GroupAI_Task* GetAITaskByType(GroupAI::GroupAITaskType type) const;
  GroupAI::GroupAI_Task* GetCurrentTask() const;
  GroupAI::GroupAITaskStatus UpdateAITask();
  bool IsAITaskPaush() const;
  void SetAITaskTarget(BaseController* target);
  void RemoveGroupAI();

  // ---- hits, armour, reactions
  void OnHit(float damage, eStrikeAttackType attackType, uint32_t attackID, bool bCrit,
             const std::shared_ptr<BaseBuff>& buff, std::optional<engine::Vec3> position = std::nullopt) override;
  float ArmorDefense(float damage, eStrikeAttackType attackType, uint32_t attackID) override;
  void ShowHurtNum(eHurtNumType type, int num) override;
  void ShowHitEffect(std::string_view modelName, std::string_view nodeName, engine::Vec3 hitpos) override;
  void OnHitEffect(eStrikeAttackType attackType, uint32_t attackID) override;
  void AddBuffs(const std::shared_ptr<const Property::WeaponProperty>& weapon, engine::Vec3 Origin,
                ReleaserType releaserType, bool crit, std::optional<engine::Vec3> BulletShootDir) override;
  void OnHitAgainst(float distance, float damage, engine::Vec3 dir, float HitTime, float dizzyTime,
                    eDamagePowerType powerType, eStrikeAttackType attackType) override;
  void EnableHitBox(bool bEnable) override;
  void OnHitCollision(float damage, float distance, float highvalue, float rotateValue, engine::Vec3 initPos,
                      eStrikeAttackType attackType) override;
  void HitDown() override;
  void HitShake();
  void OnEnemyStrike(eDamagePowerType powerType);
  void OnHitAnimation(int32_t hitLevel);
  void OnArmorCrush();
  // The knock-back flight has landed.
  void OnHitEnd();

  // ---- death, drops, removal
  void OnDeathEffect(eStrikeAttackType attackType, uint32_t attackID, bool bCrit, const std::shared_ptr<BaseBuff>& buff,
                     std::optional<engine::Vec3> position) override;
  void Death() override;
  // Taken away without a kill (a timed segment ran out): no points, no drops.
  void OnEnemyDisappear();
  // Back to the pool; the end of every way out. Once per life.
  void DeathHide();
  void NpcDeadSinkEx();
  void AddDrop(std::string model, int32_t count, eDropType type, std::string value);
  void CreatDrop(const EnemyPickupInfo& info);
  void CreateDeadBody();
  void KillReward();
  std::shared_ptr<const Property::WeaponProperty> getKillerWeapon() const;
  void DeadCrush(engine::Vec3 lookPosition);
  void DeadBurn();
  void OnDeathAnmation();
  void OnDeathUseSkill();
  void NpcDeadSink();

  // ---- unit overrides and small operations
  float MaxHP() const override;
  void SetMaxHP(float value) override;
  float CurHP() const override;
  void SetCurHP(float value) override;
  float MaxArmor() const override;
  void SetMaxArmor(float value) override;
  float CurArmor() const override;
  void SetCurArmor(float value) override;
  uint32_t GetID() const override { return EnemyID; }
  MonsterWeightType getWeightType() const override;
  eControllerType GetControllerType() const override;
  engine::Transform* GetATkPoint(std::string_view NodeName) override;
  engine::Animator* GetAnimator() const;
  engine::NavAgent* GetNavMeshAgent() const;
  void InitProperty() override;
  void UseItem(uint32_t itemID) override;
  void RecivePickUP(int pickUpType, float value, std::string_view stringValue);
  void SetTransformScale(float scale) override;
  void SetTransformRotate(float yEuler) override;
  void EnableRender(bool bEnable) override;
  void ChangeMaterial(int type, bool IsEnd) override;
  std::shared_ptr<engine::PropertyBlock> GetMaterialPropertyBlock();
  void SetMaterialPropertyBlock();
  engine::MaterialHandle GetMaterial() const { return OriMaterial; }
  ArmorInfo* m_ArmorInfo() const;
  void UpdateGPUAnimationSpeed();

  // ---- the world's hooks
  void OnCreate() override;
  void OnStart() override;
  void OnEnable() override;
  void OnDestroy() override;

 private:
  // A life's end for the per-life lists: the figures are frozen here.
  void EndLife();
  // The trees' switch shared by the AI, stun and freeze paths.
  void SwitchTrees(bool bEnable, const std::vector<int32_t>* groups, bool allGroups);
  void StopAgent(bool stopped);
  void SetAnimatorSpeed(float speed);
  // The squad this enemy is a soldier of, when its point has a captain.
  GroupAI::GroupAICaptain* SquadCaptain() const;
  void KillTweens();
  // Slides a push's or landing roll's end back onto the ground the enemy walks:
  // a shove at the road's edge stops at the edge instead of carrying the enemy
  // off the mesh, where its agent could never take it back.
  engine::Vec3 OnWalkableGround(engine::Vec3 from, engine::Vec3 to) const;
  void TweenPositionTo(engine::Vec3 to, float seconds);
  void StartFlight();
  void DropDeathList();
  void FlushDropOuts();
  void TurnToFace(engine::Vec3 position);
  void FindBodyRenderers();
  void RememberBodyMaterials();

  std::optional<std::vector<engine::Ref<engine::GameObject>>> m_SummonEnemys;
  std::shared_ptr<EnemyLife> life_ = std::make_shared<EnemyLife>();
  bool deathDone_ = false;             // Death has run in this life
  std::vector<engine::Tween> tweens_;  // position tweens of this life
  engine::Vec3 meshLocalPosition_{0};  // of the flight's mesh, taken at creation
  // The materials of NeedResetRenderers, taken with OriMaterial.
  std::vector<engine::MaterialHandle> bodyMaterials_;
};
