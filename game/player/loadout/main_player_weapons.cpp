// Weapons on the car's mount points: building them from the save, the garage's
// equip, swap and remove, upgrades, battle controls and temporary weapons.
#include <algorithm>

#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"
#include "game/battle_ui/battle_ui.h"
#include "game/core/blog.h"
#include "game/core/common_function.h"
#include "game/core/event_manager.h"
#include "game/core/game_pool.h"
#include "game/core/scene_mgr.h"
#include "game/data/data_cache.h"
#include "game/data/server_data_manager.h"
#include "game/data/tables.h"
#include "game/menus/items/item_manager.h"
#include "game/player/accessories/accessories_property.h"
#include "game/player/accessories/weapon_accessories.h"
#include "game/player/loadout/car_property.h"
#include "game/player/loadout/main_player_logic.h"
#include "game/player/vehicle/new_car_controller.h"
#include "game/player/vehicle/robot_info.h"
#include "game/player/vehicle/vehicle_controller.h"
#include "game/player/weapons/weapon_controller.h"
#include "game/player/weapons/weapon_property.h"
#include "game/services/analytics_services.h"

namespace {

ServerDatas::ServerMainPlayerData& Profile() { return ServerDataManager::I().MainPlayerData(); }

// The weapon row an inventory item stands for.
const TableWeapon* WeaponRowOf(const std::shared_ptr<ItemBase>& item) {
  // A null item is accepted, so the result of an inventory lookup can be passed straight in. Null
  // back means there is nothing to mount.
  if (!item || !item->ItemCfg) return nullptr;
  return Table::DataCache::Get<TableWeapon>(item->ItemCfg->CorrelationID);
}

// Searches without inserting, unlike operator[]. An entry added by a mere question would count as
// a mount the car does not have.
template <class Map>
auto* Lookup(Map& map, int key) {
  auto found = map.find(key);
  return found == map.end() ? nullptr : &found->second;
}

}  // namespace

// The car's mount layout: the row of the car last built, the same row its stats came from.
const TableCar* MainPlayerLogic::CurrentCarRow() const { return Table::DataCache::Get<TableCar>(CurrentCarID); }

WeaponController* MainPlayerLogic::ControllerAt(int index) {
  auto* ref = Lookup(_CarWeaponCtrlers, index);
  return ref ? ref->Get() : nullptr;
}

// The order matters: the first call creates the entry for each mount, and EquipWeapon refuses an
// index without one. CurrentCarID and the vehicle's rig must already be in place, as the mounts
// are looked up through them.
void MainPlayerLogic::ResetCarWeapon() {
  ResetCarWeaponData();
  SetCarWeaponByData();
}

// Gives the three maps the same keys, 0 up to the mount count less one, which the loops by index
// elsewhere rely on. The maps are simply cleared; no weapon object is destroyed here. The old
// records go too, so accessories do not pass on through this path.
void MainPlayerLogic::ResetCarWeaponData() {
  _CarWeaponDatas.clear();
  _CarWeaponCtrlers.clear();
  _CarWeapons.clear();
  const TableCar* car = CurrentCarRow();
  if (!car) return;
  const std::vector<int32_t>& slots = car->WeaponMountPointIndex;
  for (int i = 0; i < car->WeaponMountPointCount; ++i) {
    _CarWeapons[i] = nullptr;
    _CarWeaponCtrlers[i] = nullptr;
    stWeaponDataInfo data;
    // Mounts with the same slot number form a group that is armed and stripped together. With
    // slots {0, 0, 1}, mounts 0 and 1 share slot 0 and mount 2 is slot 1. A mount beyond the list
    // uses its own index as slot.
    data.weaponSlot = i < static_cast<int>(slots.size()) ? slots[i] : i;
    _CarWeaponDatas[i] = data;
  }
}

void MainPlayerLogic::ResetRoleWeaponData() {
  const auto& role = Profile().CurrentRole();
  if (!role) return;
  const TableCar* car = CurrentCarRow();
  // A negative count is held at 0, since converted to a vector size it would become enormous.
  role->CarWeaponIDs = std::vector<uint32_t>(car ? std::max(car->WeaponMountPointCount, 0) : 0, 0);
}

