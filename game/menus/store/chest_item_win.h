#pragma once
// The purchase window of one store row: its price and product, the payment, and
// for a chest the opening, with its items revealed one tap at a time. The drawn
// items are held before the reveal starts.
#include <cstdint>
#include <vector>

#include "game/core/ui_base.h"
#include "game/menus/items/item_base.h"

namespace engine::widgets {
class List;
}
struct TableStore;

class ChestItemWin : public BrindleUI::UiBase {
 public:
  using UiBase::UiBase;
  std::string WinName() const override { return "ChestItemWin"; }
  std::string PanelName() const override { return "02_BaseWin"; }
  std::vector<std::string> TionNameArray() const override { return {"ChestDrop", "ItemShow"}; }

  engine::widgets::List* ItemUIList = nullptr;
  const TableStore* CurrentStoreData = nullptr;
  std::vector<ItemPtr> ChestItems;

  void SetStoreInfo(uint32_t storeID);
  void ResetUI();
  // Pays the row's price; false (and nothing paid) when refused.
  bool OpenChest();
  void OnChestApplyBtnClick();
  void OnChestOpenBtnClick();
  void OnOpenChestEnd();

 protected:
  void OnInit() override;
  void OnShown() override;
  void OnHide() override;
};
