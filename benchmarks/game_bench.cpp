// torvane-bench: the real game, measured. Each mode plays a short script through
// the playtest driver and prints `name value` lines:
//
//   torvane-bench horde     a battle held at 125, then 500 live enemies (the killed
//                           replaced), against the bare libraries' step
//   torvane-bench software  40 enemies drawn at 600 x 960 at quality 0
//   torvane-bench stream    the tutorial's segments streaming in
//   torvane-bench start     a later start, on the real clock, until the hub shows
//   torvane-bench rss       through a level and back to the hub, drawn
//
// Frame times leave drawing aside except in `software`; nothing here is a test.
#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <numeric>
#include <string>
#include <vector>

#include "benchmarks/support/bare_battle.h"
#include "engine/canvas/canvas_system.h"
#include "engine/platform/folders.h"
#include "engine/render/renderer.h"
#include "engine/scene/application.h"
#include "engine/widgets/stage.h"
#include "game/core/game_pool.h"
#include "game/core/scene_mgr.h"
#include "game/enemies/enemy_controller.h"
#include "game/player/loadout/main_player_logic.h"
#include "game/player/vehicle/new_car_controller.h"
#include "game/services/debug_command.h"
#include "game/services/quality_settings.h"
#include "tools/playtest/driver.h"
#include "tools/support/allocation_counter.h"

namespace {

using Clock = std::chrono::steady_clock;

// The enemies a horde is kept at: the shipped walkers and brutes, half and half.
constexpr int kHordeKinds[] = {1, 2};
constexpr int kSpawnRadius = 28;  // m around the player
constexpr const char* kScratchPicture = "/tmp/torvane-bench-frame.png";
constexpr int kStackEvery = 7;  // one allocation's stack in this many is kept

struct Series {
  std::vector<double> ms;
  std::vector<long> allocations;
  double Mean() const { return ms.empty() ? 0 : std::accumulate(ms.begin(), ms.end(), 0.0) / ms.size(); }
  double Quantile(double q) const {
    if (ms.empty()) return 0;
    std::vector<double> sorted = ms;
    std::sort(sorted.begin(), sorted.end());
    return sorted[std::min(sorted.size() - 1, static_cast<size_t>(q * static_cast<double>(sorted.size())))];
  }
  double Worst() const { return ms.empty() ? 0 : *std::max_element(ms.begin(), ms.end()); }
  double MeanAllocations() const {
    return allocations.empty()
               ? 0
               : static_cast<double>(std::accumulate(allocations.begin(), allocations.end(), 0L)) / allocations.size();
  }
};

int LiveEnemies() {
  engine::GameObject* pool = GamePool::I().EnemyObjectPool();
  if (!pool) return 0;
  int live = 0;
  for (engine::Transform* child : pool->transform().children()) {
    engine::GameObject& object = child->gameObject();
    if (!object.activeInHierarchy()) continue;
    if (auto* enemy = object.GetComponent<EnemyController>(); enemy && enemy->IsAlive) ++live;
  }
  return live;
}

// A run of the game under a script, with commands to hold a horde and record frames.
class Bench {
 public:
  explicit Bench(playtest::DriverOptions options) : driver_(std::move(options)) {
    playtest::AddEngineCommands(driver_);
    playtest::AddCanvasCommands(driver_);
    playtest::AddWidgetCommands(driver_);
    playtest::AddPlayerCommands(driver_);
    playtest::AddGameCommands(driver_);
    auto& c = driver_.commands();
    c.Add("horde", "horde COUNT", [this](const playtest::Line& line) {
      horde_ = std::atoi(line.args.at(0).c_str());
      return playtest::Started{};
    });
    c.Add("quality", "quality LEVEL", [this](const playtest::Line& line) {
      QualitySettings::Of(driver_.runtime().app()).SetQualityLevel(std::atoi(line.args.at(0).c_str()));
      return playtest::Started{};
    });
    c.Add("record", "record NAME", [this](const playtest::Line& line) {
      recording_ = &series_[line.args.at(0)];
      return playtest::Started{};
    });
    c.Add("stop", "stop", [this](const playtest::Line&) {
      recording_ = nullptr;
      return playtest::Started{};
    });
    // Draws the frame as it stands and keeps its draw calls, the HUD's included.
    c.Add("draws", "draws PNG", [this](const playtest::Line& line) {
      std::string error;
      if (!driver_.runtime().Shot(line.args.at(0), &error))
        return playtest::Started{playtest::Progress::Fail(error), {}};
      engine::Application& app = driver_.runtime().app();
      const engine::Renderer* renderer = driver_.runtime().renderer();
      const auto* canvases = app.FindService<engine::canvas::CanvasSystem>();
      const auto* windows = app.FindService<engine::widgets::Stage>();
      drawCalls_ = (renderer ? renderer->Stats().drawCalls : 0) + (canvases ? canvases->LastDrawCalls() : 0) +
                   (windows ? windows->LastDrawCalls() : 0);
      return playtest::Started{};
    });
  }

