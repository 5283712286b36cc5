/*
 * Turns a tester's typed line into calls on the game's services. A line is split at ";", and each
 * command is checked for its closing parenthesis, looked up by name in a set built on first use,
 * given its numbers as floats and run. The handlers convert those floats to whole numbers or ids
 * themselves and pass over a value that does not fit. Level handlers write straight into the live
 * progress data and then save it, while several battle handlers do nothing unless the current
 * scene is a battle. The window at the end only collects the text and hands it over.
 */
#include "game/services/debug_command.h"

#include <cmath>
#include <limits>
#include <optional>

#include "engine/base/value.h"
#include "engine/widgets/kinds.h"
#include "engine/widgets/stage.h"
#include "game/core/blog.h"
#include "game/core/common_function.h"
#include "game/core/event_manager.h"
#include "game/core/game_pool.h"
#include "game/core/scene_base.h"
#include "game/core/scene_mgr.h"
#include "game/core/scene_seams.h"
#include "game/core/ui_manager.h"
#include "game/data/data_cache.h"
#include "game/data/data_services.h"
#include "game/data/server_data_manager.h"
#include "game/data/server_time_manager.h"
#include "game/data/tables.h"
#include "game/enemies/enemy_controller.h"
#include "game/enemies/enemy_property.h"
#include "game/levels/pick_up_type.h"
#include "game/levels/scene_battle.h"
#include "game/menus/idle/afk_manager.h"
#include "game/menus/items/item_manager.h"
#include "game/player/loadout/main_player_logic.h"
#include "game/player/vehicle/new_car_controller.h"

