#pragma once
// A stronghold: a random challenge played at one point of a level on the planet
// map, with three stars to win. The mode reads the stars and those already won
// at level start, answers the battle windows about each star, and on a win
// records the point passed, the new stars and what the win opens.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/levels/challenge/scene_random_challenge.h"

class ItemBase;

// One star of a stronghold level.
struct LevelStarInfo {
  int32_t type = 0;  // 0 pass, 1 time below value, 2 deaths below value, 3 health % at least value, 4 all rooms
  std::shared_ptr<ItemBase> Reward;
  float value = 0;
  int32_t index = 0;  // position in the row's cell, and of its saved flag
  bool IsGetStar = false;
};

class SceneBonusRandomChallenge : public SceneRandomChallenge {
 public:
  static void Describe(engine::Fields<SceneBonusRandomChallenge>& f);

  std::vector<LevelStarInfo> StarInfo;

  void InitLevel() override;
  void OnLevelPass(bool isPass) override;
  void OnGameOver(bool bWin) override { SceneRandomChallenge::OnGameOver(bWin); }
  void OnFrame() override { SceneRandomChallenge::OnFrame(); }

  // Each is false, or empty, for a position outside StarInfo.
  bool CheckGetStar(int index) const;
  std::string GetStarSimpleInfo(int index) const;
  std::string GetStarInfoString(int index) const;

  // Reads the three stars of a StarRewardInfo cell; false (and no stars) unless
  // it holds exactly three.
  static bool ParseStars(const std::string& cell, std::vector<LevelStarInfo>& stars);

 private:
  const LevelStarInfo* Star(int index) const;
  // Whole seconds left of a time star, never below 0.
  int SecondsLeft(const LevelStarInfo& star) const;
};
