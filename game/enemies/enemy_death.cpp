// An enemy's way out: the crush decision, the kill's pay-out and drops, the
// corpse that sinks, vanishes or is crushed, removal without a kill, and the
// return to the pool that ends every one of these paths. Also the small parts
// that serve a dying enemy.
#include <algorithm>

#include "engine/animation/animator.h"
#include "engine/effects/particle_system.h"
#include "engine/graphics/graphics.h"
#include "engine/navigation/nav_components.h"
#include "engine/physics/physics.h"
#include "engine/scene/application.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"
#include "game/combat/buffs/base_buff.h"
#include "game/combat/buffs/buff_controller.h"
#include "game/core/blog.h"
#include "game/core/common_function.h"
#include "game/core/game_pool.h"
#include "game/core/game_timer_manager.h"
#include "game/core/scene_base.h"
#include "game/core/scene_mgr.h"
#include "game/core/scene_seams.h"
#include "game/core/scriptling_extents.h"
#include "game/data/data_cache.h"
#include "game/data/tables.h"
#include "game/enemies/enemy_controller.h"
#include "game/enemies/enemy_hit_parts.h"
#include "game/enemies/enemy_neighbours.h"
#include "game/enemies/looks/animation_map.h"
#include "game/enemies/looks/change_material.h"
#include "game/enemies/squad/group_ai_task.h"
#include "game/skills/scripted/skill_base.h"

namespace {
// Values of a weapon row's CrushType. A row with some other value never crushes its victim,
// because OnDeathEffect has no branch for it.
constexpr int kCrushAlways = 1;
constexpr int kCrushOnCrit = 2;
constexpr int kCrushByRate = 3;
constexpr int kLookDisappear = 6;
constexpr float kDropScatterRadius = 5;

// Roll for chances stored as fractions: a rate of 0.3 passes about three times in ten. Weapon rows
// keep CrushRate in percent, so they roll 0 to 100 themselves and must not be compared with this.
float Chance01() { return engine::Application::Current().random().Range(0.0f, 1.0f); }

// Empty when the scene sets no car lookup, or when the lookup returns no car. Callers then have no
// point for the crush to face and leave it out.
std::optional<engine::Vec3> CarPosition() {
  const SceneSeams& seams = SceneSeams::Of();
  if (!seams.CarObject) return std::nullopt;
  engine::GameObject* car = seams.CarObject();
  if (!car) return std::nullopt;
  return car->transform().position();
}
}  // namespace

// ---- the crush ------------------------------------------------------------------

