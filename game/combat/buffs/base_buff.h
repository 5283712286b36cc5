#pragma once
// A buff: a timed status effect made from one TableBuff row. Its owner (a unit's
// BuffController, or BuffMgr for buffs released at a point) calls Update on every
// frame and drops it once it is no longer Effective:
//
//   Init -> Effective -> first tick: UpdatePS, UpdateHurt -> every triggerTime /
//   hurtTime -> ends by time, by its carrier's death, by its owner or by itself
//   -> SetEffective(false): end handling, once.
//
// Buffs are shared: the hit queue of a unit, a flame chain and the tick that is
// running may hold one after its owner let it go. Units and objects are held by
// handles that go stale with them, so a world buff may outlive its scene.
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/base/math.h"
#include "engine/base/ref.h"
#include "engine/physics/physics.h"
#include "engine/scene/game_object.h"
#include "game/combat/combat_types.h"
#include "game/data/tables/weapon_rows.h"

class BaseController;

// The carriers a chain of spreading buffs has reached; shared along the chain.
using HurtList = std::vector<engine::Ref<engine::GameObject>>;

class BaseBuff : public std::enable_shared_from_this<BaseBuff> {
 public:
  BaseBuff(int buffId, engine::Vec3 initPos, engine::GameObject* parent);
  virtual ~BaseBuff() = default;
  BaseBuff(const BaseBuff&) = delete;
  BaseBuff& operator=(const BaseBuff&) = delete;

  int buffId = 0;
  BuffType buffType = BuffType::None;
  // The row; a weapon's private copy may be shared with it.
  std::shared_ptr<const TableBuff> buffCfg;
  float buffCritRate = 0;  // percent
  float buffCritHurt = 0;
  ReleaserType releaserType = ReleaserType::eNpc;
  engine::Vec3 InitPos{0};
  std::optional<engine::Vec3> BulletShootDir;
  std::shared_ptr<HurtList> hurtList;
  float leftTime = 0;
  float range = 0;
  float reduceValue = 0;
  float hurtValue = 0;
  bool IsLoop = false;
  float Damage = 0;
  int m_BuffAddCount = 1;
  engine::Ref<BaseController> _enemy;
  std::shared_ptr<const Property::WeaponProperty> OwnerWeapon;
  std::shared_ptr<const Property::WeightTypeKillValues> WeightTypeKillValues;
  float timer = 0;
  float hurtTimer = 0;
  bool bInit = false;
  std::vector<engine::Ref<engine::Collider>> Colliders;
  engine::Ref<engine::GameObject> buffEffect;
  engine::Ref<engine::GameObject> buffAddCountEffect;
  std::function<void()> BuffEndCallBack;

  engine::GameObject* Parent() const { return parent_.Get(); }
  // Also enters the parent into hurtList, once (an empty parent as an empty entry).
  void SetParent(engine::GameObject* parent);
  bool Effective() const { return effective_; }
  // Ending runs BuffEndCallBack, DestroyEffect and OnBuffEnd, only on the change
  // from in force to ended: a buff is never ended twice.
  void SetEffective(bool value);
  const TableBuff& Cfg() const { return *buffCfg; }

  virtual void OnBuffGetHit();
  virtual void Reset();
  virtual void OnBuffEnd();
  virtual bool AddBuffCount();
  virtual void Init();
  virtual void InitEnd();
  virtual void Update(float dt);
  virtual void UpdateHurt();
  virtual void UpdatePS() {}
  virtual float GetBuffRatio(const engine::GameObject* obj) const;
  virtual engine::Vec3 GetVector3Offset(const engine::GameObject* /*obj*/) const { return engine::Vec3(0); }

  void OnBuffHurt(BaseController* target, float DamageCoefficient);
  void AdTriggerBuff(const std::vector<int32_t>& buffs, ReleaserType releaser, BaseController* target);
  void UpdateColliders(engine::Vec3 pos, float radius, uint32_t layer);
  float CalculationBuffAddValue(float orivalue) const;
  bool CheckExclusionBuff(int id) const;
  bool CheckBuffEnd() const;
  void PlayAnimator(bool bBuffStart);
  void ChangeMaterial(bool BuffStart);
  void CreateBuffEffect();
  void DestroyEffect();
  void RePlayEffect();
  void ActiveBuffAddEffect();
  void InitTargetType() {}

  // The carrier, or null (a world buff, a Scope buff, a carrier that is gone).
  BaseController* Carrier() const { return _enemy.Get(); }

 protected:
  // Fires a list of triggered buffs when it is not empty.
  void FireTriggers(const std::vector<int32_t>& ids, BaseController* target = nullptr) {
    if (!ids.empty()) AdTriggerBuff(ids, releaserType, target);
  }
  // The stacking step shared by the kinds that scale a value with the stack:
  // true when this add stacked and the value should be recomputed.
  bool StackedValueChanges() { return AddBuffCount() && m_BuffAddCount >= 2; }

 private:
  engine::Ref<engine::GameObject> parent_;
  bool effective_ = false;
};

// The shared helpers of the buffs and the container.
namespace BuffUtil {
const TableBuff* FindRow(int id);
// A copy of the cached row that the buff may keep for its whole life.
std::shared_ptr<const TableBuff> SharedRow(int id);
float Random01();  // [0, 1)
void RestartEffect(engine::GameObject* effect);
int LayerOf(std::string_view name);
uint32_t LayerMask(std::initializer_list<std::string_view> names);
// The unit of a scene object: the player's vehicle for an object on layer "Player".
BaseController* UnitOf(engine::GameObject* object);
}  // namespace BuffUtil