namespace {

using Numbers = GameDebugMananger::CommandMethod::Numbers;
using BrindleUI::GameEventType;

// A typed number as a whole number, toward zero; none when it is not finite or out of range.
std::optional<int> Whole(float value) {
  if (!std::isfinite(value) || std::fabs(value) > static_cast<float>(std::numeric_limits<int>::max())) return {};
  // The cast drops the fraction, so 3.9 becomes 3 and -0.5 becomes 0.
  return static_cast<int>(value);
}
// An id: a whole number from 0 up; none for anything else.
std::optional<uint32_t> Id(float value) {
  // The bound is 2 to the power 32, one past the largest uint32_t, so it is excluded. The finite
  // check comes first because a NaN would pass both comparisons and reach the cast.
  if (!std::isfinite(value) || value < 0 || value >= 4294967296.0f) return {};
  return static_cast<uint32_t>(value);
}

// False as well while there is no scene manager or no current scene, so callers need no check of
// their own for either.
bool InBattle() {
  if (!SceneMgr::HasInstance()) return false;
  const SceneBase* mode = SceneMgr::I().CurrentScene();
  return mode && mode->IsBattleScene();
}

ServerDatas::ServerLevelData& Levels() { return ServerDataManager::I().LevelData(); }

// The planet's level map, or none for an unknown planet.
std::map<int32_t, std::shared_ptr<ServerDatas::ServerSubLevelData>>* Planet(int planet) {
  // The result points into the live progress, so what a caller changes through it is what SaveData
  // later stores. It is null while no progress is loaded.
  auto& progress = Levels().CurrentLevelProgress;
  if (!progress) return nullptr;
  auto found = progress->find(planet);
  return found == progress->end() ? nullptr : &found->second;
}

// --- Level progress

void PassLevel(const Numbers& n) {
  if (n.size() < 2) return;
  const auto planetIndex = Whole(n[0]), level = Whole(n[1]);
  if (!planetIndex || !level) return;
  auto* planet = Planet(*planetIndex);
  if (!planet) return;
  // The map runs in ascending order of level, so the loop handles the levels up to the given one,
  // looks at the one after it and stops. PassLevel(0,3) passes the levels of planet 0 up to 3 and
  // may open level 4.
  for (auto& [index, entry] : *planet) {
    if (!entry) continue;
    if (index <= *level) {
      entry->IsActive = true;
      entry->IsPass = true;
      entry->SubLevelProgress = -1;
      // Only the first challenge of a passed level is opened here. PassChallenges is the one that
      // passes challenges and gives stars.
      if (!entry->ChallengeLevelDatas.empty() && entry->ChallengeLevelDatas.front())
        entry->ChallengeLevelDatas.front()->IsActive = true;
      continue;
    }
    if (index == *level + 1) {
      // The next level opens only if the table row of the level just passed allows it. A missing
      // level, an empty entry or a missing row counts as no, and CurrentLevelIndex then stays
      // where it was.
      auto passed = planet->find(*level);
      const Tablesublevels* row = passed != planet->end() && passed->second
                                      ? Table::DataCache::Get<Tablesublevels>(passed->second->levelID)
                                      : nullptr;
      if (row && row->IsActiveNextChapter) {
        entry->IsActive = true;
        Levels().CurrentLevelIndex = *level + 1;
      }
    }
    break;
  }
  Levels().SaveData();
}

// The challenge levels 0 to `last` of a node, with their first `stars` stars.
void PassChallenges(ServerDatas::ServerSubLevelData& node, int last, int stars) {
  // Both loops stop at the end of the data, so a `last` or `stars` that is too large passes or
  // marks what exists, and a negative one does nothing. Stars are only ever added: those already
  // won beyond the count stay.
  for (int i = 0; i <= last && i < static_cast<int>(node.ChallengeLevelDatas.size()); ++i) {
    auto& challenge = node.ChallengeLevelDatas[i];
    if (!challenge) continue;
    challenge->IsActive = true;
    challenge->IsPass = true;
    for (int s = 0; s < stars && s < static_cast<int>(challenge->IsGetStar.size()); ++s) challenge->IsGetStar[s] = true;
  }
}

// The next node of the planet opens and becomes the current level.
void OpenNextNode(std::map<int32_t, std::shared_ptr<ServerDatas::ServerSubLevelData>>& planet, int level) {
  // At the planet's last node there is nothing to open, and the current level stays as it is.
  // Saving is left to the caller.
  auto next = planet.find(level + 1);
  if (next == planet.end() || !next->second) return;
  next->second->IsActive = true;
  next->second->SubLevelProgress = -1;
  Levels().CurrentLevelIndex = level + 1;
}

void PassSmallLevel(const Numbers& n) {
  if (n.size() < 4) return;
  const auto planetIndex = Whole(n[0]), level = Whole(n[1]), last = Whole(n[2]), stars = Whole(n[3]);
  if (!planetIndex || !level || !last || !stars) return;
  auto* planet = Planet(*planetIndex);
  if (!planet) return;
  auto node = planet->find(*level);
  if (node == planet->end() || !node->second) return;
  PassChallenges(*node->second, *last, *stars);
  // The next node opens only when the last challenge is among those passed. With five challenges,
  // a `last` of 4 opens it and a `last` of 3 does not.
  if (*last >= static_cast<int>(node->second->ChallengeLevelDatas.size()) - 1) OpenNextNode(*planet, *level);
  Levels().SaveData();
}

void PassAllSmallLevel(const Numbers& n) {
  if (n.size() < 2) return;
  const auto planetIndex = Whole(n[0]), level = Whole(n[1]);
  if (!planetIndex || !level) return;
  auto* planet = Planet(*planetIndex);
  if (!planet) return;
  auto node = planet->find(*level);
  if (node == planet->end() || !node->second) return;
  // Zero stars means the challenges are passed but their star marks are left untouched. Unlike
  // PassSmallLevel, the next node is then opened without a condition.
  PassChallenges(*node->second, static_cast<int>(node->second->ChallengeLevelDatas.size()) - 1, 0);
  OpenNextNode(*planet, *level);
  Levels().SaveData();
}

// --- Tree challenges

std::shared_ptr<ServerDatas::ServerTreeChallengeAllTrunk> TreeChallenge(const Numbers& n) {
  // Shared by the tree commands: the first number picks a tree by its position in the list. The
  // result is null for a missing number, a list not yet made, an index outside it or an empty
  // slot, so callers test only the pointer.
  if (n.empty()) return nullptr;
  const auto index = Whole(n[0]);
  auto& trees = Levels().TreeChallengeDatas;
  if (!index || !trees || *index < 0 || *index >= static_cast<int>(trees->size())) return nullptr;
  return (*trees)[*index];
}

void EnableTreeBattleNextDiffculity(const Numbers& n) {
  auto tree = TreeChallenge(n);
  if (!tree) return;
  tree->EnableNextDifficulty();
  Levels().SaveData();
}

void EnableTreeBattleNextLevel(const Numbers& n) {
  auto tree = TreeChallenge(n);
  if (!tree) return;
  tree->IsEnable = true;
  Levels().SaveData();
}

void PassTreeBattleAllLevel(const Numbers& n) {
  auto tree = TreeChallenge(n);
  if (!tree) return;
  // Only the branches of the tree's current trunk are passed; its other trunks keep their state.
  // The save runs even when there is no current trunk.
  auto trunk = tree->GetCurrentTrunkData();
  if (trunk && trunk->BranckDatas)
    for (auto& branch : *trunk->BranckDatas)
      if (branch) branch->LevelState = ServerDatas::eTreeChallengeLevelState::Passed;
  Levels().SaveData();
}

void ResetTreeBattleData() {
  // The order matters: the old progress is dropped before the data is set up again, and the save
  // comes last so that it stores the new state.
  Levels().TreeChallengeDatas.reset();
  SceneMgr::I().InitTreeChallengeData();
  Levels().SaveData();
}

// --- The player's records

ServerDatas::ServerMainPlayerData& Player() { return ServerDataManager::I().MainPlayerData(); }

void SetPlayerLevel(const Numbers& n) {
  const auto level = n.empty() ? std::nullopt : Whole(n[0]);
  if (!level) return;
  Player().PlayerLevel = *level;
  Player().SaveData();
  // Sent after the level is set and saved, so a listener that reads the player's data finds the
  // new level.
  BrindleUI::EventManager::DispatchEvent(GameEventType::PlayerDataChanged);
}

void ClearTokenData() {
  Player().tokenInfo = std::make_shared<ServerDatas::TokenInfo>();
  BrindleUI::EventManager::DispatchEvent(GameEventType::TokenExpChange);
}

void ClearRoleGrowthData() {
  if (const auto& role = Player().CurrentRole()) role->InitRoleGrowthData();
}

void ClearCurrentDriverData() {
  if (const auto& driver = Player().CurrentDriverData()) driver->Level = 1;
  Player().SaveData();
}

void AddRobotSkin(const Numbers& n) {
  // Refused during a battle. The skin itself is not granted here: the event carries the car and
  // skin ids to whoever listens for it.
  if (n.size() < 2 || InBattle()) return;
  const auto car = Id(n[0]), skin = Id(n[1]);
  if (!car || !skin) return;
  BrindleUI::EventManager::DispatchEvent<uint32_t, uint32_t>(GameEventType::GetCarSkin, *car, *skin);
}

void OpenTestScene(const Numbers& n) {
  if (n.size() < 3) return;
  const auto scene = Id(n[0]), subScene = Id(n[1]);
  const auto type = Whole(n[2]);
  if (!scene || !subScene || !type) return;
  SceneMgr::I().GotoTestScene(*scene, *subScene, static_cast<eSceneType>(*type));
}

// --- Items, enemies and the battle's loadout

// Items that are not stacked are made one by one, each saved with the whole
// inventory: a count beyond this would keep the game busy for minutes.
constexpr int kMostSingleItems = 100;
// Enemies one command adds: more than a battle ever holds.
constexpr int kMostEnemies = 500;

// Pairs of item id and count; an odd count of numbers, or none, gives nothing.
// A pair asking for more single items than the game makes at once is refused.
void GetItem(const Numbers& n) {
  if (n.empty() || n.size() % 2 != 0) return;
  for (size_t i = 0; i < n.size(); i += 2) {
    const auto id = Id(n[i]);
    const auto count = Whole(n[i + 1]);
    // A pair that cannot be read is skipped by itself, and the pairs after it are still handled.
    // The same holds for a refused count: if item 1001 is not stacked, GetItem(1001,150,1002,1)
    // logs the first pair and goes on to the second.
    if (!id || !count) continue;
    const TableItem* row = Table::DataCache::Get<TableItem>(*id);
    if (row && row->ItemType != static_cast<int32_t>(eBagItemType::Item) && *count > kMostSingleItems) {
      BLog::LogError("{}GetItem: {} of item {} (at most {} of an item that is not stacked)",
                     GameDebugMananger::kCommandError, *count, *id, kMostSingleItems);
      continue;
    }
    ItemManager::I().CreateItemEx(*id, *count);
  }
}

void DeleteItem(const Numbers& n) {
  if (const auto id = Id(n[0])) ItemManager::I().DebugDeleteItem(*id);
}

MainPlayerLogic* Loadout() { return SceneMgr::I().MainPlayer(); }

// Pooled or new, the enemy stands at `offset` from the player.
engine::GameObject* NewDebugEnemy(const TableNpc& row, engine::Vec3 offset, int& made) {
  // Without a player car the offset counts from the world's origin.
  const NewCarController* actor = Loadout() ? Loadout()->_CarController() : nullptr;
  const engine::Vec3 at = (actor ? actor->GetObjectPosition() : engine::Vec3(0)) + offset;
  // The pool is asked first. Only when it has nothing to give is a new enemy made from the model's
  // template, and without a template the result is null, which the caller skips.
  if (engine::GameObject* pooled = GamePool::I().CreateEnemy(row.ID)) {
    pooled->transform().SetPosition(at);
    return pooled;
  }
  const engine::GameObject* mould = GamePool::I().CreateObjectTemplate(row.NpcModel);
  if (!mould) return nullptr;
  engine::GameObject* enemy = SceneMgr::I().world().Instantiate(*mould, at, engine::math::Identity());
  enemy->SetActive(true);
  // `made` belongs to the caller and rises only for new enemies, so each gets its own number after
  // the template's name, while a pooled one keeps the name it has.
  enemy->SetName(mould->name() + std::to_string(made++));
  return enemy;
}

// The numbers are id, count, the x, y and z offset from the player, and the spread.
// AddEnemy(7,3,0,0,10,5) asks for three enemies of id 7 around a point 10 along z from the player.
void AddEnemy(const Numbers& n) {
  if (n.size() < 6 || !InBattle()) return;
  const auto id = Id(n[0]);
  const auto count = Whole(n[1]);
  const TableNpc* row = id ? Table::DataCache::Get<TableNpc>(*id) : nullptr;
  if (!row || !count || *count <= 0) return;
  if (*count > kMostEnemies) {
    BLog::LogError("{}AddEnemy: {} enemies (at most {})", GameDebugMananger::kCommandError, *count, kMostEnemies);
    return;
  }
  // A place that is no number, or a spread beyond whole numbers, places nothing.
  const engine::Vec3 at(n[2], n[3], n[4]);
  const auto spread = Whole(n[5]);
  if (!std::isfinite(at.x) || !std::isfinite(at.y) || !std::isfinite(at.z) || !spread) return;
  // Static, so the numbering goes on from one command to the next: after two new enemies numbered
  // 0 and 1, the next command starts at 2.
  static int made = 0;
  for (int i = 0; i < *count; ++i) {
    // The point is drawn anew for each enemy, which scatters the group. With a spread of 0 or
    // below they all stand on the same spot.
    const engine::Vec3 offset = n[5] > 0 ? Common::CommonFunction::GetRandomPoint(0, 360, 0, *spread) : engine::Vec3(0);
    engine::GameObject* object = NewDebugEnemy(*row, at + offset, made);
    auto* enemy = object ? object->GetComponent<EnemyController>() : nullptr;
    if (!enemy) continue;
    // Both level rates are set to 1 before Reset and ReBrith are called, so these start from
    // unscaled damage and health.
    if (enemy->_EnemyProperty) {
      enemy->_EnemyProperty->LevelDamageRate = 1;
      enemy->_EnemyProperty->LevelHpRate = 1;
    }
    enemy->Reset(true);
    enemy->ReBrith(true);
    if (engine::GameObject* root = GamePool::I().EnemyObjectPool())
      object->transform().SetParent(&root->transform(), true);
  }
}

void ResetRebrithCount(const Numbers& n) {
  // The cast gives null when the current scene is not a SceneBattle, since the count is a member
  // of that class. InBattle is asked as well, so both must hold.
  auto* battle = dynamic_cast<SceneBattle*>(SceneMgr::I().CurrentScene());
  const auto count = Whole(n[0]);
  if (!InBattle() || !battle || !count) return;
  battle->PlayerRebrithCount = *count;
}

void AddWeaponAccessories(const Numbers& n) {
  if (!InBattle() || !Loadout()) return;
  NewCarController* actor = Loadout()->_CarController();
  if (!actor) return;
  // Takes any number of ids in one command. A zero or an unreadable value is skipped and the
  // others are still picked up; the id travels as a float because that is what the pickup call is
  // given.
  for (float value : n)
    if (const auto id = Id(value); id && *id != 0)
      actor->RecivePickUP(PickUpType::WeaponAccessories, static_cast<float>(*id));
}

void AddPassiveSkill(const Numbers& n) {
  const auto id = Id(n[0]);
  if (InBattle() && Loadout() && id) Loadout()->PickUpPassiveSkill(*id);
}

void ClearAllWeapon() {
  // Needs the car object as well as the player, and does nothing while either is absent.
  if (MainPlayerLogic* player = Loadout(); player && player->CarObject()) player->ClearCarWeapons();
}

void AddTokenExp(const Numbers& n) {
  if (const auto exp = Whole(n[0]); exp && Loadout()) Loadout()->OnAddTokenExp(*exp);
}

}  // namespace

