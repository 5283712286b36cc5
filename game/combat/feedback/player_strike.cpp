/*
 * Turns hits on the player's robot into feedback in two stages. The first stage picks a
 * StrikeReaction: crowd hits are counted until a timer runs out and then judged by their number,
 * while a stronger enemy's hit is judged at once by its power. PlayReaction hands the chosen set
 * to the second stage, which drives the camera animator, the robot animator and a coroutine that
 * blends rim values in property blocks. ResetRender must have found the robot's renderers before a
 * pulse can show, so it runs at start and can be called by name later. The impulse component at
 * the end works apart from both stages.
 */
#include "game/combat/feedback/player_strike.h"

#include <algorithm>

#include "engine/animation/animator.h"
#include "engine/camera/impulse.h"
#include "engine/graphics/graphics.h"
#include "engine/scene/application.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"
#include "game/core/blog.h"
#include "game/core/scene_mgr.h"
#include "game/core/scriptling_extents.h"
#include "game/player/loadout/main_player_logic.h"
#include "game/player/vehicle/new_car_controller.h"
#include "game/player/vehicle/vehicle_controller.h"
#include "game/services/camera_settings.h"

namespace {

// The robot's hit states play on this animator layer.
constexpr int kHitAnimationLayer = 2;

// HasInstance is asked before I(), so without a scene manager the result is null. The helpers
// below pass that null on, and the reactions then quietly do nothing.
MainPlayerLogic* Loadout() { return SceneMgr::HasInstance() ? SceneMgr::I().MainPlayer<MainPlayerLogic>() : nullptr; }

// Walks from loadout to car controller to vehicle and gives null at the first missing link.
// Nothing is cached, so each call sees the vehicle that is current at that moment.
VehicleController* PlayerVehicle() {
  MainPlayerLogic* loadout = Loadout();
  NewCarController* car = loadout ? loadout->_CarController() : nullptr;
  return car ? car->vp.Get() : nullptr;
}

engine::Animator* CameraAnimator() {
  if (!SceneMgr::HasInstance()) return nullptr;
  CameraSettings* camera = SceneMgr::I().MainCamSettings<CameraSettings>();
  return camera ? camera->CamAnimator.Get() : nullptr;
}

// Shared by the camera shake and the camera flash. The empty check also covers an empty name
// picked out of a list, which the callers' own checks on the whole string cannot catch.
void FireTrigger(engine::Animator* animator, std::string_view trigger) {
  if (!animator || trigger.empty()) return;
  animator->ResetTrigger(trigger);
  animator->SetTrigger(trigger);
}

// One entry of a comma-separated list, each with the same chance.
std::string_view PickOne(engine::Application& app, std::string_view list) {
  const std::vector<std::string_view> entries = ScriptlingExtents::Split(list, ',');
  return entries[static_cast<size_t>(app.random().Range(0, static_cast<int>(entries.size())))];
}

// How far a tween of `seconds` has come after `elapsed`.
float Progress(float elapsed, float seconds) { return seconds > 0 ? std::min(1.0f, elapsed / seconds) : 1.0f; }

}  // namespace

// These strings are the keys a template writes under a tier such as G2, so changing one cuts off
// the templates that use it.
void StrikeReaction::Describe(engine::Fields<StrikeReaction>& f) {
  f.Add("NoiseName", &StrikeReaction::NoiseName);
  f.Add("AniName", &StrikeReaction::AniName);
  f.Add("FlashName", &StrikeReaction::FlashName);
  f.Add("MatPropertyDuration", &StrikeReaction::MatPropertyDuration);
  f.Add("MatPropertyEnableFloatValue", &StrikeReaction::MatPropertyEnableFloatValue);
  f.Add("MatPropertyEnableColorValue", &StrikeReaction::MatPropertyEnableColorValue);
  f.Add("MatPropertyFloatValue", &StrikeReaction::MatPropertyFloatValue);
  f.Add("MatPropertyColorValue", &StrikeReaction::MatPropertyColorValue);
  f.Add("MatPropertyTimeIn", &StrikeReaction::MatPropertyTimeIn);
  f.Add("MatPropertyTimeOut", &StrikeReaction::MatPropertyTimeOut);
  f.Add("PhoneVibrateCount", &StrikeReaction::PhoneVibrateCount);
}

// --- Choosing the tier ------------------------------------------------------------------------

MainPlayerLogic* MainPlayerStrikeSystem::player() { return Loadout(); }

