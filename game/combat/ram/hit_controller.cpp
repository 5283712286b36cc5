/*
 * Loads the ram tables into lookup maps at creation, builds a trigger box under the vehicle, and
 * turns accepted contacts into damage, movement and counts towards a hit stop. OnFrame prepares
 * what contacts depend on: whether the box is enabled, and which speed band curConfig points to. A
 * contact goes from the ContactRelay through OnBoxTrigger to ExcuteHit, which looks up the row for
 * the target's weight class and hands sprint hits on enemies to HitEffect. Contacts only add to
 * the freeze counters; UpdateFreezeFrame tests them on a frame and starts DoFreezeFrame. InitData
 * has to run first, since it fills the maps and creates the box.
 */
#include "game/combat/ram/hit_controller.h"

#include <fmt/format.h>

#include "engine/animation/animator.h"
#include "engine/physics/physics.h"
#include "engine/scene/application.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "game/combat/buffs/base_buff.h"
#include "game/combat/objects/contact_relay.h"
#include "game/combat/objects/hit_object_controller.h"
#include "game/core/blog.h"
#include "game/core/game_pool.h"
#include "game/core/particle_restart.h"
#include "game/core/scene_mgr.h"
#include "game/core/scriptling_extents.h"
#include "game/data/data_cache.h"
#include "game/data/tables.h"
#include "game/enemies/enemy_controller.h"
#include "game/enemies/enemy_property.h"
#include "game/player/loadout/car_property.h"
#include "game/player/vehicle/new_car_controller.h"
#include "game/player/vehicle/player_skill_seams.h"
#include "game/player/vehicle/vehicle_controller.h"
#include "game/player/vehicle/vehicle_links.h"
#include "game/services/camera_settings.h"

namespace {

constexpr float kSprintHitEffectSeconds = 1;

bool InBattleScene() {
  SceneBase* scene = SceneMgr::I().CurrentScene();
  return scene && scene->IsBattleScene();
}

// The hook may be unset or return no value; both give 1, which leaves the damage unchanged.
float SprintSkillRate() {
  const auto& rate = PlayerSkillSeams::Of().SprintDamageRate;
  const std::optional<float> value = rate ? rate() : std::nullopt;
  return value ? *value : 1.0f;
}

// Falls back to 1 without a main actor or car property, so a hit then deals just the row's damage
// rate.
float CarSkillAttack() {
  NewCarController* actor = vehicle_links::MainActor();
  const auto& car = actor ? actor->_CarProperty() : nullptr;
  return car ? car->SkillAttack : 1.0f;
}

// A text form of 128 random bits from the game's seeded source, so runs repeat.
std::string NewGuidText() {
  // Each name takes 32 draws from this source, so changing the number of digits shifts what later
  // users of it roll in a seeded run.
  engine::Random& random = engine::Application::Current().random();
  auto part = [&random](int digits) {
    std::string s;
    for (int i = 0; i < digits; ++i) s += "0123456789abcdef"[random.Range(0, 16)];
    return s;
  };
  return fmt::format("{}-{}-{}-{}-{}", part(8), part(4), part(4), part(4), part(12));
}

// Missing range entries become 0. The effect type is cast unchecked; a number outside the enum
// matches no case in HitEffect and so does neither damage nor movement.
HitConfigDetail DetailOf(const TableHitDetailConfig& row) {
  HitConfigDetail d;
  d.MinHitDis = !row.HitDisRange.empty() ? row.HitDisRange[0] : 0;
  d.MaxHitDis = row.HitDisRange.size() > 1 ? row.HitDisRange[1] : 0;
  d.HitTime = row.HitTime;
  d.HitHight = row.HitHight;
  d.RotateSpeed = row.RotateSpeed;
  d.DamageRate = row.DamageRate;
  d.EnableSpeedCtrl = row.EnableSpeedCtrl;
  d.HitSpeedDur = row.HitSpeedDur;
  d.SpeedScale = row.SpeedScale;
  d.IsStopSprint = row.IsStopSprint;
  d.HitType = static_cast<HitCollisionType>(row.HitEffectType);
  return d;
}

}  // namespace

