// What a hit does to an enemy beyond the shared damage pipeline: the filter in
// front of it, armour that soaks damage first, numbers, effects, flashes and hit
// animations, and the physical reactions (push, knock-back flight, knock-down,
// shake) that the bump state keeps from overlapping.
#include <cmath>

#include "engine/animation/animator.h"
#include "engine/animation/tween.h"
#include "engine/effects/particle_system.h"
#include "engine/graphics/graphics.h"
#include "engine/navigation/nav_components.h"
#include "engine/physics/physics.h"
#include "engine/scene/application.h"
#include "engine/scene/transform.h"
#include "game/combat/buffs/buff_controller.h"
#include "game/core/blog.h"
#include "game/core/game_pool.h"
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
// Looks of the material system that hits start.
constexpr int kLookWeapon = 1;
// Started by OnHitEffect when the car rams the enemy. Shots start the weapon look or the armour
// look instead.
constexpr int kLookBump = 2;
constexpr int kLookArmor = 12;
constexpr float kHitEffectSeconds = 1.0f;
// Hit levels from the weapon row. The larger number outranks the smaller: a small hit cannot cut
// short a big hit's animation.
constexpr int kSmallHit = 1;
constexpr int kBigHit = 2;
// The landing roll covers this share of the flight's distance, in half its time.
constexpr float kLandingRollShare = 0.3f;

engine::Tweens& TweenService() { return engine::Application::Current().Service<engine::Tweens>(); }
}  // namespace

void EnemyController::OnHit(float damage, eStrikeAttackType attackType, uint32_t attackID, bool bCrit,
                            const std::shared_ptr<BaseBuff>& buff, std::optional<engine::Vec3> position) {
  // An enemy that is still being born takes no damage at all. OnHitAgainst and OnHitCollision test
  // the same flag, so it is not pushed or thrown either.
  if (IsBirthing) return;
  EnemyNeighbours::LogZoneDamage(damage, attackType);
  // Health is already gone but Death has not run yet. The body turns to where the hit came from,
  // so that it falls facing it.
  if (CurHP() <= 0 && IsAlive && position) TurnToFace(*position);
  EnemyUnit::OnHit(damage, attackType, attackID, bCrit, buff, position);
}

void EnemyController::TurnToFace(engine::Vec3 position) {
  const engine::Vec3 self = transform().position();
  // Takes the target at the enemy's own height, so the body turns about its upright axis and does
  // not tilt up or down.
  const engine::Vec3 flat(position.x, self.y, position.z);
  if (flat == self) return;  // nowhere to look
  transform().LookAt(flat);
}

// Lets armour soak damage and returns what is left for health. With 30 armour, a hit of 50 passes
// 20 and breaks the armour, while a hit of 10 passes 0 and leaves 20. A hit of exactly 30 passes 0
// and breaks it.
float EnemyController::ArmorDefense(float damage, eStrikeAttackType attackType, uint32_t attackID) {
  if (CurArmor() <= 0) return damage;
  const float passed = damage > CurArmor() ? damage - CurArmor() : 0;
  SetCurArmor(CurArmor() - damage);
  if (CurArmor() <= 0)
    OnArmorCrush();
  else
    OnHitEffect(attackType, attackID);
  return passed;
}

// Runs once per armour, as ArmorDefense returns early when none is left. The bar is hidden first,
// so an enemy with armour points but no armour pieces loses its bar too.
void EnemyController::OnArmorCrush() {
  EnemyNeighbours::ShowArmorBar(*this, false);
  ArmorInfo* armour = m_ArmorInfo();
  if (!armour) return;
  if (armour->CrushArmorBuffID > 0 && buffCtr)
    buffCtr->AddBuff(armour->CrushArmorBuffID, 0, GetObjectPosition(), 0, 0, ReleaserType::eNpc, -1);
  armour->SetArmorRenderVisible(false);
}