void EnemyController::OnDeathEffect(eStrikeAttackType attackType, uint32_t attackID, bool bCrit,
                                    const std::shared_ptr<BaseBuff>& buff, std::optional<engine::Vec3> position) {
  // Decides by the kind of the killing hit whether the body is crushed or burnt instead of dying
  // the ordinary way. It has to run before Death tests m_bBodyCrush; otherwise Death would start
  // the sinking as well.
  const TableNpcDeadAndHitConfig* death = _EnemyProperty->m_DeadHitConfig;
  // With no car in the scene the crush is dropped without a log, and the body leaves by its
  // ordinary death.
  auto crushAtCar = [this] {
    if (std::optional<engine::Vec3> car = CarPosition()) DeadCrush(*car);
  };
  switch (attackType) {
    case eStrikeAttackType::eStrikeAttackType_CarWeapon: {
      const TableWeapon* weapon = Table::DataCache::Get<TableWeapon>(attackID);
      if (!weapon) return;
      if (weapon->CrushType == kCrushByRate) {
        // A row that crushes by chance but has no chance is a table error. It is logged, and the
        // body is not crushed.
        if (weapon->CrushRate <= 0) {
          BLog::LogError("武器击碎几率必须大于0 武器ID：" + std::to_string(weapon->ID) + " name:" + weapon->weaponName);
          return;
        }
        // CrushRate is a percentage here: 25 crushes about one kill in four, and 100 or more
        // crushes each time.
        if (app().random().Range(0.0f, 100.0f) <= weapon->CrushRate) crushAtCar();
      } else if (weapon->CrushType == kCrushOnCrit) {
        if (bCrit) crushAtCar();
      } else if (weapon->CrushType == kCrushAlways) {
        crushAtCar();
      }
      return;
    }
    case eStrikeAttackType::eStrikeAttackType_BuffHurt:
      if (!buff) return;
      // An area buff crushes away from the point it was set at, not from the car. A flame buff
      // burns the body without a roll. Other buff types leave the death as it is.
      if (buff->buffType == BuffType::Scope) {
        // The test for a rate above zero matters because the roll is compared with <=: a roll of
        // exactly 0 would otherwise pass a rate of 0.
        if (death && death->ExplodedCrushRate > 0 && Chance01() <= death->ExplodedCrushRate) DeadCrush(buff->InitPos);
      } else if (buff->buffType == BuffType::Flame) {
        DeadBurn();
      }
      return;
    case eStrikeAttackType::eStrikeAttackType_CarSprint:
      // The roll comes before the position test, so a hit that carries no position can win the
      // roll and still crush nothing.
      if (death && death->CarSprintCrushRate > 0 && Chance01() <= death->CarSprintCrushRate && position)
        DeadCrush(*position);
      return;
    case eStrikeAttackType::eStrikeAttackType_EvnObjectHit: {
      const auto* objects = Table::DataCache::tableHitObjects();
      // With no table loaded, found is a default iterator that must not be compared. The next line
      // tests objects first, so the comparison is then skipped.
      const auto found = objects ? objects->find(attackID) : decltype(objects->end()){};
      if (!objects || found == objects->end()) return;
      const float rate = found->second->HitDeathRate;
      if (rate > 0 && Chance01() <= rate && position) DeadCrush(*position);
      return;
    }
    case eStrikeAttackType::eStrikeAttackType_ColliderDamageHit:
      // DeadCrush tests IsDeathCrush again. Testing it here as well saves the random roll for
      // enemies that cannot be crushed.
      if (death && death->IsDeathCrush && death->ColliderDamageCrushRate > 0 &&
          Chance01() <= death->ColliderDamageCrushRate)
        crushAtCar();
      return;
    default: return;
  }
}

// Marks the body as crushed and sets two delays: the renderers go dark after crushTime, and the
// enemy returns to the pool after fadeTime. The crush effect plays in between, turned towards
// lookPosition.
void EnemyController::DeadCrush(engine::Vec3 lookPosition) {
  const TableNpcDeadAndHitConfig* death = _EnemyProperty->m_DeadHitConfig;
  if (!death || !death->IsDeathCrush) return;
  // A body in flight or knocked down is not crushed. For a flying one, the landing in OnHitEnd
  // takes the corpse away.
  if (BumpState() == eCarBumpState::eCarBumpState_HitFly || BumpState() == eCarBumpState::eCarBumpState_HitDown) return;
  constexpr float kShortestCrush = 0.01f;
  // Zero or negative times are raised to 0.01 seconds, so the body is hidden a moment after the
  // crush begins. The raised value stays in crushTime.
  if (crushTime <= 0) crushTime = kShortestCrush;
  // Read by Death, which then skips the death animation and the sinking, and by OnHitCollision,
  // HitDown and OnHitEnd, which leave a crushed body alone. Without it a second path would also
  // end in DeathHide.
  m_bBodyCrush = true;
  ScriptlingExtents::ToInvokeDo(
      this,
      [this] {
        // The renderers are switched off, not the object, because the object still has to live
        // until its DeathHide runs.
        for (const auto& renderer : NeedResetRenderers)
          if (engine::MeshRenderer* r = renderer.Get()) r->rendererEnabled = false;
      },
      crushTime);
  if (buffCtr) {
    if (engine::GameObject* effect = buffCtr->AddEffect(death->CrushEffect, death->DeadEffectNode, false))
      effect->transform().LookAt(lookPosition);
  }
  // This delay stands in for the sink or vanish step that Death leaves out for a crushed body.
  ScriptlingExtents::ToInvokeDo(
      this, [this] { DeathHide(); }, fadeTime);
}

