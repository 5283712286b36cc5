// The garage's pilot card, the vehicle list with its unlock panel, and the
// model view that opens for a newly won skin.
#include "engine/widgets/kinds.h"
#include "engine/widgets/stage.h"
#include "game/core/blog.h"
#include "game/core/common_function.h"
#include "game/core/event_manager.h"
#include "game/core/panel_manager.h"
#include "game/core/ui_pages.h"
#include "game/data/localization_manager.h"
#include "game/data/server_data_manager.h"
#include "game/data/tables.h"
#include "game/menus/hub/base_win.h"
#include "game/menus/items/item_manager.h"
#include "game/menus/pilot/mesh_view_win.h"
#include "game/menus/scene_main_ui.h"
#include "game/player/loadout/driver_property.h"
#include "game/player/loadout/main_player_logic.h"

using engine::widgets::Component;
using engine::widgets::Controller;
using engine::widgets::EventContext;
using engine::widgets::List;
using engine::widgets::Text;
using engine::widgets::Widget;

namespace {

using BrindleUI::SetControllerPage;

constexpr const char* kCard = "EquipmentWin/PilotCard";

// Does nothing for null or for a widget that is not a Text, so callers can pass the result of
// GetChild unchecked.
void SetVar(Widget* widget, const std::string& name, const std::string& value) {
  if (auto* text = dynamic_cast<Text*>(widget)) text->SetVar(name, value);
}

void SetShown(Widget* widget, bool shown) {
  if (widget) widget->SetVisible(shown);
}

std::string Translated(const std::string& key) { return LocalizationManager::I().GetValue(key); }

}  // namespace

void BaseWin::WirePilotPages() {
  if (auto* card = dynamic_cast<Component*>(Find(kCard))) {
    if (Widget* up = card->GetChild("LevelUpBtn")) up->onClick.Add(this, &BaseWin::OnClickPilotLevelUpBtn);
    if (Widget* skill = card->GetChild("skill1")) skill->onClick.Add(this, &BaseWin::OnPilotSkill1Click);
    // The met need counts keep the package's colour.
    if (Widget* count = card->GetChild("Item1Count")) {
      // Must run before UpdateDriverLevelUpItem first paints a count red: read after that, red
      // would become the colour of met needs too. The colour of this one count serves both places.
      const auto colours = count->colors();
      if (!colours.empty()) DriverItemColor = colours.front();
    }
  }
  if (Widget* confirm = Find("EquipmentWin/OutsideMech/Btn_Confirm"))
    confirm->onClick.Add(this, &BaseWin::OnSelectCarBtnClick);
}

// --- The vehicle list ----------------------------------------------------------------------

void BaseWin::InitCarList() {
  // The list is looked up once and its click handler added with it, so repeated calls refill the
  // rows without adding a second handler. While the list cannot be found, each call tries again.
  if (!mechlist) {
    mechlist = dynamic_cast<List*>(Find("EquipmentWin/MechList"));
    if (!mechlist) return;
    mechlist->onClickItem.Add(this, &BaseWin::OnMechlistItemClick);
  }
  UpdateCarList();
}

void BaseWin::UpdateCarList() {
  MainPlayerLogic* player = MainPlayer();
  if (!mechlist || !player) return;
  mechlist->RemoveChildrenToPool();
  const int current = ServerDataManager::I().MainPlayerData().CurrentRoleIndex;
  for (size_t i = 0; i < player->CarCfgList.size(); ++i) {
    const TableCar* car = player->CarCfgList[i];
    auto* item = dynamic_cast<Component*>(mechlist->AddItemFromPool());
    // The row has already been added when a null car entry is skipped, which keeps row positions
    // equal to car indices; SelectCarByData picks its row by that index.
    if (!item || !car) continue;
    SetControllerPage(item, "Active", static_cast<int>(i) == current ? "true" : "false");
    if (Widget* icon = item->GetChild("icon")) icon->SetIcon("ui://02_BaseWin/" + car->CarUIImage);
    if (Widget* name = item->GetChild("ActivedText")) name->SetText(Translated(car->VehicleName));
    // OnMechlistItemClick reads this back as int, so the type has to match. It is written on each
    // refill, because a pooled row may have stood for another car.
    item->SetData<int>(static_cast<int>(i));
    // Each row is named by the car's place in the list.
    item->SetName("Car" + std::to_string(i + 1));
  }
}

