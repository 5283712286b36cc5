/*
 * Sells one store row and, for a chest, plays the reveal of what was drawn. The opener shows the
 * window first and then calls SetStoreInfo, which sets the row that the purchase button works on.
 * The button pays and grants through store::Buy; a pack then closes the window, while a chest
 * moves its draw into ChestItems. Each tap on the chest takes one item from the front of that
 * queue, and the last one leads to the item list.
 */
#include "game/menus/store/chest_item_win.h"

#include "engine/widgets/kinds.h"
#include "game/core/blog.h"
#include "game/data/localization_manager.h"
#include "game/data/tables.h"
#include "game/menus/items/chest_item_manager.h"
#include "game/menus/items/item_manager.h"
#include "game/menus/scene_mask.h"
#include "game/menus/store/store_rules.h"

BRINDLE_REGISTER_WINDOW(ChestItemWin);

using engine::widgets::Component;
using engine::widgets::Controller;
using engine::widgets::List;
using engine::widgets::Widget;

namespace {

// A controller that is missing from the map, or stored as null, is passed over, so a layout may
// lack it.
void SetPage(const std::map<std::string, Controller*>& controllers, const std::string& name, const std::string& page) {
  auto found = controllers.find(name);
  if (found != controllers.end() && found->second) found->second->SetSelectedPage(page);
}

// "icon" shows the item's picture and "title" its count.
void ShowRevealed(Widget* slot, const ItemBase& item) {
  // A null slot ends here too, so OnChestOpenBtnClick can pass its list row and large picture
  // without testing them.
  auto* component = dynamic_cast<Component*>(slot);
  if (!component) return;
  if (Widget* icon = component->GetChild("icon"); icon && item.ItemCfg)
    icon->SetIcon("ui://01_Base/" + store::ItemPicture(*item.ItemCfg));
  if (Widget* title = component->GetChild("title")) title->SetText("x" + std::to_string(item.ItemCount));
}

}  // namespace

void ChestItemWin::OnInit() {
  UiBase::OnInit();
  ItemUIList = GetObjectByName<List>("ItemList");
  if (Widget* apply = GetObjectByName("ChestApply")) apply->onClick.Add(this, &ChestItemWin::OnChestApplyBtnClick);
  if (Widget* chest = GetObjectByName("btn_Chest")) chest->onClick.Add(this, &ChestItemWin::OnChestOpenBtnClick);
  for (const char* name : {"return", "BackMask"})
    if (Widget* close = GetObjectByName(name)) close->onClick.Add(this, [this] { OnBtnClose(); });
}

void ChestItemWin::OnShown() {
  ResetUI();
  UiBase::OnShown();
  menus::RefreshSceneMask(this, true);
}

void ChestItemWin::OnHide() {
  menus::RefreshSceneMask(this);
  UiBase::OnHide();
}

// Puts the window back to its purchase state, as a chest opened earlier leaves the reveal and list
// pages on.
void ChestItemWin::ResetUI() {
  SetPage(UiCtrls, "ShowItemList", "false");
  SetPage(UiCtrls, "ProbabilityWin", "false");
  SetPage(UiCtrls, "OpenChest", "false");
}

void ChestItemWin::SetStoreInfo(uint32_t storeID) {
  const TableStore* row = Table::DataCache::Get<TableStore>(storeID);
  // Stored even when the lookup fails: a null row makes the purchase button do nothing instead of
  // selling the previous offer.
  CurrentStoreData = row;
  if (!row) return;
  const auto& text = LocalizationManager::I();
  if (Widget* apply = GetObjectByName("ChestApply")) {
    apply->SetIcon("ui://01_Base/" + row->MoneyIcon);
    apply->SetText(std::to_string(row->Price));
  }
  if (Widget* icon = GetObjectByName("itemIcon")) icon->SetIcon("ui://02_BaseWin/" + row->icon);
  if (Widget* title = GetObjectByName("title")) title->SetText(text.GetValue(row->buyDest));
  SetPage(UiCtrls, "OpenChest", "false");
  // Only a row with a ChestDest text has details to show; for the others the info button's page is
  // switched off.
  if (row->ChestDest.empty()) {
    SetPage(UiCtrls, "InforBtn", "false");
    return;
  }
  SetPage(UiCtrls, "InforBtn", "true");
  if (Widget* detail = GetObjectByName("probility_detail")) detail->SetText(text.GetValue(row->ChestDest));
  if (Widget* icon = GetObjectByName("itemIcon_probability")) icon->SetIcon("ui://02_BaseWin/" + row->icon);
}

// Only takes the payment and draws nothing. store::Buy pays by itself, so calling both for one
// purchase would charge twice.
bool ChestItemWin::OpenChest() { return CurrentStoreData && store::Pay(*CurrentStoreData); }

void ChestItemWin::OnChestApplyBtnClick() {
  if (!CurrentStoreData) return;
  const TableStore& row = *CurrentStoreData;
  std::vector<ItemPtr> drawn;
  // On false the window stays open with its row unchanged, so the player can try again.
  if (!store::Buy(row, drawn)) return;
  if (row.storeType != store::kChest) {
    OnBtnClose();
    return;
  }
  // The drawn items are already held: the reveal only shows them.
  SetPage(UiCtrls, "OpenChest", "true");
  if (Widget* count = GetObjectByName("ChestItemCount")) {
    // The size is read before the move below empties drawn.
    count->SetText(std::to_string(drawn.size()));
    count->SetVisible(true);
  }
  ChestItems = std::move(drawn);
  if (ItemUIList) ItemUIList->RemoveChildrenToPool();
  if (Widget* big = GetObjectByName("ChestItem")) big->SetVisible(false);
  if (auto found = UiTions.find("ChestDrop"); found != UiTions.end()) {
    // Stopped first so that the drop starts afresh when a second chest is bought in the same
    // window.
    found->second->Stop(false);
    found->second->Play();
  }
}

// Reveals one item per tap. With three items drawn, the count goes to 2, then 1, and is hidden on
// the third tap, whose animation ends in OnOpenChestEnd.
void ChestItemWin::OnChestOpenBtnClick() {
  if (ChestItems.empty()) return;
  engine::widgets::Transition* show = UiTions.count("ItemShow") ? UiTions.at("ItemShow") : nullptr;
  if (show) show->Stop(false);
  // The pointer is copied before its place in the queue is erased, so the item can still be shown
  // below.
  const ItemPtr item = ChestItems.front();
  ChestItems.erase(ChestItems.begin());
  // The count under the chest is what is still inside: none once all are out.
  if (Widget* count = GetObjectByName("ChestItemCount")) {
    count->SetText(std::to_string(ChestItems.size()));
    count->SetVisible(!ChestItems.empty());
  }
  Widget* row = ItemUIList ? ItemUIList->AddItemFromPool() : nullptr;
  Widget* big = GetObjectByName("ChestItem");
  if (big) big->SetVisible(true);
  ShowRevealed(big, *item);
  ShowRevealed(row, *item);
  // While items remain, the animation plays without an end callback, so the list page waits for
  // the last one.
  if (!ChestItems.empty()) {
    if (show) show->Play();
    return;
  }
  // Without the ItemShow transition the end step is called directly; otherwise the item list would
  // never appear.
  if (show)
    show->Play([this] { OnOpenChestEnd(); });
  else
    OnOpenChestEnd();
}

void ChestItemWin::OnOpenChestEnd() { SetPage(UiCtrls, "ShowItemList", "true"); }