// Adds a burning effect for fadeTime seconds but does not replace the corpse's own way out: Death
// still plays the animation and sinks the body, since m_bBodyCrush stays false.
void EnemyController::DeadBurn() {
  const TableNpcDeadAndHitConfig* death = _EnemyProperty->m_DeadHitConfig;
  if (!death || !death->IsDeathBurn) return;
  engine::GameObject* effect = GameEffectPool::I().GetEffectObjectDelayDestroy(death->BurnDeadEffect, fadeTime, false);
  if (!effect) return;
  engine::Transform* node = buffCtr ? buffCtr->FindNode("BuffNodeGround") : nullptr;
  // Without a ground node the effect goes to the enemy's own position and keeps the scale it came
  // with.
  if (!node) {
    effect->transform().SetPosition(GetObjectPosition());
    return;
  }
  effect->transform().SetPosition(node->position());
  effect->transform().SetLocalScale(node->localScale());
  std::vector<engine::ParticleSystem*> systems;
  effect->GetComponentsInChildren(systems);
  // The node's scale is written to the particle systems one by one as well as to the effect's
  // root, so the fire fits the size of this enemy.
  for (engine::ParticleSystem* system : systems) system->transform().SetLocalScale(node->localScale());
  BuffUtil::RestartEffect(effect);
}

// ---- the kill -------------------------------------------------------------------

void EnemyController::Death() {
  // Once per life, whoever calls (the pipeline, a kill-all, a suicide task).
  if (deathDone_) return;
  // Set before anything else runs, so a handler or reward below that leads back into Death returns
  // at once and the kill is not paid twice.
  deathDone_ = true;
  IsAlive = false;
  EnemyNeighbours::StopPlacingHpBar(*this);
  // Ultimate points are given for a death from whatever cause, while KillReward pays only when a
  // weapon is among the recorded hits.
  EnemyNeighbours::AddUltimatePoints(_EnemyProperty->UltimatePoints);
  // Handlers may take themselves off the chain while it runs.
  DeathHander().Raise(this);
  // Rewards and listed drops are handed out while the enemy still stands at its place, as
  // CreatDrop scatters the items around its transform.
  KillReward();
  DropDeathList();
  SlowSpeed = 1;
  // DeathHide makes this call again for the paths that skip Death, so RemoveGroupAI has to bear
  // being called twice in one life. The same holds for StopPlacingHpBar, RemoveHpBar and
  // EnableHitBox(false).
  RemoveGroupAI();
  // Must come before OnDeathUseSkill. In the other order it would break off the skill that the
  // enemy casts on dying.
  BreakSkill();
  EnableNavMesh(false);
  EnemyNeighbours::DisableFirstDamageBox(*this);
  for (const auto& hide : disableobjs)
    if (DeadDisableObject* d = hide.Get()) d->EnableHide();
  // Releases what the health thresholds have not dropped yet and stops their watching, so nothing
  // more falls from the corpse.
  FlushDropOuts();
  EnableHitBox(false);
  RemoveHpBar(true);
  OnDeathUseSkill();
  const TableNpcDeadAndHitConfig* death = _EnemyProperty->m_DeadHitConfig;
  if (death && !death->DeadMat.empty()) EnemyNeighbours::SetDeathMaterial(*this, death->DeadMat);
  // DeadCrush has already set the timers that hide and return this body, so the animation, the
  // sinking and the ordinary death effects are left out.
  if (m_bBodyCrush) return;
  // A body killed in the air finishes its flight first. When it has landed, OnHitEnd calls
  // NpcDeadSinkEx; starting NpcDeadSink here too would take the corpse away twice.
  if (BumpState() != eCarBumpState::eCarBumpState_HitFly) {
    OnDeathAnmation();
    NpcDeadSink();
  }
  if (death && buffCtr) {
    if (!death->DeadEffect.empty()) buffCtr->AddEffect(death->DeadEffect, death->DeadEffectNode, false);
    // The death sound goes through AddEffect like the visible effect, on the same node. Either can
    // be set without the other.
    if (!death->DeadSoundEffect.empty()) buffCtr->AddEffect(death->DeadSoundEffect, death->DeadEffectNode, false);
  }
}

void EnemyController::DropDeathList() {
  // No list exists until the first AddDrop, so an enemy without drops stops here.
  if (!DropList) return;
  // Taken out first: a drop may reach code that adds to the list again.
  std::vector<EnemyPickupInfo> drops = std::move(*DropList);
  // A moved-from vector is valid but its content is unspecified, so it is cleared to make sure
  // that none of these drops stays behind for a later call.
  DropList->clear();
  for (const EnemyPickupInfo& info : drops) CreatDrop(info);
}

void EnemyController::FlushDropOuts() {
  for (const auto& ref : DropOuts)
    if (DropOutController* drop = ref.Get()) drop->Hide();
}

