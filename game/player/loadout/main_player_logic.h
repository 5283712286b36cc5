#pragma once
// The player's loadout and progression: which car ("role") and pilot, in which
// skin, with which weapons on which mount points and which equipment, and the
// player's experience, stamina and battle-pass experience. One object for the
// whole run, under the scene manager (SceneMgr::MainPlayer); the player's battle
// actor lives on the same object.
//
// Garage and item-window operations save the main player record right after the
// change. Battle-time changes (temporary weapons, accessories, passive skills and
// the reward pool) never reach the save, and neither does anything while a trial
// car is current.
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "engine/animation/curve.h"
#include "engine/base/ref.h"
#include "engine/scene/component.h"
#include "game/player/loadout/weapon_data_info.h"
#include "game/skills/passive/passive_skill_types.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine
struct TableCar;
struct TableCarDriver;
struct TableWeapon;
class NewCarController;
class WeaponController;
class EquipItemBase;
class PassiveSkillBase;
class BattleItemPool;
struct BattleRewardItem;
enum class eCarGrowthType;
namespace Property {
class CarProperty;
class DirverProperty;
class WeaponProperty;
}  // namespace Property

// The kind of number an equipment row raises (its ParamTypes column).
enum class eEqiupParamType { None = 0, Hp = 1, SkillAttack = 2, Max = 3 };

class MainPlayerLogic : public engine::Component {
 public:
  static void Describe(engine::Fields<MainPlayerLogic>& f);
  MainPlayerLogic();
  ~MainPlayerLogic() override;

  static constexpr int MAXWEAPONCOUNT = 2;  // weapon kinds that may be mounted together
  static constexpr int MAXEQIUPCOUNT = 6;   // equipment slots

  std::vector<const TableCar*> CarCfgList;                  // a garage car index is a position here
  std::vector<const TableCarDriver*> DriverCfgList;         // a pilot index is a position here
  uint32_t CurrentCarID = 0;                                // the car last built by SelectCar
  std::map<int, engine::Curve> CurveDatas;                  // the numbered curves the sprint skills read
  std::shared_ptr<Property::DirverProperty> CurrentDriver;  // null until the first pilot choice
  int MaxAccessorieCount = 0;                               // the level's accessory limit, set by the battle modes
  bool IsLevelUp = false;                                   // the last experience gain raised the player level
  int OldPlayerLevel = 0;                                   // the level before it

  // --- The actor and its car
  NewCarController* _CarController();
  engine::GameObject* CarObject();
  // The actor's car stats; null before the first car.
  Property::CarProperty* CarProperty();

  std::map<int, engine::Ref<engine::GameObject>>& Carweapons() { return _CarWeapons; }
  std::map<int, engine::Ref<WeaponController>>& CarWeaponCtrlers() { return _CarWeaponCtrlers; }
  std::map<int, stWeaponDataInfo>& CarweaponDatas() { return _CarWeaponDatas; }
  std::vector<std::shared_ptr<EquipItemBase>>& CarEquipDatas() { return _CarEquipDatas; }

  // --- Creation
  void InitMainPlayer();
  void OnCreate() override;
  void OnDestroy() override;

  // --- Car, pilot and skin
  void SelectDefaultCar();
  void SelectCarDriverByIndex(int index, int skinindex);
  void SelectCarByIndex(int index, int skinindex);
  // Builds the car model; the save is not touched.
  void SelectCar(uint32_t carID, int carAppearanceIndex);
  void DestroyCarObject();
  // False (and no change) when the saved current car has no car.
  bool SelectCarByData();
  // A trial car with a fixed loadout; nothing of it reaches the save.
  void SelectTempCar(uint32_t CarID, int CarSkinIndex, const std::vector<uint32_t>& Weapons,
                     const std::vector<uint32_t>& Equips);
  void SelectCurrentRoleSkin(int skinIndex, uint32_t skinID);
  bool HasCarDataByIndex(int index) const;
  bool HasCarDataByID(uint32_t carID) const;
  bool HasCarSkin(uint32_t carID, uint32_t skinID);
  void AddCarSkin(uint32_t carID, uint32_t skinID);
  bool IsDefaultSkin(uint32_t carID, uint32_t skinID) const;
  void DriverLevelUp();

