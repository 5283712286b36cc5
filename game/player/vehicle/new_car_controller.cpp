/*
 * Drives the player's vehicle in battle: it turns input into movement and animation, takes hits,
 * and runs death, rebirth, pick-ups and passive-skill visuals. Health, armour and most combat
 * stats live in the shared car record, while the base class keeps the copies that feed the bar.
 * InitCarController sets the order: it fills the record from the car's row, then binds the pooled
 * vehicle, then applies a skin, since each step reads what the one before it stored. Incoming
 * damage passes a time window per attack type before the base handles it, and the defence methods
 * here take their share. Skills are reached through optional hooks, so an unset hook makes that
 * step a no-op. One pause flag, set at death and cleared when rebirth finishes, stops the skill
 * tick, the damage windows and the audio listener.
 */
#include "game/player/vehicle/new_car_controller.h"

#include <cmath>

#include "engine/animation/animator.h"
#include "engine/canvas/canvas.h"
#include "engine/physics/physics.h"
#include "engine/scene/application.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "game/battle_ui/battle_ui.h"
#include "game/battle_ui/hp_bar.h"
#include "game/battle_ui/hurt_num.h"
#include "game/combat/buffs/base_buff.h"
#include "game/combat/buffs/buff_controller.h"
#include "game/combat/buffs/buff_mgr.h"
#include "game/combat/ram/hit_controller.h"
#include "game/combat/zones/ground_collider_damage.h"
#include "game/core/blog.h"
#include "game/core/common_function.h"
#include "game/core/game_pool.h"
#include "game/core/scene_mgr.h"
#include "game/core/scriptling_extents.h"
#include "game/data/data_cache.h"
#include "game/data/tables.h"
#include "game/levels/pick_up_type.h"
#include "game/levels/pick_ups.h"
#include "game/player/input/input_controller.h"
#include "game/player/input/joystick.h"
#include "game/player/loadout/car_property.h"
#include "game/player/loadout/driver_property.h"
#include "game/player/loadout/main_player_logic.h"
#include "game/player/vehicle/passive_skill_effect.h"
#include "game/player/vehicle/player_skill_seams.h"
#include "game/player/vehicle/robot_info.h"
#include "game/player/vehicle/vehicle_controller.h"
#include "game/player/vehicle/vehicle_links.h"
#include "game/player/weapons/weapon_property.h"
#include "game/services/analytics_services.h"
#include "game/services/audio_manager.h"
#include "game/skills/passive/vehicle_skills.h"

namespace {

constexpr uint32_t kGuideSkillID = 1009;
constexpr uint32_t kSuperSkillID = 1007;
constexpr int kHpBarSortOrder = 1000;
constexpr float kBlastEffectSeconds = 3;
constexpr int kCameraHitLayer = 2;
constexpr const char* kCameraShieldState = "ScreenShield_GetHit";
// The strike component is found by this class name and driven through Call with method names as
// text, so a rename there has to be repeated here.
constexpr std::string_view kStrikeSystemClass = "MainPlayerStrikeSystem";

// Tolerates a missing scene manager, so callers test a single pointer for both "no manager" and
// "no scene".
SceneBase* CurrentScene() { return SceneMgr::HasInstance() ? SceneMgr::I().CurrentScene() : nullptr; }

// The loadout object the actor sits on.
MainPlayerLogic* Loadout() { return SceneMgr::HasInstance() ? SceneMgr::I().MainPlayer<MainPlayerLogic>() : nullptr; }

// Gates the frame, the physics step and the health bar, and picks which set of models a skin uses.
bool InBattleScene() {
  SceneBase* scene = CurrentScene();
  return scene && scene->IsBattleScene();
}

// The buff kinds a passive skill may release around the vehicle.
bool IsAreaKind(int buffType) {
  const auto type = static_cast<BuffType>(buffType);
  return type == BuffType::Repel || type == BuffType::Gravity || type == BuffType::Scope || type == BuffType::HitFly;
}

}  // namespace

// The zone is the vehicle's: its hits take the car's skill attack.
void NewCarController::ArmGroundDamage(GroundColliderDamage& damage) const {
  // The attack value is taken at this moment; a later change of SkillAttack reaches the zone when
  // it is armed again. Without a car record the zone deals 0.
  damage.Owner = CarInfo;
  damage.OwnerDamage = carProperty_ ? carProperty_->SkillAttack : 0.0f;
}

void NewCarController::Describe(engine::Fields<NewCarController>& f) {
  f.Base<BaseController>();
  f.Add("RebrithBuffID", &NewCarController::RebrithBuffID);
}
ENGINE_REGISTER_COMPONENT(NewCarController, "NewCarController");

// --- Stats through the car record ------------------------------------------------------------------

bool NewCarController::IsInvulnerable() const { return carProperty_ && carProperty_->IsInvulnerable; }
// Without a record the write is dropped, which is why InitProperty has to run before UpdateCarInfo
// clears this flag.
void NewCarController::SetIsInvulnerable(bool value) {
  if (carProperty_) carProperty_->IsInvulnerable = value;
}
// Without a record the stat getters answer 0, so the vehicle reads as having no health or armour
// rather than failing.
float NewCarController::MaxHP() const { return carProperty_ ? carProperty_->MaxHP() : 0.0f; }
void NewCarController::SetMaxHP(float value) {
  if (carProperty_) carProperty_->SetMaxHP(value);
}
float NewCarController::CurHP() const { return carProperty_ ? carProperty_->CurHP() : 0.0f; }
// The record keeps the value as given (it may fall below zero); the base keeps a
// clamped copy and moves the bar.
void NewCarController::SetCurHP(float value) {
  if (carProperty_) carProperty_->SetCurHP(value);
  BaseController::SetCurHP(value);
}
float NewCarController::MaxArmor() const { return carProperty_ ? carProperty_->MaxArmor : 0.0f; }
void NewCarController::SetMaxArmor(float value) {
  if (carProperty_) carProperty_->MaxArmor = value;
}
float NewCarController::CurArmor() const { return carProperty_ ? carProperty_->CurArmor : 0.0f; }
void NewCarController::SetCurArmor(float value) {
  // Like health, the record takes the raw number, so an armour break can leave it below zero;
  // readers test <= 0, not == 0.
  if (carProperty_) carProperty_->CurArmor = value;
  BaseController::SetCurArmor(value);
}
float NewCarController::ReduceDamageRatio() const { return carProperty_ ? carProperty_->ReduceDamageRatio : 0.0f; }
void NewCarController::SetReduceDamageRatio(float value) {
  // Kept within 0..1: 1.3 is stored as 1 and -0.2 as 0.
  if (carProperty_) carProperty_->ReduceDamageRatio = engine::math::Clamp01(value);
}

