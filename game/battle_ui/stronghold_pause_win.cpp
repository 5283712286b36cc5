// The stronghold's pause window: the pause window with the level's three star
// goals, their state and, for the one picked, its details.
#include <string>

#include "engine/widgets/kinds.h"
#include "game/battle_ui/battle_windows.h"
#include "game/battle_ui/pause_win.h"
#include "game/core/scene_mgr.h"
#include "game/levels/stronghold/scene_bonus_random_challenge.h"

BRINDLE_REGISTER_WINDOW(StrongholdLevelPauseWin);

using BattleWindows::ChildOf;
using BattleWindows::OnClick;
using BattleWindows::Required;

namespace {
constexpr int kStars = 3;
// Indexes are zero-based while the widgets count from one: index 0 is "Star1".
std::string StarName(int index) { return "Star" + std::to_string(index + 1); }
}  // namespace

// Gives null when the current scene is of another mode, so callers check it before use.
SceneBonusRandomChallenge* StrongholdLevelPauseWin::scene() const {
  return dynamic_cast<SceneBonusRandomChallenge*>(SceneMgr::I().CurrentScene());
}

void StrongholdLevelPauseWin::OnInit() {
  PauseWin::OnInit();
  OnClick(*this, "Star1", [this] { OnStar1Click(); });
  OnClick(*this, "Star2", [this] { OnStar2Click(); });
  OnClick(*this, "Star3", [this] { OnStar3Click(); });
  OnClick(*this, "Return_SkillDetail", [this] { OnUnSelectStar(); });
}

// The stars are filled in anew at each showing, before the base window's own steps, because their
// state changes during the battle.
void StrongholdLevelPauseWin::OnShown() {
  InitStars();
  PauseWin::OnShown();
}

void StrongholdLevelPauseWin::InitStars() {
  SceneBonusRandomChallenge* mode = scene();
  if (!mode) return;
  // Limited by both the three widgets and the goals the level has: with two goals, the third star
  // is left as it is.
  const int count = std::min(kStars, static_cast<int>(mode->StarInfo.size()));
  for (int i = 0; i < count; ++i) {
    auto* star = dynamic_cast<engine::widgets::Component*>(&Required(*this, StarName(i)));
    if (!star) continue;
    if (engine::widgets::Widget* title = ChildOf(star, "title")) title->SetText(mode->GetStarSimpleInfo(i));
    if (engine::widgets::Controller* station = star->GetController("Station")) {
      // A star already earned shows "nothing" whatever its goal says now. Otherwise CheckGetStar
      // decides between "counting" and "overtime".
      const char* page = mode->StarInfo[static_cast<size_t>(i)].IsGetStar ? "nothing"
                         : mode->CheckGetStar(i)                          ? "counting"
                                                                          : "overtime";
      station->SetSelectedPage(page);
    }
  }
}

// Takes a zero-based index. The loop visits all three stars, so picking one also clears the one
// picked before.
void StrongholdLevelPauseWin::OnStarClick(int index) {
  SceneBonusRandomChallenge* mode = scene();
  Required(*this, "StarDetail").SetText(mode ? mode->GetStarInfoString(index) : std::string());
  for (int i = 0; i < kStars; ++i)
    if (auto* star = dynamic_cast<engine::widgets::Component*>(&Required(*this, StarName(i))))
      if (engine::widgets::Controller* select = star->GetController("Select"))
        select->SetSelectedPage(i == index ? "true" : "false");
}

// Clears the mark on every star but leaves the "StarDetail" text as it was; the next pick
// overwrites it.
void StrongholdLevelPauseWin::OnUnSelectStar() {
  for (int i = 0; i < kStars; ++i)
    if (auto* star = dynamic_cast<engine::widgets::Component*>(&Required(*this, StarName(i))))
      if (engine::widgets::Controller* select = star->GetController("Select")) select->SetSelectedPage("false");
}