// Amounts of zero or less show no number, and neither does an enemy whose property has no
// hurtNumInfo.
void EnemyController::ShowHurtNum(eHurtNumType type, int num) {
  if (num <= 0 || !_EnemyProperty->hurtNumInfo) return;
  EnemyNeighbours::ShowHurtNumber(*this, type, num);
}

void EnemyController::ShowHitEffect(std::string_view modelName, std::string_view nodeName, engine::Vec3 hitpos) {
  const TableNpcDeadAndHitConfig* death = _EnemyProperty->m_DeadHitConfig;
  // The row chooses between the shared handling, which is given the node, and an effect placed
  // freely at the point of the hit. In the second case the node only lends its scale.
  if (death && death->IsHitEffectAllowNode) {
    EnemyUnit::ShowHitEffect(modelName, nodeName, hitpos);
    return;
  }
  engine::GameObject* effect = GameEffectPool::I().GetEffectObjectDelayDestroy(modelName, kHitEffectSeconds, false);
  if (!effect) return;
  effect->transform().SetPosition(hitpos + engine::Vec3(0, death ? death->HitEffectYOffset : 0, 0));
  const engine::Transform* node = GetATkPoint(nodeName);
  // A missing node gives scale 1, so the effect keeps a plain size instead of being dropped.
  const engine::Vec3 scale = node ? node->localScale() : engine::Vec3(1);
  effect->transform().SetLocalScale(scale);
  std::vector<engine::ParticleSystem*> systems;
  effect->GetComponentsInChildren(systems);
  for (engine::ParticleSystem* system : systems) system->transform().SetLocalScale(scale);
}

void EnemyController::OnHitEffect(eStrikeAttackType attackType, uint32_t attackID) {
  // Without a material controller the whole reaction is skipped, including the hit animation at
  // the end and not just the flash.
  if (!ChangeMaterialController) return;
  EnemyNeighbours::PlayGuardedBarHit(*this);
  if (attackType == eStrikeAttackType::eStrikeAttackType_CarSprint) {
    ChangeMaterial(kLookBump, false);
    return;
  }
  // Of the remaining hits only the car's weapons flash the body and play a hit animation. The
  // others end with the bar's reaction.
  if (attackType != eStrikeAttackType::eStrikeAttackType_CarWeapon) return;
  // ArmorDefense calls this only while armour is left, so a soaked shot shows the armour look.
  // With no armour left the weapon look is used.
  ChangeMaterial(CurArmor() > 0 ? kLookArmor : kLookWeapon, false);
  if (const TableWeapon* weapon = Table::DataCache::Get<TableWeapon>(attackID)) OnHitAnimation(weapon->HitLevel);
}

void EnemyController::OnHitAnimation(int32_t hitLevel) {
  // A hit of the same level may restart the animation, a lower one is ignored. While a big hit of
  // level 2 plays, a small one of level 1 changes nothing.
  if (!IsAlive || hitLevel < CurrentHitLevel || IsPaush) return;
  if (HasBuff(BuffType::UnBreakSkill) || HasBuff(BuffType::StunBreakSkill)) return;
  // A flight, a knock-down or a shake has its own animation, which a hit animation would cut off.
  if (BumpState() != eCarBumpState::eCarBumpState_None) return;
  CurrentHitLevel = hitLevel;
  const TableNpc* row = _EnemyProperty->m_EnemyCfg;
  engine::Animator* a = animator.Get();
  auto play = [this, a](const EnemyHitAniInfo& info, float seconds) {
    if (a) a->Play(info.AniState, info.AniLayer);
    // When the time is up the level falls back to 0 and small hits can play again. If the enemy
    // has no table row the time is 0.
    ScriptlingExtents::ToInvokeDo(
        this, [this] { CurrentHitLevel = 0; }, seconds);
  };
  if (hitLevel == kBigHit) {
    const auto& big = _EnemyProperty->BigHitAniInfos;
    if (big && !big->empty()) play(big->front(), row ? row->BigHitAniTime : 0);
    return;
  }
  if (hitLevel != kSmallHit) return;
  const auto& small = _EnemyProperty->SmallHitAniInfos;
  if (!small || small->empty()) return;
  const int n = static_cast<int>(small->size());
  // The starting point is random, and from then on the small animations take turns, so
  // neighbouring hits look different. With three of them the index runs 0, 1, 2 and then wraps to
  // 0.
  if (LastHitAniIndex < 0) LastHitAniIndex = app().random().Range(0, n);
  int index = LastHitAniIndex + 1;
  if (index >= n) index = 0;
  LastHitAniIndex = index;
  play((*small)[static_cast<size_t>(index)], row ? row->SmallHitAniTime : 0);
}

