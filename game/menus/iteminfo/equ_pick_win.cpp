/*
 * Lists the held weapons or equipment that fit one slot, page by page, and mounts the one tapped.
 * Open shows the window and passes the slot on; SetPickEquipIndex then draws the item now in that
 * slot, and InitItems filters and sorts the rest into CurrentItems and draws the first page. The
 * arrows move CurrentPage and redraw from CurrentItems, so the inventory is not read again until a
 * slot is set anew. A tap takes the unique ID stored on the row, hands it to the player and hides
 * the window.
 */
#include "game/menus/iteminfo/equ_pick_win.h"

#include <algorithm>

#include "engine/widgets/kinds.h"
#include "game/core/blog.h"
#include "game/core/panel_manager.h"
#include "game/core/scene_mgr.h"
#include "game/data/localization_manager.h"
#include "game/data/tables.h"
#include "game/menus/hub/base_win.h"
#include "game/menus/iteminfo/item_format.h"
#include "game/menus/items/item_manager.h"
#include "game/player/loadout/main_player_logic.h"
#include "game/services/analytics_services.h"

BRINDLE_REGISTER_WINDOW(EquPickWin);

using engine::widgets::Component;
using engine::widgets::Controller;
using engine::widgets::EventContext;
using engine::widgets::List;
using engine::widgets::Text;
using engine::widgets::Widget;

namespace {

// Fetched anew for each use rather than kept, and tested for null by each caller here.
MainPlayerLogic* Player() { return SceneMgr::I().MainPlayer(); }

// Used for log text. The switch has no default, so a compiler can warn when an enumerator is
// added; "?" covers values outside the list.
const char* TypeName(eBagItemType type) {
  switch (type) {
    case eBagItemType::None: return "None";
    case eBagItemType::Item: return "Item";
    case eBagItemType::Equip: return "Equip";
    case eBagItemType::Weapon: return "Weapon";
    case eBagItemType::CarSkin: return "CarSkin";
    case eBagItemType::Max: return "Max";
  }
  return "?";
}

}  // namespace

EquPickWin* EquPickWin::Open(int index, eBagItemType itemtype) {
  BrindleUI::PanelBase* panel = BrindleUI::PanelManager::Instance().CurrentScene();
  auto* window = panel ? dynamic_cast<EquPickWin*>(panel->ShowWindow("EquPickWin")) : nullptr;
  // The window is already showing at this point; its slot and list are filled only by this call.
  if (window) window->SetPickEquipIndex(index, itemtype);
  return window;
}

// Each lookup may miss: a layout without one of these widgets simply goes without its handler.
void EquPickWin::OnInit() {
  UiBase::OnInit();
  WeaponList = GetObjectByName<List>("WeaponsList");
  if (WeaponList) WeaponList->onClickItem.Add(this, &EquPickWin::OnClickEquipWeapon);
  if (Widget* back = GetObjectByName("Return_WeaponPickList")) back->onClick.Add(this, [this] { OnBtnClose(); });
  if (Widget* left = GetObjectByName("LeftArrow")) left->onClick.Add(this, &EquPickWin::OnClickLeftBtn);
  if (Widget* right = GetObjectByName("RightArrow")) right->onClick.Add(this, &EquPickWin::OnClickRightBtn);
}

void EquPickWin::OnShown() { UiBase::OnShown(); }
void EquPickWin::OnHide() { UiBase::OnHide(); }

void EquPickWin::SetPickEquipIndex(int index, eBagItemType itemtype) {
  // Any other type leaves the slot, the type and the list as they were.
  if (itemtype != eBagItemType::Equip && itemtype != eBagItemType::Weapon) return;
  PickWeaponIndex = index;
  ItemType = itemtype;
  ItemPtr current;
  if (MainPlayerLogic* player = Player()) {
    if (itemtype == eBagItemType::Equip) {
      auto& worn = player->CarEquipDatas();
      // Equipment slots are positions in the worn list, so the index is checked before use; a
      // weapon slot is first turned into a unique ID and looked up in the inventory.
      if (index >= 0 && index < static_cast<int>(worn.size())) current = worn[static_cast<size_t>(index)];
    } else {
      current = ItemManager::I().GetItem(player->GetWeaponItemIDBySlot(index));
    }
  }
  // An empty slot does not redraw EquipedPick; it only switches the "Equiped" controller to
  // "False".
  if (current) ResetItem(current, GetObjectByName("EquipedPick"));
  if (auto found = UiCtrls.find("Equiped"); found != UiCtrls.end())
    found->second->SetSelectedPage(current ? "True" : "False");
  InitItems(itemtype);
}

