/*
 * Drives the hub's level panel: it shows the level it is given, passes button taps on, and reveals
 * the idle-reward icons as their times come. SetLevelInfo fills the panel and shows the arrows,
 * which the SelectLevelStart event hides until the next fill. The arrows lead to the scene mode
 * and the idle button to the hub window. OnFrame runs two independent timers, one for the icons
 * still hidden and one that sets IsShowTransformAni again.
 */
#include "game/menus/level/main_ui.h"

#include "engine/canvas/canvas.h"
#include "engine/scene/game_object.h"
#include "engine/scene/object_fields.h"
#include "engine/scene/world.h"
#include "game/core/event_manager.h"
#include "game/core/scene_mgr.h"
#include "game/data/localization_manager.h"
#include "game/data/server_time_manager.h"
#include "game/menus/hub/base_win.h"
#include "game/menus/idle/afk_manager.h"
#include "game/menus/level/level_info.h"
#include "game/menus/scene_main_ui.h"

ENGINE_REGISTER_COMPONENT(MainUI, "MainUI");

using BrindleUI::DelegateCallBack;
using BrindleUI::EventManager;
using BrindleUI::GameEventType;

namespace {
void SetText(const engine::Ref<engine::canvas::Label>& label, const std::string& text) {
  if (engine::canvas::Label* l = label.Get()) l->text = text;
}
void SetShown(engine::GameObject* object, bool shown) {
  if (object) object->SetActive(shown);
}
template <class C>
void SetShown(const engine::Ref<C>& component, bool shown) {
  if (C* c = component.Get()) c->gameObject().SetActive(shown);
}
}  // namespace

void AFKAwardInfo::Describe(engine::Fields<AFKAwardInfo>& f) {
  f.Add("ShowTime", &AFKAwardInfo::ShowTime);
  f.Add("Icon", &AFKAwardInfo::Icon);
}

void MainUI::Describe(engine::Fields<MainUI>& f) {
  f.Add("LevelCode", &MainUI::LevelCode);
  f.Add("LevelCodeBg", &MainUI::LevelCodeBg);
  f.Add("LevelName", &MainUI::LevelName);
  f.Add("LevelNameBg", &MainUI::LevelNameBg);
  f.Add("LevelCount", &MainUI::LevelCount);
  f.Add("LevelCountBg", &MainUI::LevelCountBg);
  f.Add("LevelAwardCount", &MainUI::LevelAwardCount);
  f.Add("LevelStarCount", &MainUI::LevelStarCount);
  f.Add("AwardIcon", &MainUI::AwardIcon);
  f.Add("CompletImage", &MainUI::CompletImage);
  f.Add("StarBG", &MainUI::StarBG);
  f.Add("LevelSelectBtn", &MainUI::LevelSelectBtn);
  f.Add("LevelNextBtn", &MainUI::LevelNextBtn);
  f.Add("LevelPreviousBtn", &MainUI::LevelPreviousBtn);
  f.Add("AFKAwardBtn", &MainUI::AFKAwardBtn);
  f.Add("LevelIconObject", &MainUI::LevelIconObject);
  f.Add("SceneUIMask", &MainUI::SceneUIMask);
  f.Add("AFKAwardInfos", &MainUI::AFKAwardInfos);
  f.Add("CheckAFKAwardTime", &MainUI::CheckAFKAwardTime);
  f.Add("RePlayTransformAniTime", &MainUI::RePlayTransformAniTime);
  f.Add("ActivePlantLevelTime", &MainUI::ActivePlantLevelTime);
}

SceneMainUI* MainUI::Scene() {
  // The mode is kept once found. In any other kind of scene the cast gives null and nothing is
  // kept, so the next call looks again and callers must test the result.
  if (!scene_) {
    if (auto* mode = dynamic_cast<SceneMainUI*>(SceneMgr::I().CurrentScene())) scene_ = engine::Ref<SceneMainUI>(mode);
  }
  return scene_.Get();
}

void MainUI::OnCreate() {
  SetShown(SceneUIMask.Get(), false);
  EventManager::AddListenr(GameEventType::ShowSceneUIMask, DelegateCallBack<bool>(this, &MainUI::ShowMask));
  EventManager::AddListenr(GameEventType::SelectLevelStart, DelegateCallBack<>(this, &MainUI::SelectLevelStart));
}

void MainUI::OnDestroy() {
  // Each removal must name the same event, object and method as its registration in OnCreate, so
  // the two lists have to be changed together.
  EventManager::RemoveListener(GameEventType::ShowSceneUIMask, DelegateCallBack<bool>(this, &MainUI::ShowMask));
  EventManager::RemoveListener(GameEventType::SelectLevelStart, DelegateCallBack<>(this, &MainUI::SelectLevelStart));
}

