#pragma once
// Merging: three held weapons or pieces of equipment of one table id become one
// of the next quality. A paged grid of what is held, three slots that the chosen
// items fly into, and the merge; the result window compares old and new.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "game/core/ui_base.h"
#include "game/menus/items/item_base.h"

namespace engine::widgets {
class Button;
class EventContext;
class List;
class Widget;
}  // namespace engine::widgets

class CompoundWin : public BrindleUI::UiBase {
 public:
  using UiBase::UiBase;
  std::string WinName() const override { return "CompoundWin"; }
  std::string PanelName() const override { return "02_BaseWin"; }

  // Opens the window over the current panel (the garage's merge button).
  static CompoundWin* Open();

  engine::widgets::List* WeaponList = nullptr;
  engine::widgets::List* EquipList = nullptr;
  engine::widgets::Widget* FirstBtn = nullptr;
  engine::widgets::Widget* SecondBtn = nullptr;
  engine::widgets::Widget* ThirdBtn = nullptr;
  std::vector<ItemPtr> WeaponItems;
  std::vector<ItemPtr> EquipItems;
  std::map<uint32_t, int> ItemCountDic;
  int CurrentPage = 0;
  int MaxPageCount = 24;
  float FlyTime = 0.3f;

  void InitEvent();
  void InitItems();
  void OnCreateItem(ItemPtr item);
  void OnDeleteItem(ItemPtr item);
  ItemPtr GetEquipItemByID(uint32_t uniqueID) const;
  ItemPtr GetWeaponItemByID(uint32_t uniqueID) const;
  std::vector<ItemPtr>& SortItems(eBagItemType kind);
  // A strict order: higher quality, then higher level, then higher table id.
  static bool SortItemQuality(const ItemPtr& item1, const ItemPtr& item2);
  void ResetUI();
  void ResetCurrentPage(bool bSort);
  void InitList(const std::string& listPage, bool bSort);
  engine::widgets::List* GetCurrentList() const;
  bool CheckItemState(engine::widgets::Widget& button) const;
  void SelectItem(engine::widgets::Widget& clickItem, engine::widgets::Widget& setItem);
  engine::widgets::Widget* GetEmptyGrid(const ItemPtr& item) const;
  void OnListItemClick(engine::widgets::EventContext& context);
  void OnCompoundItemBtnClick(engine::widgets::EventContext& context);
  void OnPageChanged();
  void OnPageLeft();
  void OnPageRight();
  void OnCanNotCompound();
  void OnCompound();

 protected:
  void OnInit() override;
  void OnShown() override;
  void OnDestroy() override;

 private:
  void RemoveEvent();
  std::string ShownKind() const;
  ItemPtr SlotItem(const engine::widgets::Widget* slot) const;
};

class CompoundInforWin : public BrindleUI::UiBase {
 public:
  using UiBase::UiBase;
  std::string WinName() const override { return "CompoundInforWin"; }
  std::string PanelName() const override { return "02_BaseWin"; }

  void SetItemInfo(const ItemPtr& oldItem, const ItemPtr& newItem);

 protected:
  void OnInit() override;
};
