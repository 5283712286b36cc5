/*
 * Lets the player pick three items and merges them into one of the next quality. Two lists of held
 * weapons and equips are filled from the bag once and then follow the create and delete events;
 * the grid draws one page of the list for the kind on view. A clicked item flies to a slot and is
 * stored there as the slot's widget data, which is the whole selection: grid states, merge button
 * and merge all read it. Code that changes a slot must therefore redraw the grid afterwards. The
 * merge itself ends in ResetUI, which empties the slots and sorts anew.
 */
#include "game/menus/merge/compound_win.h"
#include "game/core/ui_pages.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/tween.h"
#include "engine/scene/application.h"
#include "engine/widgets/kinds.h"
#include "game/core/blog.h"
#include "game/core/event_manager.h"
#include "game/core/panel_manager.h"
#include "game/core/scene_mgr.h"
#include "game/core/ui_manager.h"
#include "game/data/tables.h"
#include "game/menus/hub/base_win.h"
#include "game/menus/items/item_manager.h"
#include "game/menus/scene_mask.h"
#include "game/menus/tasks/task_manager.h"
#include "game/player/loadout/main_player_logic.h"
#include "game/services/analytics_services.h"

BRINDLE_REGISTER_WINDOW(CompoundWin);

using BrindleUI::DelegateCallBack;
using BrindleUI::EventManager;
using BrindleUI::GameEventType;
using engine::widgets::Component;
using engine::widgets::Controller;
using engine::widgets::EventContext;
using engine::widgets::List;
using engine::widgets::Widget;

namespace {

using BrindleUI::SetControllerPage;

engine::Tweens& Tweens() { return engine::Application::Current().Service<engine::Tweens>(); }

// Gives an empty text if the widget is no component or lacks the controller.
std::string PageOf(Widget* owner, std::string_view controller) {
  auto* component = dynamic_cast<Component*>(owner);
  Controller* c = component ? component->GetController(controller) : nullptr;
  return c ? c->selectedPage() : std::string();
}

// Slots, grid cells and the flying widget share one layout, with the item's picture in a child
// named "item".
Widget* SlotView(Widget* cell) {
  auto* component = dynamic_cast<Component*>(cell);
  return component ? component->GetChild("item") : nullptr;
}

// A slot or cell shows nothing: its view's "empty" page, and no data.
void ShowEmpty(Widget* cell) {
  SetControllerPage(SlotView(cell), "empty", "true");
  if (cell) cell->ClearData();
}

// Changes the looks only. The caller stores the item as data, and without that the slot or cell
// counts as empty.
void ShowHeld(Widget* cell, const ItemPtr& item) {
  if (Widget* view = SlotView(cell)) {
    BaseWin::SetItemInfo(*view, item->ItemUniqueID, false);
    SetControllerPage(view, "empty", "false");
  }
}

bool IsKind(const ItemPtr& item, eBagItemType kind) { return item && item->Type() == kind; }

}  // namespace

// Returns null if there is no current scene panel or the window could not be shown.
CompoundWin* CompoundWin::Open() {
  BrindleUI::PanelBase* panel = BrindleUI::PanelManager::Instance().CurrentScene();
  return panel ? dynamic_cast<CompoundWin*>(panel->ShowWindow("CompoundWin")) : nullptr;
}

// --- The window's life ---------------------------------------------------------------

void CompoundWin::OnHide() {
  menus::RefreshSceneMask(this);
  UiBase::OnHide();
}

