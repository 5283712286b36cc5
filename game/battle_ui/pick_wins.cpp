/*
 * Runs the windows that pause a battle while the player chooses a reward. BattlePickWin supplies
 * the pause and resume, the grant of an item and the daily count of picks paid for by a rewarded
 * video; its subclasses find their widgets and wire their clicks in OnInit. The two accessory
 * windows keep a copy of their offer, and an item taken there is granted after Hide and then
 * removed from the player's pools. Video picks finish in a callback, which first checks that the
 * window still exists. OnInit has to run before WeaponAccPickWin or SkillPickWin gets its offer,
 * because it finds the list they fill.
 */
#include "game/battle_ui/pick_wins.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "engine/scene/application.h"
#include "engine/widgets/kinds.h"
#include "engine/widgets/stage.h"
#include "engine/widgets/widget.h"
#include "game/battle_ui/battle_windows.h"
#include "game/core/blog.h"
#include "game/core/scene_mgr.h"
#include "game/core/ui_manager.h"
#include "game/data/data_cache.h"
#include "game/data/localization_manager.h"
#include "game/data/server_data_manager.h"
#include "game/data/server_progress_datas.h"
#include "game/data/tables.h"
#include "game/levels/level_links.h"
#include "game/levels/pick_up_type.h"
#include "game/levels/rewards/battle_item_pool.h"
#include "game/menus/items/day_refresh_data_manager.h"
#include "game/player/accessories/accessories_property.h"
#include "game/player/loadout/main_player_logic.h"
#include "game/player/loadout/weapon_data_info.h"
#include "game/player/vehicle/new_car_controller.h"
#include "game/player/weapons/weapon_property.h"
#include "game/services/ad_mgr.h"
#include "game/services/analytics_services.h"
#include "game/services/audio_manager.h"

BRINDLE_REGISTER_WINDOW(WeaponAccPickWin);
BRINDLE_REGISTER_WINDOW(WeaponAccHealthPickWin);
BRINDLE_REGISTER_WINDOW(SkillPickWin);

using BattleWindows::OnClick;
using BattleWindows::Required;

namespace {
constexpr const char* kIconPackage = "ui://01_Base/";
// Analytics codes of what a health pick took.
constexpr int kCodePassive = 1;
constexpr int kCodeAccessory = 2;
constexpr int kCodeHealth = 3;

// The shared columns of an offered item's display row.
struct DisplayRow {
  // The three pointers lead into the table row instead of copying its text, so a DisplayRow must
  // not outlive that row.
  const std::string* name = nullptr;
  const std::string* dest = nullptr;
  const std::string* icon = nullptr;
  int quality = 0;
};

// The passive skill and accessory group tables have different row types with the same field names,
// so one template reads both. The row comes by reference because the result keeps addresses inside
// it.
template <class Row>
DisplayRow RowView(const Row& row) {
  return {&row.name, &row.dest, &row.icon, row.Quality};
}

// The item type decides which table the ItemID is looked up in. Another type, or an ID without a
// row, gives nullopt, so callers test the result before following its pointers.
std::optional<DisplayRow> DisplayRowOf(const BattleRewardItem& item) {
  if (item.type == BattleRewardItemType::PassiveSkill) {
    if (const auto* row = Table::DataCache::Get<Tablepassiveskills>(item.ItemID)) return RowView(*row);
  } else if (item.type == BattleRewardItemType::WeaponAccessorie) {
    if (const auto* row = Table::DataCache::Get<TableAccessorieGroup>(item.ItemID)) return RowView(*row);
  }
  return std::nullopt;
}

std::string Text(const std::string& key) { return LocalizationManager::I().GetValue(key); }

}  // namespace

// --- What the pick windows share --------------------------------------------------------------

void BattlePickWin::OnShown() {
  UiBase::OnShown();
  BrindleUI::UiManager::Instance().HidePaushWin();
  BattleWindows::ShowBattleScreen(false);
  // SkillPickWin uses this hook to reset the player's passive skills, so that is done before the
  // clock stops.
  BeforePause();
  SceneMgr::I().PaushGameTime(true);
  AudioManager::I().MuteAllSound(true);
}

// The last three calls reverse what OnShown did, so an effect added there needs its counterpart
// here. The pause window that OnShown hid is not brought back.
void BattlePickWin::OnHide() {
  UiBase::OnHide();
  BattleWindows::ShowBattleScreen(true);
  SceneMgr::I().PaushGameTime(false);
  AudioManager::I().MuteAllSound(false);
}