void EnemyController::OnEnemyStrike(eDamagePowerType powerType) {
  if (powerType == eDamagePowerType::eDamageType_Common) return;
  EnemyNeighbours::ReportStrike(*this, powerType);
}

void EnemyController::AddBuffs(const std::shared_ptr<const Property::WeaponProperty>& weapon, engine::Vec3 Origin,
                               ReleaserType releaserType, bool crit, std::optional<engine::Vec3> BulletShootDir) {
  if (!IsAlive || !buffCtr || !weapon) return;
  EnemyNeighbours::AddWeaponBuffs(*this, *weapon, Origin, releaserType, crit, BulletShootDir);
}

// Death, the vanishing and the return to the pool switch the box off through here. An enemy
// without a box is left as it is.
void EnemyController::EnableHitBox(bool bEnable) {
  if (engine::Collider* box = EnemyHitBox.Get()) box->SetEnabled(bEnable);
}

// ---- push ---------------------------------------------------------------------

void EnemyController::OnHitAgainst(float distance, float damage, engine::Vec3 dir, float HitTime, float /*dizzyTime*/,
                                   eDamagePowerType /*powerType*/, eStrikeAttackType attackType) {
  if (!IsAlive || IsBirthing || IsInvulnerable()) return;
  // No position is passed, so the enemy does not turn towards this hit, and its own EnemyID stands
  // as the attack ID.
  OnHit(damage, attackType, EnemyID, false, nullptr);
  // IsAlive is tested again because the damage just dealt may have killed the enemy, and a corpse
  // is not pushed.
  if (distance <= 0 || !IsAlive) return;
  const engine::Vec3 from = GetObjectPosition();
  // The push is level: the height of the start is kept. From (0, 1, 0) along (1, 0, 0) a distance
  // of 3 aims at (3, 1, 0), which OnWalkableGround may then shorten.
  TweenPositionTo(OnWalkableGround(from, {from.x + dir.x * distance, from.y, from.z + dir.z * distance}), HitTime);
}

// Takes x and z from the navigation surface and keeps the height asked for. An enemy without an
// agent, or with one that is off the mesh, moves to the target unchanged.
engine::Vec3 EnemyController::OnWalkableGround(engine::Vec3 from, engine::Vec3 to) const {
  const engine::NavAgent* agent = GetNavMeshAgent();
  if (!agent || !agent->isOnNavMesh()) return to;
  const std::optional<engine::Vec3> reached = app().Service<engine::Navigation>().MoveAlongSurface(from, to);
  return reached ? engine::Vec3(reached->x, to.y, reached->z) : to;
}

void EnemyController::TweenPositionTo(engine::Vec3 to, float seconds) {
  // Kept in tweens_ so that KillTweens can stop it. The callbacks hold this enemy's pointer, and a
  // move still running after the return to the pool would drag the next life along.
  tweens_.push_back(TweenService().To(
      this, [this] { return GetObjectPosition(); }, [this](engine::Vec3 p) { SetObjectPosition(p); }, to, seconds));
}

void EnemyController::KillTweens() {
  for (engine::Tween& tween : tweens_) tween.Kill();
  tweens_.clear();
}

