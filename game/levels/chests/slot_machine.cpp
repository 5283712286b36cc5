/*
 * Runs a chest that works as a slot machine: touching it pauses the game, turns the camera to it
 * and spins reels for rewards. OnFrame drives the states: WaitShowUI leads to a spin, a jackpot
 * goes to Wait777, which drops its reward and spins again, and a plain spin goes to End and waits
 * for a click on a reel. The reel hands its CurrentItem to SelectItem, and after GetItem SlotEnd
 * restores camera, clock and HUD. Items gathers the wins and DropItem pays out only the last
 * entry, so a win must be dropped before the next spin.
 */
#include "game/levels/chests/slot_machine.h"

#include <algorithm>

#include "engine/animation/animator.h"
#include "engine/canvas/canvas.h"
#include "engine/graphics/graphics.h"
#include "engine/physics/physics.h"
#include "engine/scene/application.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"
#include "game/core/blog.h"
#include "game/core/mould_factory.h"
#include "game/core/scene_mgr.h"
#include "game/core/scriptling_extents.h"
#include "game/core/sub_level_property.h"
#include "game/data/data_cache.h"
#include "game/data/localization_manager.h"
#include "game/data/tables.h"
#include "game/levels/level_links.h"
#include "game/levels/pick_up_type.h"
#include "game/levels/rewards/battle_item_pool.h"
#include "game/levels/triggers/light_camera_triggers.h"
#include "game/player/loadout/main_player_logic.h"
#include "game/player/vehicle/new_car_controller.h"
#include "game/services/analytics_services.h"

ENGINE_REGISTER_COMPONENT(SlotMachineUI, "SlotMachineUI");
ENGINE_REGISTER_COMPONENT(SlotMachineController, "SlotMachineController");

namespace {
constexpr const char* kChestTag = "BattleChest";
constexpr int kPlayerSlot = 0;
constexpr int kFocusSlot = 2;
constexpr float kPauseDelay = 0.1f;  // seconds from the touch to the pause
constexpr int kReels = 3;            // a jackpot is three alike

// Clears a trigger still pending from an earlier call before setting it again. A blank name is
// ignored, so trigger names in the template may be left empty.
void Fire(engine::Animator* animator, const std::string& trigger) {
  if (!animator || trigger.empty()) return;
  animator->ResetTrigger(trigger);
  animator->SetTrigger(trigger);
}

// The display row of a reward: its icon, texts and quality.
struct RewardRow {
  // These point into the table row and copy nothing, so a RewardRow is for use on the spot, not
  // for keeping.
  const std::string* icon = nullptr;
  const std::string* name = nullptr;
  const std::string* dest = nullptr;
  int quality = 0;
};

std::optional<RewardRow> RowOf(const BattleRewardItem& item) {
  if (item.type == BattleRewardItemType::PassiveSkill) {
    if (const auto* row = Table::DataCache::Get<Tablepassiveskills>(item.ItemID))
      return RewardRow{&row->icon, &row->name, &row->dest, row->Quality};
  } else if (const auto* row = Table::DataCache::Get<TableAccessorieGroup>(item.ItemID)) {
    return RewardRow{&row->icon, &row->name, &row->dest, row->Quality};
  }
  return std::nullopt;
}
}  // namespace

// --- SlotMachineUI -----------------------------------------------------------------------------

SlotMachineUI::SlotMachineUI() = default;
SlotMachineUI::~SlotMachineUI() = default;

void SlotMachineUI::Describe(engine::Fields<SlotMachineUI>& f) {
  f.Add("SkllIcons", &SlotMachineUI::SkllIcons);
  f.Add("SkillNameText", &SlotMachineUI::SkillNameText);
  f.Add("SkillDetailText", &SlotMachineUI::SkillDetailText);
  f.Add("SkillBtn", &SlotMachineUI::SkillBtn);
  f.Add("CanvasAni", &SlotMachineUI::CanvasAni);
  f.Add("RollAniName", &SlotMachineUI::RollAniName);
}