// The list is created on first use. Adding the same model twice makes two entries and so two
// pick-ups; entries are not merged.
void EnemyController::AddDrop(std::string model, int32_t count, eDropType type, std::string value) {
  if (!DropList) DropList.emplace();
  DropList->push_back({std::move(model), count, type, std::move(value)});
}

// Takes the pick-up from the pool and picks a random point near the enemy. DressDrop then receives
// the item, its entry and the point. A template the pool cannot supply is logged and that drop is
// lost; the others still fall.
void EnemyController::CreatDrop(const EnemyPickupInfo& info) {
  engine::GameObject* drop = GamePool::I().GetObject(info.model);
  if (!drop) {
    BLog::LogError("怪物掉落物品没有找到 model:" + info.model);
    return;
  }
  const engine::Vec3 at = Common::CommonFunction::GetRandomPoint(0, 360, 0, kDropScatterRadius, transform());
  EnemyNeighbours::DressDrop(*this, *drop, info, at);
}

// Returns the first recorded hit that holds a weapon, in the order of GetHitStatus. Hits of
// another kind and empty weapon pointers are passed over, so the result is null when no weapon
// took part.
std::shared_ptr<const Property::WeaponProperty> EnemyController::getKillerWeapon() const {
  for (const HitSource& hit : GetHitStatus)
    if (const auto* weapon = std::get_if<std::shared_ptr<const Property::WeaponProperty>>(&hit))
      if (*weapon) return *weapon;
  return nullptr;
}

void EnemyController::KillReward() {
  const std::shared_ptr<const Property::WeaponProperty> killer = getKillerWeapon();
  if (!killer) return;
  EnemyNeighbours::PayKillRewards(*this, killer);
}

// Does nothing when the enemy has no animator or its row names no death animation; the corpse
// still leaves through NpcDeadSink.
void EnemyController::OnDeathAnmation() {
  engine::Animator* a = animator.Get();
  const TableNpcDeadAndHitConfig* death = _EnemyProperty->m_DeadHitConfig;
  if (!a || !death || death->DeadAni.empty()) return;
  // Clears a trigger that may still be pending, so that the one set below starts the animation
  // once.
  a->ResetTrigger(death->DeadAni);
  // The random value from 0 to 100 is set before the trigger, so the animator already has it when
  // it picks among the death animations.
  if (!death->DeadRandomAni.empty()) a->SetFloat(death->DeadRandomAni, app().random().Range(0.0f, 100.0f));
  a->SetTrigger(death->DeadAni);
}

// A skill ID of 0 means that the enemy has no skill on death. The skill gets no target.
void EnemyController::OnDeathUseSkill() {
  const TableNpc* row = _EnemyProperty->m_EnemyCfg;
  if (row && row->DeadUseSkill != 0) UseSkill(row->DeadUseSkill, nullptr);
}

// Leaves the corpse on the ground for fadeTime seconds, then either sinks it or plays the vanish
// effect and removes it at once. Both ways end in DeathHide.
void EnemyController::NpcDeadSink() {
  if (!IsActiveAndEnabled()) {
    // No timer would ever take the corpse away: it goes now.
    BLog::LogError("NpcDeadSink isActiveAndEnabled false");
    DeathHide();
    return;
  }
  ScriptlingExtents::ToInvokeDo(
      this,
      [this] {
        NpcDeadSinkController* sink = DeadSink.Get();
        // Sinking needs both the flag in the enemy's property and a sink component. With just one
        // of them the body vanishes instead.
        if (_EnemyProperty->IsDeadSink && sink) {
          // DeathHide switches this component off at the end of a life, so a reused enemy must
          // switch it on again before the sink can run.
          sink->SetEnabled(true);
          m_bDeadSink = true;
          // The handler is set before Init starts the sink, as it is the one thing that brings the
          // sunk body back to the pool.
          sink->MoveEndHandle = [this] { DeathHide(); };
          sink->Init();
          return;
        }
        // The effect is placed before DeathHide, while the enemy still has the position and
        // rotation at which it died.
        if (!_EnemyProperty->DeadDisappearEffect.empty()) {
          if (engine::GameObject* effect = GameEffectPool::I().GetEffectObject(_EnemyProperty->DeadDisappearEffect,
                                                                               GameEffectType::GameEffectType_Normal))
            effect->transform().SetPositionAndRotation(GetObjectPosition(), GetControllerRotate());
        }
        DeathHide();
      },
      fadeTime);
}