// ---- knock-back flight ------------------------------------------------------------

void EnemyController::OnHitCollision(float damage, float distance, float highvalue, float rotateValue,
                                     engine::Vec3 initPos, eStrikeAttackType attackType) {
  if (IsBirthing) return;
  // Damage comes first because it decides the rest: this hit may crush the body or use up the
  // armour that would have kept the enemy on the ground.
  OnHit(damage, attackType, 0, false, nullptr, initPos);
  // A crushed, invulnerable or still armoured enemy takes the hit but does not fly.
  if (m_bBodyCrush || IsInvulnerable() || CurArmor() > 0) {
    SetBumpState(eCarBumpState::eCarBumpState_None);
    return;
  }
  if (BumpState() == eCarBumpState::eCarBumpState_HitFly) return;
  if (!hitController) {
    hitController = GetComponent<EnemyHitController>();
    // Switched off when first found, since the test below takes an enabled component to mean that
    // a flight is under way.
    if (hitController) hitController->SetEnabled(false);
  }
  EnemyHitController* flight = hitController.Get();
  // The component stays enabled through the landing until the get-up timer ends, so an enemy lying
  // on the ground cannot be thrown again before then.
  if (!flight || flight->enabled()) return;
  // Distance, MaxTime, HighValue and RotateValue must be in place before Init, which works out the
  // speeds from them.
  flight->SetDistance(distance, initPos);
  SetBumpState(eCarBumpState::eCarBumpState_HitFly);
  if (IsAlive) BreakSkill();
  flight->EnableUpdate = true;
  // Init divides by MaxTime, so zero or a negative time is replaced by one second.
  if (flight->MaxTime <= 0) flight->MaxTime = 1;
  flight->HighValue = highvalue;
  flight->HitEndHandle = [this] { OnHitEnd(); };
  flight->RotateValue = rotateValue;
  flight->Init();
  flight->SetEnabled(true);
  PlayAnimationTrigger("HitFly");
  if (!IsPaush) EnableBehaviors(false);
}

// Called by the flight when it ends. It rolls the body on, waits GetUpTime, and then either lets
// the enemy stand up or hands the corpse over to be sunk.
void EnemyController::OnHitEnd() {
  EnemyHitController* flight = hitController.Get();
  if (!flight) return;
  PlayAnimationTrigger("Landing");
  const engine::Vec3 from = GetObjectPosition();
  // The roll goes on in the flight's direction for 0.3 of its distance in half its time: a flight
  // of 10 over 1 second rolls 3 more in 0.5 seconds.
  TweenPositionTo(OnWalkableGround(from, from + flight->StartDir * (flight->Distance * kLandingRollShare)),
                  flight->MaxTime * 0.5f);
  // Stops the physics step from moving the body. Left on, the step would find the time used up
  // again and call this method over and over.
  flight->EnableUpdate = false;
  // Copied out so that the inner timer can use it without touching the flight component again.
  const float getUpAnimation = flight->GetUpAnimationTime;
  ScriptlingExtents::ToInvokeDo(
      this,
      [this, getUpAnimation] {
        // From here on OnHitCollision can start a new flight.
        if (EnemyHitController* f = hitController.Get()) f->SetEnabled(false);
        if (IsAlive) {
          PlayAnimationTrigger("GetUp");
          SetBumpState(eCarBumpState::eCarBumpState_None);
          ScriptlingExtents::ToInvokeDo(
              this,
              [this] {
                // Conditions are tested again after the get-up animation. In that time the enemy
                // may have been thrown once more, killed or paused, and then its behaviours must
                // stay off.
                if (BumpState() != eCarBumpState::eCarBumpState_HitFly && IsAlive && !IsPaush) EnableBehaviors(true);
              },
              getUpAnimation);
          return;
        }
        SetBumpState(eCarBumpState::eCarBumpState_None);
        // Death left the corpse to this branch because the body was still flying. A crushed body
        // is skipped, as DeadCrush has its own timer for it.
        if (!m_bBodyCrush) NpcDeadSinkEx();
      },
      flight->GetUpTime);
}

