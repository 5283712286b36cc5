// The item slot that every menu window shows, and the award window.
#include <limits>

#include "engine/widgets/kinds.h"
#include "engine/widgets/stage.h"
#include "game/core/panel_manager.h"
#include "game/core/scene_mgr.h"
#include "game/core/ui_manager.h"
#include "game/data/localization_manager.h"
#include "game/data/tables.h"
#include "game/menus/hub/award_win.h"
#include "game/menus/hub/base_win.h"
#include "game/menus/items/item_manager.h"

using engine::widgets::Button;
using engine::widgets::Component;
using engine::widgets::Controller;
using engine::widgets::EventContext;
using engine::widgets::Widget;

namespace {

// Accepts null, so lookups can be chained: a slot without its "Icon" component gives null at the
// end instead of a crash.
Widget* ChildOf(Widget* widget, std::string_view name) {
  auto* component = dynamic_cast<Component*>(widget);
  return component ? component->GetChild(name) : nullptr;
}

// The slot's inner "Icon" component, which holds the picture, quality, count and level.
Component* Face(Widget& slot) { return dynamic_cast<Component*>(ChildOf(&slot, "Icon")); }

// Quality first; then the picture of stackables, equipment and weapons. Other
// kinds, and a weapon without its row, keep the picture the slot had.
void SetPictureAndQuality(Widget& slot, const TableItem& row) {
  Component* face = Face(slot);
  if (!face) return;
  if (Controller* quality = face->GetController("Quality")) quality->SetSelectedIndex(row.ItemQualityLevel);
  // The picture loader is also called "Icon", one level below the component that Face returns.
  Widget* loader = face->GetChild("Icon");
  if (!loader) return;
  switch (static_cast<eBagItemType>(row.ItemType)) {
    case eBagItemType::Item:
    case eBagItemType::Equip: loader->SetIcon("ui://01_Base/" + row.Itemicon); break;
    // A weapon's picture is not taken from its item row: CorrelationID leads to the row in the
    // weapon table that names it.
    case eBagItemType::Weapon:
      if (const auto* weapon = Table::DataCache::Get<TableWeapon>(row.CorrelationID))
        loader->SetIcon("ui://01_Base/" + weapon->weaponIcon);
      break;
    default: break;
  }
}

void ShowCount(Widget& slot, int count) {
  Widget* text = ChildOf(Face(slot), "ItemCount");
  if (!text) return;
  // Hidden for 1 and below, so a single item shows no number. Setting the visibility both ways
  // also corrects a slot reused from a pool.
  text->SetVisible(count > 1);
  if (count > 1) text->SetText(BaseWin::GetShortCountString(count));
}

void ShowLevel(Widget& slot, bool shown, int level) {
  Component* face = Face(slot);
  if (!face) return;
  if (Widget* text = face->GetChild("ItemLevel")) {
    text->SetVisible(shown);
    if (shown) text->SetText(std::to_string(level));
  }
  if (Widget* mark = face->GetChild("Level")) mark->SetVisible(shown);
}

// Owned by the slot itself, so a slot reused from a list's pool gets it once.
void MakeClickable(Widget& com) {
  // Removes every click handler the slot itself owns, so code that adds its own handler to a slot
  // should use another owner.
  com.onClick.RemoveOwner(&com);
  com.onClick.Add(&com, &BaseWin::OnItemClick);
}

}  // namespace