// --- The hit stop's counters ---------------------------------------------------------------------------

void FreezeFrameSetting::Describe(engine::Fields<FreezeFrameSetting>& f) {
  // The running counters ColdTimer, TempCount and CountTimer are left out here; they start from
  // their defaults of 0.
  f.Add("Duration", &FreezeFrameSetting::Duration);
  f.Add("HitCount", &FreezeFrameSetting::HitCount);
  f.Add("FreezeTime", &FreezeFrameSetting::FreezeTime);
  f.Add("FreezeValue", &FreezeFrameSetting::FreezeValue);
  f.Add("ColdTime", &FreezeFrameSetting::ColdTime);
  f.Add("AniTrigger", &FreezeFrameSetting::AniTrigger);
}

// A true result changes the counters, so call it only when a stop will really start. Surplus hits
// carry over: with HitCount 3 and TempCount 4, one hit stays for the next stop. The cooldown
// begins together with the stop, not after it.
bool FreezeFrameSetting::IsAllow() {
  if (TempCount < HitCount) return false;
  TempCount -= HitCount;
  ColdTimer = ColdTime;
  return true;
}

// Both tests and advances the cooldown, so it must run once per frame. With ColdTimer 0.5 and
// steps of 0.2 it returns true twice, then clamps to 0 and returns false on the third call.
bool FreezeFrameSetting::IsCold(float deltaTime) {
  if (ColdTimer <= 0) return false;
  ColdTimer -= deltaTime;
  if (ColdTimer < 0) {
    ColdTimer = 0;
    return false;
  }
  return true;
}

// Windows follow each other from the box's creation, whether hits come or not.
void FreezeFrameSetting::UpdateDurationCount(float deltaTime) {
  // With Duration 1 and steps of 0.25, four calls fill the window and the fifth clears the hits. A
  // Duration of 0 clears them on every call.
  if (CountTimer < Duration) {
    CountTimer += deltaTime;
    return;
  }
  TempCount = 0;
  CountTimer = 0;
}

void HitController::stFreezeSetting::Describe(engine::Fields<stFreezeSetting>& f) {
  f.Add("type", &stFreezeSetting::type);
  f.Add("setting", &stFreezeSetting::setting);
}

// --- The box -------------------------------------------------------------------------------------------------

void HitController::Describe(engine::Fields<HitController>& f) {
  // The config maps, curConfig and stimer are not listed: InitData derives the maps from HitID,
  // and OnFrame keeps the other two up to date.
  f.Base<engine::Component>();
  f.Add("HitID", &HitController::HitID);
  f.Add("HitBoxSize", &HitController::HitBoxSize);
  f.Add("HitOffset", &HitController::HitOffset);
  f.Add("hitLayer", &HitController::hitLayer);
  f.Add("EnableHit", &HitController::EnableHit);
  f.Add("SpecificSpeed", &HitController::SpecificSpeed);
  f.Add("SpecificSpeedHitFre", &HitController::SpecificSpeedHitFre);
  f.Add("_FreezeSettings", &HitController::_FreezeSettings);
}
ENGINE_REGISTER_COMPONENT(HitController, "HitController");

void HitController::OnCreate() { InitData(); }