// ---- knock-down and shake ----------------------------------------------------------

void EnemyController::HitDown() {
  if (m_bBodyCrush || IsInvulnerable() || CurArmor() > 0) {
    SetBumpState(eCarBumpState::eCarBumpState_None);
    return;
  }
  // Starts only from the neutral state, so a flight, a shake or an earlier knock-down is not
  // interrupted.
  if (BumpState() != eCarBumpState::eCarBumpState_None) return;
  SetBumpState(eCarBumpState::eCarBumpState_HitDown);
  if (SceneSeams::Of().CarObject)
    if (engine::GameObject* car = SceneSeams::Of().CarObject()) TurnToFace(car->transform().position());
  // The skill is broken off before the freeze, so none is left hanging while the enemy lies down.
  BreakSkill();
  FreezeAction(true);
  if (engine::Animator* a = animator.Get()) a->Play("HitDown");
  const TableNpc* row = _EnemyProperty->m_EnemyCfg;
  ScriptlingExtents::ToInvokeDo(
      this,
      [this] {
        // An enemy that died while down is not set free to act again; its death has taken over.
        if (!IsAlive) return;
        FreezeAction(false);
        SetBumpState(eCarBumpState::eCarBumpState_None);
      },
      row ? row->HitDownAniTime : 0);
}

void EnemyController::HitShake() {
  const TableNpcDeadAndHitConfig* death = _EnemyProperty->m_DeadHitConfig;
  if (!death || death->HitShakeAni.empty() || BumpState() != eCarBumpState::eCarBumpState_None) return;
  SetBumpState(eCarBumpState::eCarBumpState_HitShake);
  // The text holds layer, state and seconds, split by commas: "1,Shake,0.4" plays the state Shake
  // on layer 1 and ends the shake after 0.4 seconds. More than three parts are logged, but the
  // first three are still used.
  const std::vector<std::string_view> parts = ScriptlingExtents::Split(death->HitShakeAni, ',');
  if (parts.size() != 3) {
    BLog::LogError("HitShake 受击动作配置错误 例:layer1,state1;layer2,state2");
    // Too few parts to play: nothing plays, and the shake is over at once.
    if (parts.size() < 3) {
      // The shake state was set before the text was read, so it has to be taken back here.
      // Otherwise later shakes and knock-downs would be refused.
      SetBumpState(eCarBumpState::eCarBumpState_None);
      return;
    }
  }
  if (engine::Animator* a = animator.Get())
    a->Play(parts[1], static_cast<int>(ScriptlingExtents::ParseFloat(parts[0])));
  ScriptlingExtents::ToInvokeDo(
      this, [this] { SetBumpState(eCarBumpState::eCarBumpState_None); }, ScriptlingExtents::ParseFloat(parts[2]));
}

// ---- the parts -----------------------------------------------------------------------

void ArmorInfo::Describe(engine::Fields<ArmorInfo>& f) {
  f.Base<engine::Component>();
  f.Add("ArmorRender", &ArmorInfo::ArmorRender);
  f.Add("CrushArmorBuffID", &ArmorInfo::CrushArmorBuffID);
}

void ArmorInfo::OnCreate() {
  // The first piece stands for the whole armour when it comes to material and property block. With
  // no first piece Render stays empty, and the methods that need it do nothing.
  if (ArmorRender.empty() || !ArmorRender.front()) return;
  Render = ArmorRender.front()->GetComponent<engine::MeshRenderer>();
  if (engine::MeshRenderer* r = Render.Get()) OriMaterial = r->materialHandle;
}

