// The garage's weapon sub-page: four slot buttons on the vehicle and a paged
// bag of the weapons not mounted. A bag weapon dragged onto a slot is mounted
// there; a slot dragged onto another swaps the two; a tap shows the mounted
// weapon or offers one for an empty slot. Every change goes through the
// loadout object, whose weapon event redraws the page.
#include <algorithm>

#include "engine/widgets/kinds.h"
#include "engine/widgets/stage.h"
#include "game/core/blog.h"
#include "game/core/event_manager.h"
#include "game/core/panel_manager.h"
#include "game/core/ui_manager.h"
#include "game/data/tables.h"
#include "game/menus/hub/base_win.h"
#include "game/menus/items/item_manager.h"
#include "game/menus/scene_main_ui.h"
#include "game/player/loadout/car_property.h"
#include "game/player/loadout/main_player_logic.h"
#include "game/services/analytics_services.h"

using engine::widgets::Button;
using engine::widgets::Component;
using engine::widgets::Controller;
using engine::widgets::EventContext;
using engine::widgets::List;
using engine::widgets::Widget;

namespace {

// A null owner or an absent controller is passed over, so callers can hand in whatever the layout
// lookup gave them.
void SetPage(Component* owner, const char* controller, const std::string& page) {
  if (!owner) return;
  if (Controller* c = owner->GetController(controller)) c->SetSelectedPage(page, false);
}
Component* AsComponent(Widget* widget) { return dynamic_cast<Component*>(widget); }

const TableItem* RowOf(const ItemPtr& item) { return item ? item->ItemCfg : nullptr; }
bool IsWeapon(const ItemPtr& item) {
  const TableItem* row = RowOf(item);
  return row && row->ItemType == static_cast<int32_t>(eBagItemType::Weapon);
}

// The slot number a slot button carries, or -1.
int SlotOf(Widget* widget) {
  // Data<int> is null as well for a bag cell, whose data is an ItemPtr, so such a cell also gives
  // -1.
  if (!widget) return -1;
  const int* slot = widget->Data<int>();
  return slot ? *slot : -1;
}

}  // namespace

Component* BaseWin::Garage() const { return GetObjectByName<Component>("EquipmentWin"); }

void BaseWin::InitGarage() {
  Component* garage = Garage();
  if (!garage) return;
  WeaponBtns.clear();
  const char* names[] = {"WeaponA", "WeaponB", "WeaponC", "WeaponD"};
  // A button missing from the layout is left out without renumbering the rest: without WeaponB,
  // WeaponBtns holds slots 0, 2 and 3. Code that needs the slot must ask SlotOf, not use the
  // position in the vector.
  for (int slot = 0; slot < 4; ++slot) {
    auto* button = dynamic_cast<Button*>(garage->GetChild(names[slot]));
    if (!button) continue;
    // The type of this data matters as much as the number. A dragged int means a mounted slot and
    // a dragged ItemPtr a bag weapon, and the drag and drop handlers branch on it.
    button->SetData<int>(slot);
    button->SetDraggable(true);
    button->onClick.Add(this, &BaseWin::OnWeaponPositionClick);
    button->onDragStart.Add(this, &BaseWin::OnWeaponDragStart);
    button->onDrop.Add(this, &BaseWin::OnWeaponDrop);
    WeaponBtns.push_back(button);
  }
  WeaponItemList = dynamic_cast<List*>(garage->GetChild("WeaponList"));
  // The helper is used only within this call, so it may capture by reference; the lambda stored in
  // onClick lives on and holds its own copy of the handler.
  auto click = [&](const char* path, void (BaseWin::*handler)()) {
    if (Widget* widget = garage->FindPath(path)) widget->onClick.Add(this, [this, handler] { (this->*handler)(); });
  };
  click("RightArrow", &BaseWin::OnClickBagPageRight);
  click("LeftArrow", &BaseWin::OnClickBagPageLeft);
  click("Btn_Compound", &BaseWin::OnCompoundBtnClick);
  if (Widget* bag = GetObjectByName("OutsideBag")) bag->onClick.Add(this, [this] { OnBagBtnClick(); });
  if (Controller* pages = garage->GetController("MechPageWin"))
    pages->onChanged.Add(this, [this] { OnWeaponEquipChange(); });
}

