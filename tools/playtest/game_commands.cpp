// The game on every start, and what a tester does around it: the command-line
// switches of the next start, the device's clock moved on, typing, and looking
// into (or damaging) the files of the data folder.
//
//   start-with --debug-command --time-host 127.0.0.1:9
//   clock 25              # hours
//   type "GetItem(100,500)"
//   damage DrumlinClient.db
//   expect-unchanged DrumlinClient.db
//   expect-file events.jsonl Level_Start AdReward
//   expect-file-lacks DrumlinClient.db "SQLite format"
//   expect-music BGM_Battle          # playing, unmuted, at a volume above 0
//   expect-music BGM_V01 silent      # muted, at no volume, or not playing
#include <fmt/format.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>

#include "engine/base/value.h"
#include "engine/platform/folders.h"
#include "engine/scene/application.h"
#include "game/core/game_boot.h"
#include "game/data/data_services.h"
#include "game/services/audio_manager.h"
#include "tools/playtest/driver.h"

namespace playtest {

namespace {

namespace fs = std::filesystem;

Started Fail(std::string why) { return {Progress::Fail(std::move(why)), nullptr}; }

// What a start puts on the game beside the engine's options.
struct StartSwitches {
  StartUpOptions game;
  fs::path shipped;  // the folder the shipped files come from; the assets when empty
};

bool ReadSwitches(const Line& line, const fs::path& scriptFolder, StartSwitches& out, std::string& why) {
  StartSwitches next;
  for (size_t i = 0; i < line.args.size(); ++i) {
    const std::string& arg = line.args[i];
    const bool hasValue = i + 1 < line.args.size();
    if (arg == "--debug-command") {
      next.game.debugCommand = true;
    } else if (arg == "--show-fps") {
      next.game.showFps = true;
    } else if (arg == "--pipeline-panel") {
      next.game.showPipeUI = true;
    } else if (arg == "--log-files") {
      next.game.logFiles = true;
    } else if (arg == "--time-host" && hasValue) {
      next.game.timeHost = line.args[++i];
    } else if (arg == "--shipped" && hasValue) {
      next.shipped = scriptFolder / line.args[++i];
      if (!fs::is_directory(next.shipped)) {
        why = "no folder " + next.shipped.string();
        return false;
      }
    } else {
      why =
          "start-with takes --debug-command, --show-fps, --pipeline-panel, --log-files, --time-host HOST and --shipped "
          "FOLDER, not " +
          arg;
      return false;
    }
  }
  out = std::move(next);
  return true;
}

// Bytes of the first page, past the part a file's kind shows in: the database
// can no longer be read, as after a write torn by a power cut.
constexpr size_t kDamageFrom = 100;
constexpr size_t kDamageLength = 400;

}  // namespace

void AddGameCommands(Driver& driver) {
  auto switches = std::make_shared<StartSwitches>();
  driver.onStart.push_back([switches](Driver& d) {
    engine::Application& app = d.runtime().app();
    if (!switches->shipped.empty())
      app.AddService<DataServices::StoreFolders>(DataServices::StoreFolders{switches->shipped, d.runtime().dataDir()});
    game::Boot(d.runtime(), switches->game);
  });
  Commands& c = driver.commands();
  const fs::path scriptFolder = driver.options().scriptFolder;
  const fs::path data = driver.options().dataDir;

  c.Add("start-with", "start-with [SWITCH...]", [switches, scriptFolder](const Line& line) {
    std::string why;
    if (!ReadSwitches(line, scriptFolder, *switches, why)) return Fail(why);
    return Started{};
  });

  // One character a frame, each a key that goes down and up, into the field that has the focus.
  c.Add("type", "type TEXT", [&driver](const Line& line) {
    if (line.args.size() != 1 || line.args[0].empty()) return Fail("type takes the text to type");
    auto left = std::make_shared<std::string>(line.args[0]);
    auto next = [&driver, left] {
      if (left->empty()) return Progress::Ok();
      engine::PlatformEvent key;
      key.type = engine::EventType::KeyDown;
      key.key = left->front() == ' ' ? std::string("space") : std::string(1, left->front());
      driver.runtime().Inject(key);
      key.type = engine::EventType::KeyUp;
      driver.runtime().Inject(key);
      left->erase(0, 1);
      return Progress::Wait();
    };
    next();
    return Started{Progress::Wait(), next};
  });

  auto damaged = std::make_shared<std::map<std::string, std::string>>();

  c.Add("damage", "damage FILE", [data, damaged](const Line& line) {
    if (line.args.size() != 1) return Fail("damage takes a file of the data folder");
    const fs::path path = data / line.args[0];
    std::optional<std::string> bytes = engine::ReadFile(path.string());
    if (!bytes || bytes->size() < kDamageFrom + kDamageLength) return Fail("no file " + path.string() + " to damage");
    for (size_t i = kDamageFrom; i < kDamageFrom + kDamageLength; ++i)
      (*bytes)[i] = static_cast<char>((*bytes)[i] ^ 0x5A);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << *bytes;
    if (!out) return Fail("could not damage " + path.string());
    (*damaged)[line.args[0]] = std::move(*bytes);
    return Started{};
  });

  c.Add("expect-unchanged", "expect-unchanged FILE", [data, damaged](const Line& line) {
    if (line.args.size() != 1) return Fail("expect-unchanged takes a file the script damaged");
    const auto found = damaged->find(line.args[0]);
    if (found == damaged->end()) return Fail("the script did not damage " + line.args[0]);
    const std::optional<std::string> bytes = engine::ReadFile((data / line.args[0]).string());
    if (!bytes) return Fail(line.args[0] + " is gone");
    if (*bytes != found->second) return Fail(line.args[0] + " was changed since it was damaged");
    return Started{};
  });

  c.Add("expect-file", "expect-file FILE TEXT...", [data](const Line& line) {
    if (line.args.size() < 2)
      return Fail("expect-file takes a file of the data folder and the texts it holds, in order");
    const std::optional<std::string> bytes = engine::ReadFile((data / line.args[0]).string());
    if (!bytes) return Fail("no file " + line.args[0]);
    size_t at = 0;
    for (size_t i = 1; i < line.args.size(); ++i) {
      const size_t found = bytes->find(line.args[i], at);
      if (found == std::string::npos)
        return Fail(fmt::format("{} holds no \"{}\"{}", line.args[0], line.args[i],
                                i > 1 ? " after \"" + line.args[i - 1] + "\"" : std::string()));
      at = found + line.args[i].size();
    }
    return Started{};
  });

  c.Add("expect-music", "expect-music NAME [silent]", [](const Line& line) {
    if (line.args.empty() || line.args.size() > 2 || (line.args.size() == 2 && line.args[1] != "silent"))
      return Fail("expect-music takes a music's name and, for one not heard, \"silent\"");
    const SoundData* music = AudioManager::HasInstance() ? AudioManager::I().MusicClip(line.args[0]) : nullptr;
    const bool heard = music && music->IsPlaying() && !music->Mute() && music->Volume() > 0;
    if (line.args.size() == 1 && !heard)
      return Fail(!music ? "no music " + line.args[0] + " was played"
                         : fmt::format("{} is not heard (playing {}, muted {}, volume {})", line.args[0],
                                       music->IsPlaying(), music->Mute(), music->Volume()));
    if (line.args.size() == 2 && heard) return Fail(line.args[0] + " is heard");
    return Started{};
  });

  c.Add("expect-file-lacks", "expect-file-lacks FILE TEXT", [data](const Line& line) {
    if (line.args.size() != 2) return Fail("expect-file-lacks takes a file of the data folder and a text");
    const std::optional<std::string> bytes = engine::ReadFile((data / line.args[0]).string());
    if (!bytes) return Fail("no file " + line.args[0]);
    if (bytes->find(line.args[1]) != std::string::npos)
      return Fail(fmt::format("{} holds \"{}\"", line.args[0], line.args[1]));
    return Started{};
  });
}

}  // namespace playtest