  bool Run(const std::string& script, std::string* error) {
    std::vector<playtest::Line> lines;
    if (!playtest::ParseScript(script, lines, error)) return false;
    if (!driver_.Start(error)) return false;
    const playtest::RunResult result = playtest::Run(
        lines, driver_.commands(), 60, [this] { return Frame(); }, [this] { return driver_.TakeFailure(); });
    if (!result.ok) *error = fmt::format("line {}: {}", result.line, result.message);
    return result.ok;
  }

  const Series& series(const std::string& name) { return series_[name]; }
  // Keeps the call stacks of a sample of the allocations of the frames recorded as `name`.
  void KeepStacksOf(const std::string& name) { stacksOf_ = &series_[name]; }
  // Draws one frame in `frames` (offscreen, into a scratch picture).
  void DrawEvery(int frames) { drawEvery_ = frames; }
  int drawCalls() const { return drawCalls_; }
  playtest::Driver& driver() { return driver_; }

 private:
  bool Frame() {
    TopUp();
    const long allocationsBefore = allocation_counter::Count();
    const auto start = Clock::now();
    const bool keepStacks = recording_ && recording_ == stacksOf_;
    if (keepStacks) allocation_counter::StartStacks(kStackEvery);
    const bool running = driver_.Frame();
    if (keepStacks) allocation_counter::StopStacks();
    if (drawEvery_ > 0 && ++frames_ % drawEvery_ == 0) driver_.runtime().Shot(kScratchPicture);
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    if (recording_) {
      recording_->ms.push_back(ms);
      recording_->allocations.push_back(allocation_counter::Count() - allocationsBefore);
    }
    return running;
  }

  // Replaces the killed, a few a frame, as the console's AddEnemy would. The vehicle
  // is kept at full health: a horde this size would otherwise overrun it and the
  // measured frames would be the revive window's.
  void TopUp() {
    if (horde_ <= 0) return;
    if (MainPlayerLogic* player = SceneMgr::I().MainPlayer())
      if (NewCarController* actor = player->_CarController(); actor && actor->IsAlive) actor->SetCurHP(actor->MaxHP());
    const int missing = std::min(horde_ - LiveEnemies(), 25);
    if (missing <= 0) return;
    const int kind = kHordeKinds[spawned_++ % std::size(kHordeKinds)];
    GameDebugMananger::I().ReceiveCommand(fmt::format("AddEnemy({},{},0,0,0,{})", kind, missing, kSpawnRadius));
  }

  playtest::Driver driver_;
  std::map<std::string, Series> series_;
  Series* recording_ = nullptr;
  const Series* stacksOf_ = nullptr;
  int horde_ = 0;
  int spawned_ = 0;
  int drawCalls_ = 0;
  int drawEvery_ = 0;
  int frames_ = 0;
};

// From an empty data folder into the tutorial battle, its first segment in.
constexpr const char* kIntoBattle = R"(
scene LoginScene
expect-error 加载地形
expect-error 加载地形
wait-for LoginWin 3
wait 7
)";

// The rest of the tutorial to its result, then the way back to the hub.
constexpr const char* kToResult = R"(
expect-error 通过地形
expect-error 加载地形
expect-error 通过地形
expect-error 是不是到头了
autoplay 150 FinalScoreWin
)";
constexpr const char* kBackToHub = R"(
wait 2
tap FinalScoreWin/GetLoot
wait-for BaseWin 20
wait 2
)";

void Print(const std::string& name, double value) { fmt::print("{} {:.3f}\n", name, value); }

double PeakRssMb() {
  std::ifstream status("/proc/self/status");
  std::string key;
  while (status >> key) {
    if (key == "VmHWM:") {
      double kb = 0;
      status >> kb;
      return kb / 1024;
    }
    std::getline(status, key);
  }
  return 0;
}

// `stacks`, when given, receives the call stacks of a sample of the allocations at 500.
int Horde(playtest::DriverOptions options, const std::string& stacks) {
  // The floor: the same crowd and shots on the bare libraries.
  Series floor;
  {
    bench::BareBattle bare(500, 200);
    for (int i = 0; i < 60; ++i) bare.Step();
    for (int i = 0; i < 600; ++i) {
      const auto start = Clock::now();
      bare.Step();
      floor.ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
  }
  Bench bench(std::move(options));
  if (!stacks.empty()) bench.KeepStacksOf("h500");
  std::string error;
  // The autopilot may clear the first segment and drive on into the next.
  const std::string script = std::string(kIntoBattle) + R"(
expect-error 通过地形
expect-error 加载地形
expect-error 通过地形
expect-error 加载地形
horde 125
autoplay 6
record h125
autoplay 10
stop
horde 500
autoplay 8
record h500
autoplay 15
stop
draws /tmp/torvane-bench-frame.png
)";
  if (!bench.Run(script, &error)) {
    fmt::print(stderr, "torvane-bench horde: {}\n", error);
    return 1;
  }
  const Series& h125 = bench.series("h125");
  const Series& h500 = bench.series("h500");
  Print("floor_ms", floor.Mean());
  Print("horde_125_ms", h125.Mean());
  Print("horde_500_ms", h500.Mean());
  Print("horde_vs_floor", h500.Mean() / floor.Mean());
  Print("horde_growth", h500.Mean() / h125.Mean());
  Print("horde_p99_vs_median", h500.Quantile(0.99) / h500.Quantile(0.5));
  if (allocation_counter::Counting()) Print("horde_allocs_per_frame", h500.MeanAllocations());
  Print("horde_draw_calls", bench.drawCalls());
  Print("horde_live_at_end", LiveEnemies());
  if (!stacks.empty()) {
    std::FILE* out = std::fopen(stacks.c_str(), "w");
    if (!out) {
      fmt::print(stderr, "torvane-bench horde: cannot write {}\n", stacks);
      return 1;
    }
    allocation_counter::WriteStacks(out);
    std::fclose(out);
  }
  return 0;
}

