#pragma once
// The buffs that deal or amplify damage: Flame spreads along a chain of enemies,
// Scope blasts once at its point, Ejector jumps its hit on at its end, Lightning
// strikes and hops from enemy to enemy, DamageAdd and Vulnerable raise the damage
// their carrier takes.
#include <memory>
#include <optional>
#include <vector>

#include "engine/scene/component.h"
#include "game/combat/buffs/base_buff.h"

class ChainLightning;
class EnemyUnit;

class FlameBuff : public BaseBuff {
 public:
  using BaseBuff::BaseBuff;
  float flameRange = 0;
  float flameRate = 0;  // spread chance of this link
  float flameHurt = 0;
  int MaxNumber = 0;  // chain length
  std::vector<float> flameRates;
  std::vector<engine::Ref<BaseController>> selectList;

  int FlameIndex() const { return flameIndex_; }
  // Also picks this link's spread chance.
  void SetFlameIndex(int k);
  void SelectTargets();

  void Init() override;
  void UpdatePS() override;
  bool AddBuffCount() override;
  void OnBuffEnd() override;

 private:
  int flameIndex_ = 0;
};

// When a blast finds at most NeedCount units, each is hit with DamageRate instead of 1.
struct ScopeBuffDamageAddInfo {
  int NeedCount = 0;
  float DamageRate = 1;
};
struct ScopeBuffKillInfo {};

class ScopeBuff : public BaseBuff {
 public:
  using BaseBuff::BaseBuff;
  std::vector<engine::Ref<BaseController>> _list;
  std::optional<ScopeBuffDamageAddInfo> DamageAddInfo;
  uint32_t layer = 0;
  bool hit = false;

  void SelectTargets();
  void Init() override;
  void UpdatePS() override;
  void UpdateHurt() override {}
};

class EjectorBuff : public BaseBuff {
 public:
  using BaseBuff::BaseBuff;
  int EjectNumber = 0;  // jumps left
  std::vector<engine::Ref<EnemyUnit>> selectList;

  void SelectTargets();
  // Releases the jump marks of the chain (and, unlike before, of the targets just
  // hit, which would otherwise stay unselectable in every later life) and forgets both.
  void ClearData();
  void Init() override;
  void OnBuffEnd() override;
};

class LightningBuff : public BaseBuff {
 public:
  using BaseBuff::BaseBuff;
  engine::Ref<ChainLightning> LightningEffect;
  engine::Vec3 LastPosition{0};
  engine::Ref<BaseController> CurrentEnemy;
  std::vector<engine::Ref<BaseController>> selectList;
  int selectMaxCount = 0;
  float DamageCoefficient = 0;
  int HitIndex = 0;

  void SelectTarget(engine::Vec3 lastPos);
  void SortTarget();
  bool CompareSortingOrder(const BaseController* c1, const BaseController* c2) const;
  void Init() override;
  void UpdatePS() override;
  void OnBuffEnd() override;

 private:
  void HideEffect();
};

class DamageAddBuff : public BaseBuff {
 public:
  using BaseBuff::BaseBuff;
  float DamageAddValue = 0;
  void Init() override;
  bool AddBuffCount() override;
};

class VulnerableBuff : public BaseBuff {
 public:
  using BaseBuff::BaseBuff;
  void Init() override;
  void OnBuffEnd() override;
};

// The jagged line of the lightning effect.
class ChainLightning : public engine::Component {
 public:
  float detail = 1;         // the smallest displacement that is still split
  float displacement = 15;  // sideways jitter of the first split
  engine::Vec3 EndPostion{0};
  engine::Vec3 StartPosition{0};
  float yOffset = 0;
  float MinDistance = 5;  // shorter lines are not drawn

  void DarwLightning();
  void ClearLine();
  void CollectLinPos(engine::Vec3 startPos, engine::Vec3 destPos, float displace);
  const std::vector<engine::Vec3>& Points() const { return points_; }

  void OnCreate() override;
  static void Describe(engine::Fields<ChainLightning>& f);

 private:
  std::vector<engine::Vec3> points_;
};
