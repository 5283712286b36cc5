// The battle camera: a virtual camera framing a weighted target group. Slot 0
// holds the player's vehicle, slot 1 a secondary target, slot 2 a focus.
#include "engine/camera/target_group.h"
#include "engine/camera/virtual_camera.h"
#include "engine/scene/application.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"
#include "game/core/blog.h"
#include "game/core/scene_mgr.h"
#include "game/core/scene_seams.h"

namespace {
// Slot numbers index the group's targets and also the three-element weight arrays kept by the
// manager, so the three must stay within 0 to 2.
constexpr int kPlayerSlot = 0;
constexpr int kSecondarySlot = 1;
constexpr int kFocusSlot = 2;
}  // namespace

// A new group is a new scene: the weights asked in the last battle say nothing
// about this one, and its tweens moved a group that is gone.
engine::Component* SceneMgr::FindTargetGroup() {
  if (targetGroup_) return targetGroup_.Get();
  engine::GameObject* object = world().Find("TargetGroup");
  engine::TargetGroup* group = object ? object->GetComponent<engine::TargetGroup>() : nullptr;
  // Nothing is reset when the scene has no group, and the next call searches again.
  if (!group) return nullptr;
  targetGroup_ = group;
  // No weight of 0 or more equals -1, so the first weight asked for each slot in the new scene
  // gets past the repeat check in SetCMCameraTargetGroupWeight.
  CM_targetGroupTempWeights = {-1, -1, -1};
  for (auto& [slot, tween] : CMCameraTweener) tween.Kill();
  CMCameraTweener.clear();
  return group;
}

// Does not search: it stays null until FindTargetGroup has run, which SetCameraTarget does in a
// battle mode.
engine::TargetGroup* SceneMgr::Group() const { return static_cast<engine::TargetGroup*>(targetGroup_.Get()); }

void SceneMgr::SetTargetToCMCamera(engine::Transform* target, int index) {
  engine::TargetGroup* group = Group();
  if (!group) return;
  const int length = static_cast<int>(group->targets.size());
  // A null target is accepted and empties the slot; the slot's weight is left as it was.
  if (index < 0 || index >= length) {
    BLog::LogError("设置虚拟相机Target失败 index:{} length:{}", index, length);
    return;
  }
  group->targets[static_cast<size_t>(index)].target = target;
}

void SceneMgr::TweenWeight(int index, float to, float seconds, bool record) {
  engine::TargetGroup* group = Group();
  if (!group) return;
  // The group dies with its scene; the tween then only reads and writes nothing.
  engine::Ref<engine::TargetGroup> held(group);
  // A negative index turns into a huge unsigned value here, so the size checks in both lambdas
  // reject it as well.
  const size_t slot = static_cast<size_t>(index);
  auto get = [held, slot] {
    return held && slot < held.Get()->targets.size() ? held.Get()->targets[slot].weight : 0.0f;
  };
  auto set = [held, slot](float w) {
    if (held && slot < held.Get()->targets.size()) held.Get()->targets[slot].weight = w;
  };
  engine::Tween tween = app().Service<engine::Tweens>().To(this, get, set, to, seconds);
  if (!record) return;
  auto running = CMCameraTweener.find(index);
  if (running != CMCameraTweener.end()) running->second.Kill();  // not completed
  CMCameraTweener[index] = tween;
}

