/*
 * Turns one configured row into a running skill: PlayerSkillProperty copies the row, and
 * PlaySkillBase moves through start, exec and end from it. Entering switches on visuals, buffs and
 * camera, and leaving undoes them and applies the end buffs. Update advances either bullet time or
 * the exec phase, so a skill with bullet time reaches exec from there and not from OnEnter. Car,
 * vehicle and clock are looked up through active_skills at the moment of use, and a missing
 * vehicle skips the step that needs it. InitVisualTables has to run before OnEnter, or there are
 * no effects or triggers to play.
 */
#include "game/skills/active/play_skill_base.h"

#include <algorithm>

#include "engine/animation/animator.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "game/combat/buffs/base_buff.h"
#include "game/combat/buffs/buff_controller.h"
#include "game/combat/buffs/buff_mgr.h"
#include "game/combat/combat_types.h"
#include "game/combat/ram/hit_controller.h"
#include "game/core/game_pool.h"
#include "game/core/scene_mgr.h"
#include "game/core/scriptling_extents.h"
#include "game/data/data_cache.h"
#include "game/player/loadout/car_property.h"
#include "game/player/loadout/main_player_logic.h"
#include "game/player/vehicle/new_car_controller.h"
#include "game/player/vehicle/vehicle_controller.h"
#include "game/services/camera_settings.h"
#include "game/skills/active/skill_context.h"

namespace {

std::vector<std::string> SplitCell(const std::string& cell) {
  std::vector<std::string> out;
  if (cell.empty()) return out;
  for (std::string_view part : ScriptlingExtents::Split(cell)) out.emplace_back(part);
  return out;
}

// A skill without an invincibility time holds its buff until it ends.
constexpr float kUntilSkillEnds = 100000;
// Start and end buffs that work on the area around the vehicle.
bool IsAreaBuff(int32_t type) {
  switch (static_cast<BuffType>(type)) {
    case BuffType::Repel:
    case BuffType::Gravity:
    case BuffType::Scope:
    case BuffType::HitFly: return true;
    default: return false;
  }
}

engine::Vec3 VehiclePosition() {
  VehicleController* vehicle = active_skills::Vehicle();
  return vehicle ? vehicle->transform().position() : engine::Vec3(0);
}

}  // namespace

// --- The record ----------------------------------------------------------------------------

void PlayerSkillProperty::init(uint32_t id) {
  PropertyBase::init(id);
  // Set before the lookup, so a record without a row still reports the id it was asked for.
  ID = id;
  cfg = Table::DataCache::GetTableData<TablePlayerSkills>([id](const TablePlayerSkills& row) { return row.ID == id; });
  initProperty();
}

void PlayerSkillProperty::initProperty() {
  if (!cfg) return;
  const TablePlayerSkills& row = *cfg;
  SkillName = row.SkillName;
  SkillDes = row.SkillDes;
  SkillType = row.SkillType;
  SkillDuration = row.SkillDuration;
  RestoreType = row.RestoreType;
  RestoreArgs = row.RestoreArgs;
  MaxCount = row.MaxCount;
  DamageRate = row.DamageRate;
  Args = row.Args;
  Args1 = row.Args1;
  Args2 = SplitCell(row.Args2);
  WeaponStop = row.WeaponStop;
  WeaponStopDelay = row.WeaponStopDelay;
  InvincibleBuff = row.InvincibleBuff;
  EndInvincibleBuff = row.EndInvincibleBuff;
  InvincibleAgrs = row.InvincibleArgs;
  StartBuffs = GetBuffsByIDs(row.StartBuffs);
  EndBuffs = GetBuffsByIDs(row.EndBuffs);
  IsRender = row.IsRender;
  IsCollider = row.IsCollider;
  CheckLayer = SplitCell(row.CheckLayer);
  Triggers = SplitCell(row.Triggers);
  // Triggers and Effects are later read by position, so an entry's place in the cell decides its
  // role.
  Effects = SplitCell(row.Effects);
  VolumeStatus = row.VolumeStatus;
  IsUseTransState = !row.TransStateConf.empty();
  if (IsUseTransState) TransStates = row.TransStateConf;
  EnableBulletTime = row.EnableBulletTime;
  BulletAniParam = row.BulletAniParam;
  TimeScale = row.TimeScale;
  EnterBulletTime = row.EnterBulletTime;
  continueTime = row.continueTime;
  ExitBulletTime = row.ExitBulletTime;
  AutoExitBullet = row.AutoExitBullet;
  ExitBulletExec = row.ExitBulletExec;
  AllowInputScale = row.AllowInputScale;
  delayByScale = row.InputScaleDelay;
}