CarStrikeController* MainPlayerStrikeSystem::carStrikeController() {
  // A missing component is not remembered: each later call searches and logs again, and callers
  // must cope with null.
  if (!carStrikeController_) {
    carStrikeController_ = gameObject().GetComponent<CarStrikeController>();
    if (!carStrikeController_) BLog::LogError("车上没有挂车辆受击表现脚本 CarStrikeController");
  }
  return carStrikeController_.Get();
}

void MainPlayerStrikeSystem::OnStart() {
  groupEnemyDamageCount = 0;
  updateDamageTime = MaxUpdateDamageTime;  // a first window that ends without a reaction
  ResetRender();
}

void MainPlayerStrikeSystem::AddGroupEnemyHurtCount() {
  // A count of zero means no crowd hit is waiting, so this hit starts a full window, even over the
  // one OnStart left running. With 0.5 s, hits at 0, 0.2 and 0.4 s are judged together soon after
  // 0.5 s.
  if (groupEnemyDamageCount == 0) updateDamageTime = MaxUpdateDamageTime;
  ++groupEnemyDamageCount;
}

void MainPlayerStrikeSystem::OnFrame() {
  // Zero or less means that no window is open. Past this point the rest of the method runs once
  // per window, on the frame in which the timer crosses zero.
  if (updateDamageTime <= 0) return;
  updateDamageTime -= world().clock().frameTime;
  if (updateDamageTime > 0) return;
  const int n = groupEnemyDamageCount;
  // Tested from the highest step down so that one window plays one tier at most, which needs the
  // steps in rising order. With 2, 4 and 6, five hits play G2, six play G3, and a single hit plays
  // nothing.
  if (n >= GroupHurtCountStep3)
    PlayReaction(G3);
  else if (n >= GroupHurtCountStep2)
    PlayReaction(G2);
  else if (n >= GroupHurtCountStep1)
    PlayReaction(G1);
  updateDamageTime = 0;
  // Clearing the count is what lets the next crowd hit open a fresh window in
  // AddGroupEnemyHurtCount.
  groupEnemyDamageCount = 0;
}

// Plays at once and leaves the crowd count and its window alone, so a strong hit and a crowd tier
// can follow each other closely. A power outside the three cases plays nothing.
void MainPlayerStrikeSystem::OnSpecialEnemyHurt(eDamagePowerType value) {
  switch (value) {
    case eDamagePowerType::eDamageType_Big: PlayReaction(S3); return;
    case eDamagePowerType::eDamageType_Mid: PlayReaction(S2); return;
    case eDamagePowerType::eDamageType_Small: PlayReaction(S1); return;
    default: return;
  }
}

void MainPlayerStrikeSystem::OnSpecialEnemyHurtValue(const engine::Value& value) {
  // The number is cut to a whole one before it becomes a power, and a number that matches no case
  // ends in the default branch above.
  OnSpecialEnemyHurt(static_cast<eDamagePowerType>(static_cast<int>(value.AsDouble())));
}

void MainPlayerStrikeSystem::ResetRender() {
  CarStrikeController* controller = carStrikeController();
  if (!controller) return;
  VehicleController* vehicle = PlayerVehicle();
  engine::GameObject* robot = vehicle ? vehicle->RobotRenderer.Get() : nullptr;
  // Must be set before SetRenderers, which collects renderers below this transform. With no robot
  // the transform becomes null and SetRenderers returns early, leaving the earlier list in place.
  controller->RobotTransform = robot ? &robot->transform() : nullptr;
  controller->SetRenderers();
}

// Each part is optional and skipped when its name is empty or its switch is not above zero. The
// rim pulse needs at least one of its two switches; the values of the other are passed along but
// not used.
void MainPlayerStrikeSystem::PlayReaction(const StrikeReaction& r) {
  CarStrikeController* controller = carStrikeController();
  if (!controller) return;
  if (!r.NoiseName.empty()) controller->OnStrikeCameraShake(r.NoiseName);
  if (!r.AniName.empty()) controller->OnStrikeAnimation(r.AniName);
  if (!r.FlashName.empty()) controller->OnStrikeCameraFlash(r.FlashName);
  if (r.MatPropertyEnableFloatValue > 0 || r.MatPropertyEnableColorValue > 0)
    controller->OnStrikeChangeMaterialProperty(r.MatPropertyDuration, r.MatPropertyEnableFloatValue > 0,
                                               r.MatPropertyEnableColorValue > 0, r.MatPropertyFloatValue,
                                               r.MatPropertyColorValue, r.MatPropertyTimeIn, r.MatPropertyTimeOut);
  if (r.PhoneVibrateCount > 0) controller->OnPhoneVibrate(r.PhoneVibrateCount);
}

