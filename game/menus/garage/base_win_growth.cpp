// The garage's "Base" sub-page: the robot's level, its three combat values and
// the growth upgrade. One upgrade spends every needed item of the next growth
// row, or nothing, and raises the three growth levels and the car level by
// one. The values count up or down to their new numbers while a small marker
// with the change flies out beside them.
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

#include "engine/animation/tween.h"
#include "engine/base/value.h"
#include "engine/scene/application.h"
#include "engine/widgets/kinds.h"
#include "game/core/blog.h"
#include "game/core/scene_seams.h"
#include "game/core/ui_manager.h"
#include "game/data/localization_manager.h"
#include "game/data/server_data_manager.h"
#include "game/data/tables.h"
#include "game/menus/hub/base_win.h"
#include "game/menus/items/item_manager.h"
#include "game/player/loadout/car_property.h"
#include "game/player/loadout/driver_property.h"
#include "game/player/loadout/main_player_logic.h"
#include "game/player/weapons/weapon_property.h"
#include "game/services/analytics_services.h"

using engine::widgets::Component;
using engine::widgets::Controller;
using engine::widgets::List;
using engine::widgets::Text;
using engine::widgets::Widget;

namespace {

// "id,count;id,count": entries without exactly two fields are skipped.
std::vector<std::pair<uint32_t, int>> ParseNeeds(const std::string& text) {
  // "7,20;9,3" gives the pairs (7, 20) and (9, 3), in the order of the text.
  std::vector<std::pair<uint32_t, int>> needs;
  if (text.empty()) return needs;
  for (std::string_view entry : engine::Split(text, ';')) {
    const auto fields = engine::Split(entry, ',');
    if (fields.size() != 2) continue;
    int64_t id = 0, count = 0;
    // An entry with a field that is not a number is dropped like one with a wrong field count, so
    // it asks for nothing.
    if (!engine::ParseInt(fields[0], id) || !engine::ParseInt(fields[1], count)) continue;
    needs.emplace_back(static_cast<uint32_t>(id), static_cast<int>(count));
  }
  return needs;
}

// Combat values shown in the menus are truncated toward zero; a value beyond
// the 32-bit range (a table that divides by zero) shows as its bound.
int32_t Truncate(float value) {
  // NaN has to be caught first: it compares false with both bounds and would reach the cast, which
  // is undefined for it.
  if (std::isnan(value)) return 0;
  // As a float the upper bound rounds up to 2147483648, one more than an int32_t holds, so the
  // test must include equality.
  if (value >= static_cast<float>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
  if (value <= static_cast<float>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}

// The Hp level stands for all three growth levels, which an upgrade raises together. Without
// growth data or an Hp entry the level is 0 and row 1 is next; at level 4 it is row 5. Null means
// either no current role or no further row.
const TableCarGrowthLevel* NextGrowthRow() {
  const auto& role = ServerDataManager::I().MainPlayerData().CurrentRole();
  if (!role) return nullptr;
  int level = 0;
  if (role->RoleGrowthAllDatas) {
    auto hp = role->RoleGrowthAllDatas->find(eCarGrowthType::Hp);
    if (hp != role->RoleGrowthAllDatas->end()) level = hp->second.GrowthLevel;
  }
  return Table::DataCache::Get<TableCarGrowthLevel>(level + 1);
}

}  // namespace

// Finds the upgrade widgets and registers the change markers. AddValueInfos is appended to and not
// emptied here, so this must run only once for a window.
void BaseWin::InitGrowth() {
  Component* garage = Garage();
  if (!garage) return;
  UpGradeItemList = dynamic_cast<List*>(garage->GetChild("ItemList"));
  if (Widget* upgrade = garage->FindPath("Btn_UpGrade/Upgrade_Button"))
    upgrade->onClick.Add(this, [this] { OnClickUpgrade(); });
  if (Widget* refused = garage->GetChild("Btn_UpGradeF")) refused->onClick.Add(this, [this] { OnClickUpGradeFail(); });
  LocalizationManager& texts = LocalizationManager::I();
  const std::string hp = texts.GetValue("Equip_1001_ParamName");
  const std::string weapon = texts.GetValue("Equip_1003_ParamName");
  const std::string skill = texts.GetValue("Equip_1002_ParamName");
  // Five rounds of six markers make 30 entries. Within a kind, the marker with the lower number
  // comes first and is therefore the first to be reused.
  for (int i = 1; i <= 5; ++i) {
    const std::string n = std::to_string(i);
    AddValueInfo(eCarGrowthType::Hp, "add1-" + n, hp, true);
    AddValueInfo(eCarGrowthType::WeaponAttack, "add2-" + n, weapon, true);
    AddValueInfo(eCarGrowthType::SkillAttack, "add3-" + n, skill, true);
    AddValueInfo(eCarGrowthType::Hp, "Minus1-" + n, hp, false);
    AddValueInfo(eCarGrowthType::WeaponAttack, "Minus2-" + n, weapon, false);
    AddValueInfo(eCarGrowthType::SkillAttack, "Minus3-" + n, skill, false);
  }
}

// A marker missing from the layout still gets an entry, with a null UiCom that OnAddPlayerProperty
// passes over.
void BaseWin::AddValueInfo(eCarGrowthType type, const std::string& name, const std::string& propertyName, bool isAdd) {
  Component* garage = Garage();
  auto* marker = garage ? dynamic_cast<Component*>(garage->GetChild(name)) : nullptr;
  AddPropertyValueInfo info;
  info.PropertyType = static_cast<int32_t>(type);
  info.isAdd = isAdd;
  info.UiCom = marker;
  // The property's name is written once here; a fly-out later changes only the amount.
  if (marker)
    if (Widget* title = marker->GetChild(isAdd ? "Add_Title" : "Minus_Title")) title->SetText(propertyName);
  AddValueInfos.push_back(info);
}

// --- The upgrade ---------------------------------------------------------------------------------

void BaseWin::ResetUpgradeBtn() {
  Component* garage = Garage();
  if (!garage) return;
  // From here on the next row's cost is only displayed and compared with what is owned; nothing is
  // spent until OnClickUpgrade.
  const TableCarGrowthLevel* row = NextGrowthRow();
  if (UpGradeItemList) UpGradeItemList->RemoveChildrenToPool();
  // At the last growth row there is nothing to pay and nothing to raise.
  bool ready = row != nullptr;
  ItemManager& items = ItemManager::I();
  // Without a row the cost text is empty, the loop does not run and ready stays false.
  for (const auto& [id, need] : ParseNeeds(row ? row->ResourceNeed : std::string())) {
    const int owned = items.GetItemCount(id);
    // Gold is written on both upgrade buttons and gets no cell in the cost list.
    if (id == ItemManager::GoldItemID) {
      const std::string text = ItemManager::GetItemCountString(need);
      if (Widget* gold = garage->FindPath("Btn_UpGradeF/GoldCount")) gold->SetText(text);
      if (Widget* gold = garage->FindPath("Btn_UpGrade/Upgrade_Button/GoldCount")) gold->SetText(text);
      if (owned < need) ready = false;
      continue;
    }
    const TableItem* item = Table::DataCache::Get<TableItem>(id);
    if (!item) {
      BLog::LogError("ResetUpgradeBtn error 道具没找到 id:{}", id);
      continue;
    }
    // The shortage is noted before a cell is fetched, so a missing list or cell cannot make the
    // upgrade look affordable.
    if (owned < need) ready = false;
    auto* cost = UpGradeItemList ? dynamic_cast<Component*>(UpGradeItemList->AddItemFromPool()) : nullptr;
    if (!cost) continue;
    if (auto* count = dynamic_cast<Text*>(cost->GetChild("UpgradCount")))
      count->SetVars(
          {{"Have", ItemManager::GetItemCountString(owned)}, {"Need", ItemManager::GetItemCountString(need)}});
    if (Widget* icon = cost->GetChild("Icon")) icon->SetIcon("ui://01_Base/" + item->Itemicon);
  }
  // Whether the cost is covered is known only after the last entry, so the button page and the
  // cell colors are set afterwards. Owning all the gold but 3 of 5 parts gives "FALSE".
  if (Controller* update = garage->GetController("Update")) update->SetSelectedPage(ready ? "TRUE" : "FALSE", false);
  if (UpGradeItemList)
    for (size_t i = 0; i < UpGradeItemList->numChildren(); ++i)
      if (auto* cost = dynamic_cast<Component*>(UpGradeItemList->GetChildAt(i)))
        if (Controller* color = cost->GetController("color")) color->SetSelectedPage(ready ? "gray" : "red", false);
}

// Checks and pays in two passes. If the second of two entries falls short, the first has not been
// spent yet. An empty cost passes and takes nothing.
bool BaseWin::CheckRoleGrowthNeedItems(const std::string& itemstr) {
  const auto needs = ParseNeeds(itemstr);
  ItemManager& items = ItemManager::I();
  for (const auto& [id, need] : needs)
    if (items.GetItemCount(id) < need) return false;
  for (const auto& [id, need] : needs) items.UseItemByTableID(id, need);
  return true;
}

// Pays for the next growth row and, once paid, raises the levels, saves them, recomputes the car
// and redraws the values, in that order.
void BaseWin::OnClickUpgrade() {
  const TableCarGrowthLevel* row = NextGrowthRow();
  if (!row) {
    BLog::LogError("是不是满级了，表里找不到下一级数据了！");
    return;
  }
  const int next = row->level;
  if (!CheckRoleGrowthNeedItems(row->ResourceNeed)) {
    BLog::LogError("机器人等级不够,金币不足!");
  } else {
    AnalyticsServices::I().Tap_RobotUpgrade(next);
    auto& player = ServerDataManager::I().MainPlayerData();
    // The role needs no null check: NextGrowthRow returns a row only if there is a current role.
    const auto& role = player.CurrentRole();
    role->UpgradeGrowthData(eCarGrowthType::Hp);
    role->UpgradeGrowthData(eCarGrowthType::WeaponAttack);
    role->UpgradeGrowthData(eCarGrowthType::SkillAttack);
    role->CarLevel += 1;
    // Saved after all four levels are raised, so the stored record never holds only some of them.
    player.SaveData();
    // The stat panel reads its values from the car's properties, so they are recomputed before the
    // refresh; the other way round it would show the old numbers.
    if (MainPlayerLogic* loadout = MainPlayer()) loadout->ResetCarPropertyByGrowthData();
    RefreshRolePanel();
  }
  // Runs whether or not the payment went through: the button shows the following level's cost, or
  // the present shortage again.
  ResetUpgradeBtn();
}

void BaseWin::OnClickUpGradeFail() { BrindleUI::UiManager::Instance().ShowPopupMessage("Tips_101"); }

// --- The stat panel ------------------------------------------------------------------------------

void BaseWin::RefreshRolePanel() {
  MainPlayerLogic* player = MainPlayer();
  // Without a car controller the panel keeps its last numbers.
  if (!player || !player->_CarController()) return;
  Component* garage = Garage();
  const auto& role = ServerDataManager::I().MainPlayerData().CurrentRole();
  if (garage && role)
    if (Widget* level = garage->GetChild("lvCount")) level->SetText(std::to_string(role->CarLevel));
  SetPlayerHpValue();
  SetPlayerWeaponValue();
  SetPlayerSkillValue();
}

void BaseWin::SetPlayerHpValue() {
  const Property::CarProperty* car = MainPlayer() ? MainPlayer()->CarProperty() : nullptr;
  if (car) ShowStatValue("hpValue", eCarGrowthType::Hp, Truncate(car->MaxHP()));
}

void BaseWin::SetPlayerSkillValue() {
  const Property::CarProperty* car = MainPlayer() ? MainPlayer()->CarProperty() : nullptr;
  if (car) ShowStatValue("sAtkValue", eCarGrowthType::SkillAttack, Truncate(car->SkillAttack));
}

void BaseWin::SetPlayerWeaponValue() {
  ShowStatValue("wAtkValue", eCarGrowthType::WeaponAttack, GetPlayerWeaponAtkValue());
}

// Gathers the figures of the mounted weapons and adds the car's bonus and the driver's attack
// through RobotDMG. A missing car row, role or driver counts as 0 in its place; without a player
// the result is 0.
int32_t BaseWin::GetPlayerWeaponAtkValue() {
  MainPlayerLogic* player = MainPlayer();
  if (!player) return 0;
  const Property::CarProperty* car = player->CarProperty();
  const float rate = car && car->m_carCfg ? car->m_carCfg->WeaponAttackRate : 0.0f;
  const auto& role = ServerDataManager::I().MainPlayerData().CurrentRole();
  const float carLevel = role ? static_cast<float>(role->CarLevel) : 0.0f;
  // The bonus is cut to a whole number before it enters the sum: a rate of 2.5 at car level 3 with
  // 10 from growth is 17.5 and counts as 17.
  const int carBonus = Truncate(rate * carLevel + player->GetCarGrowthData(eCarGrowthType::WeaponAttack));
  std::vector<MountedWeaponFigures> figures;
  for (const auto& [mount, data] : player->CarweaponDatas()) {
    (void)mount;
    // Empty mounts and weapons without a table row add no entry.
    if (data.weaponID == 0 || !data.property || !data.property->m_WeaponCfg) continue;
    const TableWeapon& w = *data.property->m_WeaponCfg;
    figures.push_back({w.baseHurt, w.levelHurtValue, w.carHurtCorrectionValue, data.property->weaponLevel});
  }
  // The same sum the battle start reports as the robot's damage.
  return RobotDMG(figures, carBonus, player->CurrentDriver ? player->CurrentDriver->AttackValue : 0.0f);
}

// Shows a value in its block, counting from the number on screen. The text widget's own data holds
// that number, so no separate field has to be kept in step with it.
void BaseWin::ShowStatValue(const std::string& block, eCarGrowthType type, int32_t value) {
  Component* garage = Garage();
  auto* stat = garage ? dynamic_cast<Component*>(garage->GetChild(block)) : nullptr;
  Widget* text = stat ? stat->GetChild("value") : nullptr;
  if (!text) return;
  const int32_t* shown = text->Data<int32_t>();
  // The first value is written at once, with no count and no marker, because there is nothing to
  // compare it with.
  if (!shown) {
    text->SetText(std::to_string(value));
    text->SetData<int32_t>(value);
    return;
  }
  // Copied because the count overwrites the widget's data, while the starting number is still
  // needed for the marker.
  const int32_t old = *shown;
  if (old == value) return;
  // The first use of a block creates an inactive tween; holding it by reference stores the new
  // tween under that block's name.
  engine::Tween& running = statTweens_[block];
  if (running.IsActive()) {
    // A count still running is re-aimed at the new number; it shows no second marker.
    BLog::LogError("iskillFalse");
    running.ChangeEndValue(static_cast<float>(value));
    return;
  }
  // The count runs for half a second, so the widget is held by a Ref and looked up again at each
  // step in case it has gone.
  engine::Ref<Widget> target(text);
  // The getter and the setter share this float, which keeps the fraction between steps while the
  // widget shows whole numbers.
  auto current = std::make_shared<float>(static_cast<float>(old));
  running = engine::Application::Current().Service<engine::Tweens>().To(
      this, [current] { return *current; },
      [current, target](float v) {
        *current = v;
        if (Widget* t = target.Get()) {
          t->SetData<int32_t>(static_cast<int32_t>(v));
          t->SetText(std::to_string(static_cast<int32_t>(v)));
        }
      },
      static_cast<float>(value), 0.5f);
  // The marker shows the change, not the new value: from 100 to 160 it gets 60, from 100 to 88 it
  // gets -12.
  OnAddPlayerProperty(type, value - old);
}

void BaseWin::OnAddPlayerProperty(eCarGrowthType type, int32_t value) {
  if (value == 0) return;
  const bool add = value > 0;
  for (AddPropertyValueInfo& info : AddValueInfos) {
    // The kind, the sign and an existing widget must all match; a rise never uses a minus marker.
    if (info.PropertyType != static_cast<int32_t>(type) || info.isAdd != add || !info.UiCom) continue;
    engine::widgets::Transition* fly = info.UiCom->GetTransitionAt(0);
    // A marker still flying is left to finish and the next one is tried. If all of them are busy,
    // the change shows no marker, though the value still counts.
    if (fly && fly->playing()) continue;
    if (add) {
      if (Widget* amount = info.UiCom->GetChild("AddPoint_Title")) amount->SetText("+ " + std::to_string(value));
    } else if (Widget* amount = info.UiCom->GetChild("MinusPoint_Title")) {
      // A negative number brings its own sign, so only the plus has to be added by hand.
      amount->SetText(std::to_string(value));
    }
    if (fly) fly->Play();
    return;
  }
}
