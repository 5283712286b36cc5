/*
 * Draws the saved challenge tree one trunk at a time and turns clicks on its points into claims or
 * fights. OnInit indexes the layout's points once in Branchs; SelectTrunk fills CurrentBranchs
 * with those the chosen trunk uses, and clicks are looked up there. Changes of trunk or difficulty
 * go through PlaySelectTrunkAction, which swaps the map behind a closed door. The record is
 * changed first and drawn afterwards, as SelectTrunk and SetTrunkUI reread it. A fight point opens
 * TreeBattleRewardWin, which keeps the ids needed to start the battle.
 */
#include "game/menus/tree/treebattle_win.h"
#include "game/core/ui_pages.h"

#include <cstdio>

#include "engine/widgets/kinds.h"
#include "engine/widgets/widget.h"
#include "game/core/blog.h"
#include "game/core/panel_manager.h"
#include "game/core/scene_mgr.h"
#include "game/core/scriptling_extents.h"
#include "game/core/ui_manager.h"
#include "game/data/data_cache.h"
#include "game/data/localization_manager.h"
#include "game/data/server_data_manager.h"
#include "game/data/tables.h"
#include "game/menus/hub/base_win.h"
#include "game/menus/items/item_manager.h"
#include "game/menus/tree/tree_challenge_rules.h"

BRINDLE_REGISTER_WINDOW(TreebattleWin);
BRINDLE_REGISTER_WINDOW(TreeBattleRewardWin);

using engine::widgets::Component;
using engine::widgets::Controller;
using engine::widgets::EventContext;
using engine::widgets::List;
using engine::widgets::Transition;
using engine::widgets::Widget;

using ServerDatas::eTreeChallengeLevelState;
using ServerDatas::ServerTreeChallengeAllTrunk;
using ServerDatas::ServerTreeChallengeBranchData;
using ServerDatas::ServerTreeChallengeTrunkData;

namespace {

using BrindleUI::SetControllerPage;
ServerDatas::ServerLevelData& LevelData() { return ServerDataManager::I().LevelData(); }

std::string Text(std::string_view key) { return LocalizationManager::I().GetValue(key); }

// "line,rank" as the layout writes it on a point; false unless exactly two whole numbers.
bool ReadLineRank(const Widget& widget, int& line, int& rank) {
  const auto* data = const_cast<Widget&>(widget).Data<std::string>();
  if (!data) return false;
  const auto parts = ScriptlingExtents::Split(*data, ',');
  if (parts.size() != 2) return false;
  try {
    // On a false return line may already hold the first number, so callers use the two values only
    // after true.
    line = std::stoi(std::string(parts[0]));
    rank = std::stoi(std::string(parts[1]));
  } catch (const std::exception&) {
    return false;
  }
  return true;
}

// A loader the point lacks, or an empty name in the table, leaves the picture as it was.
void SetLoader(Widget& point, std::string_view loader, const std::string& item) {
  auto* component = dynamic_cast<Component*>(&point);
  Widget* target = component ? component->GetChild(loader) : nullptr;
  if (target && !item.empty()) target->SetIcon("ui://02_BaseWin/" + item);
}

// The "State" page of a point by its kind and progress; empty leaves it unchanged.
std::string StatePage(int pointType, eTreeChallengeLevelState state, bool taken) {
  using S = eTreeChallengeLevelState;
  // Kinds 1 and 2 share their pages, kind 3 has its own set and kind 4 is a chest without a fight.
  // A won but unclaimed point of kind 3 gives "PassBossChest", and "GetBossChest" once claimed.
  if (pointType == 1 || pointType == 2) {
    if (state == S::Disable) return "UnactiveMonster";
    if (state == S::Enable) return "ActiveMonster";
    if (state == S::Passed) return taken ? "PassMonsterGetChest" : "PassMonsterChest";
  } else if (pointType == 3) {
    if (state == S::Disable) return "UnactiveBoss";
    if (state == S::Enable) return "ActiveBoss";
    if (state == S::Passed) return taken ? "GetBossChest" : "PassBossChest";
  } else if (pointType == 4) {
    if (state == S::Disable) return "UnactiveChest";
    // A chest point has no fight to pass: it stays at Enable, and the award flag alone tells ready
    // from taken.
    if (state == S::Enable) return taken ? "GetChest" : "ReadyChest";
  }
  return {};
}
}  // namespace