// ---- The command set

GameDebugMananger::CommandMethod::CommandMethod() {
  // Wraps a function without parameters so that it fits the common signature. The list it ignores
  // is empty anyway, because ReceiveCommand refuses numbers for such a command.
  auto plain = [this](std::string name, void (*run)()) {
    Add(std::move(name), false, [run](const Numbers&) { run(); });
  };
  auto numbers = [this](std::string name, void (*run)(const Numbers&)) { Add(std::move(name), true, run); };
  plain("PassNoviceGuide", [] {
    SceneMgr::I().PassedNoviceGuide();
    // Planet 0, level 0: passes the first level after the guide is marked as passed, and opens
    // level 1 if the table allows it.
    PassLevel({0, 0});
  });
  numbers("PassLevel", PassLevel);
  numbers("PassSmallLevel", PassSmallLevel);
  numbers("PassAllSmallLevel", PassAllSmallLevel);
  numbers("SetPlayerLevel", SetPlayerLevel);
  plain("UseLocalTime", [] { ServerTimeManager::I().UseLocalTime(); });
  plain("ResetTreeBattleData", ResetTreeBattleData);
  numbers("EnableTreeBattleNextDiffculity", EnableTreeBattleNextDiffculity);
  numbers("EnableTreeBattleNextLevel", EnableTreeBattleNextLevel);
  numbers("PassTreeBattleAllLevel", PassTreeBattleAllLevel);
  numbers("OpenTestScene", OpenTestScene);
  numbers("AddRobotSkin", AddRobotSkin);
  plain("ClearTokenData", ClearTokenData);
  plain("ClearRoleGrowthData", ClearRoleGrowthData);
  plain("ClearCurrentDriverData", ClearCurrentDriverData);
  plain("ClearServerData", [] { DataServices::DataServiceFactor::Instance().Clear(); });
  plain("PassCurrentLevel", [] {
    // Outside a battle there is no result to show, so the command does nothing.
    if (InBattle()) SceneMgr::I().ShowGameOver(true);
  });
  numbers("GetItem", GetItem);
  numbers("DeleteItem", DeleteItem);
  numbers("AddEnemy", AddEnemy);
  numbers("ResetRebrithCount", ResetRebrithCount);
  numbers("AddWeaponAccessories", AddWeaponAccessories);
  numbers("AddPassiveSkill", AddPassiveSkill);
  numbers("AddTokenExp", AddTokenExp);
  plain("ClearAllWeapon", ClearAllWeapon);
  plain("ShowAFKData", [] { AFKManager::I().ShowAFKData(); });
  plain("ClearAFKData", [] { AFKManager::I().StartAFK(); });
}

