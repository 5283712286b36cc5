/*
 * Settles a finished battle and shows the result. SetLevelPass is the entry point of each window
 * here: it reports the outcome to SceneMgr and picks the page, and for main-story levels it also
 * pays coins, experience and loot before the buttons matter. There the number of segments passed
 * drives the progress bar, the experience and the share of the chest loot. Ad loot is rolled at
 * the same time but held in AdAwards until a video has been earned. Leaving goes through Hide,
 * followed by a change of scene.
 */
#include "game/battle_ui/score_wins.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <string>

#include "engine/widgets/kinds.h"
#include "game/battle_ui/battle_windows.h"
#include "game/core/scene_mgr.h"
#include "game/core/sub_level_property.h"
#include "game/core/ui_manager.h"
#include "game/data/localization_manager.h"
#include "game/data/server_data_manager.h"
#include "game/data/server_main_player_data.h"
#include "game/data/server_progress_datas.h"
#include "game/data/tables.h"
#include "game/levels/scene_clean.h"
#include "game/levels/terrain_logic.h"
#include "game/levels/terrain_property.h"
#include "game/menus/hub/base_win.h"
#include "game/menus/items/chest_item_manager.h"
#include "game/menus/items/day_refresh_data_manager.h"
#include "game/menus/items/item_base.h"
#include "game/menus/items/item_manager.h"
#include "game/menus/tasks/task_manager.h"
#include "game/player/loadout/car_property.h"
#include "game/player/loadout/main_player_logic.h"
#include "game/player/vehicle/new_car_controller.h"
#include "game/services/ad_mgr.h"

BRINDLE_REGISTER_WINDOW(FinalScoreWin);
BRINDLE_REGISTER_WINDOW(RandomScoreWin);
BRINDLE_REGISTER_WINDOW(TreeChallengeScoreWin);

// nearbyint follows the current rounding mode, which by default sends halves to the even
// neighbour: 2.5 gives 2 and 3.5 gives 4.
int RoundHalfEven(float value) { return static_cast<int>(std::nearbyint(value)); }

std::vector<LootEntry> ScaleLoot(const std::vector<LootEntry>& loot, float share, std::vector<LootEntry>* unmerged) {
  std::vector<LootEntry> merged;
  for (const LootEntry& entry : loot) {
    const int n = RoundHalfEven(share * static_cast<float>(entry.count));
    if (n <= 0) continue;
    if (unmerged) unmerged->push_back({entry.ID, n});
    auto it = std::find_if(merged.begin(), merged.end(), [&](const LootEntry& e) { return e.ID == entry.ID; });
    if (it == merged.end()) {
      merged.push_back({entry.ID, n});
    } else {
      it->count += n;
    }
  }
  return merged;
}

// Whole seconds only: 83.7 is shown as 83.
std::string BattleTimeText(float gameTimeSec) {
  return LocalizationManager::I().GetValue("StarInfoTime",
                                           {{"value", std::to_string(static_cast<int>(std::trunc(gameTimeSec)))}});
}

// The level callback is run before this returns and is not kept, so callers may capture their
// locals by reference. The "Level" and time texts are skipped when the title has no such child.
void FillResultTitle(BrindleUI::UiBase& window, bool pass, const std::string& win, const std::string& fail,
                     const std::function<void(engine::widgets::Widget& level)>& level, float gameTimeSec) {
  engine::widgets::Widget& animation = BattleWindows::Required(window, pass ? win : fail);
  engine::widgets::Widget* title = BattleWindows::ChildOf(&animation, pass ? "TitleWin" : "TitleFail");
  if (engine::widgets::Widget* text = BattleWindows::ChildOf(title, "Level")) level(*text);
  if (engine::widgets::Widget* time = BattleWindows::ChildOf(title, pass ? "Time" : "TimeF"))
    time->SetText(BattleTimeText(gameTimeSec));
}

// Turns a zero-based index into a number of at least two digits: 0 gives "01" and 9 gives "10".
std::string SmallLevelFinalScoreWin::GetLevelIndexString(int index) {
  const int shown = index + 1;
  return (shown < 10 ? "0" : "") + std::to_string(shown);
}

using BattleWindows::ChildOf;
using BattleWindows::ControllerOf;
using BattleWindows::OnClick;
using BattleWindows::Required;