// The place in the saved list is the mount index, and 0 marks an empty mount. IDs that no longer
// lead to a weapon row are passed over, leaving that mount bare.
void MainPlayerLogic::SetCarWeaponByData() {
  const auto& role = Profile().CurrentRole();
  if (!role) return;
  if (!role->CarWeaponIDs) {
    ResetRoleWeaponData();
    return;
  }
  // A copy, so the loop keeps its own list even if the role's is assigned anew meanwhile.
  const std::vector<uint32_t> saved = *role->CarWeaponIDs;
  for (size_t i = 0; i < saved.size(); ++i) {
    if (saved[i] == 0) continue;
    if (const TableWeapon* row = WeaponRowOf(ItemManager::I().GetItem(saved[i])))
      EquipWeapon(*row, static_cast<int>(i), saved[i]);
  }
}

// Arms a single mount, not its group, and does not save; callers loop over the group and save
// once. An itemID of 0 means a weapon without an inventory item, for which the level, initial ID,
// accessories and range parent are not set. The object is taken from the pool first, so the early
// exits after that have to destroy it.
void MainPlayerLogic::EquipWeapon(const TableWeapon& weaponData, int index, uint32_t itemID) {
  engine::GameObject* obj = GamePool::I().GetObject(weaponData.weaponModel);
  if (!obj) return;
  engine::Transform* mount = GetWeaponMountPoint(index);
  engine::Transform* aim = GetWeapontAimPoint(index);
  engine::Transform* origin = GetWeapontAimOrigin(index);
  // A weapon with nowhere to hang, or on a mount index the car lacks, would
  // float in the level unrecorded.
  if (!mount || !_CarWeaponDatas.contains(index)) {
    world().Destroy(obj);
    return;
  }
  obj->transform().SetParent(mount, false);
  SetWeaponPosition(obj->transform());
  Common::CommonFunction::SetObjectTag(obj, "Player");

  // Worked on as a copy and written back at the end, so a failed item lookup leaves the mount's
  // record as it was. The slot number is carried over unchanged.
  stWeaponDataInfo d = _CarWeaponDatas[index];
  d.weaponID = weaponData.ID;
  d.itemID = itemID;
  // Kept before the record's property is replaced below, as it is the source of the accessories to
  // pass on.
  const std::shared_ptr<Property::WeaponProperty> old = d.property;
  WeaponController* ctrl = obj->GetComponent<WeaponController>();
  if (ctrl && ctrl->_WeaponProperty) {
    const std::shared_ptr<Property::WeaponProperty>& record = ctrl->_WeaponProperty;
    if (itemID != 0) {
      std::shared_ptr<ItemBase> item = ItemManager::I().GetItem(itemID);
      if (!item) {
        BLog::LogError("装备武器出错，武器道具ID没有找到，唯一ID:{}", itemID);
        world().Destroy(obj);
        return;
      }
      record->InitialItemID = GetInitialItemCorrelationID(itemID);
      // The level first: it recomputes the damage, which the accessories then raise.
      record->SetWeaponLevel(item->ItemLevel);
      // The accessories of the weapon last mounted here pass on. The car-wide
      // armour was given once, when it was picked, and is not given again.
      if (old)
        for (const auto& accessory : old->AccessoriesPropertys())
          WeaponAccessories::AddAccessories(*record, accessory->GroupID, false);
      ctrl->SetWeaponRangeParent(GetWeaponRangeParent(index));
    }
    ctrl->AimPoint = aim;
    ctrl->AimOrigin = origin;
    // The record and the controller share one property object, so a change of level through either
    // is seen by both.
    d.property = record;
    ctrl->ShowWeaponRange(false);
  } else {
    BLog::LogError("初始化武器数据出错！");
  }
  _CarWeaponCtrlers[index] = ctrl;
  _CarWeaponDatas[index] = d;
  _CarWeapons[index] = obj;
  // Once the new record is stored, so the skills' weapon tables include it.
  NotifyPassiveSkillEquipChange();
}

// Walks from the car controller to the vehicle and its rig, and gives null if a link is missing.
// Both ends of the index range are checked here, because the callers test just the upper one, and
// then merely log.
engine::Transform* MainPlayerLogic::RigPoint(RigPoints which, int index) {
  NewCarController* actor = m_CarController.Get();
  VehicleController* vehicle = actor ? actor->vp.Get() : nullptr;
  RobotInfo* rig = vehicle ? vehicle->robotInfo.Get() : nullptr;
  if (!rig || index < 0) return nullptr;
  const auto& points = which == RigPoints::Weapon      ? rig->WeaponPoints
                       : which == RigPoints::Aim       ? rig->AimPoints
                       : which == RigPoints::AimOrigin ? rig->AimOrigins
                                                       : rig->WeaponRangePoints;
  if (index >= static_cast<int>(points.size())) return nullptr;
  return points[index].Get();
}

