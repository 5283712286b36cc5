/*
 * Puts the general script commands on the driver: waits, checks of what is shown, noted texts,
 * pictures, and taps, drags and keys sent as platform events. A handler takes one script line and
 * either finishes at once through Done or Fail, or returns a Started holding a poll function and,
 * for most, a time-out in seconds. Paths go through Driver::Find, so most commands work on UI
 * elements and scene objects alike. Input is spread over polls so that frames can run between a
 * press and its release. Noted texts and the picture prefix are held by the handlers themselves,
 * not by the game, and so outlast a restart.
 */
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>

#include "engine/base/random.h"
#include "engine/base/value.h"
#include "engine/graphics/graphics.h"
#include "engine/scene/application.h"
#include "tools/playtest/driver.h"

namespace playtest {

namespace {

// Turns a script's seconds into a whole number of frames; callers round the product, so a very
// short time can come out as 0 frames.
constexpr double kFramesPerSecond = 1.0 / engine::Runtime::kFrameSeconds;

// No poll function goes with a failure, as nothing is left to wait for.
Started Fail(std::string why) { return {Progress::Fail(std::move(why)), nullptr}; }
Started Done() { return {}; }

// Both bounds are allowed counts. `why` is written only on failure, so a caller that also parses a
// number can tell from an empty `why` that the count was right and the number was not.
bool ArgCount(const Line& line, size_t min, size_t max, std::string* why) {
  if (line.args.size() >= min && line.args.size() <= max) return true;
  *why = fmt::format("'{}' takes {} to {} arguments", line.command, min, max);
  return false;
}

// Scene objects by path, tapped where the main camera sees them.
bool FindSceneObject(engine::Runtime& runtime, const std::string& path, Target& out) {
  // Returning false leaves `out` untouched and lets Driver::Find go on to the next finder.
  engine::GameObject* object = runtime.app().world().Find(path);
  if (!object) return false;
  out.found = true;
  out.visible = object->activeInHierarchy();
  // A scene object "shows" where it stands, so that a script can note it and see it move.
  const engine::Vec3 at = object->transform().position();
  // expect-moved reads these three numbers back from a noted text, so the format here and its
  // sscanf pattern have to change together.
  out.text = fmt::format("{:.2f} {:.2f} {:.2f}", at.x, at.y, at.z);
  // Without a main camera the object still counts as found, with its text, but onScreen stays
  // false: expect and note work on it, while a tap fails as off the screen.
  if (engine::CameraView* camera = runtime.graphics().MainCamera()) {
    const engine::Vec3 p = camera->WorldToScreen(object->transform().position());
    const engine::IVec2 size = runtime.graphics().targetSize();
    out.screen = {p.x, p.y};
    // A point behind the camera can still project to x and y inside the window, so the depth has
    // to be positive too. The far edges are excluded: in a window 100 wide, 99.5 is on the screen
    // and 100 is not.
    out.onScreen = p.z > 0 && p.x >= 0 && p.y >= 0 && p.x < size.x && p.y < size.y;
  }
  return true;
}

// Every event of one gesture carries the place where the finger first went down, also while it
// moves and lifts. A single pointer, number 0, is used throughout.
engine::PlatformEvent Pointer(engine::EventType type, engine::Vec2 at, engine::Vec2 pressedAt) {
  engine::PlatformEvent e;
  e.type = type;
  e.pointer = 0;
  e.position = at;
  e.pressPosition = pressedAt;
  return e;
}

// A finger that goes down, moves through `points` one frame each, and lifts.
Started Gesture(Driver& driver, std::vector<engine::Vec2> points) {
  // Counts the polls so far. It is shared because the poll function may be copied, and all copies
  // must go on from the same count. `points` must hold at least one point, as the press uses the
  // first one straight away.
  auto step = std::make_shared<size_t>(0);
  driver.runtime().Inject(Pointer(engine::EventType::PointerDown, points.front(), points.front()));
  return {Progress::Wait(), [&driver, points, step] {
            const size_t i = ++*step;
            // Point 0 was used by the press, so the count goes up before it is used. A tap has one
            // point: the first poll gives 1, which equals the size, and lifts; the second gives 2
            // and ends. Thirteen points take twelve moves, a lift and an ending poll.
            if (i < points.size()) {
              driver.runtime().Inject(Pointer(engine::EventType::PointerMove, points[i], points.front()));
              return Progress::Wait();
            }
            if (i == points.size()) {
              driver.runtime().Inject(Pointer(engine::EventType::PointerUp, points.back(), points.front()));
              return Progress::Wait();
            }
            return Progress::Ok();  // the lift has been taken in by a frame
          }};
}

// Checks from the broadest reason to the narrowest, so that `why` names the first thing that stops
// the tap. An empty result always comes with a reason.
std::optional<engine::Vec2> TapPoint(Driver& driver, const std::string& path, std::string* why) {
  const Target t = driver.Find(path);
  if (!t.found) {
    *why = "nothing is called " + path;
    return std::nullopt;
  }
  if (!t.visible) {
    *why = path + " is hidden";
    return std::nullopt;
  }
  if (!t.onScreen) {
    *why = path + " is off the screen";
    return std::nullopt;
  }
  // Scene objects leave `reachable` empty, and calling an empty std::function throws, so it is
  // tested first. A scene object is therefore never reported as covered.
  if (t.reachable && !t.reachable(t.screen)) {
    *why = path + " is covered";
    return std::nullopt;
  }
  return t.screen;
}

// Random fingers and keys: a tap, a drag or a key press every few frames.
class Monkey {
 public:
  // The generator is its own, seeded from the run's seed: the same run seed gives the same draws
  // again, and the `seed` command does not change them. Each monkey command builds a new Monkey,
  // so a second one in the same run starts from the same draws as the first.
  Monkey(Driver& driver, long frames) : driver_(driver), left_(frames), random_(driver.options().seed * 7919 + 17) {}
  Progress Poll() {
    // Time running out does not cut a gesture short: the queue has to be empty as well, or a
    // finger or key would stay down for the commands that follow. The count goes on below zero
    // meanwhile.
    if (--left_ <= 0 && gesture_.empty()) return Progress::Ok();
    if (!gesture_.empty()) {
      // One event per poll, so that a press and its release do not arrive together.
      driver_.runtime().Inject(gesture_.front());
      gesture_.erase(gesture_.begin());
      return Progress::Wait();
    }
    if (random_.Range(0, 4) != 0) return Progress::Wait();  // a pause between moves
    const engine::IVec2 size = driver_.runtime().graphics().targetSize();
    auto point = [&] {
      return engine::Vec2(random_.Range(0.0f, static_cast<float>(size.x - 1)),
                          random_.Range(0.0f, static_cast<float>(size.y - 1)));
    };
    switch (random_.Range(0, 3)) {
      case 0: {  // a tap
        const engine::Vec2 at = point();
        gesture_.push_back(Pointer(engine::EventType::PointerDown, at, at));
        gesture_.push_back(Pointer(engine::EventType::PointerUp, at, at));
        break;
      }
      case 1: {  // a drag
        const engine::Vec2 from = point(), to = point();
        const int steps = random_.Range(3, 20);
        gesture_.push_back(Pointer(engine::EventType::PointerDown, from, from));
        // Starts at 1 because the press already stands at `from`. With 4 steps the moves are at
        // 0.25, 0.5, 0.75 and 1 of the way, so the last one lies exactly on `to`, where the finger
        // then lifts.
        for (int i = 1; i <= steps; ++i)
          gesture_.push_back(Pointer(engine::EventType::PointerMove,
                                     glm::mix(from, to, static_cast<float>(i) / static_cast<float>(steps)), from));
        gesture_.push_back(Pointer(engine::EventType::PointerUp, to, from));
        break;
      }
      default: {  // a key
        static constexpr const char* kKeys[] = {"w", "a", "s", "d", "space", "escape", "return", "up", "left"};
        engine::PlatformEvent e;
        e.type = engine::EventType::KeyDown;
        // Relies on Range leaving out its upper bound for whole numbers, as the array's size is
        // one past its last index.
        e.key = kKeys[random_.Range(0, static_cast<int>(std::size(kKeys)))];
        gesture_.push_back(e);
        e.type = engine::EventType::KeyUp;
        gesture_.push_back(e);
        break;
      }
    }
    // The gesture is only queued at this point; the next poll sends its first event.
    return Progress::Wait();
  }

