#pragma once
// The playtest driver: the real game on the stepped clock, run by a script.
// Each system adds the commands that drive it (see AddEngineCommands).
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/runtime/runtime.h"
#include "tools/playtest/script.h"

namespace playtest {

struct DriverOptions {
  std::filesystem::path assets;
  std::filesystem::path dataDir;
  std::filesystem::path shots;
  uint64_t seed = 1;
  std::string scene;                   // the first scene
  std::filesystem::path scriptFolder;  // where the script is; its fixtures are named from here
  // Benchmarks: frames on the real clock (each as long as it takes, the game's
  // time and wall clock real too), and drawing every frame.
  bool realTime = false;
  bool drawEveryFrame = false;
  // On the real clock: how far the game's wall clock runs ahead of the real one
  // (a later run on the data of a stepped one, whose saved times lie ahead).
  double clockAheadSeconds = 0;
  // The game mixes its sound into memory, where `record-audio` hears it,
  // instead of staying silent.
  bool mixAudio = false;
  // Where every state the game saves is written first, when set (see AddSaveCommands).
  std::filesystem::path saveJournal;
  // Logged errors are printed, not failures: long random runs, where only a crash,
  // an exception or a hang counts.
  bool errorsAllowed = false;
};

// What a path in a script names: a widget, the HUD's parts or a scene object.
struct Target {
  bool found = false;
  bool visible = false;
  std::string text;        // the text it shows, if any
  engine::Vec2 screen{0};  // its middle, in window pixels from the bottom left
  bool onScreen = false;
  // For UI elements: what a pointer at `screen` would reach, so that a covered
  // element fails a tap. Empty for scene objects, which are tapped where they are.
  std::function<bool(engine::Vec2 screen)> reachable;
};
using Finder = std::function<bool(engine::Runtime& runtime, const std::string& path, Target& out)>;

class Driver {
 public:
  explicit Driver(DriverOptions options);
  ~Driver();

  // Starts the game (or starts it again on the same data). False with a reason.
  bool Start(std::string* error);
  engine::Runtime& runtime() { return *runtime_; }
  const DriverOptions& options() const { return options_; }
  Commands& commands() { return commands_; }

  // Game time stepped so far, restarts included: how far this run's wall clock
  // has run ahead of the real one.
  double steppedSeconds() const { return steppedSeconds_; }
  // One stepped frame; false when the game quit.
  bool Frame();
  // The first problem the game reported since the last call: an exception, an
  // error nobody expected, an asset looked up and not there. Empty when none.
  std::string TakeFailure();
  // The next error whose text holds `text` is expected, not a failure.
  void ExpectError(std::string text) { expectedErrors_.push_back(std::move(text)); }
  // Finders are asked in order; the first that knows the path answers.
  std::vector<Finder> finders;
  Target Find(const std::string& path);
  // Called after every start (restarts too), so systems can hook the new game.
  std::vector<std::function<void(Driver&)>> onStart;

  RunResult RunScript(const std::vector<Line>& lines);
  // Moves the game's wall clock on (or back), as a player setting the device's clock.
  void MoveClock(double seconds) { steppedSeconds_ += seconds; }

 private:
  void Listen();
  void Report(std::string problem);

  DriverOptions options_;
  std::unique_ptr<engine::Runtime> runtime_;
  Commands commands_;
  std::vector<std::string> expectedErrors_;
  std::string failure_;
  // The run's wall clock: the real time at the start plus every stepped frame since,
  // restarts included.
  std::chrono::system_clock::time_point clockStart_;
  double steppedSeconds_ = 0;
  int logToken_ = 0;
  struct Listener;
  std::unique_ptr<Listener> listener_;
};

// A new folder under the system's temporary one, named PREFIX-XXXXXX; empty when
// none can be made. A run with no data folder of its own plays on one.
std::filesystem::path MakeTemporaryFolder(const std::string& prefix);

// wait, wait-for, expect, expect-no, expect-error, shot, hash, restart, key, tap (scene objects).
void AddEngineCommands(Driver& driver);
// Canvas elements ("Hud/Skill") as tap, expect and wait-for targets.
void AddCanvasCommands(Driver& driver);
// Widget paths ("Window/child/child") for every command that takes a path, and `dump`.
void AddWidgetCommands(Driver& driver);
// stick, release: a finger held on the battle stick.
void AddPlayerCommands(Driver& driver);
// Puts the game onto every start, with the switches `start-with` gives it; clock,
// type, and the data folder's files (damage, expect-file...).
void AddGameCommands(Driver& driver);
// record-audio, expect-audio-peak-below, expect-no-silence-longer, expect-sound:
// what the game's mixer plays.
void AddAudioCommands(Driver& driver);
// expect-saved, put-save, stats; and the journal of saved states, after AddGameCommands.
void AddSaveCommands(Driver& driver);

}  // namespace playtest
