#pragma once
// The slot-machine chest: touched by the vehicle, it freezes the game, turns
// the camera to itself and spins three reels of in-battle rewards. Three alike
// (a jackpot) are granted and the reels spin again; otherwise the player picks
// one reel. Then the chest closes, the battle resumes and the chest goes.
// Its timing runs on real time, since the game is paused while it is open.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/fields.h"
#include "engine/base/ref.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"  // the base makes a Ref<GameObject> inline
#include "game/levels/triggers/logic_trigger_base.h"

namespace engine {
class Animator;
class Collider;
class MeshRenderer;
class Transform;
namespace canvas {
class Button;
class Image;
class Label;
}  // namespace canvas
}  // namespace engine
struct BattleRewardItem;
using BattleRewardPtr = std::shared_ptr<BattleRewardItem>;
class SlotMachineController;
class TriggerCameraFilter;

enum class SlotMachineState : int32_t { Ready = 0, WaitShowUI = 1, Wait777 = 2, GetItem = 3, End = 4, Exit = 5 };

// One reel: icon 0 shows its reward, the others fillers.
class SlotMachineUI : public engine::Component {
 public:
  static void Describe(engine::Fields<SlotMachineUI>& f);
  SlotMachineUI();
  ~SlotMachineUI() override;

  std::vector<engine::Ref<engine::canvas::Image>> SkllIcons;
  engine::Ref<engine::canvas::Label> SkillNameText;
  engine::Ref<engine::canvas::Label> SkillDetailText;
  engine::Ref<engine::canvas::Button> SkillBtn;
  engine::Ref<engine::Animator> CanvasAni;
  std::string RollAniName;
  engine::Ref<SlotMachineController> parent;
  BattleRewardPtr CurrentItem;  // the reel's reward

  void SetSkillIcons(const std::vector<BattleRewardPtr>& items, bool is777);
  void OnStart() override;

 private:
  void OnClick();
};

class SlotMachineController : public LogicTriggerBase {
 public:
  static void Describe(engine::Fields<SlotMachineController>& f);
  SlotMachineController();
  ~SlotMachineController() override;

  std::vector<engine::Ref<SlotMachineUI>> MachineUIs;
  std::vector<engine::Ref<engine::canvas::Image>> GetItemImages;
  std::vector<engine::Ref<engine::MeshRenderer>> GetItemBaseRenders;
  std::string GetItemBaseMatLevel2;  // the base's material for a reward of quality 1
  std::string GetItemBaseMatLevel3;  // and of quality 2
  std::vector<BattleRewardItem> Present777Items;
  std::vector<BattleRewardItem> DefaultItems;
  engine::Ref<engine::Animator> SlotAnimator;
  engine::Ref<engine::Transform> CameraTarget;
  int PresentCount = 0;  // spins on which the pool may still force a jackpot
  float ShowUITime = 2;
  float Get777AniTime = 1;
  float GetItemTime = 1;
  float DestoryTime = 3;
  std::string CameraAnimatorEnterName;
  std::string CameraAnimatorExitName;
  engine::Ref<TriggerCameraFilter> cameraFilter;
  float brithTime = 1;
  engine::Ref<engine::canvas::Button> Skip777Btn;
  int TempAccCount = 2;                // filler icons per reel
  std::vector<BattleRewardPtr> Items;  // granted, in order
  bool IshighLevel = false;
  float updateTime = 0;
  SlotMachineState state = SlotMachineState::Ready;
  bool IsGet777 = false;
  engine::Ref<engine::Collider> trigger;

  void OnEnter(engine::Collider& other) override;
  void ActiveMachine();
  void InitSlotMachineUI();
  std::vector<BattleRewardPtr> GetBattleRewards();
  static bool Is777(const std::vector<BattleRewardPtr>& rewards);
  void SelectItem(const BattleRewardPtr& item);
  void DropItem();
  void PickItem(const BattleRewardPtr& pickItem);
  void SlotEnd();
  void OnSkip777();

  void OnCreate() override;
  void OnStart() override;
  void OnFrame() override;

 private:
  bool skipGone_ = false;  // a skip takes the button away for good
};
