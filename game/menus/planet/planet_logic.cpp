/*
 * Drives the planet on which levels are chosen: the planet holds areas, and each area holds
 * strongholds. InitPlanet hands saved progress down to them, and after that choosing an area
 * starts a turn in OnFrame whose end announces the level through the event manager. Taps arrive
 * from PlanetInput in OnSelectArea, which picks an area, focuses it or selects a stronghold,
 * depending on the planet's flags. What is shown is mostly driven by animator parameters, while
 * the other menus are told through events. InitPlanet has to run before the rest, as it gives the
 * areas their indices.
 */
#include "game/menus/planet/planet_logic.h"

#include <algorithm>
#include <limits>
#include <span>

#include "engine/animation/animator.h"
#include "engine/base/value.h"
#include "engine/camera/virtual_camera.h"
#include "engine/canvas/canvas.h"
#include "engine/graphics/graphics.h"
#include "engine/physics/physics.h"
#include "engine/scene/game_object.h"
#include "engine/scene/object_fields.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"
#include "game/core/blog.h"
#include "game/core/event_manager.h"
#include "game/core/scene_mgr.h"
#include "game/core/scriptling_extents.h"
#include "game/data/localization_manager.h"
#include "game/data/server_data_manager.h"
#include "game/data/tables.h"
#include "game/menus/scene_main_ui.h"
#include "game/services/analytics_services.h"
#include "game/services/camera_settings.h"

ENGINE_REGISTER_COMPONENT(PlanetAreaLogic, "PlanetAreaLogic");
ENGINE_REGISTER_COMPONENT(PlanetLogic, "PlanetLogic");
ENGINE_REGISTER_COMPONENT(PlanetStrongholdLogic, "PlanetStrongholdLogic");
ENGINE_REGISTER_COMPONENT(SelectPlanetAreaController, "SelectPlanetAreaController");

using BrindleUI::DelegateCallBack;
using BrindleUI::EventManager;
using BrindleUI::GameEventType;

namespace {

// Resets then sets a trigger, so that one left latched cannot fire twice.
void FireTrigger(engine::Animator* animator, const std::string& trigger) {
  if (!animator) return;
  animator->ResetTrigger(trigger);
  animator->SetTrigger(trigger);
}

// The saved area map of the current planet, or null.
const std::map<int32_t, std::shared_ptr<ServerDatas::ServerSubLevelData>>* CurrentPlanetAreas() {
  const auto& progress = ServerDataManager::I().LevelData().CurrentLevelProgress;
  if (!progress) return nullptr;
  auto planet = progress->find(SceneMgr::I().CurPlanetIndex);
  return planet == progress->end() ? nullptr : &planet->second;
}

}  // namespace

// --- A stronghold ---------------------------------------------------------------------

void PlanetStrongholdLogic::Describe(engine::Fields<PlanetStrongholdLogic>& f) {
  f.Add("animator", &PlanetStrongholdLogic::animator);
  f.Add("LevelName", &PlanetStrongholdLogic::LevelName);
}

void PlanetStrongholdLogic::OnCreate() {
  if (!animator) animator = gameObject().GetComponent<engine::Animator>();
}

// Leaves the stronghold at zero size, so when enabled again it does not appear at once at its old
// scale.
void PlanetStrongholdLogic::OnDisable() { transform().SetLocalScale(engine::Vec3(0)); }

bool PlanetStrongholdLogic::CompareSortingOrder(const std::shared_ptr<StrongholdStarInfo>& a,
                                                const std::shared_ptr<StrongholdStarInfo>& b) {
  // A strict "less": won stars before the others.
  return a->IsGetStar && !b->IsGetStar;
}

