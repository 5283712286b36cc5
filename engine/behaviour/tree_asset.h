#pragma once
// Behaviour trees as text assets (".tree", the indented text format):
//
//   variables                       # name, type, then the initial value
//     Target object
//     ViewDistance float 15
//     Home vector3 0 0 5
//   task Selector                   # exactly one root task
//     task Sequence
//       task FindEnemy
//         found $Target             # "$Name" binds a field to a variable
//         viewDistance $ViewDistance
//       task MoveToTarget
//         target $Target
//         giveUpTime 3              # anything else is a constant
//     task Wait
//       duration 2
//
// Every problem (bad indentation, an unknown task class, field, variable or
// variable type, a value that does not read, a binding to a variable of another
// type, a wrong number of child tasks) is an error naming the file, the line and
// the field. A broken file loads as nothing.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/fields.h"
#include "engine/behaviour/task.h"
#include "engine/behaviour/variables.h"

namespace engine {

class AssetCache;

struct TaskNode {
  const TaskClass* cls = nullptr;
  Value fields;  // the task's node; its members other than "task" are fields
  int line = 0;
  std::vector<TaskNode> children;
};

class TreeAsset {
 public:
  // Null when there is any error; every error goes to `errors`.
  static std::shared_ptr<const TreeAsset> Parse(std::string_view text, const std::string& file,
                                                std::vector<FieldError>& errors);

  const std::string& file() const { return file_; }
  // The declared variables with their initial values, in file order.
  const std::vector<TreeVariable>& variables() const { return variables_; }
  const TreeVariable* FindVariable(std::string_view name) const;
  const TaskNode& root() const { return root_; }

 private:
  std::string file_;
  std::vector<TreeVariable> variables_;
  TaskNode root_;
};

// The asset check: every error of the tree file at `path` ("missing" when absent).
std::vector<FieldError> CheckTreeFile(AssetCache& assets, std::string_view path);

// Loads (and keeps) the tree at `path` through the cache; null, with the errors
// logged, when it is missing or broken.
std::shared_ptr<const TreeAsset> LoadTree(AssetCache& assets, std::string_view path);

// The tasks of one tree, made from an asset and bound to `variables`.
struct BuiltTasks {
  std::vector<std::unique_ptr<Task>> tasks;  // depth first; the root first
};
// Makes the tasks, reads their fields and binds them; false with errors.
bool BuildTasks(const TreeAsset& asset, std::vector<TreeVariable>& variables, BuiltTasks& out,
                std::vector<FieldError>& errors);

// The tree a component runs, with overrides of its variables' initial values:
//
//   component BehaviourTree
//     tree trees/enemies/walker.tree
//       ViewDistance 20
//       Patrol Path/A Path/B        # references by path inside the template
struct TreeSource {
  struct Override {
    std::string name;
    std::unique_ptr<VariableBox> value;
  };
  std::string path;
  std::shared_ptr<const TreeAsset> asset;
  std::vector<Override> overrides;
};

template <>
struct FieldTraits<TreeSource> {
  static bool Read(const Value& v, TreeSource& out, ReadContext& ctx);
  static void Write(const TreeSource& v, Value& out);
  static void Copy(const TreeSource& from, TreeSource& to, CopyContext& ctx);
};

}  // namespace engine
