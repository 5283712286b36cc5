// The stronghold's result window: the pass reward, each star goal with its
// reward, the stars just won paid once, and the way back or a replay.
#include <cstdio>
#include <string>

#include "engine/widgets/kinds.h"
#include "game/battle_ui/battle_windows.h"
#include "game/battle_ui/score_wins.h"
#include "game/core/scene_mgr.h"
#include "game/core/sub_level_property.h"
#include "game/core/ui_manager.h"
#include "game/data/localization_manager.h"
#include "game/data/server_data_manager.h"
#include "game/data/server_main_player_data.h"
#include "game/data/server_progress_datas.h"
#include "game/data/tables.h"
#include "game/levels/stronghold/scene_bonus_random_challenge.h"
#include "game/menus/hub/base_win.h"
#include "game/menus/items/item_base.h"
#include "game/menus/items/item_manager.h"

// Fills the result window from the running challenge scene and the player's data, then pays what
// was won. SetLevelPass does this in one run: it puts the pages in a waiting state, writes title
// and profile, lists the pass reward, judges the star goals, pays the stars just won and hands the
// result to SceneMgr. GetItems carries those star rewards from the goal loop to the reward list.
// Both buttons hide the window before they change scene.
BRINDLE_REGISTER_WINDOW(SmallLevelFinalScoreWin);

using BattleWindows::ChildOf;
using BattleWindows::ControllerOf;
using BattleWindows::OnClick;
using BattleWindows::Required;

namespace {
constexpr int kStars = 3;

// A goal's threshold as the goal texts show it: a plain decimal number.
std::string Decimal(float value) {
  // %g trims trailing zeros, so 30.0f becomes "30" and 2.5f stays "2.5"; its six significant
  // digits also hide the noise of widening a float, so 0.1f reads "0.1".
  char text[32];
  std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
  return text;
}

// Whether the point being played is marked passed in the saved progress.
bool PointPassed() {
  const auto& progress = ServerDataManager::I().LevelData().CurrentLevelProgress;
  if (!progress) return false;
  const SceneMgr& scenes = SceneMgr::I();
  const auto planet = progress->find(scenes.CurPlanetIndex);
  if (planet == progress->end()) return false;
  const auto level = planet->second.find(scenes.CurSceneIndex);
  if (level == planet->second.end() || !level->second) return false;
  const auto& points = level->second->ChallengeLevelDatas;
  const int p = scenes.CurPointIndex;
  // The sign test has to come first, because an index of -1 cast to size_t would be a huge
  // subscript. An empty slot counts as not passed.
  return p >= 0 && p < static_cast<int>(points.size()) && points[static_cast<size_t>(p)] &&
         points[static_cast<size_t>(p)]->IsPass;
}
}  // namespace

// Null when another kind of scene is running; SetLevelPass then shows no stars, no pass reward and
// a time of 0.
SceneBonusRandomChallenge* SmallLevelFinalScoreWin::scene() const {
  return dynamic_cast<SceneBonusRandomChallenge*>(SceneMgr::I().CurrentScene());
}

void SmallLevelFinalScoreWin::OnInit() {
  UiBase::OnInit();
  // The cast to a reference throws std::bad_cast when "RewardList" is another kind of widget.
  ItemList = &dynamic_cast<engine::widgets::List&>(Required(*this, "RewardList"));
  OnClick(*this, "ExitBtn", [this] { OnExitBtn(); });
  OnClick(*this, "RestartBtn", [this] { OnRestartBtn(); });
}

void SmallLevelFinalScoreWin::OnShown() {
  UiBase::OnShown();
  SceneMgr::I().PaushGameTime(true);
}

void SmallLevelFinalScoreWin::OnHide() {
  UiBase::OnHide();
  SceneMgr::I().PaushGameTime(false);
  BrindleUI::UiManager::Instance().HideDialog();
  SceneMgr::I().SaveMainPlayerData();
}

// Shows a reward and creates its item in one step, so a second call for the same entry would give
// the item twice.
void SmallLevelFinalScoreWin::AddReward(const LootEntry& item, const std::string& type) {
  engine::widgets::Widget* row = ItemList->AddItemFromPool();
  if (!row) return;
  if (engine::widgets::Widget* slot = ChildOf(row, "RewardBtn")) BaseWin::SetItemInfo(*slot, item.ID, item.count, true);
  if (auto* entry = dynamic_cast<engine::widgets::Component*>(row))
    if (engine::widgets::Controller* kind = entry->GetController("Type")) kind->SetSelectedPage(type);
  ItemManager::I().CreateItemEx(item.ID, item.count);
}

