/*
 * Draws a ladder of reward rows from the TableHonorToken table and the player's token data, and
 * handles claims and purchases on it. InitTokenLevel serves both showing and experience events: it
 * either flashes the rows gained since the last look or goes straight to ResetTokenAwardList,
 * which refills both lists. Claims and purchases change the token data first and redraw from it
 * afterwards. Scrolling to the current level is asked for through a flag that the next update
 * consumes. Chest items are granted before their showing starts, so hiding the window can drop the
 * showing.
 */
#include "game/menus/pass/token_win.h"
#include "game/core/ui_pages.h"

#include <algorithm>

#include "engine/animation/tween.h"
#include "engine/base/value.h"
#include "engine/scene/application.h"
#include "engine/widgets/kinds.h"
#include "game/core/blog.h"
#include "game/core/config_values.h"
#include "game/core/event_manager.h"
#include "game/core/scene_mgr.h"
#include "game/core/ui_manager.h"
#include "game/data/localization_manager.h"
#include "game/data/server_data_manager.h"
#include "game/data/tables.h"
#include "game/menus/hub/base_win.h"
#include "game/menus/items/chest_item_manager.h"
#include "game/menus/items/item_manager.h"
#include "game/menus/scene_mask.h"
#include "game/menus/store/store_rules.h"
#include "game/player/loadout/main_player_logic.h"
#include "game/services/analytics_services.h"

BRINDLE_REGISTER_WINDOW(TokenWin);

using BrindleUI::DelegateCallBack;
using BrindleUI::EventManager;
using BrindleUI::GameEventType;
using engine::widgets::Component;
using engine::widgets::Controller;
using engine::widgets::EventContext;
using engine::widgets::List;
using engine::widgets::ProgressBar;
using engine::widgets::Widget;

namespace {

using BrindleUI::SetControllerPage;

engine::Tweens& Tweens() { return engine::Application::Current().Service<engine::Tweens>(); }

constexpr uint32_t kPayMessageBox = 10003;
constexpr float kChestShowSeconds = 2.0f;
constexpr float kBarSeconds = 0.5f;
constexpr float kScrollSeconds = 0.3f;

// Creates the token data on first use, so callers can dereference it without a check. The
// reference is to the live data: a value read through it after an experience call is the new one.
ServerDatas::TokenInfo& Token() {
  auto& player = ServerDataManager::I().MainPlayerData();
  if (!player.tokenInfo) player.tokenInfo = std::make_shared<ServerDatas::TokenInfo>();
  return *player.tokenInfo;
}

const TableHonorToken* RowOf(uint32_t level) { return Table::DataCache::Get<TableHonorToken>(level); }

// "package,image,glow": the picture of a reward, and whether it glows.
void ShowRewardPicture(Component* button, const std::string& cell, Widget* alsoOn) {
  if (!button || cell.empty()) return;
  const auto fields = engine::Split(cell, ',');
  if (fields.size() != 3) return;
  const std::string url = "ui://" + std::string(fields[0]) + "/" + std::string(fields[1]);
  if (Widget* reward = button->GetChild("Reward")) reward->SetIcon(url);
  if (alsoOn) alsoOn->SetIcon(url);
  const int glow = std::atoi(std::string(fields[2]).c_str());
  SetControllerPage(button, "Glow", glow > 0 ? "show" : "hide");
  if (auto* shine = button->GetTransition("Glow")) {
    if (glow >= 1)
      shine->Play();
    else
      shine->Stop(true);
  }
}

// Whatever handlers a pooled row already has stay; a new row gets its own once.
void WireOnce(Widget* widget, TokenWin* window, void (TokenWin::*handler)(EventContext&)) {
  if (!widget) return;
  // Rows come back from the pool with the handler of an earlier rebuild, so this window's own
  // handler is taken off before it is added. Without that, one click after several rebuilds would
  // run the claim several times.
  widget->onClick.RemoveOwner(window);
  widget->onClick.Add(window, handler);
}

}  // namespace

const TableHonorToken* TokenWin::TokenCfg() { return RowOf(static_cast<uint32_t>(Token().TokenLevel)); }

