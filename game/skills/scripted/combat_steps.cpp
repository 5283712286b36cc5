/*
 * Runs five steps of a scripted skill: summoning enemies, laying traps, switching on a damage box,
 * firing a weapon and giving a buff. Init reads a step's settings from text, OnBehaviorStart acts,
 * and steps that last count time in Update until OnBehaviorEnd puts away what is still out. Skills
 * are pooled and may change caster, so each start looks up its caster, weapon, box or node again
 * and resets its counters. The registrations at the end tie each step to its script name.
 */
#include "game/skills/scripted/combat_steps.h"

#include <algorithm>

#include "engine/animation/animator.h"
#include "engine/base/random.h"
#include "engine/navigation/nav_components.h"
#include "engine/scene/application.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"
#include "game/combat/buffs/buff_controller.h"
#include "game/combat/collider_damage.h"
#include "game/combat/zones/ground_collider_damage.h"
#include "game/core/blog.h"
#include "game/core/game_pool.h"
#include "game/data/data_cache.h"
#include "game/data/tables.h"
#include "game/enemies/enemy_controller.h"
#include "game/enemies/update_enemys.h"
#include "game/player/weapons/weapon_controller.h"

namespace Skill {
namespace {

// Null when there is no caster or it is not an enemy. Steps that use this do their work only for
// enemy casters.
EnemyController* EnemyCaster(const SkillBehaviorBase& step) { return dynamic_cast<EnemyController*>(step.Caster()); }

// Summons snap to the walkable mesh within this many units.
constexpr float kSummonSnapRadius = 50;

}  // namespace

// ---- Summon -----------------------------------------------------------------

void SummonBehavior::Init(std::string_view text) {
  StepArgs args("SummonBehavior", text);
  // Argument 0 is not read below, so ten arguments mean nine settings. The other steps count in
  // the same way.
  if (!BeginInit("SummonBehavior", args, args.Count() == 10, "Summon init args Length error!")) return;
  SummonIndex = args.UInt16(1);
  count = args.Byte(2);
  TargetType = args.Int16(3);
  IsFollowTargetRotate = args.UInt16(4) != 0;
  MinRandomRange = args.Float(5);
  MaxRandomRange = args.Float(6);
  MinRandomAngle = args.Float(7);
  MaxRandomAngle = args.Float(8);
  SummonTime = args.Float(9);
  if (count == 0) BLog::LogError("召唤数量不能为0！");
  if (SummonTime <= 0) BLog::LogError("召唤时间不能小于等于0！");
  EndInit(args);
}

// Finds which enemy the caster's row summons and keeps the answer until the row changes. A row
// that gave no EnemyCfg is tried again at the next start.
void SummonBehavior::ResolveSummon(const EnemyController& caster) {
  const TableNpc* own = caster._EnemyProperty ? caster._EnemyProperty->m_EnemyCfg : nullptr;
  // Another enemy type may cast this pooled skill: resolve for its own row.
  if (own == resolvedFor_ && (EnemyCfg || !own)) return;
  resolvedFor_ = own;
  EnemyID = 0;
  EnemyCfg = nullptr;
  // The template belongs to the earlier row's enemy, so it is dropped with it.
  EnemyModel = nullptr;
  if (!own) return;
  // Both lists must reach the index: TrySummon later reads SummonMaxCounts at it unchecked,
  // relying on EnemyCfg being set only past this test.
  if (SummonIndex < 0 || size_t(SummonIndex) >= own->SummonIDs.size() ||
      size_t(SummonIndex) >= own->SummonMaxCounts.size()) {
    BLog::LogError("召唤物索引越界,请检查NPC表的SummonIDs和SummonMaxCounts!");
    return;
  }
  EnemyID = own->SummonIDs[size_t(SummonIndex)];
  // An ID of 0 leaves EnemyCfg null, which TrySummon counts as a failed summon.
  if (EnemyID != 0) EnemyCfg = Table::DataCache::Get<TableNpc>(EnemyID);
}

// Picks where the next enemy appears: a random spot in a ring sector around the caster or target,
// moved onto the walkable mesh. Returns nothing when there is no centre to measure from.
std::optional<engine::Vec3> SummonBehavior::SummonPoint(const EnemyController& caster) {
  const engine::Transform* centre = nullptr;
  switch (SummonTargetType(TargetType)) {
    case SummonTargetType::Self: centre = &caster.transform(); break;
    case SummonTargetType::Target:
      if (engine::GameObject* target = Target()) centre = &target->transform();
      break;
    case SummonTargetType::EnemyPoint:
      // The point supplies the place itself, so the ring settings and the snapping below are not
      // applied.
      if (UpdateEnemys* point = caster.SummonParent.point.Get()) return point->GetRandomPoint(true);
      break;
    default: break;
  }
  if (!centre) {
    BLog::LogError("召唤目标点为空!");
    return std::nullopt;
  }
  engine::Random& random = caster.app().random();
  const float s = centre->localScale().y;
  const float angle = random.Range(MinRandomAngle, MaxRandomAngle);
  // The range is divided by the centre's y scale: 4 to 8 at scale 2 becomes 2 to 4. A scale of 0
  // would divide by zero, so the centre itself is used.
  const float distance = s != 0 ? random.Range(MinRandomRange / s, MaxRandomRange / s) : 0;
  const engine::Vec3 base = IsFollowTargetRotate ? centre->forward() : engine::math::Forward();
  // Angle 0 lies along the centre's facing or the world's forward axis, depending on the flag; the
  // turn is about the centre's own up axis.
  const engine::Vec3 dir = engine::math::AngleAxis(angle, centre->up()) * base;
  const engine::Vec3 point = centre->position() + distance * dir;
  if (auto snapped = caster.app().Service<engine::Navigation>().FindNearestPoint(point, kSummonSnapRadius))
    return *snapped;
  BLog::LogError("召唤怪物没法刷到navmesh上 Pos:({0}, {1}, {2}) name:{3}", point.x, point.y, point.z,
                 caster.gameObject().name());
  // With no mesh in reach the raw point is still used, so the summon goes ahead after the error.
  return point;
}

// Tries to bring in one enemy and returns true only if it is placed. Each path lowers SummonCount
// by exactly one, which the loop in OnBehaviorEnd depends on to finish.
bool SummonBehavior::TrySummon() {
  EnemyController* caster = EnemyCaster(*this);
  if (!caster || !caster->_EnemyProperty || !caster->_EnemyProperty->m_EnemyCfg) {
    // Every attempt uses one up, or the owed summons at the end would never run out.
    --SummonCount;
    return false;
  }
  auto failed = [&] {
    --SummonCount;
    BLog::LogError("召唤怪物失败,name:{0}", caster->gameObject().name());
    return false;
  };
  if (!EnemyCfg) return failed();
  const int32_t limit = caster->_EnemyProperty->m_EnemyCfg->SummonMaxCounts[size_t(SummonIndex)];
  const size_t living = caster->SummonEnemys().size();
  // With a limit of 3, the summon is refused once 3 are listed. The cast to a signed type keeps a
  // negative limit from turning into a huge unsigned one.
  if (int64_t(living) >= limit) {
    // A caster at its limit is routine in a long fight: a warning, not an error.
    BLog::LogWarning("召唤物超过最大数量 召唤物数量:{0},最大数量:{1}", living, limit);
    --SummonCount;
    BLog::LogWarning("召唤怪物失败,name:{0}", caster->gameObject().name());
    return false;
  }
  const std::optional<engine::Vec3> at = SummonPoint(*caster);
  if (!at) return failed();

  GamePool& pool = GamePool::I();
  // A pooled enemy is preferred; a new one is instantiated only when the pool gives none.
  engine::GameObject* summoned = pool.CreateEnemy(EnemyCfg->ID);
  if (summoned) {
    summoned->transform().SetLocalPosition(*at);
  } else {
    // Fetched once and kept, so later summons of the same row reuse the template.
    if (!EnemyModel) EnemyModel = pool.CreateObjectTemplate(EnemyCfg->NpcModel);
    if (EnemyModel) {
      summoned = caster->world().Instantiate(*EnemyModel, *at, engine::math::Identity());
      summoned->SetActive(true);
      summoned->SetName(caster->gameObject().name() + "_" + summoned->name() + std::to_string(summoned->serial()));
    }
  }
  EnemyController* enemy = summoned ? summoned->GetComponent<EnemyController>() : nullptr;
  if (!enemy) return failed();
  if (enemy->_EnemyProperty) {
    // The caster's level rates are written before Reset and ReBrith, so both run with them in
    // place.
    enemy->_EnemyProperty->LevelDamageRate = caster->_EnemyProperty->LevelDamageRate;
    enemy->_EnemyProperty->LevelHpRate = caster->_EnemyProperty->LevelHpRate;
  }
  enemy->Reset(true);
  enemy->ReBrith(true);
  if (engine::GameObject* root = pool.EnemyObjectPool()) summoned->transform().SetParent(&root->transform());
  caster->AddSummonEnemy(summoned);
  --SummonCount;
  return true;
}

// Makes the first summon at once and leaves the rest to Update. With count 3 and SummonTime 2,
// enemies are due at 0, 2 and 4 seconds, and the step ends at 6.
void SummonBehavior::OnBehaviorStart() {
  updateTime = 0;
  // Refilled at each start, because the last run counted it down.
  SummonCount = count;
  if (EnemyController* caster = EnemyCaster(*this)) ResolveSummon(*caster);
  TrySummon();
  if (SummonCount > 0) SetNeedUpdate(true);
  SetIsExecuted(true);
}

void SummonBehavior::Update(float dt) {
  updateTime += dt;
  if (updateTime < SummonTime) return;
  // Time beyond the interval is dropped, so one long frame brings at most one summon.
  updateTime = 0;
  if (SummonCount <= 0) {
    OnBehaviorEnd();
    return;
  }
  TrySummon();
}

void SummonBehavior::OnBehaviorEnd() {
  // The interval no longer matters here: a skill of count 3 broken after the first summon tries
  // the other two immediately. The caster's limit still applies to them. The count ends at 0, so
  // calling this again summons nothing.
  if (SummonCount > 0) {
    // The skill ended or broke first: the owed summons all come now.
    BLog::LogWarning("召唤怪物数量不足，补齐召唤数量:{0}", SummonCount);
    while (SummonCount > 0) TrySummon();
  }
  SetNeedUpdate(false);
}

// ---- SetTrap ----------------------------------------------------------------

void SetTrapBehavior::Init(std::string_view text) {
  StepArgs args("SetTrapBehavior", text);
  if (!BeginInit("SetTrapBehavior", args, args.Count() == 8, "SetTrap init args Length error!")) return;
  TrapName = std::string(args.Text(1));
  nodename = std::string(args.Text(2));
  count = args.Byte(3);
  randomrange = args.Float(4);
  isWorldPlace = args.ByteFlag(5);
  isDeadwithSkillEnd = args.ByteFlag(6);
  IsOnTarget = args.ByteFlag(7);
  EndInit(args);
}

void SetTrapBehavior::OnBehaviorStart() {
  // Set before the checks, so a step that finds no node still counts as executed.
  SetIsExecuted(true);
  if (!m_Skill) return;
  // Takes any kind of controller, unlike the steps that need an enemy caster.
  BaseController* unit = IsOnTarget ? m_Skill->GetTargetController() : Caster();
  engine::Transform* node = unit && unit->buffCtr ? unit->buffCtr->GetNodeByName(nodename) : nullptr;
  if (!node) return;
  engine::Random& random = unit->app().random();
  GameEffectPool& effects = GameEffectPool::I();
  for (int32_t i = 0; i < count; ++i) {
    // Traps are effects: the effect pool restarts them when taken and stops them when returned.
    engine::GameObject* trap = effects.GetEffectObject(TrapName, GameEffectType::GameEffectType_Normal);
    if (!trap) continue;
    // Without a random range, all the traps land on the node itself.
    engine::Vec3 offset{0};
    if (randomrange > 0) {
      const float angle = float(random.Range(0, 360));
      // Distance is drawn evenly along the radius, so traps lie denser near the node than at the
      // rim.
      const float distance = random.Range(0.0f, randomrange);
      offset = (engine::math::AngleAxis(angle, node->up()) * engine::math::Forward()) * distance;
    }
    // A world-placed trap stays where it was laid. Otherwise it becomes the node's child and moves
    // with it, and the offset is read in the node's own space.
    if (isWorldPlace) {
      trap->transform().SetPosition(node->position() + offset);
    } else {
      trap->transform().SetParent(node, false);
      trap->transform().SetLocalPosition(offset);
    }
    // A trap that dies with the skill is returned by the step alone; any other returns
    // itself when its own life ends.
    if (auto* zone = trap->GetComponent<GroundColliderDamage>()) zone->MouldName = isDeadwithSkillEnd ? "" : TrapName;
    // Only these are remembered; OnBehaviorEnd must not return a trap that returns itself.
    if (isDeadwithSkillEnd) TrapObjects.emplace_back(trap);
  }
}

void SetTrapBehavior::OnBehaviorEnd() {
  if (isDeadwithSkillEnd) {
    GameEffectPool& effects = GameEffectPool::I();
    for (const engine::Ref<engine::GameObject>& trap : TrapObjects) {
      if (!trap) continue;
      // Back in the pool it is the template's again, for whoever lays it next.
      if (auto* zone = trap->GetComponent<GroundColliderDamage>()) zone->MouldName = TrapName;
      effects.ReturnEffectObjectToPool(TrapName, trap.Get(), GameEffectType::GameEffectType_Normal);
    }
  }
  // Returned once: a later run without a node must not return them again.
  TrapObjects.clear();
  SetNeedUpdate(false);
}

// ---- DamageBox --------------------------------------------------------------

void DamageBoxBehavior::Init(std::string_view text) {
  StepArgs args("DamageBoxBehavior", text);
  if (!BeginInit("DamageBoxBehavior", args, args.Count() == 3 || args.Count() == 4,
                 "DamageBoxBehavior init args Length error!"))
    return;
  m_LifeTime = args.Float(1);
  m_BoxName = std::string(args.Text(2));
  // The fourth argument is optional. The count is tested first, so it is not read when absent, and
  // hits then do not break the skill.
  m_HitBreak = args.Count() == 4 && args.ByteFlag(3);
  SetNeedUpdate(true);
  EndInit(args);
}

void DamageBoxBehavior::OnBehaviorStart() {
  SetIsExecuted(true);
  EnemyController* caster = EnemyCaster(*this);
  if (m_BoxName.empty() || !m_Skill || !caster) return;
  auto found = caster->DamageBoxes.find(m_BoxName);
  engine::Transform* box = found == caster->DamageBoxes.end() ? nullptr : found->second.Get();
  if (!box) return;
  if (engine::Animator* animator = box->gameObject().GetComponent<engine::Animator>()) animator->SetTrigger("Reset");
  ColliderDamage* damage = box->gameObject().GetComponent<ColliderDamage>();
  m_Damage = damage;
  if (!damage) return;
  // The handler stays on the box after the step: it holds the step weakly and acts
  // only for this step's own box while the step has it on.
  if (!alive_) alive_ = std::make_shared<DamageBoxBehavior*>(this);
  // Clears this step's handler from an earlier run on the same box; otherwise one hit would be
  // reported once per run. It also goes when hits should not break the skill.
  damage->OnColliderDamageHit.RemoveOwner(alive_.get());
  if (m_HitBreak) {
    std::weak_ptr<DamageBoxBehavior*> step = alive_;
    damage->OnColliderDamageHit.Add(alive_.get(), [step](ColliderDamage& hitBox, BaseController& unit) {
      if (auto self = step.lock()) (*self)->OnBoxHit(hitBox, unit);
    });
  }
  box_ = &box->gameObject();
  m_UpdateTime = 0;
  box->gameObject().SetActive(true);
  // OnBehaviorEnd clears this flag, so each run has to set it again; the call in Init serves only
  // the first.
  SetNeedUpdate(true);
  m_Enable = true;
}

void DamageBoxBehavior::Update(float dt) {
  if (!m_Enable || !box_) return;
  m_UpdateTime += dt;
  // The box goes off when its own time is up, even if the skill runs on. Clearing m_Enable also
  // makes OnBoxHit ignore later hits.
  if (m_UpdateTime >= m_LifeTime) {
    box_->SetActive(false);
    m_Enable = false;
  }
}

void DamageBoxBehavior::OnBoxHit(ColliderDamage& box, BaseController& unit) {
  // A handler may still sit on the box of an earlier caster, so a hit counts only from the box of
  // the current run.
  if (!m_Enable || !m_Damage || m_Damage.Get() != &box || !m_Skill) return;
  // Hitting one of these three types breaks the skill; any other type leaves it running.
  switch (unit.GetControllerType()) {
    case eControllerType::eControllerType_Player:
    case eControllerType::eControllerType_BigEnemy:
    case eControllerType::eControllerType_StaticEnemy: m_Skill->OnBreakSkill(); break;
    default: break;
  }
}

void DamageBoxBehavior::OnBehaviorEnd() {
  // When the time has already run out, the box is left alone, as something else may have switched
  // it on since.
  if (m_Enable && box_) box_->SetActive(false);
  m_Enable = false;
  SetNeedUpdate(false);
}

// A copy is a step of its own: it hears its own box, not this one's.
DamageBoxBehavior::DamageBoxBehavior(const DamageBoxBehavior& other)
    : SkillBehaviorOf<DamageBoxBehavior>(other),
      m_BoxName(other.m_BoxName),
      m_LifeTime(other.m_LifeTime),
      m_UpdateTime(other.m_UpdateTime),
      m_HitBreak(other.m_HitBreak) {}

// Takes the handler off the last box used. One left on an earlier box does nothing, because its
// weak pointer no longer locks.
DamageBoxBehavior::~DamageBoxBehavior() {
  if (alive_)
    if (ColliderDamage* damage = m_Damage.Get()) damage->OnColliderDamageHit.RemoveOwner(alive_.get());
}

// ---- Bullet -----------------------------------------------------------------

void BulletBehavior::Init(std::string_view text) {
  StepArgs args("BulletBehavior", text);
  if (!BeginInit("BulletBehavior", args, args.Count() == 3, "BulletBehavior init args Length error!")) return;
  m_AutoFireTime = args.Float(1);
  m_WeaponName = std::string(args.Text(2));
  SetNeedUpdate(true);
  EndInit(args);
}

// Works in two ways: with a positive m_AutoFireTime the weapon stays on for that many seconds,
// otherwise it attacks once within this call.
void BulletBehavior::OnBehaviorStart() {
  SetIsExecuted(true);
  EnemyController* caster = EnemyCaster(*this);
  if (m_WeaponName.empty() || !m_Skill || !caster) return;
  // Never a weapon found for an earlier caster of this pooled skill.
  auto found = caster->Weapons.find(m_WeaponName);
  m_Weapon = found == caster->Weapons.end() ? nullptr : found->second.Get();
  WeaponController* weapon = m_Weapon.Get();
  if (!weapon) {
    BLog::LogError("can not find weapon Name:{0}", m_WeaponName);
    return;
  }
  weapon->gameObject().SetActive(true);
  if (m_AutoFireTime > 0) {
    m_UpdateTime = 0;
    m_Enable = true;
    SetNeedUpdate(true);
    return;  // it fires by its own cycle until the step switches it off
  }
  // The single attack needs a target, and the weapon must already be active and hold that target
  // when LongRangAttack runs.
  if (BaseController* target = m_Skill->GetTargetController()) {
    weapon->IsAllowFire = true;
    weapon->FoundTarget = target;
    weapon->LongRangAttack();
  }
  // Reached with or without a target, so the weapon is not left on. m_Enable is not set on this
  // path, which leaves Update nothing to time.
  weapon->gameObject().SetActive(false);
}

void BulletBehavior::Update(float dt) {
  if (!m_Enable || !m_Weapon) return;
  m_UpdateTime += dt;
  if (m_UpdateTime >= m_AutoFireTime) {
    m_Weapon->gameObject().SetActive(false);
    m_Enable = false;
  }
}

void BulletBehavior::OnBehaviorEnd() {
  // Switches off a weapon whose time is still running, as when the skill is broken early.
  if (m_Enable && m_Weapon) m_Weapon->gameObject().SetActive(false);
  m_Enable = false;
  SetNeedUpdate(false);
}

// ---- AddBuff ----------------------------------------------------------------

void AddBuffBehavior::Init(std::string_view text) {
  StepArgs args("AddBuffBehavior", text);
  if (!BeginInit("AddBuffBehavior", args, args.Count() == 4, "AddBuffBehavior init args Length error!")) return;
  m_BuffID = args.UInt16(1);
  m_TargetType = args.Byte(2);
  m_BuffDuration = args.Float(3);
  EndInit(args);
}

void AddBuffBehavior::OnBehaviorStart() {
  SetIsExecuted(true);
  EnemyController* caster = EnemyCaster(*this);
  // A buff ID of 0 means no buff is given.
  if (!m_Skill || !caster || m_BuffID == 0) return;
  BaseController* receiver = nullptr;
  // Type 2 gives the buff to the skill's target and type 1 to the caster; other values leave no
  // receiver, and the step does nothing.
  if (m_TargetType == 2)
    receiver = m_Skill->GetTargetController();
  else if (m_TargetType == 1)
    receiver = caster;
  if (!receiver || !receiver->buffCtr) return;
  // The damage is the caster's even when the target receives the buff, and 0 when the caster has
  // no property record.
  const float damage = caster->_EnemyProperty ? caster->_EnemyProperty->DamageValue : 0;
  receiver->buffCtr->AddBuff(int(m_BuffID), damage, receiver->GetObjectPosition(), 0, 0, ReleaserType::eNpc,
                             m_BuffDuration);
}

// The quoted names are separate from the class names, so renaming a class does not change the name
// its step is registered under.
SKILL_REGISTER_BEHAVIOR(SummonBehavior, "Summon");
SKILL_REGISTER_BEHAVIOR(SetTrapBehavior, "SetTrap");
SKILL_REGISTER_BEHAVIOR(DamageBoxBehavior, "DamageBox");
SKILL_REGISTER_BEHAVIOR(BulletBehavior, "Bullet");
SKILL_REGISTER_BEHAVIOR(AddBuffBehavior, "AddBuff");

}  // namespace Skill