void SmallLevelFinalScoreWin::SetLevelPass(bool isPass) {
  SceneMgr& scenes = SceneMgr::I();
  SceneBonusRandomChallenge* mode = scene();
  const Property::SubLevelProperty* level = mode ? mode->subLevelProperty.get() : nullptr;
  ControllerOf(*this, "Page").SetSelectedPage("Empty");
  ControllerOf(*this, "Result").SetSelectedPage("Waiting");

  FillResultTitle(
      *this, isPass, "AnimationW", "AnimationF",
      [&](engine::widgets::Widget& text) {
        // This level is the text widget; it hides the outer property pointer of the same name.
        if (auto* level = dynamic_cast<engine::widgets::Text*>(&text))
          level->SetVars({{"Level", GetLevelIndexString(scenes.CurSceneIndex)},
                          {"Part", GetLevelIndexString(scenes.CurPointIndex)}});
      },
      level ? level->gameTimeSec : 0.0f);

  const ServerDatas::ServerMainPlayerData& profile = ServerDataManager::I().MainPlayerData();
  Required(*this, "LvTitle").SetText(std::to_string(profile.PlayerLevel));
  if (auto* bar = dynamic_cast<engine::widgets::ProgressBar*>(&Required(*this, "PlayerExpBar"))) {
    bar->SetMax(profile.PlayerMaxExp);
    bar->SetValue(profile.PlayerExp);
  }
  ItemList->RemoveChildrenToPool();

  // GetItems outlives one result, so entries left from an earlier one would be paid again below.
  GetItems.clear();
  if (isPass && level && level->m_table && !level->m_table->PassReward.empty())
    for (const ItemPtr& item : ItemManager::GetItemsByString(level->m_table->PassReward))
      if (item) AddReward({item->ItemID, item->ItemCount}, "Nothing");

  // Stays within both the three goal widgets and StarInfo, which may be shorter. Star index 0
  // belongs to widget "misson1".
  const int stars = mode ? std::min(kStars, static_cast<int>(mode->StarInfo.size())) : 0;
  for (int i = 0; i < stars; ++i) {
    const LevelStarInfo& star = mode->StarInfo[static_cast<size_t>(i)];
    auto* goal = dynamic_cast<engine::widgets::Component*>(&Required(*this, "misson" + std::to_string(i + 1)));
    if (!goal) continue;
    if (engine::widgets::Widget* text = ChildOf(goal, "StarTitle"))
      text->SetText(LocalizationManager::I().GetValue("StarReward" + std::to_string(star.type),
                                                      {{"value", Decimal(star.value)}}));
    if (engine::widgets::Widget* slot = ChildOf(goal, "Reward"); slot && star.Reward)
      BaseWin::SetItemInfo(*slot, star.Reward->ItemID, star.Reward->ItemCount, true);
    const char* state = "Unactive";
    // A star owned from before shows "Get" and pays nothing. On a pass with star 0 owned, star 1
    // just met and star 2 missed, the pages are Get, Active and Unactive, and GetItems holds star
    // 1's reward alone.
    if (star.IsGetStar) {
      state = "Get";
    } else if (isPass && mode->CheckGetStar(i)) {
      state = "Active";
      if (star.Reward) GetItems.push_back({star.Reward->ItemID, star.Reward->ItemCount});
    }
    if (engine::widgets::Controller* type = goal->GetController("Type")) type->SetSelectedPage(state);
  }
  for (const LootEntry& item : GetItems) AddReward(item, "Star");

  ControllerOf(*this, "Page").SetSelectedPage("Reward");
  ControllerOf(*this, "Result").SetSelectedPage(isPass ? "Win" : "Fail");
  // The stars are judged before this call and the saved progress is read after it, so whatever it
  // records cannot make a new star look owned here, yet does count for the "Type" page.
  scenes.OnLevelPass(isPass);
  ControllerOf(*this, "Type").SetSelectedIndex(PointPassed() ? 1 : 0);
}

void SmallLevelFinalScoreWin::OnExitBtn() {
  Hide();
  SceneMgr& scenes = SceneMgr::I();
  scenes.OpenSubUIType = eMainUIOpenSubUIType::LevelPointUI;
  scenes.GotoScene(eSceneType::eSceneType_MainUI);
}

void SmallLevelFinalScoreWin::OnRestartBtn() {
  Hide();
  SceneMgr& scenes = SceneMgr::I();
  if (scenes.levelProperty) scenes.InitLevels(scenes.levelProperty->levelID);
  scenes.SetSubLevelByIndex(scenes.CurSceneIndex, scenes.CurPointIndex);
  scenes.GotoScene(eSceneType::eSceneType_battleCommon);
}
