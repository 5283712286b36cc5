#pragma once
// One item up close: name, quality, icon and description; a weapon's attack,
// fire rate, critical hits, range and magazine; equipment's main and side
// values; a consumable's held count; and what the next level costs. Opened for a
// mounted slot it also levels up, takes off and changes the item.
//
// Open it with BrindleUI::UiManager::ShowItemInfo(item, slot, showButtons, temporary).
#include <cstdint>
#include <vector>

#include "game/core/ui_base.h"
#include "game/menus/items/item_base.h"

namespace engine::widgets {
class List;
}

class ItemInforWin : public BrindleUI::UiBase {
 public:
  using UiBase::UiBase;
  std::string WinName() const override { return "ItemInforWin"; }
  std::string PanelName() const override { return "02_BaseWin"; }

  engine::widgets::List* needItemList = nullptr;
  ItemPtr CurrentItem;
  bool IsShowBtn = false;
  bool IsTempItem = false;
  int CurrentWeaponSlot = -1;

  void SetItem(const ItemPtr& item, int EquipIndex, bool ShowBtn, bool IsTemp);
  void SetCompareEquip(uint32_t equipid);
  static int GetWeaponRange(uint32_t RangeID);
  void OnUpgradeBtnClick();
  void OnUnEquipBtnClick();
  void OnChangeBtnClick();

 protected:
  void OnInit() override;
  void OnShown() override;
  void OnHide() override;
};
