#pragma once
// The tree-challenge map: a strip of up to five trunk buttons centred on the
// selected trunk, the point map of that trunk at its current difficulty, a door
// over a locked trunk's map, and a list of the unlocked difficulties. Clicking an
// open point shows its battle window, or claims its award once it is won.
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "game/core/ui_base.h"
#include "game/data/server_progress_datas.h"

struct Tabletreebranch;
struct Tabletreetrunk;
namespace engine::widgets {
class Component;
class EventContext;
class List;
class Widget;
}  // namespace engine::widgets

class TreebattleWin : public BrindleUI::UiBase {
 public:
  using UiBase::UiBase;
  std::string WinName() const override { return "TreebattleWin"; }
  std::string PanelName() const override { return "02_BaseWin"; }
  std::vector<std::string> TionNameArray() const override { return {"MoveLeft", "MoveRight", "OpenDoor"}; }

  struct BranchInfo {
    std::shared_ptr<ServerDatas::ServerTreeChallengeBranchData> BranchData;  // the saved record itself
    const Tabletreebranch* cfg = nullptr;
    engine::widgets::Widget* UiCom = nullptr;
  };
  struct TrunkBtnInfo {
    float alpha = 1;
    engine::Vec2 scale{1};
    engine::Vec2 XY{0};
  };

  std::map<int, std::map<int, engine::widgets::Widget*>> Branchs;
  std::map<int, std::map<int, BranchInfo>> CurrentBranchs;
  std::shared_ptr<ServerDatas::ServerTreeChallengeTrunkData> CurrentTrunkData;
  engine::widgets::Widget* BranchBg = nullptr;
  engine::widgets::List* TrunkDiffculityList = nullptr;
  int CurrentSelectTrunkIndex = 0;
  bool IsPlayTion = false;
  bool IsClose = false;
  bool IsChangeDiffculity = false;
  std::map<std::string, TrunkBtnInfo> TrunkInfos;

  void ResetUI();
  void SelectTrunk(int index);
  void SetTrunkUI();
  void PlaySelectTrunkAction(int index);
  const Tabletreetrunk* GetTrunkTableData(int index) const;
  std::shared_ptr<ServerDatas::ServerTreeChallengeTrunkData> GetTrunkDataByIndex(int index) const;
  void SetTrunkActive(engine::widgets::Widget& component, int index);
  static void SetTrunkProgress(engine::widgets::Widget* text, float progress);
  void SetCurrentTrunkDiffculity();
  void InitTrunkBtn();
  void ResetTrunkBtn();

  void OnTrunkLeftBtnClick();
  void OnTrunkRightBtnClick();
  void OnChangeLevelDiffculityBtnClick();
  void OnDiffculityListItemClick(engine::widgets::EventContext& context);

  // Progression.
  void OnBranchClick(engine::widgets::EventContext& context);
  void OpenChest(int line, int rank);
  void EnableNextTrunk(int line, int rank);

  int TrunkCount() const;

 protected:
  void OnInit() override;
  void OnShown() override;

 private:
  void FillTrunkButton(const std::string& name, int index);
  // The door sequence towards trunk `index`, under the strip's slide.
  void SlideToTrunk(int index, const std::string& slideName);
  void FillBranch(BranchInfo& info);
};

// A fight point's window: its title, description, awards and requirements, and
// the button into its battle.
class TreeBattleRewardWin : public BrindleUI::UiBase {
 public:
  using UiBase::UiBase;
  std::string WinName() const override { return "TreeBattleRewardWin"; }
  std::string PanelName() const override { return "02_BaseWin"; }

  uint32_t trunkid = 0;
  uint32_t branchid = 0;
  int currenttrunkindex = 0;

  void ResetUI(int trunkindex, const ServerDatas::ServerTreeChallengeTrunkData& trunkdata,
               const ServerDatas::ServerTreeChallengeBranchData& branchdata, const Tabletreebranch& row);
  void OnEnterBattle();

 protected:
  void OnInit() override;
};