void TokenWin::OnInit() {
  UiBase::OnInit();
  auto* orderlist = GetObjectByName<Component>("orderlist");
  BaseList = orderlist ? orderlist->GetChild<List>("OrderBase") : nullptr;
  AwardList = orderlist ? orderlist->GetChild<List>("Order") : nullptr;
  auto click = [this](const char* name, void (TokenWin::*handler)()) {
    if (Widget* widget = GetObjectByName(name)) widget->onClick.Add(this, handler);
  };
  click("GoUp", &TokenWin::OnClickGoUpBtn);
  click("BigRewardBtn", &TokenWin::OnClickBigRewardBtn);
  click("ActiveTokenBtn", &TokenWin::OnClickBuyTokenBtn);
  if (Widget* close = GetObjectByName("ReturnBtn")) close->onClick.Add(this, [this] { OnBtnClose(); });
  // Stays registered while the window is hidden, so the handler itself checks isShowing. OnDestroy
  // must remove an equal delegate, or the event would call into a destroyed window.
  EventManager::AddListenr(GameEventType::TokenExpChange, DelegateCallBack<>(this, &TokenWin::OnTokenExpChange));
}

void TokenWin::OnDestroy() {
  EventManager::RemoveListener(GameEventType::TokenExpChange, DelegateCallBack<>(this, &TokenWin::OnTokenExpChange));
  UiBase::OnDestroy();
}

void TokenWin::OnShown() {
  UiBase::OnShown();
  InitTokenLevel();
  menus::RefreshSceneMask(this, true);
}

void TokenWin::OnHide() {
  menus::RefreshSceneMask(this);
  // A chest still on show was granted when it was claimed; only its showing goes.
  Tweens().KillOwner(this);
  // The kill above also stops the chest timer, which would have hidden this page and emptied
  // GetItems when it ran out, so both are reset by hand here.
  SetControllerPage(this->content(), "OpenChest", "hide");
  GetItems.clear();
  // Left set, this flag would make OnTokenExpChange ignore experience events the next time the
  // window is shown.
  refreshAfterBar_ = false;
  UiBase::OnHide();
  if (auto* hub = dynamic_cast<BaseWin*>(BrindleUI::UiManager::Instance().GetWindow("BaseWin"))) hub->OnCloseQuset();
}

void TokenWin::OnTokenExpChange() {
  if (!isShowing()) return;
  // A bought level refreshes once its bar has filled.
  if (refreshAfterBar_) return;
  InitTokenLevel();
}

void TokenWin::InitTokenLevel() {
  const ServerDatas::TokenInfo& token = Token();
  SetControllerPage(content(), "Pay", token.IsActiveToken ? "Hide" : "Show");
  const TableHonorToken* row = TokenCfg();
  // Below zero means that no level has been shown yet, so the saved one is taken without
  // animation. Later, a shown level of 2 against a saved 4 plays the level-ups, and equal levels
  // just rebuild.
  if (CurrentTokenLevel < 0) {
    CurrentTokenLevel = token.TokenLevel;
    ResetTokenAwardList(true);
  } else if (CurrentTokenLevel < token.TokenLevel) {
    // No rebuild here: the flashes need the rows of the last build, and the last step of the chain
    // rebuilds them.
    OnTokenLevelUp();
  } else {
    ResetTokenAwardList(true);
  }
  // At the cap no row holds the level: the bar shows full.
  if (auto* exp = GetObjectByName<ProgressBar>("Exp")) {
    exp->SetMax(row ? std::max(row->MedalExp, 1) : 1);
    exp->SetValue(row ? token.TokenExp : 1);
  }
  if (Widget* title = GetObjectByName("LevelTitle")) title->SetText(std::to_string(token.TokenLevel));
}

void TokenWin::OnTokenLevelUp() {
  // Moves the shown level up one step per call and calls itself again when the flash ends, until
  // the saved level is reached. List positions count from 0, so with rows for levels 1, 2, 3 and
  // on, going from 2 to 4 flashes positions 2 and 3, the rows of levels 3 and 4.
  const int level = Token().TokenLevel;
  if (CurrentTokenLevel >= level) return;
  Component* row = AwardList && CurrentTokenLevel < AwardList->numItems()
                       ? dynamic_cast<Component*>(AwardList->GetChildAt(static_cast<size_t>(CurrentTokenLevel)))
                       : nullptr;
  ++CurrentTokenLevel;
  auto next = [this] {
    if (CurrentTokenLevel < Token().TokenLevel)
      OnTokenLevelUp();
    else
      ResetTokenAwardList(true);
  };
  // Only rows that exist flash: the level at the cap has none.
  engine::widgets::Transition* flash = row ? row->GetTransition("flash") : nullptr;
  // A missing row or transition must still continue the chain, or the final rebuild would not
  // come.
  if (flash)
    flash->Play(next);
  else
    next();
}