void PlanetStrongholdLogic::InitData(std::shared_ptr<ServerDatas::ServerChallengeLevelData> data,
                                     PlanetAreaLogic& parent, int index) {
  PointLeveldata = std::move(data);
  area = engine::Ref<PlanetAreaLogic>(&parent);
  pointIndex = index;
  // Cleared before the checks below, so a stronghold without a table row or with a malformed
  // reward ends up with no stars instead of old ones.
  StarInfos.clear();
  const auto* row = PointLeveldata ? Table::DataCache::Get<Tablesublevels>(PointLeveldata->levelID) : nullptr;
  if (!row) return;
  SetPointName();
  // The reward text holds exactly three entries split by ';', each with at least four fields split
  // by ','. An empty text counts as no entries and so ends in the error branch.
  const auto entries =
      row->StarRewardInfo.empty() ? std::vector<std::string_view>{} : engine::Split(row->StarRewardInfo, ';');
  if (entries.size() != 3) {
    BLog::LogError("据点奖励配置错误 关卡索引:{} 据点索引:{}", parent.index, pointIndex);
    return;
  }
  SceneMgr& scenes = SceneMgr::I();
  for (size_t k = 0; k < 3; ++k) {
    const auto fields = engine::Split(entries[k], ',');
    // A short entry is skipped, so StarInfos can hold fewer than three stars.
    if (fields.size() < 4) continue;
    auto star = std::make_shared<StrongholdStarInfo>();
    // The saved list may be shorter than three; a star it does not cover counts as not won.
    star->IsGetStar = k < PointLeveldata->IsGetStar.size() && PointLeveldata->IsGetStar[k];
    // Marks the stars just won in battle, which ShowStars later reports as new.
    if (scenes.CurPointIndex == pointIndex) {
      auto won = scenes.IsGetStar.find(static_cast<int>(k));
      star->IsActiveStar = won != scenes.IsGetStar.end() && won->second;
    }
    // For an entry "2,1001,5,30" the text key is "StarReward2" with 30 as its value, and the item
    // is id 1001 with a count of 5.
    star->Dest =
        LocalizationManager::I().GetValue("StarReward" + std::string(fields[0]), {{"value", std::string(fields[3])}});
    int64_t id = 0, count = 0;
    engine::ParseInt(fields[1], id);
    engine::ParseInt(fields[2], count);
    star->Item = std::make_shared<ItemBase>(static_cast<uint32_t>(id), 0, 1, static_cast<int32_t>(count));
    StarInfos.push_back(std::move(star));
  }
  // Sorting comes last because k is the star's place in the table and in the saved lists.
  // Afterwards a position in StarInfos no longer tells which configured star it is, and std::sort
  // promises no order among stars that compare equal.
  std::sort(StarInfos.begin(), StarInfos.end(), &PlanetStrongholdLogic::CompareSortingOrder);
}

void PlanetStrongholdLogic::SetPointName() {
  if (engine::canvas::Label* label = LevelName.Get()) {
    // Indices start at 0 but labels at 1, with at least two digits: index 0 shows "01" and index 9
    // shows "10".
    const int n = pointIndex + 1;
    label->text = (n < 10 ? "0" : "") + std::to_string(n);
  }
}

void PlanetStrongholdLogic::OnActive() { FireTrigger(animator.Get(), "Active"); }

void PlanetStrongholdLogic::SetPointActive(bool active) {
  IsActive = active;
  if (engine::Animator* a = animator.Get()) a->SetBool("Actived", active);
}

void PlanetStrongholdLogic::SetCurrentPoint() {
  PlanetAreaLogic* parent = area.Get();
  bool current = false;
  // Two things must match: the area is the current level, and its saved current point is this one.
  // In any other case the flag is set to false, which also clears a stronghold that used to be
  // current.
  if (parent && ServerDataManager::I().LevelData().CurrentLevelIndex == parent->index)
    if (const auto* areas = CurrentPlanetAreas()) {
      auto saved = areas->find(parent->index);
      current = saved != areas->end() && saved->second && saved->second->CurrentPointIndex == pointIndex;
    }
  if (engine::Animator* a = animator.Get()) a->SetBool("Sword", current);
}

