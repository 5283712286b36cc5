#include "game/core/game_boot.h"

#include <algorithm>
#include <memory>
#include <string>

#include "engine/runtime/runtime.h"
#include "engine/scene/application.h"
#include "game/core/scene_seams.h"
#include "game/core/ui_manager.h"
#include "game/data/data_services.h"
#include "game/player/loadout/loadout_seams.h"
#include "game/services/services_install.h"
#include "game/skills/active/player_skill_mgr.h"

namespace game {

namespace {
constexpr uint32_t kSaveFailedMessage = 1800001;

// Once a run: while the disk stays full every save fails, and one box says it.
void InstallSaveFailedNotice(engine::Application& app) {
  if (app.FindService<DataServices::SaveFailedNotice>()) return;
  auto shown = std::make_shared<bool>(false);
  app.AddService<DataServices::SaveFailedNotice>(DataServices::SaveFailedNotice{[shown](const std::string& path) {
    if (*shown) return;
    *shown = true;
    std::string file = path;
    // The box reads its values as "apply;cancel;name,value|name,value".
    for (const char separator : {',', '|', ';'}) std::replace(file.begin(), file.end(), separator, '_');
    // Play on, or quit to make room.
    auto quit = [] { engine::Application::Current().RequestQuit(); };
    BrindleUI::UiManager::Instance().ShowMessageBox(kSaveFailedMessage, {}, quit, {}, "null;null;file," + file);
  }});
}
}  // namespace

// The read-only folder is the assets folder: the data-change file ships there.
void Boot(engine::Runtime& runtime, const StartUpOptions& switches) {
  engine::Application& app = runtime.app();
  if (!app.FindService<StartUpOptions>()) app.AddService<StartUpOptions>(switches);
  InstallLoadoutSeams(SceneSeams::Of(app));
  InstallServices(app);
  InstallPlayerSkills(app);
  InstallSaveFailedNotice(app);
  if (app.FindService<DataServices::StoreFolders>()) return;
  app.AddService<DataServices::StoreFolders>(DataServices::StoreFolders{runtime.options().assets, runtime.dataDir()});
}

}  // namespace game
