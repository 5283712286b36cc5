#pragma once
// Steps that show the skill or hide the caster.
//   PlayAnimation(start, 1 state | 2 trigger, layer, name)
//   PlayEffect(start, duration, effect, node, attach[, onTarget])
//   PlaySound(start, sound)
//   CameraShake(start, shakeTrigger, distance)
//   ChangeMaterial(start, duration, look 0..2)
//   Disappear(start, duration, hideRender, hideHpBar, hideHitBox[, ignoreHit])
#include <cstdint>
#include <string>

#include "engine/base/ref.h"
#include "game/skills/scripted/skill_base.h"

class LineReboundEffect;
class SoundData;

namespace Skill {

enum class PlayAnimationType { PlayAnimationType_SetState = 1, PlayAnimationType_SetTrigger = 2 };

class PlayAnimationBehavior : public SkillBehaviorOf<PlayAnimationBehavior> {
 public:
  int32_t m_AniType = 0;
  std::string m_AniName;
  int32_t m_AniLayer = 0;

  void Init(std::string_view args) override;
  void Update(float) override {}
  void OnBehaviorStart() override;
};

class PlayEffectBehavior : public SkillBehaviorOf<PlayEffectBehavior> {
 public:
  float m_Duration = 0;
  float m_UpdateTime = 0;
  std::string m_EffectName;
  std::string m_AttachNodeName;
  bool m_IsAttach = false;
  bool m_IsOnTarget = false;
  engine::Ref<engine::GameObject> m_EffectObject;
  engine::Ref<engine::Transform> m_AttachNode;
  engine::Ref<LineReboundEffect> m_ReboundEffect;

  void Init(std::string_view args) override;
  void Update(float deltaTime) override;
  void OnBehaviorStart() override;
  void OnBehaviorEnd() override;

 private:
  void RedrawLine();
};

class PlaySoundBehavior : public SkillBehaviorOf<PlaySoundBehavior> {
 public:
  std::string m_SoundName;
  engine::Ref<SoundData> m_Sound;

  void Init(std::string_view args) override;
  void Update(float) override {}
  void OnBehaviorStart() override;
  void OnBehaviorEnd() override;
};

class CameraShakeBehavior : public SkillBehaviorOf<CameraShakeBehavior> {
 public:
  float m_ShakeDistance = 15;
  std::string m_NoiseSettingName;

  void Init(std::string_view args) override;
  void Update(float) override {}
  void OnBehaviorStart() override;
};

class ChangeMaterialBehavior : public SkillBehaviorOf<ChangeMaterialBehavior> {
 public:
  // The script's 0, 1 and 2 are the three skill looks, 7 to 9.
  static constexpr int kFirstSkillLook = 7;
  float m_Duration = 0;
  int32_t m_ChangeType = 0;

  void Init(std::string_view args) override;
  void Update(float) override {}
  void OnBehaviorStart() override;
  void OnBehaviorEnd() override;
};

class DisappearBehavior : public SkillBehaviorOf<DisappearBehavior> {
 public:
  float m_Duration = 0;
  float m_UpdateTime = 0;
  bool m_IsHideRender = false;
  bool m_IsHideHpBar = false;
  bool m_IsHideHitBox = false;
  bool m_IgnoreHit = false;

  void Init(std::string_view args) override;
  void Update(float deltaTime) override;
  void OnBehaviorStart() override;
  void OnBehaviorEnd() override;
};

}  // namespace Skill