// Copies the renderer's current block once and hands out that copy. Changes to it show only after
// SetPropertyBlock has written it back. Null when there is no renderer.
std::shared_ptr<engine::PropertyBlock> ArmorInfo::PropertyBlock() {
  if (!m_propertyBlock)
    if (engine::MeshRenderer* r = Render.Get())
      m_propertyBlock = std::make_shared<engine::PropertyBlock>(r->GetPropertyBlock());
  return m_propertyBlock;
}

void ArmorInfo::SetPropertyBlock() {
  if (engine::MeshRenderer* r = Render.Get(); r && m_propertyBlock) r->SetPropertyBlock(*m_propertyBlock);
}

void ArmorInfo::SetArmorRenderVisible(bool bvisible) {
  for (const auto& piece : ArmorRender)
    if (engine::GameObject* object = piece.Get()) object->SetActive(bvisible);
  // Hiding needs no more than switching the pieces off. Showing them also undoes what earlier hits
  // did to the first piece's material.
  if (!bvisible) return;
  engine::MeshRenderer* r = Render.Get();
  if (!r || !OriMaterial) return;
  r->materialHandle = OriMaterial;
  // The kept copy is dropped together with the renderer's block, so the next call to PropertyBlock
  // starts from the clean state and does not bring old values back.
  m_propertyBlock.reset();
  r->SetPropertyBlock(engine::PropertyBlock());
}

ENGINE_REGISTER_COMPONENT(ArmorInfo, "ArmorInfo");

void EnemyHitController::Describe(engine::Fields<EnemyHitController>& f) {
  f.Base<engine::Component>();
  f.Add("MeshObject", &EnemyHitController::MeshObject);
  f.Add("MaxTime", &EnemyHitController::MaxTime);
  f.Add("GetUpTime", &EnemyHitController::GetUpTime);
  f.Add("GetUpAnimationTime", &EnemyHitController::GetUpAnimationTime);
  f.Add("HighValue", &EnemyHitController::HighValue);
  f.Add("MaxG", &EnemyHitController::MaxG);
  f.Add("RotatexMinCurve", &EnemyHitController::RotatexMinCurve);
  f.Add("RotatexMaxCurve", &EnemyHitController::RotatexMaxCurve);
  f.Add("RotateyMinCurve", &EnemyHitController::RotateyMinCurve);
  f.Add("RotateyMaxCurve", &EnemyHitController::RotateyMaxCurve);
  f.Add("RotatezMinCurve", &EnemyHitController::RotatezMinCurve);
  f.Add("RotatezMaxCurve", &EnemyHitController::RotatezMaxCurve);
  f.Add("EndPos", &EnemyHitController::EndPos);
}

namespace {
// Builds a curve from pairs of time and value. The keys go in with zero tangents, which
// LinearTangents then replaces so that the values run straight between keys.
engine::Curve CurveOf(const std::vector<engine::Vec2>& keys) {
  engine::Curve curve;
  for (engine::Vec2 key : keys) curve.AddKey({key.x, key.y, 0, 0});
  curve.LinearTangents();
  return curve;
}
}  // namespace

void EnemyHitController::OnCreate() {
  // Stored as minimum and maximum in turn for x, y and z. RotateMesh relies on this order: axis 1,
  // which is y, reads entries 2 and 3.
  spin_ = {CurveOf(RotatexMinCurve), CurveOf(RotatexMaxCurve), CurveOf(RotateyMinCurve),
           CurveOf(RotateyMaxCurve), CurveOf(RotatezMinCurve), CurveOf(RotatezMaxCurve)};
  // With no body set, the first animator found among the children gives the object that rises and
  // spins.
  if (!MeshObject)
    if (engine::Animator* a = gameObject().GetComponentInChildren<engine::Animator>(true))
      MeshObject = &a->gameObject();
  if (engine::GameObject* mesh = MeshObject.Get()) OriPosition = mesh->transform().localPosition();
}