// --- The bag page -----------------------------------------------------------------------

void BaseWin::InitBags() { InitBagByType(WeaponItemList, eBagItemType::Weapon); }

// Higher quality comes first, then higher level: quality 4 at level 1 stands before quality 3 at
// level 9. An item without a table row counts as quality 0. Equal items compare false both ways,
// as the sort requires.
bool BaseWin::ItemSort(const ItemPtr& a, const ItemPtr& b) {
  const int qa = RowOf(a) ? RowOf(a)->ItemQualityLevel : 0;
  const int qb = RowOf(b) ? RowOf(b)->ItemQualityLevel : 0;
  if (qa != qb) return qa > qb;
  return a->ItemLevel > b->ItemLevel;
}

// Rebuilds the page from the present inventory. Callers only change the items or CurrentBagPage
// and call again; the page number is brought into range here.
void BaseWin::InitBagByType(List* list, eBagItemType type, int /*sortType*/) {
  Component* garage = Garage();
  if (!list || !garage) return;
  std::vector<ItemPtr> items = ItemManager::I().GetAllItemByType(type, 0);
  const int count = static_cast<int>(items.size());
  // Rounds up, and an empty bag still has one page. With 8 cells to a page, 17 items give (17 + 7)
  // / 8 = 3 pages, and 0 items give 0, raised to 1.
  const int pages = std::max(1, (count + MaxBagItemCount - 1) / MaxBagItemCount);
  Widget* left = garage->GetChild("LeftArrow");
  Widget* right = garage->GetChild("RightArrow");
  // The arrow handlers step the number without a limit, so a step below the first page arrives
  // here as -1 and becomes 0.
  if (CurrentBagPage <= 0) {
    CurrentBagPage = 0;
    if (left) left->SetVisible(false);
  } else if (left) {
    left->SetVisible(true);
  }
  // On or past the last page the number is set to the last one: with 3 pages, 3 becomes 2 and the
  // text reads "3/3". This has to come before the text and the cell indexes, which are computed
  // from it.
  if (CurrentBagPage < pages - 1) {
    if (right) right->SetVisible(true);
  } else {
    CurrentBagPage = pages - 1;
    if (right) right->SetVisible(false);
  }
  if (Widget* text = garage->GetChild("PageCount"))
    text->SetText(std::to_string(CurrentBagPage + 1) + "/" + std::to_string(pages));
  // A stable sort keeps items of equal quality and level in the order the item manager gave them.
  std::stable_sort(items.begin(), items.end(), &BaseWin::ItemSort);
  list->RemoveChildrenToPool();
  for (int i = 0; i < MaxBagItemCount; ++i) {
    Widget* cell = list->AddItemFromPool();
    if (!cell) continue;
    // Cells come from a pool, so handlers from an earlier use are dropped before the cell is
    // filled again.
    cell->onClick.Clear();
    cell->onDragStart.Clear();
    const int at = CurrentBagPage * MaxBagItemCount + i;
    // The page is padded to its full number of cells. A reused cell may still carry an item, so
    // its data is cleared and dragging switched off.
    if (at >= count) {
      SetPage(AsComponent(cell), "empty", "true");
      cell->SetDraggable(false);
      cell->ClearData();
      continue;
    }
    const ItemPtr& item = items[static_cast<size_t>(at)];
    SetItemInfo(*cell, item->ItemUniqueID, true);
    cell->SetData<ItemPtr>(item);
    SetPage(AsComponent(cell), "empty", "false");
    const bool weapon = type == eBagItemType::Weapon;
    cell->SetDraggable(weapon);
    if (weapon) cell->onDragStart.Add(this, &BaseWin::OnWeaponDragStart);
  }
}

// Only the number changes while another item page is selected; the next redraw of the list brings
// it into range.
void BaseWin::OnClickBagPageLeft() {
  --CurrentBagPage;
  if (Component* garage = Garage())
    if (Controller* page = garage->GetController("Itempage"); page && page->selectedPage() == "Weapon") InitBags();
}