// ---- set-up --------------------------------------------------------------------------------

void TreebattleWin::OnInit() {
  UiBase::OnInit();
  if (Widget* back = GetObjectByName("ReturnBtn")) back->onClick.Add(this, [this] { Hide(); });
  if (Widget* left = GetObjectByName("trunkLeftBtn")) left->onClick.Add(this, [this] { OnTrunkRightBtnClick(); });
  if (Widget* right = GetObjectByName("trunkRightBtn")) right->onClick.Add(this, [this] { OnTrunkLeftBtnClick(); });
  if (Widget* list = GetObjectByName("ListBtn")) list->onClick.Add(this, [this] { OnChangeLevelDiffculityBtnClick(); });
  TrunkDiffculityList = GetObjectByName<List>("RoundList");
  if (TrunkDiffculityList) TrunkDiffculityList->onClickItem.Add(this, &TreebattleWin::OnDiffculityListItemClick);
  auto* scroller = GetObjectByName<Component>("BranchList");
  // Kept for SelectTrunk, which resizes this background to suit the trunk.
  BranchBg = scroller ? scroller->GetChild("TreeBattleBar") : nullptr;
  if (auto* bar = dynamic_cast<Component*>(BranchBg)) {
    for (size_t i = 0; i < bar->numChildren(); ++i) {
      Widget* point = bar->GetChildAt(i);
      int line = 0, rank = 0;
      // Children without a readable "line,rank" are decoration and get no click handler.
      if (!point || !ReadLineRank(*point, line, rank)) continue;
      // The layout carries the points for the trunks together, so this index is built once and
      // outlives changes of trunk.
      Branchs[line][rank] = point;
      point->onClick.Add(this, &TreebattleWin::OnBranchClick);
    }
  }
}

void TreebattleWin::OnShown() {
  // Coming back from a battle selects the trunk it was fought on, as OnEnterBattle stored it. A
  // value of 0 leaves the present selection alone.
  if (SceneMgr::I().CurrentTreeBattleIndex > 0) CurrentSelectTrunkIndex = SceneMgr::I().CurrentTreeBattleIndex;
  ResetUI();
  UiBase::OnShown();
}

void TreebattleWin::ResetUI() {
  IsPlayTion = false;
  // With the door counted as closed, PlaySelectTrunkAction below skips the closing animation and
  // goes straight to the map and the opening.
  IsClose = true;
  if (auto found = UiTions.find("OpenDoor"); found != UiTions.end() && found->second) found->second->Stop(true, false);
  IsChangeDiffculity = false;
  SelectTrunk(CurrentSelectTrunkIndex);
  SetTrunkUI();
  PlaySelectTrunkAction(CurrentSelectTrunkIndex);
}

// Zero when there is no saved tree. The guards of the form index >= TrunkCount() therefore also
// cover a null trunk list.
int TreebattleWin::TrunkCount() const {
  const auto* trunks = TreeChallenge::Trunks(LevelData());
  return trunks ? static_cast<int>(trunks->size()) : 0;
}

const Tabletreetrunk* TreebattleWin::GetTrunkTableData(int index) const {
  return TreeChallenge::TrunkRowByIndex(LevelData(), index);
}

std::shared_ptr<ServerTreeChallengeTrunkData> TreebattleWin::GetTrunkDataByIndex(int index) const {
  return TreeChallenge::TrunkDataByIndex(LevelData(), index);
}

// ---- the point map ---------------------------------------------------------------------------

