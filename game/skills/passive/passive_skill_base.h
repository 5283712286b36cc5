#pragma once
// A passive skill: a perk picked during a battle that rewrites numbers of the car,
// its sprint or its weapons while it is active, or puts objects around the car.
// The loadout (MainPlayerLogic) holds the battle's skills in pick order, makes each
// from its row's type, merges a second pick by the row's relation, ticks them on the
// physics step and switches the transform- and reverse-bound ones:
//
//   std::shared_ptr<PassiveSkillBase> skill = CreatePassPassiveSkill(type);
//   skill->player = loadout;   // before init
//   skill->init(rowID);
//   if (skill->property->HasTriggerType(Buy)) skill->SetSkillActive(true);
//
// A skill undoes what it did in OnRemove, which runs right before it leaves the list.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/base/ref.h"
#include "game/skills/passive/passive_skill_types.h"
#include "game/skills/passive/passive_skills_property.h"

namespace engine {
class GameObject;
}
namespace Property {
class CarProperty;
}
class BaseController;
class MainPlayerLogic;
class NewCarController;

class PassiveSkillBase {
 public:
  virtual ~PassiveSkillBase();

  std::unique_ptr<Property::PassiveSkillsProperty> property;  // null until init with a non-zero ID
  uint32_t ID = 0;
  bool bActive = false;
  int32_t SkillCount = 0;  // 1 after init; the loadout lowers it for a spent revive
  engine::Ref<MainPlayerLogic> player;
  std::vector<stPassiveSkilldata> PassiveSkillDatas;
  engine::Ref<BaseController> targetController;  // the player's combat actor

  // Once per physics step in a battle.
  virtual void Update() {}
  virtual void init(uint32_t id);
  // A re-pick of an Add skill that is triggered by the pick.
  virtual void AddSkllData() {}
  // The mounted weapons changed.
  virtual void OnEquipChange() {}
  // Undo before leaving the list.
  virtual void OnRemove() {}
  virtual void OnReset() {}
  // Switching on an active skill resets it and leaves it on; switching off an
  // inactive one does nothing.
  virtual void SetSkillActive(bool active);

  // One more pick of an Add skill: true when it merged into this one.
  bool AddCount();
  // The car shows this skill's aura kind.
  bool IsShowEffect() const;
  // The skill's own effect on the car model, taken from the effect pool on first
  // use; null (and logged) when the row names none the pool can give.
  engine::GameObject* SkillEffectObj();

 protected:
  bool HasTrigger(ePassiveSkillTriggerType type) const;
  // The owner's combat actor and its car record; null when missing.
  NewCarController* Car() const;
  Property::CarProperty* CarRecord() const;
  // The length of the physics step the skills are ticked on.
  static float StepTime();
  // The row names an effect.
  bool HasSkillEffect() const;
  // Shows or hides the skill's effect object when the row names one.
  void ShowSkillEffect(bool show);
  // Forgets the effect object, destroying it.
  void DestroySkillEffect();

 private:
  engine::Ref<engine::GameObject> m_SkillEffectObj;
};

// A new instance of the class for `type`; null for a type without one.
std::shared_ptr<PassiveSkillBase> CreatePassPassiveSkill(ePassiveSkillType type);