// --- Small answers ----------------------------------------------------------------------------------------

engine::Transform* NewCarController::GetATkPoint(std::string_view NodeName) {
  // With a buff controller its answer is final, even when it has no such node. The vehicle's own
  // transform is the fallback for a missing controller, not for an unknown node name.
  if (buffCtr) return buffCtr->GetNodeByName(NodeName);
  return CarInfo ? &CarInfo->transform() : nullptr;
}

bool NewCarController::HasBuff(BuffType type) const { return buffCtr && buffCtr->CheckBuffExist(type); }

engine::Vec3 NewCarController::GetObjectPosition() const {
  return CarInfo ? CarInfo->transform().position() : engine::Vec3(0);
}

void NewCarController::SetObjectPosition(engine::Vec3 pos) {
  // Moves the object that carries the vehicle controller; with no controller bound the call does
  // nothing, although GetObjectPosition can still answer from CarInfo.
  if (VehicleController* vehicle = vp.Get()) vehicle->transform().SetPosition(pos);
}

float NewCarController::GetCarSpeed() const { return vp ? vp->CurSpeed() : 0.0f; }

// Projects the vehicle into canvas units measured from the canvas centre. At ndc (0.5, -0.5) on a
// 1920 x 1080 canvas the result is (480, -270). Zero is also the answer when the vehicle, camera
// or HUD is missing, so callers can't tell that from a vehicle at the centre.
engine::Vec2 NewCarController::GetPlayerUIPos() const {
  if (!CarInfo) return engine::Vec2(0);
  const auto& mainCam = CombatSeamsOf().MainCam;
  const std::optional<CombatSeams::CameraView> view = mainCam ? mainCam() : std::nullopt;
  auto* hud = SceneMgr::I().GetBattleUI<BattleUI>();
  if (!view || !hud) return engine::Vec2(0);
  const engine::Vec4 clip = view->viewProjection * engine::Vec4(GetObjectPosition(), 1);
  // At or behind the camera plane w is zero or negative; dividing by it would blow up or mirror
  // the point onto the screen.
  if (clip.w <= 0) return engine::Vec2(0);
  const engine::Vec2 ndc(clip.x / clip.w, clip.y / clip.w);
  const engine::Vec2 size = hud->GetCanvasSize();
  return engine::Vec2((ndc.x * 0.5f) * size.x, (ndc.y * 0.5f) * size.y);
}

engine::Animator* NewCarController::RobotAnimator() const { return vp ? vp->RobotAnimator() : nullptr; }
RobotInfo* NewCarController::Robot() const { return vp ? vp->robotInfo.Get() : nullptr; }

void NewCarController::PlayAnimationTrigger(std::string_view name) {
  if (engine::Animator* animator = RobotAnimator()) {
    // Clears a trigger that is still pending before setting it again, so the request starts from a
    // known state.
    animator->ResetTrigger(name);
    animator->SetTrigger(name);
  }
}

engine::Component* NewCarController::battleUI() {
  // Looked up on first use and again once the reference has gone empty. Callers static_cast the
  // result to BattleUI, so nothing but a BattleUI may be stored here.
  if (!m_battleUI) m_battleUI = SceneMgr::I().GetBattleUI<BattleUI>();
  return m_battleUI.Get();
}

engine::Component* NewCarController::PlayerStrike() {
  // The scan has no early exit: if two components had this class name, the later one would be
  // kept.
  if (!_PlayerStrike && CarInfo)
    for (const auto& c : CarInfo->components())
      if (c->componentClass().name == kStrikeSystemClass) _PlayerStrike = c.get();
  return _PlayerStrike.Get();
}

void NewCarController::PlayCameraShield() {
  engine::Component* camera = SceneMgr::I().MainCam.Get();
  if (!camera) return;
  if (auto* animator = camera->gameObject().GetComponentInChildren<engine::Animator>())
    animator->Play(kCameraShieldState, kCameraHitLayer);
}

// --- Damage ------------------------------------------------------------------------------------------------------

bool NewCarController::CheckDamageFilter(eStrikeAttackType type) {
  // True means the hit is dropped. The test also starts the window, so ask once per hit. With a
  // window of 0.5 s, a hit at 0 s passes and sets 0.5; one at 0.2 s finds about 0.3 left and is
  // dropped without extending it; one after 0.5 s passes again. A type with no entry is not
  // filtered, nor is one whose window is 0.
  auto it = DamageFilterTimes.find(type);
  if (it == DamageFilterTimes.end()) return false;
  if (it->second > 0) return true;
  it->second = DamageFilterDefaultTimes[type];
  return false;
}

// The player never shows a critical number.
void NewCarController::OnHit(float damage, eStrikeAttackType attackType, uint32_t attackID, bool,
                             const std::shared_ptr<BaseBuff>& buff, std::optional<engine::Vec3> position) {
  // The filter comes first, so a dropped hit doesn't reach the base at all.
  if (CheckDamageFilter(attackType)) return;
  BaseController::OnHit(damage, attackType, attackID, false, buff, position);
}

// Asking has a visible side effect, the camera shield. AddBuffs reads IsInvulnerable instead and
// stays silent.
bool NewCarController::CheckInvulnerable() {
  const bool invulnerable = BaseController::CheckInvulnerable();
  if (invulnerable) PlayCameraShield();
  return invulnerable;
}