void PlanetStrongholdLogic::ShowStars() {
  int won = 0, fresh = 0;
  for (size_t i = 0; i < StarInfos.size(); ++i) {
    StrongholdStarInfo& star = *StarInfos[i];
    if (star.IsActiveStar) {
      BLog::LogError("据点index:{} 激活星星 索引:{}", pointIndex, i);
      // A new star is reported once. With two stars won, one of them new, the animator gets
      // StarCount 2 and LastStarCount 1; on the next call both are 2.
      star.IsActiveStar = false;
      ++fresh;
    }
    won += star.IsGetStar;
  }
  if (engine::Animator* a = animator.Get()) {
    a->SetInteger("StarCount", won);
    a->SetInteger("LastStarCount", won - fresh);
  }
}

void PlanetStrongholdLogic::SetSelect(bool select) {
  IsSelect = select;
  if (engine::Animator* a = animator.Get()) a->SetBool("Select", select);
  // Deselecting stops here, so listeners of SelectBonusLevel hear only of selections.
  if (!select) return;
  if (SceneMgr::I().ShowPointArrowGuideID != 0)
    if (PlanetAreaLogic* parent = area.Get()) parent->ShowGuideArrow(false);
  EventManager::DispatchEvent<int, std::vector<std::shared_ptr<StrongholdStarInfo>>>(GameEventType::SelectBonusLevel,
                                                                                     pointIndex, StarInfos);
}

void SelectPlanetAreaController::Describe(engine::Fields<SelectPlanetAreaController>& f) {
  f.Add("Area", &SelectPlanetAreaController::Area);
}

// --- An area ------------------------------------------------------------------------

void PlanetAreaLogic::Describe(engine::Fields<PlanetAreaLogic>& f) {
  f.Add("RotateEulerAngle", &PlanetAreaLogic::RotateEulerAngle);
  f.Add("FocusRotateEulerAngle", &PlanetAreaLogic::FocusRotateEulerAngle);
  f.Add("animator", &PlanetAreaLogic::animator);
  f.Add("AreaCollider", &PlanetAreaLogic::AreaCollider);
  f.Add("ChapterObject", &PlanetAreaLogic::ChapterObject);
  f.Add("ChapterCenter", &PlanetAreaLogic::ChapterCenter);
  f.Add("GuideArrow", &PlanetAreaLogic::GuideArrow);
  f.Add("ChapterAni", &PlanetAreaLogic::ChapterAni);
  f.Add("ChapterName", &PlanetAreaLogic::ChapterName);
  f.Add("Points", &PlanetAreaLogic::Points);
  f.Add("PointStarCount", &PlanetAreaLogic::PointStarCount);
}

void PlanetAreaLogic::OnCreate() {
  if (!animator) animator = gameObject().GetComponent<engine::Animator>();
}

void PlanetAreaLogic::OnStart() {
  engine::Collider* collider = AreaCollider.Get();
  if (!collider) return;
  // The ray in PlanetLogic::OnSelectArea hits the collider's object, which need not be the area's
  // own. The link component placed there leads back to the area, and one that is already present
  // is reused.
  auto* link = collider->gameObject().GetComponent<SelectPlanetAreaController>();
  if (!link) link = collider->gameObject().AddComponent<SelectPlanetAreaController>();
  link->Area = engine::Ref<PlanetAreaLogic>(this);
}

