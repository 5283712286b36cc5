/*
 * Shows one item in detail and upgrades, removes or exchanges it. SetItem is the centre: it
 * records the item, slot and button flags, then redraws the window from the tables and the
 * inventory, and a successful upgrade calls it again with the recorded values. The window appears
 * before it has an item, which the hook set in OnInit delivers afterwards. Removal and exchange
 * act only when the recorded slot is 0 or higher; exchange hands that slot to EquPickWin.
 */
#include "game/menus/iteminfo/item_infor_win.h"

#include "engine/widgets/kinds.h"
#include "game/core/blog.h"
#include "game/core/event_manager.h"
#include "game/core/panel_manager.h"
#include "game/core/scene_mgr.h"
#include "game/core/ui_manager.h"
#include "game/data/localization_manager.h"
#include "game/data/tables.h"
#include "game/menus/hub/base_win.h"
#include "game/menus/iteminfo/equ_pick_win.h"
#include "game/menus/iteminfo/item_format.h"
#include "game/menus/items/item_manager.h"
#include "game/menus/tasks/task_manager.h"
#include "game/player/loadout/main_player_logic.h"
#include "game/player/weapons/weapon_property.h"

BRINDLE_REGISTER_WINDOW(ItemInforWin);

using BrindleUI::EventManager;
using BrindleUI::GameEventType;
using engine::widgets::Component;
using engine::widgets::Controller;
using engine::widgets::List;
using engine::widgets::Text;
using engine::widgets::Widget;

namespace {

MainPlayerLogic* Player() { return SceneMgr::I().MainPlayer(); }

// A null owner or a missing child is skipped, so callers need not check the layout.
void SetText(Component* owner, std::string_view name, const std::string& text) {
  if (Widget* widget = owner ? owner->GetChild(name) : nullptr) widget->SetText(text);
}

void SetPage(Controller* controller, std::string_view page) {
  if (controller) controller->SetSelectedPage(page);
}

std::string Translated(const std::string& key) { return LocalizationManager::I().GetValue(key); }

// The item, however the caller holds it: the inventory's item, a piece of
// equipment, or a unique id.
ItemPtr ItemOf(const std::any& item) {
  // The pointer form of any_cast gives null on a mismatch instead of throwing. It matches the
  // exact type only, so equipment pointers need their own test although they convert to ItemPtr,
  // and a plain int is not taken as a unique ID.
  if (const auto* held = std::any_cast<ItemPtr>(&item)) return *held;
  if (const auto* equip = std::any_cast<std::shared_ptr<EquipItemBase>>(&item)) return *equip;
  if (const auto* unique = std::any_cast<uint32_t>(&item)) return ItemManager::I().GetItem(*unique);
  // SetItem ignores a null item, so an unknown kind of argument changes nothing in the window.
  return nullptr;
}

}  // namespace

void ItemInforWin::OnInit() {
  UiBase::OnInit();
  // The registry shows this window first and then hands it the item.
  BrindleUI::UiManager::Instance().setItem = [](BrindleUI::UiBase& window, const std::any& item, int equipIndex,
                                                bool showBtn, bool isTemp) {
    // The hook captures nothing and works on the window it is given, so it does not depend on this
    // instance; a window of another class is ignored.
    if (auto* info = dynamic_cast<ItemInforWin*>(&window)) info->SetItem(ItemOf(item), equipIndex, showBtn, isTemp);
  };
  if (auto* page = GetObjectByName<Component>("EpuInfor")) needItemList = page->GetChild<List>("UpgradItemList");
  if (Widget* back = GetObjectByName("Return")) back->onClick.Add(this, [this] { OnBtnClose(); });
  if (Widget* up = GetObjectByName("UpgradeBtn")) up->onClick.Add(this, &ItemInforWin::OnUpgradeBtnClick);
  if (Widget* change = GetObjectByName("ChangeBtn")) change->onClick.Add(this, &ItemInforWin::OnChangeBtnClick);
  if (Widget* off = GetObjectByName("UnEpuBtn")) off->onClick.Add(this, &ItemInforWin::OnUnEquipBtnClick);
}

void ItemInforWin::OnShown() { UiBase::OnShown(); }