namespace {

using engine::widgets::Controller;
using engine::widgets::Widget;

// Null items are skipped; items sharing an ID stay separate entries, which ScaleLoot merges later.
std::vector<LootEntry> EntriesOf(const std::vector<ItemPtr>& items) {
  std::vector<LootEntry> entries;
  for (const ItemPtr& item : items)
    if (item) entries.push_back({item->ItemID, item->ItemCount});
  return entries;
}

// Rows are added after those already in the list, so a caller that refills a list must empty it
// first.
void FillList(engine::widgets::List& list, const std::vector<LootEntry>& entries) {
  for (const LootEntry& entry : entries)
    if (Widget* row = list.AddItemFromPool()) BaseWin::SetItemInfo(*row, entry.ID, entry.count, true);
}

// A reward tray with nothing in it says so in its note, rather than standing bare.
void ShowEmptyTrayNote(BrindleUI::UiBase& window, const engine::widgets::List& tray, const std::string& note) {
  // Counts the rows, so it must run after the tray has been filled. A window without such a note
  // is left alone.
  if (Widget* label = window.GetObjectByName(note)) label->SetVisible(tray.numChildren() == 0);
}

// Both challenge windows show their result on the controller "AdLoot".
void ShowResultPage(BrindleUI::UiBase& window, bool isPass) {
  ControllerOf(window, "AdLoot").SetSelectedPage(isPass ? "Win" : "Fail");
}

// Back to the menu from a challenge: time runs again, the dialogue closes.
void ReturnToMenu(std::optional<eMainUIOpenSubUIType> view) {
  SceneMgr& scenes = SceneMgr::I();
  scenes.PaushGameTime(false);
  BrindleUI::UiManager::Instance().HideDialog();
  // Without a view, the sub-page already chosen in SceneMgr stays in force. It is set before the
  // scene change so that the menu can find it.
  if (view) scenes.OpenSubUIType = *view;
  scenes.GotoScene(eSceneType::eSceneType_MainUI);
}

}  // namespace

// --- FinalScoreWin ----------------------------------------------------------------------------

SceneClean* FinalScoreWin::scene() const { return dynamic_cast<SceneClean*>(SceneMgr::I().CurrentScene()); }

void FinalScoreWin::OnInit() {
  UiBase::OnInit();
  // The casts are to references, so a widget of the wrong kind throws here instead of leaving a
  // null pointer for later.
  NormalAwardList = &dynamic_cast<engine::widgets::List&>(Required(*this, "NormalLoot"));
  AdAwardList = &dynamic_cast<engine::widgets::List&>(Required(*this, "AdLoot"));
  LevelProgress = &dynamic_cast<engine::widgets::ProgressBar&>(Required(*this, "LevelProgress"));
  // The normal loot was paid when the result was set, so this button only has to close the window.
  OnClick(*this, "GetLoot", [this] { Hide(); });
  OnClick(*this, "ADGetLoot", [this] { OnAdAwardClick(); });
}

void FinalScoreWin::OnShown() {
  UiBase::OnShown();
  SceneMgr::I().PaushGameTime(true);
}

// IsPass must be set before InitAwards, because the progress bar reads it, and the tray notes must
// follow InitAwards, because they count its rows. The list pointers come from OnInit, which must
// have run.
void FinalScoreWin::SetLevelPass(bool bPass) {
  IsPass = bPass;
  SceneMgr::I().OnLevelPass(bPass);
  InitAwards();
  ShowEmptyTrayNote(*this, *NormalAwardList, "NoLoot");
  ShowEmptyTrayNote(*this, *AdAwardList, "NoAdLoot");
  ControllerOf(*this, "PassLevel").SetSelectedPage(bPass ? "True" : "False");
  // In a mode other than SceneClean this is null, and the title falls back to an empty chapter and
  // a time of 0.
  const SceneClean* mode = scene();
  const Property::SubLevelProperty* level = mode ? mode->subLevelProperty.get() : nullptr;
  const std::string chapter =
      level && level->m_table ? LocalizationManager::I().GetValue(level->m_table->Chapter) : std::string();
  FillResultTitle(
      *this, bPass, "AnimationWin", "AnimationFail", [&](Widget& text) { text.SetText(chapter); },
      level ? level->gameTimeSec : 0.0f);
}

