#pragma once
// Playtest scripts: one command a line, run against the real game on the stepped
// clock. Each system brings its own commands; the runner knows only how to wait.
//
//   wait 2            # seconds of game time
//   tap HubWin/Start
//   expect BattleHud/Progress "Wave 1"
//
// A command starts on its line and then is polled once a frame until it is done
// or fails; a command that is still waiting when its time runs out fails. The
// script stops at the first failure, naming its line.
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace playtest {

struct Line {
  int number = 0;
  std::string command;
  std::vector<std::string> args;
  std::string text;  // the line as written, for messages
};

// Splits a script into lines of words; "quoted words" keep their spaces, and
// "#" starts a comment outside quotes. False with "line N: why" in `error`.
bool ParseScript(std::string_view text, std::vector<Line>& lines, std::string* error);

// Reads and parses a script file. A line `include NAME` is replaced by the lines of
// the script NAME, named from this script's folder: steps that several scripts
// share. An included line reports as the include line that brought it in.
bool ReadScript(const std::filesystem::path& file, std::vector<Line>& lines, std::string* error);

// How a running command answers each poll.
struct Progress {
  enum class State { Waiting, Done, Failed };
  State state = State::Done;
  std::string message;  // why it failed
  static Progress Wait() { return {State::Waiting, {}}; }
  static Progress Ok() { return {State::Done, {}}; }
  static Progress Fail(std::string why) { return {State::Failed, std::move(why)}; }
};

// A started command: polled once a frame (after the frame ran) until it is done.
using Poll = std::function<Progress()>;

struct Started {
  Progress now = Progress::Ok();  // done or failed at once, or waiting
  Poll poll;                      // when waiting
  double timeoutSeconds = 60;     // of real frames at the stepped rate
};

using CommandHandler = std::function<Started(const Line& line)>;

class Commands {
 public:
  // `usage` is shown in errors and in the list of commands.
  void Add(std::string name, std::string usage, CommandHandler handler);
  const CommandHandler* Find(std::string_view name) const;
  const std::string* Usage(std::string_view name) const;
  std::vector<std::string> Names() const;

 private:
  struct Entry {
    std::string usage;
    CommandHandler handler;
  };
  std::map<std::string, Entry, std::less<>> entries_;
};

// Runs lines against a frame function. `frame` runs one frame and returns false
// when the game has quit; `failure` is polled after every frame and holds the
// first unexpected problem the game reported (an exception, an error), or empty.
struct RunResult {
  bool ok = true;
  int line = 0;
  std::string message;
};
RunResult Run(const std::vector<Line>& lines, const Commands& commands, double framesPerSecond,
              const std::function<bool()>& frame, const std::function<std::string()>& failure);

}  // namespace playtest