// The index is compared with the number of mounts: with three mounts, 3 is the first one out of
// range. That check logs and goes on, leaving RigPoint to return null.
engine::Transform* MainPlayerLogic::GetWeaponMountPoint(int index) {
  if (index >= static_cast<int>(_CarWeaponDatas.size())) BLog::LogError("GetWeaponMountPoint index越界");
  engine::Transform* point = RigPoint(RigPoints::Weapon, index);
  if (!point) BLog::LogError("装备武器失败,武器挂点没找到");
  return point;
}

// A missing aim point comes back as null without a log entry, and EquipWeapon does not refuse a
// weapon for it, unlike a missing mount point.
engine::Transform* MainPlayerLogic::GetWeapontAimPoint(int index) {
  if (index >= static_cast<int>(_CarWeaponDatas.size())) BLog::LogError("GetWeapontAimPoint index越界");
  return RigPoint(RigPoints::Aim, index);
}

engine::Transform* MainPlayerLogic::GetWeapontAimOrigin(int index) {
  if (index >= static_cast<int>(_CarWeaponDatas.size())) BLog::LogError("GetWeapontAimPoint index越界");
  return RigPoint(RigPoints::AimOrigin, index);
}

engine::Transform* MainPlayerLogic::GetWeaponRangeParent(int index) {
  engine::Transform* point = RigPoint(RigPoints::Range, index);
  if (!point) BLog::LogError("装备武器失败,武器挂点没找到");
  return point;
}

// Sets the local pose and scale, so the weapon sits exactly on its mount whatever values the
// object came with.
void MainPlayerLogic::SetWeaponPosition(engine::Transform& weapon) {
  weapon.SetLocalPose(engine::Vec3(0), engine::Quat(1, 0, 0, 0));
  weapon.SetLocalScale(engine::Vec3(1));
}

// Creates the objects for mounts whose record names a weapon but which hold none, as after a
// removal that kept the data. Mounts already armed are passed over, so a repeated call does not
// double them.
void MainPlayerLogic::UpdateEquips() {
  if (_CarWeapons.size() != _CarWeaponDatas.size()) BLog::LogError("装备系统出错，武器实际数量和武器数据不符!");
  NewCarController* actor = m_CarController.Get();
  for (auto& [i, data] : _CarWeaponDatas) {
    if (data.weaponID == 0) continue;
    if (auto* held = Lookup(_CarWeapons, i); held && *held) continue;
    const TableWeapon* row = Table::DataCache::Get<TableWeapon>(data.weaponID);
    if (!row) continue;
    engine::GameObject* obj = GamePool::I().GetObject(row->weaponModel);
    if (!obj) continue;
    if (VehicleController* vehicle = actor ? actor->vp.Get() : nullptr;
        vehicle && (vehicle->RobotParent || vehicle->CarParent)) {
      engine::Transform* mount = GetWeaponMountPoint(i);
      if (!mount) {
        world().Destroy(obj);
        BLog::LogError("装备武器出错,没有找到对应的武器挂点!");
        return;
      }
      obj->transform().SetParent(mount, false);
      SetWeaponPosition(obj->transform());
    }
    Common::CommonFunction::SetObjectTag(obj, "Player");
    _CarWeapons[i] = obj;
    WeaponController* ctrl = ControllerAt(i);
    if (!ctrl) {
      ctrl = obj->GetComponent<WeaponController>();
      _CarWeaponCtrlers[i] = ctrl;
    }
    if (!ctrl) continue;
    ctrl->AimPoint = GetWeapontAimPoint(i);
    ctrl->AimOrigin = GetWeapontAimOrigin(i);
    // The stored property replaces the one the new object came with, so the level and accessories
    // gained earlier are kept.
    ctrl->_WeaponProperty = data.property;
    ctrl->SetWeaponRangeParent(GetWeaponRangeParent(i));
    SceneBase* mode = SceneMgr::I().CurrentScene();
    // The range display is for battle scenes; elsewhere, or with no current scene, it is hidden.
    ctrl->ShowWeaponRange(mode && mode->IsBattleScene());
  }
  InitBattleItemDropPool();
}