void CompoundWin::OnInit() {
  UiBase::OnInit();
  WeaponList = GetObjectByName<List>("WeaponsList");
  EquipList = GetObjectByName<List>("EquipmentList");
  FirstBtn = GetObjectByName("CompoundItem0");
  SecondBtn = GetObjectByName("CompoundItem1");
  ThirdBtn = GetObjectByName("CompoundItem2");
  auto click = [this](const char* name, void (CompoundWin::*handler)()) {
    if (Widget* widget = GetObjectByName(name)) widget->onClick.Add(this, handler);
  };
  if (Widget* back = GetObjectByName("return")) back->onClick.Add(this, [this] { OnBtnClose(); });
  click("Btn_CompoundItems1", &CompoundWin::OnCompound);
  click("Btn_CompoundItems", &CompoundWin::OnCanNotCompound);
  click("LeftArrow", &CompoundWin::OnPageLeft);
  click("RightArrow", &CompoundWin::OnPageRight);
  for (List* list : {WeaponList, EquipList})
    if (list) list->onClickItem.Add(this, &CompoundWin::OnListItemClick);
  for (Widget* slot : {FirstBtn, SecondBtn, ThirdBtn})
    if (slot) slot->onClick.Add(this, &CompoundWin::OnCompoundItemBtnClick);
  // Switching between weapons and equips goes through ResetUI and so drops the selection, which
  // keeps the two kinds from mixing in the slots.
  if (auto found = UiCtrls.find("equipPage"); found != UiCtrls.end())
    found->second->onChanged.Add(this, [this] { OnPageChanged(); });
  // InitItems brings in what is already held, and the listeners bring in what comes later; both
  // are needed for full lists.
  InitEvent();
  InitItems();
}

void CompoundWin::OnShown() {
  UiBase::OnShown();
  if (auto found = UiCtrls.find("equipPage"); found != UiCtrls.end()) found->second->SetSelectedPage("weapon");
  // Called directly as well, since the page may have been "weapon" already and then need not
  // report a change.
  ResetUI();
  menus::RefreshSceneMask(this, true);
}

void CompoundWin::OnDestroy() {
  RemoveEvent();
  UiBase::OnDestroy();
}

void CompoundWin::InitEvent() {
  EventManager::AddListenr(GameEventType::CreateItem, DelegateCallBack<ItemPtr>(this, &CompoundWin::OnCreateItem));
  EventManager::AddListenr(GameEventType::DeleteItem, DelegateCallBack<ItemPtr>(this, &CompoundWin::OnDeleteItem));
}

// Names the same pairs of event and method as InitEvent. A listener added there needs its
// counterpart here, or it could be called after the window is gone.
void CompoundWin::RemoveEvent() {
  EventManager::RemoveListener(GameEventType::CreateItem, DelegateCallBack<ItemPtr>(this, &CompoundWin::OnCreateItem));
  EventManager::RemoveListener(GameEventType::DeleteItem, DelegateCallBack<ItemPtr>(this, &CompoundWin::OnDeleteItem));
}

// --- The held items --------------------------------------------------------------------

void CompoundWin::InitItems() {
  // Cleared first, so that a second fill does not enter items twice.
  WeaponItems.clear();
  EquipItems.clear();
  // A copy of the bag: nothing here may change it, but the walk stays safe.
  const auto held = ItemManager::I().Items();
  for (const auto& [unique, item] : held) OnCreateItem(item);
}

void CompoundWin::OnCreateItem(ItemPtr item) {
  // Items of other kinds enter neither list, as they cannot be merged here.
  if (IsKind(item, eBagItemType::Weapon)) WeaponItems.push_back(item);
  if (IsKind(item, eBagItemType::Equip)) EquipItems.push_back(item);
}

void CompoundWin::OnDeleteItem(ItemPtr item) {
  if (!item) return;
  auto& list = item->Type() == eBagItemType::Weapon ? WeaponItems : EquipItems;
  // Compared by unique id, because several held items can share an ItemID.
  auto found = std::find_if(list.begin(), list.end(),
                            [&](const ItemPtr& held) { return held && held->ItemUniqueID == item->ItemUniqueID; });
  if (found != list.end()) list.erase(found);
}

ItemPtr CompoundWin::GetEquipItemByID(uint32_t uniqueID) const {
  for (const ItemPtr& item : EquipItems)
    if (item->ItemUniqueID == uniqueID) return item;
  return nullptr;
}

ItemPtr CompoundWin::GetWeaponItemByID(uint32_t uniqueID) const {
  for (const ItemPtr& item : WeaponItems)
    if (item->ItemUniqueID == uniqueID) return item;
  return nullptr;
}