// Sprint armour swallows a hit whole, whatever its size.
bool NewCarController::SprintArmorDefense(float& damage) {
  // True means the hit was swallowed and damage is now 0. The passive shield is asked once the
  // sprint's own armour is empty, so one hit is not charged to both. With armour 10 and a hit of
  // 50 the whole 50 is absorbed and the armour ends at 0.
  if (CurSprintArmor() <= 0) return ShieldSkillDefense(damage);
  if (EnableVisualSprintEnd)
    if (engine::Animator* animator = RobotAnimator()) {
      // Played before the deduction below, so the hit that breaks the armour still shows its
      // reaction; the flag cleared afterwards silences later ones.
      animator->ResetTrigger(SprintEndGetHitTrigger);
      animator->SetTrigger(SprintEndGetHitTrigger);
    }
  // With the flag off the armour isn't used up by hits, and the break below is not reached.
  if (IsSpintHitDeduct) SetCurSprintArmor(CurSprintArmor() - damage);
  if (CurSprintArmor() <= 0) {
    SetCurSprintArmor(0);
    EnableVisualSprintEnd = false;
  }
  damage = 0;
  return true;
}

// The sprint-shield passive skill fills the car record's sprint armour while it
// holds; it takes the whole hit that the sprint's own armour leaves through.
bool NewCarController::ShieldSkillDefense(float& damage) {
  // Reads the record's CurSprintArmor field, a different store from the CurSprintArmor() used
  // above. A shield of 30 hit for 50 drops to 0 and lets nothing through. When the skill doesn't
  // hold, false is returned and damage stays as it came.
  const MainPlayerLogic* player = gameObject().GetComponent<MainPlayerLogic>();
  if (!player || !SkillDashShield::Holds(*player) || !carProperty_ || carProperty_->CurSprintArmor <= 0) return false;
  carProperty_->CurSprintArmor = std::max(carProperty_->CurSprintArmor - damage, 0.0f);
  damage = 0;
  return true;
}

float NewCarController::ArmorDefense(float damage, eStrikeAttackType, uint32_t) {
  // Returns the part of the hit that armour doesn't cover. With armour 30 and damage 50, 20 passes
  // on; with armour 80, nothing does and 50 remains. This early return also keeps the break
  // effects below to the hit that empties the armour.
  if (CurArmor() <= 0) return damage;
  // Worked out before SetCurArmor, because CurArmor() gives the reduced value afterwards.
  const float passed = std::max(damage - CurArmor(), 0.0f);
  SetCurArmor(CurArmor() - damage);
  if (CurArmor() <= 0)
    for (const std::string& name : ArmorAppendEffects)
      if (engine::GameObject* effect = GameEffectPool::I().GetEffectObject(name, GameEffectType::GameEffectType_Normal))
        effect->transform().SetPosition(GetObjectPosition());
  return passed;
}

void NewCarController::OnHitAgainst(float, float damage, engine::Vec3, float, float, eDamagePowerType powerType,
                                    eStrikeAttackType attackType) {
  // A dead or invulnerable vehicle takes neither the damage nor the strike reaction.
  if (!IsAlive || CheckInvulnerable()) return;
  OnHit(damage, attackType, 0, false, nullptr);
  // Runs even if the damage window dropped the hit, since OnHit reports nothing back: the window
  // limits damage, not the reaction.
  OnEnemyStrike(powerType);
}

void NewCarController::OnEnemyStrike(eDamagePowerType powerType) {
  // While sprinting, the camera shield replaces the strike reaction.
  if (vp && vp->IsSprint()) {
    PlayCameraShield();
    return;
  }
  engine::Component* strike = PlayerStrike();
  // Common hits cause no reaction. Group hits are handed over to be counted, and the remaining
  // kinds pass their enum value as a number.
  if (!strike || powerType == eDamagePowerType::eDamageType_Common) return;
  if (powerType == eDamagePowerType::eDamageType_Group)
    strike->Call("AddGroupEnemyHurtCount");
  else
    strike->Call("OnSpecialEnemyHurt", engine::Value(static_cast<double>(powerType)));
}

void NewCarController::OnHitEffect(eStrikeAttackType attackType, uint32_t attackID) {
  if (vp && vp->IsSprint()) {
    PlayCameraShield();
    return;
  }
  // For buff damage attackID is a TableBuff ID, which makes the lookup below valid; other attack
  // types leave here because their IDs don't belong to that table.
  if (attackType != eStrikeAttackType::eStrikeAttackType_BuffHurt) return;
  const TableBuff* row = Table::DataCache::Get<TableBuff>(attackID);
  // A Scope buff's damage is reported as a Big strike; other buff kinds cause no reaction.
  if (row && static_cast<BuffType>(row->buffType) == BuffType::Scope)
    if (engine::Component* strike = PlayerStrike())
      strike->Call("OnSpecialEnemyHurt", engine::Value(static_cast<double>(eDamagePowerType::eDamageType_Big)));
}

void NewCarController::AddBuffs(const std::shared_ptr<const Property::WeaponProperty>& weapon, engine::Vec3 origin,
                                ReleaserType releaserType, bool crit, std::optional<engine::Vec3> shootDir) {
  // Buffs from a weapon hit are refused while dead or invulnerable, so a rebirth doesn't inherit
  // them.
  if (!IsAlive || IsInvulnerable() || !buffCtr || !weapon) return;
  // A critical hit adds the crit buffs on top of the normal ones, not instead of them.
  if (crit)
    buffCtr->AddBuffs(weapon->CritBuff, weapon->BaseHurt, origin, weapon->CritRate, weapon->CritHurt, releaserType,
                      shootDir);
  for (const std::shared_ptr<TableBuff>& row : weapon->GetAttackBuffs())
    buffCtr->AddBuff(row, weapon->BaseHurt, origin, weapon->CritRate, weapon->CritHurt, releaserType, row->duration,
                     shootDir);
}