// Shared by the removal methods. With deletedata false the record stays, so UpdateEquips can
// rebuild the weapon or EquipWeapon can take over its accessories. lastWeaponID is written just
// when something comes off, so callers set it to 0 first.
int MainPlayerLogic::RemoveWeapons(const std::vector<int>& indices, bool deletedata, uint32_t& lastWeaponID) {
  int removed = 0;
  for (int k : indices) {
    auto* held = Lookup(_CarWeapons, k);
    if (!held || !*held) continue;
    engine::GameObject* obj = held->Get();
    WeaponController* ctrl = ControllerAt(k);
    if (!ctrl) ctrl = obj->GetComponent<WeaponController>();
    if (!ctrl) continue;
    lastWeaponID = ctrl->WeaponID;
    ++removed;
    world().Destroy(obj);
    *held = nullptr;
    if (deletedata) _CarWeaponDatas[k].empty();
  }
  // Sent once after the loop, when the records are settled, rather than for each weapon.
  if (removed > 0) NotifyPassiveSkillEquipChange();
  return removed;
}

// Takes off the whole group of the given mount. With slots {0, 0, 1}, index 1 strips mounts 0 and
// 1 and returns the WeaponID of the last one removed; 0 means nothing came off. Saving is left to
// the caller.
uint32_t MainPlayerLogic::UnEquipWeapon(int weaponindex, bool deletedata) {
  auto* held = Lookup(_CarWeapons, weaponindex);
  if (!held || !*held) return 0;
  const std::vector<int> group = GetSameSlotByIndex(weaponindex);
  if (group.empty()) return 0;
  uint32_t last = 0;
  RemoveWeapons(group, deletedata, last);
  return last;
}

void MainPlayerLogic::UnEquipWeaponBySlot(int slot) {
  uint32_t last = 0;
  // Nothing came off, so the save and the event are skipped.
  if (RemoveWeapons(GetWeaponIndexBySlot(slot), true, last) == 0) return;
  SaveRoleWeapon();
}

void MainPlayerLogic::UnEquipCarWeaponByID(uint32_t WeaponItemID) {
  for (const auto& [index, data] : _CarWeaponDatas) {
    if (data.itemID != WeaponItemID) continue;
    UnEquipWeaponBySlot(data.weaponSlot);
    // One match is enough, as the call above already strips the other mounts of that slot.
    return;
  }
}

void MainPlayerLogic::ClearCarWeapons() {
  if (_CarWeapons.empty()) return;
  const int count = static_cast<int>(_CarWeapons.size());
  // Removing one mount also empties the rest of its group, so the check is made again at each
  // index. The save comes once, after the loop.
  for (int i = 0; i < count; ++i)
    if (auto* held = Lookup(_CarWeapons, i); held && *held) UnEquipWeapon(i, true);
  SaveRoleWeapon();
}

// SetCarWeaponByData reads the place in this list as the mount index, so entries must go in by
// ascending index with none skipped, even for empty mounts. It must not run while temporary
// weapons are mounted: their IDs would replace the list that ReduceTempWeaponUseCount restores
// from.
void MainPlayerLogic::SaveRoleWeapon() {
  auto& player = Profile();
  if (const auto& role = player.CurrentRole()) {
    std::vector<uint32_t> ids;
    for (const auto& [index, data] : _CarWeaponDatas) ids.push_back(data.itemID);
    role->CarWeaponIDs = std::move(ids);
  }
  player.SaveData();
  BrindleUI::EventManager::DispatchEvent(BrindleUI::GameEventType::PlayerWeaponChanged);
}

// Goes from the inventory item to its InitialItemID, then to that item row's CorrelationID, which
// callers use as a weapon row ID. A break in the chain is logged and gives 0.
uint32_t MainPlayerLogic::GetInitialItemCorrelationID(uint32_t itemID) {
  std::shared_ptr<ItemBase> item = ItemManager::I().GetItem(itemID);
  const TableItem* initial =
      item && item->ItemCfg ? Table::DataCache::Get<TableItem>(item->ItemCfg->InitialItemID) : nullptr;
  if (!initial) {
    BLog::LogError("获得道具原始ID出错 ItemID:{}", itemID);
    return 0;
  }
  return initial->CorrelationID;
}

