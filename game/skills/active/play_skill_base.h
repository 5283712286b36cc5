#pragma once
// The player's active skills: plain objects, one per configured skill id, each built
// from one TablePlayerSkills row. The manager (PlayerSkillMgr) makes, enters, aborts
// and ticks them; PlaySkillBase holds what the four kinds share:
//
//   end --OnEnter--> start --(bullet time, when configured)--> exec --OnExit--> end
//
// and, around that, the visuals (effect children of the car model, robot animator
// triggers), the collider switch, the start and end buffs, the invincibility and
// end-shield buffs, the HP-bar and camera animations, and the recharge numbers the
// manager reads. Effect nodes die with the vehicle, so they are held by weak handles.
#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/ref.h"
#include "game/core/singleton.h"
#include "game/data/property_base.h"
#include "game/data/tables/weapon_rows.h"
#include "game/player/vehicle/player_skill_seams.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine
class NewCarController;
class VehicleController;
class BaseBuff;

enum class SkillType { Sprint = 0, ChangeWeapon = 1, ShowMould = 2, WeaponForward = 3 };
enum class BulletState { none = 0, enter = 1, stay = 2, exit = 3 };
enum class RestoreType { Time = 0, Energies = 1 };
enum class EffectType { Start = 0, Stay = 1, End = 2, Tag = 3 };
enum class AnimType { Start = 0, End = 1 };

using AnimTypeComparer = EnumKeyComparer<AnimType>;
using EffectTypeComparer = EnumKeyComparer<EffectType>;

// The loosely typed arguments of entering and aborting; only booleans occur.
using SkillArgs = std::vector<std::any>;

// The configuration of one active skill, read from its TablePlayerSkills row. Without
// a row every field keeps its empty default.
class PlayerSkillProperty : public Property::PropertyBase {
 public:
  PlayerSkillProperty() = default;
  explicit PlayerSkillProperty(uint32_t id) { init(id); }

  void init(uint32_t id) override;
  void initProperty();
  // One private copy per id; an entry stays empty for id 0 or a missing row.
  static std::vector<TableBuff> GetBuffsByIDs(const std::vector<uint32_t>& ids);

  const TablePlayerSkills* cfg = nullptr;
  uint32_t ID = 0;
  std::string SkillName;
  std::string SkillDes;
  uint32_t SkillType = 0;
  float SkillDuration = 0;
  int32_t RestoreType = 0;
  std::vector<float> RestoreArgs;
  int32_t MaxCount = 0;
  float DamageRate = 0;
  std::vector<float> Args;
  std::vector<float> Args1;
  std::vector<std::string> Args2;
  bool WeaponStop = false;
  float WeaponStopDelay = 0;
  int32_t InvincibleBuff = 0;
  int32_t EndInvincibleBuff = 0;
  std::vector<float> InvincibleAgrs;
  std::vector<TableBuff> StartBuffs;
  std::vector<TableBuff> EndBuffs;
  bool IsRender = false;
  bool IsCollider = false;
  std::vector<std::string> CheckLayer;
  std::vector<std::string> Triggers;
  std::vector<std::string> Effects;
  std::string VolumeStatus;
  bool IsUseTransState = false;
  std::string TransStates;
  bool EnableBulletTime = false;
  std::string BulletAniParam;
  float TimeScale = 0;
  float EnterBulletTime = 0;
  float continueTime = 0;
  float ExitBulletTime = 0;
  bool AutoExitBullet = false;
  bool ExitBulletExec = false;
  bool AllowInputScale = false;
  float delayByScale = 0;
};

class PlaySkillBase : public std::enable_shared_from_this<PlaySkillBase> {
 public:
  explicit PlaySkillBase(std::shared_ptr<PlayerSkillProperty> pros);
  virtual ~PlaySkillBase() = default;
  PlaySkillBase(const PlaySkillBase&) = delete;
  PlaySkillBase& operator=(const PlaySkillBase&) = delete;

  std::shared_ptr<PlayerSkillProperty> Pros;
  std::map<EffectType, engine::Ref<engine::Transform>, EffectTypeComparer> dicEffects;
  std::map<AnimType, std::string, AnimTypeComparer> dicAniParams;
  RestoreType _RestoreType = RestoreType::Time;
  int MaxCount = 0;
  int CurCount = 0;
  float RestoreTime = 0;
  float MinRestoreTime = 0;
  float RestoreTimeRate = 1;
  float MaxEnergies = 0;
  float EnergiesTimeOut = 0;
  float TimoutDropRate = 0;
  float DamageRate = 0;
  float Duration = 0;
  float Elapsed = 0;
  float TimeLeft = 0;
  float DurationRate = 1;
  SkillState state = SkillState::end;
  SkillType _SkillType = SkillType::Sprint;
  bool IsStopWeapon = false;
  std::function<void(SkillState)> StateCallBack;
  bool ContinueOnStay = false;
  std::shared_ptr<BaseBuff> InvincibleBuff;
  float bulletTimer = 0;
  BulletState _BulletStatus = BulletState::none;
  bool IsAbort = false;
  std::function<void(float)> ProcessFinCallBack;
  std::function<void(float)> ProcessCallBack;
  std::function<void(float)> ElapseCallBack;

  uint32_t ID() const { return Pros ? Pros->ID : 0; }
  bool EnableBulletTime() const { return Pros && Pros->EnableBulletTime; }
  bool HasEnded() const { return state == SkillState::end; }
  // The player's car actor, its movement and its current car model; null between battles.
  static NewCarController* carCtrller();
  static VehicleController* vp();
  static engine::GameObject* owner();

  // Not virtual: the manager's per-frame call while the skill runs or ContinueOnStay is set.
  void Update();

  virtual void InitEffect();
  virtual void InitAnimArgs();
  virtual void OnVisual(bool IsEnter);
  virtual void OnCollider(bool IsEnter);
  virtual void OnEnter(const SkillArgs& args);
  virtual void OnExcuteSkill();
  virtual void UpdateTimeLeft();
  virtual void OnStay() {}
  virtual void OnExit();
  virtual bool Reset() { return false; }
  virtual float AdditionSkill(float /*count*/) { return 0; }
  virtual bool OnAbort(const SkillArgs& args);
  virtual void EffectOpreate(EffectType type, bool IsPlay);
  virtual void PlayAnimation(AnimType type);
  virtual void AbortBullet();
  virtual bool AllowTimeScale() { return false; }
  virtual void UpdateProcess(float /*deltaTime*/) {}
  virtual float GetProcessNormalized() { return 1; }

  void AddBuff(const std::vector<TableBuff>& buffs);
  void AddBuff(const TableBuff& tableBuff, float damage);
  void Invincible(bool IsEnter);
  void CamEffect(bool IsEnter);
  void HPBarAnim(bool IsEnter);
  void SetTrigger(const std::string& triggerParam);
  void SetBool(const std::string& name, bool value);
  void BulletUpdate();
  // Leaving while bullet time is still on: the finish step's clean-up (time scale, the
  // animator bool, the timer) without going to exec, so the next use starts afresh.
  void EndBulletEarly();
  // The finish step's clean-up: full speed, the animator bool off, the timer back to 0.
  void FinishBullet();

  // Constructors cannot reach overrides: the manager calls this once the kind is built.
  void InitVisualTables();
};

// Whether an argument list holds a boolean anywhere, and the value of a boolean at `index`.
bool SkillArgsHaveBool(const SkillArgs& args);
bool SkillArgIsBool(const SkillArgs& args, size_t index, bool* value = nullptr);