void BaseWin::OnClickBagPageRight() {
  ++CurrentBagPage;
  if (Component* garage = Garage())
    if (Controller* page = garage->GetController("Itempage"); page && page->selectedPage() == "Weapon") InitBags();
}

// --- The slots ------------------------------------------------------------------------------

void BaseWin::RefreshWeaponPanel() {
  // Redraws everything that depends on what is mounted: the slots, then the bag, the combat values
  // and the badges.
  MainPlayerLogic* player = MainPlayer();
  if (!player) return;
  for (Button* button : WeaponBtns) {
    const int slot = SlotOf(button);
    const uint32_t unique = player->GetWeaponItemIDBySlot(slot);
    const ItemPtr item = unique ? ItemManager::I().GetItem(unique) : nullptr;
    // A slot counts as filled only if its id leads to an item, the item to its table row and that
    // row to a weapon. Otherwise it is drawn empty and cannot be dragged.
    const bool filled = item && item->ItemCfg && Table::DataCache::Get<TableWeapon>(item->ItemCfg->CorrelationID);
    SetPage(button, "empty", filled ? "false" : "true");
    button->SetDraggable(filled);
    if (filled) SetItemInfo(*button, unique, false);
  }
  InitBags();
  RefreshRolePanel();
  UpdateBtnTips();
}

void BaseWin::SetWeaponSlotPosition() {
  MainPlayerLogic* player = MainPlayer();
  const Property::CarProperty* car = player ? player->CarProperty() : nullptr;
  if (!car) return;
  // Slots count from 0, so a car with 3 mount points shows slots 0 to 2 and hides slot 3.
  for (Button* button : WeaponBtns) button->SetVisible(SlotOf(button) < car->WeaponMountPointCount);
}

// The badges and the upgrade button are refreshed for items of other kinds too, since an upgrade
// can cost them; the list holds weapons, so only a weapon redraws it.
void BaseWin::OnResetBag(ItemPtr item) {
  if (!item) return;
  UpdateBtnTips();
  ResetUpgradeBtn();
  if (IsWeapon(item)) InitBags();
}

void BaseWin::OnItemLevelChanged(ItemPtr item) { OnResetBag(std::move(item)); }

void BaseWin::OnEquipLevelUp(ItemPtr item) {
  if (IsWeapon(item)) RefreshWeaponPanel();
}

// --- Dragging ---------------------------------------------------------------------------------

void BaseWin::ShowWeaponBtnCanEquip(const ItemPtr& item, bool show) {
  // Called with an item when a drag starts, and with null and false when it ends, which clears the
  // gray again.
  MainPlayerLogic* player = MainPlayer();
  if (!player) return;
  if (show && !item) return;
  // The answer does not depend on the slot: every button is grayed, or none.
  const bool refused = show && item->ItemCfg && !player->CheckWeaponCanEquip(item->ItemCfg->CorrelationID);
  // Only buttons whose slot has an entry in the loadout's mounts are touched.
  for (const auto& [mount, data] : player->CarweaponDatas()) {
    (void)data;
    for (Button* button : WeaponBtns)
      if (SlotOf(button) == mount) button->SetGreyed(show && refused);
  }
}

// Serves slots and bag cells alike. The sender's data decides what travels with the drag: the slot
// number or the item itself.
void BaseWin::OnWeaponDragStart(EventContext& context) {
  Widget* sender = context.sender;
  MainPlayerLogic* player = MainPlayer();
  if (!sender) return;
  ItemPtr item;
  std::any data;
  if (const int* slot = sender->Data<int>()) {
    if (player) {
      // The mounted item is looked up only to gray the buttons; the drag carries the slot number
      // even if nothing is found.
      auto& mounts = player->CarweaponDatas();
      auto found = mounts.find(*slot);
      if (found != mounts.end()) item = ItemManager::I().GetItem(found->second.itemID);
    }
    data = *slot;
  } else if (ItemPtr* held = sender->Data<ItemPtr>()) {
    item = *held;
    data = item;
  }
  ShowWeaponBtnCanEquip(item, true);
  std::string icon;
  if (auto* frame = dynamic_cast<Component*>(sender))
    if (Widget* picture = frame->FindPath("Icon/Icon")) icon = picture->icon();
  sender->stage().StartDrag(sender, icon, std::move(data), context.pointer.id);
  // Removing first keeps a single end handler on the widget, even if an earlier drag left one
  // behind.
  sender->onDragEnd.Remove(this, &BaseWin::OnWeaponDragEnd);
  sender->onDragEnd.Add(this, &BaseWin::OnWeaponDragEnd);
  // The drag with our own data has just been started, so the widget's default drag is called off.
  context.PreventDefault();
}