// Lists one ID per weapon kind, not per mount. If mounts hold weapons 11, 11, 12 and 21, and 11
// and 12 share a subtype, the result is 11 and 21. Weapons without an inventory item are left out.
std::vector<uint32_t> MainPlayerLogic::GetWeaponIDs() {
  std::vector<uint32_t> ids;
  std::vector<int> kinds;
  for (const auto& [index, data] : _CarWeaponDatas) {
    if (data.itemID == 0) continue;
    const uint32_t w = GetInitialItemCorrelationID(data.itemID);
    const TableWeapon* row = Table::DataCache::Get<TableWeapon>(w);
    if (!row) continue;
    if (std::find(ids.begin(), ids.end(), w) != ids.end()) continue;
    if (std::find(kinds.begin(), kinds.end(), row->weaponSubType) != kinds.end()) continue;
    ids.push_back(w);
    kinds.push_back(row->weaponSubType);
  }
  return ids;
}

// Counts mounts, not slots, and compares subtypes, so different weapons of one kind add up.
int MainPlayerLogic::GetSameWeaponCount(uint32_t InitialWeaponID) {
  if (InitialWeaponID == 0) return 0;
  const TableWeapon* row = Table::DataCache::Get<TableWeapon>(InitialWeaponID);
  if (!row) return 0;
  int count = 0;
  for (const auto& [index, data] : _CarWeaponDatas) {
    if (!data.property) continue;
    const TableWeapon* mounted = Table::DataCache::Get<TableWeapon>(data.weaponID);
    if (mounted && mounted->weaponSubType == row->weaponSubType) ++count;
  }
  return count;
}

// The limit is on kinds of weapon. Below MAXWEAPONCOUNT everything may go on; at the limit, just a
// kind that is already mounted. WeaponID is a weapon row ID here, not an inventory ID.
bool MainPlayerLogic::CheckWeaponCanEquip(uint32_t WeaponID) {
  const std::vector<uint32_t> ids = GetWeaponIDs();
  if (static_cast<int>(ids.size()) < MAXWEAPONCOUNT) return true;
  if (std::find(ids.begin(), ids.end(), WeaponID) != ids.end()) return true;
  // GetWeaponIDs keeps one ID per kind, so a second weapon of a mounted kind is missing from that
  // list and is recognised by its subtype here.
  return GetSameWeaponCount(WeaponID) > 0;
}

// WeaponID is the item's unique inventory ID and position is a slot. One item arms every mount of
// the group, so they all record the same ID.
void MainPlayerLogic::EquipCarWeaponByPosition(uint32_t WeaponID, int position) {
  const std::vector<int> group = GetWeaponIndexBySlot(position);
  std::shared_ptr<ItemBase> item = ItemManager::I().GetItem(WeaponID);
  const TableWeapon* row = WeaponRowOf(item);
  // Checked before the removal, so an ID without a weapon leaves the mounted ones in place.
  if (!row) return;
  // The whole group comes off before anything goes on: removing mount by mount
  // would take off the weapon just put on a mount before it.
  uint32_t last = 0;
  RemoveWeapons(group, true, last);
  for (int k : group) EquipWeapon(*row, k, item->ItemUniqueID);
  SaveRoleWeapon();
}

// The positions are mount indices here, not slots. An empty side is allowed: the other weapon then
// just moves across.
void MainPlayerLogic::ExchangeCarWeaponByPosition(int pos1, int pos2) {
  const stWeaponDataInfo* d1 = Lookup(_CarWeaponDatas, pos1);
  const stWeaponDataInfo* d2 = Lookup(_CarWeaponDatas, pos2);
  // IDs and rows are read before the removals, which clear the records. Afterwards d1 and d2
  // merely tell whether the mount exists.
  const uint32_t id1 = d1 ? d1->itemID : 0;
  const uint32_t id2 = d2 ? d2->itemID : 0;
  const TableWeapon* row1 = WeaponRowOf(ItemManager::I().GetItem(id1));
  const TableWeapon* row2 = WeaponRowOf(ItemManager::I().GetItem(id2));
  UnEquipWeapon(pos1, true);
  UnEquipWeapon(pos2, true);
  if (row1 && d2) EquipWeapon(*row1, pos2, id1);
  if (row2 && d1) EquipWeapon(*row2, pos1, id2);
  SaveRoleWeapon();
}

