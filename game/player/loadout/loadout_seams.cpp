/*
 * Fills the scene flow's table of callbacks with functions that act on the player's loadout. The
 * callbacks capture nothing and look the player object up on each call, so they can be installed
 * before that object exists, and a missing player makes them do nothing or return an empty answer.
 * Building a car and mounting weapons are passed on to MainPlayerLogic; the tutorial text and the
 * level-start figures are worked out here from table rows, the saved role and the live weapon
 * records.
 */
#include "game/player/loadout/loadout_seams.h"

#include <string>

#include "engine/base/value.h"
#include "game/core/scene_mgr.h"
#include "game/core/scene_seams.h"
#include "game/data/data_cache.h"
#include "game/data/server_data_manager.h"
#include "game/data/tables.h"
#include "game/menus/items/item_manager.h"
#include "game/player/loadout/car_property.h"
#include "game/player/loadout/driver_property.h"
#include "game/player/loadout/main_player_logic.h"
#include "game/player/vehicle/new_car_controller.h"
#include "game/player/weapons/weapon_property.h"

namespace {

// May be null, so callers test the result before use.
MainPlayerLogic* Player() { return SceneMgr::I().MainPlayer(); }

// "id,position" entries separated by ";": each well-formed pair in order.
std::vector<std::pair<uint32_t, int>> ItemPairs(std::string_view text) {
  std::vector<std::pair<uint32_t, int>> pairs;
  if (text.empty()) return pairs;
  for (std::string_view entry : engine::Split(text, ';')) {
    const std::vector<std::string_view> fields = engine::Split(entry, ',');
    int64_t id = 0, position = 0;
    // "101,0;abc;102,1" gives (101,0) and (102,1): an entry with the wrong number of fields, a
    // non-number or a negative ID is skipped and the rest still count. The position is not
    // range-checked here.
    if (fields.size() != 2 || !engine::ParseInt(engine::Trim(fields[0]), id) ||
        !engine::ParseInt(engine::Trim(fields[1]), position) || id < 0)
      continue;
    pairs.emplace_back(static_cast<uint32_t>(id), static_cast<int>(position));
  }
  return pairs;
}

void BuildSavedCar() {
  MainPlayerLogic* player = Player();
  if (!player) return;
  const auto role = ServerDataManager::I().MainPlayerData().CurrentRole();
  if (!role) return;
  // The order matters: SelectCar replaces the model, so CarObject has to be read after it, and
  // UpdateEquips comes last to put weapon objects on the new model.
  player->SelectCar(role->CarID, role->CarAppearanceIndex);
  player->ResetCarWeapon();
  if (NewCarController* actor = player->_CarController()) actor->UpdateCarInfo(player->CarObject());
  player->UpdateEquips();
}

// The weapons and equipment that a tutorial level hands out: "weapons|equipment",
// each a list of "item ID,position".
void GiveTutorialLoadout() {
  MainPlayerLogic* player = Player();
  const auto& level = SceneMgr::I().levelProperty;
  if (!player || !level || !level->m_table) return;
  // "11,0;12,1|21,3" mounts weapons 11 and 12 at positions 0 and 1 and offers equipment 21 for
  // slot 3. Without a "|" there are weapons only.
  const std::vector<std::string_view> parts = engine::Split(level->m_table->NewGuideData, '|');
  ItemManager& items = ItemManager::I();
  if (!parts.empty())
    for (auto [id, position] : ItemPairs(parts[0]))
      player->EquipCarWeaponByPosition(items.CreateItem(id, 1, 1), position);
  if (parts.size() > 1)
    for (auto [id, slot] : ItemPairs(parts[1])) {
      const uint32_t unique = items.CreateItem(id, 1, 1);
      // The slot from the text serves just for the check; the equip call receives the item alone.
      if (items.GetItem(unique) && player->CheckEquipCanEquip(unique, slot)) player->EquipCarEquipByPosition(unique);
    }
  ServerDataManager::I().MainPlayerData().SaveData();
}

LevelStartInfo ReadLevelStartInfo() {
  LevelStartInfo info;
  auto& profile = ServerDataManager::I().MainPlayerData();
  info.Energy = profile.PlayerStrength;
  const auto role = profile.CurrentRole();
  MainPlayerLogic* player = Player();
  // Without a saved role or a player object the caller still gets the stamina figure, with the
  // other fields at their defaults.
  if (!role || !player) return info;
  info.RobotLV = role->CarLevel;
  const size_t slots = role->CarWeaponIDs ? role->CarWeaponIDs->size() : 0;
  std::vector<MountedWeaponFigures> figures;
  auto& datas = player->CarweaponDatas();
  for (size_t i = 0; i < slots; ++i) {
    // Looked up with find, because operator[] would add an empty record for each bare mount.
    const auto found = datas.find(static_cast<int>(i));
    const stWeaponDataInfo* data = found == datas.end() ? nullptr : &found->second;
    if (i > 0) info.WeaponCarry += ",";
    // An empty mount is written as 0 so that the place in the list stays the mount index: weapon
    // 7, nothing, weapon 9 becomes "7,0,9".
    info.WeaponCarry += std::to_string(data ? data->weaponID : 0);
    // The text covers all slots, but the damage figures take in only weapons that have both a live
    // property and a table row.
    if (!data || data->weaponID == 0 || !data->property) continue;
    const TableWeapon* row = Table::DataCache::Get<TableWeapon>(data->weaponID);
    if (!row) continue;
    figures.push_back({row->baseHurt, row->levelHurtValue, row->carHurtCorrectionValue, data->property->weaponLevel});
  }
  Property::CarProperty* car = player->CarProperty();
  const float attackRate = car && car->m_carCfg ? car->m_carCfg->WeaponAttackRate : 0;
  // Rate and growth are summed before the fraction is dropped: 2.5 x level 3 + 1.2 = 8.7 gives 8.
  const int carBonus = static_cast<int>(attackRate * static_cast<float>(role->CarLevel) +
                                        player->GetCarGrowthData(eCarGrowthType::WeaponAttack));
  const float pilotAttack = player->CurrentDriver ? player->CurrentDriver->AttackValue : 0;
  info.RobotDMG = RobotDMG(figures, carBonus, pilotAttack);
  if (car) {
    // Cut to a whole number first, although the field itself is a float.
    info.RobotHp = static_cast<float>(static_cast<int>(car->MaxHP()));
    info.RobotSKL = static_cast<int>(car->SkillAttack);
  }
  return info;
}

}  // namespace