// Pays and lists everything the battle earned. It is not a plain refresh: each call adds
// experience and opens the chests again.
void FinalScoreWin::InitAwards() {
  DayRefreshDataMananger::I().ResetDayRefreshData();
  ServerDatas::ServerDayRefreshData& day = ServerDataManager::I().DayRefreshData();
  ControllerOf(*this, "NoAD").SetSelectedPage(day.ADLevelAwardCount > 0 ? "False" : "True");
  SceneClean* mode = scene();
  const Property::SubLevelProperty* level = mode ? mode->subLevelProperty.get() : nullptr;
  if (level && level->m_table)
    Required(*this, "ChepterCount").SetText(LocalizationManager::I().GetValue(level->m_table->Chapter));
  // Must come first: it sets passedSegments_, from which the experience and the loot share below
  // are worked out.
  InitLevelProgress();
  InitCarExp();
  ServerDataManager::I().MainPlayerData().SaveData();

  // Both lists and AdAwards are emptied before the early returns, so a battle without loot shows
  // no rows from before and has no ad loot to pay.
  AdAwards.clear();
  NormalAwardList->RemoveChildrenToPool();
  AdAwardList->RemoveChildrenToPool();

  hasGoldItem = false;
  MainPlayerLogic* player = SceneMgr::I().MainPlayer();
  NewCarController* car = player ? player->_CarController() : nullptr;
  Property::CarProperty* carProperty = car ? car->_CarProperty().get() : nullptr;
  if (carProperty && carProperty->GoldCionCount > 0) {
    hasGoldItem = true;
    goldItem = {ItemManager::GoldItemID, carProperty->GoldCionCount};
    ItemManager::I().CreateItem(ItemManager::GoldItemID, goldItem.count, 1);
    // The coins now belong to the player's items; zeroing the car's count keeps a second call from
    // paying them again.
    carProperty->GoldCionCount = 0;
  }

  const int segments = level ? static_cast<int>(level->terrainDatas.size()) : 0;
  // The cast to float matters, as whole-number division would give 0 for any unfinished level.
  // With 2 of 5 segments passed the share is 0.4, and a chest entry of 10 pays 4.
  const float share = segments > 0 ? static_cast<float>(passedSegments_) / static_cast<float>(segments) : 0.0f;
  // With no segment passed or no level table, no chest is opened.
  if (!(share > 0) || !level || !level->m_table) return;

  // Normal loot: paid now, listed with the coins under one entry per item.
  std::vector<LootEntry> paid;
  std::vector<LootEntry> shown =
      ScaleLoot(EntriesOf(ChestItemManager::I().OpenChest(level->m_table->NormalLootID)), share, &paid);
  // A weapon or a piece of equipment listed as n is n objects: each unit is granted.
  for (const LootEntry& entry : paid) ItemManager::I().CreateItemEx(entry.ID, entry.count);
  if (hasGoldItem) {
    auto coins =
        std::find_if(shown.begin(), shown.end(), [](const LootEntry& e) { return e.ID == ItemManager::GoldItemID; });
    if (coins == shown.end()) {
      shown.insert(shown.begin(), goldItem);
    } else {
      // The coins came first; the chest's coins join them.
      LootEntry merged{ItemManager::GoldItemID, goldItem.count + coins->count};
      // The sum was taken before this line because erase invalidates the iterator. With 30 coins
      // collected and 12 from the chest, one entry of 42 heads the list.
      shown.erase(coins);
      shown.insert(shown.begin(), merged);
    }
  }
  FillList(*NormalAwardList, shown);

  // Ad loot: rolled now, paid when a video has been watched.
  if (day.ADLevelAwardCount <= 0) return;
  // Past this point the tray shows merged entries while AdAwards keeps the unmerged ones, which
  // OnAdWatched grants one by one.
  const std::vector<ItemPtr> adLoot = ChestItemManager::I().OpenChest(level->m_table->ADLootID);
  if (adLoot.empty()) return;
  FillList(*AdAwardList, ScaleLoot(EntriesOf(adLoot), share, &AdAwards));
}

void FinalScoreWin::InitCarExp() {
  ServerDatas::ServerMainPlayerData& profile = ServerDataManager::I().MainPlayerData();
  if (const auto& role = profile.CurrentRole())
    Required(*this, "CheracterLevelCount").SetText(std::to_string(role->CarLevel));
  const SceneClean* mode = scene();
  int exp = 0;
  // Adds up the experience of segments 0 to passedSegments_ - 1; with 3 passed, those are segments
  // 0, 1 and 2.
  if (mode && mode->subLevelProperty)
    for (int i = 0; i < passedSegments_; ++i) exp += mode->subLevelProperty->GetPlayerExp(i);
  if (exp > 0)
    if (MainPlayerLogic* player = SceneMgr::I().MainPlayer()) player->AddPlayerExp(exp);
  // Read after the experience has been added, so that a level gained by it can show.
  Required(*this, "PlayerLevelCount").SetText(std::to_string(profile.PlayerLevel));
}

