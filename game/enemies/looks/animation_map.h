#pragma once
// Baked vertex animation on enemies: the animator still runs states and
// transitions, and entering a state tells the enemy which baked frame range its
// material plays. The clip and the speed go into the enemy's shared property block.
#include <optional>
#include <string>

#include "engine/animation/animator.h"
#include "engine/base/ref.h"
#include "engine/behaviour/task.h"
#include "engine/behaviour/variables.h"
#include "engine/scene/component.h"

class EnemyController;

// One baked clip: a frame range.
struct AniClipStruct {
  float StartFrame = 0;
  float EndFrame = 0;
  bool IsLoop = false;
  // Seconds at 30 frames a second, whatever the playback rate.
  float GetLength() const;
  static void Describe(engine::Fields<AniClipStruct>& f);
};

// On the animator's object: writes the clip and the speed into the enemy's block.
class AnimationMapController : public engine::Component {
 public:
  std::string StartFrameField = "_StartFrame";
  std::string EndFrameField = "_EndFrame";
  std::string StartAniField = "_StartAni";
  std::string LoopField = "_LoopAni";
  std::string FrameRate = "_FrameRate";
  float DefaultRate = 30;
  AniClipStruct CurClip;
  engine::Ref<EnemyController> enemyController;

  void Play(const AniClipStruct& clip);
  // The "Play" message, with the clip as its argument.
  void PlayMessage(const engine::Value& clip);
  void UpdateSpeed(float speed);
  static void Describe(engine::Fields<AnimationMapController>& f);
};

// Attached to an animator state: announces the state's clip to the animator's
// object when the state is entered.
//
//   states
//     Walk
//       clip "Walk"
//       behaviours
//         - GPUAnimatorState  aniClipStruct {StartFrame 0, EndFrame 24, IsLoop true}  RateParamName WalkRate
class GPUAnimatorState : public engine::StateBehaviour {
 public:
  std::optional<AniClipStruct> aniClipStruct;
  std::string RateParamName;  // an animator float set to 1 / the clip's length; may be empty

  void OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& state) override;
  static void Describe(engine::Fields<GPUAnimatorState>& f);
};

// Carries baked-animation settings in a tree; does nothing of its own.
class AIMeshAnimator : public engine::Task {
 public:
  engine::Shared<engine::Ref<engine::GameObject>> Target;
  engine::Shared<std::string> AnimationName;
  engine::Shared<bool> CossFrade;
  engine::Shared<bool> WaitAniFinish;
  static void Describe(engine::Fields<AIMeshAnimator>& f);
};