void NewCarController::EnableHitBox(bool bEnable) {
  engine::Collider* box = vp ? vp->GetHitCollider.Get() : nullptr;
  // The collider is touched only on a real change, so callers may repeat the same value freely.
  if (box && box->enabled() != bEnable) box->SetEnabled(bEnable);
}

// --- Death and rebirth -------------------------------------------------------------------------------------------

void NewCarController::Death() {
  SceneBase* scene = CurrentScene();
  // Without a running sub-level nothing below happens: no pause, no animation, no report to the
  // scene.
  if (!scene || !scene->subLevelProperty) return;
  // Stops further hits on the wreck; Rebrith lifts it.
  SetIsInvulnerable(true);
  // Halts the skill tick and the physics step until FinishRebirth. StunAction reads it too, so
  // that the end of a stun can't restart the weapons.
  IsPaush = true;
  if (auto* loadout = Loadout()) loadout->PaushWeapon(true);
  // False leaves car mode alone; the stop just brakes and idles the animation.
  CarStop(false);
  if (auto* hud = static_cast<BattleUI*>(battleUI())) hud->ActiveJoystick(false);
  PlayAnimationTrigger("Dead");
  // Told last, when weapons, movement and joystick are already off, so whatever the scene does
  // next meets a halted player.
  scene->OnMainPlayerDeath();
}

// Rebirth has two stages: the animation and ground effect start now, while control, weapons and
// the paused frame work return in FinishRebirth after the configured delay. Health isn't restored
// here.
void NewCarController::Rebrith(bool IsAddInvulnerableBuff) {
  SetIsInvulnerable(false);
  PlayAnimationTrigger("Rebrith");
  // Stays 0 if the configuration has no entry for the delay.
  float delay = 0;
  if (auto it = SceneMgr::I().configs.find(kRebirthDelayConfig); it != SceneMgr::I().configs.end())
    delay = ScriptlingExtents::ParseFloat(it->second);
  const TableCar* row = carProperty_ ? carProperty_->m_carCfg : nullptr;
  if (row && !row->RebrithEffectModel.empty()) AttachGroundEffect(row->RebrithEffectModel);
  ScriptlingExtents::ToInvokeDo(
      this, [this, IsAddInvulnerableBuff] { FinishRebirth(IsAddInvulnerableBuff); }, delay);
}

// Takes back what Death switched off: the pause, the weapons and the joystick. The invulnerability
// flag was already cleared in Rebrith, so any protection after this point has to come from the
// buff added here.
void NewCarController::FinishRebirth(bool IsAddInvulnerableBuff) {
  IsAlive = true;
  IsPaush = false;
  if (auto* loadout = Loadout()) loadout->PaushWeapon(false);
  if (IsAddInvulnerableBuff && buffCtr)
    buffCtr->AddBuff(RebrithBuffID, 0, engine::Vec3(0), 0, 0, ReleaserType::ePlayerSkill, -1);
  if (auto* hud = static_cast<BattleUI*>(battleUI())) hud->ActiveJoystick(true);
}

// --- Control -----------------------------------------------------------------------------------------------------

void NewCarController::SetLockOpreate(bool bLock, bool bLockMove) {
  // A running skill is aborted before the locks are set; unlocking aborts nothing.
  if (bLock)
    if (const auto& abort = PlayerSkillSeams::Of().Abort) abort();
  // Follows bLockMove whatever bLock says, so unlocking with bLockMove true would leave the
  // character disabled. Pass false to give movement back.
  if (vp && vp->character) vp->character->SetEnabled(!bLockMove);
  LockOperate = bLock;
  SetLockSkill(bLock);
}

void NewCarController::SetLockSkill(bool bLock) {
  if (const auto& lock = PlayerSkillSeams::Of().SetLockSkill) lock(bLock);
}

void NewCarController::SetRevserse(bool value) {
  // Listeners hear of real changes; setting the same value again raises nothing.
  if (value == m_Reverse) return;
  m_Reverse = value;
  ReverseStatusChanged.Raise(value);
}

void NewCarController::ClearNewGuidShowUI() {
  if (NewGuidShowUI.Empty()) return;
  // One-shot: subscribers are told once and then dropped, so each has to subscribe again for a
  // later round.
  NewGuidShowUI.Raise(true);
  NewGuidShowUI.Clear();
}

void NewCarController::ResetScene() { SceneMgr::I().GotoScene(eSceneType::eSceneType_Login); }

// --- Driving -------------------------------------------------------------------------------------------------------

void NewCarController::CarDriver(bool) {
  engine::Animator* animator = RobotAnimator();
  // While locked only the animation is idled; throttle and brake keep their last values.
  if (LockOperate) {
    if (animator) animator->SetFloat("Speed", 0);
    return;
  }
  VehicleController* vehicle = vp.Get();
  if (!vehicle) return;
  // Called before Brake is cleared, so the robot sees the old state: true on the first drive after
  // a stop, false while driving goes on.
  if (RobotInfo* robot = Robot()) robot->RototModeCtrl(vehicle->Brake);
  vehicle->Brake = false;
  vehicle->AccelValue = 1;
  // SetLockOpreate can disable the character to lock movement; the run animation must not play on
  // the spot then.
  if (animator && vehicle->character && vehicle->character->enabled()) animator->SetFloat("Speed", 1);
}

void NewCarController::CarSteerToDir(engine::Vec3 dir) {
  if (LockOperate) return;
  VehicleController* vehicle = vp.Get();
  if (!vehicle) return;
  if (engine::Animator* animator = RobotAnimator()) {
    // The animation needs the direction relative to the robot, so world space is turned into its
    // local space. Steering straight along the robot's local z gives VelX 0 and VelY 1. The
    // vehicle itself still gets the world direction.
    const engine::Vec3 local = engine::math::Normalize(animator->transform().InverseTransformDirection(dir));
    animator->SetFloat("VelX", local.x);
    animator->SetFloat("VelY", local.z);
  }
  vehicle->ExcuteSteer(dir);
}