void TokenWin::ResetTokenAwardList(bool isUpdateScrollView) {
  const ServerDatas::TokenInfo& token = Token();
  auto* orderlist = GetObjectByName<Component>("orderlist");
  if (auto* passType = orderlist ? orderlist->GetChild<Component>("PassType") : nullptr)
    SetControllerPage(passType, "Active", token.TokenLevel > 0 ? "active" : "unactive");
  std::vector<const TableHonorToken*> rows;
  // A table row with level 0 gets no place in the ladder, so a list position is not a table
  // position. BigRewardIndex and CurrentIndex are positions in this filtered order.
  for (const TableHonorToken& row : Table::DataCache::GetTable<TableHonorToken>())
    if (row.MedalLevel != 0) rows.push_back(&row);
  if (!BaseList || !AwardList) return;
  BaseList->RemoveChildrenToPool();
  AwardList->RemoveChildrenToPool();
  BigRewardIndex = static_cast<int>(rows.size()) - 1;
  // Clamped before the cast, since a negative level would turn into a huge unsigned one and unlock
  // the rows.
  const uint32_t level = static_cast<uint32_t>(std::max(token.TokenLevel, 0));
  auto* bigReward = GetObjectByName<Component>("BigRewardBtn");
  for (size_t i = 0; i < rows.size(); ++i) {
    const TableHonorToken& row = *rows[i];
    const uint32_t L = row.MedalLevel;
    auto* back = dynamic_cast<Component*>(BaseList->AddItemFromPool());
    auto* award = dynamic_cast<Component*>(AwardList->AddItemFromPool());
    if (!award) continue;
    if (Widget* title = award->GetChild("levelTitle")) title->SetText(std::to_string(L));
    SetControllerPage(award, "SpeedPay", "hide");
    auto* gold = award->GetChild<Component>("GoldReward");
    auto* free = award->GetChild<Component>("FreeReward");
    // The click handlers learn the level from this data. LevelOf reads it as uint32_t, so the type
    // stored here must stay the same.
    if (gold) gold->SetData<uint32_t>(L);
    if (free) free->SetData<uint32_t>(L);
    WireOnce(gold, this, &TokenWin::OnClickGoldAwardBtn);
    WireOnce(free, this, &TokenWin::OnClickFreeAwardBtn);
    if (L == level) CurrentIndex = static_cast<int>(i);
    const bool last = static_cast<int>(i) == BigRewardIndex;
    ShowRewardPicture(gold, row.MedalRewardDropIcon, last && bigReward ? bigReward->GetChild("BigReward") : nullptr);
    ShowRewardPicture(free, row.CheapRewardDropIcon, nullptr);
    // At level 3 with rows 1 to 5, rows 1 and 2 end on Pass, row 3 on Active, row 4 is locked with
    // the buy button showing, and row 5 is just locked.
    if (level < L) {
      // The next level to reach can be bought.
      if (i > 0 && level >= rows[i - 1]->MedalLevel) {
        SetControllerPage(award, "SpeedPay", "show");
        auto* diamondButton = award->GetChild<Component>("DiamondButton");
        if (Widget* diamond = diamondButton ? diamondButton->GetChild("diamond") : nullptr) {
          diamond->onClick.RemoveOwner(this);
          diamond->onClick.Add(this, &TokenWin::ShowPayLevelUpMsg);
        }
      }
      SetControllerPage(back, "Active", "Unactive");
      SetControllerPage(award, "Active", "Unactive");
      SetControllerPage(free, "Type", "Free");
      SetControllerPage(free, "State", "Lock");
      SetControllerPage(gold, "Type", "Gold");
      SetControllerPage(gold, "State", "Lock");
      continue;
    }
    SetControllerPage(back, "Active", "Active");
    SetControllerPage(award, "Active", "Active");
    if (i + 1 < rows.size() && level >= rows[i + 1]->MedalLevel) SetControllerPage(award, "Active", "Pass");
    // A claimed paid reward is tested first, then the unlocked track, so a reached level shows the
    // lock when it is neither claimed nor paid for. The free reward needs no unlocking and is
    // either taken or ready.
    if (token.GetTokenAwards.contains(L)) {
      SetControllerPage(gold, "Type", "Gold");
      SetControllerPage(gold, "State", "Get");
    } else if (token.IsActiveToken) {
      SetControllerPage(gold, "Type", "GoldReady");
      SetControllerPage(gold, "State", "normal");
    } else {
      SetControllerPage(gold, "Type", "Gold");
      SetControllerPage(gold, "State", "Lock");
    }
    const bool freeTaken = token.GetFreeAwards.contains(L);
    SetControllerPage(free, "Type", freeTaken ? "Free" : "FreeReady");
    SetControllerPage(free, "State", freeTaken ? "Get" : "normal");
  }
  // The lists grow with their rows, so the ladder scrolls as one.
  for (List* list : {BaseList, AwardList}) {
    // Positions are settled first, then the height becomes the lowest bottom edge: rows at 0, 100
    // and 200 that are 100 high give 300. An empty list gets height 0.
    list->ArrangeChildren();
    float height = 0;
    for (size_t i = 0; i < list->numChildren(); ++i) {
      const Widget* child = list->GetChildAt(i);
      height = std::max(height, child->position().y + child->size().y);
    }
    list->SetSize({list->size().x, height});
  }
  needUpdateScrollView = isUpdateScrollView;
}

