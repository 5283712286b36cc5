#pragma once
// The windows that end a battle. SceneMgr::ShowFinalWin opens the one that
// fits the mode and tells it the outcome (SetLevelPass); everything the battle
// earned is paid there, before the player presses anything, and the level's
// progress is saved. Then the player goes back to the menu or plays again.
//
//   FinalScoreWin            main-story levels: coins, loot scaled by the
//                            segments passed, experience, the ad loot
//   SmallLevelFinalScoreWin  stronghold star levels: pass reward, star rewards
//   RandomScoreWin           the random challenge
//   TreeChallengeScoreWin    the tree challenge
//
// Each reads the current mode when it acts, never a mode kept from when it was
// made: the battle panel (and so the window) may outlive a restarted battle.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "game/core/ui_base.h"

namespace engine::widgets {
class List;
class ProgressBar;
class Widget;
}  // namespace engine::widgets
class SceneBase;
class SceneClean;
class SceneBonusRandomChallenge;

inline constexpr uint32_t kTreeChallengeLevelID = 300;
inline constexpr uint32_t kRandomChallengeLevelID = 400;

// An item and a count, as listed and paid.
struct LootEntry {
  uint32_t ID = 0;
  int count = 0;
};

// Rounds to the nearest whole number, halves to the even neighbour.
int RoundHalfEven(float value);
// Loot counts scaled by the share of the level done; entries that come to 0
// are dropped, entries of one ID summed in the order they first appear.
std::vector<LootEntry> ScaleLoot(const std::vector<LootEntry>& loot, float share, std::vector<LootEntry>* unmerged);

class FinalScoreWin : public BrindleUI::UiBase {
 public:
  using UiBase::UiBase;
  std::string WinName() const override { return "FinalScoreWin"; }
  std::string PanelName() const override { return "04_Battle"; }

  bool IsPass = false;
  bool hasGoldItem = false;
  LootEntry goldItem;
  std::vector<LootEntry> AdAwards;
  engine::widgets::List* NormalAwardList = nullptr;
  engine::widgets::List* AdAwardList = nullptr;
  engine::widgets::ProgressBar* LevelProgress = nullptr;

  void SetLevelPass(bool bPass);
  void InitAwards();
  void InitLevelProgress();
  void InitCarExp();
  void OnAdAwardClick();
  void OnAdWatched(bool completed);
  void OnUpdate() override;
  // Each shown marker the bar's value has reached turns passed.
  void PassReachedMarkers();
  static constexpr int kStageMarkers = 5;

 protected:
  void OnInit() override;
  void OnShown() override;
  void OnHide() override;
  SceneClean* scene() const;

 private:
  int passedSegments_ = 0;
};

class SmallLevelFinalScoreWin : public BrindleUI::UiBase {
 public:
  using UiBase::UiBase;
  std::string WinName() const override { return "SmallLevelFinalScoreWin"; }
  std::string PanelName() const override { return "04_Battle"; }

  engine::widgets::List* ItemList = nullptr;
  std::vector<LootEntry> GetItems;

  static std::string GetLevelIndexString(int index);
  void SetLevelPass(bool isPass);
  void OnExitBtn();
  void OnRestartBtn();

 protected:
  void OnInit() override;
  void OnShown() override;
  void OnHide() override;
  SceneBonusRandomChallenge* scene() const;

 private:
  void AddReward(const LootEntry& item, const std::string& type);
};

class RandomScoreWin : public BrindleUI::UiBase {
 public:
  using UiBase::UiBase;
  std::string WinName() const override { return "RandomScoreWin"; }
  std::string PanelName() const override { return "04_Battle"; }
  void SetLevelPass(bool isPass);

 protected:
  void OnInit() override;
};

class TreeChallengeScoreWin : public BrindleUI::UiBase {
 public:
  using UiBase::UiBase;
  std::string WinName() const override { return "TreeChallengeScoreWin"; }
  std::string PanelName() const override { return "04_Battle"; }
  void SetLevelPass(bool isPass);

 protected:
  void OnInit() override;
};

// The battle texts every result window shares.
std::string BattleTimeText(float gameTimeSec);
// Fills the win title (`win`, holding "TitleWin") or the fail title (`fail`,
// holding "TitleFail"): `level` writes its text "Level", and the battle's time
// goes to "Time" or "TimeF".
void FillResultTitle(BrindleUI::UiBase& window, bool pass, const std::string& win, const std::string& fail,
                     const std::function<void(engine::widgets::Widget& level)>& level, float gameTimeSec);