// WeaponID is a weapon row ID here and no inventory item is involved, so the mounts record an
// itemID of 0. Nothing is saved, and lookups that ask for an item, such as GetWeaponIDs, pass
// these weapons over.
void MainPlayerLogic::EquipCarWeapon(uint32_t WeaponID, int WeaponIndex) {
  const TableCar* car = CurrentCarRow();
  if (!m_CarController || !car || WeaponIndex >= car->WeaponMountPointCount) return;
  const TableWeapon* row = Table::DataCache::Get<TableWeapon>(WeaponID);
  if (!row) return;
  for (int k : GetSameSlotByIndex(WeaponIndex)) EquipWeapon(*row, k, 0);
}

// True as soon as one mount has a weapon, not when they all do.
bool MainPlayerLogic::HasFullWeapon() {
  for (const auto& [index, data] : _CarWeaponDatas)
    if (data.weaponID != 0) return true;
  return false;
}

bool MainPlayerLogic::IsWeaponEquiped(uint32_t WeaponUniqueID) {
  for (const auto& [index, data] : _CarWeaponDatas)
    if (data.itemID == WeaponUniqueID) return true;
  return false;
}

// Raises every armed mount of the slot. The inventory item's ItemLevel is not touched here, yet
// EquipWeapon reads the level from it, so the item has to be raised as well for the level to
// outlast a remount.
void MainPlayerLogic::SetWeaponLevel(int slot, int level) {
  for (int k : GetWeaponIndexBySlot(slot)) {
    auto* held = Lookup(_CarWeapons, k);
    // A swap can leave a mount of the group empty: there is nothing to upgrade.
    if (!held || !*held) continue;
    WeaponController* ctrl = ControllerAt(k);
    if (!ctrl) {
      ctrl = held->Get()->GetComponent<WeaponController>();
      _CarWeaponCtrlers[k] = ctrl;
    }
    if (!ctrl || !ctrl->_WeaponProperty) continue;
    AnalyticsServices::I().Tap_WeaponUpgrade(static_cast<int>(ctrl->WeaponID), level);
    ctrl->_WeaponProperty->SetWeaponLevel(level);
    stWeaponDataInfo d = _CarWeaponDatas[k];
    // Copied across before the stored property is replaced, in case the controller holds a
    // different one.
    if (d.property) ctrl->_WeaponProperty->InitialItemID = d.property->InitialItemID;
    d.property = ctrl->_WeaponProperty;
    _CarWeaponDatas[k] = d;
  }
}

// Mounts weapons for a limited number of uses. They become real inventory items, because
// EquipWeapon takes the level from an item, but the role's saved list is left alone so the
// player's own weapons can return.
void MainPlayerLogic::EquipTempCarWeapon(const std::vector<uint32_t>& weaponIds, int RemainCount) {
  if (tempWeaponRemainCount_ > 0) TempCarWeaponIDs.clear();
  tempWeaponRemainCount_ = RemainCount;
  if (!m_CarController) return;
  const TableCar* car = CurrentCarRow();
  const int mounts = car ? car->WeaponMountPointCount : 0;
  std::vector<uint32_t> shown;
  for (int i = 0; i < mounts && i < static_cast<int>(weaponIds.size()); ++i) {
    // The record is kept, since EquipWeapon takes the accessories to pass on from its property.
    UnEquipWeapon(i, false);
    const uint32_t id = ItemManager::I().CreateItem(weaponIds[i], 1, 1);
    std::shared_ptr<ItemBase> item = ItemManager::I().GetItem(id);
    if (!item) continue;
    TempCarWeaponIDs.push_back(id);
    if (const TableWeapon* row = WeaponRowOf(item)) {
      EquipWeapon(*row, i, id);
      shown.push_back(row->ID);
    }
  }
  AnalyticsServices::I().TempWeaponPick();
  if (BattleUI* hud = SceneMgr::I().GetBattleUI()) hud->ShowTempWeaponUI(shown, tempWeaponRemainCount_);
}