void BaseWin::OnWeaponDragEnd(EventContext& context) {
  if (context.sender) context.sender->onDragEnd.Remove(this, &BaseWin::OnWeaponDragEnd);
  ShowWeaponBtnCanEquip(nullptr, false);
}

void BaseWin::OnWeaponDrop(EventContext& context) {
  auto* target = dynamic_cast<Button*>(context.sender);
  MainPlayerLogic* player = MainPlayer();
  // A grayed button takes no drop, neither a bag weapon nor another slot.
  if (!target || target->greyed() || !context.data.has_value() || !player) return;
  const int slot = SlotOf(target);
  // The pointer form of any_cast gives null for another type instead of throwing, so an int is
  // tried first and an ItemPtr after it.
  if (const int* source = std::any_cast<int>(&context.data)) {
    // Dropping a slot on itself changes nothing, and -1, a widget without a slot number, is turned
    // away on either side.
    if (*source >= 0 && slot >= 0 && *source != slot) player->ExchangeCarWeaponByPosition(*source, slot);
    return;
  }
  // Exactly an item: a piece of equipment is not a weapon's drag data.
  const ItemPtr* dragged = std::any_cast<ItemPtr>(&context.data);
  if (!dragged || !*dragged) return;
  // The fit is judged by the row of the item's initial id, not by its present row, so that row has
  // to exist.
  const TableItem* initial =
      Table::DataCache::Get<TableItem>((*dragged)->ItemCfg ? (*dragged)->ItemCfg->InitialItemID : 0);
  if (!initial) {
    BLog::LogError("道具原始ID 是不是配错了？");
    return;
  }
  // Graying alone does not decide this: it skips buttons whose slot has no mount entry and looks
  // at the item's present row, so the rule is checked again before mounting.
  if (!player->CheckWeaponCanEquip(initial->CorrelationID)) {
    BrindleUI::UiManager::Instance().ShowPopupMessage("Tips_107");
    return;
  }
  // The copy keeps the item alive for the report below, whatever the redraw after mounting does to
  // the cells.
  const ItemPtr item = *dragged;
  player->EquipCarWeaponByPosition(item->ItemUniqueID, slot);
  AnalyticsServices::I().Tap_WeaponChange(slot, static_cast<int>(item->ItemID));
}

void BaseWin::OnEquipDrop(EventContext& context) {
  MainPlayerLogic* player = MainPlayer();
  // The type must match exactly: a drag that carries a plain ItemPtr is ignored here, even if the
  // item is a piece of equipment.
  const auto* equip = std::any_cast<std::shared_ptr<EquipItemBase>>(&context.data);
  if (!player || !equip || !*equip || !context.sender) return;
  const int slot = SlotOf(context.sender);
  // The slot only takes part in the check; the mounting call is given the item alone.
  if (player->CheckEquipCanEquip((*equip)->ItemUniqueID, slot)) {
    player->EquipCarEquipByPosition((*equip)->ItemUniqueID);
    return;
  }
  BLog::LogError("该装备槽不能装备这件装备！");
}

void BaseWin::OnClickSortWeapon(EventContext& context) {
  if (context.sender)
    if (const int* sort = context.sender->Data<int>()) InitBagByType(WeaponItemList, eBagItemType::Weapon, *sort);
}

