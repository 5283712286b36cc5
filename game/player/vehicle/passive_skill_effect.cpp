#include "game/player/vehicle/passive_skill_effect.h"

#include <algorithm>

#include "engine/animation/animator.h"
#include "engine/scene/game_object.h"

namespace {
constexpr const char* kActive = "Active";
}

void PassiveSkillEffectData::Describe(engine::Fields<PassiveSkillEffectData>& f) {
  f.Add("ani", &PassiveSkillEffectData::ani);
  f.Add("type", &PassiveSkillEffectData::type);
}

void PassiveSkillEffect::Describe(engine::Fields<PassiveSkillEffect>& f) { f.Add("datas", &PassiveSkillEffect::datas); }
ENGINE_REGISTER_COMPONENT(PassiveSkillEffect, "PassiveSkillEffect");

void PassiveSkillEffect::OnStart() {
  for (const PassiveSkillEffectData& data : datas)
    if (engine::Animator* ani = data.ani.Get()) ani->SetBool(kActive, false);
}

// Entry 0 is the master: it shows while any other entry does.
void PassiveSkillEffect::ShowEffect(const std::vector<int>& effecttypes) {
  IsShowEffect = false;
  for (size_t i = 1; i < datas.size(); ++i) {
    engine::Animator* ani = datas[i].ani.Get();
    if (!ani) continue;
    const bool on =
        std::find(effecttypes.begin(), effecttypes.end(), static_cast<int>(datas[i].type)) != effecttypes.end();
    ani->SetBool(kActive, on);
    if (on) IsShowEffect = true;
  }
  if (!datas.empty())
    if (engine::Animator* master = datas[0].ani.Get()) master->SetBool(kActive, IsShowEffect);
}

void PassiveSkillEffect::HideEffect() {
  if (!IsShowEffect) return;
  for (const PassiveSkillEffectData& data : datas)
    if (engine::Animator* ani = data.ani.Get()) ani->SetBool(kActive, false);
  IsShowEffect = false;
}