void MainUI::OnStart() {
  // The select button answers a tap with nothing, so the tap does not reach the planet.
  if (auto* select = LevelSelectBtn.Get()) select->onClick.Add(this, [] {});
  if (auto* next = LevelNextBtn.Get()) {
    // The mode is looked up at the tap and not captured here, so a tap while there is none does
    // nothing.
    next->onClick.Add(this, [this] {
      if (SceneMainUI* mode = Scene()) mode->OnClickLevelNextBtn();
    });
  }
  if (auto* previous = LevelPreviousBtn.Get()) {
    previous->onClick.Add(this, [this] {
      if (SceneMainUI* mode = Scene()) mode->OnClickLevelPreviousBtn();
    });
  }
  if (auto* idle = AFKAwardBtn.Get()) {
    idle->onClick.Add(this, [this] {
      if (BaseWin* hub = VellumWin.Get()) hub->OnAfkBtnClick();
    });
  }
  UpdateAFKAward();
}

void MainUI::ShowMask(bool show) { SetShown(SceneUIMask.Get(), show); }

void MainUI::SelectLevelStart() {
  SetShown(LevelNextBtn, false);
  SetShown(LevelPreviousBtn, false);
}

void MainUI::SetLevelInfo(const LevelInfo& info, int awardcount) {
  auto& texts = LocalizationManager::I();
  const std::string chapter = texts.GetValue(info.SubLevelChapter);
  const std::string name = texts.GetValue(info.SublevelName);
  SetText(LevelCode, chapter);
  SetText(LevelCodeBg, chapter);
  SetText(LevelName, name);
  SetText(LevelNameBg, name);
  // Hidden first and shown again only when both counts are above 0, so a counter from the level
  // shown before cannot remain.
  SetShown(StarBG.Get(), false);
  if (info.CurStarCount > 0 && info.MaxStarCount > 0) {
    SetShown(StarBG.Get(), true);
    SetText(LevelStarCount, std::to_string(info.CurStarCount) + "/" + std::to_string(info.MaxStarCount));
  }
  IsShowTransformAni = true;
  int progress = info.SubLevelProgress;
  // Turns the saved progress into the number shown. Of 5 segments, a negative value becomes 5 and
  // shows the completion image, 0 becomes 1 and reads "1/5", and 3 reads "3/5".
  if (progress < 0) progress = info.SublevelCount;
  if (progress == 0) progress = 1;
  const bool done = progress >= info.SublevelCount;
  SetShown(CompletImage.Get(), done);
  SetShown(LevelCount, !done);
  SetShown(LevelCountBg, !done);
  if (!done) {
    const std::string count = std::to_string(progress) + "/" + std::to_string(info.SublevelCount);
    SetText(LevelCount, count);
    SetText(LevelCountBg, count);
  }
  // An empty path leaves the former picture in place.
  if (auto* icon = LevelIconObject.Get(); icon && !info.SubLevelImageUrl.empty()) icon->sprite = info.SubLevelImageUrl;
  SetShown(LevelNextBtn, true);
  SetShown(LevelPreviousBtn, true);
  SetText(LevelAwardCount, std::to_string(awardcount));
  SetShown(LevelAwardCount, awardcount > 0);
  SetShown(AwardIcon.Get(), awardcount > 0);
}

void MainUI::UpdateAFKAward() {
  needUpdate = false;
  const AFKManager& afk = AFKManager::I();
  if (afk.StartTimeStamp <= 0 || AFKAwardInfos.empty()) return;
  for (const auto& info : AFKAwardInfos) {
    const bool shown = afk.TimeNowInSec >= info.ShowTime;
    if (engine::GameObject* icon = info.Icon.Get()) icon->SetActive(shown);
    // Stays true while at least one icon is still waiting. With ShowTime 60 and 3600 at 100
    // seconds, the first icon is shown and the second keeps the checks going; once both are shown,
    // OnFrame stops checking.
    needUpdate = needUpdate || !shown;
  }
}

void MainUI::OnFrame() {
  if (needUpdate) {
    updateTime += world().clock().physicsStep;
    // While the player is offline the counted time is not reset, so an overdue check runs on the
    // first frame after he is back online.
    if (updateTime >= CheckAFKAwardTime && ServerTimeManager::I().IsPlayerOnLine()) {
      UpdateAFKAward();
      updateTime = 0;
    }
  }
  // Counts only while the flag is false. After RePlayTransformAniTime the flag is set and the
  // count starts from 0 for the next time; SetLevelInfo sets the flag at once, without this wait.
  if (!IsShowTransformAni) {
    updateRePlayTransformTime += world().clock().frameTime;
    if (updateRePlayTransformTime >= RePlayTransformAniTime) {
      IsShowTransformAni = true;
      updateRePlayTransformTime = 0;
    }
  }
}
