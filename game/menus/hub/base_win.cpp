/*
 * Runs the main menu hub from button clicks, page changes and events on the bus. OnInit looks up
 * the widgets, attaches the click handlers and registers the listeners; OnShown then restores the
 * saved vehicle and fills the screen, and OnDestroy takes the listeners off. InitMainPlayerData
 * redraws the top bar from the player data in ServerDataManager and passes on to the badges and
 * the stat panel. Page changes end in OnWindowSelected, which tells the scene which view to show.
 * Widgets are found by path, and one that is absent is skipped.
 */
#include "game/menus/hub/base_win.h"

#include <algorithm>

#include "engine/base/value.h"
#include "engine/widgets/kinds.h"
#include "engine/widgets/stage.h"
#include "game/core/blog.h"
#include "game/core/event_manager.h"
#include "game/core/panel_manager.h"
#include "game/core/scene_mgr.h"
#include "game/core/ui_manager.h"
#include "game/data/localization_manager.h"
#include "game/data/server_data_manager.h"
#include "game/data/server_time_manager.h"
#include "game/data/tables.h"
#include "game/menus/hub/award_win.h"
#include "game/menus/hub/hub_calls.h"
#include "game/menus/items/dispatch_strength_manager.h"
#include "game/menus/items/item_manager.h"
#include "game/menus/level/main_ui.h"
#include "game/menus/scene_main_ui.h"

BRINDLE_REGISTER_WINDOW(BaseWin);

using BrindleUI::DelegateCallBack;
using BrindleUI::EventManager;
using BrindleUI::GameEventType;
using engine::widgets::Button;
using engine::widgets::Component;
using engine::widgets::Controller;
using engine::widgets::EventContext;
using engine::widgets::List;
using engine::widgets::ProgressBar;
using engine::widgets::Text;
using engine::widgets::Widget;

namespace {

void SetTextOf(Widget* widget, const std::string& text) {
  if (widget) widget->SetText(text);
}

// With notify false the controller's change listeners do not run; SwitchSubUI needs this because
// it calls OnWindowSelected itself.
void SetPage(Controller* controller, const std::string& page, bool notify = true) {
  if (controller) controller->SetSelectedPage(page, notify);
}

}  // namespace

// --- Lookups ------------------------------------------------------------------------

SceneMainUI* BaseWin::Scene() {
  // The lookup is repeated only while the reference is empty, so after a scene switch a later call
  // can pick up the new main menu. In other scenes the result is null, and callers have to test
  // for it.
  if (!scene_) {
    SceneBase* mode = SceneMgr::I().CurrentScene();
    if (mode && mode->m_CurrentType == eSceneType::eSceneType_MainUI)
      if (auto* menu = dynamic_cast<SceneMainUI*>(mode)) scene_ = engine::Ref<SceneMainUI>(menu);
  }
  // Stale once the mode is destroyed by a scene switch.
  return scene_.Get();
}

MainPlayerLogic* BaseWin::MainPlayer() { return hub::MainPlayer(); }

// The first part is a named object of this window, each further part a child of the one before.
// For "SmallLevel/Back/Back_button" the loop runs twice, for Back and then Back_button. A missing
// part, or a parent that is not a Component, ends the walk with null.
Widget* BaseWin::Find(const std::string& path) const {
  const auto parts = engine::Split(path, '/');
  if (parts.empty()) return nullptr;
  Widget* widget = GetObjectByName(std::string(parts[0]));
  for (size_t i = 1; widget && i < parts.size(); ++i) {
    auto* component = dynamic_cast<Component*>(widget);
    widget = component ? component->GetChild(parts[i]) : nullptr;
  }
  return widget;
}

Controller* BaseWin::Ctrl(const std::string& name) const {
  auto found = UiCtrls.find(name);
  return found == UiCtrls.end() ? nullptr : found->second;
}

// Unlike Find, this starts from a window name, so children begin at index 2. A path of one part,
// such as "BaseWin", names no widget and gives null.
Widget* BaseWin::GetUiObject(const std::string& path) {
  if (path.empty()) return nullptr;
  const auto parts = engine::Split(path, '/');
  if (parts.size() < 2) return nullptr;
  BrindleUI::UiBase* window = BrindleUI::UiManager::Instance().GetWindow(std::string(parts[0]));
  if (!window) return nullptr;
  Widget* widget = window->GetObjectByName(std::string(parts[1]));
  for (size_t i = 2; widget && i < parts.size(); ++i) {
    auto* component = dynamic_cast<Component*>(widget);
    widget = component ? component->GetChild(parts[i]) : nullptr;
  }
  return widget;
}

// --- The window's life ------------------------------------------------------------

