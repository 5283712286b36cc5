/*
 * Keeps the table that turns a class name from a tree file into the TaskClass able to create that
 * task. Registration adds to the one map behind Registry(), and lookups and listings read the same
 * map. It stores bare pointers, so a registered TaskClass must outlive every use of the map.
 */
#include "engine/behaviour/task.h"

#include "engine/base/log.h"

namespace engine {

namespace detail {
void RegisterBuiltInTasks(std::map<std::string, const TaskClass*, std::less<>>& out);
}

namespace {
// Made on first use, with the built-in tasks, so that a static library that
// drops unreferenced objects still has them.
std::map<std::string, const TaskClass*, std::less<>>& Registry() {
  static std::map<std::string, const TaskClass*, std::less<>> registry = [] {
    std::map<std::string, const TaskClass*, std::less<>> r;
    // The map is handed in because a call to Registry() from here would re-enter its own
    // initialisation.
    detail::RegisterBuiltInTasks(r);
    return r;
  }();
  return registry;
}
}  // namespace

std::string_view TaskStatusName(TaskStatus status) {
  switch (status) {
    case TaskStatus::Inactive: return "inactive";
    case TaskStatus::Failure: return "failure";
    case TaskStatus::Success: return "success";
    case TaskStatus::Running: return "running";
  }
  return "unknown";
}

const TaskClass* FindTaskClass(std::string_view name) {
  auto& r = Registry();
  auto it = r.find(name);
  return it == r.end() ? nullptr : it->second;
}

std::vector<std::string> TaskClassNames() {
  std::vector<std::string> names;
  for (const auto& [name, cls] : Registry()) names.push_back(name);
  return names;
}

namespace detail {
void RegisterTaskClass(const TaskClass* cls) {
  auto [it, added] = Registry().emplace(cls->name, cls);
  // The first class keeps the name; registering the same pointer again passes silently.
  if (!added && it->second != cls) LogError("two task classes are named '{}'", cls->name);
}
}  // namespace detail

}  // namespace engine