// Sorts by quality, then level, then ItemID, each from high to low: quality 3 at level 1 comes
// before quality 2 at level 50. Equal items give false both ways, as the sort requires. An item
// without a table row counts as quality 0.
bool CompoundWin::SortItemQuality(const ItemPtr& item1, const ItemPtr& item2) {
  const int q1 = item1->ItemCfg ? item1->ItemCfg->ItemQualityLevel : 0;
  const int q2 = item2->ItemCfg ? item2->ItemCfg->ItemQualityLevel : 0;
  if (q1 != q2) return q1 > q2;
  if (item1->ItemLevel != item2->ItemLevel) return item1->ItemLevel > item2->ItemLevel;
  return item1->ItemID > item2->ItemID;
}

// Puts items held in sufficient number for a merge ahead of the others, whatever their quality,
// and sorts within each group. If CompoundItemCount is 3, three of item 7 come before a single
// item 9 of higher quality. The member list itself is reordered, so later redraws without sorting
// keep this order.
std::vector<ItemPtr>& CompoundWin::SortItems(eBagItemType kind) {
  std::vector<ItemPtr>& list = kind == eBagItemType::Weapon ? WeaponItems : EquipItems;
  if (kind != eBagItemType::Weapon && kind != eBagItemType::Equip) return list;
  if (list.empty()) return list;
  // The counts cover just the kind being sorted. InitList reads them for its "wait" state, so a
  // change of kind or of the held items calls for a sorted redraw.
  ItemCountDic.clear();
  for (const ItemPtr& item : list) ++ItemCountDic[item->ItemID];
  std::vector<ItemPtr> mergeable, others;
  for (const ItemPtr& item : list)
    (ItemCountDic[item->ItemID] >= ItemManager::CompoundItemCount ? mergeable : others).push_back(item);
  std::stable_sort(mergeable.begin(), mergeable.end(), &CompoundWin::SortItemQuality);
  std::stable_sort(others.begin(), others.end(), &CompoundWin::SortItemQuality);
  list = std::move(mergeable);
  list.insert(list.end(), others.begin(), others.end());
  return list;
}

// --- The grid ----------------------------------------------------------------------------

std::string CompoundWin::ShownKind() const {
  auto found = UiCtrls.find("equipPage");
  // Without the controller the window behaves as if weapons were on view.
  return found == UiCtrls.end() ? std::string("weapon") : found->second->selectedPage();
}

List* CompoundWin::GetCurrentList() const { return ShownKind() == "equip" ? EquipList : WeaponList; }

ItemPtr CompoundWin::SlotItem(const Widget* slot) const {
  if (!slot) return nullptr;
  // The cast serves the call of Data; the slot is not changed. A slot that merely previews the
  // wanted item has no data and gives null here.
  const ItemPtr* item = const_cast<Widget*>(slot)->Data<ItemPtr>();
  return item ? *item : nullptr;
}

void CompoundWin::ResetUI() {
  CurrentPage = 0;
  if (Widget* mask = GetObjectByName("Mask")) mask->SetVisible(false);
  if (Widget* fly = GetObjectByName("flyitem")) fly->SetVisible(false);
  // The slots are emptied before the redraw below, which derives the cell states from them.
  for (Widget* slot : {FirstBtn, SecondBtn, ThirdBtn}) {
    ShowEmpty(slot);
    SetControllerPage(slot, "state", "normal");
  }
  if (auto found = UiCtrls.find("btn_compound"); found != UiCtrls.end()) found->second->SetSelectedPage("nromal");
  ResetCurrentPage(true);
}

// Picking and paging pass false, so that items keep their places while the player chooses.
void CompoundWin::ResetCurrentPage(bool bSort) { InitList(ShownKind(), bSort); }

