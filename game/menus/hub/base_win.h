#pragma once
// The hub of the main menu: the one window that stays open over the showroom.
// It carries the top bar (gold, diamonds, stamina with its countdown, player
// level and experience) and a page controller whose pages are the level page,
// the store, the garage and the mode select; each page change moves the
// showroom camera. It listens on the event bus and refreshes what changed.
//
// The static item-slot helpers at the bottom fill the small item slot that
// every menu window shows, and need no hub.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/tween.h"
#include "engine/base/math.h"
#include "game/core/ui_base.h"
#include "game/data/server_main_player_data.h"
#include "game/menus/garage/add_property_value_info.h"
#include "game/menus/items/item_base.h"
#include "game/menus/level/level_info.h"

namespace engine::widgets {
class Button;
class Component;
class EventContext;
class Controller;
class List;
class Text;
class Widget;
}  // namespace engine::widgets
class SceneMainUI;
class MainPlayerLogic;
namespace Property {
struct DriverFlushData;
}

// One pending guide arrow on a hub button: the guide and the step it shows.
struct GuideUIInfo {
  uint32_t GuideID = 0;
  int step = 0;
};

class BaseWin : public BrindleUI::UiBase {
 public:
  using UiBase::UiBase;
  std::string WinName() const override { return "BaseWin"; }
  std::string PanelName() const override { return "02_BaseWin"; }
  // The controller whose pages are the hub's screens.
  static constexpr const char* kPages = "WindowSelecterCtl";

  static constexpr int MaxBagItemCount = 24;

  engine::widgets::Text* StrengthTimeText = nullptr;
  std::shared_ptr<LevelInfo> CurrentLevel;
  int CurrentPointLevelIndex = 0;
  int LevelProgressAwardCount = 0;
  engine::widgets::List* RateUpSkill = nullptr;

  // The main-menu mode, while it is the current scene mode; null otherwise.
  SceneMainUI* Scene();
  // The player's loadout object; null during a scene switch.
  MainPlayerLogic* MainPlayer();

  // --- The hub's own operations ---------------------------------------------------
  void InitMainPlayerData();
  void UpdateBtnTips();
  void OnWindowSelected();
  void SwitchSubUI();
  void OnClickPlayerInfoBtn();
  void ShowPlayerLevelUpUI();
  // Sign-in: opens the window once the time service confirms the player is online.
  void OnSignBtnClick();
  // Pays the next sign-in row and records the claim; the window makes the day test.
  void GetSignAwards(int64_t signTimeStamp);
  void ShowPlayerNewGuideAwardWin(uint32_t cfgID);
  // Once the menu has loaded: the new-player award of the guide step reached, if it
  // has one. The step moves on before the award shows, so it pays once.
  void ShowGuideStepAward();
  // "Window/component/child/...": a component of an open window.
  static engine::widgets::Widget* GetUiObject(const std::string& path);
  void OnUpdate() override;

  // --- The level page ---------------------------------------------------------------
  void SetCurrentLevelInfo(std::shared_ptr<LevelInfo> info);
  void FocusAreaLevel(bool focus);
  void SelectBonusLevel(int pointindex, std::vector<std::shared_ptr<StrongholdStarInfo>> starinfo);
  void SelectLevelStart();
  void PlantRotateStart();
  void ActivePlantLevel();
  void OnClickEnterScene();
  void OnClickEnterPointLevelScene();
  void OnClickEnterArea();
  void OnClickReturnLastArea();
  void OnClickBackToPlanet();
  void GotoRandomChallengeScene();
  void OnChallengeBtnClick();
  void OnClickRateUpSkill(engine::widgets::EventContext& context);
  void OnClickModelSelect();
  void OnClickLevelPickupReturn();
  void OnClickLevelPickupEnter();
  void OnClickLevelListItem(engine::widgets::EventContext& context);
  static std::string GetLevelIndexString(int index);
  static void SetSkillIcon(uint32_t ItemID, int type, engine::widgets::Widget& component);

  // --- Idle rewards -----------------------------------------------------------------
  void OnAfkBtnClick();

  // --- Tutorial locks and guide arrows --------------------------------------------
  // Pending arrows by the button whose press advances them.
  std::map<engine::widgets::Widget*, std::vector<GuideUIInfo>> GuideInfos;
  void InitUILock();
  void InitGuideArrow();
  void ShowGuideArrow(uint32_t guideID, int step);
  void HideGuideArrow(uint32_t guideID, int step);
  void OnGuideBtnClick(engine::widgets::EventContext& context);