void TokenWin::OnUpdate() {
  UiBase::OnUpdate();
  if (!needUpdateScrollView) return;
  needUpdateScrollView = false;
  ScrollToViewByIndex(CurrentIndex);
}

void TokenWin::ScrollToViewByIndex(int index) {
  auto* orderlist = GetObjectByName<Component>("orderlist");
  if (!orderlist || !AwardList || index < 0 || index >= AwardList->numItems()) return;
  const Widget* row = AwardList->GetChildAt(static_cast<size_t>(index));
  // The row's place inside the list is added to the list's place in orderlist, then held within
  // the scroll range. A list at 200 with a row at 900 gives 1100, which a range of 800 cuts to
  // 800.
  const float to = std::clamp(AwardList->position().y + row->position().y, 0.0f, orderlist->ScrollRange().y);
  auto& tweens = Tweens();
  tweens
      .To(
          this, [orderlist] { return orderlist->scrollPosition().y; },
          [orderlist](float y) {
            orderlist->SetScrollPosition({0, y});
          },
          to, kScrollSeconds)
      .SetRealTime()
      .SetEase(engine::Ease::OutCubic);
}

void TokenWin::OnClickBuyTokenBtn() {
  const int price = GameConfigs::Current().GetInt(GameConfigs::kBattlePassPrice);
  // The box can be answered after this window has gone, so the callback goes through a Ref and
  // does nothing when that gives null.
  engine::Ref<TokenWin> self(this);
  BrindleUI::UiManager::Instance().ShowMessageBox(
      kPayMessageBox,
      [self] {
        if (TokenWin* window = self.Get()) window->OnBuyToken();
      },
      nullptr, "", "null;null;count1," + std::to_string(price));
}

void TokenWin::OnBuyToken() {
  const int price = GameConfigs::Current().GetInt(GameConfigs::kBattlePassPrice);
  // Payment comes first: a refused payment leaves the track locked and saves nothing. The flag is
  // set before the rebuild because the rows read it to pick their paid state.
  if (!ItemManager::I().UseDiamond(price)) return;
  Token().IsActiveToken = true;
  ServerDataManager::I().MainPlayerData().SaveData();
  ResetTokenAwardList(true);
  SetControllerPage(content(), "Pay", "Hide");
}

void TokenWin::ShowPayLevelUpMsg() {
  const int level = Token().TokenLevel;
  const TableHonorToken* row = RowOf(static_cast<uint32_t>(level));
  if (!row) return;
  if (row->PayGemCount <= 0) {
    BLog::LogError("钻石购买战令等级失败,该等级对应的钻石数量必须大于0 level:{0}", level);
    return;
  }
  engine::Ref<TokenWin> self(this);
  BrindleUI::UiManager::Instance().ShowMessageBox(
      kPayMessageBox,
      [self] {
        if (TokenWin* window = self.Get()) window->OnPayLevelUp();
      },
      nullptr, "", "null;null;count1," + std::to_string(row->PayGemCount));
}

void TokenWin::OnPayLevelUp() {
  const ServerDatas::TokenInfo& token = Token();
  const TableHonorToken* row = RowOf(static_cast<uint32_t>(token.TokenLevel));
  if (!row || row->PayGemCount <= 0) return;
  if (!ItemManager::I().UseDiamond(row->PayGemCount)) return;
  // The level is bought with the payment; the bar's fill only shows it.
  const int missing = row->MedalExp - token.TokenExp;
  // Set before the experience is added, so that a change event raised during that call is left to
  // the refresh below and does not redraw the bar ahead of its fill. The missing amount is also
  // taken before the call, as token refers to live data: with 100 needed and 30 earned it is 70.
  refreshAfterBar_ = true;
  if (MainPlayerLogic* player = SceneMgr::I().MainPlayer()) player->OnAddTokenExp(missing);
  auto* exp = GetObjectByName<ProgressBar>("Exp");
  auto refresh = [this] {
    refreshAfterBar_ = false;
    InitTokenLevel();
  };
  if (exp)
    exp->TweenValue(exp->max(), kBarSeconds, refresh);
  else
    refresh();
}

