#include "game/core/game_boot.h"

#include "engine/runtime/runtime.h"
#include "engine/scene/application.h"
#include "game/core/scene_seams.h"
#include "game/data/data_services.h"
#include "game/player/loadout/loadout_seams.h"
#include "game/services/services_install.h"
#include "game/skills/active/player_skill_mgr.h"

namespace game {

// The read-only folder is the assets folder: the data-change file ships there.
void Boot(engine::Runtime& runtime, const StartUpOptions& switches) {
  engine::Application& app = runtime.app();
  if (!app.FindService<StartUpOptions>()) app.AddService<StartUpOptions>(switches);
  InstallLoadoutSeams(SceneSeams::Of(app));
  InstallServices(app);
  InstallPlayerSkills(app);
  if (app.FindService<DataServices::StoreFolders>()) return;
  app.AddService<DataServices::StoreFolders>(DataServices::StoreFolders{runtime.options().assets, runtime.dataDir()});
}

}  // namespace game