void TreebattleWin::SelectTrunk(int index) {
  // Leaves before anything is cleared, so a bad index keeps the current map on screen.
  if (index >= TrunkCount()) {
    BLog::LogError("树状关卡UI越界！");
    return;
  }
  // Cleared before the new record is read: a trunk without a table row then has no clickable
  // points left from the one before.
  CurrentBranchs.clear();
  // Hides the layout's points as a whole; FillBranch shows again just those that belong to this
  // trunk.
  for (auto& [line, ranks] : Branchs)
    for (auto& [rank, point] : ranks)
      if (point) point->SetVisible(false);
  // Shared ownership keeps the record alive while the window shows it.
  CurrentTrunkData = GetTrunkDataByIndex(index);
  CurrentSelectTrunkIndex = index;
  const Tabletreetrunk* row = CurrentTrunkData ? Table::DataCache::Get<Tabletreetrunk>(CurrentTrunkData->ID) : nullptr;
  if (!row) return;
  auto* scroller = GetObjectByName<Component>("BranchList");
  // The map's height and width differ by trunk, so the size is set before the scroller arranges
  // its children and before the scroll position is chosen below.
  if (row->LevelUISize.size() == 2 && BranchBg) BranchBg->SetSize({row->LevelUISize[0], row->LevelUISize[1]});
  if (scroller) scroller->ArrangeChildren();
  if (CurrentTrunkData->BranckDatas) {
    for (const auto& point : *CurrentTrunkData->BranckDatas) {
      const Tabletreebranch* cfg = point ? Table::DataCache::Get<Tabletreebranch>(point->ID) : nullptr;
      if (!cfg) continue;
      auto line = Branchs.find(cfg->line);
      Widget* component = nullptr;
      if (line != Branchs.end())
        if (auto rank = line->second.find(cfg->rank); rank != line->second.end()) component = rank->second;
      // A point in the table with no widget is logged and skipped, and the rest of the map is
      // still drawn.
      if (!component) {
        BLog::LogError("UI组件没找到 line:" + std::to_string(cfg->line) + " rank:" + std::to_string(cfg->rank));
        continue;
      }
      // Should two records share a line and rank, try_emplace keeps the first, and the widget is
      // filled from that one again.
      BranchInfo& info =
          CurrentBranchs[cfg->line].try_emplace(cfg->rank, BranchInfo{point, cfg, component}).first->second;
      FillBranch(info);
    }
  }
  // The table names the point to scroll to as line and rank. It is looked up among the layout's
  // points, so it need not be one this trunk uses.
  if (row->ScollToViewUIIndex.size() == 2 && scroller) {
    auto line = Branchs.find(row->ScollToViewUIIndex[0]);
    if (line != Branchs.end())
      if (auto rank = line->second.find(row->ScollToViewUIIndex[1]); rank != line->second.end() && rank->second)
        scroller->SetScrollPosition(rank->second->position());
  }
}

// Expects BranchData, cfg and UiCom to be set, which SelectTrunk checks before it builds the
// entry.
void TreebattleWin::FillBranch(BranchInfo& info) {
  Widget& point = *info.UiCom;
  const Tabletreebranch& cfg = *info.cfg;
  SetControllerPage(&point, "Ground", "");
  if (auto* component = dynamic_cast<Component*>(&point))
    if (Controller* ground = component->GetController("Ground")) ground->SetSelectedIndex(cfg.GroundIconIndex);
  const std::string state = StatePage(cfg.PointType, info.BranchData->LevelState, info.BranchData->IsGetAward);
  // The loaders differ by kind: a fight point has an enemy picture and a small chest, a chest
  // point just the big chest.
  if (cfg.PointType == 1 || cfg.PointType == 2) {
    SetLoader(point, "normalIcon", cfg.EnemyIcon);
    SetLoader(point, "RewardIcon", cfg.SmallChestIcon);
  } else if (cfg.PointType == 3) {
    SetLoader(point, "BossIcon", cfg.EnemyIcon);
    SetLoader(point, "RewardIcon", cfg.SmallChestIcon);
  } else if (cfg.PointType == 4) {
    SetLoader(point, "ChestIcon", cfg.BigChestIcon);
  }
  // An empty name means the kind and state have no page, and the controller keeps the one it has.
  if (!state.empty()) SetControllerPage(&point, "State", state);
  point.SetVisible(true);
}

// ---- the trunk strip -------------------------------------------------------------------------

void TreebattleWin::SetTrunkActive(Widget& component, int index) {
  if (index >= TrunkCount()) return;
  const auto* trunks = TreeChallenge::Trunks(LevelData());
  // A negative index counts as locked, and the short circuit keeps it from reaching the list.
  const bool open = index >= 0 && (*trunks)[static_cast<size_t>(index)]->IsEnable;
  SetControllerPage(&component, "Active", open ? "Active" : "Unactive");
}

