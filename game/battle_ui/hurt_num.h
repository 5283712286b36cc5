#pragma once
// Floating hit numbers. An enemy's number is a widget taken from the pool on
// the HUD's hit-number canvas; it follows the enemy's attach node until its
// DelayedRecovery parks it again. The player's car shows its numbers as pooled
// effects on its own head bar. HurtNumInfo turns a hit kind and an amount into
// the text, the colour and the animation, from a TableHurtNum row.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/fields.h"
#include "engine/base/math.h"
#include "engine/base/ref.h"
#include "engine/scene/component.h"
#include "game/combat/combat_types.h"

namespace engine {
class Animator;
class GameObject;
class Transform;
namespace canvas {
class Label;
class RectTransform;
}  // namespace canvas
}  // namespace engine
class DelayedRecovery;
struct TableHurtNum;

namespace Property {

class HurtNumInfo {
 public:
  std::string mouldName;
  std::vector<std::string> NormalTriggers, CritTriggers, HealthTriggers, InvincibleTriggers, EnvironmentTriggers;
  engine::Color NormalColor, CritColor, HealthColor, InvincibleColor, EnvironmentColor;
  std::string str;  // reused by every text it makes

  // Null when the row is missing or names no effect.
  static std::shared_ptr<HurtNumInfo> FromTable(uint32_t hurtNumID);
  static std::shared_ptr<HurtNumInfo> FromRow(const TableHurtNum& row);

  const std::string& GetShowText(eHurtNumType type, int num);
  engine::Color GetTextColor(eHurtNumType type) const;
  // Drawn from the game's seeded random source; empty for an empty list.
  std::string GetTriggerByType(eHurtNumType type) const;

 private:
  const std::vector<std::string>* TriggersOf(eHurtNumType type) const;
};

}  // namespace Property

class HurtUI : public engine::Component {
 public:
  static void Describe(engine::Fields<HurtUI>& f);

  engine::Ref<engine::Transform> Target;
  engine::Ref<engine::canvas::RectTransform> UITransform;
  engine::Ref<engine::Animator> ani;
  engine::Ref<engine::canvas::Label> HurtNum;
  bool IsUpdatePosition = true;
  bool IsUpdate = false;
  engine::Ref<DelayedRecovery> Recovery;
  engine::Vec2 CanvasSize{0};

  void ShowHurtUI(engine::Transform* target, const std::string& num, const std::string& trigger,
                  engine::Color textColor);
  void SetHurtNum(const std::string& text);
  void SetAnimatorTrigger(const std::string& trigger);
  // The recovery's end: free again, parked off the canvas.
  void OnHurtNumRecovered();
  bool IsFree() const { return !Target && !IsUpdate; }

  void OnStart() override;
  void OnFrame() override;
};

class TextObjectPool : public engine::Component {
 public:
  static void Describe(engine::Fields<TextObjectPool>& f);
  static constexpr engine::Vec3 standbyPosition{1000, 1000, 0};

  std::string mouldObject;  // template path of the widget
  int poolDepth = 10;
  int maxDepth = 20;
  bool canGrow = true;
  std::vector<engine::Ref<HurtUI>> pool;
  engine::Ref<engine::Transform> mTransform;

  // The first free widget; grows while allowed; null when exhausted.
  HurtUI* GetAvailableObject();

  void OnCreate() override;

 private:
  HurtUI* CreateObject();
};

// An enemy's number: nothing during a scene switch, without a pool or record, or for
// num <= 0; over `attachNode`, else over `unit`.
void ShowEnemyHurtNum(TextObjectPool* pool, Property::HurtNumInfo* info, engine::Transform* attachNode,
                      engine::Transform& unit, eHurtNumType type, int num);