std::vector<TableBuff> PlayerSkillProperty::GetBuffsByIDs(const std::vector<uint32_t>& ids) {
  // Sized up front so that entry i belongs to ids[i]. For ids {7, 0, 9} the middle entry stays
  // empty, and AddBuff later skips it.
  std::vector<TableBuff> buffs(ids.size());
  for (size_t i = 0; i < ids.size(); ++i) {
    if (ids[i] == 0) continue;
    const uint32_t id = ids[i];
    if (const TableBuff* row =
            Table::DataCache::GetTableData<TableBuff>([id](const TableBuff& r) { return r.ID == id; }))
      buffs[i] = Property::PropertysExtents::Clone(*row);
  }
  return buffs;
}

bool SkillArgsHaveBool(const SkillArgs& args) {
  return std::any_of(args.begin(), args.end(), [](const std::any& a) { return a.type() == typeid(bool); });
}

bool SkillArgIsBool(const SkillArgs& args, size_t index, bool* value) {
  // The value is written only on success, so the caller's default survives a short list or an
  // entry of another type. The type test also keeps any_cast from throwing.
  if (index >= args.size() || args[index].type() != typeid(bool)) return false;
  if (value) *value = std::any_cast<bool>(args[index]);
  return true;
}

// --- Construction ---------------------------------------------------------------------------

PlaySkillBase::PlaySkillBase(std::shared_ptr<PlayerSkillProperty> pros) : Pros(std::move(pros)) {
  // A null record becomes an empty one, so the other methods can read Pros without testing it.
  if (!Pros) Pros = std::make_shared<PlayerSkillProperty>();
  IsStopWeapon = Pros->WeaponStop;
  Duration = Pros->SkillDuration;
  DamageRate = Pros->DamageRate;
  MaxCount = Pros->MaxCount;
  CurCount = Pros->MaxCount;
  _RestoreType = static_cast<RestoreType>(Pros->RestoreType);
  const std::vector<float>& restore = Pros->RestoreArgs;
  // Missing numbers read as 0. The same places serve both restore types: {8, 0.5} with Time gives
  // RestoreTime 8 and MinRestoreTime 0.5, while {100, 10, 0.2} with Energies gives MaxEnergies
  // 100, EnergiesTimeOut 10 and TimoutDropRate 0.2, and also leaves 100 and 10 in the two restore
  // times.
  auto entry = [&restore](size_t i) { return i < restore.size() ? restore[i] : 0.0f; };
  RestoreTime = entry(0);
  MinRestoreTime = restore.size() >= 2 ? restore[1] : 0;
  if (_RestoreType == RestoreType::Energies) {
    MaxEnergies = entry(0);
    EnergiesTimeOut = entry(1);
    TimoutDropRate = entry(2);
  }
}

void PlaySkillBase::InitVisualTables() {
  InitEffect();
  InitAnimArgs();
}

NewCarController* PlaySkillBase::carCtrller() { return active_skills::Car(); }
VehicleController* PlaySkillBase::vp() { return active_skills::Vehicle(); }
engine::GameObject* PlaySkillBase::owner() {
  MainPlayerLogic* loadout = active_skills::Loadout();
  return loadout ? loadout->CarObject() : nullptr;
}

void PlaySkillBase::InitEffect() {
  dicEffects.clear();
  engine::GameObject* model = owner();
  for (size_t k = 0; k < Pros->Effects.size(); ++k) {
    // The index is the EffectType, so the cell lists Start, Stay, End and Tag in that order. The
    // slot is made before the test, and an empty name leaves a gap without shifting the names
    // after it. EffectOpreate passes over empty slots.
    engine::Ref<engine::Transform>& slot = dicEffects[static_cast<EffectType>(k)];
    if (Pros->Effects[k].empty() || !model) continue;
    slot = engine::Ref<engine::Transform>(ScriptlingExtents::FindRecursively(&model->transform(), Pros->Effects[k]));
  }
}