// Skills go to the player's logic and accessories to the car. If the receiver is missing, or the
// item is of another type, nothing is granted.
void BattlePickWin::PickUpItem(const BattleRewardItem& item) {
  if (item.type == BattleRewardItemType::PassiveSkill) {
    if (MainPlayerLogic* player = SceneMgr::I().MainPlayer()) player->PickUpPassiveSkill(item.ItemID);
  } else if (item.type == BattleRewardItemType::WeaponAccessorie) {
    // RecivePickUP takes its value as a float, for a heal's share as well as for an ID. A float
    // holds whole numbers exactly up to 16,777,216, and within that range the group ID arrives
    // unchanged.
    if (NewCarController* car = LevelLinks::Car())
      car->RecivePickUP(PickUpType::WeaponAccessories, static_cast<float>(item.ItemID), "");
  }
}

void BattlePickWin::RemoveFromPools(const BattleRewardItem& item) {
  if (MainPlayerLogic* player = SceneMgr::I().MainPlayer()) player->RemoveBattleItemFromPool(item);
}

void BattlePickWin::InitCurrentWeaponAccessories() {
  auto* list = dynamic_cast<engine::widgets::List*>(GetObjectByName("AccessoriesList"));
  if (!list) return;
  // Emptied before the player and weapon are looked up, so having no weapon shows an empty list
  // and not the rows of an earlier one.
  list->RemoveChildrenToPool();
  MainPlayerLogic* player = SceneMgr::I().MainPlayer();
  const stWeaponDataInfo* weapon = player ? BattleWindows::FirstMountedWeapon(*player) : nullptr;
  if (!weapon) return;
  for (const auto& accessory : weapon->property->AccessoriesPropertys()) {
    // Tested before a row is taken from the pool, so an accessory without a group row leaves no
    // blank entry.
    if (!accessory || !accessory->m_GroupCfg) continue;
    auto* entry = dynamic_cast<engine::widgets::Component*>(list->AddItemFromPool());
    if (!entry) continue;
    if (engine::widgets::Widget* icon = entry->GetChild("ImagLoader"))
      icon->SetIcon(kIconPackage + accessory->m_GroupCfg->icon);
    // The description rides on the row as a std::string, the type the click handlers ask for when
    // they show the tooltip.
    entry->SetData<std::string>(Text(accessory->m_GroupCfg->dest));
  }
}

int BattlePickWin::AdPicksLeft() {
  // The reset comes before the read, so that a count from an earlier day is not the one offered.
  DayRefreshDataMananger::I().ResetDayRefreshData();
  return ServerDataManager::I().DayRefreshData().AdAccAllPickCount;
}

// Subtracts without a floor: the callers have to find the count above zero first, as OnPickAll and
// OnPickBoth do.
void BattlePickWin::SpendAdPick() {
  ServerDatas::ServerDayRefreshData& day = ServerDataManager::I().DayRefreshData();
  day.AdAccAllPickCount -= 1;
  day.SaveData();
}

void BattlePickWin::ShowAdOffer(bool offered, int left) {
  // Page names are plain text and their case matters: the window's controller takes "True" or
  // "False", the button's own takes "true".
  BattleWindows::ControllerOf(*this, "Ad").SetSelectedPage(offered ? "True" : "False");
  if (!offered) return;
  // Casting the address gives null, not an exception, when the widget is no component; the offer
  // page then shows without a count.
  auto* button = dynamic_cast<engine::widgets::Component*>(&Required(*this, "AD_Btn"));
  if (!button) return;
  if (engine::widgets::Controller* ad = button->GetController("AD")) ad->SetSelectedPage("true");
  if (engine::widgets::Widget* count = button->GetChild("adcount")) count->SetText(std::to_string(left));
}

// --- WeaponAccPickWin ----------------------------------------------------------------------------