void NewCarController::CarStop(bool IsStopSprint) {
  VehicleController* vehicle = vp.Get();
  // Comes before the early return, so repeated stops still reach the robot: the first passes
  // false, later ones true.
  if (RobotInfo* robot = Robot(); robot && vehicle) robot->RototModeCtrl(vehicle->Brake);
  // An already braked vehicle skips the rest, including the end of car mode asked for by
  // IsStopSprint.
  if (!vehicle || vehicle->Brake) return;
  if (engine::Animator* animator = RobotAnimator()) {
    animator->SetFloat("Speed", 0);
    animator->SetFloat("VelX", 0);
    animator->SetFloat("VelY", 0);
  }
  vehicle->Brake = true;
  vehicle->AccelValue = 0;
  if (IsStopSprint) vehicle->EndCarMode();
}

// --- Status reactions -----------------------------------------------------------------------------------------------

void NewCarController::SlowDownAction(float value, bool IsOnlySlow, bool) {
  // The value is the share of speed kept, not the loss: 0.6 means 60 percent, and 1 restores full
  // speed. It overwrites the factors instead of multiplying them, and StunAction writes the same
  // two, so the last caller wins.
  if (VehicleController* vehicle = vp.Get()) {
    vehicle->CarSpeedFactor = value;
    vehicle->RobotSpeedFactor = value;
  }
  engine::Animator* animator = RobotAnimator();
  if (!animator) return;
  // A pure slow affects the walk parameter alone; otherwise the whole animator runs at this rate,
  // other animations included.
  if (IsOnlySlow)
    animator->SetFloat("WalkSpeed", value);
  else
    animator->speed = value;
}

void NewCarController::StunAction(bool IsEnd, bool) {
  PlayAnimationTrigger(IsEnd ? "Dizzy_Out" : "Dizzy_In");
  // One number serves both directions: 0 freezes animation and speed factors at the start, 1
  // restores them at the end.
  const float x = IsEnd ? 1.0f : 0.0f;
  if (engine::Animator* animator = RobotAnimator()) animator->SetFloat("Speed", x);
  if (VehicleController* vehicle = vp.Get()) {
    vehicle->RobotSpeedFactor = x;
    vehicle->CarSpeedFactor = x;
  }
  auto* loadout = Loadout();
  if (!loadout) return;
  // A stun that ends on a wreck must not wake its guns: death paused them.
  if (!IsEnd)
    loadout->PaushWeapon(true);
  else if (IsAlive && !IsPaush)
    loadout->PaushWeapon(false);
}

void NewCarController::CancelTransformAndStun(bool IsEnd) {
  // A running transform is aborted before the stun sets its factors and animation; the end of the
  // stun has nothing to abort.
  if (!IsEnd)
    if (const auto& abort = PlayerSkillSeams::Of().AbortDC) abort(0);
  StunAction(IsEnd, false);
}

// --- The frame and the physics step ---------------------------------------------------------------------------------

void NewCarController::OnFrame() {
  if (!InBattleScene()) return;
  // The base runs its frame even while paused; only the work below waits for rebirth.
  BaseController::OnFrame();
  if (IsPaush) return;
  // Copied every unpaused frame, so the vehicle learns of a change at the next frame rather than
  // at once.
  if (VehicleController* vehicle = vp.Get()) vehicle->IsAlive = IsAlive;
  if (CarInfo)
    if (const auto& tick = PlayerSkillSeams::Of().Tick) tick();
}

void NewCarController::OnPhysicsStep() {
  if (!InBattleScene() || IsPaush) return;
  const float step = world().clock().physicsStep;
  for (eStrikeAttackType key : DamageFilterKeys) {
    // Uses find rather than [] so that types without a filter don't gain an entry. A window of
    // 0.05 s less a step of 0.02 s leaves 0.03, and the last step stops at 0. Windows stand still
    // while paused.
    auto it = DamageFilterTimes.find(key);
    if (it != DamageFilterTimes.end() && it->second > 0) it->second = std::max(it->second - step, 0.0f);
  }
  if (CarInfo && AudioManager::HasInstance()) AudioManager::I().SetAudioListenerPostion(GetObjectPosition());
}

// --- Set-up
// -----------------------------------------------------------------------------------------------------------

void NewCarController::InitCarController(uint32_t carID, int carAppearanceIndex) {
  const TableCar* row = Table::DataCache::Get<TableCar>(carID);
  // An unknown car leaves the previous car, record and vehicle as they were.
  if (!row) {
    BLog::LogError("初始化主角 TableCar 数据没有找到 ID:{0}", carID);
    return;
  }
  CarID = carID;
  engine::GameObject* vehicle = GamePool::I().GetObject(row->CarModel);
  // Needs CarID, set just above, and must precede UpdateCarInfo, which reads the skill ID, health
  // and speeds from the record.
  InitProperty();
  UpdateCarInfo(vehicle);
  const size_t index = static_cast<size_t>(carAppearanceIndex);
  // The sign is tested before the converted index is used, since -1 becomes a huge size_t. An
  // index outside the list keeps the models the vehicle came with.
  if (carAppearanceIndex >= 0 && index < row->AppearanceList.size()) {
    const uint32_t appearance = row->AppearanceList[index];
    SetCarAppearance(appearance);
    // A skin worn but not yet owned is added to the loadout.
    if (auto* loadout = Loadout(); loadout && !loadout->HasCarSkin(carID, appearance))
      loadout->AddCarSkin(carID, appearance);
  }
  if (engine::Component* strike = PlayerStrike()) strike->Call("ResetRender");
  // Adding 0 just redraws the coin count; the gain effect needs a positive value.
  AddCoin(0);
}

void NewCarController::InitProperty() {
  // The record is created once and refilled for later cars, so holders of the shared pointer keep
  // seeing the current one.
  if (!carProperty_) carProperty_ = std::make_shared<Property::CarProperty>();
  carProperty_->init(CarID);
  HpBarModelName = kHpBarModel;
  // Reads the car row through the record, so it has to follow init.
  FillDamageFilters();
  BaseController::InitProperty();
}