void PlaySkillBase::InitAnimArgs() {
  dicAniParams.clear();
  const auto& triggers = Pros->Triggers;
  if (!triggers.empty()) dicAniParams[AnimType::Start] = triggers[0];
  if (triggers.size() > 1) dicAniParams[AnimType::End] = triggers[1];
}

// --- Lifecycle ------------------------------------------------------------------------------

void PlaySkillBase::OnEnter(const SkillArgs&) {
  // Decided anew on entry: the car record's ActiveCarStateWeapon flag cancels the stop. Without a
  // record the earlier value remains.
  if (Pros->WeaponStop)
    if (Property::CarProperty* record = active_skills::CarRecord()) IsStopWeapon = !record->ActiveCarStateWeapon;
  Elapsed = 0;
  // An earlier bullet time leaves the phase at exit. If that stayed, Update would skip
  // BulletUpdate and the skill would hang in start.
  _BulletStatus = BulletState::none;
  state = SkillState::start;
  if (StateCallBack) StateCallBack(SkillState::start);
  OnVisual(true);
  OnCollider(true);
  AddBuff(Pros->StartBuffs);
  Invincible(true);
  CamEffect(true);
  // Without bullet time the callback hears start and exec within this one call. Otherwise
  // BulletUpdate makes the step to exec when it has finished.
  if (!EnableBulletTime()) OnExcuteSkill();
}

void PlaySkillBase::OnExcuteSkill() {
  state = SkillState::exec;
  if (StateCallBack) StateCallBack(SkillState::exec);
}

void PlaySkillBase::UpdateTimeLeft() {
  // Counts frameTime, whereas Elapsed counts realFrameTime, so the two can drift apart. The last
  // step may go below 0, and reaching 0 does not by itself end the skill.
  if (TimeLeft > 0) TimeLeft -= active_skills::Clock().frameTime;
}

void PlaySkillBase::OnExit() {
  // Comes before the end callback, so listeners already run with bullet time undone.
  EndBulletEarly();
  state = SkillState::end;
  if (StateCallBack) StateCallBack(SkillState::end);
  OnVisual(false);
  OnCollider(false);
  AddBuff(Pros->EndBuffs);
  Invincible(false);
  Elapsed = 0;
}

bool PlaySkillBase::OnAbort(const SkillArgs&) {
  // The state is not touched here. A caller that needs the skill to be over must test HasEnded and
  // call OnExit, as LeaveBattle does.
  HPBarAnim(false);
  CamEffect(false);
  return true;
}

void PlaySkillBase::Update() {
  // Bullet time takes the whole step, so neither Elapsed nor TimeLeft moves until exec.
  if (EnableBulletTime() && _BulletStatus != BulletState::exit && state == SkillState::start) {
    BulletUpdate();
    return;
  }
  if (state == SkillState::exec) {
    Elapsed += active_skills::Clock().realFrameTime;
    UpdateTimeLeft();
    OnStay();
  } else if (ContinueOnStay) {
    // Outside exec the skill still gets its step, but its timers stand still.
    OnStay();
  }
}

// --- Bullet time ----------------------------------------------------------------------------