void HitController::InitData() {
  ConfigStructs.clear();
  SprintConfig.clear();
  // curConfig points into ConfigStructs, so it must be dropped whenever that vector is cleared or
  // rebuilt.
  curConfig = nullptr;
  const TableHitController* row = Table::DataCache::Get<TableHitController>(HitID);
  if (!row) {
    // The box still stands, with the template's layers, but it knows no hits.
    BLog::LogError("TableHitController has no row {0}", HitID);
    InitHitBox();
    return;
  }
  // A non-empty layer list in the table replaces the template's mask entirely; an empty one keeps
  // it.
  if (!row->HitLayer.empty()) {
    hitLayer = 0;
    // Names that give a negative layer are skipped. Layers 3 and 5 give the mask 8 + 32 = 40; the
    // & 31 keeps the shift within the 32 bits.
    for (std::string_view name : ScriptlingExtents::Split(row->HitLayer, ','))
      if (const int layer = BuffUtil::LayerOf(name); layer >= 0) hitLayer |= 1u << (layer & 31);
  }
  for (const TableHitDetailConfig* detail :
       Table::DataCache::GetTableDataList<TableHitDetailConfig>([this](const auto& r) { return r.HitID == HitID; })) {
    const float min = !detail->SpeedRange.empty() ? detail->SpeedRange[0] : 0;
    const float max = detail->SpeedRange.size() > 1 ? detail->SpeedRange[1] : 0;
    const auto weight = static_cast<MonsterWeightType>(detail->WeightType);
    // A 0-0 speed range, or a missing one, marks a sprint row, which applies at any sprint speed.
    // Other rows are grouped into bands for hits outside the sprint.
    if (min == 0 && max == 0) {
      SprintConfig.emplace(weight, DetailOf(*detail));  // the first row of a weight wins
      continue;
    }
    // Rows share a band only when both limits are exactly equal. Overlapping bands stay separate,
    // in the order they were first met, and OnFrame relies on that order.
    auto band = std::find_if(ConfigStructs.begin(), ConfigStructs.end(),
                             [&](const HitConfigStruct& b) { return b.MinSpeed == min && b.MaxSpeed == max; });
    if (band == ConfigStructs.end()) {
      ConfigStructs.push_back({max, min, {}});
      band = std::prev(ConfigStructs.end());
    }
    if (!band->ConfigDetail.emplace(weight, DetailOf(*detail)).second)
      BLog::LogError("TableHitDetailConfig HitID {0}: weight {1} repeated in band {2}-{3}; the first row holds", HitID,
                     detail->WeightType, min, max);
  }
  InitHitBox();
}

// Each call adds a new box under the shared HitBoxes object and points curCollider at it, without
// removing an earlier one.
void HitController::InitHitBox() {
  engine::GameObject* boxes = gameObject().FindChild("HitBoxes");
  if (!boxes) boxes = world().CreateObject("HitBoxes", &gameObject());
  engine::GameObject* box = world().CreateObject("HitBox-" + NewGuidText(), boxes);
  box->transform().SetPositionAndRotation(transform().position(), transform().rotation());
  box->SetLayer(BuffUtil::LayerOf("HitEnemy"));
  auto* collider = box->AddComponent<engine::BoxCollider>();
  collider->SetTrigger(true);
  collider->SetCenter(HitOffset);
  // HitBoxSize holds half extents while the collider takes full lengths, so the default 0.5
  // becomes a box of side 1.
  collider->SetSize(2.0f * HitBoxSize);
  curCollider = collider;
  auto* relay = box->AddComponent<ContactRelay>();
  // The callback holds a bare this, so the box must not outlive this component.
  relay->TriggerEnter = [this](int, engine::Collider& other) { OnBoxTrigger(other); };
}

void HitController::OnBoxTrigger(engine::Collider& other) {
  if (!EnableHit) return;
  // The mask is tested here as well as the box having its own layer, because hitLayer comes from
  // the table or template and may be narrower than what the box touches.
  if (!ScriptlingExtents::InLayerMask(other.gameObject().layer(), static_cast<int>(hitLayer))) return;
  if (other.tag() == "Player") return;
  ExcuteHit(other, VehicleSprinting());
}

// Turns the local offset into world space by rotation and position alone; the object's scale is
// not applied.
engine::Vec3 HitController::HitCenter() const { return transform().rotation() * HitOffset + transform().position(); }

// Takes half extents, like HitBoxSize, which stays untouched so that ResetSize can return to it. A
// size of (1, 1, 2) makes a box of 2 by 2 by 4.
void HitController::ChangeSize(engine::Vec3 tmpSize) {
  if (engine::BoxCollider* box = curCollider.Get()) box->SetSize(2.0f * tmpSize);
}

void HitController::ResetSize() {
  if (engine::BoxCollider* box = curCollider.Get()) box->SetSize(2.0f * HitBoxSize);
}