// Integer division cuts rather than rounds: 999 stays "999", 1999 becomes "1k" and 2,000,000,000
// becomes "2t". The largest int has to be tested before the last line, which would otherwise turn
// 2,147,483,647 into "2t".
std::string BaseWin::GetShortCountString(int count) {
  if (count < 1000) return std::to_string(count);
  if (count < 1'000'000) return std::to_string(count / 1000) + "k";
  if (count < 1'000'000'000) return std::to_string(count / 1'000'000) + "m";
  if (count == std::numeric_limits<int32_t>::max()) return "...";
  return std::to_string(count / 1'000'000'000) + "t";
}

void BaseWin::SetItemInfo(Widget& com, uint32_t itemID, int itemcount, bool needclick) {
  const TableItem* row = Table::DataCache::Get<TableItem>(itemID);
  if (!row) return;
  if (needclick && dynamic_cast<Button*>(&com)) {
    // A reward need not be in the bag, so the slot carries a whole item built from the table ID
    // and count instead of an ID to look up.
    com.SetData<ItemPtr>(std::make_shared<ItemBase>(itemID, 0, 1, itemcount));
    MakeClickable(com);
  }
  SetPictureAndQuality(com, *row);
  ShowCount(com, itemcount);
  ShowLevel(com, false, 0);
}

void BaseWin::SetItemInfo(Widget& com, uint32_t ItemUniqueID, bool needClick) {
  const ItemPtr item = ItemManager::I().GetItem(ItemUniqueID);
  if (!item || !item->ItemCfg) return;
  if (needClick && dynamic_cast<Button*>(&com)) {
    // Only the ID is kept, so a click shows the item as it is at that moment. The stored type must
    // stay uint32_t, because OnItemClick asks for exactly that.
    com.SetData<uint32_t>(ItemUniqueID);
    MakeClickable(com);
  }
  SetPictureAndQuality(com, *item->ItemCfg);
  ShowCount(com, item->ItemCount);
  ShowLevel(com, true, item->ItemLevel);
}

void BaseWin::SetItemInfoEx(Widget& com, uint32_t itemID) {
  if (const TableItem* row = Table::DataCache::Get<TableItem>(itemID)) SetPictureAndQuality(com, *row);
}

void BaseWin::OnItemClick(EventContext& context) {
  Widget* button = context.sender;
  if (!dynamic_cast<Button*>(button) || !button->HasData()) return;
  ItemPtr item;
  bool temporary = false;
  // The type of the stored data tells the kinds of slot apart: a ready item, an equipment item, or
  // a unique ID. Data of another type leaves the item null, and the click does nothing.
  if (ItemPtr* described = button->Data<ItemPtr>()) {
    item = *described;
  } else if (auto* equip = button->Data<std::shared_ptr<EquipItemBase>>()) {
    item = *equip;
  } else if (uint32_t* unique = button->Data<uint32_t>()) {
    item = ItemManager::I().GetItem(*unique);
  }
  if (!item) return;
  temporary = item->ItemUniqueID == 0;
  const SceneBase* mode = SceneMgr::I().CurrentScene();
  const bool battle = mode && mode->IsBattleScene();
  // Without an item window in the game the description shows as in battle.
  if (!battle && BrindleUI::FindWindowClass("ItemInforWin")) {
    BrindleUI::UiManager::Instance().ShowItemInfo(item, -1, false, temporary);
    return;
  }
  if (item->ItemCfg) button->stage().ShowTooltip(LocalizationManager::I().GetValue(item->ItemCfg->ItemDest));
}

void BaseWin::GetAwards(const std::vector<uint32_t>& itemids, const std::vector<int32_t>& counts,
                        std::function<void()> callback) {
  BrindleUI::PanelBase* panel = BrindleUI::PanelManager::Instance().CurrentScene();
  // Without a current panel nothing opens, and the callback is not run.
  if (!panel) return;
  if (auto* window = dynamic_cast<AwardWin*>(panel->ShowWindow("AwardWin")))
    window->SetAwardItems(itemids, counts, std::move(callback));
}

// --- The award window ----------------------------------------------------------------

BRINDLE_REGISTER_WINDOW(AwardWin);

void AwardWin::OnInit() {
  UiBase::OnInit();
  for (const char* name : {"Btn_Award", "Mask_Award"})
    if (Widget* close = GetObjectByName(name)) close->onClick.Add(this, [this] { OnBtnClose(); });
}

void AwardWin::OnShown() { UiBase::OnShown(); }

void AwardWin::SetAwardItems(const std::vector<uint32_t>& items, const std::vector<int32_t>& counts,
                             std::function<void()> callback) {
  // Stored before the checks, so closing the window still runs it when items and counts differ in
  // number or the list is absent.
  GetAwardCallback = std::move(callback);
  if (items.empty() || items.size() != counts.size()) return;
  auto* list = GetObjectByName<engine::widgets::List>("Award");
  if (!list) return;
  // Empties the list first, so a second call while the window is open replaces the awards instead
  // of adding to them.
  list->RemoveChildrenToPool();
  for (size_t i = 0; i < items.size(); ++i)
    if (Widget* slot = list->AddItemFromPool()) BaseWin::SetItemInfo(*slot, items[i], counts[i], true);
}

void AwardWin::OnHide() {
  if (auto* list = GetObjectByName<engine::widgets::List>("Award")) list->RemoveChildrenToPool();
  // Runs once the slots are back in the pool, but before the base class's own hide step. The
  // callback stays set until the next SetAwardItems replaces it.
  if (GetAwardCallback) GetAwardCallback();
  UiBase::OnHide();
}