void SlotMachineUI::OnStart() {
  if (engine::canvas::Button* button = SkillBtn.Get()) button->onClick.Add(this, [this] { OnClick(); });
}

void SlotMachineUI::OnClick() {
  SlotMachineController* machine = parent.Get();
  if (machine && CurrentItem) machine->SelectItem(CurrentItem);
}

void SlotMachineUI::SetSkillIcons(const std::vector<BattleRewardPtr>& items, bool is777) {
  // A mismatch is logged but does not stop the reel: with 8 items and 10 icons, 8 icons are set
  // and the last 2 keep their sprites.
  if (items.size() != SkllIcons.size()) BLog::LogError("设置老虎机图标失败，生成的图标数量和UI数量不匹配!");
  if (!items.empty()) CurrentItem = items.front();
  const size_t count = std::min(items.size(), SkllIcons.size());
  for (size_t i = 0; i < count; ++i) {
    const BattleRewardItem& item = *items[i];
    const std::optional<RewardRow> row = RowOf(item);
    if (!row) {
      if (item.type == BattleRewardItemType::PassiveSkill)
        BLog::LogError("初始化被动技能失败,技能没有配 ID:" + std::to_string(item.ItemID));
      else
        BLog::LogError("初始化挂件失败,挂件表没有配 ID:" + std::to_string(item.ItemID));
      continue;
    }
    if (engine::canvas::Image* icon = SkllIcons[i].Get())
      icon->sprite = MouldFactory::CreateFromVellumSprite(*row->icon);
    // Name, description and quality trigger belong to the reward in front, the others only lend
    // their icons; a quality of 2 fires "Level2".
    if (i != 0) continue;
    if (engine::canvas::Label* name = SkillNameText.Get()) name->text = LocalizationManager::I().GetValue(*row->name);
    if (engine::canvas::Label* dest = SkillDetailText.Get()) dest->text = LocalizationManager::I().GetValue(*row->dest);
    Fire(CanvasAni.Get(), "Level" + std::to_string(row->quality));
  }
  Fire(CanvasAni.Get(), RollAniName);
  if (engine::Animator* animator = CanvasAni.Get()) animator->SetBool("777Get", is777);
}

// --- SlotMachineController ---------------------------------------------------------------------------

SlotMachineController::SlotMachineController() = default;
SlotMachineController::~SlotMachineController() = default;

void SlotMachineController::Describe(engine::Fields<SlotMachineController>& f) {
  f.Base<LogicTriggerBase>();
  f.Add("MachineUIs", &SlotMachineController::MachineUIs);
  f.Add("GetItemImages", &SlotMachineController::GetItemImages);
  f.Add("GetItemBaseRenders", &SlotMachineController::GetItemBaseRenders);
  f.Add("GetItemBaseMatLevel2", &SlotMachineController::GetItemBaseMatLevel2);
  f.Add("GetItemBaseMatLevel3", &SlotMachineController::GetItemBaseMatLevel3);
  f.Add("Present777Items", &SlotMachineController::Present777Items);
  f.Add("DefaultItems", &SlotMachineController::DefaultItems);
  f.Add("SlotAnimator", &SlotMachineController::SlotAnimator);
  f.Add("CameraTarget", &SlotMachineController::CameraTarget);
  f.Add("PresentCount", &SlotMachineController::PresentCount);
  f.Add("ShowUITime", &SlotMachineController::ShowUITime);
  f.Add("Get777AniTime", &SlotMachineController::Get777AniTime);
  f.Add("GetItemTime", &SlotMachineController::GetItemTime);
  f.Add("DestoryTime", &SlotMachineController::DestoryTime);
  f.Add("CameraAnimatorEnterName", &SlotMachineController::CameraAnimatorEnterName);
  f.Add("CameraAnimatorExitName", &SlotMachineController::CameraAnimatorExitName);
  f.Add("cameraFilter", &SlotMachineController::cameraFilter);
  f.Add("brithTime", &SlotMachineController::brithTime);
  f.Add("Skip777Btn", &SlotMachineController::Skip777Btn);
  f.Add("TempAccCount", &SlotMachineController::TempAccCount);
}