// Looked up afresh on each call. Without a vehicle above it the box counts as not sprinting, and
// OnFrame keeps it disabled.
bool HitController::VehicleSprinting() const {
  const VehicleController* vehicle = gameObject().GetComponentInParent<VehicleController>();
  return vehicle && vehicle->IsSprint();
}

float HitController::VehicleSpeed() const {
  const VehicleController* vehicle = gameObject().GetComponentInParent<VehicleController>();
  return vehicle ? vehicle->CurSpeed() : 0.0f;
}

// Null means that no hit is configured for this weight, or that no band has matched yet. The
// pointer leads into the maps, so it does not survive another InitData.
const HitConfigDetail* HitController::GetConfigDetail(MonsterWeightType weightType) const {
  const std::map<MonsterWeightType, HitConfigDetail>* config = VehicleSprinting() ? &SprintConfig : curConfig;
  if (!config) return nullptr;
  auto it = config->find(weightType);
  return it == config->end() ? nullptr : &it->second;
}

// --- The frame -----------------------------------------------------------------------------------------------

void HitController::OnFrame() {
  // Outside a battle or during a pause everything below stands still: the box keeps its last
  // enabled state, and windows and cooldowns do not advance.
  if (!InBattleScene() || SceneMgr::I().bPaushGameTime) return;
  const float dt = world().clock().frameTime;
  const float speed = VehicleSpeed();
  if (engine::BoxCollider* box = curCollider.Get()) {
    if (!VehicleSprinting()) {
      box->SetEnabled(false);
    } else if (speed >= SpecificSpeed) {
      box->SetEnabled(true);
    } else if (stimer >= SpecificSpeedHitFre) {
      // Slow sprints hit in pulses, so a crawling car does not grind one enemy down.
      box->SetEnabled(!box->enabled());
      stimer = 0;
    } else {
      stimer += dt;
    }
  }
  for (const HitConfigStruct& band : ConfigStructs) {
    // Both limits are inclusive and the first match wins: at speed 10, bands 0-10 and 10-20 listed
    // in that order give 0-10. When no band matches, the previous choice stays.
    if (band.MinSpeed <= speed && speed <= band.MaxSpeed) {
      curConfig = &band.ConfigDetail;
      break;
    }
  }
  UpdateFreezeFrame();
}

// --- One hit -----------------------------------------------------------------------------------------------

void HitController::SpeedControl(const HitConfigDetail& detail) {
  if (!detail.EnableSpeedCtrl) return;
  if (VehicleController* vehicle = gameObject().GetComponentInParent<VehicleController>())
    vehicle->HitExecute(detail.SpeedScale, detail.HitSpeedDur, detail.IsStopSprint);
}

// Enemies are hurt only in a sprint; outside it a contact can still slow the car. Destructible
// objects are hit either way. Freeze hits are counted before the row lookup, so a target with no
// row still counts towards a stop.
void HitController::ExcuteHit(engine::Collider& collider, bool isSprint) {
  const float baseDamage = CarSkillAttack();
  const eStrikeAttackType attackType =
      isSprint ? eStrikeAttackType::eStrikeAttackType_CarSprint : eStrikeAttackType::eStrikeAttackType_CarBumb;
  engine::GameObject& target = collider.gameObject();
  if (EnemyController* enemy = target.GetComponent<EnemyController>()) {
    // Dead, reviving and player-side enemies are ignored before anything is counted or the car is
    // slowed.
    if (!enemy->IsAlive || enemy->IsRebrith || enemy->CurCamp == Camp::Player) return;
    const MonsterWeightType weight = enemy->getWeightType();
    if (enemy->IsSpeedDrop) FreezeFrameCount(weight);
    const HitConfigDetail* detail = GetConfigDetail(weight);
    if (!detail) return;
    // The detail may move if a handler below rebuilds the box; work on a copy.
    const HitConfigDetail hit = *detail;
    SpeedControl(hit);
    if (isSprint) HitEffect(collider, *enemy, hit, baseDamage, attackType);
    return;
  }
  HitObjectController* object = target.GetComponent<HitObjectController>();
  // The collider may sit on a child of the object, so the direct parent is tried too, but no
  // higher ancestor.
  if (!object && target.transform().parent())
    object = target.transform().parent()->gameObject().GetComponent<HitObjectController>();
  if (!object || !object->IsAlive) return;
  if (object->IsSpeedDrop) FreezeFrameCount(MonsterWeightType::EnvObject);
  const HitConfigDetail* detail = GetConfigDetail(MonsterWeightType::EnvObject);
  if (!detail) return;
  const HitConfigDetail hit = *detail;
  SpeedControl(hit);
  // The sprint skill rate that HitEffect applies to enemies is not part of this damage.
  object->OnHit(baseDamage * hit.DamageRate, attackType, isSprint);
}

