#pragma once
// Baked vertex animation on enemies: the animator still runs states and
// transitions, and entering a state tells the enemy which baked frame range its
// material plays. The clip and the speed go into the enemy's shared property block.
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
  void UpdateSpeed(float speed);
  static void Describe(engine::Fields<AnimationMapController>& f);
};

// Beside the Animator: the clip of each state, announced when the state is entered.
// States are named as the animator names them; a state with no clip changes nothing.
class GPUAnimatorState : public engine::Component, public engine::AnimatorListener {
 public:
  struct StateClip {
    std::string state;
    AniClipStruct aniClipStruct;
    std::string RateParamName;  // an animator float set to 1 / length; may be empty
    static void Describe(engine::Fields<StateClip>& f);
  };
  std::vector<StateClip> states;
  int layer = 0;

  void OnAnimatorStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& state) override;
  void OnEnable() override;
  void OnDisable() override;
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
