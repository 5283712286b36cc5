#pragma once
// How the tree challenge advances, apart from the windows that show it. A point
// is claimed on the map once its fight is won (a chest point once it is open):
// its award is granted, the points it correlates with open, the next trunk may
// unlock and, once every award of the difficulty is taken, the trunk's next
// difficulty opens. Everything a claim changes is saved by the claim itself, so
// quitting on the award window neither pays twice nor strands the tree.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "game/data/server_progress_datas.h"

struct Tabletreebranch;
struct Tabletreetrunk;

namespace TreeChallenge {

// What a claim did, for the window's redraw.
struct ClaimResult {
  bool claimed = false;
  bool pointOpened = false;  // a correlated point on this map went from Disable to Enable
  bool trunkOpened = false;  // the next trunk was unlocked
  bool allTaken = false;     // every award is taken: the next difficulty (if any) is current
  std::vector<uint32_t> awardIDs;
  std::vector<int32_t> awardCounts;
};

// The trunks of the saved tree, or null.
std::vector<std::shared_ptr<ServerDatas::ServerTreeChallengeAllTrunk>>* Trunks(ServerDatas::ServerLevelData& data);
// Trunk `index`'s current-difficulty record, and its table row; null outside the list.
std::shared_ptr<ServerDatas::ServerTreeChallengeTrunkData> TrunkDataByIndex(ServerDatas::ServerLevelData& data,
                                                                            int index);
const Tabletreetrunk* TrunkRowByIndex(ServerDatas::ServerLevelData& data, int index);

// The point of `trunk` drawn at line and rank, with its row; null when absent.
std::shared_ptr<ServerDatas::ServerTreeChallengeBranchData> BranchAt(
    const ServerDatas::ServerTreeChallengeTrunkData& trunk, int line, int rank, const Tabletreebranch** row = nullptr);

// Claims the point: nothing changes (and false comes back) when its award lists
// are missing, empty or of unequal length. `grant` is handed each award in order.
ClaimResult Claim(ServerDatas::ServerLevelData& data, int trunkIndex, ServerDatas::ServerTreeChallengeBranchData& point,
                  const Tabletreebranch& row, const std::function<void(uint32_t id, int32_t count)>& grant);

// Unlocks the trunk after `trunkIndex` when (line, rank) is its unlocking point.
bool EnableNextTrunk(ServerDatas::ServerLevelData& data, int trunkIndex, int line, int rank);

// Every point of the record has its award taken (none without points).
bool AllAwardsTaken(const ServerDatas::ServerTreeChallengeTrunkData& trunk);

}  // namespace TreeChallenge