void BaseWin::SelectCarByData() {
  MainPlayerLogic* player = MainPlayer();
  if (!player) return;
  auto& profile = ServerDataManager::I().MainPlayerData();
  // The answer decides which way the selection is copied: true takes the profile's indices into
  // this window, false hands the window's own indices to the player with skin 0. A missing current
  // role counts as skin 0.
  if (player->SelectCarByData()) {
    CurrentSelectCarIndex = profile.CurrentRoleIndex;
    CurrentSelectCarSkinIndex = profile.CurrentRole() ? profile.CurrentRole()->CarAppearanceIndex : 0;
    CurrentSelectDriverIndex = profile.CurrentDriverIndex;
  } else {
    // A new game: the first pilot and the first car are saved here.
    player->SelectCarDriverByIndex(CurrentSelectDriverIndex, 0);
    player->SelectCarByIndex(CurrentSelectCarIndex, 0);
  }
  // The list may not be built yet, or hold fewer rows than the index needs; then no row is marked
  // and the rest still runs.
  if (mechlist && CurrentSelectCarIndex < mechlist->numItems())
    if (auto* row = dynamic_cast<engine::widgets::Button*>(mechlist->GetChildAt(CurrentSelectCarIndex)))
      row->SetSelected(true);
  SelectCar(CurrentSelectCarIndex);
  SelectDriver(CurrentSelectDriverIndex);
  RefreshWeaponPanel();
  SetWeaponSlotPosition();
}

void BaseWin::SelectCar(int index) {
  // Previews a car without taking it. The panel has three states: the car in use hides all three
  // widgets, a car that can be taken shows the confirm button, and any other shows the error
  // button with its unlock condition.
  CurrentSelectCarIndex = index;
  auto& profile = ServerDataManager::I().MainPlayerData();
  auto* outside = dynamic_cast<Component*>(Find("EquipmentWin/OutsideMech"));
  Widget* confirm = outside ? outside->GetChild("Btn_Confirm") : nullptr;
  Widget* error = outside ? outside->GetChild("Btn_SelectError") : nullptr;
  Widget* tips = outside ? outside->GetChild("Mechtips") : nullptr;
  MainPlayerLogic* player = MainPlayer();
  int skin = 0;
  if (index == profile.CurrentRoleIndex) {
    skin = profile.CurrentRole() ? profile.CurrentRole()->CarAppearanceIndex : 0;
    SetShown(confirm, false);
    SetShown(error, false);
    SetShown(tips, false);
  } else if (player && (player->HasCarDataByIndex(index) || index == static_cast<int>(profile.RoleList.size()))) {
    // A saved car, or the next one, which taking it adds to the saved cars.
    SetShown(confirm, true);
    // With two entries in RoleList, index 2 lands here as the next car, while index 3 does so only
    // if HasCarDataByIndex accepts it.
    SetShown(error, false);
    SetShown(tips, false);
  } else {
    SetShown(confirm, false);
    SetShown(error, true);
    SetShown(tips, true);
    const TableCar* car = player && index >= 0 && index < static_cast<int>(player->CarCfgList.size())
                              ? player->CarCfgList[static_cast<size_t>(index)]
                              : nullptr;
    if (tips && car) tips->SetText(Translated(car->Condition));
  }
  // The car in use previews its saved skin; any other starts at skin 0. This call is also what
  // brings the car itself into the scene, since SelectSkin passes car and skin together.
  SelectSkin(skin);
}