void MainPlayerStrikeSystem::Describe(engine::Fields<MainPlayerStrikeSystem>& f) {
  f.Add("MaxUpdateDamageTime", &MainPlayerStrikeSystem::MaxUpdateDamageTime);
  f.Add("GroupHurtCountStep1", &MainPlayerStrikeSystem::GroupHurtCountStep1);
  f.Add("GroupHurtCountStep2", &MainPlayerStrikeSystem::GroupHurtCountStep2);
  f.Add("GroupHurtCountStep3", &MainPlayerStrikeSystem::GroupHurtCountStep3);
  f.Add("G1", &MainPlayerStrikeSystem::G1);
  f.Add("G2", &MainPlayerStrikeSystem::G2);
  f.Add("G3", &MainPlayerStrikeSystem::G3);
  f.Add("S1", &MainPlayerStrikeSystem::S1);
  f.Add("S2", &MainPlayerStrikeSystem::S2);
  f.Add("S3", &MainPlayerStrikeSystem::S3);
  f.Method("AddGroupEnemyHurtCount", &MainPlayerStrikeSystem::AddGroupEnemyHurtCount);
  // Registered under the plain name but bound to the Value version, so a caller by name passes a
  // number instead of the enum.
  f.Method("OnSpecialEnemyHurt", &MainPlayerStrikeSystem::OnSpecialEnemyHurtValue);
  f.Method("ResetRender", &MainPlayerStrikeSystem::ResetRender);
}

ENGINE_REGISTER_COMPONENT(MainPlayerStrikeSystem, "MainPlayerStrikeSystem");

// --- Playing the reactions ----------------------------------------------------------------------

engine::Animator* CarStrikeController::Animator() const {
  VehicleController* vehicle = PlayerVehicle();
  return vehicle ? vehicle->RobotAnimator() : nullptr;
}

// The whole string is one trigger name. Unlike the flash and the robot state, a comma here does
// not separate choices.
void CarStrikeController::OnStrikeCameraShake(const std::string& NoiseSettingName) {
  if (NoiseSettingName.empty()) return;
  FireTrigger(CameraAnimator(), NoiseSettingName);
}

void CarStrikeController::OnStrikeCameraFlash(const std::string& CameraFlashAni) {
  if (CameraFlashAni.empty()) return;
  FireTrigger(CameraAnimator(), PickOne(app(), CameraFlashAni));
}

void CarStrikeController::OnStrikeAnimation(const std::string& name) {
  engine::Animator* animator = Animator();
  // AllowAnimator blocks just the robot's hit state; camera triggers and the rim pulse still play
  // while it is false.
  if (name.empty() || !animator || !AllowAnimator) return;
  const std::string_view state = PickOne(app(), name);
  if (!state.empty()) animator->Play(state, kHitAnimationLayer);
}

void CarStrikeController::OnStrikeChangeMaterialProperty(float length, bool enablefloat, bool enablecolor,
                                                         float floatvalue, engine::Color colorvalue, float timeIn,
                                                         float timeOut) {
  // A request during a running pulse is dropped, not queued or merged, so two pulses never write
  // the same blocks in turn.
  if (bIsChangeMatProperty) return;  // one pulse at a time
  StartRoutine("RimPulse", RimPulse(length, enablefloat, enablecolor, floatvalue, colorvalue, timeIn, timeOut));
}

engine::Routine CarStrikeController::RimPulse(float length, bool enablefloat, bool enablecolor, float floatvalue,
                                              engine::Color colorvalue, float timeIn, float timeOut) {
  // Leaves before the flag is set, so a pulse with nothing to change does not block the next one.
  if (Infos.empty() || (!enablefloat && !enablecolor)) co_return;
  bIsChangeMatProperty = true;
  // The rise, then the hold, until the fall is due length - timeOut after the start.
  float elapsed = 0;
  ApplyPulse(0, enablefloat, enablecolor, floatvalue, colorvalue);
  do {
    co_await engine::NextFrame();
    elapsed += world().clock().frameTime;
    ApplyPulse(Progress(elapsed, timeIn), enablefloat, enablecolor, floatvalue, colorvalue);
  } while (elapsed < length - timeOut);
  // The fall back to rest.
  float falling = 0;
  do {
    co_await engine::NextFrame();
    falling += world().clock().frameTime;
    ApplyPulse(1 - Progress(falling, timeOut), enablefloat, enablecolor, floatvalue, colorvalue);
  } while (falling < timeOut);
  // Writes the stored resting values exactly, then the flag is cleared, so a new pulse can start
  // only after the old one has been undone.
  ResetMaterial();
  bIsChangeMatProperty = false;
}

