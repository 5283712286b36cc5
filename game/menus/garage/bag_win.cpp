/*
 * Fills three lists with cells for the held items of a shown kind and keeps them in step with the
 * inventory. OnInit empties the lists into their pool, adds the items already held and then
 * subscribes, so held items and later ones are both shown by OnCreateItem. AllItemBtn ties a
 * unique id to its cell for removal and for the passes in OnShown. Those passes catch up on mounts
 * and counts, because the window listens for creation and deletion only. The subscriptions last
 * until OnDestroy, not until the window is hidden.
 */
#include "game/menus/garage/bag_win.h"

#include <algorithm>

#include "engine/widgets/kinds.h"
#include "game/core/blog.h"
#include "game/core/event_manager.h"
#include "game/data/server_data_manager.h"
#include "game/data/tables.h"
#include "game/menus/hub/base_win.h"
#include "game/menus/items/item_manager.h"
#include "game/menus/scene_mask.h"

BRINDLE_REGISTER_WINDOW(BagWin);

using BrindleUI::DelegateCallBack;
using BrindleUI::EventManager;
using BrindleUI::GameEventType;
using engine::widgets::List;
using engine::widgets::Widget;

List* BagWin::ListFor(int itemType) const {
  switch (static_cast<eBagItemType>(itemType)) {
    case eBagItemType::Item: return GetObjectByName<List>("ConsumptionList");
    case eBagItemType::Equip: return GetObjectByName<List>("EquipmentList");
    case eBagItemType::Weapon: return GetObjectByName<List>("WeaponsList");
    default: return nullptr;
  }
}

void BagWin::OnInit() {
  UiBase::OnInit();
  AllItemBtn.clear();
  for (int type : {1, 2, 3})
    if (List* list = ListFor(type)) list->RemoveChildrenToPool();
  if (Widget* close = GetObjectByName("BagReturn")) close->onClick.Add(this, [this] { OnCloseBtnClick(); });
  InitItems();
  InitEvent();
}

void BagWin::OnHide() {
  menus::RefreshSceneMask(this);
  UiBase::OnHide();
}

void BagWin::InitItems() {
  // A copy: showing an item raises nothing, but the inventory may change under a listener.
  const auto items = ItemManager::I().Items();
  for (const auto& [unique, item] : items) {
    (void)unique;
    OnCreateItem(item);
  }
}

void BagWin::InitEvent() {
  EventManager::AddListenr(GameEventType::CreateItem, DelegateCallBack<ItemPtr>(this, &BagWin::OnCreateItem));
  EventManager::AddListenr(GameEventType::DeleteItem, DelegateCallBack<ItemPtr>(this, &BagWin::OnDeleteItem));
}

void BagWin::OnDestroy() {
  // The object, method and event must match those given in InitEvent; a listener left behind would
  // be called on a destroyed window.
  EventManager::RemoveListener(GameEventType::CreateItem, DelegateCallBack<ItemPtr>(this, &BagWin::OnCreateItem));
  EventManager::RemoveListener(GameEventType::DeleteItem, DelegateCallBack<ItemPtr>(this, &BagWin::OnDeleteItem));
  UiBase::OnDestroy();
}

void BagWin::OnCreateItem(ItemPtr item) {
  if (!item || !item->ItemCfg) return;
  List* list = ListFor(item->ItemCfg->ItemType);
  if (!list) return;
  Widget* cell = list->AddItemFromPool();
  // Only real cells enter AllItemBtn, which is why the update passes use its buttons without a
  // null check.
  if (!cell) return;
  AllItemBtn[item->ItemUniqueID] = cell;
  BaseWin::SetItemInfo(*cell, item->ItemUniqueID, true);
}

void BagWin::OnDeleteItem(ItemPtr item) {
  auto found = item ? AllItemBtn.find(item->ItemUniqueID) : AllItemBtn.end();
  // Items of a kind without a list end here too, since OnCreateItem never made a cell for them.
  if (found == AllItemBtn.end()) {
    BLog::LogError("删除背包道具失败！");
    return;
  }
  // The cell goes back to its pool before the erase, which invalidates the iterator that leads to
  // it.
  if (List* list = item->ItemCfg ? ListFor(item->ItemCfg->ItemType) : nullptr) list->RemoveChildToPool(found->second);
  AllItemBtn.erase(found);
}

bool BagWin::IsEquiped(uint32_t uniqueID) const {
  const ItemPtr item = ItemManager::I().GetItem(uniqueID);
  if (!item || item->Type() != eBagItemType::Weapon) return false;
  const auto& role = ServerDataManager::I().MainPlayerData().CurrentRole();
  if (!role || !role->CarWeaponIDs) return false;
  const auto& ids = *role->CarWeaponIDs;
  return std::find(ids.begin(), ids.end(), uniqueID) != ids.end();
}

void BagWin::UpdateEquipState() {
  for (const auto& [unique, button] : AllItemBtn) button->SetTouchable(!IsEquiped(unique));
}

void BagWin::UpdateItemCount() {
  for (const auto& [unique, button] : AllItemBtn) {
    const ItemPtr item = ItemManager::I().GetItem(unique);
    // Only consumables are redrawn for their count; a cell whose item is no longer found keeps its
    // last look.
    if (item && item->Type() == eBagItemType::Item) BaseWin::SetItemInfo(*button, unique, true);
  }
}

void BagWin::OnShown() {
  UiBase::OnShown();
  menus::RefreshSceneMask(this, true);
  UpdateEquipState();
  UpdateItemCount();
}

void BagWin::OnCloseBtnClick() { Hide(); }
