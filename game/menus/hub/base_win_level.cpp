// The hub's level page: the selected area, the stronghold page and the battle starts.
#include "engine/base/value.h"
#include "engine/widgets/kinds.h"
#include "engine/widgets/stage.h"
#include "game/core/blog.h"
#include "game/core/event_manager.h"
#include "game/core/panel_manager.h"
#include "game/core/scene_mgr.h"
#include "game/core/ui_manager.h"
#include "game/data/localization_manager.h"
#include "game/data/server_data_manager.h"
#include "game/data/tables.h"
#include "game/menus/hub/base_win.h"
#include "game/menus/hub/hub_calls.h"
#include "game/menus/items/dispatch_strength_manager.h"
#include "game/menus/items/item_manager.h"
#include "game/menus/scene_main_ui.h"

using BrindleUI::EventManager;
using BrindleUI::GameEventType;
using engine::widgets::Component;
using engine::widgets::Controller;
using engine::widgets::EventContext;
using engine::widgets::Text;
using engine::widgets::Widget;

namespace {

constexpr uint32_t kRandomChallengeLevelID = 400;

// A null widget and a widget that is no Component both give null, since dynamic_cast passes null
// through. Callers can therefore nest these lookups and test only the final result.
Controller* ControllerOf(Widget* widget, const std::string& name) {
  auto* component = dynamic_cast<Component*>(widget);
  return component ? component->GetController(name) : nullptr;
}

Widget* ChildOf(Widget* widget, const std::string& name) {
  auto* component = dynamic_cast<Component*>(widget);
  return component ? component->GetChild(name) : nullptr;
}

// The saved data of an area of the current planet; null when it was never reached.
std::shared_ptr<ServerDatas::ServerSubLevelData> SavedArea(int area) {
  // Progress is keyed by planet first and by area second, and a miss at either step gives null.
  const auto& progress = ServerDataManager::I().LevelData().CurrentLevelProgress;
  if (!progress) return nullptr;
  auto planet = progress->find(SceneMgr::I().CurPlanetIndex);
  if (planet == progress->end()) return nullptr;
  auto found = planet->second.find(area);
  return found == planet->second.end() ? nullptr : found->second;
}

}  // namespace

// Blocks and greys both start buttons together, so they look disabled whenever they are.
// SelectLevelStart switches them off when a selection begins, and SetCurrentLevelInfo switches
// them on again once an area is settled.
void BaseWin::SetEnterButtonsTouchable(bool touchable) {
  for (const char* name : {"StartLevel", "Enter"}) {
    if (Widget* button = GetObjectByName(name)) {
      button->SetTouchable(touchable);
      button->SetGreyed(!touchable);
    }
  }
}

void BaseWin::SetCurrentLevelInfo(std::shared_ptr<LevelInfo> info) {
  SceneMainUI* scene = Scene();
  if (!info || !scene) return;
  // Stored before the PointIndex test, so a stronghold's info becomes the current level too, while
  // the scene header, button colour and price below are refreshed for a whole area only.
  CurrentLevel = info;
  if (info->PointIndex >= 0) return;
  scene->SetLevelInfo(info.get(), LevelProgressAwardCount);
  SetEnterButtonsTouchable(true);
  Controller* color = Ctrl("EnterBtnColor");
  if (!color) return;
  // Passed is tested before active, so an area that is both shows blue.
  color->SetSelectedPage(info->IsPassed ? "blue" : info->IsActive ? "yellow" : "lock");
  if (Widget* cost = Find("StartLevel/cost/amount")) cost->SetText(std::to_string(info->NeedStrength));
}

void BaseWin::FocusAreaLevel(bool focus) {
  Controller* pages = Ctrl(kPages);
  if (!pages) return;
  if (focus) {
    if (pages->selectedPage() != "SmallLevel") pages->SetSelectedPage("SmallLevel");
    // A negative index means that no next area waits; index 0 already counts as waiting. The hint
    // is refreshed even when the page was already open.
    const bool waiting = ServerDataManager::I().LevelData().ActiveNextLevelIndex >= 0;
    if (Controller* next = ControllerOf(GetObjectByName("SmallLevel"), "NextChapter"))
      next->SetSelectedPage(waiting ? "Show" : "Hide");
    return;
  }
  if (pages->selectedPage() != "Level") pages->SetSelectedPage("Level");
}