bool EnemyHitController::SetDistance(float dis, engine::Vec3 initPos) {
  const engine::Vec3 away = engine::math::Normalize(transform().position() - initPos);
  // The direction points away from where the hit came from. Its height part is dropped because the
  // climb belongs to the mesh and not to the enemy's own transform.
  StartDir = engine::Vec3(away.x, 0, away.z);
  Distance = dis;
  return true;
}

void EnemyHitController::Init() {
  speed = Distance / MaxTime;
  time = 0;
  // A flight of no distance takes the steepest arc.
  g = Distance > 0 ? std::min(MaxG, HighValue * 500 / Distance) : MaxG;
  // Upward speed that gravity uses up at half time, so the body is back at its start height at
  // MaxTime. With Distance 10, HighValue 1, MaxG 200 and MaxTime 1, g is 50 and this is 25: the
  // peak is 6.25, reached after 0.5 seconds.
  verticalSpeed = MaxTime * g * 0.5f;
  // Shorter flights spin faster: a distance of 3 gives 0.8 and exactly 10 gives 0.4, since each
  // limit belongs to the longer band. A RotateValue of 10 then turns at 8 or 4.
  const float spin = Distance < 5 ? 0.8f : Distance < 10 ? 0.6f : Distance < 20 ? 0.4f : 0.2f;
  RotateSpeed = RotateValue * spin;
}

void EnemyHitController::OnPhysicsStep() {
  const float step = world().clock().physicsStep;
  if (!EnableUpdate || step <= 0) return;
  time += step;
  engine::GameObject* mesh = MeshObject.Get();
  // The nearness test counts only from half time on, so it cannot end a flight that has just
  // begun. The time limit ends it in any case.
  if (time >= MaxTime * 0.5f) {
    const bool nearEnd = engine::math::Distance(transform().position(), EndPos) < 1 && mesh &&
                         engine::math::Distance(mesh->transform().position(), OriPosition) < 1;
    if (nearEnd || time >= MaxTime) {
      if (HitEndHandle) {
        // The body is set upright before the handler runs, because the handler plays the landing
        // animation on it.
        ResetRotate();
        HitEndHandle();
      }
      return;
    }
  }
  RotateMesh(time / MaxTime);
  // The mesh moves up and down while the enemy's own transform moves along the ground. The speed
  // turns negative after half time: with 25 and g 50 it is -5 at 0.6 seconds.
  if (mesh) mesh->transform().Translate(transform().up() * ((verticalSpeed - g * time) * step), true);
  transform().Translate(StartDir * (speed * step), true);
}

void EnemyHitController::RotateMesh(float fraction) {
  engine::GameObject* mesh = MeshObject.Get();
  if (!mesh) return;
  engine::Random& random = app().random();
  auto angle = [&](size_t axis) {
    // A fresh value between the minimum and the maximum curve is drawn on each step, so two
    // flights with the same settings tumble differently.
    return random.Range(spin_[2 * axis].Evaluate(fraction), spin_[2 * axis + 1].Evaluate(fraction));
  };
  const engine::Vec3 euler(angle(0), angle(1), angle(2));
  // The turn is added to the present rotation, so the tumbling builds up over the flight until
  // ResetRotate clears it.
  mesh->transform().Rotate(euler * RotateSpeed);
}

void EnemyHitController::ResetRotate() {
  engine::GameObject* mesh = MeshObject.Get();
  if (!mesh) return;
  // Keeps the original height but centres the body on its parent. RestoreMesh, by contrast, puts
  // back all three coordinates.
  mesh->transform().SetLocalPosition(engine::Vec3(0, OriPosition.y, 0));
  mesh->transform().SetLocalEulerAngles(engine::Vec3(0));
}

void EnemyHitController::RestoreMesh() {
  engine::GameObject* mesh = MeshObject.Get();
  if (!mesh) return;
  mesh->transform().SetLocalPosition(OriPosition);
  mesh->transform().SetLocalEulerAngles(engine::Vec3(0));
}

ENGINE_REGISTER_COMPONENT(EnemyHitController, "EnemyHitController");