void InstallLoadoutSeams(SceneSeams& seams) {
  seams.AddMainPlayer = [](engine::GameObject& object) -> engine::Component* {
    auto* player = object.AddComponent<MainPlayerLogic>();
    // Fills the car and pilot lists; the selections by index find nothing until this has run.
    player->InitMainPlayer();
    return player;
  };
  seams.GiveTestSceneCar = [] {
    // The default car is a fallback for a save whose current role has no car.
    if (MainPlayerLogic* player = Player(); player && !player->SelectCarByData()) player->SelectDefaultCar();
  };
  seams.BuildSavedCar = BuildSavedCar;
  seams.BuildTempCar = [](uint32_t car, int skin, const std::vector<uint32_t>& weapons,
                          const std::vector<uint32_t>& equips) {
    if (MainPlayerLogic* player = Player()) player->SelectTempCar(car, skin, weapons, equips);
  };
  seams.CarObject = []() -> engine::GameObject* {
    MainPlayerLogic* player = Player();
    return player ? player->CarObject() : nullptr;
  };
  seams.HasFullWeapon = [] {
    MainPlayerLogic* player = Player();
    return player && player->HasFullWeapon();
  };
  seams.GiveTutorialLoadout = GiveTutorialLoadout;
  seams.ShowWeaponRangeRender = [](bool show) {
    if (MainPlayerLogic* player = Player()) player->ShowWeaponRangeRender(show);
  };
  seams.ReadLevelStartInfo = ReadLevelStartInfo;
  // A revive: health back to its share of the maximum, then the rebirth with its effect.
  seams.Rebirth = [](float hprate) {
    MainPlayerLogic* player = Player();
    NewCarController* car = player ? player->_CarController() : nullptr;
    if (!car) return;
    // With a maximum of 1000 and a rate of 0.5 the car returns with 500 HP.
    car->SetCurHP(car->MaxHP() * hprate);
    car->Rebrith(true);
  };
  seams.HidePlayerHpBar = [] {
    MainPlayerLogic* player = Player();
    if (NewCarController* car = player ? player->_CarController() : nullptr) car->SetHpBarVisible(false);
  };
}