void WeaponAccPickWin::OnInit() {
  BattlePickWin::OnInit();
  // A cast to a reference throws std::bad_cast on a widget of the wrong type. Both list members
  // are therefore set once OnInit returns, and later methods use them unchecked.
  AccessorieList = &dynamic_cast<engine::widgets::List&>(Required(*this, "Acc_Btn"));
  CurrentAccList = &dynamic_cast<engine::widgets::List&>(Required(*this, "AccessoriesList"));
  AccessorieList->onClickItem.Add(this, [this](engine::widgets::EventContext& context) {
    if (!context.item) return;
    // SetAccessories stores the shared pointer itself on the row, so the handler must ask for
    // BattleRewardPtr, not for the item type.
    if (const BattleRewardPtr* item = context.item->Data<BattleRewardPtr>(); item && *item) OnPick(**item);
  });
  CurrentAccList->onClickItem.Add(this, [](engine::widgets::EventContext& context) {
    if (!context.item) return;
    if (const std::string* text = context.item->Data<std::string>()) context.item->stage().ShowTooltip(*text);
  });
  OnClick(*this, "Skip_Btn", [this] { Hide(); });
  OnClick(*this, "Get_Btn", [this] {
    // Only an offer of one puts its item on the button.
    if (ItemDatas.size() == 1 && ItemDatas.front()) OnPick(*ItemDatas.front());
  });
  OnClick(*this, "AD_Btn", [this] { OnPickAll(); });
  // The handler flips IsShowTips and does not read the page, so flag and page agree only while
  // each change made by the player runs it once.
  BattleWindows::ControllerOf(*this, "AccExplain").onChanged.Add(this, [this](engine::widgets::Controller&) {
    OnClickShowTips();
  });
}

void WeaponAccPickWin::OnShown() {
  BattlePickWin::OnShown();
  // Hiding leaves IsShowTips as it was, so the page is restored from it. If this change ran the
  // onChanged handler, the flag just read would be flipped.
  BattleWindows::ControllerOf(*this, "AccExplain").SetSelectedPage(IsShowTips ? "true" : "false", false);
  if (IsShowTips) ShowAccTips();
}

void WeaponAccPickWin::SetAccessories(const std::vector<BattleRewardPtr>& items, bool bHighLevel, bool IsUseAdPick) {
  (void)bHighLevel;
  // With nothing to choose the window closes at once, since staying open would hold the battle
  // paused.
  if (items.empty()) {
    BLog::LogError("挂件拾取界面出错,挂件数量出错 count:0");
    Hide();
    return;
  }
  // Null entries are dropped and the others copied into new objects. Later changes to the caller's
  // items do not reach the window, and the loops over ItemDatas can dereference each entry.
  ItemDatas.clear();
  for (const BattleRewardPtr& item : items)
    if (item) ItemDatas.push_back(std::make_shared<BattleRewardItem>(*item));
  InitCurrentWeaponAccessories();
  const int left = AdPicksLeft();
  // The video button needs both the caller's consent and a use left: with IsUseAdPick true and 0
  // left, the page is "False".
  ShowAdOffer(IsUseAdPick && left > 0, left);
  // Counted after null entries are gone: three remaining items select the page "Pick3".
  BattleWindows::ControllerOf(*this, "PickCount").SetSelectedPage("Pick" + std::to_string(ItemDatas.size()));
  // Rows kept from an earlier offer would carry its items.
  AccessorieList->RemoveChildrenToPool();
  for (const BattleRewardPtr& item : ItemDatas) {
    auto* entry = dynamic_cast<engine::widgets::Component*>(AccessorieList->AddItemFromPool());
    if (!entry) continue;
    entry->SetData<BattleRewardPtr>(item);
    const std::optional<DisplayRow> row = DisplayRowOf(*item);
    if (!row && item->type == BattleRewardItemType::WeaponAccessorie)
      BLog::LogError("初始化挂件失败,挂件表没有配 ID:" + std::to_string(item->ItemID));
    // A pooled row still shows an earlier offer's item: one without a display row stays blank.
    if (engine::widgets::Widget* name = entry->GetChild("AccessorisName")) name->SetText(row ? Text(*row->name) : "");
    if (engine::widgets::Widget* icon = entry->GetChild("AccessorisIcon"))
      icon->SetIcon(row ? kIconPackage + *row->icon : "");
    // Quality serves as a page index here, while the health window uses the same number as a page
    // name.
    if (engine::widgets::Controller* quality = entry->GetController("Quality"); quality && row)
      quality->SetSelectedIndex(row->quality);
    if (engine::widgets::Widget* explain = entry->GetChild("AccessorisExplain"))
      explain->SetText(row ? Text(*row->dest) : "");
  }
  // OnShown may have run before these rows existed, so open tips are applied again to the new
  // ones.
  if (IsShowTips) ShowAccTips();
}

// Clearing ItemDatas at the end also disarms Get_Btn, which picks only while exactly one item is
// held.
void WeaponAccPickWin::OnPick(const BattleRewardItem& item) {
  // The item outlives the list it came from.
  const BattleRewardItem taken = item;
  Hide();
  PickUpItem(taken);
  RemoveFromPools(taken);
  ItemDatas.clear();
}