// Fills the detail part of the area page. A negative index shows the chapter texts of the area;
// otherwise the index picks a stronghold, whose stars, rewards, start button and boosted skills
// are filled in. Nothing happens unless an area is selected and its page is open.
void BaseWin::SelectBonusLevel(int pointindex, std::vector<std::shared_ptr<StrongholdStarInfo>> starinfo) {
  Controller* pages = Ctrl(kPages);
  if (!CurrentLevel || !pages || pages->selectedPage() != "SmallLevel") return;
  Widget* small = GetObjectByName("SmallLevel");
  Controller* detail = ControllerOf(small, "Detail");
  const auto area = SavedArea(CurrentLevel->SublevelIndex);
  auto& texts = LocalizationManager::I();
  if (pointindex < 0) {
    const auto* row = area ? Table::DataCache::Get<Tablesublevels>(area->levelID) : nullptr;
    if (!row) return;
    if (Widget* name = ChildOf(small, "ChapterName")) name->SetText(texts.GetValue(row->Chapter));
    if (Widget* count = ChildOf(small, "ChapterCount")) count->SetText(texts.GetValue(row->LevelName));
    if (detail) detail->SetSelectedPage("chapter");
    return;
  }
  std::shared_ptr<ServerDatas::ServerChallengeLevelData> point;
  // Negative indices have returned above, so the cast to size_t cannot wrap. An index past the
  // saved strongholds leaves the point null.
  if (area && pointindex < static_cast<int>(area->ChallengeLevelDatas.size()))
    point = area->ChallengeLevelDatas[static_cast<size_t>(pointindex)];
  // A row can exist only when the point does, which is why the block below may read
  // point->IsActive without another test.
  const auto* row = point ? Table::DataCache::Get<Tablesublevels>(point->levelID) : nullptr;
  if (row) {
    if (auto* count = dynamic_cast<Text*>(ChildOf(small, "LevelCount"))) {
      count->SetVar("BaseLevel", GetLevelIndexString(CurrentLevel->SublevelIndex));
      count->SetVar("Count", GetLevelIndexString(pointindex));
    }
    for (size_t i = 0; i < starinfo.size(); ++i) {
      const StrongholdStarInfo& star = *starinfo[i];
      // Star widgets are numbered from 1: the first entry, i = 0, fills StarBase1, StarTitle1 and
      // R1.
      const std::string n = std::to_string(i + 1);
      if (Controller* c = ControllerOf(ChildOf(small, "StarBase" + n), "Star"))
        c->SetSelectedPage(star.IsGetStar ? "Get" : "Unactive");
      if (Widget* title = ChildOf(small, "StarTitle" + n)) title->SetText(star.Dest);
      if (Widget* reward = ChildOf(small, "R" + n); reward && star.Item)
        SetItemInfo(*reward, star.Item->ItemID, star.Item->ItemCount, true);
    }
    if (detail) {
      // Going through "hide" forces a real page change even when "stronghold" is already selected,
      // as when the player moves from one stronghold to the next.
      detail->SetSelectedPage("hide");
      detail->SetSelectedPage("stronghold");
    }
    if (Widget* start = ChildOf(small, "Start")) {
      start->SetGreyed(!point->IsActive);
      start->SetTouchable(point->IsActive);
    }
    const auto* challenge = Table::DataCache::Get<TableChallengeLevel>(hub::ParseID(row->TerrainModel));
    if (challenge && RateUpSkill) {
      RateUpSkill->RemoveChildrenToPool();
      // Each entry is "kind,id". From "1,205;2,31" the first becomes type 0 with ID 205, an
      // accessory group, and the second type 1 with ID 31, a passive skill. Entries without two
      // whole numbers, or with ID 0, are skipped.
      for (std::string_view entry : engine::Split(challenge->ExtraSkillIDs, ';')) {
        const auto fields = engine::Split(entry, ',');
        int64_t kind = 0, id = 0;
        if (fields.size() != 2 || !engine::ParseInt(fields[0], kind) || !engine::ParseInt(fields[1], id) || id == 0)
          continue;
        if (Widget* item = RateUpSkill->AddItemFromPool())
          SetSkillIcon(static_cast<uint32_t>(id), kind == 1 ? 0 : 1, *item);
      }
    }
    SceneMgr& scenes = SceneMgr::I();
    // The pending guide step is used once: the ID is cleared whether or not the guide moved on, so
    // later selections don't advance it again.
    if (scenes.ShowPointArrowGuideID != 0) {
      if (ServerDataManager::I().newGuideData().GuideUINextStep(scenes.ShowPointArrowGuideID)) InitGuideArrow();
      scenes.ShowPointArrowGuideID = 0;
    }
  }
  CurrentPointLevelIndex = pointindex;
}