void BaseWin::SelectSkin(int index) {
  CurrentSelectCarSkinIndex = index;
  if (SceneMainUI* scene = Scene()) scene->SelectRobotSkin(CurrentSelectCarIndex, index);
}

void BaseWin::OnMechlistItemClick(EventContext& context) {
  if (const int* index = context.item ? context.item->Data<int>() : nullptr) SelectCar(*index);
}

void BaseWin::OnSelectCarBtnClick() {
  MainPlayerLogic* player = MainPlayer();
  if (!player) return;
  player->SelectCarByIndex(CurrentSelectCarIndex, CurrentSelectCarSkinIndex);
  // The choice raises no event: the showroom, the list, the panel and the card follow here.
  if (SceneMainUI* scene = Scene()) scene->ResetPlayer();
  UpdateCarList();
  // Run again after the choice so that the comparison uses the profile's present CurrentRoleIndex:
  // if the choice was taken, the confirm button goes away and the skin is read from the profile.
  SelectCar(CurrentSelectCarIndex);
  RefreshWeaponPanel();
  SetWeaponSlotPosition();
  ResetUpgradeBtn();
}

void BaseWin::OnSkinListItemClick(EventContext& context) {
  if (const int* index = context.item ? context.item->Data<int>() : nullptr) SelectSkin(*index);
}

namespace {

void ChangeSection(BaseWin& hub, SceneMainUI* scene, const char* page, MainUISceneType camera) {
  // Switches the panel page and the scene's view in one place, to keep the two in step for all
  // three sections. Without a scene just the page changes.
  auto* outside = dynamic_cast<Component*>(BaseWin::GetUiObject("BaseWin/EquipmentWin/OutsideMech"));
  SetControllerPage(outside, "CharacterSetion", page);
  (void)hub;
  if (scene) scene->ChangeUIScene(static_cast<int>(camera));
}

}  // namespace

void BaseWin::OnChangeTeam() { ChangeSection(*this, Scene(), "Team", MainUISceneType::MainUISceneType_Team); }
void BaseWin::OnChangeMech() { ChangeSection(*this, Scene(), "Mech", MainUISceneType::MainUISceneType_SelectRobot); }
void BaseWin::OnChangePilot() { ChangeSection(*this, Scene(), "Pilot", MainUISceneType::MainUISceneType_SelectDriver); }

// --- The pilot card ------------------------------------------------------------------------

void BaseWin::SelectDriver(int index) {
  CurrentSelectDriverIndex = index;
  // The card is filled from player->CurrentDriver, so it can describe the pilot in use and no
  // other. For a different index the choice is remembered and the card stays as it is.
  if (index != ServerDataManager::I().MainPlayerData().CurrentDriverIndex) return;
  MainPlayerLogic* player = MainPlayer();
  auto* card = dynamic_cast<Component*>(Find(kCard));
  if (!player || !player->CurrentDriver || !card) return;
  const Property::DirverProperty& pilot = *player->CurrentDriver;
  if (pilot.m_table) {
    if (Widget* icon = card->GetChild("PilotIcon")) icon->SetIcon("ui://02_BaseWin/" + pilot.m_table->icon);
    if (Widget* name = card->GetChild("PilotNameTitle")) name->SetText(Translated(pilot.m_table->name));
  }
  SetVar(card->GetChild("PilotLV"), "LV", std::to_string(pilot.CurrentLevel));
  // The casts cut off the fraction: 12.9 shows as 12.
  if (Widget* w = card->GetChild("WeaponCount")) w->SetText(std::to_string(static_cast<int>(pilot.AttackValue)));
  if (Widget* w = card->GetChild("LifeCount")) w->SetText(std::to_string(static_cast<int>(pilot.HpValue)));
  if (Widget* w = card->GetChild("SkillCount")) w->SetText(std::to_string(static_cast<int>(pilot.SkillValue)));
  // The question is put for the next level: at level 9 the pilot is asked about 10, and a yes
  // switches the card to Max.
  SetControllerPage(card, "State", pilot.IsMaxLevel(pilot.CurrentLevel + 1) ? "Max" : "LevelUp");
  ReflushDriverSkill();
}