// Takes over the area's saved state and builds the LevelInfo that OnSelected sends out. It reads
// index, so InitPlanet must have set that first. Null data is stored as well, which marks the area
// as having none.
void PlanetAreaLogic::SetLevelData(std::shared_ptr<ServerDatas::ServerSubLevelData> data) {
  levelData = std::move(data);
  if (!levelData) return;
  const auto* row = Table::DataCache::Get<Tablesublevels>(levelData->levelID);
  const Tablelevels* campaign = SceneMgr::I().GetLevelIDByType(eLevelPatternType::eLevelPatternType_Clean);
  // levelData stays set here although no LevelInfo was built, which is why ShowPoints tests both.
  if (!row || !campaign) return;
  auto info = std::make_shared<LevelInfo>();
  info->levelID = campaign->ID;
  info->SublevelIndex = index;
  // Counts the parts between semicolons: "a;b;c" gives 3. The empty text is handled apart, to give
  // 0.
  info->SublevelCount = row->TerrainModel.empty() ? 0 : static_cast<int>(engine::Split(row->TerrainModel, ';').size());
  info->PointIndex = -1;
  info->SubLevelProgress = levelData->SubLevelProgress;
  info->NeedStrength = campaign->PlayerStrengthValue;
  info->IsActive = levelData->IsActive;
  info->IsPassed = levelData->IsPass;
  info->SublevelName = row->LevelName;
  info->SubLevelChapter = row->Chapter;
  info->SubLevelImageUrl = row->SubLevelImage;
  // The same object is shared from here on, so the star counts added below also reach levelinfo.
  levelinfo = info;
  const auto& levels = ServerDataManager::I().LevelData();
  if (index == levels.ActiveNextLevelIndex) {
    // Opened by the last battle: the opening is shown later, by ActiveArea.
    SetLevelLock(true);
  } else {
    SetLevelLock(!levelData->IsActive);
    if (levelData->IsActive) SetLevelActive(true);
  }
  SetCurrentLevel(levels.CurrentLevelIndex == index);
  // Saved strongholds and Points are paired by position, up to the end of the shorter list. A pair
  // with a null side is left out of both star counts. With a PointStarCount of 3, four complete
  // pairs give a maximum of 12.
  for (size_t i = 0; i < levelData->ChallengeLevelDatas.size() && i < Points.size(); ++i) {
    const auto& entry = levelData->ChallengeLevelDatas[i];
    PlanetStrongholdLogic* point = Points[i].Get();
    if (!entry || !point) continue;
    info->MaxStarCount += PointStarCount;
    info->CurStarCount += static_cast<int>(std::count(entry->IsGetStar.begin(), entry->IsGetStar.end(), true));
    point->InitData(entry, *this, static_cast<int>(i));
  }
  if (engine::canvas::Label* chapter = ChapterName.Get())
    chapter->text = LocalizationManager::I().GetValue(info->SubLevelChapter);
}

// Focusing hides the current-level mark, zooms the area in and shows its strongholds after a delay
// of 0.5. Leaving focus zooms out and restores the mark if this area is the current level.
void PlanetAreaLogic::SetFocus(bool focus) {
  IsFocus = focus;
  engine::Animator* a = animator.Get();
  if (focus) {
    if (a) {
      a->SetBool("Sword", false);
      a->SetBool("Zoom", true);
    }
    // The delayed call holds a Ref and checks it, since the area may be gone by the time it runs.
    engine::Ref<PlanetAreaLogic> self(this);
    ScriptlingExtents::ToInvokeDo(
        this,
        [self] {
          PlanetAreaLogic* area = self.Get();
          if (!area) return;
          area->ShowPoints();
          if (SceneMgr::I().ShowPointArrowGuideID != 0) area->ShowGuideArrow(true);
        },
        0.5f);
    return;
  }
  if (a) {
    a->SetBool("Sword", ServerDataManager::I().LevelData().CurrentLevelIndex == index);
    a->SetBool("Zoom", false);
  }
}

void PlanetAreaLogic::ShowPoints() {
  if (!levelData || !levelinfo) return;
  auto& levels = ServerDataManager::I().LevelData();
  for (size_t i = 0; i < levelData->ChallengeLevelDatas.size() && i < Points.size(); ++i) {
    const auto& entry = levelData->ChallengeLevelDatas[i];
    PlanetStrongholdLogic* point = Points[i].Get();
    if (!entry || !point) continue;
    // The stronghold opened last plays its opening once. The stored index is then set to -1, which
    // matches no position, and saved, so the opening does not play again the next time the area is
    // focused.
    if (static_cast<int>(i) == levels.ActiveNextPointIndext) {
      point->OnActive();
      levels.ActiveNextPointIndext = -1;
      levels.SaveData();
    } else {
      point->SetPointActive(entry->IsActive);
    }
    point->SetCurrentPoint();
    point->ShowStars();
  }
}

void PlanetAreaLogic::ShowGuideArrow(bool show) {
  if (engine::GameObject* arrow = GuideArrow.Get()) arrow->SetActive(show);
}

