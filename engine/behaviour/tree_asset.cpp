/*
 * Turns the text of a tree file into a checked TreeAsset, and an asset into live tasks bound to a
 * set of variables. Parsing goes from text to a Value document, then to TreeVariables and nested
 * TaskNodes, and ends with a trial build that reads the fields and resolves the bindings.
 * BuildTasks does that build for the trial and for real use: tasks are made first, and bindings
 * are resolved once all of them exist. The TreeSource traits let a component name a tree, load it
 * through the asset cache and override its initial values.
 */
#include "engine/behaviour/tree_asset.h"

#include "engine/assets/asset_cache.h"
#include "engine/base/log.h"
#include "engine/base/text_tree.h"

namespace engine {

namespace {

constexpr std::string_view kTaskKey = "task";
constexpr std::string_view kVariablesKey = "variables";

void AddError(std::vector<FieldError>& errors, const std::string& file, int line, std::string message) {
  errors.push_back({file, line, std::move(message)});
}

// The value written after a variable's type: nothing, one token, several, or a block.
Value InitialValueOf(const Value& node, const std::vector<std::string_view>& tokens) {
  // With "float 15" the tokens are {float, 15} and the result is the single value 15; "vector3 0 0
  // 5" gives an array of three. A type alone leaves the value null, which tells the caller to keep
  // the type's default.
  Value v;
  if (node.IsObject()) {
    v = Value::MakeObject();
    for (const auto& [key, item] : node.members())
      if (!key.empty()) v.members().emplace_back(key, item);
  } else if (tokens.size() == 2) {
    v = Value(tokens[1]);
  } else if (tokens.size() > 2) {
    Value::Array items;
    for (size_t i = 1; i < tokens.size(); ++i) {
      items.emplace_back(tokens[i]);
      items.back().line = node.line;
    }
    v = Value(std::move(items));
  }
  v.line = node.line;
  return v;
}

}  // namespace

// Reads the structure of a tree file; fields are read when tasks are built.
class TreeParser {
 public:
  TreeParser(const std::string& file, std::vector<FieldError>& errors) : file_(file), errors_(errors) {}

  void ParseVariables(const Value& node, std::vector<TreeVariable>& out) {
    if (!node.IsObject()) return;  // "variables" alone: none
    for (const auto& [name, decl] : node.members()) {
      if (name.empty()) continue;
      const auto tokens = text_tree::Tokens(decl);
      if (tokens.empty()) {
        AddError(errors_, file_, decl.line, "variable '" + name + "' needs a type");
        continue;
      }
      const VariableType* type = FindVariableType(tokens[0]);
      if (!type) {
        AddError(errors_, file_, decl.line,
                 "variable '" + name + "': unknown variable type '" + std::string(tokens[0]) + "'");
        continue;
      }
      bool duplicate = false;
      // The first declaration stays in the list; a repeated name is reported and dropped.
      for (const TreeVariable& v : out) duplicate = duplicate || v.name == name;
      if (duplicate) {
        AddError(errors_, file_, decl.line, "variable '" + name + "' is declared twice");
        continue;
      }
      TreeVariable variable{name, type, type->make()};
      const Value initial = InitialValueOf(decl, tokens);
      if (!initial.IsNull()) {
        ReadContext ctx;
        ctx.file = file_;
        ctx.errors = &errors_;
        ctx.path = "variable " + name;
        // Read reports problems into the shared error list, and Parse rejects the file when that
        // list has grown, so the result is not tested here.
        variable.value->Read(initial, ctx);
      }
      out.push_back(std::move(variable));
    }
  }

  // False when the node names no known class; its subtree is skipped then.
  bool ParseTask(const Value& node, TaskNode& out) {
    const auto tokens = text_tree::Tokens(node);
    if (tokens.empty()) {
      AddError(errors_, file_, node.line, "a task needs a class name");
      return false;
    }
    // Children are parsed by recursion, so a subtree is complete before it is moved into its
    // parent. Field values are only collected here, since reading them needs a task instance.
    out.cls = FindTaskClass(tokens[0]);
    out.line = node.line;
    if (!out.cls) {
      AddError(errors_, file_, node.line, "unknown task class '" + std::string(tokens[0]) + "'");
      return false;
    }
    // TaskClassOf leaves create empty for an abstract class, and TreeBuilder calls it without a
    // test.
    if (!out.cls->create) {
      AddError(errors_, file_, node.line, "task class '" + out.cls->name + "' is abstract");
      return false;
    }
    // A surplus token does not stop the parse, so errors further down the subtree are reported in
    // the same run.
    if (tokens.size() > 1)
      AddError(errors_, file_, node.line, "unexpected '" + std::string(tokens[1]) + "' after " + out.cls->name);
    out.fields = Value::MakeObject();
    out.fields.line = node.line;
    if (node.IsObject()) {
      for (const auto& [key, item] : node.members()) {
        if (key.empty()) continue;
        if (key != kTaskKey) {
          out.fields.members().emplace_back(key, item);
          continue;
        }
        TaskNode child;
        // A rejected child is left out and has already logged its error. The count check below
        // sees only the accepted ones.
        if (ParseTask(item, child)) out.children.push_back(std::move(child));
      }
    }
    CheckChildCount(out);
    return true;
  }

