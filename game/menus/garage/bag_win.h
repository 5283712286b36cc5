#pragma once
// The stand-alone bag: every held item in one of three lists by kind
// (consumables, equipment, weapons), following item creation and deletion for
// as long as the window exists, shown or not. Mounted weapons are shown but
// cannot be touched.
#include <cstdint>
#include <map>

#include "game/core/ui_base.h"
#include "game/menus/items/item_base.h"

namespace engine::widgets {
class List;
class Widget;
}  // namespace engine::widgets

class BagWin : public BrindleUI::UiBase {
 public:
  using UiBase::UiBase;
  std::string WinName() const override { return "BagWin"; }
  std::string PanelName() const override { return "02_BaseWin"; }

  // Item unique id to the list button that shows it.
  std::map<uint32_t, engine::widgets::Widget*> AllItemBtn;

  void InitItems();
  void InitEvent();
  void UpdateEquipState();
  void UpdateItemCount();
  void OnCreateItem(ItemPtr item);
  void OnDeleteItem(ItemPtr item);
  // A weapon mounted on the current role.
  bool IsEquiped(uint32_t uniqueID) const;
  void OnCloseBtnClick();
  void OnDestroy() override;

 protected:
  void OnInit() override;
  // The bag covers the planet: its scene labels go while it shows.
  void OnShown() override;
  void OnHide() override;

 private:
  // The list for an item kind; null for kinds the bag does not show.
  engine::widgets::List* ListFor(int itemType) const;
};