void PlanetAreaLogic::SetEnableCollider(bool enable) {
  // Switches off the collider's whole object, not just the collider, so anything else on that
  // object goes with it.
  if (engine::Collider* collider = AreaCollider.Get()) collider->gameObject().SetActive(enable);
}

void PlanetAreaLogic::SetLevelLock(bool locked) {
  if (auto* a = animator.Get()) a->SetBool("Lock", locked);
}

void PlanetAreaLogic::SetLevelActive(bool active) {
  auto* a = animator.Get();
  // Only true has an effect; the lock shown by SetLevelLock is a separate parameter.
  if (!a || !active) return;
  a->ResetTrigger("Actived");
  a->SetTrigger("Actived");
}

void PlanetAreaLogic::SetCurrentLevel(bool current) {
  if (auto* a = animator.Get()) a->SetBool("Sword", current);
}

void PlanetAreaLogic::SetSelect(bool select) {
  // Leaves the animator alone when nothing changes.
  if (select == IsSelect) return;
  IsSelect = select;
  if (auto* a = animator.Get()) a->SetBool("Select", select);
}

void PlanetAreaLogic::OnSelected() {
  SetSelect(true);
  // Sent on every call, even if the area was already selected, so a repeated turn to the same area
  // announces it again.
  EventManager::DispatchEvent<std::shared_ptr<LevelInfo>>(GameEventType::SelectLevel, levelinfo);
}

bool PlanetAreaLogic::IsLevelPass() const { return levelData && levelData->IsPass; }

// --- The planet -------------------------------------------------------------------

void PlanetLogic::Describe(engine::Fields<PlanetLogic>& f) {
  f.Add("Areas", &PlanetLogic::Areas);
  f.Add("RotateSpeed", &PlanetLogic::RotateSpeed);
  f.Add("Acceleration", &PlanetLogic::Acceleration);
  f.Add("PlanetLayer", &PlanetLogic::PlanetLayer);
}

void PlanetLogic::OnCreate() {
  LastSelectPoint = nullptr;
  EventManager::AddListenr(GameEventType::SelectLastBonusLevel,
                           DelegateCallBack<>(this, &PlanetLogic::ForceSelectLastArea));
  EventManager::AddListenr(GameEventType::FocusLevel, DelegateCallBack<bool>(this, &PlanetLogic::FocusArea));
  EventManager::AddListenr(GameEventType::UnSelectBonusLevel, DelegateCallBack<>(this, &PlanetLogic::UnSelectPoint));
}

void PlanetLogic::OnDestroy() {
  // Each removal builds a new delegate, so it must name the same event, signature and method as
  // its counterpart in OnCreate. A listener added there needs its removal here too, as the
  // delegates point at this object.
  EventManager::RemoveListener(GameEventType::SelectLastBonusLevel,
                               DelegateCallBack<>(this, &PlanetLogic::ForceSelectLastArea));
  EventManager::RemoveListener(GameEventType::FocusLevel, DelegateCallBack<bool>(this, &PlanetLogic::FocusArea));
  EventManager::RemoveListener(GameEventType::UnSelectBonusLevel,
                               DelegateCallBack<>(this, &PlanetLogic::UnSelectPoint));
}

SceneMainUI* PlanetLogic::Scene() {
  // Looked up on first use and then kept. If the current scene is of another type the reference
  // stays empty, and the next call tries again.
  if (!scene_)
    if (auto* menu = dynamic_cast<SceneMainUI*>(SceneMgr::I().CurrentScene())) scene_ = engine::Ref<SceneMainUI>(menu);
  return scene_.Get();
}

engine::VirtualCamera* PlanetLogic::FocusPointVCam() {
  // Found by name under the camera rig and then kept; null is returned as long as the settings,
  // the rig or the child is missing.
  if (!focusPointVCam_) {
    CameraSettings* settings = SceneMgr::I().MainCamSettings<CameraSettings>();
    engine::Animator* rig = settings ? settings->CamAnimator.Get() : nullptr;
    if (rig)
      if (engine::GameObject* cam = rig->gameObject().FindChild("CM_VCam_Mission_SmallLevel_Zoom"))
        focusPointVCam_ = cam->GetComponent<engine::VirtualCamera>();
  }
  return focusPointVCam_.Get();
}