// Lets go of the item and resets the slot, so the button handlers find nothing to act on until
// SetItem runs again.
void ItemInforWin::OnHide() {
  CurrentItem = nullptr;
  CurrentWeaponSlot = -1;
  UiBase::OnHide();
}

void ItemInforWin::SetItem(const ItemPtr& item, int EquipIndex, bool ShowBtn, bool IsTemp) {
  if (!item || !item->ItemCfg) return;
  // Held by value: the redraws below may run while the caller's copy goes.
  const ItemPtr shown = item;
  const TableItem& cfg = *shown->ItemCfg;
  const auto type = static_cast<eBagItemType>(cfg.ItemType);
  // The comparison is for equipment opened without a slot and without buttons; everything else
  // switches it to "none", which also clears one left by an earlier item.
  if (EquipIndex == -1 && !ShowBtn && type == eBagItemType::Equip)
    SetCompareEquip(shown->ItemID);
  else
    SetPage(UiCtrls.count("Compare_win") ? UiCtrls.at("Compare_win") : nullptr, "none");
  CurrentItem = shown;
  IsShowBtn = ShowBtn;
  CurrentWeaponSlot = EquipIndex;
  IsTempItem = IsTemp;
  // The quality level is used directly as a page index, so the controller's pages must follow the
  // order of the levels.
  if (auto* quality = GetObjectByName<Component>("quality"))
    if (Controller* state = quality->GetController("state")) state->SetSelectedIndex(cfg.ItemQualityLevel);

  auto* page = GetObjectByName<Component>("EpuInfor");
  Controller* infor = UiCtrls.count("InforSwitch") ? UiCtrls.at("InforSwitch") : nullptr;
  Controller* kindSwitch = page ? page->GetController("Switch") : nullptr;
  auto level = [&] {
    if (auto* count = GetObjectByName<Text>("LevelCount")) count->SetVar("Count", std::to_string(shown->ItemLevel));
  };
  switch (type) {
    case eBagItemType::Weapon: {
      SetPage(infor, "EpuInfor");
      // Returns to the top, since the page may still be scrolled from the item shown before.
      if (page) page->SetScrollPosition({0, 0});
      SetText(page, "InforText", Translated(cfg.ItemDest));
      level();
      const TableWeapon* weapon = Table::DataCache::Get<TableWeapon>(cfg.CorrelationID);
      // Leaves only the switch: icon, buttons, upgrade costs and name below are still drawn.
      if (!weapon) break;
      // Base plus growth per level: 20 with 2.5 per level at level 4 shows "30.0", unless a
      // mounted weapon supplies its own figure below.
      double attack = weapon->baseHurt + weapon->levelHurtValue * shown->ItemLevel;
      if (EquipIndex >= 0) {
        // The mounted weapon's present damage; a slot with no mount shows the table's.
        MainPlayerLogic* player = Player();
        // The slot is first turned into a mount index, because the weapon data is keyed by mount;
        // -1 keeps the table's figure.
        const int mount = player ? player->GetFirstWeaponIndexBySlot(EquipIndex) : -1;
        if (player && mount >= 0) {
          auto& mounts = player->CarweaponDatas();
          auto found = mounts.find(mount);
          if (found != mounts.end() && found->second.property) attack = found->second.property->BaseHurt;
        }
      }
      SetText(page, "Atk_Value", iteminfo::Fixed(attack, 1));
      SetText(page, "Speed_Value", iteminfo::General(weapon->fireRate));
      SetText(page, "Ctri_Value", iteminfo::General(weapon->critRate) + "%");
      SetText(page, "Range_Value", std::to_string(GetWeaponRange(static_cast<uint32_t>(weapon->rangeId))));
      // critHurt is the share added to a normal hit: 0.5 gives (0.5 + 1) * 100, shown as "150.0%".
      // critRate above is printed as it stands.
      SetText(page, "CtriAtk_Value", iteminfo::Fixed((weapon->critHurt + 1) * 100, 1) + "%");
      SetPage(kindSwitch, "WeaponInfor");
      // A capacity below 1 is shown as endless.
      SetText(page, "Magazine_Value", weapon->capacity < 1 ? "∞" : std::to_string(weapon->capacity));
      break;
    }
    case eBagItemType::Equip: {
      SetPage(infor, "EpuInfor");
      SetPage(kindSwitch, "EquInfor");
      if (page) page->SetScrollPosition({0, 0});
      SetText(page, "InforText", Translated(cfg.ItemDest));
      level();
      const TableEquip* equip = Table::DataCache::Get<TableEquip>(cfg.CorrelationID);
      if (!equip) {
        BLog::LogError("装备详细页面出错,装备表数据没有找到 id:{0}", cfg.ItemName);
        return;
      }
      SetText(page, "EquMain", Translated(equip->ParamName));
      SetText(page, "EquSide", Translated(equip->AdditionalPropertyDest));
      SetText(page, "EquMain_Value", iteminfo::Fixed(equip->BaseParam + equip->LevelParams * shown->ItemLevel, 1));
      break;
    }
    case eBagItemType::Item:
      SetPage(infor, "ItemInfor");
      if (Widget* text = GetObjectByName("ItemInforWin_Text")) text->SetText(Translated(cfg.ItemDest));
      if (Widget* held = GetObjectByName("HoldCount")) held->SetText(std::to_string(shown->ItemCount));
      break;
    default: break;
  }
  if (Widget* icon = GetObjectByName("WeaponIcon")) BaseWin::SetItemInfo(*icon, shown->ItemID, shown->ItemCount, false);
  // IsTemp outranks ShowBtn: a temporary item gets "NoBtn" whichever way ShowBtn is set.
  SetPage(UiCtrls.count("BagSwitch") ? UiCtrls.at("BagSwitch") : nullptr,
          IsTemp ? "NoBtn" : (ShowBtn ? "NotInBag" : "InBag"));
  if (Widget* up = GetObjectByName("UpgradeBtn")) {
    // Asked again at each redraw, so the button follows the item's new state right after an
    // upgrade.
    const bool can = ItemManager::I().IsItemCanLevelUp(shown->ItemUniqueID);
    up->SetGreyed(!can);
    up->SetTouchable(can);
  }
  // Emptied for all types, so a consumable does not keep the cost rows of the weapon shown before
  // it.
  if (needItemList) needItemList->RemoveChildrenToPool();
  if (type == eBagItemType::Weapon || type == eBagItemType::Equip) {
    std::vector<uint32_t> ids;
    std::vector<int32_t> counts;
    Controller* full = page ? page->GetController("UpgradFull") : nullptr;
    // A false result switches to the "Full" page. The two lists run in parallel, one needed count
    // for each table ID, and the loop stops at the shorter.
    if (ItemManager::I().GetItemLevelUpInfo(shown->ItemUniqueID, ids, counts)) {
      for (size_t i = 0; i < ids.size() && i < counts.size(); ++i) {
        auto* row = needItemList ? dynamic_cast<Component*>(needItemList->AddItemFromPool()) : nullptr;
        if (!row) break;
        const ItemPtr held = ItemManager::I().GetItemByTableID(ids[i]);
        // A material not held counts as 0. Holding 30 of 50 turns the text red; holding exactly 50
        // turns it green.
        const int owned = held ? held->ItemCount : 0;
        if (Widget* count = row->GetChild("UpgradCount")) {
          count->SetText(ItemManager::GetItemCountString(owned) + "/" + ItemManager::GetItemCountString(counts[i]));
          count->SetColor(owned < counts[i] ? engine::Color(1, 0, 0, 1) : engine::Color(0, 1, 0, 1));
        }
        if (Widget* icon = row->GetChild("Icon")) BaseWin::SetItemInfoEx(*icon, ids[i]);
      }
      SetPage(full, "NotFull");
    } else {
      SetPage(full, "Full");
    }
  }
  if (Widget* name = GetObjectByName("Name")) name->SetText(Translated(cfg.ItemName));
}