void BaseWin::ReflushDriverSkill() {
  MainPlayerLogic* player = MainPlayer();
  auto* card = dynamic_cast<Component*>(Find(kCard));
  if (!player || !player->CurrentDriver || !card) return;
  const Property::DirverProperty& pilot = *player->CurrentDriver;
  auto* skill1 = card->GetChild<Component>("skill1");
  Widget* skill2 = card->GetChild("skill2");
  if (pilot.CurrentSkill1ID == 0) {
    SetShown(skill1, false);
    SetShown(skill2, false);
    return;
  }
  const TablePlayerSkills* row = Table::DataCache::Get<TablePlayerSkills>(pilot.CurrentSkill1ID);
  if (!row || !skill1) return;
  skill1->SetVisible(true);
  if (Widget* icon = skill1->GetChild("icon")) icon->SetIcon("ui://01_Base/" + row->SkillIcon);
  SetVar(skill1->GetChild("LV."), "count", std::to_string(pilot.SkillLevel));
  UpdateDriverLevelUpItem();
  std::string key;
  std::map<std::string, std::string> vars = {{"curSkillName", Translated(row->SkillName)},
                                             {"curSkillDest", Translated(row->SkillDes)}};
  // With a next skill, the tooltip sets it beside the current one and names the pilot level that
  // brings it; without one, a shorter template is used. A next id that has no table row returns
  // early, and the earlier tooltip stays.
  if (pilot.NextSkillID != 0) {
    const TablePlayerSkills* next = Table::DataCache::Get<TablePlayerSkills>(pilot.NextSkillID);
    if (!next) return;
    key = "DriverSkillTips";
    vars["curSkillLevel"] = std::to_string(row->SkillLevel);
    vars["nextDriverLevel"] = std::to_string(pilot.NextSkillLevelUpLevel);
    vars["nextSkillName"] = Translated(next->SkillName);
    vars["nextSkillLevel"] = std::to_string(next->SkillLevel);
    vars["nextSkillDest"] = Translated(next->SkillDes);
  } else {
    key = "DriverMaxSkillTips";
  }
  // The finished text is kept on the widget, and OnPilotSkill1Click reads it back as std::string,
  // so nothing has to be built at the click.
  skill1->SetData<std::string>(Common::CommonFunction::ReplaceStringByTemplateVars(Translated(key), vars));
}

void BaseWin::UpdateDriverLevelUpItem() {
  MainPlayerLogic* player = MainPlayer();
  auto* card = dynamic_cast<Component*>(Find(kCard));
  if (!player || !player->CurrentDriver || !card || !player->CurrentDriver->m_CurrentLevelCfg) return;
  const TableDriverLevel& cost = *player->CurrentDriver->m_CurrentLevelCfg;
  // Ids and counts are read in pairs, so the shorter list decides: two ids with one count make one
  // need. The card has two places, so 0 needs or more than 2 hide both and log an error.
  const size_t needs = std::min(cost.NeedItemIDs.size(), cost.NeedItemCounts.size());
  Widget* icons[2] = {card->GetChild("LevelUpItem1Icon"), card->GetChild("LevelUpItem2Icon")};
  Widget* counts[2] = {card->GetChild("Item1Count"), card->GetChild("Item2Count")};
  if (needs != 1 && needs != 2) {
    for (int k = 0; k < 2; ++k) {
      SetShown(icons[k], false);
      SetShown(counts[k], false);
    }
    BLog::LogDeal(fmt::format("设置驾驶员升级道具出错，道具数量不匹配 Length：{}", cost.NeedItemIDs.size()),
                  BLogLevel::Error);
    return;
  }
  // Both places are set each time, so one hidden for a single need comes back when a later level
  // has two.
  for (size_t k = 0; k < 2; ++k) {
    SetShown(icons[k], k < needs);
    SetShown(counts[k], k < needs);
  }
  for (size_t k = 0; k < needs; ++k) {
    const TableItem* item = Table::DataCache::Get<TableItem>(cost.NeedItemIDs[k]);
    if (!item) continue;
    if (icons[k]) icons[k]->SetIcon("ui://01_Base/" + item->Itemicon);
    const int owned = ItemManager::I().GetItemCount(cost.NeedItemIDs[k]);
    const int needed = cost.NeedItemCounts[k];
    SetVar(counts[k], "ItemGet", ItemManager::GetItemCountString(owned));
    SetVar(counts[k], "ItemNeed", ItemManager::GetItemCountString(needed));
    // Owning exactly enough counts as met: 5 of 5 keeps the package colour, 4 of 5 turns red.
    if (counts[k]) counts[k]->SetColor(owned < needed ? engine::Color(1, 0, 0, 1) : DriverItemColor);
  }
}