void TreebattleWin::SetTrunkProgress(Widget* text, float progress) {
  if (!text) return;
  char buffer[32];
  // Progress is a fraction, so 0.375 is shown as "37.50%".
  std::snprintf(buffer, sizeof buffer, "%.2f%%", static_cast<double>(progress) * 100.0);
  text->SetText(buffer);
}

void TreebattleWin::FillTrunkButton(const std::string& name, int index) {
  auto* button = GetObjectByName<Component>(name);
  const Tabletreetrunk* row = GetTrunkTableData(index);
  // Does not hide a button it cannot fill; SetTrunkUI takes care of that for the neighbours.
  if (!button || !row) return;
  button->SetVisible(true);
  if (Widget* t = button->GetChild("trunkname")) t->SetText(Text(row->name));
  if (Widget* t = button->GetChild("difficultyname")) t->SetText(Text(row->DifficultyName));
  SetTrunkActive(*button, index);
  // Read from the trunk's current difficulty, so the figure changes along with the difficulty.
  if (const auto record = GetTrunkDataByIndex(index))
    SetTrunkProgress(button->GetChild("levelprogress"), record->LevelProgress);
}

void TreebattleWin::SetTrunkUI() {
  // The strip has five places with the selected trunk in the middle: for trunk 2, "Battle00" to
  // "Battle04" show trunks 0 to 4.
  const int i = CurrentSelectTrunkIndex;
  FillTrunkButton("Battle02", i);
  // Fills one side of the strip from the inside out; near is the neighbour and far the one beyond
  // it.
  auto side = [this](int near, int far, const char* nearName, const char* farName) {
    Widget* nearButton = GetObjectByName(nearName);
    Widget* farButton = GetObjectByName(farName);
    // With no neighbour there can be nothing beyond it, so both places are hidden. On trunk 0 this
    // empties the left side, since index -1 has no row.
    if (!GetTrunkTableData(near)) {
      if (nearButton) nearButton->SetVisible(false);
      if (farButton) farButton->SetVisible(false);
      return;
    }
    FillTrunkButton(nearName, near);
    if (GetTrunkTableData(far))
      FillTrunkButton(farName, far);
    else if (farButton)
      farButton->SetVisible(false);
  };
  side(i - 1, i - 2, "Battle01", "Battle00");
  side(i + 1, i + 2, "Battle03", "Battle04");
}

void TreebattleWin::InitTrunkBtn() {
  for (const char* name : {"Battle00", "Battle01", "Battle02", "Battle03", "Battle04"})
    if (Widget* button = GetObjectByName(name))
      TrunkInfos[name] = TrunkBtnInfo{button->alpha(), button->scale(), button->position()};
}

void TreebattleWin::ResetTrunkBtn() {
  for (const auto& [name, info] : TrunkInfos)
    if (Widget* button = GetObjectByName(name)) {
      button->SetAlpha(info.alpha);
      button->SetScale(info.scale);
      button->SetPosition(info.XY);
    }
}

// ---- the door --------------------------------------------------------------------------------

void TreebattleWin::PlaySelectTrunkAction(int index) {
  if (index >= TrunkCount()) return;
  const auto* trunks = TreeChallenge::Trunks(LevelData());
  const bool open = index >= 0 && (*trunks)[static_cast<size_t>(index)]->IsEnable;
  if (Widget* title = GetObjectByName("DoorTitle")) {
    // The lock text shows on the closed door of a locked trunk and is hidden for an open one.
    title->SetVisible(!open);
    if (!open)
      if (const Tabletreetrunk* row = GetTrunkTableData(index)) title->SetText(Text(row->LockText));
  }
  // Keeps the difficulty list from being opened or used while the door moves; it is lowered when
  // the door has opened, or at once if it stays closed.
  IsChangeDiffculity = true;
  Transition* door = UiTions.count("OpenDoor") ? UiTions["OpenDoor"] : nullptr;
  auto behindDoor = [this, index, open, door] {
    IsClose = true;
    // The selection changes here and not at the start, so while an open door is closing
    // CurrentSelectTrunkIndex still names the old trunk.
    SelectTrunk(index);
    // A locked trunk's map is drawn all the same, but the door stays closed over it and IsClose
    // remains true for the next change.
    if (!open || !door) {
      IsChangeDiffculity = false;
      return;
    }
    IsClose = false;
    door->PlayReverse([this] { IsChangeDiffculity = false; });
  };
  if (!IsClose && door)
    door->Play(behindDoor);
  else
    behindDoor();
}