void CarStrikeController::ApplyPulse(float k, bool enablefloat, bool enablecolor, float floatvalue,
                                     engine::Color colorvalue) {
  // With a rest of 0 and a peak of 2, k = 0.25 gives an intensity of 0.5. The rest end of the
  // blend is the component's own pair of values, one for all renderers.
  if (enablecolor) SetMaterialColor(engine::Lerp(OriginalColor, colorvalue, k));
  if (enablefloat) SetMaterialFloat(engine::math::Lerp(OriginalFloat, floatvalue, k));
}

// Rebuilds the list from scratch. The resting values are whatever each block holds at the time of
// this call, and ResetMaterial later writes them back.
void CarStrikeController::SetRenderers() {
  engine::Transform* robot = RobotTransform.Get();
  if (!robot) return;
  Infos.clear();
  std::vector<engine::MeshRenderer*> renderers;
  robot->gameObject().GetComponentsInChildren(renderers);
  for (engine::MeshRenderer* renderer : renderers) {
    EffectMateralInfo info;
    info.meshRender = renderer;
    info.block = renderer->GetPropertyBlock();
    info.OriginalColor = info.block.GetColor(MaterialColorName);
    info.OriginalFloat = info.block.GetFloat(MaterialFloatName);
    Infos.push_back(std::move(info));
  }
}

void CarStrikeController::SetMaterialColor(engine::Color c) {
  for (EffectMateralInfo& info : Infos) {
    info.block.SetColor(MaterialColorName, c);
    // The block stays in the list between calls and is sent whole, so a colour write keeps the
    // last intensity and the other way round.
    if (engine::MeshRenderer* renderer = info.meshRender.Get()) renderer->SetPropertyBlock(info.block);
  }
}

void CarStrikeController::SetMaterialFloat(float value) {
  for (EffectMateralInfo& info : Infos) {
    info.block.SetFloat(MaterialFloatName, value);
    if (engine::MeshRenderer* renderer = info.meshRender.Get()) renderer->SetPropertyBlock(info.block);
  }
}

void CarStrikeController::ResetMaterial() {
  for (EffectMateralInfo& info : Infos) {
    engine::MeshRenderer* renderer = info.meshRender.Get();
    if (!renderer) continue;
    info.block.SetColor(MaterialColorName, info.OriginalColor);
    info.block.SetFloat(MaterialFloatName, info.OriginalFloat);
    renderer->SetPropertyBlock(info.block);
  }
  // Entries whose renderer has gone are skipped above and removed here, after the loop, so that
  // the list is not changed while it is walked.
  std::erase_if(Infos, [](const EffectMateralInfo& info) { return !info.meshRender; });
}

void CarStrikeController::OnPhoneVibrate(int duration) {
  if (duration > 0) PhoneVibrateCount = duration;
}

void CarStrikeController::Describe(engine::Fields<CarStrikeController>& f) {
  f.Add("RobotTransform", &CarStrikeController::RobotTransform);
  f.Add("AllowAnimator", &CarStrikeController::AllowAnimator);
  f.Add("MaterialColorName", &CarStrikeController::MaterialColorName);
  f.Add("MaterialFloatName", &CarStrikeController::MaterialFloatName);
  f.Add("OriginalColor", &CarStrikeController::OriginalColor);
  f.Add("OriginalFloat", &CarStrikeController::OriginalFloat);
}

ENGINE_REGISTER_COMPONENT(CarStrikeController, "CarStrikeController");

// --- Camera impulse on effects --------------------------------------------------------------------

void CVMShakeEffect::OnShake() {
  // The source is searched for again on each showing until one is found; without one the effect
  // shows no impulse.
  if (!MyInpulse) MyInpulse = gameObject().GetComponent<engine::ImpulseSource>();
  engine::ImpulseSource* source = MyInpulse.Get();
  if (!source) return;
  // A zero velocity selects the source's own Generate instead of an impulse with no movement.
  if (velocity != engine::Vec3(0))
    source->GenerateWithVelocity(velocity);
  else
    source->Generate();
}

void CVMShakeEffect::Describe(engine::Fields<CVMShakeEffect>& f) { f.Add("velocity", &CVMShakeEffect::velocity); }

ENGINE_REGISTER_COMPONENT(CVMShakeEffect, "CVMShakeEffect");