// These tweens are not recorded: a second call while they run adds more on the same weights.
void SceneMgr::SmoothCameraTargetGroupWeight(bool bEnter, float time) {
  engine::TargetGroup* group = Group();
  // At least three targets are required, which lets the code below index slots 0 to 2 without
  // further checks.
  if (!group || group->targets.size() <= kFocusSlot) return;
  auto hasTarget = [group](int slot) { return static_cast<bool>(group->targets[static_cast<size_t>(slot)].target); };
  auto weightOf = [group](int slot) { return group->targets[static_cast<size_t>(slot)].weight; };
  if (bEnter) {
    // Cleared first, so a slot skipped this time is not brought back later with a weight from an
    // earlier focus. With weights 1, 0.5 and 0 and a target in each slot, entering stores 1 and
    // 0.5, fades both to 0 and raises the focus to 1; leaving returns them to 1 and 0.5 and the
    // focus to 0.
    CM_targetGroupWeights = {0, 0, 0};
    for (int slot : {kPlayerSlot, kSecondarySlot}) {
      const float weight = weightOf(slot);
      if (!hasTarget(slot) || weight <= 0) continue;
      CM_targetGroupWeights[static_cast<size_t>(slot)] = weight;
      TweenWeight(slot, 0, time, false);
    }
    if (hasTarget(kFocusSlot)) {
      CM_targetGroupWeights[kFocusSlot] = weightOf(kFocusSlot);
      TweenWeight(kFocusSlot, 1, time, false);
    }
    return;
  }
  for (int slot : {kPlayerSlot, kSecondarySlot}) {
    // A remembered 0 means the slot had no target or no weight on entering, so it is left alone.
    const float remembered = CM_targetGroupWeights[static_cast<size_t>(slot)];
    if (hasTarget(slot) && remembered > 0) TweenWeight(slot, remembered, time, false);
  }
  if (hasTarget(kFocusSlot)) TweenWeight(kFocusSlot, 0, time, false);
}

void SceneMgr::SetCMCameraTargetGroupWeight(int index, float weight, float smoothTime) {
  engine::TargetGroup* group = Group();
  const int length = group ? static_cast<int>(group->targets.size()) : 0;
  if (!group || index < 0 || index >= length || index >= static_cast<int>(CM_targetGroupTempWeights.size())) {
    BLog::LogError("SetCMCameraTargetGroupWeight error index:{}", index);
    return;
  }
  float& asked = CM_targetGroupTempWeights[static_cast<size_t>(index)];
  // Compares with the last weight asked, not the current one: asking for 1 over two seconds and
  // again for 1 halfway lets the first tween run on undisturbed.
  if (asked == weight) return;
  asked = weight;
  if (smoothTime <= 0) {
    group->targets[static_cast<size_t>(index)].weight = weight;
    return;
  }
  TweenWeight(index, weight, smoothTime, true);
}

void SceneMgr::SetCMCameraTarget(ChangeCameraTargetType type) {
  // Weight 1 brings the secondary target into the frame beside the player and 0 takes it out, at
  // once because the time is 0. Other types change nothing.
  if (type == ChangeCameraTargetType::TargetType_Group) SetCMCameraTargetGroupWeight(kSecondarySlot, 1, 0);
  if (type == ChangeCameraTargetType::TargetType_Player) SetCMCameraTargetGroupWeight(kSecondarySlot, 0, 0);
}

void SceneMgr::SetCameraTarget() {
  auto& seams = SceneSeams::Of();
  engine::GameObject* car = seams.CarObject ? seams.CarObject() : nullptr;
  SceneBase* mode = CurrentScene();
  if (mode && mode->IsBattleScene()) {
    // The group must be found before the slot is set, as SetTargetToCMCamera returns silently
    // without one. A missing car clears slot 0 here, while outside battle it leaves the camera's
    // targets unchanged.
    if (!FindTargetGroup()) return;
    SetTargetToCMCamera(car ? &car->transform() : nullptr, kPlayerSlot);
    return;
  }
  if (auto* vcam = static_cast<engine::VirtualCamera*>(virtualCamera_.Get()); vcam && car) {
    vcam->follow = &car->transform();
    vcam->lookAt = &car->transform();
  }
}

engine::Vec3 SceneMgr::GetCMTargetPosition() const {
  auto* vcam = static_cast<engine::VirtualCamera*>(virtualCamera_.Get());
  if (!vcam || !vcam->lookAt) return engine::Vec3(0);
  return vcam->lookAt.Get()->position();
}