// ---- changing trunk and difficulty ----------------------------------------------------------------

void TreebattleWin::SlideToTrunk(int index, const std::string& slideName) {
  // Ignores clicks during a slide, and steps past either end of the tree.
  if (IsPlayTion || index < 0 || index >= TrunkCount()) return;
  IsPlayTion = true;
  PlaySelectTrunkAction(index);
  auto done = [this] {
    // The strip is centred on CurrentSelectTrunkIndex, which an open door changes only once it has
    // closed. The slide therefore has to end after that for the new trunk to take the middle.
    SetTrunkUI();
    IsPlayTion = false;
  };
  // Without the transition the strip is redrawn at once and the lock released, so the buttons do
  // not stay blocked.
  auto slide = UiTions.find(slideName);
  if (slide != UiTions.end() && slide->second)
    slide->second->Play(done);
  else
    done();
}

// The handlers' names are swapped against their buttons, as the layouts had them.
void TreebattleWin::OnTrunkLeftBtnClick() { SlideToTrunk(CurrentSelectTrunkIndex + 1, "MoveLeft"); }

void TreebattleWin::OnTrunkRightBtnClick() { SlideToTrunk(CurrentSelectTrunkIndex - 1, "MoveRight"); }

void TreebattleWin::OnChangeLevelDiffculityBtnClick() {
  const auto* trunks = TreeChallenge::Trunks(LevelData());
  if (!trunks || CurrentSelectTrunkIndex < 0 || CurrentSelectTrunkIndex >= TrunkCount()) return;
  // A locked trunk offers no choice of difficulty, and neither does a door in motion.
  if (!(*trunks)[static_cast<size_t>(CurrentSelectTrunkIndex)]->IsEnable || IsChangeDiffculity) return;
  // Filled on each opening, because a claim may have unlocked a difficulty since the last time.
  SetCurrentTrunkDiffculity();
  if (Controller* c = UiCtrls.count("ListShowHid") ? UiCtrls["ListShowHid"] : nullptr) c->SetSelectedPage("on");
}

void TreebattleWin::SetCurrentTrunkDiffculity() {
  List* list = TrunkDiffculityList;
  const auto* trunks = TreeChallenge::Trunks(LevelData());
  if (!list || !trunks || CurrentSelectTrunkIndex < 0 || CurrentSelectTrunkIndex >= TrunkCount()) return;
  const ServerTreeChallengeAllTrunk& trunk = *(*trunks)[static_cast<size_t>(CurrentSelectTrunkIndex)];
  list->RemoveChildrenToPool();
  for (const auto& [difficulty, record] : trunk.AllTrunks) {
    const Tabletreetrunk* row = record ? Table::DataCache::Get<Tabletreetrunk>(record->ID) : nullptr;
    if (!row) continue;
    Widget* entry = list->AddItemFromPool();
    if (!entry) continue;
    if (auto* c = dynamic_cast<Component*>(entry))
      if (Widget* title = c->GetChild("title")) title->SetText(Text(row->DifficultyName));
    // OnDiffculityListItemClick reads this back as an int to learn which difficulty was picked.
    entry->SetData(record->LevelDifficulty);
    // Difficulties up to the enabled level can be picked: with level 2 enabled, 1 and 2 are
    // "active" and 3 is "unactive".
    SetControllerPage(entry, "Active", record->LevelDifficulty > trunk.EnableDifficultyLevel ? "unactive" : "active");
    if (auto* row = dynamic_cast<engine::widgets::Button*>(entry))
      row->SetSelected(record->LevelDifficulty == trunk.CurrentDifficulty);
  }
}

