#pragma once
// Puts the game onto a started engine: where saves live and what the first scene is.
//
//   auto runtime = engine::Runtime::Create(options, &error);
//   game::Boot(*runtime);
//   runtime->app().world().LoadFirstScene(game::kFirstScene);
#include "game/core/game_enter.h"

namespace engine {
class Runtime;
}

namespace game {

// The scene the game starts in; its GameEnter starts the game.
inline constexpr const char* kFirstScene = "LoginScene";

// `switches` turn on what the login scene's settings leave off.
void Boot(engine::Runtime& runtime, const StartUpOptions& switches = {});

}  // namespace game
