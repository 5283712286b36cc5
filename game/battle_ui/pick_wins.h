#pragma once
// The pick windows of a battle: an accessory chest's offer of accessories and
// passive skills (pick one, or all for a rewarded video), the same against a
// heal (take one, the other, or both for a video), and a list of passive
// skills. While one shows the battle is paused, the battle screen hidden and
// the effects muted; closing by any path undoes all three.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/core/ui_base.h"

namespace engine::widgets {
class List;
class Widget;
}  // namespace engine::widgets
struct BattleRewardItem;
using BattleRewardPtr = std::shared_ptr<BattleRewardItem>;

// What the pick windows share: the pause while shown, the first weapon's
// accessories, an offered item's display row and its grant.
class BattlePickWin : public BrindleUI::UiBase {
 public:
  using UiBase::UiBase;
  std::string PanelName() const override { return "04_Battle"; }

  // Gives the player the item: a passive skill, or an accessory group for the car.
  static void PickUpItem(const BattleRewardItem& item);
  // Takes it off the reward pools once the player holds its cap.
  static void RemoveFromPools(const BattleRewardItem& item);

 protected:
  void OnShown() override;
  void OnHide() override;
  // What a window does on showing before game time stops.
  virtual void BeforePause() {}
  // Fills "AccessoriesList" with the first mounted weapon's accessories.
  void InitCurrentWeaponAccessories();
  // The day's rewarded pick-all uses left, after the day's refill.
  static int AdPicksLeft();
  // Spends one and saves the day's counters.
  static void SpendAdPick();
  // The "Ad" page and the button's count for `left` uses.
  void ShowAdOffer(bool offered, int left);
};

class WeaponAccPickWin : public BattlePickWin {
 public:
  using BattlePickWin::BattlePickWin;
  std::string WinName() const override { return "WeaponAccPickWin"; }

  engine::widgets::List* AccessorieList = nullptr;  // "Acc_Btn"
  engine::widgets::List* CurrentAccList = nullptr;  // "AccessoriesList"
  std::vector<BattleRewardPtr> ItemDatas;           // copies of the offer
  bool IsShowTips = false;

  void SetAccessories(const std::vector<BattleRewardPtr>& items, bool bHighLevel, bool IsUseAdPick);
  void OnPick(const BattleRewardItem& item);
  void OnPickAll();
  void OnClickShowTips();

 protected:
  void OnInit() override;
  void OnShown() override;

 private:
  void ShowAccTips();
};

class WeaponAccHealthPickWin : public BattlePickWin {
 public:
  using BattlePickWin::BattlePickWin;
  std::string WinName() const override { return "WeaponAccHealthPickWin"; }

  engine::widgets::List* CurrentAccList = nullptr;  // "AccessoriesList"
  BattleRewardPtr pickItem;                         // the one item offered; null before an offer
  float HealthValue = 0;                            // a share of maximum health: 0.3 is 30 %

  void SetAccessories(const BattleRewardItem& item, float healthValue);
  // "30%" for 0.3: up to seven significant digits, no trailing zeros.
  static std::string PercentText(float share);
  void OnPickItem();
  void OnPickHealth();
  void OnPickBoth();

 protected:
  void OnInit() override;

 private:
  std::string ItemCode() const;  // "2:ID" for an accessory, "1:ID" for a passive skill
  void Heal() const;
};

class SkillPickWin : public BattlePickWin {
 public:
  using BattlePickWin::BattlePickWin;
  std::string WinName() const override { return "SkillPickWin"; }

  engine::widgets::List* SkillList = nullptr;  // "Acc_Btn_Btn"

  void PickSkills(const std::vector<uint32_t>& SkillIDs);

 protected:
  void OnInit() override;
  // The held passive skills start over before the pick.
  void BeforePause() override;
};
