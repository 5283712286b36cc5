#pragma once
// A short timed sequence played once the level has loaded: player and camera
// animations, effects on the vehicle and the time scale, each at its time. The
// controls and the vehicle's bars stay hidden until the sequence ends.
#include <vector>

#include "engine/base/fields.h"
#include "engine/scene/component.h"
#include "game/levels/entry/scene_entry.h"

class PlayerEnterSceneEffectTrigger : public engine::Component {
 public:
  static void Describe(engine::Fields<PlayerEnterSceneEffectTrigger>& f);

  std::vector<EnterSceneEffectInfo> EffectInfos;
  float duration = 3;  // seconds
  bool IsLoadEnd = false;
  float updateTime = 0;

  void _LoadEndEvent();
  // Plays every entry whose time has come and that has not been played.
  void UpdateEffects();
  void OnEffectEnd();

  void OnStart() override;
  void OnPhysicsStep() override;
  void OnDestroy() override;
};
