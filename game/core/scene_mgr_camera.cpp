// The battle camera: a virtual camera framing a weighted target group. Slot 0
// holds the player's vehicle, slot 1 a secondary target, slot 2 a focus.
#include "engine/base/log.h"
#include "engine/scene/application.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"
#include "game/core/scene_mgr.h"
#include "game/core/scene_seams.h"

namespace {
constexpr int kPlayerSlot = 0;
constexpr int kSecondarySlot = 1;
constexpr int kFocusSlot = 2;
}  // namespace

// A new group is a new scene: the weights asked in the last battle say nothing
// about this one, and its tweens moved a group that is gone.
engine::Component* SceneMgr::FindTargetGroup() {
  if (targetGroup_) return targetGroup_.Get();
  engine::GameObject* object = world().Find("TargetGroup");
  auto& find = SceneSeams::Of().FindTargetGroup;
  if (!object || !find) return nullptr;
  engine::Component* group = find(*object);
  if (!group) return nullptr;
  targetGroup_ = group;
  CM_targetGroupTempWeights = {-1, -1, -1};
  for (auto& [slot, tween] : CMCameraTweener) tween.Kill();
  CMCameraTweener.clear();
  return group;
}

void SceneMgr::SetTargetToCMCamera(engine::Transform* target, int index) {
  engine::Component* group = targetGroup_.Get();
  auto& seams = SceneSeams::Of();
  if (!group || !seams.GroupSlotCount || !seams.SetGroupTarget) return;
  const int length = seams.GroupSlotCount(*group);
  if (index < 0 || index >= length) {
    engine::LogError("设置虚拟相机Target失败 index:{} length:{}", index, length);
    return;
  }
  seams.SetGroupTarget(*group, index, target);
}

void SceneMgr::TweenWeight(int index, float to, float seconds, bool record) {
  engine::Component* group = targetGroup_.Get();
  auto& seams = SceneSeams::Of();
  if (!group || !seams.GroupWeight || !seams.SetGroupWeight) return;
  engine::Ref<engine::Component> held(group);
  auto get = [held, index] { return held ? SceneSeams::Of().GroupWeight(*held.Get(), index) : 0.0f; };
  auto set = [held, index](float w) {
    if (held) SceneSeams::Of().SetGroupWeight(*held.Get(), index, w);
  };
  engine::Tween tween = app().Service<engine::Tweens>().To(this, get, set, to, seconds);
  if (!record) return;
  auto running = CMCameraTweener.find(index);
  if (running != CMCameraTweener.end()) running->second.Kill();  // not completed
  CMCameraTweener[index] = tween;
}

// These tweens are not recorded: a second call while they run adds more on the same weights.
void SceneMgr::SmoothCameraTargetGroupWeight(bool bEnter, float time) {
  engine::Component* group = targetGroup_.Get();
  auto& seams = SceneSeams::Of();
  if (!group || !seams.GroupSlotHasTarget || !seams.GroupWeight) return;
  auto hasTarget = [&](int slot) { return seams.GroupSlotHasTarget(*group, slot); };
  if (bEnter) {
    CM_targetGroupWeights = {0, 0, 0};
    for (int slot : {kPlayerSlot, kSecondarySlot}) {
      const float weight = seams.GroupWeight(*group, slot);
      if (!hasTarget(slot) || weight <= 0) continue;
      CM_targetGroupWeights[static_cast<size_t>(slot)] = weight;
      TweenWeight(slot, 0, time, false);
    }
    if (hasTarget(kFocusSlot)) {
      CM_targetGroupWeights[kFocusSlot] = seams.GroupWeight(*group, kFocusSlot);
      TweenWeight(kFocusSlot, 1, time, false);
    }
    return;
  }
  for (int slot : {kPlayerSlot, kSecondarySlot}) {
    const float remembered = CM_targetGroupWeights[static_cast<size_t>(slot)];
    if (hasTarget(slot) && remembered > 0) TweenWeight(slot, remembered, time, false);
  }
  if (hasTarget(kFocusSlot)) TweenWeight(kFocusSlot, 0, time, false);
}

void SceneMgr::SetCMCameraTargetGroupWeight(int index, float weight, float smoothTime) {
  engine::Component* group = targetGroup_.Get();
  auto& seams = SceneSeams::Of();
  const int length = group && seams.GroupSlotCount ? seams.GroupSlotCount(*group) : 0;
  if (!group || index < 0 || index >= length || index >= static_cast<int>(CM_targetGroupTempWeights.size())) {
    engine::LogError("SetCMCameraTargetGroupWeight error index:{}", index);
    return;
  }
  float& asked = CM_targetGroupTempWeights[static_cast<size_t>(index)];
  if (asked == weight) return;
  asked = weight;
  if (smoothTime <= 0) {
    if (seams.SetGroupWeight) seams.SetGroupWeight(*group, index, weight);
    return;
  }
  TweenWeight(index, weight, smoothTime, true);
}

void SceneMgr::SetCMCameraTarget(ChangeCameraTargetType type) {
  if (type == ChangeCameraTargetType::TargetType_Group) SetCMCameraTargetGroupWeight(kSecondarySlot, 1, 0);
  if (type == ChangeCameraTargetType::TargetType_Player) SetCMCameraTargetGroupWeight(kSecondarySlot, 0, 0);
}

void SceneMgr::SetCameraTarget() {
  auto& seams = SceneSeams::Of();
  engine::GameObject* car = seams.CarObject ? seams.CarObject() : nullptr;
  SceneBase* mode = CurrentScene();
  if (mode && mode->IsBattleScene()) {
    if (!FindTargetGroup()) return;
    SetTargetToCMCamera(car ? &car->transform() : nullptr, kPlayerSlot);
    return;
  }
  if (virtualCamera_ && car && seams.FollowWithCamera) seams.FollowWithCamera(*virtualCamera_.Get(), car->transform());
}

engine::Vec3 SceneMgr::GetCMTargetPosition() const {
  engine::Vec3 at(0);
  auto& look = SceneSeams::Of().LookAtPosition;
  if (!virtualCamera_ || !look || !look(*virtualCamera_.Get(), at)) return engine::Vec3(0);
  return at;
}
