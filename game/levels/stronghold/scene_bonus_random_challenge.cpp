// A stronghold's stars: read at level start, answered while playing, recorded on a win.
#include "game/levels/stronghold/scene_bonus_random_challenge.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/base/value.h"
#include "game/core/blog.h"
#include "game/core/scene_mgr.h"
#include "game/core/scriptling_extents.h"
#include "game/data/localization_manager.h"
#include "game/data/server_data_manager.h"
#include "game/data/server_progress_datas.h"
#include "game/data/tables.h"
#include "game/levels/challenge/challenge_property.h"
#include "game/levels/level_links.h"
#include "game/menus/items/item_base.h"
#include "game/player/vehicle/new_car_controller.h"

// Keeps the three stars of a stronghold point from table cell to saved progress. InitLevel parses
// the row's cell into StarInfo, copies in the flags already saved for the point and moves the won
// stars to the front. The query methods then judge a star against the live values in
// subLevelProperty and the player's car. OnLevelPass asks the same CheckGetStar at the moment of
// winning, writes the new flags, opens the next point or level and saves. The query methods take a
// position in the sorted StarInfo, while saved flags go by the star's own index, so the two must
// not be mixed.
ENGINE_REGISTER_COMPONENT(SceneBonusRandomChallenge, "SceneBonusRandomChallenge");

namespace {
// Text that does not parse counts as 0, so an entry without a readable type becomes a type 0 star,
// which a plain pass wins.
int64_t ToInt(std::string_view text) {
  int64_t value = 0;
  return engine::ParseInt(text, value) ? value : 0;
}

// The progress entry of the point being played, or null; looks up without inserting.
std::shared_ptr<ServerDatas::ServerSubLevelData> CurrentLevelEntry() {
  // The progress map, the planet, the level and the stored pointer can each be missing, so callers
  // test the result before use.
  auto& record = ServerDataManager::I().LevelData();
  if (!record.CurrentLevelProgress) return nullptr;
  const SceneMgr& scenes = SceneMgr::I();
  const auto planet = record.CurrentLevelProgress->find(scenes.CurPlanetIndex);
  if (planet == record.CurrentLevelProgress->end()) return nullptr;
  const auto level = planet->second.find(scenes.CurSceneIndex);
  return level == planet->second.end() ? nullptr : level->second;
}

// A number as text with up to seven significant digits and no trailing zeros.
std::string ShortNumber(float value) {
  char text[32];
  // For example 30 gives "30" and 12.5 gives "12.5"; from ten million up the format turns to
  // exponent form, "1e+07".
  std::snprintf(text, sizeof text, "%.7g", static_cast<double>(value));
  return text;
}
}  // namespace

void SceneBonusRandomChallenge::Describe(engine::Fields<SceneBonusRandomChallenge>& f) {
  f.Base<SceneRandomChallenge>();
}

// An entry reads type, two integers for the reward item, then the threshold: "1,5,10,90" is a time
// star with value 90, its item built from 5 and 10.
bool SceneBonusRandomChallenge::ParseStars(const std::string& cell, std::vector<LevelStarInfo>& stars) {
  // Cleared before the count is checked, so a rejected cell cannot leave the stars of an earlier
  // call behind.
  stars.clear();
  const auto entries = ScriptlingExtents::Split(cell, ';');
  if (entries.size() != 3) return false;
  for (size_t i = 0; i < entries.size(); ++i) {
    const auto fields = ScriptlingExtents::Split(entries[i], ',');
    // A short entry yields empty text for its missing fields instead of reading past the end.
    auto field = [&](size_t n) { return n < fields.size() ? fields[n] : std::string_view(); };
    LevelStarInfo star;
    star.type = static_cast<int32_t>(ToInt(field(0)));
    // The position in the cell is stored now because InitLevel reorders the list later, and the
    // saved flags follow the cell's order.
    star.index = static_cast<int32_t>(i);
    star.value = ScriptlingExtents::ParseFloat(field(3));
    star.Reward =
        std::make_shared<ItemBase>(static_cast<uint32_t>(ToInt(field(1))), 0, 1, static_cast<int32_t>(ToInt(field(2))));
    stars.push_back(std::move(star));
  }
  return true;
}