void SlotMachineController::OnCreate() {
  trigger = gameObject().GetComponent<engine::Collider>();
  if (engine::Collider* collider = trigger.Get()) collider->SetEnabled(false);
}

void SlotMachineController::OnStart() {
  const SceneBase* mode = SceneMgr::I().CurrentScene();
  const Tablesublevels* row = mode && mode->subLevelProperty ? mode->subLevelProperty->m_table : nullptr;
  const int rate = row ? static_cast<int>(row->HighLevelAccessoriesRate) : 0;
  // Rolled once per chest, so all its spins share the result. The rate is cut to a whole
  // percentage: 30.9 becomes 30 and accepts the draws 0 to 29; without a level row it is 0 and
  // accepts none.
  IshighLevel = app().random().Range(0, 100) < rate;
  ScriptlingExtents::ToInvokeDo(
      this,
      [this] {
        if (engine::Collider* collider = trigger.Get()) collider->SetEnabled(true);
        if (gameObject().CompareTag(kChestTag))
          if (SceneBase* scene = SceneMgr::I().CurrentScene()) scene->AddChest(&gameObject());
      },
      brithTime);
  if (engine::canvas::Button* skip = Skip777Btn.Get()) skip->onClick.Add(this, [this] { OnSkip777(); });
}

// The collider goes off after the first touch; a second one would run ActiveMachine again and
// reset the spin and the gathered wins.
void SlotMachineController::OnEnter(engine::Collider& /*other*/) {
  ActiveMachine();
  if (engine::Collider* collider = trigger.Get()) collider->SetEnabled(false);
}

void SlotMachineController::ActiveMachine() {
  LevelLinks::ShowBattleUI(false);
  ScriptlingExtents::ToInvokeDo(
      this, [] { SceneMgr::I().PaushGameTime(true); }, kPauseDelay);
  SceneMgr& scenes = SceneMgr::I();
  // The focus slot gets its target first and its weight after. SlotEnd undoes this in the opposite
  // order, so the slot carries no weight while it has no target.
  scenes.SetTargetToCMCamera(CameraTarget.Get(), kFocusSlot);
  scenes.SetCMCameraTargetGroupWeight(kPlayerSlot, 0, 0);
  scenes.SetCMCameraTargetGroupWeight(kFocusSlot, 1, 0);
  Fire(LevelLinks::CameraAnimator(), CameraAnimatorEnterName);
  Fire(SlotAnimator.Get(), "Open");
  if (gameObject().CompareTag(kChestTag))
    if (SceneBase* mode = scenes.CurrentScene()) mode->OpenChest(&gameObject());
  updateTime = 0;
  state = SlotMachineState::WaitShowUI;
  IsGet777 = false;
  Items.clear();
  AnalyticsServices::I().BoxPick(1);
}

void SlotMachineController::OnFrame() {
  // The game is paused while the chest is open: its timing is real time.
  const float dt = world().clock().realFrameTime;
  switch (state) {
    case SlotMachineState::WaitShowUI:
      updateTime += dt;
      if (updateTime < ShowUITime) return;
      updateTime = 0;
      InitSlotMachineUI();
      return;
    case SlotMachineState::Wait777:
      updateTime += dt;
      if (updateTime < Get777AniTime) return;
      updateTime = 0;
      // The drop must come first: InitSlotMachineUI overwrites IsGet777, which PickItem reports,
      // and may add another win to Items, after which DropItem would pass over this one.
      DropItem();
      InitSlotMachineUI();
      return;
    case SlotMachineState::GetItem:
      updateTime += dt;
      if (updateTime >= GetItemTime) SlotEnd();
      return;
    // End and Exit land here: in End the chest waits for a click without a time limit.
    default: return;
  }
}

