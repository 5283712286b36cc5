/*
 * Turns script text into a flat list of lines and plays that list against a frame function.
 * ReadScript hands over to ReadScriptAt, which parses one file with ParseScript and calls itself
 * for includes, so the lines it returns hold no include. Run looks up a handler by the line's
 * first word and starts it; if it is still waiting, frames and polls alternate until it is done,
 * fails or runs out of time. While reading, errors travel through `error`, which may be null;
 * while running, in RunResult.
 */
#include "tools/playtest/script.h"

#include <fstream>
#include <sstream>

#include <cmath>

namespace playtest {

namespace {
// The top script has depth 0 and an include is refused from depth 8 on, so files nest at most
// eight levels below it. This also ends a script that includes itself.
constexpr int kMaxIncludeDepth = 8;

bool ReadScriptAt(const std::filesystem::path& file, int depth, std::vector<Line>& lines, std::string* error) {
  std::ifstream in(file);
  if (!in) {
    if (error) *error = "cannot read " + file.string();
    return false;
  }
  std::stringstream text;
  text << in.rdbuf();
  std::vector<Line> own;
  if (!ParseScript(text.str(), own, error)) {
    if (error) *error = file.filename().string() + ": " + *error;
    return false;
  }
  for (Line& line : own) {
    if (line.command != "include") {
      lines.push_back(std::move(line));
      continue;
    }
    if (line.args.size() != 1 || depth >= kMaxIncludeDepth) {
      if (error)
        *error = "line " + std::to_string(line.number) +
                 (line.args.size() != 1 ? ": include takes one script" : ": includes nested too deep");
      return false;
    }
    std::vector<Line> included;
    if (!ReadScriptAt(file.parent_path() / line.args[0], depth + 1, included, error)) {
      if (error) *error = "line " + std::to_string(line.number) + ": " + *error;
      return false;
    }
    for (Line& step : included) {
      // With nested includes each level overwrites the number, so the outermost include line is
      // the one reported, while the names pile up in the text: "a.txt: b.txt: tap X".
      step.number = line.number;
      step.text = line.args[0] + ": " + step.text;
      lines.push_back(std::move(step));
    }
  }
  return true;
}
}  // namespace

bool ReadScript(const std::filesystem::path& file, std::vector<Line>& lines, std::string* error) {
  lines.clear();
  return ReadScriptAt(file, 0, lines, error);
}

bool ParseScript(std::string_view text, std::vector<Line>& lines, std::string* error) {
  lines.clear();
  int number = 0;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view raw = text.substr(start, end - start);
    start = end + 1;
    ++number;
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    std::vector<std::string> words;
    size_t i = 0;
    while (i < raw.size()) {
      if (raw[i] == ' ' || raw[i] == '\t') {
        ++i;
        continue;
      }
      // Only a # at the start of a word opens a comment; inside an unquoted word it is kept, which
      // lets a path such as List/Row#2 through.
      if (raw[i] == '#') break;
      std::string word;
      if (raw[i] == '"') {
        ++i;
        bool closed = false;
        while (i < raw.size()) {
          // Takes the next character as it is: \" gives a quote mark, and \n just the letter n.
          if (raw[i] == '\\' && i + 1 < raw.size()) {
            word += raw[i + 1];
            i += 2;
            continue;
          }
          if (raw[i] == '"') {
            closed = true;
            ++i;
            break;
          }
          word += raw[i++];
        }
        if (!closed) {
          if (error) *error = "line " + std::to_string(number) + ": unclosed quote";
          return false;
        }
      } else {
        while (i < raw.size() && raw[i] != ' ' && raw[i] != '\t') word += raw[i++];
      }
      words.push_back(std::move(word));
    }
    if (words.empty()) {
      if (end == text.size()) break;
      continue;
    }
    Line line;
    line.number = number;
    line.command = words.front();
    line.args.assign(words.begin() + 1, words.end());
    line.text = std::string(raw);
    lines.push_back(std::move(line));
    if (end == text.size()) break;
  }
  return true;
}

void Commands::Add(std::string name, std::string usage, CommandHandler handler) {
  entries_[std::move(name)] = {std::move(usage), std::move(handler)};
}

const CommandHandler* Commands::Find(std::string_view name) const {
  auto it = entries_.find(name);
  return it == entries_.end() ? nullptr : &it->second.handler;
}

const std::string* Commands::Usage(std::string_view name) const {
  auto it = entries_.find(name);
  return it == entries_.end() ? nullptr : &it->second.usage;
}

std::vector<std::string> Commands::Names() const {
  std::vector<std::string> names;
  for (const auto& [name, entry] : entries_) names.push_back(name);
  return names;
}

RunResult Run(const std::vector<Line>& lines, const Commands& commands, double framesPerSecond,
              const std::function<bool()>& frame, const std::function<std::string()>& failure) {
  auto fail = [](const Line& line, std::string message) { return RunResult{false, line.number, std::move(message)}; };
  for (const Line& line : lines) {
    const CommandHandler* handler = commands.Find(line.command);
    if (!handler) return fail(line, "unknown command '" + line.command + "'");
    Started started;
    try {
      started = (*handler)(line);
    } catch (const std::exception& e) {
      return fail(line, std::string("exception: ") + e.what());
    }
    // A problem the game reported wins over the handler's own result, so it is asked for first.
    if (std::string problem = failure(); !problem.empty()) return fail(line, problem);
    if (started.now.state == Progress::State::Failed) return fail(line, started.now.message);
    if (started.now.state == Progress::State::Done) continue;
    // Rounded up to whole frames: 0.25 s at 30 frames a second is 7.5, so up to 8 polls.
    const auto maxFrames = static_cast<long>(std::ceil(started.timeoutSeconds * framesPerSecond));
    bool done = false;
    for (long f = 0; f < maxFrames && !done; ++f) {
      if (!frame()) return fail(line, "the game quit");
      if (std::string problem = failure(); !problem.empty()) return fail(line, problem);
      Progress p;
      try {
        p = started.poll();
      } catch (const std::exception& e) {
        return fail(line, std::string("exception: ") + e.what());
      }
      if (p.state == Progress::State::Failed) return fail(line, p.message);
      done = p.state == Progress::State::Done;
    }
    if (!done) return fail(line, "still waiting after " + std::to_string(started.timeoutSeconds) + " s");
  }
  return {};
}

}  // namespace playtest
