/*
 * Runs the reward chest from opening to removal, and the marker and highlight of accessory
 * pick-ups on the ground. Entering the chest's volume fixes the offer and sets bOpen; OnFrame then
 * waits, opens the pick window and, once bDestroy is set, waits again before removing the chest.
 * Both waits share updateTime, so each phase has to start it from zero. The highlight works apart
 * from the chest: on physics steps it finds the nearest pick-up and moves one animator flag from
 * the old one to the new.
 */
#include "game/levels/rewards/weapon_accessories_generator.h"

#include <algorithm>

#include "engine/animation/animator.h"
#include "engine/assets/asset_cache.h"
#include "engine/physics/physics.h"
#include "engine/scene/application.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"
#include "game/battle_ui/battle_ui.h"
#include "game/battle_ui/pick_wins.h"
#include "game/core/blog.h"
#include "game/core/common_function.h"
#include "game/core/game_pool.h"
#include "game/core/game_timer_manager.h"
#include "game/core/panel_manager.h"
#include "game/core/scene_base.h"
#include "game/core/scene_mgr.h"
#include "game/core/scriptling_extents.h"
#include "game/core/sub_level_property.h"
#include "game/core/ui_manager.h"
#include "game/data/tables.h"
#include "game/levels/pick_ups.h"
#include "game/levels/terrain_logic.h"
#include "game/player/loadout/main_player_logic.h"
#include "game/services/analytics_services.h"

namespace {

constexpr std::string_view kBattleChestTag = "BattleChest";
constexpr int kChestTypeAccessory = 0;

SceneBase* Mode() { return SceneMgr::I().CurrentScene(); }

// Uses the same numbering as the pool cells: 1 is an accessory and any other number a passive
// skill. The enum's own values differ, so the number cannot be cast.
BattleRewardItemType KindOf(int64_t kind) {
  return kind == 1 ? BattleRewardItemType::WeaponAccessorie : BattleRewardItemType::PassiveSkill;
}

}  // namespace

// --- The chest -----------------------------------------------------------------------------------

void WeaponAccessoriesGenerator::Describe(engine::Fields<WeaponAccessoriesGenerator>& f) {
  f.Add("animator", &WeaponAccessoriesGenerator::animator);
  f.Add("GeneratorTime", &WeaponAccessoriesGenerator::GeneratorTime);
  f.Add("DestroyTime", &WeaponAccessoriesGenerator::DestroyTime);
  f.Add("HealthRate", &WeaponAccessoriesGenerator::HealthRate);
  f.Add("IsUseAdPick", &WeaponAccessoriesGenerator::IsUseAdPick);
  f.Add("collider", &WeaponAccessoriesGenerator::collider);
  f.Add("HighLevelAccessoriesRate", &WeaponAccessoriesGenerator::HighLevelAccessoriesRate);
  f.Add("ItemCount", &WeaponAccessoriesGenerator::ItemCount);
  f.Add("DefaultItems", &WeaponAccessoriesGenerator::DefaultItems);
  f.Add("IsClearPool", &WeaponAccessoriesGenerator::IsClearPool);
  f.Add("IsAccessoriesHighLevel", &WeaponAccessoriesGenerator::IsAccessoriesHighLevel);
}
ENGINE_REGISTER_COMPONENT(WeaponAccessoriesGenerator, "WeaponAccessoriesGenerator");

void WeaponAccessoriesGenerator::OnStart() {
  if (engine::BoxCollider* box = collider.Get()) {
    auto* relay = box->gameObject().AddComponent<RangeCollider>();
    relay->TriggerEnter.Add(this, &WeaponAccessoriesGenerator::TriggerEnter);
  }
  // Only tagged chests are registered with the scene, and ShowPickWindow tests the same tag before
  // reporting one as opened.
  if (gameObject().CompareTag(kBattleChestTag))
    if (SceneBase* mode = Mode()) mode->AddChest(&gameObject());
}

void WeaponAccessoriesGenerator::PlayTrigger(const char* name) {
  engine::Animator* a = animator.Get();
  // A chest without an animator still runs through its phases, since the waits depend on
  // updateTime and not on the animation.
  if (!a) return;
  a->ResetTrigger(name);
  a->SetTrigger(name);
}

