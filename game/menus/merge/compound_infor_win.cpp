/*
 * Shows what a merge has brought by setting the old item's values beside the new one's. One call
 * of SetItemInfo fills everything: maximum levels and name for both kinds, then the weapon or
 * equip values on the matching page of "State", then icon and quality. Items without table data,
 * or of another kind, hide the window instead.
 */
#include "engine/widgets/kinds.h"
#include "game/core/blog.h"
#include "game/data/localization_manager.h"
#include "game/data/tables.h"
#include "game/menus/hub/base_win.h"
#include "game/menus/iteminfo/item_format.h"
#include "game/menus/merge/compound_win.h"

BRINDLE_REGISTER_WINDOW(CompoundInforWin);

using engine::widgets::Component;
using engine::widgets::Controller;
using engine::widgets::Widget;

void CompoundInforWin::OnInit() {
  UiBase::OnInit();
  if (Widget* apply = GetObjectByName("apply")) apply->onClick.Add(this, [this] { OnBtnClose(); });
}

void CompoundInforWin::SetItemInfo(const ItemPtr& oldItem, const ItemPtr& newItem) {
  // Both table rows are checked here once, so the code below can read ItemCfg without asking
  // again.
  if (!oldItem || !newItem || !oldItem->ItemCfg || !newItem->ItemCfg) {
    Hide();
    return;
  }
  // A widget that the panel lacks is passed over, so one missing text does not stop the rest.
  auto text = [this](const char* name, const std::string& value) {
    if (Widget* widget = GetObjectByName(name)) widget->SetText(value);
  };
  auto& language = LocalizationManager::I();
  text("Level_Value_old", std::to_string(oldItem->ItemCfg->ItemMaxLevel));
  text("level_Value", std::to_string(newItem->ItemCfg->ItemMaxLevel));
  text("ItemName", language.GetValue(newItem->ItemCfg->ItemName));
  Controller* state = UiCtrls.count("State") ? UiCtrls.at("State") : nullptr;
  // The new item's kind decides for both, and the old item is then looked up in the same table.
  switch (newItem->Type()) {
    case eBagItemType::Weapon: {
      if (state) state->SetSelectedPage("weapon");
      auto weaponText = [&](const ItemPtr& item, const char* attack, const char* crit) {
        const TableWeapon* row = Table::DataCache::Get<TableWeapon>(item->ItemCfg->CorrelationID);
        if (!row) return;
        // Attack is the base plus the growth per level: base 100, growth 5 and level 10 give 150.
        text(attack, iteminfo::Fixed(row->baseHurt + row->levelHurtValue * item->ItemLevel, 1));
        // critHurt is the share on top of a normal hit, so 0.5 becomes (0.5 + 1) * 100 and shows
        // as "150%". The cast cuts off any fraction.
        text(crit, std::to_string(static_cast<int>((row->critHurt + 1) * 100)) + "%");
      };
      weaponText(oldItem, "ATK_Value_old", "CRITD_Value_old");
      weaponText(newItem, "ATK_Value", "CRITD_Value");
      break;
    }
    case eBagItemType::Equip: {
      if (state) state->SetSelectedPage("equip");
      auto value = [](const ItemPtr& item) {
        const TableEquip* row = Table::DataCache::Get<TableEquip>(item->ItemCfg->CorrelationID);
        // An equip without a table row shows 0, whereas a weapon without one leaves its texts
        // alone.
        return row ? row->BaseParam + row->LevelParams * item->ItemLevel : 0.0f;
      };
      text("EquMain_Value", iteminfo::Fixed(value(newItem), 1));
      text("EquMain_Value_old", iteminfo::Fixed(value(oldItem), 1));
      const TableEquip* fresh = Table::DataCache::Get<TableEquip>(newItem->ItemCfg->CorrelationID);
      const TableEquip* old = Table::DataCache::Get<TableEquip>(oldItem->ItemCfg->CorrelationID);
      if (fresh) text("EquMain", language.GetValue(fresh->ParamName));
      if (fresh) text("EquSide", language.GetValue(fresh->AdditionalPropertyDest));
      if (old) text("EquSide_old", language.GetValue(old->AdditionalPropertyDest));
      break;
    }
    default:
      BLog::LogError("物品合成出错！用于合成的道具类型不对");
      Hide();
      return;
  }
  if (Widget* icon = GetObjectByName("Icon")) BaseWin::SetItemInfo(*icon, newItem->ItemUniqueID, true);
  // The quality level serves directly as the page index, so the pages of "state" have to stand in
  // the order of the levels.
  for (auto [name, item] : {std::pair{"quality_old", oldItem}, std::pair{"quality_new", newItem}})
    if (auto* quality = GetObjectByName<Component>(name))
      if (Controller* c = quality->GetController("state")) c->SetSelectedIndex(item->ItemCfg->ItemQualityLevel);
}
