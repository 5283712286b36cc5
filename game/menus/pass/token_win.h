#pragma once
// The battle pass: a ladder of levels, each with a free and a paid reward chest,
// the experience bar of the current level, unlocking the paid track and buying
// the next level for diamonds.
#include <cstdint>
#include <vector>

#include "engine/animation/tween.h"
#include "game/core/ui_base.h"
#include "game/menus/items/item_base.h"

namespace engine::widgets {
class EventContext;
class List;
}  // namespace engine::widgets
struct TableHonorToken;

class TokenWin : public BrindleUI::UiBase {
 public:
  using UiBase::UiBase;
  std::string WinName() const override { return "TokenWin"; }
  std::string PanelName() const override { return "02_BaseWin"; }

  engine::widgets::List* BaseList = nullptr;
  engine::widgets::List* AwardList = nullptr;
  int CurrentIndex = 0;
  int BigRewardIndex = 0;
  int CurrentTokenLevel = -1;
  bool needUpdateScrollView = false;
  // The items of the last multi-item chest, already granted, waiting to be shown.
  std::vector<ItemPtr> GetItems;

  // The row of the saved level, or null (at the cap, or a gap in the table).
  static const TableHonorToken* TokenCfg();
  void InitTokenLevel();
  void OnTokenExpChange();
  void ResetTokenAwardList(bool isUpdateScrollView);
  void OnTokenLevelUp();
  void ScrollToViewByIndex(int index);
  void OnClickBuyTokenBtn();
  void OnBuyToken();
  void ShowPayLevelUpMsg();
  void OnPayLevelUp();
  void OnClickGoldAwardBtn(engine::widgets::EventContext& context);
  void OnClickFreeAwardBtn(engine::widgets::EventContext& context);
  void ShowTips(uint32_t level, bool isFree);
  void OpenChest(uint32_t ChestID);
  // Grants the items at once; the award window shows them.
  static void GetChestItems(const std::vector<ItemPtr>& items);
  // The award window over the current panel, for items already granted.
  static void ShowAwards(const std::vector<ItemPtr>& items);
  void OnClickGoUpBtn();
  void OnClickBigRewardBtn();
  void OnUpdate() override;

 protected:
  void OnInit() override;
  void OnShown() override;
  void OnHide() override;
  void OnDestroy() override;

 private:
  engine::Tween chestTimer_;
  // A bought level: the refresh waits until the bar has filled.
  bool refreshAfterBar_ = false;
};