// A pooled chest comes back with the flags, timer and items of its last use, so these are cleared
// before it can be entered again.
void WeaponAccessoriesGenerator::Init(const std::string& modelPath) {
  bDestroy = false;
  bOpen = false;
  updateTime = 0;
  Items.clear();
  ModelPath = modelPath;
  const SceneBase* mode = Mode();
  const Tablesublevels* level = mode && mode->subLevelProperty ? mode->subLevelProperty->m_table : nullptr;
  // Replaces the described rate with the level's, or with 0 when there is no level table.
  HighLevelAccessoriesRate = level ? static_cast<int32_t>(level->HighLevelAccessoriesRate) : 0;
  PlayTrigger("Reset");
}

void WeaponAccessoriesGenerator::OnPassTerrain() { PlayTrigger("UnLock"); }

void WeaponAccessoriesGenerator::TriggerEnter(int index, engine::Collider& other) {
  (void)index;
  // bOpen stays set until the chest is removed, so driving through again during either wait makes
  // no second offer.
  if (bOpen || other.gameObject().layer() != world().layers().IndexOf("Player")) return;
  AnalyticsServices::I().BoxPick(kChestTypeAccessory);
  bOpen = true;
  updateTime = 0;
  // The offer is made on entry, not when the window appears, so it reflects the pool as it stood
  // at that moment.
  CreateWeaponAccessories();
  PlayTrigger("OpenBox");
}

bool WeaponAccessoriesGenerator::CreateWeaponAccessories() {
  // The roll runs from 0 to 99, so a rate of 30 makes rolls 0 to 29 high: 30 in 100. A rate of 0
  // never does and 100 always does. Health chests ignore the roll and ask for the low list.
  const int roll = app().random().Range(0, 100);
  if (ItemCount == 0) ItemCount = 3;
  bool high = false;
  if (HealthRate > 0) {
    ItemCount = 1;
  } else {
    high = roll < HighLevelAccessoriesRate;
  }
  if (!ParseDefaultItem()) {
    // A chest never takes part in the level's presents.
    BattleRewardList offer = RandomSkillAndAccManager::I().GetRandomSkillAndAcc(false, high);
    // These are copies of pool entries, so the chest can keep them through the wait even if the
    // pool drops the originals.
    Items.insert(Items.end(), offer.begin(), offer.end());
  }
  return true;
}

bool WeaponAccessoriesGenerator::ParseDefaultItem() {
  if (DefaultItems.empty()) return false;
  const std::vector<std::string_view> entries = engine::Split(DefaultItems, ';');
  for (size_t i = 0; i < entries.size(); ++i) {
    if (static_cast<int>(i) + 1 >= ItemCount) return !Items.empty();
    const std::vector<std::string_view> fields = engine::Split(entries[i], ',');
    int64_t kind = 0, id = 0;
    if (fields.size() == 2 && engine::ParseInt(engine::Trim(fields[0]), kind) &&
        engine::ParseInt(engine::Trim(fields[1]), id) && id >= 0) {
      auto item = std::make_shared<BattleRewardItem>();
      item->type = KindOf(kind);
      item->ItemID = static_cast<uint32_t>(id);
      Items.push_back(std::move(item));
      // One well-formed entry settles the offer: "1,401" gives accessory group 401, and returning
      // true keeps the caller from adding a drawn offer. A malformed entry is logged and the next
      // is tried.
      return true;
    }
    BLog::LogError("DefaultItems 数据出错 objcetname:{}", gameObject().name());
  }
  return false;
}

void WeaponAccessoriesGenerator::OnFrame() {
  if (!bOpen) return;
  // The closing phase is tested first because bOpen is still true in it; otherwise the opening
  // wait would run again.
  if (bDestroy) {
    updateTime += world().clock().frameTime;
    if (updateTime < DestroyTime) return;
    // ModelPath tells how the chest came to be: a pooled one goes back under that name for a later
    // Init, one placed in the level is destroyed.
    if (ModelPath.empty())
      world().Destroy(this);
    else
      GamePool::I().ReturnObjectToPool(ModelPath, &gameObject());
    // Ends the closing phase, so the next frame cannot hand the same chest back a second time.
    bOpen = false;
    return;
  }
  // The wait counts one physics step per rendered frame, not the frame's length.
  updateTime += world().clock().physicsStep;
  // With a physics step of 0.02 and a GeneratorTime of 2 the wait is about 100 frames: some 1.7
  // seconds at 60 frames a second, 3.3 at 30.
  if (updateTime < GeneratorTime) return;
  if (IsClearPool) ClearPool();
  // While a window of this kind is already open the chest stays in this phase and tries again next
  // frame, as updateTime is already past the wait.
  if (!ShowPickWindow()) return;
  DestroyObject();
}

