#include "game/battle_ui/score_wins.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <string>

#include "engine/widgets/kinds.h"
#include "game/core/scene_mgr.h"
#include "game/core/sub_level_property.h"
#include "game/core/ui_manager.h"
#include "game/data/localization_manager.h"
#include "game/data/tables.h"

BRINDLE_REGISTER_WINDOW(RandomScoreWin);
BRINDLE_REGISTER_WINDOW(TreeChallengeScoreWin);

int RoundHalfEven(float value) { return static_cast<int>(std::nearbyint(value)); }

std::vector<LootEntry> ScaleLoot(const std::vector<LootEntry>& loot, float share, std::vector<LootEntry>* unmerged) {
  std::vector<LootEntry> merged;
  for (const LootEntry& entry : loot) {
    const int n = RoundHalfEven(share * static_cast<float>(entry.count));
    if (n <= 0) continue;
    if (unmerged) unmerged->push_back({entry.ID, n});
    auto it = std::find_if(merged.begin(), merged.end(), [&](const LootEntry& e) { return e.ID == entry.ID; });
    if (it == merged.end()) {
      merged.push_back({entry.ID, n});
    } else {
      it->count += n;
    }
  }
  return merged;
}

std::string BattleTimeText(float gameTimeSec) {
  return LocalizationManager::I().GetValue("StarInfoTime",
                                           {{"value", std::to_string(static_cast<int>(std::trunc(gameTimeSec)))}});
}

std::string SmallLevelFinalScoreWin::GetLevelIndexString(int index) {
  const int shown = index + 1;
  return (shown < 10 ? "0" : "") + std::to_string(shown);
}

namespace {

// Both challenge windows show their result on the controller "AdLoot".
void ShowResultPage(BrindleUI::UiBase& window, bool isPass) {
  if (engine::widgets::Controller* page = window.UiCtrls.count("AdLoot") ? window.UiCtrls.at("AdLoot") : nullptr)
    page->SetSelectedPage(isPass ? "Win" : "Fail");
}

// Back to the menu from a challenge: time runs again, the dialogue closes.
void ReturnToMenu(std::optional<eMainUIOpenSubUIType> view) {
  SceneMgr& scenes = SceneMgr::I();
  scenes.PaushGameTime(false);
  BrindleUI::UiManager::Instance().HideDialog();
  if (view) scenes.OpenSubUIType = *view;
  scenes.GotoScene(eSceneType::eSceneType_MainUI);
}

void OnClick(BrindleUI::UiBase& window, const std::string& name, std::function<void()> action) {
  engine::widgets::Widget* button = window.GetObjectByName(name);
  if (!button) throw BrindleUI::UiError(window.WinName() + " has no \"" + name + "\"");
  button->onClick.Add(&window, [action = std::move(action)](engine::widgets::EventContext&) { action(); });
}

}  // namespace

// --- RandomScoreWin ---------------------------------------------------------------------------

void RandomScoreWin::OnInit() {
  UiBase::OnInit();
  OnClick(*this, "ReturnButton", [this] {
    Hide();
    ReturnToMenu(std::nullopt);
  });
  OnClick(*this, "Again", [this] {
    Hide();
    SceneMgr& scenes = SceneMgr::I();
    scenes.InitLevels(kRandomChallengeLevelID);
    scenes.SetSubLevelByIndex(0, -1);
    scenes.GotoScene(eSceneType::eSceneType_battleCommon);
  });
}

void RandomScoreWin::SetLevelPass(bool isPass) {
  ShowResultPage(*this, isPass);
  SceneMgr::I().OnLevelPass(isPass);
}

// --- TreeChallengeScoreWin --------------------------------------------------------------------

void TreeChallengeScoreWin::OnInit() {
  UiBase::OnInit();
  OnClick(*this, "ReturnButton", [this] {
    Hide();
    ReturnToMenu(eMainUIOpenSubUIType::TreeBattleUI);
  });
  OnClick(*this, "Again", [this] {
    Hide();
    SceneMgr& scenes = SceneMgr::I();
    auto tree = std::dynamic_pointer_cast<Property::TreeChallengeLevelProperty>(scenes.levelProperty);
    if (!tree || !tree->TreetrunkCfg || !tree->TreeBranchCfg) return;
    scenes.GotoTreeChallengeScene(kTreeChallengeLevelID, tree->TreetrunkCfg->ID, tree->TreeBranchCfg->ID);
  });
}

void TreeChallengeScoreWin::SetLevelPass(bool isPass) {
  ShowResultPage(*this, isPass);
  if (isPass) CountPassedTreeChallenge();
  SceneMgr::I().OnLevelPass(isPass);
}

void CountPassedTreeChallenge() {}
