// torvane-playtest: the game on the stepped clock, as fast as it goes, run by a script.
#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/platform/folders.h"
#include "tools/playtest/driver.h"

// Turns the command line into driver options, reads the script, registers the command groups on a
// driver, starts it and runs the script's lines. Options are settled first, then commands, then
// the start, as each step relies on the one before. Setup errors and a failed script both give
// exit code 1, with the reason on stderr; a script that passes gives 0.
int main(int argc, char** argv) {
  CLI::App cli{"Plays Torvane from a script, with no window."};
  std::string assets, dataDir, shots = ".", scene = "Showroom", script, saveJournal;
  bool errorsAllowed = false;
  uint64_t seed = 1;
  cli.add_option("--assets", assets, "The game's assets folder");
  cli.add_option("--data-dir", dataDir, "Saves and settings (a fresh temporary folder when not given)");
  cli.add_option("--seed", seed, "Seed of the random source")->capture_default_str();
  cli.add_option("--shots", shots, "Where `shot` writes its pictures")->capture_default_str();
  cli.add_option("--scene", scene, "The first scene, for development")->capture_default_str();
  cli.add_option("--save-journal", saveJournal,
                 "Write every state the game saves to this file first, for expect-saved");
  cli.add_flag("--allow-errors", errorsAllowed, "Print logged errors instead of failing on them (long random runs)");
  cli.add_option("SCRIPT", script, "The playtest script")->required();
  CLI11_PARSE(cli, argc, argv);

  std::string error;
  playtest::DriverOptions options;
  options.assets = engine::FindAssetsFolder({assets, argv[0]}, &error);
  if (options.assets.empty()) {
    fmt::print(stderr, "torvane-playtest: {}\n", error);
    return 1;
  }
  // Remembers that the folder was made here, so that a folder named with --data-dir is kept after
  // the run.
  bool temporary = false;
  if (dataDir.empty()) {
    dataDir = playtest::MakeTemporaryFolder("torvane-playtest").string();
    if (dataDir.empty()) {
      fmt::print(stderr, "torvane-playtest: no temporary data folder\n");
      return 1;
    }
    temporary = true;
  }
  options.dataDir = engine::OpenDataFolder(dataDir, &error);
  if (options.dataDir.empty()) {
    fmt::print(stderr, "torvane-playtest: {}\n", error);
    return 1;
  }
  options.shots = shots;
  options.seed = seed;
  options.scene = scene;
  options.saveJournal = saveJournal;
  options.errorsAllowed = errorsAllowed;
  // Made absolute first because a bare name such as run.txt has an empty parent path; start-with
  // resolves its --shipped folder against this one.
  options.scriptFolder = std::filesystem::absolute(script).parent_path();

  // Read before the driver is built, since mixAudio depends on which commands the script holds.
  std::vector<playtest::Line> lines;
  if (!playtest::ReadScript(script, lines, &error)) {
    fmt::print(stderr, "{}: {}\n", script, error);
    return 1;
  }

  // Mixing costs time: only a script that records sound has it.
  options.mixAudio =
      std::any_of(lines.begin(), lines.end(), [](const playtest::Line& l) { return l.command == "record-audio"; });

  int code = 0;
  {
    // The inner block destroys the driver before the temporary data folder is removed below.
    playtest::Driver driver(options);
    // AddGameCommands copies the script and data folders as it registers, and adds the onStart
    // hook that boots the game, so registration comes after the options and before Start.
    playtest::AddEngineCommands(driver);
    playtest::AddCanvasCommands(driver);
    playtest::AddWidgetCommands(driver);
    playtest::AddPlayerCommands(driver);
    playtest::AddGameCommands(driver);
    playtest::AddAudioCommands(driver);
    playtest::AddSaveCommands(driver);
    if (!driver.Start(&error)) {
      fmt::print(stderr, "torvane-playtest: {}\n", error);
      return 1;
    }
    const playtest::RunResult result = driver.RunScript(lines);
    if (!result.ok) {
      fmt::print(stderr, "{}:{}: {}\n", script, result.line, result.message);
      code = 1;
    } else {
      fmt::print("{}: passed\n", script);
    }
  }
  if (temporary) std::filesystem::remove_all(dataDir);
  return code;
}
