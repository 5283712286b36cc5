// Where the battle modes join the scene flow: the flow makes the mode of the
// sub-level's kind through AddMode, and the battle kinds built here are ours.
#include "engine/scene/game_object.h"
#include "game/core/scene_seams.h"
#include "game/levels/challenge/scene_random_challenge.h"
#include "game/levels/scene_battle.h"
#include "game/levels/scene_clean.h"
#include "game/levels/stronghold/scene_bonus_random_challenge.h"
#include "game/levels/terrain_logic.h"

namespace {

void FillLevelSeams(SceneSeams& seams) {
  seams.AddMode = [previous = seams.AddMode](eSceneType kind, engine::GameObject& object) -> SceneBase* {
    switch (kind) {
      case eSceneType::eSceneType_battleCommon: return object.AddComponent<SceneBattle>();
      case eSceneType::eSceneType_Clean: return object.AddComponent<SceneClean>();
      case eSceneType::eSceneType_TreeChallenge: return object.AddComponent<SceneTreeChallenge>();
      case eSceneType::eSceneType_RandomChallenge: return object.AddComponent<SceneRandomChallenge>();
      case eSceneType::eSceneType_BonusChallenge: return object.AddComponent<SceneBonusRandomChallenge>();
      default: return previous ? previous(kind, object) : nullptr;
    }
  };
}

}  // namespace

GAME_REGISTER_SEAMS(Levels, FillLevelSeams);
