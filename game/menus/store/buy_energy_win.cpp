/*
 * Sells stamina for diamonds or for a rewarded video, within daily counts kept in the saved day
 * record. Prices and amounts are read from the configuration at init, while the remaining counts
 * are copied from the record at each showing to enable or grey the two buttons. A completed
 * purchase lowers the saved count, adds the stamina and hides the window, so the copies are
 * renewed before the next purchase.
 */
#include "game/menus/store/buy_energy_win.h"

#include "engine/widgets/kinds.h"
#include "game/core/blog.h"
#include "game/core/config_values.h"
#include "game/core/event_manager.h"
#include "game/data/server_data_manager.h"
#include "game/menus/items/item_manager.h"
#include "game/menus/items/player_calls.h"
#include "game/services/ad_mgr.h"

BRINDLE_REGISTER_WINDOW(BuyEnergyWin);

using BrindleUI::EventManager;
using BrindleUI::GameEventType;
using engine::widgets::Component;
using engine::widgets::Text;
using engine::widgets::Widget;

namespace {

void SetCount(Widget* text, int count) {
  if (auto* label = dynamic_cast<Text*>(text)) label->SetVar("Count", std::to_string(count));
}

// Greying and touch are switched together, so a used-up offer both looks closed and takes no
// clicks.
void SetOffer(Widget* button, bool available) {
  if (!button) return;
  button->SetGreyed(!available);
  button->SetTouchable(available);
}

}  // namespace

void BuyEnergyWin::OnInit() {
  UiBase::OnInit();
  const GameConfigs& configs = GameConfigs::Current();
  // The labels and the purchase use these same members, so the price shown is the price charged.
  needDiamond = configs.GetInt(GameConfigs::kStaminaPurchasePrice);
  strength = configs.GetInt(GameConfigs::kStaminaPerPurchase);
  Adstrength = configs.GetInt(GameConfigs::kStaminaPerVideo);
  SetCount(GetObjectByName("EnergyCount"), strength);
  SetCount(GetObjectByName("ADEnergyCount"), Adstrength);
  if (auto* buy = GetObjectByName<Component>("BuyBtn")) {
    SetCount(buy->GetChild("title"), needDiamond);
    buy->onClick.Add(this, &BuyEnergyWin::OnBuyEnergyClick);
  }
  if (Widget* video = GetObjectByName("BuyADBtn")) video->onClick.Add(this, &BuyEnergyWin::OnBuyADEnergyClick);
}

void BuyEnergyWin::OnShown() {
  EventManager::DispatchEvent<bool>(GameEventType::ShowSceneUIMask, true);
  ResetBuyBtn();
  UiBase::OnShown();
}

void BuyEnergyWin::OnHide() {
  EventManager::DispatchEvent<bool>(GameEventType::ShowSceneUIMask, false);
  UiBase::OnHide();
}

void BuyEnergyWin::ResetBuyBtn() {
  const auto& day = ServerDataManager::I().DayRefreshData();
  buyCount = day.AddStrengthCount;
  adBuyCount = day.ADAddStrengthCount;
  SetOffer(GetObjectByName("BuyBtn"), buyCount > 0);
  SetOffer(GetObjectByName("BuyADBtn"), adBuyCount > 0);
}

void BuyEnergyWin::OnBuyEnergyClick() {
  if (buyCount <= 0) return;
  // Payment comes first: a refusal returns with the day's count and the stamina unchanged. After a
  // payment, a count of 2 is saved as 1.
  if (!ItemManager::I().UseDiamond(needDiamond)) {
    BLog::LogError("钻石不够了");
    return;
  }
  auto& day = ServerDataManager::I().DayRefreshData();
  day.AddStrengthCount -= 1;
  day.SaveData();
  menus_player::AddPlayerStrength(strength);
  Hide();
}

void BuyEnergyWin::OnBuyADEnergyClick() {
  if (adBuyCount <= 0) return;
  // The callback may run after the click has returned, so it holds a Ref and asks it for the
  // window again before using it.
  engine::Ref<BuyEnergyWin> self(this);
  ADMgr::I().ShowRewardedVideo(
      [self](bool earned) {
        // A video that did not earn its reward leaves the count as it was.
        if (!earned) return;
        auto& day = ServerDataManager::I().DayRefreshData();
        day.ADAddStrengthCount -= 1;
        day.SaveData();
        if (BuyEnergyWin* window = self.Get()) {
          menus_player::AddPlayerStrength(window->Adstrength);
          window->Hide();
        }
      },
      "BuyEnergy");
}