PlanetAreaLogic* PlanetLogic::Area(int index) const {
  // An index out of range gives null, so callers may ask for Area(index - 1) at index 0 without a
  // check of their own.
  return CheckIndex(index) ? Areas[static_cast<size_t>(index)].Get() : nullptr;
}

bool PlanetLogic::CheckIndex(int index) const { return index >= 0 && index < static_cast<int>(Areas.size()); }

void PlanetLogic::InitPlanet(int PlanetIndex) {
  SceneMgr& scenes = SceneMgr::I();
  scenes.CurPlanetIndex = PlanetIndex;
  IsEnableSelectPlanet = true;
  const auto& progress = ServerDataManager::I().LevelData().CurrentLevelProgress;
  const std::map<int32_t, std::shared_ptr<ServerDatas::ServerSubLevelData>>* areas = nullptr;
  if (progress) {
    auto planet = progress->find(PlanetIndex);
    if (planet != progress->end()) areas = &planet->second;
  }
  for (int i = 0; i < static_cast<int>(Areas.size()); ++i) {
    PlanetAreaLogic* area = Area(i);
    if (!area) continue;
    // Parent and index are set even when nothing is saved for the area, because taps and selection
    // rely on them.
    area->Parent = engine::Ref<PlanetLogic>(this);
    area->index = i;
    if (!areas) continue;
    auto saved = areas->find(i);
    if (saved == areas->end()) continue;
    area->SetLevelData(saved->second);
    // Areas are visited in rising order, so the highest active one wins: with 0, 1 and 2 active
    // and 3 locked, lastAreaIndex becomes 2. If none is active it keeps its earlier value.
    if (saved->second && saved->second->IsActive) lastAreaIndex = i;
  }
  // Cleared only after the loop, since the strongholds read it in InitData. A later InitPlanet
  // then does not mark the same stars as new again.
  scenes.IsGetStar.clear();
}

// Deselects the present area and starts the turn to another. The new area is selected only when
// the turn ends, in RotateEnd. Asking for the area already chosen does nothing.
void PlanetLogic::SelectArea(int index, bool isSmooth) {
  if (index == CurSelectAreaIndex || index >= static_cast<int>(Areas.size())) return;
  if (PlanetAreaLogic* old = Area(CurSelectAreaIndex)) {
    EventManager::DispatchEvent(GameEventType::SelectLevelStart);
    old->SetSelect(false);
  }
  RotateToArea(index, isSmooth);
}

void PlanetLogic::SelectNextArea() {
  // Stops at the last area and does not wrap round to the first.
  if (CheckIndex(CurSelectAreaIndex + 1)) SelectArea(CurSelectAreaIndex + 1, true);
}

void PlanetLogic::SelectPreviousArea() {
  if (CheckIndex(CurSelectAreaIndex - 1)) SelectArea(CurSelectAreaIndex - 1, true);
}

void PlanetLogic::SelectLastArea() { SelectArea(lastAreaIndex, true); }

void PlanetLogic::ForceSelectLastArea() {
  // SelectArea ignores the area already chosen, so in that case the turn is started directly. This
  // brings the planet back to the area after it has been turned away, for instance to the focus
  // angle.
  if (CurSelectAreaIndex != lastAreaIndex) {
    SelectArea(lastAreaIndex, true);
    return;
  }
  if (PlanetAreaLogic* area = Area(CurSelectAreaIndex)) {
    RotateTo = engine::math::Euler(area->RotateEulerAngle);
    IsEnableRotatePlanet = true;
    addSpeed = 0;
  }
}