void WeaponAccessoriesGenerator::ClearPool() {
  // The scene is cleared first, so that assets it lets go of can count as unused in the release
  // that follows.
  if (SceneBase* mode = Mode()) mode->ClearScene();
  app().assets().ReleaseUnused();
}

bool WeaponAccessoriesGenerator::ShowPickWindow() {
  // An empty offer (nothing fixed, a pool with nothing left) closes the chest
  // without a window, and the battle goes on.
  if (Items.empty()) return true;
  const bool health = HealthRate > 0;
  const std::string window = health ? kHealthPickWin : kPickWin;
  BrindleUI::UiManager& windows = BrindleUI::UiManager::Instance();
  // Returns before anything is reported or opened, so a retry starts from the same state.
  if (windows.IsOpenWindow(window)) return false;
  if (gameObject().CompareTag(kBattleChestTag))
    if (SceneBase* mode = Mode()) mode->OpenChest(&gameObject());
  BrindleUI::PanelManager::Instance().GoToPanel(kBattlePanel, {}, window);
  // The window is looked up only after GoToPanel has opened it, since the offer is handed to that
  // open window.
  OfferToWindow(windows.GetWindow(window));
  return true;
}

// Starts the closing phase; the removal itself happens in OnFrame once DestroyTime has passed.
void WeaponAccessoriesGenerator::DestroyObject() {
  PlayTrigger("Destroy");
  bDestroy = true;
  // Without this the closing wait would start from the opening one: with the defaults, 2 already
  // exceeds 1.5 and the chest would vanish before its animation played.
  updateTime = 0;
}

// --- Pick-up marker ------------------------------------------------------------------------------

void WeaponAccessoriesPickUpUI::Describe(engine::Fields<WeaponAccessoriesPickUpUI>& f) {
  f.Add("WeaponImage", &WeaponAccessoriesPickUpUI::WeaponImage);
  f.Add("AccessoriesName", &WeaponAccessoriesPickUpUI::AccessoriesName);
  f.Add("CanNotPickObj", &WeaponAccessoriesPickUpUI::CanNotPickObj);
  f.Add("IconObject", &WeaponAccessoriesPickUpUI::IconObject);
  f.Add("PickUp", &WeaponAccessoriesPickUpUI::PickUp);
  f.Add("IsDebug", &WeaponAccessoriesPickUpUI::IsDebug);
}
ENGINE_REGISTER_COMPONENT(WeaponAccessoriesPickUpUI, "WeaponAccessoriesPickUpUI");

void WeaponAccessoriesPickUpUI::OnStart() {
  // Outside debug use Init has to be called from elsewhere, after the pick-up's stringValue is
  // set, because an empty string makes it return.
  if (IsDebug) Init();
}

void WeaponAccessoriesPickUpUI::Init() {
  PickUpControllerEx* pickUp = PickUp.Get();
  if (!pickUp || pickUp->stringValue.empty()) return;
  // The two numbers only prove that the text is well formed; their values are not used. Malformed
  // text leaves the mark as it was, and otherwise CheckItemCanPick alone decides.
  const std::vector<std::string_view> fields = engine::Split(pickUp->stringValue, ',');
  int64_t slot = 0, id = 0;
  if (fields.size() != 2 || !engine::ParseInt(engine::Trim(fields[0]), slot) ||
      !engine::ParseInt(engine::Trim(fields[1]), id))
    return;
  ShowCanNotPick(!pickUp->CheckItemCanPick());
}

void WeaponAccessoriesPickUpUI::ShowCanNotPick(bool show) {
  if (engine::GameObject* mark = CanNotPickObj.Get()) mark->SetActive(show);
}

// --- Nearest pick-up highlight -------------------------------------------------------------------

void WeaponAccessoriesSelect::Describe(engine::Fields<WeaponAccessoriesSelect>& f) {
  f.Add("CheckDistance", &WeaponAccessoriesSelect::CheckDistance);
  f.Add("AccessoriesLayer", &WeaponAccessoriesSelect::AccessoriesLayer);
  f.Add("PickupShowTime", &WeaponAccessoriesSelect::PickupShowTime);
}
ENGINE_REGISTER_COMPONENT(WeaponAccessoriesSelect, "WeaponAccessoriesSelect");

