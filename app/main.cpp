// The game: options, then the engine and the game put together.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <exception>
#include <string>

#include "engine/platform/folders.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/application.h"
#include "game/core/game_boot.h"

// Each step needs the one before it: the folders go into the options, the runtime is built from
// them, the game boots on the runtime, and only then is a scene loaded and run. A step that fails
// reports its reason and returns 1 before the next begins.
int main(int argc, char** argv) {
  CLI::App cli{"Torvane: a car that is a robot, against waves of enemies."};
  std::string assets;
  std::string dataDir;
  std::string scene;
  uint64_t seed = 0;
  cli.set_version_flag("--version", std::string("torvane ") + TORVANE_VERSION);
  cli.add_option("--assets", assets, "The game's assets folder (found on its own when not given)");
  cli.add_option("--data-dir", dataDir, "Where saves and settings are kept (the user's data folder when not given)");
  cli.add_option("--scene", scene, "Start in this scene instead of the login, for development");
  StartUpOptions switches;
  cli.add_flag("--show-fps", switches.showFps, "Show the frame rate");
  cli.add_flag("--pipeline-panel", switches.showPipeUI, "Show the render pipeline's settings panel");
  cli.add_flag("--log-files", switches.logFiles, "Write the game's log files to the data folder");
  cli.add_flag("--debug-command", switches.debugCommand, "Let the Return key open the debug console");
  cli.add_option("--time-host", switches.timeHost,
                 "Ask this host (\"host:port\") for the time instead of the device's clock");
  cli.add_option("--seed", seed, "Seed of the random source (0: from the clock)");
  // The macro returns from main by itself on a bad option, and also after --help or --version, so
  // nothing below runs in those cases.
  CLI11_PARSE(cli, argc, argv);

  std::string error;
  engine::RuntimeOptions options;
  // An empty path is the sign of failure here and for the data folder below; the reason is then in
  // error.
  options.assets = engine::FindAssetsFolder({assets, argv[0]}, &error);
  if (options.assets.empty()) {
    engine::ReportStartFailure("torvane", error);
    return 1;
  }
  options.dataDir = engine::OpenDataFolder(dataDir, &error);
  if (options.dataDir.empty()) {
    engine::ReportStartFailure("torvane", error);
    return 1;
  }
  // Zero stands for not given, so --seed 0 also takes the clock. The clock counts whole seconds:
  // two starts within one second get the same seed.
  options.seed = seed != 0 ? seed : static_cast<uint64_t>(std::time(nullptr));
  auto runtime = engine::Runtime::Create(options, &error);
  if (!runtime) {
    engine::ReportStartFailure("torvane", error);
    return 1;
  }
  // Start-up stops on game data that cannot be read (a damaged table), naming the file.
  try {
    game::Boot(*runtime, switches);
  } catch (const std::exception& e) {
    engine::ReportStartFailure("torvane", std::string("the game's data cannot be read: ") + e.what());
    return 1;
  }
  // An empty --scene counts as none given.
  if (scene.empty()) scene = game::kFirstScene;
  if (!runtime->app().world().LoadFirstScene(scene)) {
    std::fprintf(stderr, "torvane: the scene %s could not be loaded\n", scene.c_str());
    return 1;
  }
  return runtime->Run();
}