// Hides all the markers, places one for the first segment and one for each later segment whose
// ProgressPointType is 2, then runs the bar up to the number of segments passed.
void FinalScoreWin::InitLevelProgress() {
  Widget* back = ChildOf(LevelProgress, "barBack");
  std::vector<Widget*> markers;
  for (int i = 1; i <= kStageMarkers; ++i) {
    Widget* marker = ChildOf(LevelProgress, "levelStage" + std::to_string(i));
    // Visibility doubles as the in-use flag: place takes the first hidden marker, so all of them
    // must be hidden before any is placed.
    if (marker) marker->SetVisible(false);
    markers.push_back(marker);
  }
  const SceneClean* mode = scene();
  // Set before the return below, so the experience and loot steps never work with a count from an
  // earlier battle.
  passedSegments_ = mode ? mode->CurrentLevelProgress : 0;
  const Property::SubLevelProperty* level = mode ? mode->subLevelProperty.get() : nullptr;
  const int segments = level ? static_cast<int>(level->terrainDatas.size()) : 0;
  if (segments == 0) return;
  if (Widget* title = ChildOf(LevelProgress, "title")) title->SetVisible(!IsPass);
  LevelProgress->SetMax(segments);
  auto place = [&](int index, float position) {
    if (!back) return;
    auto free = std::find_if(markers.begin(), markers.end(), [](Widget* m) { return m && !m->visible(); });
    if (free == markers.end()) return;  // all five in use
    auto* marker = dynamic_cast<engine::widgets::Component*>(*free);
    marker->SetVisible(true);
    // Centres the marker on its point along the bar. With the back at x 100 and 500 wide, position
    // 0.6 and a marker 40 wide, x is 100 + 300 - 20 = 380.
    marker->SetPosition(
        {back->position().x + back->size().x * position - marker->size().x * 0.5f, marker->position().y});
    if (Controller* pass = marker->GetController("Pass")) pass->SetSelectedPage("False");
    if (Widget* title = marker->GetChild("title")) title->SetText(std::to_string(index + 1));
    // The segment index is kept on the marker, since marker numbers and segment numbers differ
    // once segments are skipped; PassReachedMarkers reads it back.
    marker->SetData<int>(index);
    const TableTerrain* row = level->terrainDatas[static_cast<size_t>(index)]
                                  ? level->terrainDatas[static_cast<size_t>(index)]->m_table
                                  : nullptr;
    if (row && !row->LevelProgressIcon.empty())
      if (Widget* icon = marker->GetChild("Icon")) icon->SetIcon("ui://01_Base/" + row->LevelProgressIcon);
  };
  place(0, 0);
  for (int i = 1; i < segments; ++i) {
    const auto& terrain = level->terrainDatas[static_cast<size_t>(i)];
    // The point lies at the segment's end: index 2 of 5 segments sits at 3 / 5 = 0.6.
    if (terrain && terrain->m_table && terrain->m_table->ProgressPointType == 2)
      place(i, static_cast<float>(i + 1) / static_cast<float>(segments));
  }
  LevelProgress->SetValue(0);
  if (passedSegments_ > 0) {
    // A full run takes 2 seconds and a shorter one its share, but never under 1: 4 of 5 segments
    // take 1.6 seconds, 1 of 5 takes 1 instead of 0.4.
    const float seconds = std::max(1.0f, static_cast<float>(passedSegments_) / static_cast<float>(segments) * 2);
    // The last step of the animation ends it: the markers it reaches pass then.
    engine::Ref<FinalScoreWin> self(this);
    LevelProgress->TweenValue(passedSegments_, seconds, [self] {
      if (FinalScoreWin* win = self.Get()) win->PassReachedMarkers();
    });
  }
}

void FinalScoreWin::OnUpdate() {
  // Checks the markers only while the bar moves; the tween's end callback covers the final value.
  if (LevelProgress && LevelProgress->tweening()) PassReachedMarkers();
}

