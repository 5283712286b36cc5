#include "tools/playtest/driver.h"

#include <fmt/format.h>

#include <cstdlib>
#include <exception>

#include "engine/base/log.h"
#include "engine/base/wall_clock.h"
#include "engine/graphics/graphics.h"
#include "engine/scene/application.h"
#include "game/core/blog.h"

namespace playtest {

struct Driver::Listener : engine::Object {};

namespace {
// The game's own log lines all reach the engine's log at error level, coloured by
// their real level: only the ones coloured as errors are errors.
bool IsRoutineGameLine(std::string_view message) {
  constexpr std::string_view kPrefix = "<color=";
  if (message.substr(0, kPrefix.size()) != kPrefix) return false;
  const std::string_view colour = message.substr(kPrefix.size(), message.find('>') - kPrefix.size());
  return colour != BLog::ERROR_COLOR;
}
}  // namespace

std::filesystem::path MakeTemporaryFolder(const std::string& prefix) {
  std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
  if (!mkdtemp(pattern.data())) return {};
  return pattern;
}

Driver::Driver(DriverOptions options)
    : options_(std::move(options)),
      clockStart_(std::chrono::system_clock::now()),
      listener_(std::make_unique<Listener>()) {
  // The game's clock runs with the steps, not the much slower real time, so a save
  // made late in one run is not in the future of the next.
  if (!options_.realTime)
    engine::SetWallClock([this] {
      return clockStart_ + std::chrono::duration_cast<std::chrono::system_clock::duration>(
                               std::chrono::duration<double>(steppedSeconds_));
    });
  else if (options_.clockAheadSeconds > 0)
    engine::SetWallClock([ahead = std::chrono::duration_cast<std::chrono::system_clock::duration>(
                              std::chrono::duration<double>(options_.clockAheadSeconds))] {
      return std::chrono::system_clock::now() + ahead;
    });
  logToken_ = engine::logging::AddListener([this](engine::LogType type, std::string_view message) {
    if (type != engine::LogType::Error && type != engine::LogType::Exception && type != engine::LogType::Assert) return;
    if (type == engine::LogType::Error && IsRoutineGameLine(message)) return;
    for (auto it = expectedErrors_.begin(); it != expectedErrors_.end(); ++it) {
      if (message.find(*it) != std::string_view::npos) {
        expectedErrors_.erase(it);
        return;
      }
    }
    if (type == engine::LogType::Error && options_.errorsAllowed) {
      fmt::print("allowed {}: {}\n", engine::LogTypeName(type), message);
      return;
    }
    Report(fmt::format("{}: {}", engine::LogTypeName(type), message));
  });
}

Driver::~Driver() {
  engine::SetWallClock({});
  engine::logging::RemoveListener(logToken_);
  runtime_.reset();
}

void Driver::Report(std::string problem) {
  if (failure_.empty()) failure_ = std::move(problem);
}

std::string Driver::TakeFailure() { return std::exchange(failure_, {}); }

bool Driver::Start(std::string* error) {
  if (runtime_) runtime_->Quit();
  runtime_.reset();
  engine::RuntimeOptions options;
  options.assets = options_.assets;
  options.dataDir = options_.dataDir;
  options.seed = options_.seed;
  options.stepped = !options_.realTime;
  options.offscreen = true;
  options.drawEveryFrame = options_.drawEveryFrame;
  options.loopbackAudio = options_.mixAudio;
  runtime_ = engine::Runtime::Create(options, error);
  if (!runtime_) return false;
  Listen();
  // The game's start-up stops on data it cannot read (a damaged table): a failed start.
  try {
    for (auto& hook : onStart) hook(*this);
  } catch (const std::exception& e) {
    if (error) *error = std::string("the game did not start: ") + e.what();
    return false;
  }
  if (!options_.scene.empty() && !runtime_->app().world().LoadFirstScene(options_.scene)) {
    if (error) *error = "the scene " + options_.scene + " could not be loaded";
    return false;
  }
  return true;
}

void Driver::Listen() {
  engine::Application& app = runtime_->app();
  // An asset looked up and not found is reported (optional lookups do not raise this).
  app.assets().missing.Add(listener_.get(), [this](const std::string&) {});
  app.world().callbackFailed.Add(listener_.get(), [this](const std::string& message) { Report(message); });
}

bool Driver::Frame() {
  steppedSeconds_ += engine::Runtime::kFrameSeconds;
  return runtime_->Frame();
}

Target Driver::Find(const std::string& path) {
  Target target;
  for (auto& finder : finders)
    if (finder(*runtime_, path, target)) return target;
  return target;
}

RunResult Driver::RunScript(const std::vector<Line>& lines) {
  return Run(
      lines, commands_, 1.0 / engine::Runtime::kFrameSeconds, [this] { return Frame(); },
      [this] { return TakeFailure(); });
}

}  // namespace playtest