  // --- Weapons
  void ResetCarWeapon();
  void ResetCarWeaponData();
  // Re-creates weapon objects that the recorded mounts lack.
  void UpdateEquips();
  uint32_t UnEquipWeapon(int weaponindex, bool deletedata);
  void UnEquipWeaponBySlot(int slot);
  void UnEquipCarWeaponByID(uint32_t WeaponItemID);
  void ClearCarWeapons();
  void SaveRoleWeapon();
  bool CheckWeaponCanEquip(uint32_t WeaponID);
  void EquipCarWeaponByPosition(uint32_t WeaponID, int position);
  void ExchangeCarWeaponByPosition(int pos1, int pos2);
  void EquipCarWeapon(uint32_t WeaponID, int WeaponIndex);
  bool HasFullWeapon();
  bool IsWeaponEquiped(uint32_t WeaponUniqueID);
  void SetWeaponLevel(int slot, int level);
  bool HasNextLevel(uint32_t /*weaponID*/) const { return false; }
  void EquipTempCarWeapon(const std::vector<uint32_t>& weaponIds, int RemainCount);
  void ReduceTempWeaponUseCount(int count);
  int TempWeaponRemainCount() const { return tempWeaponRemainCount_; }
  int GetFirstWeaponIndexBySlot(int slot);
  uint32_t GetWeaponItemIDBySlot(int slot);
  uint32_t GetWeaponIDBySlot(int index);
  std::shared_ptr<Property::WeaponProperty> GetWeaponProperty();
  int GetWeaponIndexByID(uint32_t WeaponID);
  std::vector<uint32_t> GetWeaponIDs();
  uint32_t GetInitialItemCorrelationID(uint32_t itemID);
  void PaushWeapon(bool bPaush);
  void PaushWeaponByIndex(int index, bool bPaush);
  void ShowWeaponRangeRender(bool bShow);
  void ShowWeaponChangeMaterialEffect();
  void HideWeaponChangeMaterialEffect();

  // --- Equipment
  void ResetCarEquipData();
  void ResetRoleEquipData();
  void SetCarEquipByData();
  void MainPlayerEquipItem(uint32_t UniqueID);
  void MainPlayerUnEqiupItem(int slot);
  void ResetCarPropertyByEquip(eEqiupParamType type);
  void SaveRoleEquip();
  void EquipCarEquipByPosition(uint32_t EquipID);
  void UnEquipCarEquipByPosition(int position);
  void UnEquipCarEquipByID(uint32_t EquipID);
  bool CheckEquipCanEquip(uint32_t EquipID, int index);
  bool IsEquipEquiped(uint32_t EquipUniqueID);
  float GetEquipAddValue(eEqiupParamType type) const;
  void SetEquipLevel(int slot, int level);

  // --- Growth, experience, stamina, battle pass
  float GetCarGrowthData(eCarGrowthType type);
  void ResetCarPropertyByGrowthData();
  // Does not save: the callers do.
  void AddPlayerExp(int exp);
  void AddPlayerStrength(int value);
  void OnAddTokenExp(int exp);
  int GetTokenAwardCount();

  // --- In-battle passive skills (held in pick order; two may share an ID)
  std::vector<std::shared_ptr<PassiveSkillBase>>& PassiveSkills() { return _PassiveSkills; }
  const std::vector<std::shared_ptr<PassiveSkillBase>>& PassiveSkills() const { return _PassiveSkills; }
  std::vector<int> ShowEffectTypes;  // the aura kinds shown in this physics step
  // Gains the skill and tells the battle mode and the HUD; a refused pick is logged.
  void PickUpPassiveSkill(uint32_t skillID);
  // The gain itself, by the held skill's relation: false when refused.
  bool AddPassiveSkill(uint32_t skillID);
  PassiveSkillBase* GetPassiveSkillByType(ePassiveSkillType type);
  void ResetAllPassiveSkill();
  // Uses up one pick of the type (a spent extra revive).
  void ReducePassiveSkillCount(ePassiveSkillType type);
  void NotifyPassiveSkillEquipChange();
  void ClearPassiveSkill();
  // The player holds the skill's maximum.
  bool CheckPassiveSkillCount(uint32_t skillID);