std::vector<BattleRewardPtr> SlotMachineController::GetBattleRewards() {
  std::vector<BattleRewardPtr> rewards;
  // Template jackpots take precedence and one is used up per spin, so two entries make the first
  // two spins jackpots.
  if (!Present777Items.empty()) {
    // Each reel gets its own copy, which is why Is777 compares with IsSameItem and not by pointer.
    for (int i = 0; i < kReels; ++i) rewards.push_back(std::make_shared<BattleRewardItem>(Present777Items.front()));
    Present777Items.erase(Present777Items.begin());
    return rewards;
  }
  // The fixed set counts only if it has one entry for each reel; otherwise the random draw is
  // used. Unlike the jackpots above, it is not used up.
  if (!DefaultItems.empty() && DefaultItems.size() == MachineUIs.size()) {
    for (const BattleRewardItem& item : DefaultItems) rewards.push_back(std::make_shared<BattleRewardItem>(item));
    return rewards;
  }
  return RandomSkillAndAccManager::I().GetRandomSkillAndAcc(PresentCount > 0, IshighLevel);
}

// Three equal rewards make a jackpot; A, A, B does not, nor does a list of another length or with
// a null entry. A true result therefore guarantees that the front entry can be stored in Items.
bool SlotMachineController::Is777(const std::vector<BattleRewardPtr>& rewards) {
  if (rewards.size() != kReels) return false;
  return std::all_of(rewards.begin(), rewards.end(), [&rewards](const BattleRewardPtr& r) {
    return r && rewards.front() && r->IsSameItem(*rewards.front());
  });
}

void SlotMachineController::InitSlotMachineUI() {
  const std::vector<BattleRewardPtr> rewards = GetBattleRewards();
  IsGet777 = Is777(rewards);
  for (size_t i = 0; i < MachineUIs.size(); ++i) {
    SlotMachineUI* reel = MachineUIs[i].Get();
    if (!reel) continue;
    if (!reel->parent) reel->parent = this;
    if (i >= rewards.size()) continue;
    // The reward has to go in front, since SetSkillIcons takes the first entry as the one to win.
    // With a TempAccCount of 9 and as many fillers returned, the reel needs 10 icons.
    std::vector<BattleRewardPtr> shown{rewards[i]};
    const auto fillers = RandomSkillAndAccManager::I().GetTempRandomSkillAndAcc(TempAccCount, IshighLevel);
    shown.insert(shown.end(), fillers.begin(), fillers.end());
    reel->SetSkillIcons(shown, IsGet777);
  }
  if (engine::Animator* animator = SlotAnimator.Get()) {
    animator->SetBool("777", IsGet777);
    Fire(animator, "Run");
  }
  if (IsGet777) {
    Items.push_back(rewards.front());
    state = SlotMachineState::Wait777;
  } else {
    state = SlotMachineState::End;
  }
  // The skip button means something only while a jackpot shows.
  if (engine::canvas::Button* skip = Skip777Btn.Get()) skip->gameObject().SetActive(IsGet777 && !skipGone_);
  // Counts down on template spins as well: with a PresentCount of 2, one Present777Items entry and
  // no DefaultItems, only the second spin draws with the flag set.
  if (PresentCount > 0) --PresentCount;
}

void SlotMachineController::SelectItem(const BattleRewardPtr& item) {
  // Only a spin without a jackpot waits for a pick; a click during a jackpot
  // would end the chest before its spins are done.
  if (state != SlotMachineState::End || !item) return;
  // Earlier jackpots are still in Items: after two of them this pick is the third and fires
  // "Get3".
  Items.push_back(item);
  DropItem();
  for (const auto& reel : MachineUIs)
    if (SlotMachineUI* r = reel.Get())
      if (engine::canvas::Button* button = r->SkillBtn.Get()) button->interactable = false;
  updateTime = 0;
  state = SlotMachineState::GetItem;
}

void SlotMachineController::OnSkip777() {
  if (state != SlotMachineState::Wait777) return;
  updateTime = 0;
  DropItem();
  // Set before the next spin, because InitSlotMachineUI reads it to hide the button, also for
  // later jackpots; a chest allows one skip.
  skipGone_ = true;
  InitSlotMachineUI();
}