void ItemInforWin::SetCompareEquip(uint32_t equipid) {
  Controller* compare = UiCtrls.count("Compare_win") ? UiCtrls.at("Compare_win") : nullptr;
  MainPlayerLogic* player = Player();
  // Both sides are reduced to their original correlation ID, so pieces with different table IDs
  // can still count as the same kind.
  const uint32_t kind = ItemBase::GetOriginalCorrelationID(equipid);
  if (player)
    for (const auto& worn : player->CarEquipDatas()) {
      if (!worn || ItemBase::GetOriginalCorrelationID(worn->ItemID) != kind) continue;
      // This three-argument call is given the worn piece's unique ID, whereas SetItem passes a
      // table ID and a count to the four-argument one.
      if (Widget* icon = GetObjectByName("CompareEquipIcon")) BaseWin::SetItemInfo(*icon, worn->ItemUniqueID, false);
      // "false" is the page for a match found, "none" the one for no match; the first worn piece
      // that matches wins.
      SetPage(compare, "false");
      return;
    }
  SetPage(compare, "none");
}

// Takes the last entry of rangeValue2 as a whole number, any fraction cut off; a missing row or an
// empty list gives 0.
int ItemInforWin::GetWeaponRange(uint32_t RangeID) {
  const TableRange* row = Table::DataCache::Get<TableRange>(RangeID);
  if (!row || row->rangeValue2.empty()) return 0;
  return static_cast<int>(row->rangeValue2.back());
}