void PlaySkillBase::BulletUpdate() {
  const PlayerSkillProperty& p = *Pros;
  // One timer runs through all phases. With enter 0.2, hold 1 and exit 0.3 the speed falls until
  // 0.2, holds until 1.2, rises until 1.5, and the next call finishes.
  const float enter = p.EnterBulletTime, hold = p.continueTime, exit = p.ExitBulletTime, scale = p.TimeScale;
  // Real time, because this method lowers the time scale itself and would otherwise stretch its
  // own phases.
  const float dt = active_skills::Clock().realFrameTime;
  auto lerp = [](float a, float b, float t) { return a + (b - a) * std::clamp(t, 0.0f, 1.0f); };
  SetBool(p.BulletAniParam, true);
  if (bulletTimer < enter && enter != 0) {
    _BulletStatus = BulletState::enter;
    bulletTimer += dt;
    // With scale 0.2 and the timer halfway through enter, this sets 0.6. The clamp in lerp absorbs
    // a last step that overshoots.
    active_skills::SetTimeScale(lerp(1, scale, bulletTimer / enter));
    return;
  }
  if (hold != 0 && bulletTimer < enter + hold) {
    _BulletStatus = BulletState::stay;
    bulletTimer += dt;
    return;
  }
  // Without AutoExitBullet the timer rests here until AbortBullet sets IsAbort.
  if (!p.AutoExitBullet && !IsAbort) return;
  if (exit != 0 && bulletTimer < enter + hold + exit) {
    bulletTimer += dt;
    active_skills::SetTimeScale(lerp(scale, 1, (bulletTimer - (hold + enter)) / exit));
    return;
  }
  FinishBullet();
  OnExcuteSkill();
}

void PlaySkillBase::FinishBullet() {
  // Left set, this would let the next use pass its wait without a call to AbortBullet.
  IsAbort = false;
  _BulletStatus = BulletState::exit;
  active_skills::SetTimeScale(1);
  bulletTimer = 0;
  SetBool(Pros->BulletAniParam, false);
}

void PlaySkillBase::EndBulletEarly() {
  // A skill still in its bullet time undoes it, even one whose hold has not yet moved
  // the phase or the timer: the animator bool is already on.
  if (!EnableBulletTime() || _BulletStatus == BulletState::exit) return;
  FinishBullet();
}

void PlaySkillBase::AbortBullet() {
  if (_BulletStatus == BulletState::exit) return;
  IsAbort = true;
  // Jumps to the end of the hold, so the next BulletUpdate starts the exit ramp, or finishes at
  // once when there is none.
  bulletTimer = Pros->continueTime + Pros->EnterBulletTime;
}

// --- Buffs ------------------------------------------------------------------------------------

void PlaySkillBase::Invincible(bool IsEnter) {
  NewCarController* car = carCtrller();
  BuffController* buffs = car ? car->buffCtr : nullptr;
  const engine::Vec3 at = SceneMgr::HasInstance() ? SceneMgr::I().transform().position() : engine::Vec3(0);
  const std::vector<float>& times = Pros->InvincibleAgrs;
  if (IsEnter) {
    if (!buffs) return;
    // An end shield left from an earlier use goes first, so it does not run on beside the new
    // buff.
    buffs->RemoveBuffByID(Pros->EndInvincibleBuff);
    buffs->RemoveBuffByID(Pros->InvincibleBuff);
    const float duration = !times.empty() && times[0] > 0 ? times[0] : kUntilSkillEnds;
    InvincibleBuff = buffs->AddBuff(Pros->InvincibleBuff, 0, at, 0, 0, ReleaserType::ePlayerSkill, duration);
    return;
  }
  // Done ahead of the buff test, so the camera is reset even when the car or its buff controller
  // is gone.
  HPBarAnim(false);
  CamEffect(false);
  if (!buffs) return;
  buffs->RemoveBuffByID(Pros->InvincibleBuff);
  Property::CarProperty* record = active_skills::CarRecord();
  const float extra = record ? record->AddTransformShieldTime : 0;
  // The end shield lasts the second configured time plus the record's bonus: 2 and 0.5 give 2.5. A
  // positive bonus alone is enough to raise it; with neither, no shield is added.
  float shield = 0;
  if (times.size() >= 2 && times[1] > 0)
    shield = times[1];
  else if (extra <= 0)
    return;
  buffs->AddBuff(Pros->EndInvincibleBuff, 0, at, 0, 0, ReleaserType::ePlayerSkill, shield + extra);
}

void PlaySkillBase::AddBuff(const std::vector<TableBuff>& buffs) {
  Property::CarProperty* record = active_skills::CarRecord();
  // One figure serves the whole list: SkillAttack 200 at a DamageRate of 1.5 gives 300. Without a
  // record it is 0.
  const float damage = (record ? record->SkillAttack : 0) * DamageRate;
  for (const TableBuff& buff : buffs) AddBuff(buff, damage);
}

