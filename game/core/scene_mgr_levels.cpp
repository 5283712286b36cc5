// The scene manager's level selection, and the save data's set-up at each login.
#include <optional>

#include "engine/base/value.h"
#include "game/core/blog.h"
#include "game/core/scene_mgr.h"
#include "game/core/scene_seams.h"
#include "game/core/sub_level_property.h"
#include "game/core/ui_manager.h"
#include "game/data/data_cache.h"
#include "game/data/server_data_manager.h"
#include "game/data/tables.h"

namespace {
// Gives no value for text that is not a number or is negative: "7" gives 7, "-7" gives nothing.
// Zero does come through, so callers that treat it as an empty entry must test for it.
std::optional<uint32_t> ParseId(std::string_view text) {
  int64_t value = 0;
  if (!engine::ParseInt(text, value) || value < 0) return std::nullopt;
  return static_cast<uint32_t>(value);
}

constexpr int kAwardFields = 3;
}  // namespace

namespace Property {

void TreeChallengeLevelProperty::SetTreeChallengeInfo(uint32_t trunkID, uint32_t branchID) {
  // Either pointer may be null when the table has no such row, which is why GetBattleSceneID and
  // ResetSetCarPosition test the branch before reading it.
  TreetrunkCfg = Table::DataCache::Get<Tabletreetrunk>(trunkID);
  TreeBranchCfg = Table::DataCache::Get<Tabletreebranch>(branchID);
}

}  // namespace Property

// Can run at each login: the player and level steps return early once their data exists, so saved
// progress is not overwritten. The item manager comes last, after both records are filled.
void SceneMgr::InitServerData() {
  InitPlayerData();
  InitServerLevelData();
  if (auto& items = SceneSeams::Of().InitItemManager) items();
}

void SceneMgr::InitPlayerData() {
  auto& player = ServerDataManager::I().MainPlayerData();
  // A maximum of 0 marks a player not yet set up. If config 1 holds "30", both maximum and current
  // strength become 30; if the entry is missing both stay 0, and the next call tries again.
  if (player.PlayerMaxStrength != 0) return;
  int64_t value = 0;
  auto found = configs.find(1);
  if (found != configs.end()) engine::ParseInt(found->second, value);
  player.PlayerMaxStrength = static_cast<int32_t>(value);
  player.PlayerStrength = player.PlayerMaxStrength;
}

