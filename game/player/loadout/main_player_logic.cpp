/*
 * Chooses the car, pilot and skin, and keeps the saved profile, the battle actor and the mounted
 * loadout in step. A car change follows one path: build the model, drop the old weapon and
 * equipment records, mount what the role lists, then recompute HP and skill attack. The entry
 * points differ in where the role comes from and in whether it is saved: a garage choice writes
 * the record, loading reads it, and a trial car works on a temporary role. InitMainPlayer has to
 * run before any selection by index.
 */
#include "game/player/loadout/main_player_logic.h"

#include <algorithm>

#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "game/core/asset_loading.h"
#include "game/core/event_manager.h"
#include "game/data/data_cache.h"
#include "game/data/server_data_manager.h"
#include "game/data/tables.h"
#include "game/menus/items/item_manager.h"
#include "game/player/loadout/car_property.h"
#include "game/player/loadout/driver_property.h"
#include "game/player/vehicle/new_car_controller.h"
#include "game/player/weapons/weapon_property.h"

namespace {

ServerDatas::ServerMainPlayerData& Profile() { return ServerDataManager::I().MainPlayerData(); }

}  // namespace

void MainPlayerLogic::Describe(engine::Fields<MainPlayerLogic>& f) {
  f.Add("CurrentCarID", &MainPlayerLogic::CurrentCarID);
  f.Add("MaxAccessorieCount", &MainPlayerLogic::MaxAccessorieCount);
  f.Add("IsLevelUp", &MainPlayerLogic::IsLevelUp);
  f.Add("OldPlayerLevel", &MainPlayerLogic::OldPlayerLevel);
}

ENGINE_REGISTER_COMPONENT(MainPlayerLogic, "MainPlayerLogic");

MainPlayerLogic::MainPlayerLogic() = default;
MainPlayerLogic::~MainPlayerLogic() = default;

NewCarController* MainPlayerLogic::_CarController() {
  // The cached reference is tried first; when it yields nothing, the actor is looked up on this
  // object and added if absent. Callers that must not create an actor read m_CarController
  // directly.
  if (NewCarController* cached = m_CarController.Get()) return cached;
  NewCarController* actor = gameObject().GetComponent<NewCarController>();
  if (!actor) actor = gameObject().AddComponent<NewCarController>();
  m_CarController = actor;
  return actor;
}

engine::GameObject* MainPlayerLogic::CarObject() {
  NewCarController* actor = _CarController();
  return actor ? actor->CarInfo.Get() : nullptr;
}

Property::CarProperty* MainPlayerLogic::CarProperty() {
  NewCarController* actor = _CarController();
  return actor ? actor->_CarProperty().get() : nullptr;
}

void MainPlayerLogic::InitMainPlayer() { InitCarList(); }

void MainPlayerLogic::InitCarList() {
  // The lists store pointers to the cache's own rows, so those rows must stay in place while the
  // lists are used. Clearing first allows a repeated call without duplicates.
  CarCfgList.clear();
  for (const TableCar& row : Table::DataCache::GetTable<TableCar>()) CarCfgList.push_back(&row);
  DriverCfgList.clear();
  for (const TableCarDriver& row : Table::DataCache::GetTable<TableCarDriver>()) DriverCfgList.push_back(&row);
}

void MainPlayerLogic::OnCreate() {
  world().KeepAcrossScenes(&gameObject());
  CurveDatas = CurveData::LoadResources();
}

void MainPlayerLogic::OnDestroy() { _CarWeapons.clear(); }

void MainPlayerLogic::SelectDefaultCar() {
  // The pilot goes first because the car selection ends by recomputing HP and skill attack, to
  // which the pilot's values are added.
  SelectCarDriverByIndex(0, 0);
  SelectCarByIndex(0, 0);
}

void MainPlayerLogic::SelectCarDriverByIndex(int index, int /*skinindex*/) {
  if (index < 0 || index >= static_cast<int>(DriverCfgList.size())) return;
  const uint32_t id = DriverCfgList[index]->ID;
  auto& player = Profile();
  if (const auto& current = player.CurrentDriverData(); current && current->DriverID == id) return;
  player.CurrentDriverIndex = index;
  // Makes the pilot's entry current, so the level read below is this pilot's own and not the
  // previous one's.
  player.SelectDriverRole(index);
  if (!CurrentDriver) CurrentDriver = std::make_shared<Property::DirverProperty>();
  // init binds the coefficients and clears another pilot's skill; SetDriverLevel then needs both.
  CurrentDriver->init(id);
  CurrentDriver->SetDriverLevel(player.CurrentDriverData()->Level);
  player.SaveData();
}

void MainPlayerLogic::SelectCarByIndex(int index, int skinindex) {
  if (index < 0 || index >= static_cast<int>(CarCfgList.size())) return;
  const uint32_t carID = CarCfgList[index]->ID;
  auto& player = Profile();
  // The same car in another skin is not stopped here: it goes through the full rebuild below.
  if (const auto& role = player.CurrentRole(); role && role->CarID == carID && role->CarAppearanceIndex == skinindex)
    return;
  player.CurrentRoleIndex = index;
  player.SelectRole(index);
  SelectCar(carID, skinindex);
  // The records of the previous car are emptied before the new role's lists are mounted; otherwise
  // its weapons and equipment would carry over.
  ResetCarWeaponData();
  ResetCarEquipData();
  const auto& role = player.CurrentRole();
  role->CarID = carID;
  role->CarAppearanceIndex = skinindex;
  SetCarWeaponByData();
  SetCarEquipByData();
  // Comes after mounting, since equipment contributes to these figures.
  ResetCarStats();
  UpdateEquips();
  // Saved once at the end, when role, skin and mounts agree.
  player.SaveData();
}