// The guard makes calls without an active temporary weapon harmless and lets the restore run once.
// From 5 uses, a count of 2 leaves 3; a further 4 gives -1, which ends the loan just as 0 would.
void MainPlayerLogic::ReduceTempWeaponUseCount(int count) {
  if (count <= 0 || tempWeaponRemainCount_ <= 0) return;
  tempWeaponRemainCount_ -= count;
  if (BattleUI* hud = SceneMgr::I().GetBattleUI()) hud->CutDownTempWeaponUseCount(count);
  if (tempWeaponRemainCount_ > 0) return;
  // The saved list still names the player's own weapons, as the temporary ones were mounted
  // without saving.
  if (const auto& role = Profile().CurrentRole(); role && role->CarWeaponIDs) {
    const std::vector<uint32_t> saved = *role->CarWeaponIDs;
    for (size_t i = 0; i < saved.size(); ++i) {
      UnEquipWeapon(static_cast<int>(i), false);
      if (const TableWeapon* row = WeaponRowOf(ItemManager::I().GetItem(saved[i])))
        EquipWeapon(*row, static_cast<int>(i), saved[i]);
    }
  }
  AnalyticsServices::I().TempWeaponLose();
}

// Returns a separate list, so callers can change the mounts while walking through it. An unknown
// slot gives an empty list.
std::vector<int> MainPlayerLogic::GetWeaponIndexBySlot(int slotindex) {
  std::vector<int> indices;
  for (const auto& [index, data] : _CarWeaponDatas)
    if (data.weaponSlot == slotindex) indices.push_back(index);
  return indices;
}

// The result includes the given mount itself, and is empty if the car has no such mount.
std::vector<int> MainPlayerLogic::GetSameSlotByIndex(int index) {
  const stWeaponDataInfo* data = Lookup(_CarWeaponDatas, index);
  return data ? GetWeaponIndexBySlot(data->weaponSlot) : std::vector<int>{};
}

int MainPlayerLogic::GetFirstWeaponIndexBySlot(int slot) { return _CarWeaponDatas.contains(slot) ? slot : -1; }

// The first mount of the slot answers for the group. 0 comes back for an unknown slot.
uint32_t MainPlayerLogic::GetWeaponItemIDBySlot(int slot) {
  for (const auto& [index, data] : _CarWeaponDatas)
    if (data.weaponSlot == slot) return data.itemID;
  return 0;
}

// The index is compared with the mounts' slot numbers, so a slot is expected, not a mount index.
uint32_t MainPlayerLogic::GetWeaponIDBySlot(int index) {
  for (const auto& [k, data] : _CarWeaponDatas)
    if (data.weaponSlot == index) return data.weaponID;
  return 0;
}

// Gives the first armed mount's property, passing over weapons that have no inventory item.
std::shared_ptr<Property::WeaponProperty> MainPlayerLogic::GetWeaponProperty() {
  for (const auto& [index, data] : _CarWeaponDatas)
    if (data.itemID != 0 && data.property) return data.property;
  return nullptr;
}

// Compares initial weapon IDs, not the mounted row's ID, and returns the mount index, or -1 if
// there is no match.
int MainPlayerLogic::GetWeaponIndexByID(uint32_t WeaponID) {
  for (const auto& [index, data] : _CarWeaponDatas)
    if (data.itemID != 0 && GetInitialItemCorrelationID(data.itemID) == WeaponID) return index;
  return -1;
}

// Walks the indices from 0, which relies on the gapless keys set by ResetCarWeaponData.
void MainPlayerLogic::PaushWeapon(bool bPaush) {
  const int count = static_cast<int>(_CarWeapons.size());
  for (int i = 0; i < count; ++i)
    if (auto* held = Lookup(_CarWeapons, i); held && *held) PaushWeaponByIndex(i, bPaush);
}

void MainPlayerLogic::PaushWeaponByIndex(int index, bool bPaush) {
  if (WeaponController* ctrl = ControllerAt(index)) ctrl->IsPaush = bPaush;
}

void MainPlayerLogic::ShowWeaponRangeRender(bool bShow) {
  for (auto& [index, ref] : _CarWeaponCtrlers)
    if (WeaponController* ctrl = ref.Get()) ctrl->ShowWeaponRange(bShow);
}

void MainPlayerLogic::ShowWeaponChangeMaterialEffect() {
  for (const auto& [index, data] : _CarWeaponDatas)
    if (data.itemID != 0)
      if (WeaponController* ctrl = ControllerAt(index)) ctrl->OnChangeWeaponMaterial(true);
}

// Switches the effect off on every controller, with or without an item, so none keeps it if its
// record changed since it was shown.
void MainPlayerLogic::HideWeaponChangeMaterialEffect() {
  for (auto& [index, ref] : _CarWeaponCtrlers)
    if (WeaponController* ctrl = ref.Get()) ctrl->OnChangeWeaponMaterial(false);
}