void GameDebugMananger::CommandMethod::Add(std::string name, bool takesNumbers,
                                           std::function<void(const Numbers&)> run) {
  // Assignment through the index makes a later command of the same name replace the earlier one,
  // which lets another part of the game override a built-in command.
  commands_[std::move(name)] = Command{takesNumbers, std::move(run)};
}

// The map's transparent comparison allows the search by string_view without building a string. The
// pointer stays valid when other commands are added, since a std::map does not move its entries.
const GameDebugMananger::CommandMethod::Command* GameDebugMananger::CommandMethod::Find(std::string_view name) const {
  auto found = commands_.find(name);
  return found == commands_.end() ? nullptr : &found->second;
}

GameDebugMananger::CommandMethod& GameDebugMananger::Commands() {
  // Made on first use, whether that is a typed command or another part adding its own, so the
  // built-in commands are always in place before an added one.
  if (!MethodClassObject) MethodClassObject = std::make_unique<CommandMethod>();
  return *MethodClassObject;
}

void GameDebugMananger::ReceiveCommands(std::string_view line) {
  for (std::string_view piece : engine::Split(line, ';')) ReceiveCommand(piece);
}

// Whitespace goes first, so "GetItem( 1001, 5 )" is GetItem(1001,5). A command
// whose text does not close with ")" is refused whole: cutting its last character
// would turn "SetPlayerLevel(12" into level 1.
void GameDebugMananger::ReceiveCommand(std::string_view str) {
  std::string text;
  for (char c : str)
    if (c != '\n' && c != ' ' && c != '\t' && c != '\r') text += c;
  const size_t open = text.find('(');
  // The tests run in this order for a reason: an empty text has no "(" and is refused before
  // back() is called on it. What passes has at least a name, "(" and ")", so the length below
  // cannot go under zero.
  if (open == std::string::npos || open == 0 || text.back() != ')') {
    BLog::LogError("{}{}", kCommandError, text);
    return;
  }
  const std::string name = text.substr(0, open);
  // The 2 stands for the two parentheses. For "GetItem(1001,5)" the size is 15 and `open` is 7,
  // which leaves 6 characters: "1001,5".
  const std::string arguments = text.substr(open + 1, text.size() - open - 2);
  const CommandMethod::Command* command = Commands().Find(name);
  // The two flags are equal in exactly the wrong cases: numbers are wanted but none are given, or
  // none are wanted but some are given. How many numbers are enough is left to the handler.
  if (!command || command->takesNumbers == arguments.empty()) {
    BLog::LogError("{}{} (no such command)", kCommandError, text);
    return;
  }
  // All numbers are parsed before the command runs, so a bad one at the end of the list cannot
  // leave the command half done.
  Numbers numbers;
  if (!arguments.empty()) {
    for (std::string_view piece : engine::Split(arguments, ',')) {
      double value = 0;
      if (!engine::ParseDouble(piece, value)) {
        BLog::LogError("{}{} ('{}' is no number)", kCommandError, text, piece);
        return;
      }
      numbers.push_back(static_cast<float>(value));
    }
  }
  command->run(numbers);
}

