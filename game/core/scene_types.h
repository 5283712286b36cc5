#pragma once
// The kinds of scene mode and the small records the scene manager keeps.
#include <cstdint>

#include <string_view>
#include <utility>

#include "engine/base/fields.h"
#include "engine/base/math.h"

// The graphics quality tiers, lowest first; stored as their numbers.
enum class QualityLevel : int32_t { Low = 0, Mid = 1, High = 2 };

enum class eSceneType : int32_t {
  eSceneType_None = -1,
  eSceneType_Login = 0,
  eSceneType_MainUI = 1,
  eSceneType_Store = 2,  // never created
  eSceneType_battleCommon = 3,
  eSceneType_SkillPick = 4,   // never created
  eSceneType_Protection = 5,  // never created
  eSceneType_Clean = 6,
  eSceneType_TreeChallenge = 7,
  eSceneType_RandomChallenge = 8,
  eSceneType_BonusChallenge = 9,
};

template <>
struct engine::EnumNames<eSceneType> {
  static constexpr bool kDefined = true;
  static constexpr std::pair<eSceneType, std::string_view> kNames[] = {
      {eSceneType::eSceneType_None, "eSceneType_None"},
      {eSceneType::eSceneType_Login, "eSceneType_Login"},
      {eSceneType::eSceneType_MainUI, "eSceneType_MainUI"},
      {eSceneType::eSceneType_Store, "eSceneType_Store"},
      {eSceneType::eSceneType_battleCommon, "eSceneType_battleCommon"},
      {eSceneType::eSceneType_SkillPick, "eSceneType_SkillPick"},
      {eSceneType::eSceneType_Protection, "eSceneType_Protection"},
      {eSceneType::eSceneType_Clean, "eSceneType_Clean"},
      {eSceneType::eSceneType_TreeChallenge, "eSceneType_TreeChallenge"},
      {eSceneType::eSceneType_RandomChallenge, "eSceneType_RandomChallenge"},
      {eSceneType::eSceneType_BonusChallenge, "eSceneType_BonusChallenge"},
  };
};

// The page the main menu opens on.
enum class eMainUIOpenSubUIType : int32_t {
  None = 0,
  LevelUI = 1,
  LevelPointUI = 2,
  ModelSelectUI = 3,
  TreeBattleUI = 4,
};

enum class ChangeCameraTargetType : int32_t {
  TargetType_None = 0,
  TargetType_Player = 1,
  TargetType_Group = 2,
};

// The scene's ambient light and fog, as it was when the scene was set up.
struct RenderSetingInfo {
  engine::Color SkyColor{0, 0, 0, 1};
  engine::Color EquatorColor{0, 0, 0, 1};
  engine::Color GroundColor{0, 0, 0, 1};
  engine::Color FogColor{0, 0, 0, 1};
  float FogStart = 0;
  float FogEnd = 0;
};