void CompoundWin::InitList(const std::string& listPage, bool bSort) {
  const eBagItemType kind = listPage == "equip" ? eBagItemType::Equip : eBagItemType::Weapon;
  std::vector<ItemPtr>& items = bSort ? SortItems(kind) : (kind == eBagItemType::Weapon ? WeaponItems : EquipItems);
  List* grid = kind == eBagItemType::Weapon ? WeaponList : EquipList;
  if (!grid) return;
  grid->RemoveChildrenToPool();
  // Rounds up: with 20 cells to a page, 41 items make (41 + 19) / 20 = 3 pages. An empty list
  // still has one page, which keeps the last page index from going below 0.
  const int pages = std::max(1, (static_cast<int>(items.size()) + MaxPageCount - 1) / MaxPageCount);
  Widget* left = GetObjectByName("LeftArrow");
  Widget* right = GetObjectByName("RightArrow");
  // The arrow handlers step CurrentPage without a check and rely on the limits here and further
  // down.
  if (CurrentPage <= 0) CurrentPage = 0;
  if (left) {
    left->SetGreyed(CurrentPage == 0);
    left->SetTouchable(CurrentPage != 0);
  }
  if (CurrentPage >= pages - 1) CurrentPage = pages - 1;
  if (right) {
    right->SetGreyed(CurrentPage == pages - 1);
    right->SetTouchable(CurrentPage != pages - 1);
  }
  if (Widget* count = GetObjectByName("PageCount"))
    count->SetText(std::to_string(CurrentPage + 1) + "/" + std::to_string(pages));
  const ItemPtr first = SlotItem(FirstBtn);
  const std::vector<ItemPtr> chosen = {first, SlotItem(SecondBtn), SlotItem(ThirdBtn)};
  // A page always asks for its full number of cells. Those past the end of the list are shown
  // empty and carry no data, so a click on them does nothing.
  for (int i = 0; i < MaxPageCount; ++i) {
    Widget* cell = grid->AddItemFromPool();
    if (!cell) break;
    // With 20 cells to a page, cell 5 of page index 2 shows item 45.
    const size_t at = static_cast<size_t>(CurrentPage * MaxPageCount + i);
    if (at >= items.size()) {
      cell->ClearData();
      SetControllerPage(cell, "state", "normal");
      SetControllerPage(SlotView(cell), "empty", "true");
      continue;
    }
    const ItemPtr& item = items[at];
    ShowHeld(cell, item);
    cell->SetData<ItemPtr>(item);
    std::string state;
    // The first match wins. An item with no next quality is "Max" even if others of its kind are
    // held. Once the first slot is filled, the same ItemID is "ready" and the rest "lock"; before
    // that, "wait" marks items held in sufficient number.
    if (!item->ItemCfg || item->ItemCfg->NextQualityLevelID == 0)
      state = "Max";
    else if (std::find(chosen.begin(), chosen.end(), item) != chosen.end())
      state = "selected";
    else if (first)
      state = item->ItemID == first->ItemID ? "ready" : "lock";
    else
      state = ItemCountDic[item->ItemID] >= ItemManager::CompoundItemCount ? "wait" : "normal";
    SetControllerPage(cell, "state", state);
  }
}

// The state set by InitList decides here, so it is a rule and not just a look. With an empty first
// slot everything but "Max" may be picked, even an item held too few times; afterwards "lock" and
// "selected" are refused.
bool CompoundWin::CheckItemState(Widget& button) const {
  const std::string state = PageOf(&button, "state");
  if (SlotItem(FirstBtn)) return state == "ready" || state == "wait";
  return state != "Max";
}

// Fills the slots in order and returns null for an item that sits in the first or second. With all
// three filled it still returns the third, so another matching item takes that place.
Widget* CompoundWin::GetEmptyGrid(const ItemPtr& item) const {
  const ItemPtr first = SlotItem(FirstBtn);
  const ItemPtr second = SlotItem(SecondBtn);
  if (!first) return FirstBtn;
  if (!second) return item == first ? nullptr : SecondBtn;
  return item == first || item == second ? nullptr : ThirdBtn;
}

void CompoundWin::OnListItemClick(EventContext& context) {
  Widget* cell = context.item;
  const ItemPtr* data = cell ? cell->Data<ItemPtr>() : nullptr;
  if (!data || !*data || !CheckItemState(*cell)) return;
  Widget* slot = GetEmptyGrid(*data);
  if (!slot) return;
  SelectItem(*cell, *slot);
}