// Built aside and attached only when whole: a half-built map would be saved for good.
void SceneMgr::InitServerLevelData() {
  auto& record = ServerDataManager::I().LevelData();
  // Progress that already exists is kept as it is, so later table changes do not reach it through
  // this method.
  if (record.CurrentLevelProgress) return;
  ServerDatas::LevelProgressMap progress;
  for (const Tablelevels& level : Table::DataCache::GetTable<Tablelevels>()) {
    if (level.IsNoviceGuide > 0 || level.IsDebug > 0) continue;
    if (level.LevelPatternType != static_cast<int>(eLevelPatternType::eLevelPatternType_Clean)) continue;
    // The first campaign row wins: a second would put two planets under one key.
    if (!progress.empty()) break;
    int planetIndex = 0;
    for (std::string_view entry : engine::Split(level.subLevels, ';')) {
      // Counts each entry, including those skipped below, so the key stays the planet's position
      // in the list. For "12;0;15" the keys are 0 and 2, which CurPlanetIndex must match.
      const int p = planetIndex++;
      const std::optional<uint32_t> id = ParseId(entry);
      if (!id || *id == 0) continue;
      const auto* planet = Table::DataCache::Get<TableMainLevels>(*id);
      if (!planet) {
        BLog::LogError("TableMainLevels数据没找到 ID:{}", *id);
        continue;
      }
      auto& nodes = progress[p];
      // Nodes are keyed by position in the same way: a missing row leaves a gap in the keys rather
      // than shifting later nodes down.
      for (size_t q = 0; q < planet->LevelNodeIDs.size(); ++q) {
        const uint32_t nodeID = planet->LevelNodeIDs[q];
        const auto* node = Table::DataCache::Get<TableMainLevelNodes>(nodeID);
        if (!node) {
          BLog::LogError("TableMainLevelNodes 节点数据没找到 ID:{}", nodeID);
          continue;
        }
        auto data = std::make_shared<ServerDatas::ServerSubLevelData>();
        data->levelID = node->subLevelID;
        for (uint32_t bonus : node->BonusLevelIDs) {
          // Bonus levels, unlike nodes, are packed: with bonuses 5, 6 and 7 and no row for 6, the
          // list holds 5 and 7, and CurPointIndex 1 selects 7.
          if (!Table::DataCache::Get<Tablesublevels>(bonus)) continue;
          auto challenge = std::make_shared<ServerDatas::ServerChallengeLevelData>();
          challenge->levelID = bonus;
          challenge->IsGetStar = {false, false, false};
          data->ChallengeLevelDatas.push_back(std::move(challenge));
        }
        const auto* sub = Table::DataCache::Get<Tablesublevels>(node->subLevelID);
        // The node is still stored without its sub-level row; it just gets no award flags.
        if (!sub) BLog::LogError("Tablesublevels 没有配置 ID:{}", node->subLevelID);
        // One unclaimed flag is added per award of exactly three fields: "1,2,3;4,5;6,7,8" yields
        // two flags, so a flag's index counts well-formed awards only.
        if (sub && !sub->LevelProgressAwards.empty())
          for (std::string_view award : engine::Split(sub->LevelProgressAwards, ';'))
            if (engine::Split(award, ',').size() == kAwardFields) data->IsGetAwards.push_back(false);
        nodes[static_cast<int>(q)] = std::move(data);
      }
    }
  }
  // Attached before InitTreeChallengeData, because that method saves the same record itself and
  // the progress should already be in it.
  record.CurrentLevelProgress = std::move(progress);
  record.ActiveNextLevelIndex = -1;
  record.ActiveNextPointIndext = -1;
  if (!record.TreeChallengeDatas) InitTreeChallengeData();
  record.SaveData();
}

namespace {
// Follows NextDifficultyID from the first trunk and stores each row under its difficulty. The walk
// ends at a next ID of 0, at an ID without a row, or at a difficulty already in the map.
void CreateTrunkData(const Tabletreetrunk* cfg,
                     std::map<int32_t, std::shared_ptr<ServerDatas::ServerTreeChallengeTrunkData>>& map) {
  std::vector<uint32_t> seen;
  while (cfg) {
    // A chain that comes back to a difficulty already built would never end.
    if (map.count(cfg->DifficultyLevel)) break;
    auto trunk = std::make_shared<ServerDatas::ServerTreeChallengeTrunkData>();
    trunk->ID = cfg->ID;
    trunk->LevelDifficulty = cfg->DifficultyLevel;
    // Makes the optional list present but empty, so the push_back below has a list to write to and
    // a trunk without valid branches still has one.
    trunk->BranckDatas.emplace();
    for (uint32_t branchID : cfg->BranchID) {
      const auto* row = Table::DataCache::Get<Tabletreebranch>(branchID);
      if (!row) continue;
      auto branch = std::make_shared<ServerDatas::ServerTreeChallengeBranchData>();
      branch->ID = row->ID;
      branch->LevelState = row->isDefaultEnable ? ServerDatas::eTreeChallengeLevelState::Enable
                                                : ServerDatas::eTreeChallengeLevelState::Disable;
      if (auto& open = SceneSeams::Of().OpenChest) open(row->PointParam, branch->AwardIDs, branch->AwardCounts);
      trunk->BranckDatas->push_back(std::move(branch));
    }
    map[trunk->LevelDifficulty] = trunk;
    if (cfg->NextDifficultyID == 0) break;
    cfg = Table::DataCache::Get<Tabletreetrunk>(cfg->NextDifficultyID);
  }
}
}  // namespace