 private:
  void CheckChildCount(const TaskNode& node) {
    const size_t count = node.children.size();
    switch (node.cls->kind) {
      case TaskKind::Leaf:
        if (count != 0) AddError(errors_, file_, node.line, node.cls->name + " takes no child tasks");
        break;
      case TaskKind::Decorator:
        // Decorator::child() takes the front of the child list without a test, so exactly one
        // child must be there.
        if (count != 1)
          AddError(errors_, file_, node.line, node.cls->name + " takes one child task, not " + std::to_string(count));
        break;
      case TaskKind::Composite: break;
    }
  }

  const std::string& file_;
  std::vector<FieldError>& errors_;
};

// Makes tasks from nodes; a friend of Task, so it can wire them up.
class TreeBuilder {
 public:
  TreeBuilder(const std::string& file, TreeBinder& binder, std::vector<FieldError>& errors)
      : file_(file), binder_(binder), errors_(errors) {}

  // Makes the task for this node and then, by recursion, those below it. Each task joins the list
  // before its children, which gives the depth-first order with the root at index 0. The raw
  // pointers stay valid while the list grows, because the tasks themselves live on the heap.
  Task* Make(const TaskNode& node, BuiltTasks& out) {
    std::unique_ptr<Task> task = node.cls->create();
    Task* raw = task.get();
    raw->class_ = node.cls;
    out.tasks.push_back(std::move(task));
    ReadContext ctx;
    ctx.file = file_;
    ctx.errors = &errors_;
    ctx.path = node.cls->name;
    // A "$Name" field cannot be bound while it is being read, so its request waits in the binder
    // until Bind.
    ctx.defer = [this](std::function<void()> work) { binder_.Defer(std::move(work)); };
    node.cls->fields->Read(raw, node.fields, ctx);
    for (const TaskNode& childNode : node.children) {
      Task* child = Make(childNode, out);
      // Children are linked in file order, which is the order children() shows to the parent task.
      if (auto* parent = dynamic_cast<ParentTask*>(raw)) parent->children_.push_back(child);
    }
    return raw;
  }