void TreebattleWin::OnDiffculityListItemClick(EventContext& context) {
  if (IsChangeDiffculity) return;
  // The list is put away before the choice is judged, so picking the current or a locked
  // difficulty closes it too.
  if (Controller* c = UiCtrls.count("ListShowHid") ? UiCtrls["ListShowHid"] : nullptr) c->SetSelectedPage("false");
  const int* difficulty = context.item ? context.item->Data<int>() : nullptr;
  auto* trunks = TreeChallenge::Trunks(LevelData());
  if (!difficulty || !trunks || CurrentSelectTrunkIndex < 0 || CurrentSelectTrunkIndex >= TrunkCount()) return;
  ServerTreeChallengeAllTrunk& trunk = *(*trunks)[static_cast<size_t>(CurrentSelectTrunkIndex)];
  if (*difficulty == trunk.CurrentDifficulty) return;
  if (*difficulty > trunk.EnableDifficultyLevel) {
    BrindleUI::UiManager::Instance().ShowPopupMessage("Tips_106");
    return;
  }
  // Changed and saved before the door moves, because SelectTrunk behind it draws whichever
  // difficulty is current by then.
  trunk.ChangeDifficulty(*difficulty);
  LevelData().SaveData();
  PlaySelectTrunkAction(CurrentSelectTrunkIndex);
  // The trunk index stays the same here, so the strip can be redrawn without waiting for the door.
  SetTrunkUI();
}

// ---- progression -------------------------------------------------------------------------------

void TreebattleWin::OnBranchClick(EventContext& context) {
  int line = 0, rank = 0;
  Widget* sender = context.sender;
  // The sender is the point the handler was added to, so its own "line,rank" text says which one
  // was clicked.
  if (!sender || !ReadLineRank(*sender, line, rank)) return;
  auto found = CurrentBranchs.find(line);
  // Guards against a point the current trunk does not use, as the handlers are tied to the
  // layout's points and not to the trunk's.
  if (found == CurrentBranchs.end() || !found->second.count(rank)) return;
  const BranchInfo info = found->second.at(rank);
  const ServerTreeChallengeBranchData& point = *info.BranchData;
  using S = eTreeChallengeLevelState;
  const int type = info.cfg->PointType;
  if (type >= 1 && type <= 3) {
    // A won fight pays first: the click claims the award, and only a later one opens the fight
    // window again for a replay. A point still at Disable does not react.
    if (point.LevelState == S::Passed && !point.IsGetAward) {
      OpenChest(line, rank);
    } else if (point.LevelState == S::Passed || point.LevelState == S::Enable) {
      BrindleUI::PanelBase* panel = BrindleUI::PanelManager::Instance().CurrentScene();
      auto* window = panel ? dynamic_cast<TreeBattleRewardWin*>(panel->ShowWindow("TreeBattleRewardWin")) : nullptr;
      // The window is shown first and then filled, since it learns its point from this call and
      // not from ShowWindow.
      if (window && CurrentTrunkData) window->ResetUI(CurrentSelectTrunkIndex, *CurrentTrunkData, point, *info.cfg);
    }
  } else if (type == 4) {
    // A chest has three outcomes: open and untaken is claimed, still closed gives a message, and
    // already taken does nothing.
    if (point.LevelState == S::Enable && !point.IsGetAward)
      OpenChest(line, rank);
    else if (point.LevelState == S::Disable)
      BrindleUI::UiManager::Instance().ShowPopupMessage("Tips_114");
  }
}

// Claims first and shows the awards second, so the record is complete before the award window
// appears.
void TreebattleWin::OpenChest(int line, int rank) {
  auto found = CurrentBranchs.find(line);
  if (found == CurrentBranchs.end() || !found->second.count(rank)) return;
  // Copies: the redraw below clears the map that holds them.
  const BranchInfo info = found->second.at(rank);
  // Items are created one by one through the callback, which leaves the rules free of the item
  // manager.
  const TreeChallenge::ClaimResult claim =
      TreeChallenge::Claim(LevelData(), CurrentSelectTrunkIndex, *info.BranchData, *info.cfg,
                           [](uint32_t id, int32_t count) { ItemManager::I().CreateItemEx(id, count); });
  if (!claim.claimed) return;
  // Progress, and perhaps the difficulty or the next trunk's lock, changed with the claim, so the
  // strip is redrawn without waiting.
  SetTrunkUI();
  // Saved already; only the redraw waits for the award window to close.
  const engine::Ref<engine::Object> self(this);
  BaseWin::GetAwards(claim.awardIDs, claim.awardCounts, [this, self, claim] {
    // The award window may close after this one is gone; the reference then reads as null and the
    // redraw is dropped.
    if (!self) return;
    // With the last award taken the current difficulty may be a new one, so its map comes in
    // through the door. Otherwise the same map is just redrawn in place.
    if (claim.allTaken && !claim.pointOpened) {
      PlaySelectTrunkAction(CurrentSelectTrunkIndex);
    } else {
      SelectTrunk(CurrentSelectTrunkIndex);
    }
    SetTrunkUI();
  });
}