void HitController::HitEffect(engine::Collider& collider, EnemyUnit& enemyUnit, const HitConfigDetail& detail,
                              float Basedamage, eStrikeAttackType attackType) {
  // The cast is unchecked, so callers must pass an EnemyController, as ExcuteHit does.
  auto& enemy = static_cast<EnemyController&>(enemyUnit);
  const engine::Vec3 from = transform().position();
  const engine::Vec3 enemyAt = enemy.transform().position();
  const TableNpcDeadAndHitConfig* look = enemy._EnemyProperty ? enemy._EnemyProperty->m_DeadHitConfig : nullptr;
  if (look && !look->BeSprintHitEffect.empty()) {
    if (engine::GameObject* effect =
            GameEffectPool::I().GetEffectObjectDelayDestroy(look->BeSprintHitEffect, kSprintHitEffectSeconds, false)) {
      const engine::Vec3 at = collider.ClosestPointOnBounds(from);
      effect->transform().SetPosition(at);
      // With both points equal there is no direction to face, so the effect keeps its rotation.
      if (enemyAt != at) effect->transform().SetForward(enemyAt - at);
      const engine::Vec3 scale(look->BeSprintHitEffectScale);
      effect->transform().SetLocalScale(scale);
      Common::RestartParticles(*effect, &scale);
    }
  }
  const float distance = world().app().random().Range(detail.MinHitDis, detail.MaxHitDis);
  // In a sprint, a skill rate of 1.5, a row rate of 2 and a base of 100 give 300 damage; otherwise
  // the skill rate is left out, giving 200.
  const float damage = (VehicleSprinting() ? SprintSkillRate() * detail.DamageRate : detail.DamageRate) * Basedamage;
  const engine::Vec3 dir = engine::math::Normalize(enemyAt - from);
  using enum HitCollisionType;
  switch (detail.HitType) {
    case HitCollisionType_PushSmall:
    case HitCollisionType_PushMid:
      // A push without a duration ends here, before any damage is dealt.
      if (detail.HitTime <= 0) return;
      // An enemy that cannot be pushed still takes the full damage but stays in place.
      if (enemy.HasBuff(BuffType::UnPush)) {
        enemy.OnHit(damage, attackType, 0, false, nullptr);
        enemy.SetBumpState(eCarBumpState::eCarBumpState_None);
        return;
      }
      enemy.SetBumpState(eCarBumpState::eCarBumpState_Push);
      enemy.OnHitAgainst(distance, damage, dir, detail.HitTime, 0, eDamagePowerType::eDamageType_Common, attackType);
      // The push state ends after HitTime. The enemy may be gone by then, so the callback holds a
      // Ref and checks it instead of keeping a plain pointer.
      ScriptlingExtents::ToInvokeDo(
          &enemy,
          [ref = engine::Ref<EnemyController>(&enemy)] {
            if (ref) ref->SetBumpState(eCarBumpState::eCarBumpState_None);
          },
          detail.HitTime);
      return;
    case HitCollisionType_FlySmall:
    case HitCollisionType_FlyMid:
      if (enemy.CanHitFly()) {
        enemy.OnHitCollision(damage, distance, detail.HitHight, detail.RotateSpeed, from, attackType);
      } else {
        enemy.OnHit(damage, attackType, 0, false, nullptr);
        enemy.SetBumpState(eCarBumpState::eCarBumpState_None);
      }
      return;
    case HitCollisionType_HitDown:
      enemy.OnHit(damage, attackType, 0, false, nullptr);
      // The damage may have killed the enemy, and a dead one must not be knocked down.
      if (!enemy.IsAlive) return;
      if (enemy.HasBuff(BuffType::UnHitDown))
        enemy.SetBumpState(eCarBumpState::eCarBumpState_None);
      else
        enemy.HitDown();
      return;
    case HitCollisionType_Hurt:
      enemy.OnHit(damage, attackType, 0, false, nullptr);
      enemy.HitShake();
      return;
    case HitCollisionType_None:
    // These types deal no damage here; any slowing of the car was already done by SpeedControl in
    // ExcuteHit.
    case HitCollisionType_StopCar: return;
  }
}

