#pragma once
// The list of unmounted weapons or equipment that fit one slot, eight to a page,
// best first; a tap mounts the item and closes the window.
//
// Open it with EquPickWin::Open(slot, eBagItemType::Weapon).
#include <cstdint>
#include <vector>

#include "game/core/ui_base.h"
#include "game/menus/items/item_base.h"

namespace engine::widgets {
class EventContext;
class List;
class Widget;
}  // namespace engine::widgets

class EquPickWin : public BrindleUI::UiBase {
 public:
  using UiBase::UiBase;
  std::string WinName() const override { return "EquPickWin"; }
  std::string PanelName() const override { return "02_BaseWin"; }

  // Shows the window over the current panel, prepared for that slot; null when
  // there is no panel.
  static EquPickWin* Open(int index, eBagItemType itemtype);

  engine::widgets::List* WeaponList = nullptr;
  eBagItemType ItemType = eBagItemType::None;
  int PickWeaponIndex = 0;
  int MaxPageCount = 8;
  int CurrentPage = 1;
  int MaxPage = 1;
  std::vector<ItemPtr> CurrentItems;

  void SetPickEquipIndex(int index, eBagItemType itemtype);
  void InitItems(eBagItemType type);
  void SelectPage(int page);
  void ResetPage();
  void ResetItem(const ItemPtr& Item, engine::widgets::Widget* com);
  // A strict order: higher quality, then higher level, then higher table id.
  static bool SortItemQuality(const ItemPtr& item1, const ItemPtr& item2);
  void OnClickEquipWeapon(engine::widgets::EventContext& context);
  void OnClickLeftBtn();
  void OnClickRightBtn();

 protected:
  void OnInit() override;
  void OnShown() override;
  void OnHide() override;
};
