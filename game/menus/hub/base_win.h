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
#include <memory>
#include <string>
#include <vector>

#include "game/core/ui_base.h"
#include "game/menus/items/item_base.h"
#include "game/menus/level/level_info.h"

namespace engine::widgets {
class Button;
class Component;
class EventContext;
class List;
class Text;
class Widget;
}  // namespace engine::widgets
class SceneMainUI;
class MainPlayerLogic;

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
  void InitEvents();
  void RemoveEvents();
  engine::widgets::Controller* Ctrl(const std::string& name) const;
  engine::widgets::Widget* Find(const std::string& path) const;
  void SetEnterButtonsTouchable(bool touchable);
  // The stamina check and payment shared by both battle starts; false when refused.
  bool PayForBattle(bool reportBattleStart);

  engine::Ref<SceneMainUI> scene_;
};