 private:
  const std::string& file_;
  TreeBinder& binder_;
  std::vector<FieldError>& errors_;
};

std::shared_ptr<const TreeAsset> TreeAsset::Parse(std::string_view text, const std::string& file,
                                                  std::vector<FieldError>& errors) {
  // The caller's list may already hold errors from elsewhere, so success means that it did not
  // grow: 2 before and 2 after is a good file.
  const size_t errorsBefore = errors.size();
  Value doc;
  std::string parseError;
  if (!text_tree::Parse(text, doc, &parseError)) {
    AddError(errors, file, 0, parseError);
    return nullptr;
  }
  auto asset = std::make_shared<TreeAsset>();
  asset->file_ = file;
  TreeParser parser(file, errors);
  bool haveRoot = false;
  // The two keys may come in either order, because bindings are looked up only in the build below,
  // after the whole document is read.
  for (const auto& [key, node] : doc.members()) {
    if (key == kVariablesKey) {
      parser.ParseVariables(node, asset->variables_);
    } else if (key == kTaskKey) {
      if (haveRoot) {
        AddError(errors, file, node.line, "a tree has one root task");
        continue;
      }
      // Set before parsing, so a root that fails reports its own error and not a missing root as
      // well.
      haveRoot = true;
      parser.ParseTask(node, asset->root_);
    } else if (!key.empty()) {
      AddError(errors, file, node.line, "unknown key '" + key + "' (a tree holds 'variables' and one 'task')");
    }
  }
  if (!haveRoot) AddError(errors, file, 0, "the tree has no root task");
  // The build below relies on this exit: past it, the root and every child have a class that can
  // be created.
  if (errors.size() != errorsBefore) return nullptr;

  // Build once against the declared variables, so that every field and binding is checked.
  std::vector<TreeVariable> scratch;
  CopyContext copy;
  for (const TreeVariable& v : asset->variables_) scratch.push_back({v.name, v.type, v.value->Clone(copy)});
  BuiltTasks tasks;
  if (!BuildTasks(*asset, scratch, tasks, errors)) return nullptr;
  return asset;
}

const TreeVariable* TreeAsset::FindVariable(std::string_view name) const {
  for (const TreeVariable& v : variables_)
    if (v.name == name) return &v;
  return nullptr;
}

bool BuildTasks(const TreeAsset& asset, std::vector<TreeVariable>& variables, BuiltTasks& out,
                std::vector<FieldError>& errors) {
  // On failure `out` still holds the tasks that were made, some perhaps unbound, so the caller
  // must look at the result before using them. The boxes in `variables` must outlive the tasks,
  // which point straight at them.
  const size_t errorsBefore = errors.size();
  TreeBinder binder(variables);
  TreeBuilder builder(asset.file(), binder, errors);
  out.tasks.clear();
  builder.Make(asset.root(), out);
  // Must follow Make: the requests are gathered while fields are read, and an earlier call would
  // find none.
  binder.Bind(errors);
  return errors.size() == errorsBefore;
}

namespace {
void EnsureTreeLoader(AssetCache& assets) {
  // Registers the loader once per cache, on the first LoadTree.
  if (assets.HasLoader<TreeAsset>()) return;
  assets.RegisterLoader<TreeAsset>(
      [](AssetCache& cache, const std::string& path, std::vector<FieldError>& errors) -> std::shared_ptr<TreeAsset> {
        auto text = cache.ReadText(path);
        if (!text) {
          errors.push_back({path, 0, "missing"});
          return nullptr;
        }
        auto asset = TreeAsset::Parse(*text, path, errors);
        // Parse creates the object as non-const, so the cast is well defined; LoadTree hands it
        // out as const again.
        return std::const_pointer_cast<TreeAsset>(asset);
      });
}
}  // namespace

std::shared_ptr<const TreeAsset> LoadTree(AssetCache& assets, std::string_view path) {
  EnsureTreeLoader(assets);
  return assets.Load<TreeAsset>(path);
}

std::vector<FieldError> CheckTreeFile(AssetCache& assets, std::string_view path) {
  std::vector<FieldError> errors;
  auto text = assets.ReadText(path, true);
  if (!text) {
    errors.push_back({std::string(path), 0, "missing"});
    return errors;
  }
  // Parses afresh instead of asking the cache for a loaded tree; only the errors are kept.
  TreeAsset::Parse(*text, std::string(path), errors);
  return errors;
}

// ---- the component's field ---------------------------------------------------

bool FieldTraits<TreeSource>::Read(const Value& v, TreeSource& out, ReadContext& ctx) {
  const auto tokens = text_tree::Tokens(v);
  out.path = tokens.empty() ? std::string() : std::string(tokens[0]);
  out.asset.reset();
  // A template read over its base reads the tree again: references read into the old
  // values may still wait to be resolved, so those live until the reading is done.
  if (!out.overrides.empty() && ctx.defer) {
    // Deferred work is a std::function, which must be copyable, and the overrides hold
    // unique_ptrs; a shared_ptr makes the capture possible.
    auto old = std::make_shared<std::vector<TreeSource::Override>>(std::move(out.overrides));
    ctx.defer([old] {});
  }
  out.overrides.clear();
  if (out.path.empty()) {
    if (v.IsObject()) {
      ctx.Error(v, "variables given without a tree");
      return false;
    }
    return true;
  }
  auto* cache = static_cast<AssetCache*>(ctx.assets);
  if (!cache) return true;  // read without assets (tools): the path alone
  out.asset = LoadTree(*cache, out.path);
  if (!out.asset) {
    ctx.Error(v, "missing or broken tree '" + out.path + "'");
    return false;
  }
  if (!v.IsObject()) return true;
  bool ok = true;
  const std::string saved = ctx.path;
  for (const auto& [name, item] : v.members()) {
    if (name.empty()) continue;
    const TreeVariable* declared = out.asset->FindVariable(name);
    if (!declared) {
      ctx.Error(item, "unknown variable '" + name + "' (not declared in " + out.path + ")");
      ok = false;
      continue;
    }
    ctx.path = MemberPath(saved, name);
    // The tree's declaration picks the type: "ViewDistance 20" over a float variable makes a float
    // box and reads 20 into it.
    TreeSource::Override entry{name, declared->type->make()};
    // Read comes first in the expression, so that an earlier failure does not keep later overrides
    // from being read and reported.
    ok = entry.value->Read(item, ctx) && ok;
    ctx.path = saved;
    out.overrides.push_back(std::move(entry));
  }
  return ok;
}

void FieldTraits<TreeSource>::Write(const TreeSource& v, Value& out) {
  if (v.overrides.empty()) {
    out = Value(v.path);
    return;
  }
  out = Value::MakeObject();
  // The path goes under the empty key, the text of the line itself, where Read finds it as the
  // first token.
  out.Set("", Value(v.path));
  for (const auto& entry : v.overrides) {
    Value item;
    entry.value->Write(item);
    out.Set(entry.name, std::move(item));
  }
}

void FieldTraits<TreeSource>::Copy(const TreeSource& from, TreeSource& to, CopyContext& ctx) {
  to.path = from.path;
  to.asset = from.asset;
  to.overrides.clear();
  // The asset is shared between copies, but each copy owns its boxes; `ctx` lets references inside
  // them be remapped.
  for (const auto& entry : from.overrides) to.overrides.push_back({entry.name, entry.value->Clone(ctx)});
}

}  // namespace engine