void BaseWin::RefreshDriverUI(Property::DriverFlushData data) {
  auto* card = dynamic_cast<Component*>(Find(kCard));
  // The two parts are independent, and one call can run both. The gain texts and the LevelUP
  // transition need an attack gain of at least 1, and SelectDriver then redraws the totals; a
  // skill level-up alone redraws the skill and plays its arrow.
  if (data.attackvalue >= 1 && card) {
    SetVar(card->GetChild("LifeCountAdd"), "Life", std::to_string(data.hpvalue));
    SetVar(card->GetChild("WeaponCountAdd"), "Weapon", std::to_string(data.attackvalue));
    SetVar(card->GetChild("SkillCountAdd"), "Skill", std::to_string(data.skillvalue));
    if (auto* levelUp = card->GetTransition("LevelUP")) levelUp->Play();
    SelectDriver(CurrentSelectDriverIndex);
  }
  if (data.isSklllLevelUp) {
    ReflushDriverSkill();
    auto* skill1 = card ? card->GetChild<Component>("skill1") : nullptr;
    if (auto* arrow = skill1 ? skill1->GetTransition("ArrowShow") : nullptr) arrow->Play();
  }
}

void BaseWin::OnClickPilotLevelUpBtn() {
  auto* card = dynamic_cast<Component*>(Find(kCard));
  // The transition doubles as a brake: clicks are dropped while LevelUP plays, so level-ups come
  // one animation at a time. A card without the transition lets each click through.
  if (auto* levelUp = card ? card->GetTransition("LevelUP") : nullptr; levelUp && levelUp->playing()) return;
  if (MainPlayerLogic* player = MainPlayer()) player->DriverLevelUp();
}

void BaseWin::OnPilotSkill1Click() {
  auto* card = dynamic_cast<Component*>(Find(kCard));
  Widget* skill1 = card ? card->GetChild("skill1") : nullptr;
  // ReflushDriverSkill puts the text here; until it has, or if the text is empty, the click shows
  // nothing.
  const std::string* tip = skill1 ? skill1->Data<std::string>() : nullptr;
  if (tip && !tip->empty()) stage().ShowTooltip(*tip);
}

void BaseWin::OnGetCarSkin(uint32_t carID, uint32_t skinID) {
  (void)carID;
  const TableCarAppearance* skin = Table::DataCache::Get<TableCarAppearance>(skinID);
  if (!skin) return;
  BrindleUI::PanelBase* panel = BrindleUI::PanelManager::Instance().CurrentScene();
  // The window opens on the panel that is current at this moment. With no panel, or if what comes
  // back is not a MeshViewWin, no model is set.
  if (auto* view = panel ? dynamic_cast<MeshViewWin*>(panel->ShowWindow("MeshViewWin")) : nullptr)
    view->SetModel(skin->RobotModel);
}