void FinalScoreWin::PassReachedMarkers() {
  // The bar's value passes the markers as it moves.
  for (int i = 1; i <= kStageMarkers; ++i) {
    auto* marker = dynamic_cast<engine::widgets::Component*>(ChildOf(LevelProgress, "levelStage" + std::to_string(i)));
    if (!marker || !marker->visible()) continue;
    Controller* pass = marker->GetController("Pass");
    const int* index = marker->Data<int>();
    // Markers only ever turn from "False" to "True" here, so repeated calls during the animation
    // do no harm.
    if (pass && index && pass->selectedPage() == "False" && *index <= LevelProgress->value())
      pass->SetSelectedPage("True");
  }
}

void FinalScoreWin::OnAdAwardClick() {
  // With no ad award left the click is ignored. The counter is only checked here and is charged in
  // OnAdWatched once the video has been earned.
  if (ServerDataManager::I().DayRefreshData().ADLevelAwardCount == 0) return;
  engine::Ref<FinalScoreWin> self(this);
  ADMgr::I().ShowRewardedVideo(
      [self](bool earned) {
        if (FinalScoreWin* win = self.Get()) win->OnAdWatched(earned);
      },
      "PassLevel");
}

void FinalScoreWin::OnAdWatched(bool completed) {
  // A video that was not earned leaves the loot unpaid, the counter unchanged and the window open,
  // so the player can try again.
  if (!completed) return;
  for (const LootEntry& entry : AdAwards) ItemManager::I().CreateItemEx(entry.ID, entry.count);
  ServerDatas::ServerDayRefreshData& day = ServerDataManager::I().DayRefreshData();
  day.ADLevelAwardCount -= 1;
  day.SaveData();
  Hide();  // back to the menu: nothing of this window may be touched after this
}

// Both the plain and the ad button end here, so the return to the menu is written once. The
// player's data is saved and the menu's sub-page chosen before the scene change is requested.
void FinalScoreWin::OnHide() {
  UiBase::OnHide();
  SceneMgr& scenes = SceneMgr::I();
  scenes.PaushGameTime(false);
  BrindleUI::UiManager::Instance().HideDialog();
  scenes.SaveMainPlayerData();
  scenes.OpenSubUIType = eMainUIOpenSubUIType::LevelUI;
  scenes.GotoScene(eSceneType::eSceneType_MainUI);
}

// --- RandomScoreWin ---------------------------------------------------------------------------

void RandomScoreWin::OnInit() {
  UiBase::OnInit();
  OnClick(*this, "ReturnButton", [this] {
    Hide();
    ReturnToMenu(std::nullopt);
  });
  OnClick(*this, "Again", [this] {
    Hide();
    SceneMgr& scenes = SceneMgr::I();
    // The level and its first sub-level are set up anew before the battle scene is entered.
    scenes.InitLevels(kRandomChallengeLevelID);
    scenes.SetSubLevelByIndex(0, -1);
    scenes.GotoScene(eSceneType::eSceneType_battleCommon);
  });
}

void RandomScoreWin::SetLevelPass(bool isPass) {
  ShowResultPage(*this, isPass);
  SceneMgr::I().OnLevelPass(isPass);
}

// --- TreeChallengeScoreWin --------------------------------------------------------------------

void TreeChallengeScoreWin::OnInit() {
  UiBase::OnInit();
  OnClick(*this, "ReturnButton", [this] {
    Hide();
    ReturnToMenu(eMainUIOpenSubUIType::TreeBattleUI);
  });
  OnClick(*this, "Again", [this] {
    Hide();
    SceneMgr& scenes = SceneMgr::I();
    // The trunk and branch of the challenge just played are read from the current level property,
    // so playing again uses the same pair. A property of another kind, or one lacking either,
    // starts nothing.
    auto tree = std::dynamic_pointer_cast<Property::TreeChallengeLevelProperty>(scenes.levelProperty);
    if (!tree || !tree->TreetrunkCfg || !tree->TreeBranchCfg) return;
    scenes.GotoTreeChallengeScene(kTreeChallengeLevelID, tree->TreetrunkCfg->ID, tree->TreeBranchCfg->ID);
  });
}

void TreeChallengeScoreWin::SetLevelPass(bool isPass) {
  ShowResultPage(*this, isPass);
  // Only a win counts towards the task, and it is counted before the outcome is reported.
  if (isPass) TaskMananger::I().AddTaskCompleteCount(eTaskSubType::PassTreeChallengeScene, 1);
  SceneMgr::I().OnLevelPass(isPass);
}