void WeaponAccessoriesSelect::OnStart() {
  const SceneBase* mode = Mode();
  if (!mode || !mode->IsBattleScene()) return;
  if (BattleUI* hud = SceneMgr::I().GetBattleUI()) PlayerAccessoriesUI = hud->AccessoriesUI;
}

void WeaponAccessoriesSelect::OnPhysicsStep() {
  if (bPickUpShow) return;
  PickUpControllerEx* nearest = GetAccessoriesDrop();
  engine::Animator* loot = nearest ? nearest->LootAnimator.Get() : nullptr;
  // An unchanged nearest pick-up needs no work, and its flag is not set again on each step.
  if (!loot || loot == CurrentPickupAni.Get()) return;
  if (engine::Animator* previous = CurrentPickupAni.Get()) previous->SetBool("Close", false);
  // Re-arms LeaveAccessoriesItem, so that moving out of range of this pick-up is handled once
  // more.
  bLeaveAccessories = false;
  loot->SetBool("Close", true);
  CurrentPickupAni = loot;
}

PickUpControllerEx* WeaponAccessoriesSelect::GetAccessoriesDrop() {
  const engine::Vec3 here = transform().position();
  const Common::OverlapResults found =
      Common::CommonFunction::OverlapSphere(here, CheckDistance, static_cast<int>(AccessoriesLayer));
  colloders.clear();
  for (int i = 0; i < found.count(); ++i) colloders.emplace_back(found[i]);
  if (colloders.empty()) {
    // The flag limits the leave handling to the first empty step, instead of repeating it on every
    // step with nothing in range.
    if (!bLeaveAccessories) LeaveAccessoriesItem();
    return nullptr;
  }
  if (colloders.size() > 1)
    std::stable_sort(colloders.begin(), colloders.end(),
                     [this](const auto& a, const auto& b) { return CompareSortingOrder(*a, *b); });
  // The front is the nearest after the sort. Only the collider's own object is searched for the
  // controller, and OnPhysicsStep leaves the highlight alone when there is none.
  return colloders.front()->gameObject().GetComponent<PickUpControllerEx>();
}

// Orders by distance from this component, nearest first. The comparison must stay strict for the
// sort; equal distances keep the order in which the overlap reported them.
bool WeaponAccessoriesSelect::CompareSortingOrder(const engine::Collider& a, const engine::Collider& b) const {
  const engine::Vec3 here = transform().position();
  return engine::math::Distance(a.transform().position(), here) <
         engine::math::Distance(b.transform().position(), here);
}

void WeaponAccessoriesSelect::LeaveAccessoriesItem() {
  bLeaveAccessories = true;
  if (engine::Animator* current = CurrentPickupAni.Get()) current->SetBool("Close", false);
  // Forgetting the animator lets the same pick-up light up again on return; otherwise
  // OnPhysicsStep would take it for unchanged.
  CurrentPickupAni = nullptr;
  if (MainPlayerLogic* player = SceneMgr::I().MainPlayer()) player->HideWeaponChangeMaterialEffect();
}

void WeaponAccessoriesSelect::OnAccessoriesPickUp(int index, uint32_t AccessoriesID) {
  (void)index;
  (void)AccessoriesID;
  // Holds the highlight still for PickupShowTime, as OnPhysicsStep returns at once while this is
  // set.
  bPickUpShow = true;
  ScriptlingExtents::ToInvokeDo(
      this, [this] { bPickUpShow = false; }, PickupShowTime);
}

// The window's real type decides what it receives. A health window gets the first item and the
// health fraction, even if the draw gave three; the ordinary one gets the whole list. A null
// window fails both casts and nothing is handed over.
void WeaponAccessoriesGenerator::OfferToWindow(BrindleUI::UiBase* window) {
  if (auto* health = dynamic_cast<WeaponAccHealthPickWin*>(window)) {
    if (!Items.empty() && Items.front()) health->SetAccessories(*Items.front(), HealthRate);
  } else if (auto* pick = dynamic_cast<WeaponAccPickWin*>(window)) {
    pick->SetAccessories(Items, IsAccessoriesHighLevel, IsUseAdPick);
  }
}