// Does nothing once the data exists. Each valid entry in the level's subLevels starts one tree,
// and CreateTrunkData adds its harder trunks. An entry without a row is skipped, so positions in
// the list count valid trees only.
void SceneMgr::InitTreeChallengeData() {
  auto& record = ServerDataManager::I().LevelData();
  if (record.TreeChallengeDatas) return;
  std::vector<std::shared_ptr<ServerDatas::ServerTreeChallengeAllTrunk>> trunks;
  if (const auto* level = Table::DataCache::Get<Tablelevels>(TreeBattleLevelID)) {
    for (std::string_view entry : engine::Split(level->subLevels, ';')) {
      const std::optional<uint32_t> id = ParseId(entry);
      const auto* row = id ? Table::DataCache::Get<Tabletreetrunk>(*id) : nullptr;
      if (!row) continue;
      auto all = std::make_shared<ServerDatas::ServerTreeChallengeAllTrunk>();
      all->FirstLevelID = row->ID;
      // A new tree starts with its first trunk's difficulty as both the highest one enabled and
      // the one selected.
      all->EnableDifficultyLevel = row->DifficultyLevel;
      all->CurrentDifficulty = row->DifficultyLevel;
      all->IsEnable = row->isDefaultEnable;
      CreateTrunkData(row, all->AllTrunks);
      trunks.push_back(std::move(all));
    }
  }
  // An empty vector still counts as present, so the early return above applies from now on even if
  // no tree was built.
  record.TreeChallengeDatas = std::move(trunks);
  record.SaveData();
}

void SceneMgr::InitLevels(uint32_t levelID) {
  auto level = std::make_shared<Property::LevelProperty>();
  // The property is filled before it replaces the old one, so levelProperty does not point at an
  // uninitialised level.
  level->init(levelID);
  levelProperty = std::move(level);
}

// Lookups only: a missing key never becomes a blank node that would then be saved.
void SceneMgr::SetSubLevelByIndex(int index, int pointindex) {
  // A campaign index must exist in the saved progress of CurPlanetIndex, so the planet has to be
  // chosen first. The point index is stored unchecked, and GetBattleSceneID tests its range. On
  // failure the previous selection stands.
  if (levelProperty && levelProperty->levelPatternType == eLevelPatternType::eLevelPatternType_Clean) {
    const auto& progress = ServerDataManager::I().LevelData().CurrentLevelProgress;
    if (progress) {
      auto planet = progress->find(CurPlanetIndex);
      if (planet != progress->end() && planet->second.count(index)) {
        CurPointIndex = pointindex;
        CurSceneIndex = index;
        return;
      }
    }
  } else if (levelProperty && levelProperty->subLevelIDs.count(index)) {
    CurSceneIndex = index;
    return;
  }
  BLog::LogError("SetSubLevelByIndex 越界 index:{}", index);
}

// Turns the selection into a sub-level ID. In the campaign, planet 0, scene 2 and point -1 give
// the level of node 2 itself, while point 1 gives that node's second bonus level.
uint32_t SceneMgr::GetBattleSceneID() {
  if (!levelProperty) return 0;
  switch (levelProperty->levelPatternType) {
    case eLevelPatternType::eLevelPatternType_Clean: {
      const auto& progress = ServerDataManager::I().LevelData().CurrentLevelProgress;
      if (!progress) return 0;
      auto planet = progress->find(CurPlanetIndex);
      if (planet == progress->end()) return 0;
      auto node = planet->second.find(CurSceneIndex);
      if (node == planet->second.end() || !node->second) return 0;
      // Must come before the cast to size_t below: -1 would become a huge index there and yield 0
      // instead of the node's own level.
      if (CurPointIndex < 0) return node->second->levelID;
      const auto& bonus = node->second->ChallengeLevelDatas;
      if (static_cast<size_t>(CurPointIndex) >= bonus.size() || !bonus[static_cast<size_t>(CurPointIndex)]) return 0;
      return bonus[static_cast<size_t>(CurPointIndex)]->levelID;
    }
    case eLevelPatternType::eLevelPatternType_TreeChallenge: {
      // The pattern value alone does not prove the object's class, since InitLevels makes a plain
      // LevelProperty for whatever ID it is given; the cast then gives null and the result is 0.
      auto* tree = dynamic_cast<Property::TreeChallengeLevelProperty*>(levelProperty.get());
      return tree && tree->TreeBranchCfg ? tree->TreeBranchCfg->SubLevelID : 0;
    }
    default: {
      auto found = levelProperty->subLevelIDs.find(CurSceneIndex);
      return found == levelProperty->subLevelIDs.end() ? 0 : found->second;
    }
  }
}

