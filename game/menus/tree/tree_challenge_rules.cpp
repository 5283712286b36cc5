/*
 * Applies a claim on the challenge tree to the saved record, with no drawing of its own. Claim
 * grants a point's award, opens the points it leads to, may unlock the next trunk, then moves to
 * the next difficulty once the current one is used up, and saves at the end. The lookups above it
 * turn a trunk index or a line and rank into records and table rows, giving null for what is not
 * there, and the windows use them for display too.
 */
#include "game/menus/tree/tree_challenge_rules.h"

#include <string>

#include "game/core/blog.h"
#include "game/data/data_cache.h"
#include "game/data/tables.h"

using ServerDatas::eTreeChallengeLevelState;
using ServerDatas::ServerLevelData;
using ServerDatas::ServerTreeChallengeAllTrunk;
using ServerDatas::ServerTreeChallengeBranchData;
using ServerDatas::ServerTreeChallengeTrunkData;

namespace TreeChallenge {

// Gives a plain pointer into the saved data, which the caller does not own.
std::vector<std::shared_ptr<ServerTreeChallengeAllTrunk>>* Trunks(ServerLevelData& data) {
  return data.TreeChallengeDatas ? &*data.TreeChallengeDatas : nullptr;
}

namespace {
ServerTreeChallengeAllTrunk* TrunkAt(ServerLevelData& data, int index) {
  auto* trunks = Trunks(data);
  // One bounds check for the lookups below, so callers may pass index - 1 or index + 1 at either
  // end of the tree and get null.
  if (!trunks || index < 0 || index >= static_cast<int>(trunks->size())) return nullptr;
  return (*trunks)[static_cast<size_t>(index)].get();
}
}  // namespace

std::shared_ptr<ServerTreeChallengeTrunkData> TrunkDataByIndex(ServerLevelData& data, int index) {
  ServerTreeChallengeAllTrunk* trunk = TrunkAt(data, index);
  // The trunk keeps a record per difficulty; this is the current one, so the result changes when
  // the difficulty does.
  return trunk ? trunk->GetCurrentTrunkData() : nullptr;
}

const Tabletreetrunk* TrunkRowByIndex(ServerLevelData& data, int index) {
  const auto record = TrunkDataByIndex(data, index);
  return record ? Table::DataCache::Get<Tabletreetrunk>(record->ID) : nullptr;
}

std::shared_ptr<ServerTreeChallengeBranchData> BranchAt(const ServerTreeChallengeTrunkData& trunk, int line, int rank,
                                                        const Tabletreebranch** rowOut) {
  if (!trunk.BranckDatas) return nullptr;
  for (const auto& point : *trunk.BranckDatas) {
    if (!point) continue;
    const Tabletreebranch* row = Table::DataCache::Get<Tabletreebranch>(point->ID);
    // Line and rank live in the table, not in the saved point, so a point whose row is gone cannot
    // be found. rowOut is written only on a match.
    if (row && row->line == line && row->rank == rank) {
      if (rowOut) *rowOut = row;
      return point;
    }
  }
  return nullptr;
}

bool AllAwardsTaken(const ServerTreeChallengeTrunkData& trunk) {
  // An empty record counts as not done; otherwise a trunk without points would open its next
  // difficulty at once.
  if (!trunk.BranckDatas || trunk.BranckDatas->empty()) return false;
  for (const auto& point : *trunk.BranckDatas)
    if (point && !point->IsGetAward) return false;
  return true;
}

bool EnableNextTrunk(ServerLevelData& data, int trunkIndex, int line, int rank) {
  const Tabletreetrunk* row = TrunkRowByIndex(data, trunkIndex);
  if (!row || row->EnableNextTrunkIndex.size() != 2 || row->EnableNextTrunkIndex[0] != line ||
      row->EnableNextTrunkIndex[1] != rank)
    return false;
  ServerTreeChallengeAllTrunk* next = TrunkAt(data, trunkIndex + 1);
  if (!next) return false;
  next->IsEnable = true;
  return true;
}

ClaimResult Claim(ServerLevelData& data, int trunkIndex, ServerTreeChallengeBranchData& point,
                  const Tabletreebranch& row, const std::function<void(uint32_t, int32_t)>& grant) {
  ClaimResult result;
  // Ids and counts are read in pairs, so lists of unequal length are refused before anything is
  // granted or marked.
  if (point.AwardIDs.empty() || point.AwardIDs.size() != point.AwardCounts.size()) {
    BLog::LogError("树状挑战开启宝箱失败，宝箱数据出错 line:" + std::to_string(row.line) +
                   " rank:" + std::to_string(row.rank));
    return result;
  }
  ServerTreeChallengeAllTrunk* trunk = TrunkAt(data, trunkIndex);
  // Held from here on, so the steps below keep working on the difficulty the point belongs to,
  // even after EnableNextDifficulty.
  const auto record = trunk ? trunk->GetCurrentTrunkData() : nullptr;
  result.claimed = true;
  // Copied into the result because the window shows the awards after this call has returned.
  result.awardIDs = point.AwardIDs;
  result.awardCounts = point.AwardCounts;
  for (size_t i = 0; i < result.awardIDs.size(); ++i) grant(result.awardIDs[i], result.awardCounts[i]);
  point.IsGetAward = true;
  if (record) {
    // Runs after the award is marked as taken, so the progress is worked out on the record as this
    // claim leaves it.
    record->CalculationProgress();
    // Only closed points open: where two paths join, a point already won stays won.
    for (uint32_t id : row.CorrelationIDs) {
      const Tabletreebranch* next = Table::DataCache::Get<Tabletreebranch>(id);
      if (!next) continue;
      const auto nextPoint = BranchAt(*record, next->line, next->rank);
      if (nextPoint && nextPoint->LevelState == eTreeChallengeLevelState::Disable) {
        nextPoint->LevelState = eTreeChallengeLevelState::Enable;
        result.pointOpened = true;
      }
    }
  }
  result.trunkOpened = EnableNextTrunk(data, trunkIndex, row.line, row.rank);
  // Every claim asks whether the difficulty is done, whatever it opened.
  if (record && trunk && AllAwardsTaken(*record)) {
    trunk->EnableNextDifficulty();
    result.allTaken = true;
  }
  // The single save comes last, so the award mark, the opened points, the trunk and the difficulty
  // are written together.
  data.SaveData();
  return result;
}

}  // namespace TreeChallenge
