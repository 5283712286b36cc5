#pragma once
// The spawn point: a component inside a level segment, sub-room or challenge room
// that fields enemies of one TableNpc row. A first batch comes out all at once on
// its first running frame; refills are queued whenever too few of its enemies are
// alive and come out one at a time on the physics step, at most one per
// RefreshTime. Each enemy is taken from the enemy pool (or made from the row's
// template), wired (AI gate, level rates, growth or birth window, scale and
// facing, squad, summon and death notifications) and counted. Segments switch
// points on and off wave by wave (bUpdateEnemy) and take a wave as done when the
// kill progress of every point reaches 1.
//
// A point may remove its own object once its work is done, while its enemies are
// still out: the counters live in a SpawnTally that the enemies, the segment and
// the gate share, so kills go on counting after the object is gone.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/fields.h"
#include "engine/base/math.h"
#include "engine/base/ref.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"

struct TableNpc;
class BaseController;
class EnemyController;
struct EnemyLife;
namespace GroupAI {
class GroupAICaptain;
}
class BehaviorCondition;
class WorldlingLoadAsync;

enum class eUpdateEnemysType { eUpdateEnemysType_Common = 0, eUpdateEnemysType_Kill = 1, eUpdateEnemysType_Time = 2 };
enum class eKillTargetType { eKillTargetType_None = 0, eKillTargetType_Main = 1, eKillTargetType_Secondary = 2 };

// One spawn area: only the whole part of the radius is used; the centre's
// rotation and scale apply.
struct CircularSturct {
  float Radius = 0;
  engine::Ref<engine::Transform> center;
  static void Describe(engine::Fields<CircularSturct>& f);
};

// One enemy life in a point's or a gate's list: read live while the life runs,
// by its frozen figures once it is over.
struct SpawnedLife {
  engine::Ref<EnemyController> enemy;
  std::shared_ptr<EnemyLife> life;
  uint32_t enemyID = 0;
  // The enemy while this life runs; null once it is over or the object is gone.
  EnemyController* Live() const;
  float CurHP() const;
  float MaxHP() const;
  float CurArmor() const;
  float MaxArmor() const;
  uint32_t EnemyID() const;
};

// The drops handed to one spawn number of a point.
struct EnemyDropInfo {
  int32_t CoinCount = 0;
  std::optional<std::vector<uint32_t>> LootItemID;
  std::optional<std::vector<int32_t>> LootItemCount;
  uint32_t BattleItemID = 0;
  int32_t WeaponAccessoriesIndex = -1;
  uint32_t WeaponAccessoriesID = 0;
  void AddLootItem(uint32_t id, int32_t count);
};

// A point's counters: what its enemies, its segment and its gate read and write,
// also after the point's object is gone.
struct SpawnTally {
  int32_t index = 0;  // the launcher index; the point's enemies carry it
  int32_t UpdateThresholds = 0;
  int32_t MaxSummonObjectCount = 0;
  int32_t remainEnemyCount = 0;
  eKillTargetType targetType = eKillTargetType::eKillTargetType_Main;
  bool bUpdateEnemy = true;
  float allCount = 0;   // enemies spawned (summons not counted)
  float dieCount = 0;   // deaths while allCount <= UpdateThresholds, and summons that never came
  float dieCount2 = 0;  // deaths once allCount > UpdateThresholds
  float progress = 0;   // the point is cleared at >= 1

  // UpdateThresholds (or the spawned count without one), plus every summon that
  // can come, less those that may stay alive.
  float KillTotal() const;
  // Recomputes progress. A total of 0 or less gives 1: nothing is left to kill.
  void GetKillProgress();
  int32_t GetRemainEnemyCount() const;
  bool CheckKillEnough() const;
};

class UpdateEnemys : public engine::Component {
 public:
  static void Describe(engine::Fields<UpdateEnemys>& f);

  static constexpr float kUnsetHpRate = 100000.0f;  // an unset health rate, as the levels always had it
  static constexpr const char* SmallCoinItemModel = "Loot/GoldCoinDrop";
  static constexpr const char* MidCoinItemModel = "Loot/GoldBrickDrop";
  static constexpr const char* BigCoinItemModel = "Loot/GoldBrickThreeDrop";
  static constexpr const char* WeaponAccessoriesItemModel = "Loot/WeaponAccessories_Drop";
  static constexpr const char* DropItemModel = "Loot/Enemy_Drop_Item";

  // ---- settings (rooms write NpcID and the four counts before Init)
  int32_t InitEnemyCount = 0;
  int32_t UpdateCondition = 0;
  int32_t UpdateCount = 0;
  bool IsLoadAsync = false;
  float RefreshTime = 0.5f;
  float ViewDistance = 0;
  eUpdateEnemysType type = eUpdateEnemysType::eUpdateEnemysType_Common;
  float ConditionValue = 1;
  std::vector<engine::Ref<engine::GameObject>> StopRefreshOtherObject;
  std::vector<engine::Ref<engine::GameObject>> NextRefreshObject;
  std::vector<CircularSturct> ranges;
  std::vector<CircularSturct> summonRanges;
  bool IsDestroyOnRefreshFinished = false;
  int32_t NpcID = 0;
  float EnemyScale = 0;
  float EnemyYRotate = 0;
  bool IsBoss = false;
  engine::Ref<engine::Transform> EnemysParent;
  bool SequenceAddEnemy = false;
  engine::Ref<GroupAI::GroupAICaptain> AICaptain;