// The way out for a body that died in flight, called by OnHitEnd after the landing. Unlike
// NpcDeadSink it does not look at IsDeadSink: a body with a sink component sinks.
void EnemyController::NpcDeadSinkEx() {
  if (!IsActiveAndEnabled()) {
    BLog::LogError("NpcDeadSinkEx isActiveAndEnabled false");
    DeathHide();
    return;
  }
  NpcDeadSinkController* sink = DeadSink.Get();
  if (!sink) {
    // Nothing to sink the body with: it leaves the way a body that does not
    // sink leaves, after its time on the ground.
    ScriptlingExtents::ToInvokeDo(
        this,
        [this] {
          if (!_EnemyProperty->DeadDisappearEffect.empty())
            if (engine::GameObject* effect = GameEffectPool::I().GetEffectObject(_EnemyProperty->DeadDisappearEffect,
                                                                                 GameEffectType::GameEffectType_Normal))
              effect->transform().SetPositionAndRotation(GetObjectPosition(), GetControllerRotate());
          DeathHide();
        },
        fadeTime);
    return;
  }
  // Switched on at once, yet nothing moves until Init sets bUpdateSink, so the body still lies for
  // fadeTime seconds first.
  sink->SetEnabled(true);
  ScriptlingExtents::ToInvokeDo(
      this,
      [this] {
        // Looked up again because the delay lies between the two, and the reference may have gone
        // empty in that time.
        NpcDeadSinkController* s = DeadSink.Get();
        if (!s) return;
        m_bDeadSink = true;
        s->MoveEndHandle = [this] { DeathHide(); };
        s->Init();
      },
      fadeTime);
}

// ---- taken away without a kill --------------------------------------------------------

void EnemyController::OnEnemyDisappear() {
  // Ends the life without rewards, listed drops, drop flush or death skill. Handlers on the death
  // chain are still told, so whoever follows this enemy learns that it is gone.
  EnemyNeighbours::StopPlacingHpBar(*this);
  IsAlive = false;
  deathDone_ = true;  // no kill can be paid out for this life any more
  DeathHander().Raise(this);
  if (animator) {
    // A slowed or stopped animator would hold up the vanish animation, so it goes back to normal
    // speed first. UpdateGPUAnimationSpeed follows because it has to take over the new value.
    animator->speed = 1;
    UpdateGPUAnimationSpeed();
  }
  SlowSpeed = 1;
  BreakSkill();
  EnableNavMesh(false);
  EnemyNeighbours::DisableFirstDamageBox(*this);
  for (const auto& hide : disableobjs)
    if (DeadDisableObject* d = hide.Get()) d->EnableHide();
  // Looks are reset before the vanish look is started further down. The other way round the reset
  // would wipe it out.
  EnemyNeighbours::ResetAllLooks(*this);
  EnableHitBox(false);
  const TableNpcDeadAndHitConfig* death = _EnemyProperty->m_DeadHitConfig;
  // Without a config row there is neither an animation nor a time to wait for, so the enemy goes
  // back at once.
  if (!death) {
    DeathHide();
    return;
  }
  // An enemy in flight keeps its flight animation, but the vanish effect and the vanish look still
  // start.
  if (BumpState() != eCarBumpState::eCarBumpState_HitFly && !death->DisappearAni.empty())
    PlayAnimationTrigger(death->DisappearAni);
  if (!death->DisappearEffect.empty() && buffCtr)
    buffCtr->AddEffect(death->DisappearEffect, death->DisappearEffectNode, false);
  if (death->IsDisappearMat > 0 && ChangeMaterialController) ChangeMaterial(kLookDisappear, false);
  if (!IsActiveAndEnabled()) {
    // No timer would ever run for it.
    BLog::LogError("OnEnemyDisappear isActiveAndEnabled false, name:" + gameObject().name());
    DeathHide();
    return;
  }
  // The enemy stays in the scene for DisappearTime seconds so that the animation, effect and look
  // can be seen before it is taken away.
  ScriptlingExtents::ToInvokeDo(
      this, [this] { DeathHide(); }, death->DisappearTime);
}

// ---- back to the pool ------------------------------------------------------------------