void SceneBonusRandomChallenge::InitLevel() {
  SceneRandomChallenge::InitLevel();
  LevelLinks::CountDailyTask(LevelLinks::DailyTask::StartSmallLevelScene);
  const std::string cell =
      subLevelProperty && subLevelProperty->m_table ? subLevelProperty->m_table->StarRewardInfo : std::string();
  // On a bad cell StarInfo stays empty: the queries answer false or empty text, and a win still
  // records the point as passed but no stars.
  if (!ParseStars(cell, StarInfo)) {
    BLog::LogError("据点奖励配置错误!");
    return;
  }
  // A missing point reads as no stars won.
  std::shared_ptr<ServerDatas::ServerChallengeLevelData> point;
  if (auto entry = CurrentLevelEntry()) {
    const int p = SceneMgr::I().CurPointIndex;
    if (p >= 0 && p < static_cast<int>(entry->ChallengeLevelDatas.size()))
      point = entry->ChallengeLevelDatas[static_cast<size_t>(p)];
  }
  // The saved flag list may be shorter than three; a star whose index lies beyond it counts as not
  // won.
  for (LevelStarInfo& star : StarInfo)
    star.IsGetStar = point && static_cast<size_t>(star.index) < point->IsGetStar.size() &&
                     point->IsGetStar[static_cast<size_t>(star.index)];
  // Won stars come first, and the stable sort keeps cell order within both groups: saved flags no,
  // yes, no give the indexes 1, 0, 2.
  std::stable_sort(StarInfo.begin(), StarInfo.end(),
                   [](const LevelStarInfo& a, const LevelStarInfo& b) { return a.IsGetStar && !b.IsGetStar; });
}

// The pointer leads into StarInfo and is valid until the list is refilled or reordered.
const LevelStarInfo* SceneBonusRandomChallenge::Star(int index) const {
  if (index < 0 || index >= static_cast<int>(StarInfo.size())) return nullptr;
  return &StarInfo[static_cast<size_t>(index)];
}

// Judges the present state of the run and ignores IsGetStar, so an answer can change while
// playing. Time and deaths compare strictly: a value of 60 is lost at exactly 60 seconds, and a
// value of 1 allows no death. Health is met when equal to the value.
bool SceneBonusRandomChallenge::CheckGetStar(int index) const {
  const LevelStarInfo* star = Star(index);
  if (!star || !subLevelProperty) return false;
  switch (star->type) {
    case 0: return true;
    case 1: return star->value > subLevelProperty->gameTimeSec;
    case 2: return star->value > static_cast<float>(subLevelProperty->DeathCount);
    case 3: {
      const NewCarController* car = LevelLinks::Car();
      // Without a car, or with no maximum health to divide by, the health star is not met.
      if (!car || car->MaxHP() <= 0) return false;
      return star->value <= car->CurHP() / car->MaxHP() * 100;
    }
    case 4: {
      const Property::SubLevelChallengeProperty* level = LevelChallengeProperty();
      return level && level->CompleteRoomCount >= level->RoomCount;
    }
    default: return false;
  }
}

// The fraction is dropped: value 90 with 30.5 seconds played gives 59. With less than one second
// left it shows 0 although the star can still be won.
int SceneBonusRandomChallenge::SecondsLeft(const LevelStarInfo& star) const {
  const float played = subLevelProperty ? subLevelProperty->gameTimeSec : 0.0f;
  return std::max(0, static_cast<int>(std::trunc(star.value - played)));
}

std::string SceneBonusRandomChallenge::GetStarSimpleInfo(int index) const {
  const LevelStarInfo* star = Star(index);
  if (!star || star->type != 1) return {};
  const float played = subLevelProperty ? subLevelProperty->gameTimeSec : 0.0f;
  LocalizationManager& texts = LocalizationManager::I();
  // The same strict comparison as in CheckGetStar, so the text changes at the moment the star is
  // lost.
  if (star->value > played) return texts.GetValue("StarInfoTime", {{"value", std::to_string(SecondsLeft(*star))}});
  return texts.GetValue("StarInfoOverTime");
}