void BaseWin::OnWeaponPositionClick(EventContext& context) {
  const int slot = SlotOf(context.sender);
  MainPlayerLogic* player = MainPlayer();
  if (slot < 0 || !player) return;
  const uint32_t unique = player->GetWeaponItemIDBySlot(slot);
  // An id that leads to no item is treated like an empty slot and goes on to the offer below.
  if (const ItemPtr item = unique ? ItemManager::I().GetItem(unique) : nullptr) {
    BrindleUI::UiManager::Instance().ShowItemInfo(item, slot, true, false);
    return;
  }
  // The pick window belongs to the item windows; without them the tap does nothing.
  BrindleUI::PanelBase* panel = BrindleUI::PanelManager::Instance().CurrentScene();
  if (!panel || !BrindleUI::FindWindowClass("EquPickWin")) return;
  BrindleUI::UiBase* pick = panel->ShowWindow("EquPickWin");
  auto& offer = BrindleUI::UiManager::Instance().setPickEquipIndex;
  if (pick && offer) offer(*pick, slot, static_cast<int>(eBagItemType::Weapon));
}

void BaseWin::OnCompoundBtnClick() {
  // Without a registered window class the tap has no effect.
  if (!BrindleUI::FindWindowClass("CompoundWin")) return;
  if (BrindleUI::PanelBase* panel = BrindleUI::PanelManager::Instance().CurrentScene())
    panel->ShowWindow("CompoundWin");
}

void BaseWin::OnBagBtnClick() {
  if (BrindleUI::PanelBase* panel = BrindleUI::PanelManager::Instance().CurrentScene()) panel->ShowWindow("BagWin");
}

// --- Sub-pages and badges -----------------------------------------------------------------------

void BaseWin::OnWeaponEquipChange() {
  SceneMainUI* scene = Scene();
  Component* garage = Garage();
  if (!scene || !garage) return;
  // Each change of sub-page starts the bag at its first page, so this comes before InitBags.
  CurrentBagPage = 0;
  Controller* pages = garage->GetController("MechPageWin");
  const std::string page = pages ? pages->selectedPage() : std::string();
  if (page == "Weapon") {
    scene->ChangeUIScene(static_cast<int>(MainUISceneType::MainUISceneType_Weapon));
    InitBags();
  } else if (page == "Base") {
    scene->ChangeUIScene(static_cast<int>(MainUISceneType::MainUISceneType_SimpeUpdate));
    ResetUpgradeBtn();
  } else if (page == "Pilot") {
    scene->ChangeUIScene(static_cast<int>(MainUISceneType::MainUISceneType_SelectDriver));
  }
  // Reported for every change that gets past the check above, also for a page name that matches
  // none of the three.
  AnalyticsServices::I().Tap_Equipment();
}

// New weapons take precedence: the badge turns red and its number is left alone. Only the green
// badge has its count written.
void BaseWin::ShowWeaponBtnTips(bool bShow, bool HasNew, int count) {
  Component* garage = Garage();
  Component* tab = garage ? AsComponent(garage->GetChild("SwitchWeapon")) : nullptr;
  if (!tab) return;
  SetPage(tab, "note", bShow ? "true" : "false");
  if (!bShow) return;
  Component* badge = AsComponent(tab->GetChild("note"));
  SetPage(badge, "Color", HasNew ? "red" : "green");
  if (!HasNew && badge)
    if (Widget* title = badge->GetChild("title")) title->SetText(std::to_string(count));
}

// Shares the OutsideBag badge with ShowHasNewItem, so the later call decides its color and whether
// it shows at all.
void BaseWin::ShowHasCanLevelUpEquip(bool bShow, int count) {
  auto* bag = GetObjectByName<Component>("OutsideBag");
  Component* badge = bag ? AsComponent(bag->GetChild("note")) : nullptr;
  if (!badge) return;
  badge->SetVisible(bShow);
  if (!bShow) return;
  SetPage(badge, "Color", "green");
  if (Widget* title = badge->GetChild("title")) title->SetText(std::to_string(count));
}

// The number on the shared badge is not touched, and passing false also hides a count set by
// ShowHasCanLevelUpEquip.
void BaseWin::ShowHasNewItem(bool bShow) {
  auto* bag = GetObjectByName<Component>("OutsideBag");
  Component* badge = bag ? AsComponent(bag->GetChild("note")) : nullptr;
  if (!badge) return;
  badge->SetVisible(bShow);
  if (bShow) SetPage(badge, "Color", "red");
}