void EnemyController::DeathHide() {
  // Waiting timers are dropped first, even on a repeated call, so that a delayed step of this life
  // cannot act on the object later.
  GameTimerManager::I().RemoveAllTimer(this);
  // Lets one return per life through. If the same object went into the pool twice, two later
  // spawns could be handed the same enemy.
  if (bDeathToPool) {
    BLog::LogError("重复回收! name:" + gameObject().name());
    return;
  }
  m_bDeadSink = false;
  bDeathToPool = true;
  // The skill ends first: the summons it flushes are still wired and counted.
  OnSkillEnd();
  // The handlers belong to this life. Left in place, they would be raised again when the reused
  // enemy dies.
  DeathHander().Clear();
  SummonHander = nullptr;
  RebrithHander = nullptr;
  // Its squad and its bar go with this life, whichever way it ended.
  RemoveGroupAI();
  EnemyNeighbours::StopPlacingHpBar(*this);
  RemoveHpBar(true);
  CheckSubMonsterDeath();
  // Emptied after CheckSubMonsterDeath, so that the check still runs with this life's summons in
  // the list.
  SummonEnemys().clear();
  IsPaush = false;
  IsDizzy = false;
  IsPaushAIByEnemyPoint = false;
  EnemyNeighbours::ResetAllLooks(*this);
  EnableHitBox(false);
  if (buffCtr) buffCtr->ClearAllBuff();
  StopAgent(true);
  // A flight or a push still running must not carry the next life away.
  KillTweens();
  // OnHitCollision looks the flight component up on the first knock-back, so hitController can
  // still be empty here. The component is then fetched directly, as it may be enabled without ever
  // having been used.
  if (EnemyHitController* flight = hitController ? hitController.Get() : GetComponent<EnemyHitController>()) {
    flight->EnableUpdate = false;
    flight->HitEndHandle = nullptr;
    // OnHitCollision refuses a flight while this component is enabled. If it stayed on, the next
    // life could not be knocked back.
    flight->SetEnabled(false);
  }
  // Cleared a second time because ending the skill, the buffs and the other steps above may have
  // started new timers.
  GameTimerManager::I().RemoveAllTimer(this);
  EndLife();
  // The property holds the EnemyID under which the pool stores the object, so without it the
  // return cannot be finished and is logged.
  if (!_EnemyProperty) {
    BLog::LogError("DeathHide name:" + gameObject().name() + " 回收失败！");
    return;
  }
  if (engine::Animator* a = animator.Get()) {
    // Speed, movement value and start animation are put back while the animator is still on. It is
    // switched off last.
    a->speed = aniSpeed;
    UpdateGPUAnimationSpeed();
    a->SetFloat("Speed", 0);
    const TableNpc* row = _EnemyProperty->m_EnemyCfg;
    if (row && !row->RebrithAni.empty()) a->Play(row->RebrithAni);
    a->SetEnabled(false);
  }
  if (NpcDeadSinkController* sink = DeadSink.Get()) sink->SetEnabled(false);
  EnemyNeighbours::EnableLooks(*this, false);
  if (buffCtr) buffCtr->SetEnabled(false);
  // Takes the enemy off the battle scene's books before the pool gets it, so that the scene no
  // longer counts an object waiting for reuse.
  if (SceneBase* mode = SceneMgr::I().CurrentScene(); mode && mode->IsBattleScene()) mode->RemoveEnemy(this);
  // Must come before the return to the pool, since the left-behind body copies the position,
  // rotation and scale of this enemy.
  CreateDeadBody();
  // The last step: from here on the object belongs to the pool and may be handed out again, so
  // nothing of this life may touch it afterwards.
  GamePool::I().EnemyToPool(_EnemyProperty->EnemyID, &gameObject());
}

// Leaves a separate pooled object where the enemy stood. With no DeadBody in the row, or none to
// be had from the pool, the place stays empty and the enemy's return goes on.
void EnemyController::CreateDeadBody() {
  const TableNpcDeadAndHitConfig* death = _EnemyProperty->m_DeadHitConfig;
  if (!death || death->DeadBody.empty()) return;
  engine::GameObject* body = GamePool::I().GetObject(death->DeadBody);
  if (!body) return;
  body->transform().SetPositionAndRotation(transform().position(), transform().rotation());
  body->transform().SetLocalScale(transform().localScale());
}

// ---- the parts ------------------------------------------------------------------