  // --- Garage: weapon slots, bag, tips ---------------------------------------------
  std::vector<engine::widgets::Button*> WeaponBtns;  // "WeaponA" .. "WeaponD", slot 0 .. 3
  engine::widgets::List* WeaponItemList = nullptr;   // "WeaponList"
  int CurrentBagPage = 0;
  void InitBags();
  void InitBagByType(engine::widgets::List* list, eBagItemType type, int sortType = 0);
  static bool ItemSort(const ItemPtr& a, const ItemPtr& b);
  void RefreshWeaponPanel();
  void SetWeaponSlotPosition();
  void OnResetBag(ItemPtr item);
  void OnItemLevelChanged(ItemPtr item);
  void OnEquipLevelUp(ItemPtr item);
  void ShowWeaponBtnCanEquip(const ItemPtr& item, bool show);
  void ShowWeaponBtnTips(bool bShow, bool HasNew, int count);
  void ShowHasCanLevelUpEquip(bool bShow, int count);
  void ShowHasNewItem(bool bShow);
  void OnClickBagPageLeft();
  void OnClickBagPageRight();
  void OnWeaponEquipChange();
  void OnWeaponDragStart(engine::widgets::EventContext& context);
  void OnWeaponDragEnd(engine::widgets::EventContext& context);
  void OnWeaponDrop(engine::widgets::EventContext& context);
  void OnEquipDrop(engine::widgets::EventContext& context);
  void OnWeaponPositionClick(engine::widgets::EventContext& context);
  void OnClickSortWeapon(engine::widgets::EventContext& context);
  void OnClickSortEquip() {}
  void ShowEquipBtnTips() {}
  void OnCompoundBtnClick();
  void OnBagBtnClick();

  // --- Garage: growth upgrade and stat panel ----------------------------------------
  std::vector<AddPropertyValueInfo> AddValueInfos;
  engine::widgets::List* UpGradeItemList = nullptr;  // "ItemList"
  void AddValueInfo(eCarGrowthType type, const std::string& name, const std::string& propertyName, bool isAdd);
  void RefreshRolePanel();
  void SetPlayerHpValue();
  void SetPlayerWeaponValue();
  void SetPlayerSkillValue();
  int32_t GetPlayerWeaponAtkValue();
  void OnAddPlayerProperty(eCarGrowthType type, int32_t value);
  void ResetUpgradeBtn();
  bool CheckRoleGrowthNeedItems(const std::string& itemstr);
  void OnClickUpgrade();
  void OnClickUpGradeFail();
  // --- The garage's pilot card, vehicle list and skins (pilot/) ----------------------
  engine::widgets::List* mechlist = nullptr;
  int CurrentSelectCarIndex = 0;
  int CurrentSelectCarSkinIndex = 0;
  int CurrentSelectDriverIndex = 0;
  engine::Color DriverItemColor{1, 1, 1, 1};
  void InitCarList();
  void UpdateCarList();
  void SelectCarByData();
  void SelectCar(int index);
  void SelectSkin(int index);
  void SelectDriver(int index);
  void ReflushDriverSkill();
  void UpdateDriverLevelUpItem();
  void RefreshDriverUI(Property::DriverFlushData data);
  void OnClickPilotLevelUpBtn();
  void OnPilotSkill1Click();
  void OnGetCarSkin(uint32_t carID, uint32_t skinID);
  void OnMechlistItemClick(engine::widgets::EventContext& context);
  void OnSelectCarBtnClick();
  void OnSkinListItemClick(engine::widgets::EventContext& context);
  void OnChangeTeam();
  void OnChangeMech();
  void OnChangePilot();

  // --- The store and stamina purchase (store/) -------------------------------------
  void InitStore();
  void OnStoreBtnClick(engine::widgets::EventContext& context);
  void OnClickShowStore();
  void OnAddGoldClick();
  void OnAddGemClick();
  void OnAddStrengthClick();

  // --- Daily tasks and the battle pass (tasks/, pass/) -----------------------------
  void OnClickQusetBtn();
  void OnCloseQuset();
  void SetTaskBtnState(bool bHasTaskReceived);
  void ShowTokenAwardEffect();
  void InitTokenLevel();
  void OnClickBattlePassBtn();

  // --- Item slots -------------------------------------------------------------------
  // A reward by table ID and count.
  static void SetItemInfo(engine::widgets::Widget& com, uint32_t itemID, int itemcount, bool needclick);
  // A held item by unique ID (1 to 4: the currencies' amounts).
  static void SetItemInfo(engine::widgets::Widget& com, uint32_t ItemUniqueID, bool needClick);
  // Picture and quality only.
  static void SetItemInfoEx(engine::widgets::Widget& com, uint32_t itemID);
  static void OnItemClick(engine::widgets::EventContext& context);
  // Opens the award window over the current panel; granting is the caller's.
  static void GetAwards(const std::vector<uint32_t>& itemids, const std::vector<int32_t>& counts,
                        std::function<void()> callback);
  // The slot's count text: "1k", "2m", "2t", "..." for the largest count.
  static std::string GetShortCountString(int count);

 protected:
  void OnInit() override;
  void OnShown() override;
  void OnHide() override;
  void OnDestroy() override;

 private:
  void InitGarage();
  void InitGrowth();
  // The stat block's count-up (or down) to a new value, with its marker.
  void ShowStatValue(const std::string& block, eCarGrowthType type, int32_t value);
  engine::widgets::Component* Garage() const;
  void InitEvents();
  void RemoveEvents();
  // Each page's buttons, wired once from OnInit.
  void WirePilotPages();
  void WireStore();
  void WireTasksAndPass();
  engine::widgets::Controller* Ctrl(const std::string& name) const;
  engine::widgets::Widget* Find(const std::string& path) const;
  void SetEnterButtonsTouchable(bool touchable);
  // The stamina check and payment shared by both battle starts; false when refused.
  bool PayForBattle(bool reportBattleStart);

  engine::Ref<SceneMainUI> scene_;
  // The running count of each stat block, by block name.
  std::map<std::string, engine::Tween> statTweens_;
};