// Rebuilds CurrentItems from the inventory for PickWeaponIndex, which must be set first. Without a
// player no weapon or equipment passes the tests, so the list comes out empty.
void EquPickWin::InitItems(eBagItemType type) {
  std::vector<ItemPtr> held = ItemManager::I().GetAllItemByType(type, 0);
  CurrentItems.clear();
  MainPlayerLogic* player = Player();
  for (const ItemPtr& item : held) {
    if (!item) continue;
    if (type == eBagItemType::Equip) {
      if (player && player->CheckEquipCanEquip(item->ItemUniqueID, PickWeaponIndex) &&
          !player->IsEquipEquiped(item->ItemUniqueID))
        CurrentItems.push_back(item);
    } else if (type == eBagItemType::Weapon) {
      // The fit is tested with the CorrelationID of the row that InitialItemID names, not with the
      // item's own row; an item whose initial row is not found is left out.
      const TableItem* first = item->ItemCfg ? Table::DataCache::Get<TableItem>(item->ItemCfg->InitialItemID) : nullptr;
      if (first && player && player->CheckWeaponCanEquip(first->CorrelationID) &&
          !player->IsWeaponEquiped(item->ItemUniqueID))
        CurrentItems.push_back(item);
    } else {
      BLog::LogError("无效的道具类型 type:{0}", TypeName(type));
      CurrentItems.push_back(item);
    }
  }
  if (CurrentItems.empty()) {
    CurrentPage = 0;
    MaxPage = 1;
    // Takes away rows left from an earlier slot; MaxPage 1 makes ResetPage hide the arrows and the
    // page count.
    if (WeaponList) WeaponList->RemoveChildrenToPool();
  } else {
    // SortItemQuality dereferences both sides unchecked, which holds because null items were
    // skipped above.
    std::sort(CurrentItems.begin(), CurrentItems.end(), &EquPickWin::SortItemQuality);
    const int count = static_cast<int>(CurrentItems.size());
    // Rounds up: with 8 to a page, 16 items give 23 / 8 = 2 pages and 17 give 24 / 8 = 3.
    MaxPage = std::max(1, (count + MaxPageCount - 1) / MaxPageCount);
    CurrentPage = 0;
    SelectPage(0);
  }
  ResetPage();
}

bool EquPickWin::SortItemQuality(const ItemPtr& item1, const ItemPtr& item2) {
  // An item without a table row ranks as quality 0. Two copies equal in quality, level and table
  // ID compare false both ways, as std::sort requires, and may land in either order.
  const int q1 = item1->ItemCfg ? item1->ItemCfg->ItemQualityLevel : 0;
  const int q2 = item2->ItemCfg ? item2->ItemCfg->ItemQualityLevel : 0;
  if (q1 != q2) return q1 > q2;
  if (item1->ItemLevel != item2->ItemLevel) return item1->ItemLevel > item2->ItemLevel;
  return item1->ItemID > item2->ItemID;
}

void EquPickWin::SelectPage(int page) {
  if (!WeaponList) return;
  WeaponList->RemoveChildrenToPool();
  // Page 2 covers indexes 16 to 23, cut short at the end of CurrentItems; a negative page is drawn
  // as page 0.
  const size_t first = static_cast<size_t>(std::max(page, 0) * MaxPageCount);
  for (size_t i = first; i < first + static_cast<size_t>(MaxPageCount) && i < CurrentItems.size(); ++i) {
    Widget* row = WeaponList->AddItemFromPool();
    ResetItem(CurrentItems[i], row);
    // Rows come from a pool, so the ID is written at each draw; OnClickEquipWeapon identifies the
    // item by it.
    if (row) row->SetData<uint32_t>(CurrentItems[i]->ItemUniqueID);
  }
}