// ---- The window

namespace BrindleUI {
BRINDLE_REGISTER_WINDOW(DebugCommandWin);
}

void DebugCommandWin::OnInit() {
  UiBase::OnInit();
  // The widgets are looked up by name and each may be absent; the handlers below check `input_`
  // before using it.
  input_ = GetObjectByName("Input");
  if (auto* send = GetObjectByName("Send")) send->onClick.Add(this, [this] { OnSendBtnClick(); });
  for (const char* preset : {"ClearWeapon", "AddEnemy"})
    if (auto* button = GetObjectByName(preset))
      button->onClick.Add(this, [this](engine::widgets::EventContext& context) { AddCommand(context); });
}

void DebugCommandWin::OnShown() {
  UiBase::OnShown();
  if (!input_) return;
  // Cleared on every showing, so text left from the last time is not sent again, and focused so
  // that the tester can type at once.
  input_->SetText("");
  stage().SetFocus(input_);
}

void DebugCommandWin::OnSendBtnClick() {
  const std::string text = input_ ? input_->text() : std::string();
  if (!text.empty()) GameDebugMananger::I().ReceiveCommands(text);
  // The window closes after any click on send, also when the text was empty or a command was
  // refused; refusals are seen only in the log.
  Hide();
}

void DebugCommandWin::AddCommand(engine::widgets::EventContext& context) {
  if (!input_ || !context.sender) return;
  // The preset comes from the data attached to the clicked button, so one handler serves both
  // buttons. A button without such data adds nothing.
  const std::string* preset = context.sender->Data<std::string>();
  if (!preset || preset->empty()) return;
  // No separator is put between the old text and the preset, so a ";" has to be in one of them for
  // both to be read as commands.
  input_->SetText(input_->text() + *preset);
}
