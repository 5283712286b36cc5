#include "game/core/game_boot.h"

#include "engine/runtime/runtime.h"
#include "engine/scene/application.h"
#include "game/core/scene_seams.h"
#include "game/data/data_services.h"
#include "game/menus/menus_seams.h"
#include "game/services/services_install.h"

namespace game {

namespace {
// Marks an Application whose scene flow knows the main menu.
struct MenusJoined {};
}  // namespace

// The read-only folder is the assets folder: the data-change file ships there.
void Boot(engine::Runtime& runtime, const StartUpOptions& switches) {
  engine::Application& app = runtime.app();
  if (!app.FindService<StartUpOptions>()) app.AddService<StartUpOptions>(switches);
  InstallServices(app);
  if (!app.FindService<MenusJoined>()) {
    app.AddService<MenusJoined>();
    menus::JoinSceneFlow(app.Service<SceneSeams>());
  }
  if (app.FindService<DataServices::StoreFolders>()) return;
  app.AddService<DataServices::StoreFolders>(DataServices::StoreFolders{runtime.options().assets, runtime.dataDir()});
}

}  // namespace game