// Only a row with exactly four windows changes the filters; any other length leaves
// them as they were (none for the first car).
void NewCarController::FillDamageFilters() {
  const TableCar* row = carProperty_ ? carProperty_->m_carCfg : nullptr;
  if (!row || row->DamageFilterTime.size() != std::size(DamageFilterKeys)) return;
  DamageFilterTimes.clear();
  DamageFilterDefaultTimes.clear();
  for (size_t i = 0; i < std::size(DamageFilterKeys); ++i) {
    DamageFilterDefaultTimes[DamageFilterKeys[i]] = row->DamageFilterTime[i];
    // The default map keeps the window lengths and this one the time left; starting at 0 lets the
    // first hit of each type through.
    DamageFilterTimes[DamageFilterKeys[i]] = 0;
  }
}

void NewCarController::InitHpBar() {
  if (!InBattleScene()) return;
  engine::GameObject* bar = GamePool::I().GetObject(HpBarModelName);
  if (!bar) return;
  // Stored before the widgets are checked, so ShowHurtNum still has an anchor when no bar widget
  // is found.
  HpInfoObject = bar;
  std::vector<BattleHud::UIHpBar*> widgets;
  bar->GetComponentsInChildren(widgets, true);
  if (widgets.empty()) {
    BLog::LogError("初始化角色血条失败,没有找到UIHpBar脚本 角色名称:{0}预设名称:{1}", gameObject().name(),
                   HpBarModelName);
    return;
  }
  for (BattleHud::UIHpBar* widget : widgets) {
    // If two widgets share a bar type, the later one is used.
    if (widget->barType == HpBarType::HpBarType_Arm) _ArmorBar = widget;
    if (widget->barType == HpBarType::HpBarType_HP) _HeadBloodBar = widget;
  }
  if (engine::GameObject* cold = bar->FindChild("SkillColdDown")) {
    SkillColdDownObj = cold;
    cold->SetActive(false);
  }
  HpBarAnimator = bar->GetComponent<engine::Animator>();
  if (auto* canvas = bar->GetComponent<engine::canvas::Canvas>()) canvas->sortOrder = kHpBarSortOrder;
  // The bar and the vehicle may arrive in either order: if the node is known the bar is attached
  // here, otherwise UpdateCarInfo attaches it.
  if (engine::Transform* node = HpAttachNode.Get()) bar->transform().SetParent(node, false);
  SetHpBarVisible(true);
}

// Binds the controller to a vehicle and publishes it as the player's unit. A null object is
// accepted: the references are cleared and the vehicle steps skipped. The record has to be filled
// first.
void NewCarController::UpdateCarInfo(engine::GameObject* obj) {
  CarInfo = obj;
  vp = obj ? obj->GetComponent<VehicleController>() : nullptr;
  CombatSeamsOf().MainPlayerUnit = this;
  vehicle_links::SetMainActor(this);
  LoadPlayerSkill();
  if (VehicleController* vehicle = vp.Get(); vehicle && vehicle->HpBarNode) {
    HpAttachNode = vehicle->HpBarNode;
    // Also moves an existing bar from the old vehicle to the new one.
    if (engine::GameObject* bar = HpInfoObject.Get()) bar->transform().SetParent(vehicle->HpBarNode.Get(), false);
  }
  passiveSkillEffect = obj ? obj->GetComponentInChildren<PassiveSkillEffect>(true) : nullptr;
  IsAlive = true;
  SetIsInvulnerable(false);
  CurCamp = Camp::Player;
  if (obj) Common::CommonFunction::SetObjectTag(obj, "Player");
  // Looks like a no-op, but sending the record's value through the setter refreshes the base's
  // clamped copy and the bar. The armour line below does the same.
  SetCurHP(CurHP());
  SetCurArmor(CurArmor());
  AddCoin(0);
  if (auto* hud = static_cast<BattleUI*>(battleUI())) hud->ResetGoldEffect();
  if (VehicleController* vehicle = vp.Get(); vehicle && carProperty_) {
    // Speeds are copied once per binding; later changes to the record don't reach the vehicle from
    // here.
    vehicle->RobotSpeed = carProperty_->MaxSpeedLimit;
    vehicle->RobotSteer = carProperty_->SteerSpeed;
  }
  if (obj) {
    buffCtr = obj->GetComponent<BuffController>();
    obj->SetLayer(BuffUtil::LayerOf("Player"));
  }
}

void NewCarController::SetCarAppearance(uint32_t AppearanceID) {
  const TableCarAppearance* row = Table::DataCache::Get<TableCarAppearance>(AppearanceID);
  VehicleController* vehicle = vp.Get();
  // Needs the vehicle controller, so UpdateCarInfo has to come first.
  if (!row || !vehicle) return;
  if (InBattleScene()) {
    vehicle->SetRobotModel(row->RobotModel);
    vehicle->SetCarModel(row->CarModel);
  } else {
    vehicle->SetRobotModel(row->MainUIRobotModel);
    vehicle->SetCarModel(row->MainUICarModel);
  }
}

void NewCarController::LoadPlayerSkill() {
  const PlayerSkillSeams& skills = PlayerSkillSeams::Of();
  if (skills.BindDCSkill && carProperty_)
    skills.BindDCSkill(carProperty_->SkillID, [ref = engine::Ref<NewCarController>(this)](SkillState state) {
      if (!ref) return;
      if (state == SkillState::start) ref->SprintStatusChanged.Raise(true);
      if (state == SkillState::end) ref->SprintStatusChanged.Raise(false);
    });
  if (skills.BindGuideSkill) skills.BindGuideSkill(kGuideSkillID);
  if (skills.BindSuperSkill) skills.BindSuperSkill(kSuperSkillID);
  InputController* input = InputController::Current();
  Joystick* joystick = input ? input->_Joystick.Get() : nullptr;
  // The skills above are bound even without a joystick; the pilot's skill is bound only when there
  // is one.
  if (!joystick) return;
  auto* loadout = Loadout();
  const auto& pilot = loadout ? loadout->CurrentDriver : nullptr;
  engine::GameObject* button = joystick->attachSkillButton.Get();
  // A pilot without a skill hides the button instead of leaving a dead one on screen.
  if (!pilot || pilot->CurrentSkill1ID == 0) {
    if (button) button->SetActive(false);
    return;
  }
  if (button) button->SetActive(true);
  if (skills.BindAttachSkill) skills.BindAttachSkill(pilot->CurrentSkill1ID);
}