void BaseWin::OnInit() {
  UiBase::OnInit();
  // A path that the layout does not have is passed over, and its handler is then not attached.
  auto click = [this](const std::string& path, void (BaseWin::*handler)()) {
    if (Widget* widget = Find(path)) widget->onClick.Add(this, handler);
  };
  if (auto* list = dynamic_cast<List*>(Find("SmallLevel/List_RateUpSkill"))) {
    RateUpSkill = list;
    list->onClickItem.Add(this, &BaseWin::OnClickRateUpSkill);
  }
  click("StartLevel", &BaseWin::OnClickEnterScene);
  click("SmallLevel/StartChapter", &BaseWin::OnClickEnterScene);
  click("Enter", &BaseWin::OnClickEnterArea);
  click("Retun", &BaseWin::OnClickReturnLastArea);
  click("SmallLevel/Start", &BaseWin::OnClickEnterPointLevelScene);
  click("Btn_PlayerInfor", &BaseWin::OnClickPlayerInfoBtn);
  click("sign/sign_button", &BaseWin::OnSignBtnClick);
  click("RandomEnter", &BaseWin::GotoRandomChallengeScene);
  click("SmallLevel/Back/Back_button", &BaseWin::OnClickBackToPlanet);
  click("SmallLevel/UpgradeTip", &BaseWin::OnClickBackToPlanet);
  click("SmallLevel/NewChapter", &BaseWin::OnClickBackToPlanet);
  click("ModeWin/ModeSelect/Model01/BtnEnter", &BaseWin::OnChallengeBtnClick);
  // A page change that notifies reaches OnWindowSelected from here, whoever made it.
  if (Controller* pages = Ctrl(kPages)) pages->onChanged.Add(this, [this] { OnWindowSelected(); });
  StrengthTimeText = dynamic_cast<Text*>(Find("Btn_Energy/TimeCount"));
  // Hidden until OnUpdate finds that stamina is being refilled, so no countdown shows before it
  // has a value.
  if (StrengthTimeText) StrengthTimeText->SetVisible(false);
  InitGarage();
  InitGrowth();
  WirePilotPages();
  WireStore();
  WireTasksAndPass();
  // Last, so that no event reaches a handler before the widgets it writes to have been looked up.
  InitEvents();
}

void BaseWin::OnShown() {
  SetPage(Ctrl("EnterBtnColor"), "empty");
  // The saved vehicle is chosen first, so that the top bar and the stat panel
  // show it from their first drawing on.
  InitCarList();
  SelectCarByData();
  InitMainPlayerData();
  if (SceneMainUI* scene = Scene()) scene->SetLevelInfo(nullptr, 0);
  InitBagByType(WeaponItemList, eBagItemType::Weapon);
  InitUILock();
  InitGuideArrow();
  InitTokenLevel();
  DispatchStrengthManager::I().Init();
  if (SceneMainUI* scene = Scene())
    if (MainUI* overlay = scene->MainUIScript()) overlay->VellumWin = engine::Ref<BaseWin>(this);
  UiBase::OnShown();
}

// The listeners stay registered while the window is hidden, so it goes on following data changes
// until OnDestroy.
void BaseWin::OnHide() { UiBase::OnHide(); }

void BaseWin::OnDestroy() {
  UiBase::OnDestroy();
  RemoveEvents();
}

// Every listener calls back into this window: all go when it does.
template <class... Args>
static void Listen(bool add, GameEventType type, DelegateCallBack<Args...> callback) {
  if (add)
    EventManager::AddListenr(type, std::move(callback));
  else
    EventManager::RemoveListener(type, callback);
}