  // --- In-battle weapon accessories (groups, given to every mounted weapon)
  void AddWeaponAccessories(uint32_t AccessoriesID);
  void ClearWeaponAccessories();
  // The group is at its maximum.
  bool CheckWeaponAccessorieCount(uint32_t AccessorieID);
  int GetWeaponAccessorieCount(uint32_t AccessoriesID);
  int GetWeaponAccessorieCountByWeaponIndex(int index, uint32_t AccessoriesID);
  uint32_t GetAccessorieWeaponID();

  // --- The level's reward pool
  std::shared_ptr<BattleItemPool> PlayerBattleItemPool;  // made by the first battle
  // One weighted draw: the pool's own entry, or null.
  std::shared_ptr<BattleRewardItem> GetAccessoriesInPool(bool bHighLevel);
  // A draw that does not make a third of two equal items; null when the pool has no other.
  std::shared_ptr<BattleRewardItem> GetDifferentItem(const BattleRewardItem& item1, const BattleRewardItem& item2,
                                                     bool bHighLevel);
  // Takes an item the player holds at its maximum out of both lists.
  void RemoveBattleItemFromPool(const BattleRewardItem& item);

  // --- The player's strength, for the enemies' level scaling
  float GetWeaponAtkIntensity();
  int GetPlayerAccAndSkillCount();

  void OnStart() override;
  void OnPhysicsStep() override;

 private:
  void InitCarList();
  void ResetRoleWeaponData();
  void SetCarWeaponByData();
  void EquipWeapon(const TableWeapon& weaponData, int index, uint32_t itemID);
  // Takes off the weapon objects of the given mount indices (clearing their records
  // when deletedata); how many went, and the last one's weapon ID.
  int RemoveWeapons(const std::vector<int>& indices, bool deletedata, uint32_t& lastWeaponID);
  // The robot rig's transforms for one mount index, or null.
  enum class RigPoints { Weapon, Aim, AimOrigin, Range };
  engine::Transform* RigPoint(RigPoints which, int index);
  engine::Transform* GetWeaponMountPoint(int index);
  engine::Transform* GetWeapontAimPoint(int index);
  engine::Transform* GetWeapontAimOrigin(int index);
  engine::Transform* GetWeaponRangeParent(int index);
  void SetWeaponPosition(engine::Transform& weapon);
  std::vector<int> GetWeaponIndexBySlot(int slotindex);
  std::vector<int> GetSameSlotByIndex(int index);
  int GetSameWeaponCount(uint32_t InitialWeaponID);
  WeaponController* ControllerAt(int index);
  const TableCar* CurrentCarRow() const;
  void ResetMountedWeaponHurt();
  // HP and skill attack after the equipment of a newly chosen car is in place.
  void ResetCarStats();
  void AddTokenExp(int exp);
  void UpdatePassiveSkills();
  void OnRobotTransformChanged(bool bChanged);
  void OnReverseChanged(bool bChanged);
  // Switches the held skills of one condition by their trigger lists.
  void TriggerConditionSkills(ePassiveSkillCondition condition, bool value);
  void RemovePassiveSkill(const std::shared_ptr<PassiveSkillBase>& skill);
  void InitBattleItemDropPool();

  std::vector<std::shared_ptr<PassiveSkillBase>> _PassiveSkills;

  int tempWeaponRemainCount_ = 0;
  std::vector<uint32_t> TempCarWeaponIDs;
  engine::Ref<NewCarController> m_CarController;
  std::map<int, engine::Ref<engine::GameObject>> _CarWeapons;
  std::map<int, engine::Ref<WeaponController>> _CarWeaponCtrlers;
  std::map<int, stWeaponDataInfo> _CarWeaponDatas;
  std::vector<std::shared_ptr<EquipItemBase>> _CarEquipDatas;
};