// --- The hit stop ----------------------------------------------------------------------------------------------

void HitController::FreezeFrameCount(MonsterWeightType monsterWeightType) {
  // The first entry of this weight that has a setting takes the hit; entries without a setting are
  // passed over.
  for (stFreezeSetting& entry : _FreezeSettings) {
    if (entry.type != monsterWeightType || !entry.setting) continue;
    entry.setting->AddCount(1);
    return;
  }
}

void HitController::UpdateFreezeFrame() {
  const float dt = world().clock().frameTime;
  for (stFreezeSetting& entry : _FreezeSettings) {
    if (!entry.setting) continue;
    FreezeFrameSetting& s = *entry.setting;
    // The window advances before the test, so hits still waiting when it closes are dropped and
    // cannot start a stop in that frame.
    s.UpdateDurationCount(dt);
    // The order matters: IsCold comes first so the cooldown runs on during a stop, and IsAllow
    // last because it spends the counted hits. While a stop is running, hits stay in the counter
    // until their window closes.
    if (s.IsCold(dt) || IsExcute || !s.IsAllow()) continue;
    if (CameraSettings* cameras = SceneMgr::I().MainCamSettings<CameraSettings>(); cameras && !s.AniTrigger.empty())
      if (engine::Animator* animator = cameras->CamAnimator.Get()) {
        animator->ResetTrigger(s.AniTrigger);
        animator->SetTrigger(s.AniTrigger);
      }
    StartRoutine(DoFreezeFrame(s.FreezeValue, s.FreezeTime));
  }
}

namespace {
// Holds the time scale for one hit stop. Letting go runs also when the routine is cut
// short (the vehicle rebuilt or gone mid-stop), so time is never left slowed and held.
class TimeScaleHold {
 public:
  TimeScaleHold(engine::Clock& clock, float scale) : clock_(clock) {
    SceneMgr& scenes = SceneMgr::I();
    // IsTake is set even during a pause, although the time scale is then left alone.
    scenes.IsTake = true;
    if (!scenes.bPaushGameTime) clock_.timeScale = scale;
  }
  ~TimeScaleHold() {
    // Without a SceneMgr there is no pause flag to consult and no IsTake to clear.
    if (!SceneMgr::HasInstance()) return;
    SceneMgr& scenes = SceneMgr::I();
    // A stop that ends during a pause leaves the time scale to the pause.
    if (!scenes.bPaushGameTime) clock_.timeScale = 1;
    scenes.IsTake = false;
  }
  // A copy would release the time scale a second time when destroyed.
  TimeScaleHold(const TimeScaleHold&) = delete;
  TimeScaleHold& operator=(const TimeScaleHold&) = delete;

 private:
  engine::Clock& clock_;
};
}  // namespace

// The hold lives in the routine's frame, so destroying the routine at its wait also releases the
// time scale.
engine::Routine HitController::DoFreezeFrame(float freezeValue, float freezeTime) {
  IsExcute = true;
  TimeScaleHold hold(world().clock(), freezeValue);
  // The wait counts real time; in scaled time the stop would stretch itself, and with a
  // freezeValue of 0 it would never end.
  co_await engine::RealSeconds(freezeTime);
  // Cleared after a paused ending too, so the box starts later stops.
  IsExcute = false;
}