void CompoundWin::SelectItem(Widget& clickItem, Widget& setItem) {
  // Copied by value, because the cell comes from a pool and may show something else by the time
  // the flight ends.
  const ItemPtr item = *clickItem.Data<ItemPtr>();
  Widget* mask = GetObjectByName("Mask");
  Widget* fly = GetObjectByName("flyitem");
  if (mask) mask->SetVisible(true);
  Widget* slot = &setItem;
  // Fills the slot for both ways of arriving: after the flight, or at once if there is no flying
  // widget. The data is stored before the redraw so that the new cell states take it into account.
  auto land = [this, item, slot, mask, fly] {
    if (mask) mask->SetVisible(false);
    if (fly) fly->SetVisible(false);
    slot->SetData<ItemPtr>(item);
    ShowHeld(slot, item);
    if (slot == FirstBtn) {
      // The other two show what they wait for.
      for (Widget* other : {SecondBtn, ThirdBtn}) {
        if (Widget* view = SlotView(other)) {
          // Shown by ItemID and not by unique id: this is the kind that is wanted, not a held
          // item. No data is set, so the slot still counts as empty.
          BaseWin::SetItemInfo(*view, item->ItemID, 1, false);
          SetControllerPage(view, "empty", "false");
        }
        SetControllerPage(other, "state", "wait");
      }
    } else {
      SetControllerPage(slot, "state", "normal");
      // Read after the new item is stored, so the third pick is the one that turns the button to
      // "active".
      const bool full = SlotItem(FirstBtn) && SlotItem(SecondBtn) && SlotItem(ThirdBtn);
      if (auto found = UiCtrls.find("btn_compound"); found != UiCtrls.end())
        found->second->SetSelectedPage(full ? "active" : "nromal");
    }
    ResetCurrentPage(false);
  };
  if (!fly) {
    land();
    return;
  }
  fly->SetVisible(true);
  if (Widget* view = SlotView(fly)) BaseWin::SetItemInfo(*view, item->ItemUniqueID, false);
  SetControllerPage(SlotView(fly), "empty", "false");
  // Both ends in the window's own units, whatever lists and scrolls lie between.
  Component* root = content();
  auto inWindow = [root](Widget& w) { return root->StageToLocal(w.LocalToStage({0, 0})); };
  fly->SetPosition(inWindow(clickItem));
  const engine::Vec2 to = inWindow(setItem);
  Tweens()
      .To(
          this, [fly] { return fly->position(); }, [fly](engine::Vec2 p) { fly->SetPosition(p); }, to, FlyTime)
      .SetRealTime()
      .SetEase(engine::Ease::OutQuad)
      .OnComplete(land);
}

void CompoundWin::OnCompoundItemBtnClick(EventContext& context) {
  Widget* slot = context.sender;
  // Empty slots and those showing a preview have no data, so clicks on them end here.
  if (!SlotItem(slot)) return;
  if (slot == FirstBtn) {
    // The other two were chosen to match the first, so removing it empties all three.
    for (Widget* each : {FirstBtn, SecondBtn, ThirdBtn}) {
      ShowEmpty(each);
      SetControllerPage(each, "state", "normal");
    }
  } else {
    // The slot loses its item but goes back to previewing the kind of the first, as it did before
    // it was filled.
    slot->ClearData();
    const ItemPtr first = SlotItem(FirstBtn);
    if (Widget* view = SlotView(slot); view && first) BaseWin::SetItemInfo(*view, first->ItemID, 1, false);
    SetControllerPage(slot, "state", "wait");
  }
  if (auto found = UiCtrls.find("btn_compound"); found != UiCtrls.end()) found->second->SetSelectedPage("nromal");
  ResetCurrentPage(false);
}

void CompoundWin::OnPageChanged() { ResetUI(); }

void CompoundWin::OnPageLeft() {
  --CurrentPage;
  ResetCurrentPage(false);
}

void CompoundWin::OnPageRight() {
  ++CurrentPage;
  ResetCurrentPage(false);
}