void MainPlayerLogic::SelectCar(uint32_t carID, int carAppearanceIndex) {
  CurrentCarID = carID;
  NewCarController* actor = _CarController();
  if (!actor) return;
  // Destroyed while the actor's CarInfo still refers to the old car; once the new one is built,
  // CarObject would return that instead.
  DestroyCarObject();
  actor->InitCarController(carID, carAppearanceIndex);
}

void MainPlayerLogic::DestroyCarObject() {
  if (engine::GameObject* car = CarObject()) world().Destroy(car);
}

bool MainPlayerLogic::SelectCarByData() {
  auto& player = Profile();
  const auto role = player.CurrentRole();
  // Car ID 0 marks a role without a car. The false result lets the caller fall back to the default
  // car.
  if (!role || role->CarID == 0) return false;
  SelectCarDriverByIndex(player.CurrentDriverIndex, 0);
  SelectCar(role->CarID, role->CarAppearanceIndex);
  ResetCarWeaponData();
  ResetCarEquipData();
  SetCarWeaponByData();
  SetCarEquipByData();
  ResetCarStats();
  return true;
}

void MainPlayerLogic::SelectTempCar(uint32_t CarID, int CarSkinIndex, const std::vector<uint32_t>& Weapons,
                                    const std::vector<uint32_t>& Equips) {
  auto& player = Profile();
  // From here on CurrentRole is the temporary entry, so the writes below do not touch the player's
  // own car.
  player.CreateTempRole();
  SelectCar(CarID, CarSkinIndex);
  ResetCarWeaponData();
  ResetCarEquipData();
  const auto& role = player.CurrentRole();
  role->CarID = CarID;
  role->CarAppearanceIndex = CarSkinIndex;
  if (!Weapons.empty()) {
    std::vector<uint32_t> ids;
    // The role lists hold item IDs, not table IDs, so each given table ID first becomes a new
    // item. An empty input list mounts nothing.
    for (uint32_t id : Weapons) ids.push_back(ItemManager::I().CreateItem(id, 1, 1));
    role->CarWeaponIDs = std::move(ids);
    SetCarWeaponByData();
  }
  if (!Equips.empty()) {
    std::vector<uint32_t> ids;
    for (uint32_t id : Equips) ids.push_back(ItemManager::I().CreateItem(id, 1, 1));
    role->CarEquipIDs = std::move(ids);
    SetCarEquipByData();
  }
  ResetCarStats();
  UpdateEquips();
}

void MainPlayerLogic::ResetCarStats() {
  Property::CarProperty* car = CarProperty();
  if (!car) return;
  car->ResetHp();
  car->ResetSkillAttack();
}

void MainPlayerLogic::SelectCurrentRoleSkin(int skinIndex, uint32_t skinID) {
  auto& player = Profile();
  const auto& role = player.CurrentRole();
  // The index is what gets saved, while the ID is checked for ownership and shown on the model, so
  // callers must pass a matching pair.
  if (!role || skinIndex == role->CarAppearanceIndex) return;
  if (std::find(role->CarSkins.begin(), role->CarSkins.end(), skinID) == role->CarSkins.end()) return;
  role->CarAppearanceIndex = skinIndex;
  player.SaveData();
  if (NewCarController* actor = _CarController()) actor->SetCarAppearance(skinID);
  UpdateEquips();
}

// Cars are taken in order: the next one opens once every car before it is owned.
bool MainPlayerLogic::HasCarDataByIndex(int index) const {
  // With two cars owned, indices 0 to 2 pass and 3 does not. The length of the car table is not
  // considered here.
  return index >= 0 && index <= static_cast<int>(Profile().RoleList.size());
}

bool MainPlayerLogic::HasCarDataByID(uint32_t carID) const { return Profile().GetRoleDataByID(carID) != nullptr; }

bool MainPlayerLogic::HasCarSkin(uint32_t carID, uint32_t skinID) {
  auto& player = Profile();
  const auto role = player.GetRoleDataByID(carID);
  if (!role) return false;
  return std::find(role->CarSkins.begin(), role->CarSkins.end(), skinID) != role->CarSkins.end();
}

void MainPlayerLogic::AddCarSkin(uint32_t carID, uint32_t skinID) {
  auto& player = Profile();
  const auto role = player.GetRoleDataByID(carID);
  if (!role) return;
  // A skin already owned ends the call without an event or a save, so repeated grants are
  // harmless.
  if (std::find(role->CarSkins.begin(), role->CarSkins.end(), skinID) != role->CarSkins.end()) return;
  role->CarSkins.push_back(skinID);
  // The skin that comes with the car is recorded silently; any other is announced as a gain.
  if (!IsDefaultSkin(carID, skinID))
    BrindleUI::EventManager::DispatchEvent<uint32_t, uint32_t>(BrindleUI::GameEventType::GetCarSkin, carID, skinID);
  player.SaveData();
}

bool MainPlayerLogic::IsDefaultSkin(uint32_t carID, uint32_t skinID) const {
  const TableCar* row = Table::DataCache::Get<TableCar>(carID);
  // AppearanceIndex is a position in AppearanceList; outside its bounds no skin counts as the
  // default.
  if (!row || row->AppearanceIndex < 0 || row->AppearanceIndex >= static_cast<int>(row->AppearanceList.size()))
    return false;
  return row->AppearanceList[row->AppearanceIndex] == skinID;
}

void MainPlayerLogic::DriverLevelUp() {
  // A refused level-up ends here, with no recalculation and no event.
  if (!CurrentDriver || !CurrentDriver->DriverLevelUp()) return;
  // Car stats and weapon damage both include the pilot's values, so they are refreshed before the
  // event; listeners then read the new figures.
  ResetCarStats();
  ResetMountedWeaponHurt();
  CurrentDriver->DispatchDataChange();
}