const Tablelevels* SceneMgr::GetLevelIDByType(eLevelPatternType type) {
  const Tablelevels* row = Table::DataCache::GetTableData<Tablelevels>(
      [type](const Tablelevels& r) { return r.IsDebug == 0 && r.LevelPatternType == static_cast<int>(type); });
  if (!row) BLog::LogError("新手关是不是没有配置,关卡表中没有找到！");
  return row;
}

void SceneMgr::GotoTreeChallengeScene(uint32_t levelID, uint32_t trunkID, uint32_t branchID) {
  if (!ServerDataManager::I().LevelData().TreeChallengeDatas) return;
  const auto* branch = Table::DataCache::Get<Tabletreebranch>(branchID);
  if (!branch) return;
  auto& seams = SceneSeams::Of();
  // Only branches played with the player's own car need full weapons; one with LevelLimitRole
  // brings its own. All refusals come before levelProperty is replaced, so a refused entry keeps
  // the current selection.
  if (branch->LevelLimitRole.empty() && seams.HasFullWeapon && !seams.HasFullWeapon()) {
    BrindleUI::UiManager::Instance().ShowPopupMessage("Tips_105", {});
    return;
  }
  auto tree = std::make_shared<Property::TreeChallengeLevelProperty>();
  tree->init(levelID);
  // The trunk and branch must be set before GotoScene, because the sub-level lookup and the car
  // set-up read the branch from levelProperty.
  tree->SetTreeChallengeInfo(trunkID, branchID);
  levelProperty = std::move(tree);
  GotoScene(eSceneType::eSceneType_battleCommon);
}

void SceneMgr::ReturnToMainScene() {
  BrindleUI::UiManager::Instance().HideDialog();
  SaveMainPlayerData();
  GotoScene(eSceneType::eSceneType_MainUI);
}

void SceneMgr::SaveMainPlayerData() { ServerDataManager::I().MainPlayerData().SaveData(); }

bool SceneMgr::IsNewGuide() const {
  return levelProperty && levelProperty->levelPatternType == eLevelPatternType::eLevelPatternType_NewGuide &&
         levelProperty->IsNoviceGuide;
}

void SceneMgr::OnLevelPass(bool bPass) {
  if (IsNewGuide()) {
    // The selection is reset and the guide's completion saved before the mode's own handler runs,
    // so that handler sees both already updated.
    CurSceneIndex = 0;
    PassedNoviceGuide();
  }
  if (SceneBase* mode = CurrentScene()) mode->OnLevelPass(bPass);
}

ServerDatas::ServerNoviceGuideData& SceneMgr::newGuideData() { return ServerDataManager::I().newGuideData(); }

void SceneMgr::PassedNoviceGuide() {
  newGuideData().bPassed = true;
  SaveGuideData();
}

void SceneMgr::SaveGuideData() { newGuideData().SaveData(); }

// Only tells whether the step is the current one; OnGuideEnd is what moves the guide forward.
bool SceneMgr::OnGuideNextStep(int step) { return step == newGuideData().GuideStep; }

void SceneMgr::OnGuideEnd(int step) {
  auto& guide = newGuideData();
  // Ignores late or repeated reports. At GuideStep 3, OnGuideEnd(3) saves 4, and a second
  // OnGuideEnd(3) changes nothing.
  if (step != guide.GuideStep) return;
  guide.GuideStep += 1;
  guide.SaveData();
}

void SceneMgr::GetNoviceGuideWeapon() {
  if (!levelProperty || !levelProperty->IsNoviceGuide || !levelProperty->m_table) return;
  auto& seams = SceneSeams::Of();
  // A player who already has full weapons keeps them; the tutorial loadout goes only to one who
  // lacks them.
  if (seams.HasFullWeapon && seams.HasFullWeapon()) return;
  if (seams.GiveTutorialLoadout) seams.GiveTutorialLoadout();
}

void SceneMgr::ChangeLevelDatas() { ServerDataManager::I().LevelData(); }

void SceneMgr::ResetAFKData() {
  auto& afk = ServerDataManager::I().PlayerAFKData();
  afk.CurrentAFKTime = 0;
  afk.SaveData();
}