  // ---- state
  engine::Ref<BehaviorCondition> _BehaviorCondition;
  bool IsPaushEnemyAI = false;
  const TableNpc* m_EnemyCfg = nullptr;
  const engine::GameObject* m_EnemyModel = nullptr;  // a template, owned by the asset cache
  int32_t m_RefCount = 0;
  int32_t m_needAddCount = 0;
  std::vector<SpawnedLife> AllEnemys;
  float updateTime = 0;
  float MaxSplitBossHp = 0, MaxSplitBossArm = 0;
  int32_t CurPointIndex = 0;
  int32_t CoinCount = 0;
  float EnemyLevelDamageRate = 0, EnemyLevelHpRate = 0;
  bool bUpdateNextObjTime = true;
  engine::Ref<WorldlingLoadAsync> loader;
  std::optional<std::map<int32_t, EnemyDropInfo>> EnmeyDrops;
  bool bShowHp = false;
  bool Inited = false;

  // The counters, shared with the point's enemies and its segment.
  SpawnTally& Tally() { return *tally_; }
  const SpawnTally& Tally() const { return *tally_; }
  const std::shared_ptr<SpawnTally>& SharedTally() const { return tally_; }
  // Shorthands for the segments' reads and writes.
  float progress() const { return tally_->progress; }
  bool bUpdateEnemy() const { return tally_->bUpdateEnemy; }
  void SetUpdateEnemy(bool on) { tally_->bUpdateEnemy = on; }
  int32_t UpdateThresholds() const { return tally_->UpdateThresholds; }
  void SetUpdateThresholds(int32_t value) { tally_->UpdateThresholds = value; }
  int32_t remainEnemyCount() const { return tally_->remainEnemyCount; }
  int32_t index() const { return tally_->index; }

  // ---- operations
  void Init();
  void GetSummonCount(const TableNpc* row);
  void GetKillProgress() { tally_->GetKillProgress(); }
  bool CheckKillEnough() const { return tally_->CheckKillEnough(); }
  int32_t GetRemainEnemyCount() const { return tally_->GetRemainEnemyCount(); }
  void ActiveAllEnemys();
  engine::Vec3 GetRandomPoint(bool isSummon);
  void ExcuteUpdateEnemy(int32_t n);
  void AddEnemy();
  engine::GameObject* InstantiateEnemy(const engine::GameObject* mould);
  void InitEnemy(engine::GameObject* obj);
  void OnEnemySummon(EnemyController* e);
  void OnEnemyRebrith(EnemyController* enemy);
  void OnNextObjectActive();
  void OnEnemyLoaded(const engine::GameObject* mould) { m_EnemyModel = mould; }
  // Drops and boss bar.
  void SetCoinCount(int32_t count);
  bool SetHpDrop(float dropRate, uint32_t dropItemID);
  int32_t GetEnemyDropIndex();
  float GetEnemyHp(const TableNpc& row);
  float GetEnemyArm(const TableNpc& row);
  // What the boss bar shows: the totals less what every counted life has lost.
  struct BossBarValues {
    float hp = 0, hpRatio = 0;
    std::optional<float> armour, armourRatio;  // without armour totals, no armour bar
  };
  std::optional<BossBarValues> BossBar() const;

  // A death of one of the point's enemies (or their summons); also runs when the
  // point's object is gone, with `point` null.
  static void OnEnemyDeath(UpdateEnemys* point, const std::shared_ptr<SpawnTally>& tally, BaseController* unit);
  // The point's kills are complete without a last death (summons that never
  // came): it stops, and a boss point takes its bar away.
  static void OnKilledOut(UpdateEnemys* point, SpawnTally& tally);

  void OnCreate() override;
  void OnFrame() override;
  void OnPhysicsStep() override;

 private:
  void CountDown();
  void AttachDrops(EnemyController& enemy, const EnemyDropInfo& drops);
  void AddCoinDrops(EnemyController& enemy, int32_t coins);
  void UpdateBossBar();
  void ChainHandlers(EnemyController& enemy, bool countDeaths);
  void StartBossTotals();
  // Wires a summon of one of the point's enemies, also once the point is gone.
  static void FollowSummon(UpdateEnemys* point, const std::shared_ptr<SpawnTally>& tally, EnemyController* e);

  // Template values of the counters, handed to the tally on creation.
  int32_t settingsThresholds_ = 0;
  int32_t settingsRemain_ = 0;
  eKillTargetType settingsTarget_ = eKillTargetType::eKillTargetType_Main;

  std::shared_ptr<SpawnTally> tally_ = std::make_shared<SpawnTally>();
};

// Holds the AI of a point's first enemies until the player's vehicle comes
// within ConDis of it; then starts the listed tree groups.
class BehaviorCondition : public engine::Component {
 public:
  static void Describe(engine::Fields<BehaviorCondition>& f);
  enum class ConditionType { Player = 0, Both = 1 };

  ConditionType conditionType = ConditionType::Player;
  float ConDis = 0;
  std::vector<int32_t> BehaviorGroups;
  std::vector<SpawnedLife> enemyControllers;
  engine::Ref<engine::Transform> PlayerTrans;
  bool IsExcuted = false;

  void AddEnemy(EnemyController* enemy);
  void EnableBehavior();

  void OnStart() override;
  void OnFrame() override;
};

// Loads an enemy template in the background for its point. Templates loaded so
// are kept by name for the whole run.
class WorldlingLoadAsync : public engine::Component {
 public:
  static void Describe(engine::Fields<WorldlingLoadAsync>& f);
  std::string ModelName;
  engine::Ref<UpdateEnemys> RefreshEnemyPoint;

  void LoadObject();
  void ObjectLoaded(int index, const engine::GameObject* mould);
  // The run's loaded templates by name.
  static std::map<std::string, const engine::GameObject*, std::less<>>& loadedObjectDic();
};