void NewCarController::SetCarSprintCount(uint32_t count) {
  if (const auto& set = PlayerSkillSeams::Of().SetSprintCount) set(count);
}

// --- Health bar, numbers, coins
// -------------------------------------------------------------------------------------------

void NewCarController::SetHpBarVisible(bool bVisible) {
  // While the bar is forced on, ordinary requests are dropped, not remembered.
  if (IsForceShowHpBar) return;
  BaseController::SetHpBarVisible(bVisible);
  IsHpBarVisible = bVisible;
}

void NewCarController::ForceShowHpBar(bool bShow) {
  // Calls the base directly to get round the guard above. Releasing the force doesn't hide the
  // bar; it stays until the next SetHpBarVisible.
  if (bShow) BaseController::SetHpBarVisible(true);
  IsForceShowHpBar = bShow;
}

void NewCarController::ShowHurtNum(eHurtNumType type, int num) {
  engine::GameObject* bar = HpInfoObject.Get();
  const auto& info = carProperty_ ? carProperty_->hurtNumInfo : nullptr;
  if (!bar || !info) return;
  engine::GameObject* effect =
      GameEffectPool::I().GetEffectObject(info->mouldName, GameEffectType::GameEffectType_HurtNum);
  if (!effect) return;
  // With 0 or less the label keeps its text, and the trigger alone decides what is shown.
  if (num > 0)
    if (auto* label = effect->GetComponentInChildren<engine::canvas::Label>())
      label->text = info->GetShowText(type, num);
  effect->transform().SetParent(&bar->transform(), false);
  // Pooled effects may carry the pose and scale of their last use, so both are reset under the new
  // parent.
  effect->transform().SetLocalPose(engine::Vec3(0), engine::math::Identity());
  effect->transform().SetLocalScale(engine::Vec3(1));
  if (auto* animator = effect->GetComponent<engine::Animator>()) {
    const std::string trigger = info->GetTriggerByType(type);
    if (!trigger.empty()) {
      animator->ResetTrigger(trigger);
      animator->SetTrigger(trigger);
    }
  }
}

void NewCarController::AddCoin(int value) {
  if (!carProperty_) return;
  // Counted before the HUD is checked, so a hidden HUD misses the redraw and not the coins.
  // Negative values reduce the count without the gain effect.
  carProperty_->GoldCionCount += value;
  PlayCounter::Instance().LogZoneCoin(value);
  auto* hud = static_cast<BattleUI*>(battleUI());
  if (!hud || !hud->gameObject().activeInHierarchy()) return;
  hud->SetGoldCount(std::to_string(carProperty_->GoldCionCount));
  if (value > 0) hud->StartGoldEffect();
}

// --- Pick-ups and items
// ----------------------------------------------------------------------------------------------------

void NewCarController::AttachGroundEffect(const std::string& effectName) {
  AddEffectToBuffNode(effectName, kBuffNodeGround, buffCtr, true);
}

// The meaning of value depends on the kind: a coin count, cut to a whole number (2.9 gives 2), a
// health percentage, or an accessory ID.
void NewCarController::RecivePickUP(PickUpType pickUpType, float value, std::string_view) {
  switch (pickUpType) {
    case PickUpType::GoldCoin: AddCoin(static_cast<int>(value)); return;
    case PickUpType::Health: HealthByPercentage(value); return;
    case PickUpType::WeaponAccessories: {
      // Checked before the conversion, because turning a negative float into an unsigned integer
      // is undefined.
      if (value <= 0) return;
      const auto id = static_cast<uint32_t>(value);
      if (auto* player = gameObject().GetComponent<MainPlayerLogic>()) player->AddWeaponAccessories(id);
      if (auto* hud = static_cast<BattleUI*>(battleUI())) hud->PickUpAccessories(id);
      if (carProperty_ && carProperty_->m_carCfg)
        AttachGroundEffect(carProperty_->m_carCfg->PickupWeaponAccessoriesEffect);
      return;
    }
    default: return;
  }
}

void NewCarController::UseItem(uint32_t itemID) {
  const TablebattleItem* row = Table::DataCache::Get<TablebattleItem>(itemID);
  if (!row) return;
  // ItemData is a percentage for type 1, an armour amount for type 2 and a coin count for type 3;
  // ItemParam matters for armour alone. Other types do nothing.
  switch (row->ItemType) {
    case 1: HealthByPercentage(row->ItemData); return;
    case 2: AddArmor(row->ItemData, row->ItemParam); return;
    case 3: AddCoin(static_cast<int>(row->ItemData)); return;
    default: return;
  }
}

void NewCarController::OnPickUp(PickUpControllerEx* drop) {
  // A drop already taken leaves the waiting list, so CollectDrops won't loot it a second time.
  std::erase_if(DropIcons, [drop](const engine::Ref<PickUpControllerEx>& d) { return d.Get() == drop; });
}

void NewCarController::OnPickUp(PickUpItemController* drop) {
  std::erase_if(DropItems, [drop](const engine::Ref<PickUpItemController>& d) { return d.Get() == drop; });
}

void NewCarController::CollectDrops() {
  // Looting may touch the lists; walk what was there when the segment was passed.
  const auto icons = std::move(DropIcons);
  // A moved-from container is valid but its content isn't promised, so it is emptied explicitly.
  // New drops then start a fresh list while the old ones are walked.
  DropIcons.clear();
  for (const auto& drop : icons)
    if (drop) drop->ForceLoot();
  // Taken after the icons have been looted, so items that this looting added are collected too.
  const auto items = std::move(DropItems);
  DropItems.clear();
  for (const auto& drop : items)
    if (drop) drop->ForceLoot();
}

