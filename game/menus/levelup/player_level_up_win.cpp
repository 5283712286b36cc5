/*
 * Turns one award row into list entries and grants the items in the same pass, then starts a
 * tutorial guide when the window hides. InitUI stores the row in NewGuideAwardData, and OnHide
 * reads the guide id from it, so the row must be set before the window closes. Showing and hiding
 * also send the scene mask event, with true and false in turn.
 */
#include "game/menus/levelup/player_level_up_win.h"

#include <charconv>
#include <string>

#include "engine/widgets/kinds.h"
#include "game/core/event_manager.h"
#include "game/core/panel_manager.h"
#include "game/core/scriptling_extents.h"
#include "game/core/ui_manager.h"
#include "game/data/data_cache.h"
#include "game/data/localization_manager.h"
#include "game/data/server_data_manager.h"
#include "game/data/server_main_player_data.h"
#include "game/data/tables.h"
#include "game/menus/items/item_manager.h"
#include "game/menus/signin/award_grants.h"
#include "game/menus/tutorial/guide_win.h"

BRINDLE_REGISTER_WINDOW(PlayerLevelUpWin);

using BrindleUI::EventManager;
using BrindleUI::GameEventType;
using engine::widgets::Component;
using engine::widgets::Widget;

namespace {

// Succeeds only if the number uses up the whole text: "12" passes, while "12x", " 12", an empty
// text and a value too large for T fail. After a failure out may still have been changed, as with
// "12x", so callers must not use it then.
template <class T>
bool ParseWhole(std::string_view text, T& out) {
  const char* end = text.data() + text.size();
  auto [at, error] = std::from_chars(text.data(), end, out);
  return error == std::errc() && at == end;
}

// A weapon's picture comes from its own table row, reached through CorrelationID. An empty result
// means there is no picture, and FillEntry then sets no icon.
std::string ItemPicture(const TableItem& item) {
  switch (static_cast<eBagItemType>(item.ItemType)) {
    case eBagItemType::Item:
    case eBagItemType::Equip: return item.Itemicon;
    case eBagItemType::Weapon:
      if (const auto* weapon = Table::DataCache::Get<TableWeapon>(item.CorrelationID)) return weapon->weaponIcon;
      return {};
    default: return {};
  }
}

// An entry names what is given above its description; the special award has a
// description alone.
void FillEntry(Component& entry, const std::string& picture, const std::string& name, const std::string& detail,
               int count) {
  if (Widget* icon = entry.GetChild("Icon"); icon && !picture.empty()) icon->SetIcon("ui://01_Base/" + picture);
  if (Widget* title = entry.GetChild("name")) {
    title->SetVisible(!name.empty());
    title->SetText(name);
  }
  if (Widget* text = entry.GetChild("detail")) text->SetText(detail);
  if (Widget* amount = entry.GetChild("ItemCount")) {
    // Amounts of 1 and below show no number. The special award passes 0 and so never shows one.
    amount->SetVisible(count > 1);
    if (count > 1) amount->SetText(ItemManager::GetItemCountString(count));
  }
}

}  // namespace

void PlayerLevelUpWin::OnInit() {
  UiBase::OnInit();
  AwardList = GetObjectByName<engine::widgets::List>("Award");
  if (Widget* back = GetObjectByName("return")) back->onClick.Add(this, [this] { OnBtnClose(); });
}

void PlayerLevelUpWin::InitUI(uint32_t id) {
  const TableNewGuideAward* row = Table::DataCache::Get<TableNewGuideAward>(id);
  if (AwardList) AwardList->RemoveChildrenToPool();
  if (!row) {
    Hide();
    return;
  }
  NewGuideAwardData = row;
  const LocalizationManager& texts = LocalizationManager::I();
  if (Widget* condition = GetObjectByName("NewPlayerCondition")) condition->SetText(texts.GetValue(row->Dest));
  int count = 0;
  auto addEntry = [this, &count](const std::string& picture, const std::string& name, const std::string& detail,
                                 int amount) {
    // Counted before the list is checked, so the total stands for awards and not for widgets made.
    ++count;
    if (!AwardList) return;
    if (auto* entry = dynamic_cast<Component*>(AwardList->AddItemFromPool()))
      FillEntry(*entry, picture, name, detail, amount);
  };
  if (!row->AwardItems.empty())
    for (std::string_view award : ScriptlingExtents::Split(row->AwardItems, ';')) {
      const auto parts = ScriptlingExtents::Split(award, ',');
      uint32_t itemID = 0;
      int amount = 0;
      // An entry must be exactly "id,amount". In "1001,5;1002" the first gives five of item 1001,
      // and the second is skipped for having one part; a skipped entry does not stop the ones
      // after it.
      if (parts.size() != 2 || !ParseWhole(parts[0], itemID) || !ParseWhole(parts[1], amount)) continue;
      const TableItem* item = Table::DataCache::Get<TableItem>(itemID);
      if (!item) continue;
      addEntry(ItemPicture(*item), texts.GetValue(item->ItemName), texts.GetValue(item->ItemDest), amount);
      // Grant is called on every pass through here, so a second InitUI for the same row calls it
      // again.
      menus_awards::Grant(itemID, amount);
    }
  if (row->SpecialAwardType == 1) {
    addEntry(row->SpecialAwardIcon, {}, texts.GetValue(row->SpecialAwardDest), 0);
    auto& player = ServerDataManager::I().MainPlayerData();
    // The flag is set before SaveData so that the save includes it.
    player.EnableCarSkill = true;
    player.SaveData();
  }
  // The pages are named by number, and the special award counts too: two items and a special award
  // select page "3".
  if (engine::widgets::Controller* pages = UiCtrls.count("AwardCount") ? UiCtrls.at("AwardCount") : nullptr)
    pages->SetSelectedPage(std::to_string(count));
}

void PlayerLevelUpWin::OnShown() {
  EventManager::DispatchEvent<bool>(GameEventType::ShowSceneUIMask, true);
  UiBase::OnShown();
}

void PlayerLevelUpWin::OnHide() {
  UiBase::OnHide();
  EventManager::DispatchEvent<bool>(GameEventType::ShowSceneUIMask, false);
  // A guide id of 0 means that no guide follows. The mask event above has been sent by then in
  // either case.
  if (!NewGuideAwardData || NewGuideAwardData->NewGuideID == 0) return;
  // The overlay takes the player on from the award to what it unlocked.
  GuideWin::Begin(NewGuideAwardData->NewGuideID);
}
