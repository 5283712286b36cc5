#include "game/menus/planet/planet_logic.h"

#include "engine/animation/animator.h"
#include "engine/base/value.h"
#include "engine/scene/game_object.h"
#include "engine/scene/object_fields.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"
#include "game/core/event_manager.h"
#include "game/core/scene_mgr.h"
#include "game/data/server_data_manager.h"
#include "game/data/tables.h"

ENGINE_REGISTER_COMPONENT(PlanetAreaLogic, "PlanetAreaLogic");
ENGINE_REGISTER_COMPONENT(PlanetLogic, "PlanetLogic");

using BrindleUI::DelegateCallBack;
using BrindleUI::EventManager;
using BrindleUI::GameEventType;

// --- An area ------------------------------------------------------------------------

void PlanetAreaLogic::Describe(engine::Fields<PlanetAreaLogic>& f) {
  f.Add("RotateEulerAngle", &PlanetAreaLogic::RotateEulerAngle);
  f.Add("FocusRotateEulerAngle", &PlanetAreaLogic::FocusRotateEulerAngle);
  f.Add("animator", &PlanetAreaLogic::animator);
}

void PlanetAreaLogic::OnCreate() {
  if (!animator) animator = gameObject().GetComponent<engine::Animator>();
}

void PlanetAreaLogic::SetLevelData(std::shared_ptr<ServerDatas::ServerSubLevelData> data) {
  levelData = std::move(data);
  if (!levelData) return;
  const auto* row = Table::DataCache::Get<Tablesublevels>(levelData->levelID);
  const Tablelevels* campaign = SceneMgr::I().GetLevelIDByType(eLevelPatternType::eLevelPatternType_Clean);
  if (!row || !campaign) return;
  auto info = std::make_shared<LevelInfo>();
  info->levelID = campaign->ID;
  info->SublevelIndex = index;
  info->SublevelCount = row->TerrainModel.empty() ? 0 : static_cast<int>(engine::Split(row->TerrainModel, ';').size());
  info->PointIndex = -1;
  info->SubLevelProgress = levelData->SubLevelProgress;
  info->NeedStrength = campaign->PlayerStrengthValue;
  info->IsActive = levelData->IsActive;
  info->IsPassed = levelData->IsPass;
  info->SublevelName = row->LevelName;
  info->SubLevelChapter = row->Chapter;
  info->SubLevelImageUrl = row->SubLevelImage;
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
  // Strongholds count towards the stars once they stand on the planet.
}

void PlanetAreaLogic::SetLevelLock(bool locked) {
  if (auto* a = animator.Get()) a->SetBool("Lock", locked);
}

void PlanetAreaLogic::SetLevelActive(bool active) {
  auto* a = animator.Get();
  if (!a || !active) return;
  a->ResetTrigger("Actived");
  a->SetTrigger("Actived");
}

void PlanetAreaLogic::SetCurrentLevel(bool current) {
  if (auto* a = animator.Get()) a->SetBool("Sword", current);
}

void PlanetAreaLogic::SetSelect(bool select) {
  if (select == IsSelect) return;
  IsSelect = select;
  if (auto* a = animator.Get()) a->SetBool("Select", select);
}

void PlanetAreaLogic::OnSelected() {
  SetSelect(true);
  EventManager::DispatchEvent<std::shared_ptr<LevelInfo>>(GameEventType::SelectLevel, levelinfo);
}

bool PlanetAreaLogic::IsLevelPass() const { return levelData && levelData->IsPass; }

// --- The planet -------------------------------------------------------------------

void PlanetLogic::Describe(engine::Fields<PlanetLogic>& f) {
  f.Add("Areas", &PlanetLogic::Areas);
  f.Add("RotateSpeed", &PlanetLogic::RotateSpeed);
  f.Add("Acceleration", &PlanetLogic::Acceleration);
}

void PlanetLogic::OnCreate() {
  EventManager::AddListenr(GameEventType::SelectLastBonusLevel,
                           DelegateCallBack<>(this, &PlanetLogic::ForceSelectLastArea));
}

void PlanetLogic::OnDestroy() {
  EventManager::RemoveListener(GameEventType::SelectLastBonusLevel,
                               DelegateCallBack<>(this, &PlanetLogic::ForceSelectLastArea));
}

PlanetAreaLogic* PlanetLogic::Area(int index) const {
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
    area->Parent = engine::Ref<PlanetLogic>(this);
    area->index = i;
    if (!areas) continue;
    auto saved = areas->find(i);
    if (saved == areas->end()) continue;
    area->SetLevelData(saved->second);
    if (saved->second && saved->second->IsActive) lastAreaIndex = i;
  }
  scenes.IsGetStar.clear();
}

void PlanetLogic::SelectArea(int index, bool isSmooth) {
  if (index == CurSelectAreaIndex || index >= static_cast<int>(Areas.size())) return;
  if (PlanetAreaLogic* old = Area(CurSelectAreaIndex)) {
    EventManager::DispatchEvent(GameEventType::SelectLevelStart);
    old->SetSelect(false);
  }
  RotateToArea(index, isSmooth);
}

void PlanetLogic::SelectNextArea() {
  if (CheckIndex(CurSelectAreaIndex + 1)) SelectArea(CurSelectAreaIndex + 1, true);
}

void PlanetLogic::SelectPreviousArea() {
  if (CheckIndex(CurSelectAreaIndex - 1)) SelectArea(CurSelectAreaIndex - 1, true);
}

void PlanetLogic::SelectLastArea() { SelectArea(lastAreaIndex, true); }

void PlanetLogic::ForceSelectLastArea() {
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
  CurSelectAreaIndex = index;
  addSpeed = 0;
  if (!smooth) {
    transform().SetLocalRotation(engine::math::Euler(area->RotateEulerAngle));
    IsEnableRotatePlanet = false;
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
  if (engine::math::Angle(now, RotateTo) > 1.0f) {
    addSpeed += Acceleration * deltaTime;
    transform().SetLocalRotation(engine::math::Slerp(now, RotateTo, deltaTime * (RotateSpeed + addSpeed)));
    return;
  }
  RotateEnd();
}

void PlanetLogic::RotateEnd() {
  IsEnableRotatePlanet = false;
  if (!IsEnableSelectPlanet) return;
  PlanetAreaLogic* area = Area(CurSelectAreaIndex);
  if (area && area->levelData) {
    area->OnSelected();
    return;
  }
  SelectArea(lastAreaIndex, true);
}

void PlanetLogic::ActiveArea(int index) {
  PlanetAreaLogic* area = Area(index);
  if (!area) return;
  area->SetCurrentLevel(true);
  area->OnSelected();
  area->SetLevelActive(true);
  if (PlanetAreaLogic* before = Area(index - 1)) before->SetCurrentLevel(false);
}

void PlanetLogic::CancelRotate() {
  IsEnableRotatePlanet = false;
  addSpeed = 0;
}