// --- Passive-skill visuals
// --------------------------------------------------------------------------------------------------

void NewCarController::ShowPassiveSkillEffect(const std::vector<int>& effectTypes) {
  if (PassiveSkillEffect* effect = passiveSkillEffect.Get()) effect->ShowEffect(effectTypes);
}

void NewCarController::HidePassiveSkillEffect() {
  if (PassiveSkillEffect* effect = passiveSkillEffect.Get()) effect->HideEffect();
}

void NewCarController::AddPassiveSkillBuffs(const std::vector<uint32_t>& buffIDs) {
  // The sprint rate falls back to 1 when the hook is unset or has no value. A skill attack of 200
  // at rate 1.5 gives each buff 300.
  const float rate = [] {
    const auto& r = PlayerSkillSeams::Of().SprintDamageRate;
    const std::optional<float> v = r ? r() : std::nullopt;
    return v ? *v : 1.0f;
  }();
  const float damage = (carProperty_ ? carProperty_->SkillAttack : 0.0f) * rate;
  const engine::Vec3 at = GetObjectPosition();
  for (uint32_t id : buffIDs) {
    const TableBuff* row = Table::DataCache::Get<TableBuff>(id);
    // Unknown IDs and kinds that don't act on an area are skipped; the rest of the list still
    // runs.
    if (!row || !IsAreaKind(row->buffType)) continue;
    if (engine::GameObject* effect =
            GameEffectPool::I().GetEffectObjectDelayDestroy(row->effctModel, kBlastEffectSeconds, true))
      effect->transform().SetPosition(at);
    // The damage is written after creation, replacing whatever the buff started with.
    if (std::shared_ptr<BaseBuff> buff = BuffMgr::I().CreatBuff(static_cast<int>(id), at, nullptr, true))
      buff->Damage = damage;
  }
}

void NewCarController::AddPassiveSkillMould(engine::GameObject* mould, engine::Transform* parent, bool IsMount,
                                            bool SyncPos, bool SyncRot) {
  if (!mould) return;
  // Mounting happens even if no damage zone is found below; the position and rotation copies
  // don't.
  if (IsMount && parent) mould->transform().SetParent(parent);
  GroundColliderDamage* damage = mould->GetComponentInChildren<GroundColliderDamage>(true);
  if (!damage) return;
  ArmGroundDamage(*damage);
  if (SyncPos && parent) mould->transform().SetPosition(parent->position());
  if (SyncRot && parent) mould->transform().SetRotation(parent->rotation());
  // Restarted last, so the zone begins with its owner, damage and pose in place.
  damage->ReStart();
}

// Index is an output when showing and an input when hiding, so the caller must keep it between the
// two calls. With three blades and the first in use, showing returns 1. The leading :: in the body
// is needed because the member CarInfo hides the type of that name.
void NewCarController::AddPassiveSkillBlade(bool IsShow, int& index) {
  ::CarInfo* car = vp ? vp->carInfo.Get() : nullptr;
  if (!car) return;
  std::vector<BladeSetting>& blades = car->BladeSettings;
  if (IsShow) {
    auto it = std::find_if(blades.begin(), blades.end(), [](const BladeSetting& b) { return !b.IsShow; });
    // With no free blade index stays untouched, so a caller that started with -1 hides nothing
    // later.
    if (it == blades.end()) return;
    it->IsShow = true;
    if (auto* damage = dynamic_cast<GroundColliderDamage*>(it->_ColliderDamage.Get())) ArmGroundDamage(*damage);
    // An animated blade is shown by its animation; one without an animator has its damage object
    // switched on directly.
    if (engine::Animator* animator = it->_Animator.Get())
      animator->SetTrigger("TransformEnter");
    else if (engine::Component* damage = it->_ColliderDamage.Get())
      damage->gameObject().SetActive(true);
    index = static_cast<int>(it - blades.begin());
    return;
  }
  if (index < 0 || static_cast<size_t>(index) >= blades.size()) return;
  BladeSetting& blade = blades[static_cast<size_t>(index)];
  // The slot is free again at once, even if the exit animation is still playing.
  blade.IsShow = false;
  if (engine::Animator* animator = blade._Animator.Get())
    animator->SetTrigger("TransformEixt");
  else if (engine::Component* damage = blade._ColliderDamage.Get())
    damage->gameObject().SetActive(false);
}

// Turn off with the same MouldName used to turn on, because the effect goes back to the pool under
// that name. The hit boxes change size even if the effect can't be found.
void NewCarController::AddPassiveSkillBroaden(engine::Vec3 newSize, const std::string& MouldName, bool Active) {
  ::CarInfo* car = vp ? vp->carInfo.Get() : nullptr;
  engine::GameObject* broaden = car ? car->BroadenModel.Get() : nullptr;
  if (!broaden) return;
  if (Active) {
    if (engine::GameObject* effect =
            GameEffectPool::I().GetEffectObject(MouldName, GameEffectType::GameEffectType_Normal)) {
      effect->transform().SetParent(&broaden->transform(), false);
      effect->transform().SetLocalPose(engine::Vec3(0), engine::math::Identity());
    }
  } else if (engine::Transform* first = broaden->transform().GetChild(0)) {
    // The first child is taken to be the effect mounted on activation, so nothing else should be
    // parented ahead of it.
    GameEffectPool::I().ReturnEffectObjectToPool(MouldName, &first->gameObject(),
                                                 GameEffectType::GameEffectType_Normal);
  }
  // Using vp unchecked is fine here: broaden was reached through it, so it is set.
  for (const auto& box : vp->HitColliders) {
    if (!box) continue;
    if (Active)
      box->ChangeSize(newSize);
    else
      box->ResetSize();
  }
}