namespace {

// The pass level a reward button carries, or 0 for none.
uint32_t LevelOf(const EventContext& context) {
  // 0 works as the none value because the ladder leaves out level 0 and ClaimReward turns it away.
  const uint32_t* data = context.sender ? context.sender->Data<uint32_t>() : nullptr;
  return data ? *data : 0;
}

}  // namespace

void TokenWin::OnClickGoldAwardBtn(EventContext& context) { ClaimReward(LevelOf(context), false); }
void TokenWin::OnClickFreeAwardBtn(EventContext& context) { ClaimReward(LevelOf(context), true); }

void TokenWin::ClaimReward(uint32_t L, bool isFree) {
  const TableHonorToken* row = L == 0 ? nullptr : RowOf(L);
  if (!row) return;
  ServerDatas::TokenInfo& token = Token();
  auto& ui = BrindleUI::UiManager::Instance();
  // The paid track is tested before the level, so a locked paid reward of an unreached level
  // reports the missing unlock first.
  if (!isFree && !token.IsActiveToken) {
    ui.ShowPopupMessage("Tips_113");
    ShowTips(L, false);
    return;
  }
  if (token.TokenLevel < static_cast<int>(L)) {
    ui.ShowPopupMessage("Tips_112");
    ShowTips(L, isFree);
    return;
  }
  auto& taken = isFree ? token.GetFreeAwards : token.GetTokenAwards;
  if (taken.contains(L)) {
    ui.ShowPopupMessage("Tips_111");
    return;
  }
  // Marked as taken before the chest opens; the save below comes after both the mark and the
  // grant.
  taken[L] = true;
  OpenChest(isFree ? row->CheapRewardDrop : row->MedalRewardDrop);
  AnalyticsServices::I().Tap_BattlePassReward(static_cast<int>(L));
  ServerDataManager::I().MainPlayerData().SaveData();
  ResetTokenAwardList(false);
}

void TokenWin::ShowTips(uint32_t level, bool isFree) {
  const TableHonorToken* row = RowOf(level);
  if (!row) return;
  const std::string text = LocalizationManager::I().GetValue(isFree ? row->CheapLanguageID : row->MedalLanguageID);
  if (!text.empty()) stage().ShowTooltip(text);
}

void TokenWin::OpenChest(uint32_t ChestID) {
  std::vector<ItemPtr> items = ChestItemManager::I().OpenChest(ChestID);
  if (items.empty()) {
    BLog::LogError("无效的掉落ID ：{0}", ChestID);
    return;
  }
  // Held from the claim on: a quit or a second claim during the show loses nothing.
  store::GrantDrawn(items);
  if (items.size() == 1) {
    ShowAwards(items);
    return;
  }
  // Appended, not replaced: a second claim during the show restarts the timer, and the items of
  // both chests then appear in one award window.
  GetItems.insert(GetItems.end(), items.begin(), items.end());
  SetControllerPage(content(), "OpenChest", "show");
  chestTimer_.Kill();
  chestTimer_ = Tweens()
                    .Delay(this, kChestShowSeconds,
                           [this] {
                             SetControllerPage(content(), "OpenChest", "hide");
                             // The list is emptied before the award window opens, so a later claim
                             // starts a new batch.
                             std::vector<ItemPtr> shown = std::move(GetItems);
                             GetItems.clear();
                             ShowAwards(shown);
                           })
                    .SetRealTime();
}

void TokenWin::GetChestItems(const std::vector<ItemPtr>& items) {
  store::GrantDrawn(items);
  ShowAwards(items);
}

void TokenWin::ShowAwards(const std::vector<ItemPtr>& items) {
  if (items.empty()) return;
  std::vector<uint32_t> ids;
  std::vector<int32_t> counts;
  for (const ItemPtr& item : items) {
    ids.push_back(item->ItemID);
    counts.push_back(item->ItemCount);
  }
  BaseWin::GetAwards(ids, counts, nullptr);
}

// Goes back to the row at CurrentIndex on the next update, by the same flag a rebuild uses.
void TokenWin::OnClickGoUpBtn() { needUpdateScrollView = true; }

void TokenWin::OnClickBigRewardBtn() {
  auto* orderlist = GetObjectByName<Component>("orderlist");
  if (!orderlist || !AwardList || BigRewardIndex < 0 || BigRewardIndex >= AwardList->numItems()) return;
  const Widget* row = AwardList->GetChildAt(static_cast<size_t>(BigRewardIndex));
  orderlist->SetScrollPosition({0, AwardList->position().y + row->position().y});
}