void PlaySkillBase::AddBuff(const TableBuff& tableBuff, float damage) {
  if (tableBuff.ID == 0 || !IsAreaBuff(tableBuff.buffType)) return;
  const engine::Vec3 at = VehiclePosition();
  if (!tableBuff.effctModel.empty())
    if (engine::GameObject* effect = GameEffectPool::I().GetEffectObjectDelayDestroy(tableBuff.effctModel, 3, true))
      effect->transform().SetPosition(at);
  // The buff gets its own shared copy of the row, so it need not refer to the skill's list.
  std::shared_ptr<BaseBuff> buff =
      BuffMgr::I().CreatBuff(std::make_shared<const TableBuff>(tableBuff), at, nullptr, true);
  if (!buff) return;
  buff->Damage = damage;
  buff->buffCritRate = 1;
  buff->buffCritHurt = 0;
}

// --- Visuals ----------------------------------------------------------------------------------

void PlaySkillBase::OnVisual(bool IsEnter) {
  // A true IsRender means the robot stays visible, so only a false one hides it on entry and shows
  // it again on exit. IsCollider works the same way for the colliders.
  if (!Pros->IsRender)
    if (VehicleController* vehicle = vp(); vehicle && vehicle->RobotRenderer)
      vehicle->RobotRenderer->SetActive(!IsEnter);
  EffectOpreate(EffectType::Start, IsEnter);
  EffectOpreate(EffectType::Stay, IsEnter);
  if (IsEnter) {
    PlayAnimation(AnimType::Start);
    return;
  }
  EffectOpreate(EffectType::End, true);
  PlayAnimation(AnimType::End);
}

void PlaySkillBase::OnCollider(bool IsEnter) {
  if (Pros->IsCollider) return;
  VehicleController* vehicle = vp();
  if (!vehicle) return;
  for (auto& hit : vehicle->HitColliders)
    if (hit) hit->EnableHit = !IsEnter;
  for (auto& collider : vehicle->Colliders)
    if (collider) collider->SetEnabled(!IsEnter);
}

void PlaySkillBase::EffectOpreate(EffectType type, bool IsPlay) {
  auto found = dicEffects.find(type);
  if (found == dicEffects.end() || !found->second) return;
  engine::GameObject& effect = found->second->gameObject();
  // Switched off even when about to play, so an effect that is still active gets a fresh
  // activation.
  effect.SetActive(false);
  if (IsPlay) effect.SetActive(true);
}

void PlaySkillBase::PlayAnimation(AnimType type) {
  if (auto found = dicAniParams.find(type); found != dicAniParams.end()) SetTrigger(found->second);
}

void PlaySkillBase::SetTrigger(const std::string& triggerParam) {
  active_skills::FireTrigger(active_skills::RobotAnimator(), triggerParam);
}

void PlaySkillBase::SetBool(const std::string& name, bool value) {
  if (engine::Animator* animator = active_skills::RobotAnimator(); animator && !name.empty())
    animator->SetBool(name, value);
}

void PlaySkillBase::CamEffect(bool IsEnter) {
  // VolumeStatus names a bool on the camera's animator; an empty name means no camera effect.
  if (Pros->VolumeStatus.empty() || !SceneMgr::HasInstance()) return;
  CameraSettings* camera = SceneMgr::I().MainCamSettings();
  if (camera && camera->CamAnimator) camera->CamAnimator->SetBool(Pros->VolumeStatus, IsEnter);
}

void PlaySkillBase::HPBarAnim(bool IsEnter) {
  NewCarController* car = carCtrller();
  engine::Animator* bar = car ? car->HpBarAnimator.Get() : nullptr;
  if (!bar) return;
  // A trigger stays set until it is consumed, so both are cleared first. Otherwise a quick change
  // could play the outdated animation too.
  bar->ResetTrigger("ToCar");
  bar->ResetTrigger("ToNormal");
  bar->SetTrigger(IsEnter ? "ToCar" : "ToNormal");
}