void PlanetLogic::RotateToArea(int index, bool smooth) {
  PlanetAreaLogic* area = Area(index);
  if (!area) return;
  // Changed before the turn starts, so a further step to the next or previous area counts from the
  // target and not from where the planet is now.
  CurSelectAreaIndex = index;
  addSpeed = 0;
  if (!smooth) {
    transform().SetLocalRotation(engine::math::Euler(area->RotateEulerAngle));
    IsEnableRotatePlanet = false;
    // A jump has no later frame to finish it, so the end of the turn is run at once.
    RotateEnd();
    return;
  }
  IsEnableRotatePlanet = true;
  RotateTo = engine::math::Euler(area->RotateEulerAngle);
}

void PlanetLogic::OnFrame() {
  if (IsEnableRotatePlanet) RotatePlanet(world().clock().frameTime);
}

void PlanetLogic::RotatePlanet(float deltaTime) {
  const engine::Quat now = transform().localRotation();
  // Each frame covers a share of the angle that is left: with a frame of 0.02 and a total speed of
  // 5 the share is 0.1, so 90 becomes 81. The growing addSpeed keeps the end from crawling. Once
  // the angle is 1 or less the turn ends where it is, without snapping to RotateTo.
  if (engine::math::Angle(now, RotateTo) > 1.0f) {
    addSpeed += Acceleration * deltaTime;
    transform().SetLocalRotation(engine::math::Slerp(now, RotateTo, deltaTime * (RotateSpeed + addSpeed)));
    return;
  }
  RotateEnd();
}

void PlanetLogic::RotateEnd() {
  // Cleared first, because SelectArea below may start a new turn and set it again.
  IsEnableRotatePlanet = false;
  // While an area is focused, a turn ends without selecting anything.
  if (!IsEnableSelectPlanet) return;
  PlanetAreaLogic* area = Area(CurSelectAreaIndex);
  if (area && area->levelData) {
    area->OnSelected();
    return;
  }
  // An area without saved data cannot stay selected, so the planet goes on to the last active one.
  // If that is the area already chosen, SelectArea returns at once and nothing repeats.
  SelectArea(lastAreaIndex, true);
}

// Shows the opening of a level that SetLevelData left locked, and moves the current-level mark
// here from the area before it. At index 0 there is no area before, and that step is skipped.
void PlanetLogic::ActiveArea(int index) {
  PlanetAreaLogic* area = Area(index);
  if (!area) return;
  area->SetCurrentLevel(true);
  area->OnSelected();
  area->SetLevelActive(true);
  if (PlanetAreaLogic* before = Area(index - 1)) before->SetCurrentLevel(false);
}

void PlanetLogic::OnSelectArea(engine::Vec2 screenPosition) {
  auto* graphics = app().FindService<engine::Graphics>();
  engine::CameraView* camera = graphics ? graphics->MainCamera() : nullptr;
  engine::Physics* physics = engine::Physics::Of(*this);
  if (!camera || !physics) return;
  const engine::Ray ray = camera->ScreenPointToRay(screenPosition);
  // Only objects on the layers named in PlanetLayer can be hit, at any distance. A tap that hits
  // nothing leaves the selection as it is.
  const uint32_t mask = world().layers().Mask(std::span<const std::string>(PlanetLayer));
  const auto hit = physics->Raycast({ray.origin, ray.direction}, std::numeric_limits<float>::max(), mask);
  if (!hit || !hit->collider) return;
  engine::GameObject& object = hit->collider->gameObject();
  PlanetAreaLogic* selected = Area(CurSelectAreaIndex);
  if (IsEnableSelectPoint) {
    // The old point is let go first, so a hit on something that is neither the chapter object nor
    // a stronghold simply deselects.
    UnSelectPoint();
    if (selected && selected->ChapterObject.Get() == &object) {
      FocusPoint(true, selected->ChapterCenter.Get());
      if (engine::Animator* marker = selected->ChapterAni.Get()) marker->SetBool("Select", true);
      // The chapter object uses the same event as a stronghold, with -1 for the index and no
      // stars.
      EventManager::DispatchEvent<int, std::vector<std::shared_ptr<StrongholdStarInfo>>>(
          GameEventType::SelectBonusLevel, -1, {});
      return;
    }
    if (auto* point = object.GetComponent<PlanetStrongholdLogic>()) {
      FocusPoint(true, &point->transform());
      point->SetSelect(true);
      LastSelectPoint = engine::Ref<PlanetStrongholdLogic>(point);
      AnalyticsServices::I().Tap_Zone(point->PointLeveldata ? static_cast<int>(point->PointLeveldata->levelID) : 0);
    }
    return;
  }
  auto* link = object.GetComponent<SelectPlanetAreaController>();
  PlanetAreaLogic* area = link ? link->Area.Get() : nullptr;
  if (!area) return;
  FireTrigger(area->animator.Get(), "Click");
  // The first tap on another area turns the planet to it. Focusing takes a tap on the area already
  // selected, and only once the turn has ended and the level is passed.
  if (area != selected) {
    SelectArea(area->index, true);
    return;
  }
  if (IsEnableRotatePlanet || !area->IsLevelPass()) return;
  // Must come before the event: FocusArea listens to it and starts a turn, and RotateEnd would
  // otherwise select the area again. It also stops PlanetInput from reading touches.
  IsEnableSelectPlanet = false;
  EventManager::DispatchEvent<bool>(GameEventType::FocusLevel, true);
  AnalyticsServices::I().Tap_Level();
}