void WeaponAccPickWin::OnPickAll() {
  // The video ends some time after this method returns, so the callback holds a Ref and asks it
  // for the window again. If the window is gone, nothing is granted.
  engine::Ref<WeaponAccPickWin> self(this);
  ADMgr::I().ShowRewardedVideo(
      [self](bool earned) {
        WeaponAccPickWin* win = self.Get();
        // The count is read anew, as it may have changed since the offer was shown. Without a
        // reward or a use left, the window stays open and nothing is spent.
        if (!win || !earned || ServerDataManager::I().DayRefreshData().AdAccAllPickCount == 0) return;
        // The copied vector shares ownership of the items, so the loop does not depend on what
        // hiding does to the window's list.
        const std::vector<BattleRewardPtr> items = win->ItemDatas;
        win->Hide();
        // Every item leaves the pools as a single pick would take it.
        for (const BattleRewardPtr& item : items) {
          PickUpItem(*item);
          RemoveFromPools(*item);
        }
        win->ItemDatas.clear();
        // One use pays for the whole offer: three items taken with 2 uses left leave 1.
        SpendAdPick();
      },
      "Acc");
}

void WeaponAccPickWin::OnClickShowTips() {
  IsShowTips = !IsShowTips;
  ShowAccTips();
}

// Passes the window's current page name on to each row, so the "Explain" controllers need pages
// named like those of "AccExplain".
void WeaponAccPickWin::ShowAccTips() {
  const std::string page = BattleWindows::ControllerOf(*this, "AccExplain").selectedPage();
  for (size_t i = 0; i < AccessorieList->numChildren(); ++i)
    if (auto* entry = dynamic_cast<engine::widgets::Component*>(AccessorieList->GetChildAt(i)))
      if (engine::widgets::Controller* explain = entry->GetController("Explain")) explain->SetSelectedPage(page);
}

// --- WeaponAccHealthPickWin --------------------------------------------------------------------

void WeaponAccHealthPickWin::OnInit() {
  BattlePickWin::OnInit();
  CurrentAccList = &dynamic_cast<engine::widgets::List&>(Required(*this, "AccessoriesList"));
  CurrentAccList->onClickItem.Add(this, [](engine::widgets::EventContext& context) {
    if (!context.item) return;
    if (const std::string* text = context.item->Data<std::string>()) context.item->stage().ShowTooltip(*text);
  });
  OnClick(*this, "btn_top", [this] { OnPickItem(); });
  OnClick(*this, "btn_bottom", [this] { OnPickHealth(); });
  OnClick(*this, "AD_Btn", [this] { OnPickBoth(); });
  OnClick(*this, "return", [this] { Hide(); });
}

std::string WeaponAccHealthPickWin::PercentText(float share) {
  char text[32];
  // The float 0.3 widens to about 0.3000000119, and times 100 that is 30.00000119. Seven
  // significant digits round the tail away and leave "30"; 0.125 gives "12.5".
  std::snprintf(text, sizeof text, "%.7g", static_cast<double>(share) * 100);
  return std::string(text) + "%";
}

void WeaponAccHealthPickWin::SetAccessories(const BattleRewardItem& item, float healthValue) {
  InitCurrentWeaponAccessories();
  const int left = AdPicksLeft();
  ShowAdOffer(left > 0, left);
  // Stored before the table lookup, so an item without a display row can still be picked.
  pickItem = std::make_shared<BattleRewardItem>(item);
  if (const std::optional<DisplayRow> row = DisplayRowOf(item)) {
    Required(*this, "ACC_explain").SetText(Text(*row->dest));
    auto* offer = dynamic_cast<engine::widgets::Component*>(&Required(*this, "Btn_Acc"));
    if (offer) {
      if (engine::widgets::Widget* name = offer->GetChild("AccessorisName")) name->SetText(Text(*row->name));
      if (engine::widgets::Widget* icon = offer->GetChild("AccessorisIcon")) icon->SetIcon(kIconPackage + *row->icon);
      // The page is chosen by name: quality 3 selects the page called "3", whatever its index.
      if (engine::widgets::Controller* quality = offer->GetController("Quality"))
        quality->SetSelectedPage(std::to_string(row->quality));
    }
  } else if (item.type == BattleRewardItemType::WeaponAccessorie) {
    BLog::LogError("挂件加载失败 ID:" + std::to_string(item.ItemID));
  }
  HealthValue = healthValue;
  Required(*this, "ItemCount").SetText(PercentText(healthValue));
}

// Anything that is not an accessory is reported with the passive skill code. Before an offer the
// result is empty.
std::string WeaponAccHealthPickWin::ItemCode() const {
  if (!pickItem) return {};
  const int code = pickItem->type == BattleRewardItemType::WeaponAccessorie ? kCodeAccessory : kCodePassive;
  return std::to_string(code) + ":" + std::to_string(pickItem->ItemID);
}