int Software(playtest::DriverOptions options) {
  options.drawEveryFrame = true;
  Bench bench(std::move(options));
  std::string error;
  const std::string script = std::string(kIntoBattle) + R"(
quality 0
horde 40
autoplay 4
record drawn
autoplay 8
stop
)";
  if (!bench.Run(script, &error)) {
    fmt::print(stderr, "torvane-bench software: {}\n", error);
    return 1;
  }
  Print("battle_fps_software", 1000.0 / bench.series("drawn").Mean());
  return 0;
}

int Stream(playtest::DriverOptions options) {
  Bench bench(std::move(options));
  std::string error;
  // From the first segment in to the result: the next segment streams in and the
  // navigation mesh is rebuilt while the battle goes on.
  const std::string script = std::string(kIntoBattle) + "record stream\n" + kToResult + "stop\n";
  if (!bench.Run(script, &error)) {
    fmt::print(stderr, "torvane-bench stream: {}\n", error);
    return 1;
  }
  // The last frame recorded is the one that opens the result window: no streaming.
  Series stream = bench.series("stream");
  if (!stream.ms.empty()) stream.ms.pop_back();
  Print("stream_worst_frame_ms", stream.Worst());
  return 0;
}

int Start(playtest::DriverOptions options) {
  std::string error;
  {
    // The first start: through the tutorial to the hub, so the next start is a later
    // one. Its stepped clock ran ahead of the real one, and so must the next run's.
    const auto began = std::chrono::system_clock::now();
    Bench first(options);
    if (!first.Run(std::string(kIntoBattle) + kToResult + kBackToHub + "expect-error 退出了\n", &error)) {
      fmt::print(stderr, "torvane-bench start: {}\n", error);
      return 1;
    }
    options.clockAheadSeconds = first.driver().steppedSeconds() -
                                std::chrono::duration<double>(std::chrono::system_clock::now() - began).count();
  }
  options.realTime = true;
  options.drawEveryFrame = true;
  const auto start = Clock::now();
  Bench later(std::move(options));
  if (!later.Run("scene LoginScene\nwait-for BaseWin 20\n", &error)) {
    fmt::print(stderr, "torvane-bench start: {}\n", error);
    return 1;
  }
  Print("start_to_hub_s", std::chrono::duration<double>(Clock::now() - start).count());
  return 0;
}

int Rss(playtest::DriverOptions options) {
  Bench bench(std::move(options));
  bench.DrawEvery(10);
  std::string error;
  if (!bench.Run(std::string(kIntoBattle) + kToResult + kBackToHub, &error)) {
    fmt::print(stderr, "torvane-bench rss: {}\n", error);
    return 1;
  }
  Print("peak_rss_mb", PeakRssMb());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App cli{"Measures the real game: frame times, draw calls, start time and memory."};
  std::string mode, assets;
  uint64_t seed = 1;
  cli.add_option("MODE", mode, "horde, software, stream, start or rss")
      ->required()
      ->check(CLI::IsMember({"horde", "software", "stream", "start", "rss"}));
  cli.add_option("--assets", assets, "The game's assets folder");
  cli.add_option("--seed", seed, "Seed of the random source")->capture_default_str();
  std::string stacks;
  cli.add_option("--allocation-stacks", stacks,
                 "horde: write the call stacks of a sample of the allocations at 500 enemies to this file");
  CLI11_PARSE(cli, argc, argv);

  std::string error;
  playtest::DriverOptions options;
  options.assets = engine::FindAssetsFolder({assets, argv[0]}, &error);
  if (options.assets.empty()) {
    fmt::print(stderr, "torvane-bench: {}\n", error);
    return 1;
  }
  const std::filesystem::path folder = playtest::MakeTemporaryFolder("torvane-bench");
  if (folder.empty()) {
    fmt::print(stderr, "torvane-bench: no temporary data folder\n");
    return 1;
  }
  options.dataDir = engine::OpenDataFolder(folder, &error);
  options.seed = seed;
  options.scene = "Showroom";
  int code = 1;
  if (mode == "horde") code = Horde(options, stacks);
  if (mode == "software") code = Software(options);
  if (mode == "stream") code = Stream(options);
  if (mode == "start") code = Start(options);
  if (mode == "rss") code = Rss(options);
  std::filesystem::remove_all(folder);
  return code;
}