void PlanetLogic::FocusArea(bool bFocus) {
  PlanetAreaLogic* area = Area(CurSelectAreaIndex);
  if (area) area->SetFocus(bFocus);
  SceneMainUI* scene = Scene();
  if (bFocus) {
    if (area) {
      // Focus has its own angle, so the planet turns a second time although the selected area
      // stays the same.
      RotateTo = engine::math::Euler(area->FocusRotateEulerAngle);
      IsEnableRotatePlanet = true;
      addSpeed = 0;
    }
    if (scene) scene->ChangeUIScene(static_cast<int>(MainUISceneType::MainUISceneType_FocusLevel));
    // With the area colliders off, taps can reach the strongholds and the chapter object.
    EnableAllAreaCollider(false);
    return;
  }
  if (scene) scene->ChangeUIScene(static_cast<int>(MainUISceneType::MainUISceneType_Level));
  EnableAllAreaCollider(true);
}

// Zooms the camera in on a target, or back out when bFocus is false, in which case lookat is not
// used. A missing camera or rig only drops its own part.
void PlanetLogic::FocusPoint(bool bFocus, engine::Transform* lookat) {
  engine::VirtualCamera* camera = FocusPointVCam();
  CameraSettings* settings = SceneMgr::I().MainCamSettings<CameraSettings>();
  engine::Animator* rig = settings ? settings->CamAnimator.Get() : nullptr;
  if (bFocus) {
    if (camera && lookat) {
      camera->lookAt = engine::Ref<engine::Transform>(lookat);
      camera->follow = engine::Ref<engine::Transform>(lookat);
    }
    FireTrigger(rig, "SmallLevelZoom");
    return;
  }
  if (camera) {
    camera->lookAt = nullptr;
    camera->follow = nullptr;
  }
  FireTrigger(rig, "SmallLevel");
}

// Also runs as the listener for UnSelectBonusLevel. With no point selected it still fires the
// zoom-out trigger.
void PlanetLogic::UnSelectPoint() {
  FocusPoint(false, nullptr);
  if (PlanetAreaLogic* area = Area(CurSelectAreaIndex))
    if (engine::Animator* marker = area->ChapterAni.Get()) marker->SetBool("Select", false);
  if (PlanetStrongholdLogic* point = LastSelectPoint.Get()) point->SetSelect(false);
  LastSelectPoint = nullptr;
}

void PlanetLogic::EnableAllAreaCollider(bool enable) {
  for (const auto& area : Areas)
    if (PlanetAreaLogic* a = area.Get()) a->SetEnableCollider(enable);
}

// Stops the turn where it stands. RotateEnd is not run, so no level is announced, and
// CurSelectAreaIndex keeps the area the turn was heading for.
void PlanetLogic::CancelRotate() {
  IsEnableRotatePlanet = false;
  addSpeed = 0;
}