// Draws both the list rows and the mounted item's panel; children that are absent are skipped.
void EquPickWin::ResetItem(const ItemPtr& Item, Widget* com) {
  auto* row = dynamic_cast<Component*>(com);
  if (!row || !Item || !Item->ItemCfg) return;
  const TableItem& cfg = *Item->ItemCfg;
  if (Widget* icon = row->GetChild("EpuIcon")) BaseWin::SetItemInfo(*icon, Item->ItemID, Item->ItemCount, false);
  if (Widget* name = row->GetChild("ItemName")) name->SetText(LocalizationManager::I().GetValue(cfg.ItemName));
  if (auto* level = row->GetChild<Text>("ItemLevel")) level->SetVar("level", std::to_string(Item->ItemLevel));
  Controller* types = row->GetController("Types");
  Widget* value = row->GetChild("EquipValue");
  switch (static_cast<eBagItemType>(cfg.ItemType)) {
    case eBagItemType::Equip: {
      const TableEquip* equip = Table::DataCache::Get<TableEquip>(cfg.CorrelationID);
      if (!equip) break;
      // Base plus growth per level: 10 with 1.5 per level at level 4 shows "16.00".
      if (value) value->SetText(iteminfo::Fixed(equip->BaseParam + equip->LevelParams * Item->ItemLevel, 2));
      if (equip->ParamTypes == 2) {
        if (types) types->SetSelectedPage("Skill");
      } else if (equip->ParamTypes == 1) {
        if (types) types->SetSelectedPage("life");
      } else {
        BLog::LogError("无效的装备属性类型 type:{0} 道具ID：{1}", equip->ParamTypes, cfg.ID);
      }
      break;
    }
    case eBagItemType::Weapon:
      if (types) types->SetSelectedPage("Atk");
      if (const TableWeapon* weapon = Table::DataCache::Get<TableWeapon>(cfg.CorrelationID); weapon && value)
        value->SetText(iteminfo::Fixed(weapon->baseHurt + weapon->levelHurtValue * Item->ItemLevel, 2));
      break;
    default: BLog::LogError("装备和武器之外的道具无法装备 道具ID：{0}", cfg.ID); break;
  }
}

void EquPickWin::ResetPage() {
  Widget* count = GetObjectByName("PageCount");
  Widget* left = GetObjectByName("LeftArrow");
  Widget* right = GetObjectByName("RightArrow");
  if (MaxPage <= 1) {
    for (Widget* w : {count, left, right})
      if (w) w->SetVisible(false);
    return;
  }
  // Each arrow disappears at its own end. CurrentPage counts from 0 and the text from 1, so page 1
  // of 3 shows both arrows and reads 2 and 3.
  if (left) left->SetVisible(CurrentPage != 0);
  if (right) right->SetVisible(CurrentPage != MaxPage - 1);
  if (auto* text = dynamic_cast<Text*>(count)) {
    text->SetVisible(true);
    text->SetVar("curpage", std::to_string(CurrentPage + 1));
    text->SetVar("maxpage", std::to_string(MaxPage));
  }
}

void EquPickWin::OnClickLeftBtn() {
  // The bound is checked here too, so CurrentPage cannot go below 0 whatever the arrow shows.
  if (CurrentPage <= 0) return;
  --CurrentPage;
  ResetPage();
  SelectPage(CurrentPage);
}

void EquPickWin::OnClickRightBtn() {
  if (CurrentPage >= MaxPage - 1) return;
  ++CurrentPage;
  ResetPage();
  SelectPage(CurrentPage);
}

void EquPickWin::OnClickEquipWeapon(EventContext& context) {
  Widget* row = context.item;
  const uint32_t* unique = row ? row->Data<uint32_t>() : nullptr;
  if (!unique) return;
  // Copied out, so nothing after the player call depends on the row's data.
  const uint32_t id = *unique;
  MainPlayerLogic* player = Player();
  if (!player) return;
  if (ItemType == eBagItemType::Equip) {
    player->EquipCarEquipByPosition(id);
  } else if (ItemType == eBagItemType::Weapon) {
    player->EquipCarWeaponByPosition(id, PickWeaponIndex);
    // Looked up for the analytics report only, which gets 0 when the item is not found.
    const ItemPtr item = ItemManager::I().GetItem(id);
    AnalyticsServices::I().Tap_WeaponChange(PickWeaponIndex, item ? static_cast<int>(item->ItemID) : 0);
  }
  Hide();
}
