#pragma once
// The effect animators inside the vehicle model that passive skills light. Entry 0 is
// the master, shown while any other entry is.
#include <vector>

#include "engine/base/ref.h"
#include "engine/scene/component.h"

namespace engine {
class Animator;
}

enum class ePassiveSkillEffectType { Base = 0, Attack = 1, FireRate = 2, Crit = 3 };

struct PassiveSkillEffectData {
  engine::Ref<engine::Animator> ani;
  ePassiveSkillEffectType type = ePassiveSkillEffectType::Base;
  static void Describe(engine::Fields<PassiveSkillEffectData>& f);
};

class PassiveSkillEffect : public engine::Component {
 public:
  std::vector<PassiveSkillEffectData> datas;
  bool IsShowEffect = false;

  void ShowEffect(const std::vector<int>& effecttypes);
  void HideEffect();

  static void Describe(engine::Fields<PassiveSkillEffect>& f);
  void OnStart() override;
};