void CompoundWin::OnCanNotCompound() { BrindleUI::UiManager::Instance().ShowPopupMessage("Tips_103"); }

void CompoundWin::OnCompound() {
  const ItemPtr first = SlotItem(FirstBtn);
  const ItemPtr second = SlotItem(SecondBtn);
  const ItemPtr third = SlotItem(ThirdBtn);
  // That the three share an ItemID is not tested here; CheckItemState sees to it when they are
  // picked.
  if (!first || !second || !third || !first->ItemCfg) return;
  const uint32_t next = first->ItemCfg->NextQualityLevelID;
  // A result that cannot be made refuses the merge before anything is refunded or removed.
  if (next == 0 || !Table::DataCache::Get<TableItem>(next)) {
    BrindleUI::UiManager::Instance().ShowPopupMessage("Tips_108");
    return;
  }
  // The result takes over the level of the first item, which is why only the second and third are
  // refunded below. With levels 5, 3 and 1 the result has level 5, and materials come back for the
  // level 3 item alone.
  const uint32_t resultID = ItemManager::I().CreateItem(next, 1, first->ItemLevel);
  const ItemPtr result = ItemManager::I().GetItem(resultID);
  ItemCountList refund;
  for (const ItemPtr& material : {second, third}) {
    // Level 1 has had no upgrade, so there is nothing to give back.
    if (material->ItemLevel < 2) continue;
    // Goes by the unique id of a held item, so it comes before the deletion further down. Both
    // refunds are gathered in one list and handed out in a single call.
    if (auto back = ItemManager::I().ReturnLevelUpMaterials(material->ItemUniqueID))
      for (const auto& [id, count] : back->entries()) refund.Add(id, count);
  }
  if (!refund.empty()) {
    std::vector<uint32_t> ids;
    std::vector<int32_t> counts;
    for (const auto& [id, count] : refund.entries()) {
      ids.push_back(id);
      // Totals are cut to what the award call can take: 3000000000 becomes 2147483647.
      counts.push_back(static_cast<int32_t>(std::min<int64_t>(count, INT32_MAX)));
    }
    BaseWin::GetAwards(ids, counts, nullptr);
  }
  MainPlayerLogic* player = SceneMgr::I().MainPlayer();
  const std::vector<ItemPtr> used = {first, second, third};
  if (first->Type() == eBagItemType::Weapon) {
    TaskMananger::I().AddTaskCompleteCount(eTaskSubType::CompoundWeapon, 1);
    // Worn items are taken off before they are deleted, so the player does not keep wearing
    // something no longer held. Without a player this step is skipped, and the merge goes on.
    if (player)
      for (const ItemPtr& item : used)
        if (player->IsWeaponEquiped(item->ItemUniqueID)) player->UnEquipCarWeaponByID(item->ItemUniqueID);
  } else if (first->Type() == eBagItemType::Equip) {
    TaskMananger::I().AddTaskCompleteCount(eTaskSubType::CompoundEquip, 1);
    if (player)
      for (const ItemPtr& item : used)
        if (player->IsEquipEquiped(item->ItemUniqueID)) player->UnEquipCarEquipByID(item->ItemUniqueID);
  } else {
    BLog::LogError("合成出错！合成的道具类型不对!");
  }
  // The local pointers are still read after this, for the result window and the analytics call.
  for (const ItemPtr& item : used) ItemManager::I().DeleteItem(item);
  BrindleUI::PanelBase* panel = BrindleUI::PanelManager::Instance().CurrentScene();
  auto* info = panel ? dynamic_cast<CompoundInforWin*>(panel->ShowWindow("CompoundInforWin")) : nullptr;
  if (info && result) {
    info->SetItemInfo(first, result);
    AnalyticsServices::I().Weapon_Compound(
        static_cast<int>(result->ItemID),
        {static_cast<int>(first->ItemID), static_cast<int>(second->ItemID), static_cast<int>(third->ItemID)});
  }
  // Empties the slots, which still refer to the used items, and counts and sorts the list again
  // with the result in it.
  ResetUI();
}