// One table serves both adding and removing, so the two cannot drift apart. Removal passes a newly
// built delegate, which can be matched only by its object and method, so a new listener belongs
// here as a member function, not as a lambda.
static void Wire(BaseWin* self, bool add) {
  Listen(add, GameEventType::PlayerDataChanged, DelegateCallBack<>(self, &BaseWin::InitMainPlayerData));
  Listen(add, GameEventType::PlayerWeaponChanged, DelegateCallBack<>(self, &BaseWin::RefreshWeaponPanel));
  Listen(add, GameEventType::CreateItem, DelegateCallBack<ItemPtr>(self, &BaseWin::OnResetBag));
  Listen(add, GameEventType::DeleteItem, DelegateCallBack<ItemPtr>(self, &BaseWin::OnResetBag));
  Listen(add, GameEventType::ItemNumChanged, DelegateCallBack<ItemPtr>(self, &BaseWin::OnResetBag));
  Listen(add, GameEventType::ItemLevelChanged, DelegateCallBack<ItemPtr>(self, &BaseWin::OnItemLevelChanged));
  Listen(add, GameEventType::EquipItemLevelUp, DelegateCallBack<ItemPtr>(self, &BaseWin::OnEquipLevelUp));
  Listen(add, GameEventType::SelectLevel,
         DelegateCallBack<std::shared_ptr<LevelInfo>>(self, &BaseWin::SetCurrentLevelInfo));
  Listen(add, GameEventType::FocusLevel, DelegateCallBack<bool>(self, &BaseWin::FocusAreaLevel));
  Listen(add, GameEventType::LevelInitEnd, DelegateCallBack<>(self, &BaseWin::SwitchSubUI));
  Listen(add, GameEventType::LevelInitEnd, DelegateCallBack<>(self, &BaseWin::ShowGuideStepAward));
  Listen(add, GameEventType::SelectBonusLevel,
         DelegateCallBack<int, std::vector<std::shared_ptr<StrongholdStarInfo>>>(self, &BaseWin::SelectBonusLevel));
  Listen(add, GameEventType::SelectLevelStart, DelegateCallBack<>(self, &BaseWin::SelectLevelStart));
  Listen(add, GameEventType::PlantRotateStart, DelegateCallBack<>(self, &BaseWin::PlantRotateStart));
  Listen(add, GameEventType::PlantActiveLevel, DelegateCallBack<>(self, &BaseWin::ActivePlantLevel));
  Listen(add, GameEventType::DriverDataChange,
         DelegateCallBack<Property::DriverFlushData>(self, &BaseWin::RefreshDriverUI));
  Listen(add, GameEventType::GetCarSkin, DelegateCallBack<uint32_t, uint32_t>(self, &BaseWin::OnGetCarSkin));
  Listen(add, GameEventType::TokenExpChange, DelegateCallBack<>(self, &BaseWin::InitTokenLevel));
}

void BaseWin::InitEvents() { Wire(this, true); }
void BaseWin::RemoveEvents() { Wire(this, false); }

void BaseWin::OnUpdate() {
  UiBase::OnUpdate();
  if (!StrengthTimeText) return;
  // Both must hold: offline, or with no stamina to refill, the label is hidden and its old text
  // left alone.
  const bool counting =
      ServerTimeManager::I().IsPlayerOnLine() && ServerDataManager::I().MainPlayerData().IsNeedDisPatchStrength();
  StrengthTimeText->SetVisible(counting);
  if (counting)
    StrengthTimeText->SetText(ServerTimeManager::GetTimeString(DispatchStrengthManager::I().GetDispatchTime()));
}

// --- Top bar, badges, pages ---------------------------------------------------------

void BaseWin::InitMainPlayerData() {
  auto& player = ServerDataManager::I().MainPlayerData();
  // Zero stands for a maximum not filled in yet. It is taken from the row of the player's level
  // and kept in the player data, so the table is not read again while the value is nonzero.
  if (player.PlayerMaxExp == 0)
    if (const auto* row = Table::DataCache::Get<TablePlayerLevel>(player.PlayerLevel))
      player.PlayerMaxExp = row->NeedExp;
  SetTextOf(Find("Btn_Glod/count"), std::to_string(player.coinCount));
  SetTextOf(Find("Btn_PlayerInfor/Level"), std::to_string(player.PlayerLevel));
  if (auto* exp = dynamic_cast<ProgressBar*>(Find("Btn_PlayerInfor/Exp"))) {
    // Without a level row the maximum can still be 0; the bar then gets 1, which avoids an empty
    // range.
    exp->SetMax(std::max(player.PlayerMaxExp, 1));
    exp->SetValue(player.PlayerExp);
  }
  SetTextOf(Find("Btn_Gem/GemCount"), std::to_string(player.DiamondCount));
  SetTextOf(Find("Btn_Energy/Count"),
            std::to_string(player.PlayerStrength) + "/" + std::to_string(player.PlayerMaxStrength));
  UpdateBtnTips();
  RefreshRolePanel();
  ResetUpgradeBtn();
  ShowPlayerLevelUpUI();
}