void DropOutInfo::Describe(engine::Fields<DropOutInfo>& f) {
  // bDrop is left out because it is the state of one life, cleared by Reset, and not a setting.
  f.Add("MinNum", &DropOutInfo::MinNum);
  f.Add("MaxNum", &DropOutInfo::MaxNum);
  f.Add("HPPercentage", &DropOutInfo::HPPercentage);
}

void DropOutController::Describe(engine::Fields<DropOutController>& f) {
  f.Base<engine::Component>();
  f.Add("DropItemName", &DropOutController::DropItemName);
  f.Add("type", &DropOutController::type);
  f.Add("DropInfos", &DropOutController::DropInfos);
  f.Add("MaxDropNum", &DropOutController::MaxDropNum);
  f.Add("Radius", &DropOutController::Radius);
  f.Add("DropAni", &DropOutController::DropAni);
  f.Add("DropEffect", &DropOutController::DropEffect);
  f.Add("EffectNodeName", &DropOutController::EffectNodeName);
}

// The unit whose health is watched must sit on the same object as this component.
void DropOutController::OnStart() {
  Monster = gameObject().GetComponent<BaseController>();
  Reset();
}

// Has to run for each new life. Hide leaves the count at MaxDropNum and watching off, so without a
// reset a reused enemy would drop nothing here.
void DropOutController::Reset() {
  CurrentDropNum = 0;
  bUpdate = true;
  for (DropOutInfo& info : DropInfos) info.bDrop = false;
}

// Health is polled, so one heavy hit can pass several thresholds in a frame. A fall from 1.0 to
// 0.2 with thresholds at 0.75 and 0.5 triggers both, in list order.
void DropOutController::OnFrame() {
  if (!bUpdate) return;
  for (DropOutInfo& info : DropInfos)
    if (!info.bDrop) Drop(info);
}

float DropOutController::CurrentHpPercentage() const {
  const BaseController* monster = Monster.Get();
  // No unit, or one with no maximum health, counts as 0. This avoids a division by zero, and every
  // threshold of 0 or more then counts as reached.
  if (!monster || monster->MaxHP() == 0) return 0;
  return monster->CurHP() / monster->MaxHP();
}

void DropOutController::Drop(DropOutInfo& info) {
  // A threshold fires at or below its share of health. With 0.5 nothing happens at 0.6, and the
  // drop comes at 0.5 or at the first lower value seen.
  if (info.bDrop || info.HPPercentage < CurrentHpPercentage()) return;
  BaseController* monster = Monster.Get();
  if (!DropAni.empty() && monster) monster->PlayAnimationTrigger(DropAni);
  if (!DropEffect.empty() && monster && monster->buffCtr) monster->buffCtr->AddEffect(DropEffect, EffectNodeName, true);
  // Marked even when the limit leaves no item to drop, so that the animation and the effect play
  // once per threshold and not on each frame.
  info.bDrop = true;
  if (type == kAccessoryChestType) {
    CreateWeaponAccessories(info);
    return;
  }
  const int n = app().random().Range(info.MinNum, info.MaxNum);
  CreateDropItem(GetLeftCount(n));
}

// Grants as much of the request as the limit for this life still allows, and books it. With
// MaxDropNum 5 and 3 already dropped, a request for 4 gives 2; the next request gives 0. The outer
// max keeps a negative request from lowering the count.
int32_t DropOutController::GetLeftCount(int32_t dropCount) {
  const int32_t take = std::max(std::min(dropCount, MaxDropNum - CurrentDropNum), 0);
  CurrentDropNum += take;
  return take;
}

void DropOutController::CreateDropItem(int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    engine::GameObject* item = GamePool::I().GetObject(DropItemName);
    // An item the pool cannot supply is skipped but stays booked as dropped.
    if (!item) continue;
    item->transform().SetPositionAndRotation(GetRandomPoint(), transform().rotation());
    item->transform().SetLocalScale(transform().localScale());
  }
}

// Makes a single chest that is told the rolled number, where plain items become that many objects.
// The chest stands at this object's own position and is not scattered.
void DropOutController::CreateWeaponAccessories(const DropOutInfo& info) {
  engine::GameObject* chest = GamePool::I().GetObject(DropItemName);
  if (!chest) return;
  const int n = app().random().Range(info.MinNum, info.MaxNum);
  chest->transform().SetPositionAndRotation(transform().position(), transform().rotation());
  chest->transform().SetLocalScale(transform().localScale());
  EnemyNeighbours::InitAccessoryChest(*chest, DropItemName, n);
}