void ItemInforWin::OnUpgradeBtnClick() {
  if (!CurrentItem || !CurrentItem->ItemCfg) return;
  // Keeps its own reference, because SetItem assigns CurrentItem and event handlers run before
  // this method ends.
  const ItemPtr item = CurrentItem;
  const auto type = item->Type();
  if (type != eBagItemType::Weapon && type != eBagItemType::Equip) return;
  // A refused upgrade ends here, before any task progress, redraw or event.
  if (!ItemManager::I().ItemLevelUp(item->ItemUniqueID)) return;
  MainPlayerLogic* player = Player();
  if (type == eBagItemType::Equip) {
    TaskMananger::I().AddTaskCompleteCount(eTaskSubType::UpgradeEquip, 1);
    SetItem(item, CurrentWeaponSlot, IsShowBtn, IsTempItem);
    // Only a worn piece changes the car, so for one in the bag neither the property reset nor the
    // event happens.
    if (player && player->IsEquipEquiped(item->ItemUniqueID)) {
      if (const auto* equip = Table::DataCache::Get<TableEquip>(item->ItemCfg->CorrelationID))
        player->ResetCarPropertyByEquip(static_cast<eEqiupParamType>(equip->ParamTypes));
      EventManager::DispatchEvent<ItemPtr>(GameEventType::EquipItemLevelUp, item);
    }
    return;
  }
  TaskMananger::I().AddTaskCompleteCount(eTaskSubType::UpgradeWeapon, 1);
  // Must come before SetItem, which for a mounted slot reads the attack from the mounted weapon's
  // property rather than working it out from the item's level.
  if (player && CurrentWeaponSlot >= 0) player->SetWeaponLevel(CurrentWeaponSlot, item->ItemLevel);
  SetItem(item, CurrentWeaponSlot, IsShowBtn, IsTempItem);
  if (auto* page = GetObjectByName<Component>("EpuInfor"))
    if (auto* atk = page->GetChild<Component>("ATKBase"))
      if (auto* flash = atk->GetTransition("Flash")) flash->Play();
  // As with equipment, the event goes out only for a weapon that is mounted.
  if (player && player->IsWeaponEquiped(item->ItemUniqueID))
    EventManager::DispatchEvent<ItemPtr>(GameEventType::EquipItemLevelUp, item);
}

// Takes the item off by its recorded slot, a position in the worn list for equipment or a weapon
// slot for weapons. Without a slot nothing is removed, but the window still closes.
void ItemInforWin::OnUnEquipBtnClick() {
  if (CurrentItem && CurrentWeaponSlot >= 0)
    if (MainPlayerLogic* player = Player()) {
      if (CurrentItem->Type() == eBagItemType::Equip)
        player->UnEquipCarEquipByPosition(CurrentWeaponSlot);
      else if (CurrentItem->Type() == eBagItemType::Weapon)
        player->UnEquipWeaponBySlot(CurrentWeaponSlot);
    }
  Hide();
}

void ItemInforWin::OnChangeBtnClick() {
  if (!CurrentItem || CurrentWeaponSlot < 0) return;
  // Slot and type are read before the picker opens and this window hides, since OnHide clears
  // both.
  const int slot = CurrentWeaponSlot;
  const eBagItemType type = CurrentItem->Type();
  EquPickWin::Open(slot, type);
  Hide();
}