void WeaponAccHealthPickWin::Heal() const {
  // The share goes out unscaled: 0.3 is sent as 0.3, not as 30.
  if (NewCarController* car = LevelLinks::Car()) car->RecivePickUP(PickUpType::Health, HealthValue, "");
}

void WeaponAccHealthPickWin::OnPickItem() {
  // Holds the item across Hide. Without one the window still closes, but nothing is granted or
  // reported.
  const BattleRewardPtr item = pickItem;
  Hide();
  if (!item) return;
  PickUpItem(*item);
  RemoveFromPools(*item);
  AnalyticsServices::I().BoxSelect(false, ItemCode());
}

void WeaponAccHealthPickWin::OnPickHealth() {
  Hide();
  Heal();
  // Reports the raw share, not the percentage on screen: a heal of 0.3 gives "3:0.3".
  AnalyticsServices::I().BoxSelect(false, std::to_string(kCodeHealth) + ":" + fmt::format("{}", HealthValue));
}

void WeaponAccHealthPickWin::OnPickBoth() {
  // Tested before the video starts, so nobody watches one without a use left to pay for both
  // rewards.
  if (ServerDataManager::I().DayRefreshData().AdAccAllPickCount == 0) return;
  engine::Ref<WeaponAccHealthPickWin> self(this);
  ADMgr::I().ShowRewardedVideo(
      [self](bool earned) {
        WeaponAccHealthPickWin* win = self.Get();
        if (!win || !earned) return;
        const BattleRewardPtr item = win->pickItem;
        win->Hide();
        if (item) {
          PickUpItem(*item);
          RemoveFromPools(*item);
        }
        win->Heal();
        SpendAdPick();
        // The first argument separates this from the single picks, which pass false. Accessory 105
        // with a heal of 0.3 is reported as "2:105,3:0.3".
        AnalyticsServices::I().BoxSelect(
            true, win->ItemCode() + "," + std::to_string(kCodeHealth) + ":" + fmt::format("{}", win->HealthValue));
      },
      "HealthAcc");
}

// --- SkillPickWin --------------------------------------------------------------------------------

void SkillPickWin::OnInit() {
  BattlePickWin::OnInit();
  SkillList = &dynamic_cast<engine::widgets::List&>(Required(*this, "Acc_Btn_Btn"));
  SkillList->onClickItem.Add(this, [this](engine::widgets::EventContext& context) {
    if (!context.item) return;
    const uint32_t* id = context.item->Data<uint32_t>();
    if (!id) return;
    // The ID lives on the list row, so it is copied before Hide can affect that row.
    const uint32_t skill = *id;
    Hide();
    if (MainPlayerLogic* player = SceneMgr::I().MainPlayer()) player->PickUpPassiveSkill(skill);
  });
  OnClick(*this, "AD_Btn", [this] { OnBtnClose(); });
  BattleWindows::ControllerOf(*this, "Ad").SetSelectedPage("False");
}

void SkillPickWin::BeforePause() {
  // Runs at each showing, whether or not a skill is picked afterwards.
  if (MainPlayerLogic* player = SceneMgr::I().MainPlayer()) player->ResetAllPassiveSkill();
}

void SkillPickWin::PickSkills(const std::vector<uint32_t>& SkillIDs) {
  if (SkillIDs.empty()) {
    BLog::LogError("打开选被动技能界面时,被动技能列表为空!不应该啊!");
    Hide();
    return;
  }
  SkillList->RemoveChildrenToPool();
  for (uint32_t id : SkillIDs) {
    const Tablepassiveskills* row = Table::DataCache::Get<Tablepassiveskills>(id);
    // Skipped before a row is taken from the pool, so the list can be shorter than SkillIDs.
    if (!row) continue;
    auto* entry = dynamic_cast<engine::widgets::Component*>(SkillList->AddItemFromPool());
    if (!entry) continue;
    if (engine::widgets::Widget* name = entry->GetChild("SkillName")) name->SetText(Text(row->name));
    if (engine::widgets::Widget* dest = entry->GetChild("SkillDest")) dest->SetText(Text(row->dest));
    if (engine::widgets::Widget* icon = entry->GetChild("Icon")) icon->SetIcon(kIconPackage + row->icon);
    // The click handler set up in OnInit asks for exactly uint32_t, so the two types must change
    // together.
    entry->SetData<uint32_t>(id);
  }
}