engine::Vec3 DropOutController::GetRandomPoint() {
  engine::Random& random = app().random();
  const float angle = static_cast<float>(random.Range(0, 360));
  // The cast cuts off the fraction, so a Radius of 2.7 counts as 2 and one below 1 puts the items
  // on the spot.
  const int radius = random.Range(0, static_cast<int>(Radius));
  const engine::Vec3 dir = engine::math::AngleAxis(angle, transform().up()) * engine::math::Forward();
  // The offset is in local space, so the scale of this object also widens or narrows the scatter.
  return transform().TransformPoint(dir * static_cast<float>(radius));
}

void DropOutController::Hide() {
  const int32_t remaining = MaxDropNum - CurrentDropNum;
  if (remaining > 0) {
    // Booked before the items are made. A second Hide in the same life then finds nothing left and
    // drops nothing.
    CurrentDropNum = MaxDropNum;
    CreateDropItem(remaining);
  }
  bUpdate = false;
}

ENGINE_REGISTER_COMPONENT(DropOutController, "DropOutController");

void DeadDisableObject::Describe(engine::Fields<DeadDisableObject>& f) {
  f.Base<engine::Component>();
  f.Add("DelayDisableTime", &DeadDisableObject::DelayDisableTime);
}

// Brings the child back for the next life. UpdateTime must be cleared here, because OnFrame leaves
// it at or above the delay and the next death would hide the child on its first frame.
void DeadDisableObject::Reset() {
  bUpdateDisable = false;
  UpdateTime = 0;
  gameObject().SetActive(true);
}

void DeadDisableObject::OnFrame() {
  if (!bUpdateDisable) return;
  // Adds up frame times once EnableHide has been called. With a delay of 0 the child is hidden on
  // the first frame after that.
  UpdateTime += world().clock().frameTime;
  if (UpdateTime >= DelayDisableTime) {
    bUpdateDisable = false;
    gameObject().SetActive(false);
  }
}

ENGINE_REGISTER_COMPONENT(DeadDisableObject, "DeadDisableObject");

void NpcDeadSinkController::Describe(engine::Fields<NpcDeadSinkController>& f) {
  f.Base<engine::Component>();
  f.Add("MaxTime", &NpcDeadSinkController::MaxTime);
}

// The height within the parent before any sinking. OnFrame puts the body back to it when the sink
// is over.
void NpcDeadSinkController::OnCreate() { StartPosition = transform().localPosition(); }

void NpcDeadSinkController::Init() {
  m_time = 0;
  // The clock starts before the renderer is looked for. A body without one keeps its earlier speed
  // but still reaches MaxTime, so MoveEndHandle is called and the corpse is not left behind.
  bUpdateSink = true;
  engine::MeshRenderer* renderer = GetComponent<engine::MeshRenderer>();
  if (!renderer) renderer = gameObject().GetComponentInChildren<engine::MeshRenderer>(true);
  if (!renderer) return;
  direction = engine::Vec3(0, -1, 0);
  engine::Vec3 low, high;
  const float height = renderer->WorldBounds(low, high) ? high.y - low.y : 0.0f;
  // Twice the height over MaxTime: a body 1.8 high with MaxTime 3 sinks at 1.2 a second, 3.6 in
  // all. Without bounds the height is 0 and the body stays in place until the time is up.
  speed = MaxTime > 0 ? 2 * height / MaxTime : 0;
}

void NpcDeadSinkController::OnFrame() {
  if (!bUpdateSink) return;
  const float dt = world().clock().frameTime;
  m_time += dt;
  if (m_time >= MaxTime) {
    // The body returns to its start height, centred on its parent, before the handler runs,
    // because the handler may send the enemy to the pool and the next life must not begin
    // underground.
    transform().SetLocalPosition(engine::Vec3(0, StartPosition.y, 0));
    // Cleared before the handler is called, so the end of one sink is reported once.
    bUpdateSink = false;
    if (MoveEndHandle) MoveEndHandle();
    return;
  }
  transform().Translate(direction * (speed * dt), true);
}

ENGINE_REGISTER_COMPONENT(NpcDeadSinkController, "NpcDeadSinkController");