void BaseWin::SelectLevelStart() { SetEnterButtonsTouchable(false); }

void BaseWin::PlantRotateStart() {
  if (Controller* color = Ctrl("EnterBtnColor")) color->SetSelectedPage("green");
}

void BaseWin::ActivePlantLevel() {
  if (Controller* color = Ctrl("EnterBtnColor")) color->SetSelectedPage("yellow");
}

// Reads CurrentLevel unchecked, so callers must test it first. The weapon check precedes the
// payment, so a refusal for lack of a weapon costs no strength.
bool BaseWin::PayForBattle(bool reportBattleStart) {
  if (!hub::HasFullWeapon()) {
    BrindleUI::UiManager::Instance().ShowPopupMessage("Tips_105");
    return false;
  }
  if (!ItemManager::I().UsePlayerStrength(CurrentLevel->NeedStrength)) {
    // The toast has said why; the stamina purchase is offered at once.
    OnAddStrengthClick();
    // Only a failed payment is reported here, and only for callers that ask; the successful start
    // is reported by OnClickEnterScene itself.
    if (reportBattleStart) hub::TapBattleStart(false);
    return false;
  }
  DispatchStrengthManager::I().ResetDispatchStrengthTime();
  return true;
}

void BaseWin::OnClickEnterScene() {
  // The order matters: the payment has side effects and needs a level, so it runs last.
  if (!CurrentLevel || !PayForBattle(true)) return;
  SceneMgr& scenes = SceneMgr::I();
  scenes.InitLevels(CurrentLevel->levelID);
  // Point index -1 means the area itself rather than one of its strongholds.
  scenes.SetSubLevelByIndex(CurrentLevel->SublevelIndex, -1);
  Hide();
  scenes.GotoScene(eSceneType::eSceneType_battleCommon);
  hub::TapBattleStart(true);
}

void BaseWin::OnClickEnterPointLevelScene() {
  // Without a chosen stronghold the click ends before PayForBattle, so no strength is spent.
  if (CurrentPointLevelIndex < 0 || !CurrentLevel || !PayForBattle(false)) return;
  SceneMgr& scenes = SceneMgr::I();
  scenes.InitLevels(CurrentLevel->levelID);
  scenes.SetSubLevelByIndex(CurrentLevel->SublevelIndex, CurrentPointLevelIndex);
  scenes.GotoScene(eSceneType::eSceneType_battleCommon);
  Hide();
}

// Starts a fixed level set without going through PayForBattle: the selected area is not consulted,
// no strength is taken and no weapon is asked for.
void BaseWin::GotoRandomChallengeScene() {
  SceneMgr& scenes = SceneMgr::I();
  scenes.InitLevels(kRandomChallengeLevelID);
  scenes.SetSubLevelByIndex(0, -1);
  Hide();
  scenes.GotoScene(eSceneType::eSceneType_battleCommon);
}