 private:
  Driver& driver_;
  long left_;
  engine::Random random_;
  // Events still to be sent, oldest first. A new gesture is drawn only when this is empty, so
  // gestures never overlap.
  std::vector<engine::PlatformEvent> gesture_;
};

}  // namespace

// The scene finder goes to the end of the list, so finders already there answer first for a path
// both know. The handlers keep references to the driver and look up its runtime on every call;
// holding on to the runtime itself would break after `restart`, which replaces it.
void AddEngineCommands(Driver& driver) {
  driver.finders.push_back(FindSceneObject);
  Commands& c = driver.commands();

  c.Add("wait", "wait SECONDS", [](const Line& line) {
    std::string why;
    double seconds = 0;
    // The count is checked first because args[0] may only be read once there is an argument.
    if (!ArgCount(line, 1, 1, &why) || !engine::ParseDouble(line.args[0], seconds) || seconds < 0)
      return Fail(why.empty() ? "wait takes a number of seconds" : why);
    auto left = std::make_shared<long>(std::lround(seconds * kFramesPerSecond));
    if (*left == 0) return Done();
    // Ends on the poll that brings the count to zero: 3 frames end on the third poll. The time-out
    // is a second longer than the wait, so that rounding to frames cannot make it expire first.
    return Started{Progress::Wait(), [left] { return --*left <= 0 ? Progress::Ok() : Progress::Wait(); }, seconds + 1};
  });

  c.Add("wait-for", "wait-for PATH [SECONDS]", [&driver](const Line& line) {
    std::string why;
    if (!ArgCount(line, 1, 2, &why)) return Fail(why);
    double timeout = 30;
    if (line.args.size() == 2 && !engine::ParseDouble(line.args[1], timeout)) return Fail("bad time-out");
    const std::string path = line.args[0];
    auto ready = [&driver, path] {
      const Target t = driver.Find(path);
      return t.found && t.visible;
    };
    // Something already shown ends the command at once, without a frame being waited for.
    if (ready()) return Done();
    return Started{Progress::Wait(), [ready] { return ready() ? Progress::Ok() : Progress::Wait(); }, timeout};
  });

  // Texts a script noted, by name; they outlive restarts, so a script can check
  // what a save brought back.
  auto noted = std::make_shared<std::map<std::string, std::string>>();

  c.Add("expect", "expect PATH [TEXT|$NAME]", [&driver, noted](const Line& line) {
    std::string why;
    if (!ArgCount(line, 1, 2, &why)) return Fail(why);
    const Target t = driver.Find(line.args[0]);
    if (!t.found) return Fail("nothing is called " + line.args[0]);
    if (!t.visible) return Fail(line.args[0] + " is hidden");
    if (line.args.size() < 2) return Done();
    std::string wanted = line.args[1];
    // With a $NAME the whole text must equal the noted one; a plain TEXT need only occur somewhere
    // in what is shown. "12" is thus satisfied by "120", while a noted "12" is not.
    if (wanted.starts_with('$')) {
      const auto found = noted->find(wanted.substr(1));
      if (found == noted->end()) return Fail(fmt::format("nothing was noted as {}", wanted.substr(1)));
      if (t.text != found->second)
        return Fail(fmt::format("{} shows \"{}\", not the noted \"{}\"", line.args[0], t.text, found->second));
      return Done();
    }
    if (t.text.find(wanted) == std::string::npos)
      return Fail(fmt::format("{} shows \"{}\", not \"{}\"", line.args[0], t.text, wanted));
    return Done();
  });

  // A number shown against another: the noted one, or one written out.
  auto compare = [&driver, noted](const char* name, bool above) {
    // `name` is kept as a bare pointer, so it has to be a string literal or something else that
    // outlives the handler.
    return [&driver, noted, name, above](const Line& line) -> Started {
      std::string why;
      if (!ArgCount(line, 2, 2, &why)) return Fail(why);
      const Target t = driver.Find(line.args[0]);
      if (!t.found || !t.visible) return Fail(line.args[0] + " is not shown");
      std::string than = line.args[1];
      if (than.starts_with('$')) {
        const auto found = noted->find(than.substr(1));
        if (found == noted->end()) return Fail(fmt::format("nothing was noted as {}", than.substr(1)));
        than = found->second;
      }
      double shown = 0, other = 0;
      if (!engine::ParseDouble(t.text, shown))
        return Fail(fmt::format("{} shows \"{}\", no number", line.args[0], t.text));
      if (!engine::ParseDouble(than, other)) return Fail(fmt::format("\"{}\" is no number", than));
      // Equal numbers fail both commands: 5 is neither above nor below 5. Written as a negated
      // comparison, it also fails when either value is not a number.
      if (above ? !(shown > other) : !(shown < other))
        return Fail(fmt::format("{} shows {}, not {} {}", line.args[0], t.text, name, than));
      return Done();
    };
  };
  c.Add("expect-above", "expect-above PATH $NAME|NUMBER", compare("above", true));
  c.Add("expect-below", "expect-below PATH $NAME|NUMBER", compare("below", false));

  // Noting under a name already used replaces the earlier text. The text is kept as shown, and the
  // command that reads it decides whether it is a number, a place or plain text.
  c.Add("note", "note PATH NAME", [&driver, noted](const Line& line) {
    std::string why;
    if (!ArgCount(line, 2, 2, &why)) return Fail(why);
    const Target t = driver.Find(line.args[0]);
    if (!t.found || !t.visible) return Fail(line.args[0] + " is not shown");
    (*noted)[line.args[1]] = t.text;
    return Done();
  });

  // The game's time scale, for hit stops and pauses: wait for it to dip, or check it.
  c.Add("wait-for-time-scale", "wait-for-time-scale BELOW [SECONDS]", [&driver](const Line& line) {
    std::string why;
    if (!ArgCount(line, 1, 2, &why)) return Fail(why);
    double below = 0, timeout = 10;
    if (!engine::ParseDouble(line.args[0], below)) return Fail("wait-for-time-scale takes a time scale");
    if (line.args.size() == 2 && !engine::ParseDouble(line.args[1], timeout)) return Fail("bad time-out");
    auto dipped = [&driver, below] { return driver.runtime().app().world().clock().timeScale < below; };
    if (dipped()) return Done();
    return Started{Progress::Wait(), [dipped] { return dipped() ? Progress::Ok() : Progress::Wait(); }, timeout};
  });

  // Back at full pace: a dip or a slowed stretch has run out.
  c.Add("wait-for-full-pace", "wait-for-full-pace [SECONDS]", [&driver](const Line& line) {
    std::string why;
    if (!ArgCount(line, 0, 1, &why)) return Fail(why);
    double timeout = 10;
    if (line.args.size() == 1 && !engine::ParseDouble(line.args[0], timeout)) return Fail("bad time-out");
    // The small margin lets a scale that has crept back to nearly 1 count as full; a scale above 1
    // counts too.
    auto full = [&driver] { return driver.runtime().app().world().clock().timeScale >= 1 - 0.005; };
    if (full()) return Done();
    return Started{Progress::Wait(), [full] { return full() ? Progress::Ok() : Progress::Wait(); }, timeout};
  });

  c.Add("expect-time-scale", "expect-time-scale VALUE", [&driver](const Line& line) {
    std::string why;
    if (!ArgCount(line, 1, 1, &why)) return Fail(why);
    double wanted = 0;
    if (!engine::ParseDouble(line.args[0], wanted)) return Fail("expect-time-scale takes a time scale");
    const float scale = driver.runtime().app().world().clock().timeScale;
    // The scale is a float and the wanted value a double, so an exact comparison would fail for
    // values such as 0.3. With 0.3 wanted, 0.296 passes and 0.29 does not.
    if (std::abs(scale - wanted) > 0.005)
      return Fail(fmt::format("the time scale is {:.3f}, not {}", scale, line.args[0]));
    return Done();
  });

  // A scene object noted as NAME has gone at least METRES from where it stood then.
  c.Add("expect-moved", "expect-moved PATH NAME METRES", [&driver, noted](const Line& line) {
    std::string why;
    if (!ArgCount(line, 3, 3, &why)) return Fail(why);
    double metres = 0;
    if (!engine::ParseDouble(line.args[2], metres)) return Fail("expect-moved takes a distance in metres");
    const auto found = noted->find(line.args[1]);
    if (found == noted->end()) return Fail(fmt::format("nothing was noted as {}", line.args[1]));
    engine::Vec3 was{0};
    // A text noted from a label usually does not hold three numbers and is refused here; the note
    // has to come from a scene object.
    if (std::sscanf(found->second.c_str(), "%f %f %f", &was.x, &was.y, &was.z) != 3)
      return Fail(fmt::format("{} was noted as \"{}\", which is no place", line.args[1], found->second));
    // Asks the world directly instead of Driver::Find, since a UI element could answer to the same
    // path and has no position to measure.
    engine::GameObject* object = driver.runtime().app().world().Find(line.args[0]);
    if (!object) return Fail("no scene object is called " + line.args[0]);
    // The straight distance between the two places, height included, not the length of the walk:
    // an object that went out and came back has gone 0 m. Noted at "1.00 0.00 2.00" and now at 4,
    // 0, 6, it has gone 5 m, which satisfies 5 but not 6.
    const float gone = engine::math::Distance(object->transform().position(), was);
    if (gone < metres) return Fail(fmt::format("{} went {:.2f} m, not {} m", line.args[0], gone, line.args[2]));
    return Done();
  });

  // With a text, PATH may be shown as long as its text no longer holds it (or, for
  // $NAME, differs from the noted text): a script can see a number change.
  c.Add("expect-no", "expect-no PATH [TEXT|$NAME]", [&driver, noted](const Line& line) {
    std::string why;
    if (!ArgCount(line, 1, 2, &why)) return Fail(why);
    const Target t = driver.Find(line.args[0]);
    // Something missing or hidden passes whatever text was given, and before $NAME is looked up,
    // so a name that was never noted is reported only while PATH is shown.
    if (!t.found || !t.visible) return Done();
    if (line.args.size() < 2) return Fail(line.args[0] + " is there");
    const std::string& unwanted = line.args[1];
    if (unwanted.starts_with('$')) {
      const auto found = noted->find(unwanted.substr(1));
      if (found == noted->end()) return Fail(fmt::format("nothing was noted as {}", unwanted.substr(1)));
      if (t.text == found->second) return Fail(fmt::format("{} still shows \"{}\"", line.args[0], t.text));
      return Done();
    }
    if (t.text.find(unwanted) != std::string::npos)
      return Fail(fmt::format("{} shows \"{}\", holding \"{}\"", line.args[0], t.text, unwanted));
    return Done();
  });

  // With a count, that many of them: a long run logs the same routine line many
  // times, and expectations left over are no failure.
  c.Add("expect-error", "expect-error TEXT [COUNT]", [&driver](const Line& line) {
    std::string why;
    if (!ArgCount(line, 1, 2, &why)) return Fail(why);
    int64_t count = 1;
    if (line.args.size() == 2 && (!engine::ParseInt(line.args[1], count) || count < 1))
      return Fail("expect-error takes a text and maybe how many times it is logged");
    // One logged error uses up one expectation, so a count of 3 adds the text three times and a
    // fourth such line is no longer expected.
    for (int64_t i = 0; i < count; ++i) driver.ExpectError(line.args[0]);
    return Done();
  });

  // A script that runs the same steps twice (in two languages, say) names each
  // run's pictures apart.
  auto shotPrefix = std::make_shared<std::string>();
  c.Add("shot-prefix", "shot-prefix [PREFIX]", [shotPrefix](const Line& line) {
    std::string why;
    if (!ArgCount(line, 0, 1, &why)) return Fail(why);
    *shotPrefix = line.args.empty() ? "" : line.args[0];
    return Done();
  });

  c.Add("shot", "shot NAME", [&driver, shotPrefix](const Line& line) {
    std::string why;
    if (!ArgCount(line, 1, 1, &why)) return Fail(why);
    std::filesystem::create_directories(driver.options().shots);
    // The prefix is joined on as it stands, with no separator: "de-" and "shop" give
    // "de-shop.png".
    const auto file = driver.options().shots / (*shotPrefix + line.args[0] + ".png");
    if (!driver.runtime().Shot(file, &why)) return Fail("no picture: " + why);
    fmt::print("shot {}\n", file.string());
    return Done();
  });

  c.Add("hash", "hash", [&driver](const Line&) {
    // Padded to sixteen digits, so that the hashes of two runs can be compared as text.
    fmt::print("hash {:016x}\n", driver.runtime().app().world().StateHash());
    return Done();
  });

  // Draws from here on start again from the seed, as after a fresh start: a
  // level's random choices no longer hang on how the battles before it went.
  c.Add("seed", "seed N", [&driver](const Line& line) {
    std::string why;
    int64_t seed = 0;
    if (!ArgCount(line, 1, 1, &why)) return Fail(why);
    if (!engine::ParseInt(line.args[0], seed) || seed < 0) return Fail("seed takes a whole number, 0 or more");
    driver.runtime().app().random().Seed(static_cast<uint64_t>(seed));
    return Done();
  });

  c.Add("scene", "scene NAME", [&driver](const Line& line) {
    std::string why;
    if (!ArgCount(line, 1, 1, &why)) return Fail(why);
    auto load = driver.runtime().app().world().LoadSceneAsync(line.args[0]);
    const std::string name = line.args[0];
    return Started{Progress::Wait(),
                   [load, name] {
                     if (!load->IsDone()) return Progress::Wait();
                     return load->succeeded() ? Progress::Ok() : Progress::Fail("no scene called " + name);
                   },
                   10};
  });

  c.Add("clock", "clock HOURS", [&driver](const Line& line) {
    std::string why;
    double hours = 0;
    if (!ArgCount(line, 1, 1, &why) || !engine::ParseDouble(line.args[0], hours))
      return Fail(why.empty() ? "clock takes a number of hours" : why);
    // Negative hours move the clock back. The shift goes into the driver's stepped seconds, which
    // the wall clock of a stepped run reads and which a restart does not reset.
    driver.MoveClock(hours * 3600.0);
    return Done();
  });

  c.Add("restart", "restart", [&driver](const Line&) {
    std::string why;
    // Start quits the running game and creates a new one on the same data folder. Commands,
    // finders and expected errors belong to the driver and stay.
    if (!driver.Start(&why)) return Fail("the game did not start again: " + why);
    return Done();
  });

  c.Add("scene", "scene NAME", [&driver](const Line& line) -> Started {
    std::string why;
    if (!ArgCount(line, 1, 1, &why)) return Fail(why);
    auto load = driver.runtime().app().world().LoadSceneAsync(line.args[0]);
    const std::string name = line.args[0];
    return {Progress::Wait(), [load, name] {
              if (!load->IsDone()) return Progress::Wait();
              return load->succeeded() ? Progress::Ok() : Progress::Fail("the scene " + name + " could not be loaded");
            }};
  });

  c.Add("key", "key NAME [SECONDS]", [&driver](const Line& line) {
    std::string why;
    if (!ArgCount(line, 1, 2, &why)) return Fail(why);
    double seconds = 0;
    if (line.args.size() == 2 && (!engine::ParseDouble(line.args[1], seconds) || seconds < 0))
      return Fail("a key is held for a number of seconds");
    engine::PlatformEvent down;
    down.type = engine::EventType::KeyDown;
    down.key = line.args[0];
    driver.runtime().Inject(down);
    // Held for that many frames (at least one), then let go.
    auto held = std::make_shared<long>(std::max(1L, std::lround(seconds * kFramesPerSecond)));
    return Started{Progress::Wait(),
                   [&driver, down, held] {
                     // -1 marks a key already let go. The poll that releases it still waits, so
                     // that a frame can take in the release before the next command. Held for 2
                     // frames, the first poll leaves 1, the second releases and the third ends.
                     if (*held < 0) return Progress::Ok();
                     if (--*held == 0) {
                       engine::PlatformEvent up = down;
                       up.type = engine::EventType::KeyUp;
                       driver.runtime().Inject(up);
                       *held = -1;
                     }
                     return Progress::Wait();
                   },
                   seconds + 1};
  });

  c.Add("monkey", "monkey SECONDS", [&driver](const Line& line) {
    double seconds = 0;
    if (line.args.size() != 1 || !engine::ParseDouble(line.args[0], seconds) || seconds < 0)
      return Fail("monkey takes a number of seconds");
    auto monkey = std::make_shared<Monkey>(driver, std::lround(seconds * kFramesPerSecond));
    // The ten extra seconds leave room for a gesture still under way when the time runs out.
    return Started{Progress::Wait(), [monkey] { return monkey->Poll(); }, seconds + 10};
  });

  c.Add("tap", "tap PATH", [&driver](const Line& line) {
    std::string why;
    if (!ArgCount(line, 1, 1, &why)) return Fail(why);
    auto at = TapPoint(driver, line.args[0], &why);
    if (!at) return Fail(why);
    return Gesture(driver, {*at});
  });

  // A button that the game swaps for another in a second state (an upgrade lit
  // while it can be paid for, greyed when not) is tapped in whichever it shows.
  c.Add("tap-shown", "tap-shown PATH [PATH...]", [&driver](const Line& line) {
    if (line.args.empty()) return Fail("tap-shown takes the paths of a button's states");
    std::string why;
    for (const std::string& path : line.args) {
      const Target t = driver.Find(path);
      // The first path shown is the one tapped. If it is covered or off the screen the command
      // fails and does not try the paths after it.
      if (!t.found || !t.visible) continue;
      auto at = TapPoint(driver, path, &why);
      if (!at) return Fail(why);
      return Gesture(driver, {*at});
    }
    return Fail("none of " + fmt::format("{}", fmt::join(line.args, ", ")) + " is shown");
  });

  // A step that only has something to do when the game shows it (a bought chest
  // waiting to be opened, a merge's result to close, a slot a merge emptied): the
  // command runs when PATH is shown and is passed over when it is not.
  c.Add("if-shown", "if-shown PATH COMMAND [ARGS...]", [&c, &driver](const Line& line) {
    if (line.args.size() < 2) return Fail("if-shown takes a path and the command to run when it is shown");
    // The command is looked up before PATH is, so a misspelt one fails even when there is nothing
    // to do. Its arguments are checked only when it runs.
    const CommandHandler* handler = c.Find(line.args[1]);
    if (!handler || line.args[1] == "if-shown") return Fail("if-shown cannot run " + line.args[1]);
    const Target t = driver.Find(line.args[0]);
    if (!t.found || !t.visible) return Done();
    // Drops the path and moves the command's name into place: "if-shown Chest tap Chest/Open"
    // becomes "tap" with the one argument "Chest/Open". The inner command's Started is returned as
    // it is, so its waiting and time-out carry over.
    Line inner = line;
    inner.command = line.args[1];
    inner.args.assign(line.args.begin() + 2, line.args.end());
    return (*handler)(inner);
  });

  c.Add("drag", "drag PATH PATH", [&driver](const Line& line) {
    std::string why;
    if (!ArgCount(line, 2, 2, &why)) return Fail(why);
    auto from = TapPoint(driver, line.args[0], &why);
    if (!from) return Fail(why);
    const Target to = driver.Find(line.args[1]);
    // Looser than the start of the drag, which must pass every check of TapPoint: the end may be
    // hidden or covered, as long as its place is on the screen.
    if (!to.found || !to.onScreen) return Fail("cannot drag to " + line.args[1]);
    std::vector<engine::Vec2> points;
    constexpr int kSteps = 12;
    // Both ends are included, which makes 13 points: the first is the press, the last lies on the
    // target, and the finger lifts there.
    for (int i = 0; i <= kSteps; ++i) points.push_back(glm::mix(*from, to.screen, static_cast<float>(i) / kSteps));
    return Gesture(driver, points);
  });
}

}  // namespace playtest