void BaseWin::UpdateBtnTips() {
  const auto& bag = ServerDataManager::I().MainPlayerItems();
  const bool newItem = bag.HasNewWeapon && !bag.HasNewEquip;
  if (newItem) ShowWeaponBtnTips(true, true, 0);
  UpdateDriverLevelUpItem();
  if (Widget* compound = Find("EquipmentWin/Btn_Compound/compound_button")) {
    auto* component = dynamic_cast<Component*>(compound);
    // One item that can be compounded, in either bag, is enough to light the button.
    const bool can =
        ItemManager::I().HasCompoundItem(eBagItemType::Equip) || ItemManager::I().HasCompoundItem(eBagItemType::Weapon);
    if (component) SetPage(component->GetController("CanCompound"), can ? "true" : "false");
  }
  // The weapon badges stay as they are until a vehicle has equipment slots.
  if (!hub::HasEquipSlots()) return;
  int upgradable = 0;
  if (MainPlayer())
    for (Button* button : WeaponBtns) {
      // The button's data holds its slot number. A button without data, or a slot whose ID is 0,
      // counts as not upgradable.
      const int* slot = button->Data<int>();
      const uint32_t unique = slot ? hub::WeaponItemIDBySlot(*slot) : 0;
      const bool can = unique != 0 && ItemManager::I().IsItemCanLevelUp(unique);
      SetPage(button->GetController("readyUpgrade"), can ? "true" : "false");
      // Adds 1 for each true: with slots 0 and 2 ready the count ends at 2, and the badge calls
      // below receive true and 2.
      upgradable += can;
    }
  bool tip = upgradable > 0;
  ShowHasCanLevelUpEquip(upgradable > 0, upgradable);
  ShowWeaponBtnTips(upgradable > 0, false, upgradable);
  // The weaker reasons count only when no equipped weapon can be upgraded: a new weapon while no
  // new equipment is flagged, or the garage's Update controller standing on "TRUE".
  if (!tip) {
    tip = newItem;
    if (auto* garage = dynamic_cast<Component*>(GetObjectByName("EquipmentWin")))
      if (Controller* update = garage->GetController("Update")) tip = tip || update->selectedPage() == "TRUE";
  }
  if (auto* small = dynamic_cast<Component*>(GetObjectByName("SmallLevel")))
    SetPage(small->GetController("ShowTip"), tip ? "Show" : "Hide");
}

void BaseWin::OnWindowSelected() {
  SceneMainUI* scene = Scene();
  Controller* pages = Ctrl(kPages);
  // Outside the main menu scene there is no view to switch, so the page change has no further
  // effect here.
  if (!scene || !pages) return;
  const std::string& page = pages->selectedPage();
  if (page == "Level") {
    scene->ChangeUIScene(static_cast<int>(MainUISceneType::MainUISceneType_Level));
    UpdateBtnTips();
    EventManager::DispatchEvent<bool>(GameEventType::ShowSceneUIMask, false);
  } else if (page == "Store") {
    scene->ChangeUIScene(static_cast<int>(MainUISceneType::MainUISceneType_Store));
  } else if (page == "Bag") {
    // Entering the garage starts it on its Base page, whichever page was open when it was left.
    if (auto* garage = dynamic_cast<Component*>(GetObjectByName("EquipmentWin")))
      SetPage(garage->GetController("MechPageWin"), "Base");
    UpdateBtnTips();
    ResetUpgradeBtn();
    scene->ChangeUIScene(static_cast<int>(MainUISceneType::MainUISceneType_SimpeUpdate));
  } else if (page == "Mech" || page == "ModeSelect") {
    scene->ChangeUIScene(static_cast<int>(MainUISceneType::MainUISceneType_Other));
  }
}

// Called on LevelInitEnd to open the page that SceneMgr asks for. The page is set without
// notifying and OnWindowSelected is called by hand, so the scene view follows even if that page
// was already selected, and is not switched twice.
void BaseWin::SwitchSubUI() {
  Controller* pages = Ctrl(kPages);
  switch (SceneMgr::I().OpenSubUIType) {
    case eMainUIOpenSubUIType::LevelUI:
      SetPage(pages, "Level", false);
      OnWindowSelected();
      break;
    // Sets no page itself: the event comes back to this window's FocusAreaLevel through the
    // listener added in Wire.
    case eMainUIOpenSubUIType::LevelPointUI: EventManager::DispatchEvent<bool>(GameEventType::FocusLevel, true); break;
    case eMainUIOpenSubUIType::ModelSelectUI:
      SetPage(pages, "ModeSelect", false);
      OnWindowSelected();
      break;
    case eMainUIOpenSubUIType::TreeBattleUI:
      SetPage(pages, "ModeSelect", false);
      OnChallengeBtnClick();
      OnWindowSelected();
      break;
    default: break;
  }
}

void BaseWin::OnClickPlayerInfoBtn() {
  EventManager::DispatchEvent<bool>(GameEventType::ShowSceneUIMask, true);
  if (BrindleUI::PanelBase* panel = BrindleUI::PanelManager::Instance().CurrentScene()) panel->ShowWindow("SettingWin");
  hub::TapSetting();
}

// Called on each refresh of the player data; it clears the flag and opens no window.
void BaseWin::ShowPlayerLevelUpUI() { hub::ClearLevelUpFlag(); }
