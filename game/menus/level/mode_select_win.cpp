/*
 * Fills a mode card from the level tables and starts that level from its button; a second, tiny
 * window switches on the first child of "GameMain" and hides itself at once. Each showing of the
 * mode select runs InitModels, which stores the two ids it found on the start button. The click
 * handler reads them back from the event's sender, so the window keeps no selection of its own.
 */
#include "game/menus/level/mode_select_win.h"

#include "engine/base/value.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"
#include "engine/widgets/kinds.h"
#include "game/core/scene_mgr.h"
#include "game/data/localization_manager.h"
#include "game/data/tables.h"
#include "game/menus/hub/hub_calls.h"

BRINDLE_REGISTER_WINDOW(ModeSelectWin);
BRINDLE_REGISTER_WINDOW(GameMainWin);

using engine::widgets::Component;
using engine::widgets::EventContext;
using engine::widgets::Widget;

void ModeSelectWin::OnInit() {
  UiBase::OnInit();
  if (Widget* back = GetObjectByName("returnModeSelecter")) back->onClick.Add(this, [this] { Hide(); });
}

void ModeSelectWin::OnShown() {
  UiBase::OnShown();
  InitModels();
}

void ModeSelectWin::InitModels() {
  const Tablelevels* level = SceneMgr::I().GetLevelIDByType(eLevelPatternType::eLevelPatternType_Protection);
  if (!level) return;
  // The sub-levels are one text split at ';', and the first entry is taken: "101;102" leads to
  // sub-level 101. A missing level, entry, table row or widget ends the fill with the card as it
  // was.
  const auto entries = engine::Split(level->subLevels, ';');
  if (entries.empty()) return;
  const uint32_t subLevelID = hub::ParseID(std::string(entries[0]));
  const auto* sub = Table::DataCache::Get<Tablesublevels>(subLevelID);
  if (!sub) return;
  auto* modes = GetObjectByName<Component>("ModeSelect");
  auto* mode = modes ? modes->GetChild<Component>("Mode01") : nullptr;
  if (!mode) return;
  mode->SetVisible(true);
  auto& texts = LocalizationManager::I();
  if (Widget* name = mode->GetChild("ModeName")) name->SetText(texts.GetValue(level->LevelName));
  if (Widget* name = mode->GetChild("levelName")) name->SetText(texts.GetValue(sub->LevelName));
  if (Widget* start = mode->GetChild("Start")) {
    start->onClick.Add(this, &ModeSelectWin::OnStartBtnClick);
    start->SetData(ModelLevelInfo{level->ID, subLevelID});
  }
}

void ModeSelectWin::OnStartBtnClick(EventContext& context) {
  const auto* info = context.sender ? context.sender->Data<ModelLevelInfo>() : nullptr;
  if (!info) return;
  SceneMgr& scenes = SceneMgr::I();
  scenes.InitLevels(info->levelID);
  // The level has to be set up first, because the index 0 that follows counts within its
  // sub-levels.
  scenes.SetSubLevelByIndex(0, -1);
  Hide();
}

void GameMainWin::OnShown() {
  UiBase::OnShown();
  engine::GameObject* main = engine::Application::Current().world().Find("GameMain");
  // Child 0 exists only when the count is above zero, hence the check before it is fetched.
  if (main && main->transform().childCount() > 0) main->transform().GetChild(0)->gameObject().SetActive(true);
  Hide();
}
