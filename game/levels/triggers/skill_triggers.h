#pragma once
// Pads and volumes in a level that act on the player's active skills: the
// sprint pad (a free sprint, or more of the running one, then a cool-down),
// the super-sprint pad, the volume that unlocks the sprint for good, and the
// list that starts sprint pads part-way through their cool-down. They react
// to colliders on the layer "Player" by themselves, not through the trigger base.
#include <string>
#include <vector>

#include "engine/base/ref.h"
#include "engine/scene/component.h"
#include "engine/scene/routine.h"

namespace engine {
class Animator;
class Collider;
class MeshRenderer;
namespace canvas {
class Image;
}
}  // namespace engine

class TriggerMaintainSkill : public engine::Component {
 public:
  static void Describe(engine::Fields<TriggerMaintainSkill>& f);
  float ColdTime = 0;                                        // seconds of cool-down after a use
  float timer = 0;                                           // seconds of cool-down left
  std::vector<engine::Ref<engine::MeshRenderer>> renderers;  // the pad's look, hidden while cooling
  engine::Ref<engine::canvas::Image> ColdTimeProcess;
  engine::Ref<engine::Animator> animator;
  std::string AniState;  // the animator bool that is true while the pad is used up
  bool IsStart = true;   // the cool-down counts only while set
  float WaitForSeconds = 0.1f;

  // Only for 0 <= tmpProcess < 1: used up, that share cooled, and held there.
  void InitCtrlProcess(float tmpProcess);
  void InitStart();

  void OnCreate() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnFrame() override;

 private:
  engine::Routine ExcuteSkill();
  void SetFill(float fill);
  void SetUsedUp(bool usedUp);
  void ShowRenderers(bool show);
};

class TriggerSuperSprint : public engine::Component {
 public:
  static void Describe(engine::Fields<TriggerSuperSprint>& f);
  bool IsDestroy = true;
  void OnTriggerEnter(engine::Collider& other) override;
};

class ColliderEnableSkill : public engine::Component {
 public:
  static void Describe(engine::Fields<ColliderEnableSkill>& f);
  void OnTriggerEnter(engine::Collider& other) override;
};

struct SkillDropItem {
  static void Describe(engine::Fields<SkillDropItem>& f);
  engine::Ref<TriggerMaintainSkill> Skillitem;
  float ItemProcess = 0;  // the pad's starting cool-down share, 0 to 1
};

class SkillDropStarter : public engine::Component {
 public:
  static void Describe(engine::Fields<SkillDropStarter>& f);
  std::vector<SkillDropItem> skillDropItems;
};