void BaseWin::OnClickEnterArea() {
  UpdateBtnTips();
  EventManager::DispatchEvent<bool>(GameEventType::FocusLevel, true);
  hub::TapEnter();
}

void BaseWin::OnClickReturnLastArea() { EventManager::DispatchEvent(GameEventType::SelectLastBonusLevel); }

void BaseWin::OnClickBackToPlanet() {
  // Closes the stronghold detail before the focus leaves the area, so the page does not reopen on
  // an old selection.
  if (Controller* detail = ControllerOf(GetObjectByName("SmallLevel"), "Detail")) detail->SetSelectedPage("hide");
  EventManager::DispatchEvent<bool>(GameEventType::FocusLevel, false);
}

void BaseWin::OnChallengeBtnClick() {
  if (BrindleUI::PanelBase* panel = BrindleUI::PanelManager::Instance().CurrentScene())
    panel->ShowWindow("TreebattleWin");
}

void BaseWin::OnClickRateUpSkill(EventContext& context) {
  Widget* item = context.item;
  if (!item) return;
  // The text is what SetSkillIcon stored on the item. An item without data, or with an empty text,
  // shows no tooltip.
  if (const std::string* tip = item->Data<std::string>(); tip && !tip->empty()) stage().ShowTooltip(*tip);
}

void BaseWin::OnClickModelSelect() {
  if (BrindleUI::PanelBase* panel = BrindleUI::PanelManager::Instance().CurrentScene())
    panel->ShowWindow("ModeSelectWin");
}

void BaseWin::OnClickLevelPickupReturn() {
  if (Controller* pages = Ctrl(kPages)) pages->SetSelectedPage("Level", false);
  EventManager::DispatchEvent<bool>(GameEventType::ShowSceneUIMask, false);
}

void BaseWin::OnClickLevelPickupEnter() {
  if (Controller* pages = Ctrl(kPages)) pages->SetSelectedPage("LevelSelecter", false);
  EventManager::DispatchEvent<bool>(GameEventType::ShowSceneUIMask, true);
}

void BaseWin::OnClickLevelListItem(EventContext& context) {
  Widget* button = context.sender;
  if (!button) return;
  // Only the selection changes here; the page itself is not redrawn. A button that carries no
  // level info leaves the current level as it was.
  if (auto* info = button->Data<std::shared_ptr<LevelInfo>>()) CurrentLevel = *info;
}

// Turns a zero-based index into a label counted from 1 with at least two digits: 0 gives "01", 8
// gives "09" and 9 gives "10".
std::string BaseWin::GetLevelIndexString(int index) {
  const int shown = index + 1;
  return (shown < 10 ? "0" : "") + std::to_string(shown);
}

// The type chooses the table: 1 is a passive skill, 0 an accessory group. Any other type, or an ID
// without a row, returns before the component is touched, so icon and tooltip text change together
// or not at all.
void BaseWin::SetSkillIcon(uint32_t ItemID, int type, Widget& component) {
  std::string icon, dest;
  if (type == 1) {
    const auto* row = Table::DataCache::Get<Tablepassiveskills>(ItemID);
    if (!row) {
      BLog::LogError("被动技能没有找到 ID:{}", ItemID);
      return;
    }
    icon = row->icon;
    dest = row->dest;
  } else if (type == 0) {
    // The ID here is a group number, so the row is searched by AccGroupID instead of being fetched
    // by its key.
    const auto* row = Table::DataCache::GetTableData<TableAccessorieGroup>(
        [&](const TableAccessorieGroup& r) { return r.AccGroupID == ItemID; });
    if (!row) {
      BLog::LogError("挂件没有找到 ID:{}", ItemID);
      return;
    }
    icon = row->icon;
    dest = row->dest;
  } else {
    return;
  }
  if (Widget* loader = ChildOf(&component, "SkillIcon")) loader->SetIcon("ui://01_Base/" + icon);
  // The list's click shows it as the tooltip.
  component.SetData(LocalizationManager::I().GetValue(dest));
}