void TreebattleWin::EnableNextTrunk(int line, int rank) {
  if (TreeChallenge::EnableNextTrunk(LevelData(), CurrentSelectTrunkIndex, line, rank)) SetTrunkUI();
}

// ---- a fight point's window ---------------------------------------------------------------------

void TreeBattleRewardWin::OnInit() {
  UiBase::OnInit();
  if (Widget* back = GetObjectByName("return")) back->onClick.Add(this, [this] { Hide(); });
  if (Widget* start = GetObjectByName("StartButton")) start->onClick.Add(this, [this] { OnEnterBattle(); });
}

void TreeBattleRewardWin::ResetUI(int trunkindex, const ServerTreeChallengeTrunkData& trunkdata,
                                  const ServerTreeChallengeBranchData& branchdata, const Tabletreebranch& row) {
  // Ids are kept and not references, so the record and the table row need not outlive this call
  // for OnEnterBattle to work.
  currenttrunkindex = trunkindex;
  trunkid = trunkdata.ID;
  branchid = branchdata.ID;
  if (Widget* title = GetObjectByName("Title")) title->SetText(Text(row.name));
  if (Widget* details = GetObjectByName("Details")) details->SetText(Text(row.dest));
  auto page = [this](const char* controller, const char* name) {
    if (auto found = UiCtrls.find(controller); found != UiCtrls.end() && found->second)
      found->second->SetSelectedPage(name);
  };
  page("Pass", branchdata.IsGetAward ? "true" : "false");
  if (auto* awards = GetObjectByName<List>("AwardList")) {
    awards->RemoveChildrenToPool();
    // Stops at the shorter of the two lists, so an id without a count is not shown.
    for (size_t i = 0; i < branchdata.AwardIDs.size() && i < branchdata.AwardCounts.size(); ++i)
      if (Widget* slot = awards->AddItemFromPool())
        BaseWin::SetItemInfo(*slot, branchdata.AwardIDs[i], branchdata.AwardCounts[i], true);
  }
  // Without a required car the fight is open to any loadout, and the requirement page with its
  // weapon list is not filled.
  if (row.LevelLimitRole.empty()) {
    page("AwardCount", "normal");
    return;
  }
  page("AwardCount", "requirement");
  // The requirement is written as "car,skin": "1001,2" looks up car 1001 and the third entry of
  // its AppearanceList, as skins count from 0.
  const auto parts = ScriptlingExtents::Split(row.LevelLimitRole, ',');
  if (parts.size() == 2) {
    try {
      const auto carID = static_cast<uint32_t>(std::stoul(std::string(parts[0])));
      const int skin = std::stoi(std::string(parts[1]));
      const TableCar* car = Table::DataCache::Get<TableCar>(carID);
      if (car && skin >= 0 && skin < static_cast<int>(car->AppearanceList.size()))
        if (const auto* look =
                Table::DataCache::Get<TableCarAppearance>(car->AppearanceList[static_cast<size_t>(skin)]))
          if (Widget* armor = GetObjectByName("Armor")) armor->SetIcon("ui://02_BaseWin/" + look->Icon);
    } catch (const std::exception&) {
      // A requirement that does not read leaves the picture as it was.
    }
  }
  if (auto* weapons = GetObjectByName<List>("WeaponList")) {
    weapons->RemoveChildrenToPool();
    for (uint32_t id : row.LevelLimitWeaponID)
      if (Widget* slot = weapons->AddItemFromPool()) BaseWin::SetItemInfo(*slot, id, 1, true);
  }
}

void TreeBattleRewardWin::OnEnterBattle() {
  SceneMgr& scenes = SceneMgr::I();
  // Stored before the scene changes, so that TreebattleWin can select this trunk again when it is
  // next shown.
  scenes.CurrentTreeBattleIndex = currenttrunkindex;
  scenes.GotoTreeChallengeScene(scenes.TreeBattleLevelID, trunkid, branchid);
}