std::string SceneBonusRandomChallenge::GetStarInfoString(int index) const {
  const LevelStarInfo* star = Star(index);
  if (!star) return {};
  LocalizationManager& texts = LocalizationManager::I();
  // A star won in an earlier run keeps its own text, whatever this run has achieved.
  if (star->IsGetStar) return texts.GetValue("StarInfoGetStar");
  const bool met = CheckGetStar(index);
  switch (star->type) {
    case 0: return texts.GetValue("StarInfo0");
    case 1: return texts.GetValue(met ? "StarInfo1" : "StarFailInfo1", {{"value", std::to_string(SecondsLeft(*star))}});
    case 2: {
      const int deaths = subLevelProperty ? subLevelProperty->DeathCount : 0;
      // Reads as deaths over limit: "(2/3)" is still met, "(3/3)" is failed, because the deaths
      // must stay below the value.
      const std::string count =
          "(" + std::to_string(deaths) + "/" + std::to_string(static_cast<int>(star->value)) + ")";
      return texts.GetValue(met ? "StarInfo2" : "StarFailInfo2", {{"value", count}});
    }
    case 3: return texts.GetValue("StarInfo3", {{"value", ShortNumber(star->value)}});
    case 4: return texts.GetValue("StarInfo4");
    default: return {};
  }
}

void SceneBonusRandomChallenge::OnLevelPass(bool isPass) {
  SceneRandomChallenge::OnLevelPass(isPass);
  if (!isPass) return;
  LevelLinks::CountDailyTask(LevelLinks::DailyTask::PassSmallLevelScene);
  auto& record = ServerDataManager::I().LevelData();
  SceneMgr& scenes = SceneMgr::I();
  const auto entry = CurrentLevelEntry();
  // Without a progress entry there is nothing to record or save; the daily task has been counted
  // by then.
  if (!entry) return;
  auto& points = entry->ChallengeLevelDatas;
  const int p = scenes.CurPointIndex;
  if (p >= 0 && p < static_cast<int>(points.size()) && points[static_cast<size_t>(p)]) {
    ServerDatas::ServerChallengeLevelData& point = *points[static_cast<size_t>(p)];
    point.IsPass = true;
    for (size_t i = 0; i < StarInfo.size(); ++i) {
      const LevelStarInfo& star = StarInfo[i];
      // CheckGetStar takes the list position i, whereas the flag written below belongs to
      // star.index. Stars won before are skipped.
      if (star.IsGetStar || !CheckGetStar(static_cast<int>(i))) continue;
      const auto flag = static_cast<size_t>(star.index);
      // The new places are filled with false: flag 2 on an empty list makes three entries, and the
      // first two stay unwon.
      if (point.IsGetStar.size() <= flag) point.IsGetStar.resize(flag + 1, false);
      point.IsGetStar[flag] = true;
      scenes.IsGetStar[star.index] = true;
    }
    if (p + 1 < static_cast<int>(points.size())) {
      // Progress moves on only when the next point was still closed, so replaying an early point
      // does not pull CurrentPointIndex back.
      if (const auto& next = points[static_cast<size_t>(p + 1)]; next && !next->IsActive) {
        next->IsActive = true;
        entry->CurrentPointIndex = p + 1;
        record.ActiveNextPointIndext = p + 1;
      }
    } else {
      // This was the level's last point, so the win opens the next level on the same planet. The
      // planet key exists because CurrentLevelEntry has just found it.
      auto& planet = record.CurrentLevelProgress->at(scenes.CurPlanetIndex);
      if (const auto next = planet.find(scenes.CurSceneIndex + 1);
          next != planet.end() && next->second && !next->second->IsActive) {
        next->second->IsActive = true;
        record.ActiveNextLevelIndex = scenes.CurSceneIndex + 1;
      }
    }
  }
  // A single save after the changes stores the pass, the stars and the unlocks together.
  record.SaveData();
}
