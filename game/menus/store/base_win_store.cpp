// The hub's store page and the buttons that lead to it.
#include <algorithm>

#include "engine/widgets/kinds.h"
#include "game/core/panel_manager.h"
#include "game/data/localization_manager.h"
#include "game/data/tables.h"
#include "game/menus/hub/base_win.h"
#include "game/menus/items/day_refresh_data_manager.h"
#include "game/menus/store/chest_item_win.h"

using engine::widgets::Component;
using engine::widgets::Controller;
using engine::widgets::EventContext;
using engine::widgets::Widget;

namespace {

BrindleUI::UiBase* ShowInCurrentPanel(const std::string& name) {
  BrindleUI::PanelBase* panel = BrindleUI::PanelManager::Instance().CurrentScene();
  return panel ? panel->ShowWindow(name) : nullptr;
}

}  // namespace

void BaseWin::WireStore() {
  // Binds a BaseWin method to the widget at a path and passes over a path that the layout does not
  // have.
  auto click = [this](const std::string& path, void (BaseWin::*handler)()) {
    if (Widget* widget = Find(path)) widget->onClick.Add(this, handler);
  };
  click("OutsideStore", &BaseWin::OnClickShowStore);
  click("Btn_Glod/Btn_add", &BaseWin::OnAddGoldClick);
  click("Btn_Gem/Btn_add", &BaseWin::OnAddGemClick);
  click("Btn_Energy/Btn_add", &BaseWin::OnAddStrengthClick);
  // Once per hub window: the fill adds a click handler to every row.
  InitStore();
}

// Fills the offers already placed in the store layout; no widget is created. A row whose
// UiObjectName is empty or not found is skipped, so table and layout may differ.
void BaseWin::InitStore() {
  auto* store = dynamic_cast<Component*>(GetObjectByName("Store"));
  if (!store) return;
  for (const TableStore& row : Table::DataCache::GetTable<TableStore>()) {
    if (row.UiObjectName.empty()) continue;
    auto* offer = dynamic_cast<Component*>(store->FindPath(row.UiObjectName));
    if (!offer) continue;
    // The controller's page order must match the storeType numbers, since the value is used
    // directly as the page index.
    if (Controller* type = offer->GetController("type")) type->SetSelectedIndex(row.storeType);
    const auto& text = LocalizationManager::I();
    if (Widget* title = offer->GetChild("title")) title->SetText(text.GetValue(row.name));
    if (!row.dest.empty())
      if (Widget* dest = offer->GetChild("dest")) dest->SetText(text.GetValue(row.dest));
    // storeType 2 is store::kChest, and a chest offer has its picture in a child of its own.
    if (Widget* icon = offer->GetChild(row.storeType == 2 ? "IconChest" : "icon"))
      icon->SetIcon("ui://02_BaseWin/" + row.icon);
    if (Widget* price = offer->GetChild("PriceTitle")) price->SetText(std::to_string(row.Price));
    if (Widget* money = offer->GetChild("MoneyIcon")) money->SetIcon("ui://01_Base/" + row.MoneyIcon);
    // All offers share one click handler, so each carries its row ID for OnStoreBtnClick to read
    // back from the sender.
    offer->SetData<uint32_t>(row.ID);
    offer->onClick.Add(this, &BaseWin::OnStoreBtnClick);
  }
}

void BaseWin::OnStoreBtnClick(EventContext& context) {
  Widget* offer = context.sender;
  const uint32_t* storeID = offer ? offer->Data<uint32_t>() : nullptr;
  if (!storeID) return;
  // The ID is copied out of the widget's data before another window is opened.
  const uint32_t id = *storeID;
  if (auto* window = dynamic_cast<ChestItemWin*>(ShowInCurrentPanel("ChestItemWin"))) window->SetStoreInfo(id);
}

void BaseWin::OnClickShowStore() {
  // Without the change notice: the showroom camera stays where it is.
  if (Controller* pages = Ctrl(kPages)) pages->SetSelectedPage("Store", false);
}

namespace {

// Opens the store page if needed and scrolls to one offer. With a scroll range of 600, an offer at
// y 250 scrolls to 250 and one at 900 stops at 600.
void ShowStoreAt(BaseWin& hub, Controller* pages, const std::string& offer) {
  // Unlike OnClickShowStore, this does not pass false for the change notice, and it leaves the
  // page alone when the store is already open.
  if (pages && pages->selectedPage() != "Store") pages->SetSelectedPage("Store");
  auto* store = dynamic_cast<Component*>(hub.GetObjectByName("Store"));
  Widget* target = store ? store->GetChild(offer) : nullptr;
  if (!target) return;
  // The offer's top edge at the top of the page, as far as the page scrolls.
  store->SetScrollPosition({0, std::clamp(target->position().y, 0.0f, store->ScrollRange().y)});
}

}  // namespace

void BaseWin::OnAddGoldClick() { ShowStoreAt(*this, Ctrl(kPages), "Gold01"); }
void BaseWin::OnAddGemClick() { ShowStoreAt(*this, Ctrl(kPages), "Gem01"); }

void BaseWin::OnAddStrengthClick() {
  // The first opening of a day offers the day's purchases afresh.
  DayRefreshDataMananger::I().ResetDayRefreshData();
  // BuyEnergyWin copies the day's remaining counts when it is shown, so the reset has to come
  // first or it would offer yesterday's counts.
  ShowInCurrentPanel("BuyEnergyWin");
}