void SlotMachineController::DropItem() {
  if (Items.empty()) return;
  const size_t n = Items.size();
  Fire(SlotAnimator.Get(), "Get" + std::to_string(n));
  // The n-th win uses image and base n - 1: the second one fires "Get2" and fills
  // GetItemImages[1].
  const size_t k = n - 1;
  const BattleRewardItem& item = *Items[k];
  if (k < GetItemImages.size() && GetItemImages[k])
    if (const std::optional<RewardRow> row = RowOf(item)) {
      GetItemImages[k]->sprite = MouldFactory::CreateFromVellumSprite(*row->icon);
      // Quality 1 and 2 have materials of their own; any other quality leaves the base as it is.
      const std::string* material = row->quality == 1   ? &GetItemBaseMatLevel2
                                    : row->quality == 2 ? &GetItemBaseMatLevel3
                                                        : nullptr;
      if (material && k < GetItemBaseRenders.size())
        if (engine::MeshRenderer* base = GetItemBaseRenders[k].Get()) {
          base->material = *material;
          // The handle has to follow the name; without a graphics service it is emptied instead of
          // keeping the previous material's handle.
          auto* graphics = app().FindService<engine::Graphics>();
          base->materialHandle = graphics ? graphics->Material(*material) : engine::MaterialHandle{};
        }
    }
  // Stands outside the display checks, so the reward is granted even when it has no image slot or
  // table row.
  PickItem(Items[k]);
}

void SlotMachineController::PickItem(const BattleRewardPtr& pickItem) {
  if (!pickItem) return;
  MainPlayerLogic* player = SceneMgr::I().MainPlayer();
  // Anything that is not a passive skill goes to the vehicle as a weapon accessory, with its ID
  // passed as the pick-up's value.
  if (pickItem->type == BattleRewardItemType::PassiveSkill) {
    if (player) player->PickUpPassiveSkill(pickItem->ItemID);
  } else if (NewCarController* car = LevelLinks::Car()) {
    car->RecivePickUP(PickUpType::WeaponAccessories, static_cast<float>(pickItem->ItemID), "");
  }
  std::string ids;
  auto add = [&ids](const BattleRewardPtr& item) {
    if (!item) return;
    if (!ids.empty()) ids += ",";
    ids += std::to_string(item->ItemID);
  };
  // Lists the wins so far during a jackpot and otherwise what each reel shows, such as "12,40,7";
  // the reels must therefore still hold the spin being paid out.
  if (IsGet777) {
    for (const BattleRewardPtr& item : Items) add(item);
  } else {
    for (const auto& reel : MachineUIs)
      if (SlotMachineUI* r = reel.Get()) add(r->CurrentItem);
  }
  AnalyticsServices::I().Select777(IsGet777, ids, static_cast<int>(pickItem->ItemID));
  if (player) player->RemoveBattleItemFromPool(*pickItem);
}

void SlotMachineController::SlotEnd() {
  // Leaving GetItem at once keeps OnFrame from ending the chest a second time.
  state = SlotMachineState::Exit;
  if (TriggerCameraFilter* filter = cameraFilter.Get()) filter->ResetFilter();
  updateTime = 0;
  SceneMgr& scenes = SceneMgr::I();
  scenes.SetCMCameraTargetGroupWeight(kPlayerSlot, 1, 0);
  scenes.SetCMCameraTargetGroupWeight(kFocusSlot, 0, 0);
  SetEnabled(false);
  scenes.SetTargetToCMCamera(nullptr, kFocusSlot);
  scenes.PaushGameTime(false);
  LevelLinks::ShowBattleUI(true);
  Fire(LevelLinks::CameraAnimator(), CameraAnimatorExitName);
  Fire(SlotAnimator.Get(), "Close");
  // The chest stays for DestoryTime after the "Close" trigger, which gives the animation time to
  // play.
  world().Destroy(&gameObject(), DestoryTime);
}
