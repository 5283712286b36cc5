// Variables, template overrides, malformed files, and the hooks for the
// animation and navigation systems.
#include <gtest/gtest.h>

#include "engine/behaviour/animator_parameters.h"
#include "engine/behaviour/builtin_tasks.h"
#include "engine/behaviour/navigation_movement.h"
#include "tests/engine/behaviour/test_tasks.h"
#include "tests/engine/behaviour/tree_fixture.h"

namespace engine::testing {
namespace {

using TreeDataTest = TreeTest;

// The first Doubler reads a variable and the second a constant, and both write to variables,
// giving 4 * 2 = 8 and 5 * 2 = 10. No task uses Target or Patrol; they are there for the tests to
// set from outside.
constexpr const char* kDoublers = R"(
variables
  Speed float 4
  Double float
  Ten float
  Target object
  Patrol objects
task Sequence
  task Doubler
    in $Speed
    out $Double
  task Doubler
    in 5
    out $Ten
)";

TEST_F(TreeDataTest, FieldsReadVariablesWhenBoundAndConstantsOtherwise) {
  BehaviourTree* tree = MakeTree(kDoublers);
  // Both tasks finish within one frame, so with this flag each later Step computes the outputs
  // once more.
  tree->SetRestartWhenComplete(true);
  Step();
  EXPECT_EQ(tree->GetVariable<float>("Double"), 8.0f);
  EXPECT_EQ(tree->GetVariable<float>("Ten"), 10.0f);
  // From outside, by name, as the enemy sets its view distance or target.
  EXPECT_TRUE(tree->SetVariable("Speed", 10.0f));
  EXPECT_TRUE(tree->SetVariable("Target", Ref<GameObject>(&tree->gameObject())));
  // Types must match exactly, with no conversion from int to float. The refused call leaves Speed
  // at 10, which is why Double becomes 20 below and not 6.
  EXPECT_FALSE(tree->SetVariable("Speed", 3));  // an int is not a float
  EXPECT_FALSE(tree->SetVariable("Nobody", 1.0f));
  EXPECT_FALSE(tree->GetVariable<int>("Speed"));
  EXPECT_EQ(tree->VariableTypeOf("Target")->name, "object");
  Step();
  EXPECT_EQ(tree->GetVariable<float>("Double"), 20.0f);
  EXPECT_EQ(tree->FindVariable<Ref<GameObject>>("Target")->Get(), &tree->gameObject());

  // Another tree from the same file has variables of its own.
  GameObject* other = world().CreateObject("other");
  auto* second = other->AddComponent<BehaviourTree>();
  ASSERT_TRUE(second->SetTree("trees/test.tree"));
  // Both trees run in this frame: the second with the file's own Speed of 4, the first with the 10
  // it was given. Shared variables would make the two results equal.
  Step();
  EXPECT_EQ(second->GetVariable<float>("Double"), 8.0f);
  EXPECT_EQ(tree->GetVariable<float>("Double"), 20.0f);
  const auto doublers = second->FindTasks<Doubler>();
  ASSERT_EQ(doublers.size(), 2u);
  EXPECT_TRUE(doublers[0]->in.IsBound());
  // The name is kept without the "$" that marks it in the file.
  EXPECT_EQ(doublers[0]->in.variableName(), "Speed");
  EXPECT_FALSE(doublers[1]->in.IsBound());
}

TEST_F(TreeDataTest, TemplatesOverrideVariablesWithTheirOwnObjects) {
  Write("trees/test.tree", kDoublers);
  // Lines nested under the tree key override variables that the tree file declares. For object
  // variables the words are paths from the root of the template: "Body" is the child and "." the
  // root itself, so Patrol becomes a list of two.
  Write("moulds/enemy.mould", R"(object Enemy
  component BehaviourTree
    tree trees/test.tree
      Speed 7
      Target Body
      Patrol Body .
    group 3
    restartWhenComplete true
  child Body
)");
  auto& library = app_->AddService<TemplateLibrary>(*app_);
  GameObject* enemy = library.Instantiate("moulds/enemy.mould");
  ASSERT_NE(enemy, nullptr);
  auto* tree = enemy->GetComponent<BehaviourTree>();
  ASSERT_NE(tree, nullptr);
  EXPECT_TRUE(tree->IsBuilt());
  EXPECT_EQ(tree->group(), 3);
  EXPECT_EQ(tree->GetVariable<float>("Speed"), 7.0f);
  // The copy's own child, not the template's.
  EXPECT_EQ(tree->FindVariable<Ref<GameObject>>("Target")->Get(), enemy->FindChild("Body"));
  const auto* patrol = tree->FindVariable<std::vector<Ref<GameObject>>>("Patrol");
  ASSERT_EQ(patrol->size(), 2u);
  EXPECT_EQ((*patrol)[0].Get(), enemy->FindChild("Body"));
  EXPECT_EQ((*patrol)[1].Get(), enemy);
  Step();
  // The override was in place before the first tick: 7 * 2 = 14, where the file's own value would
  // give 8.
  EXPECT_EQ(tree->GetVariable<float>("Double"), 14.0f);

  // The misspelt name is on the fourth line. Check must report it without making an object, and
  // the message has to name the tree file in which the variable was looked for.
  Write("moulds/broken.mould", "object Broken\n  component BehaviourTree\n    tree trees/test.tree\n      Sped 7\n");
  const auto errors = library.Check("moulds/broken.mould");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].ToString(),
            "moulds/broken.mould:4: BehaviourTree.tree: unknown variable 'Sped' (not declared in trees/test.tree)");
}

// One broken tree and the error it must give.
struct BadTree {
  const char* text;
  const char* error;  // the whole message, with file and line
};

TEST_F(TreeDataTest, MalformedTreesAreErrorsNamingFileLineAndField) {
  const BadTree cases[] = {
      {"task Sequence\n  task Nope\n", "trees/bad.tree:2: unknown task class 'Nope'"},
      {"task Wait\n  durashun 2\n", "trees/bad.tree:2: Wait: unknown field 'durashun'"},
      {"task Wait\n  duration soon\n", "trees/bad.tree:2: Wait.duration: expected a number, got 'soon'"},
      {"task Wait\n  duration $Delay\n", "trees/bad.tree:2: Wait.duration: unknown variable '$Delay'"},
      {"variables\n  Delay vector3 1 2 3\ntask Wait\n  duration $Delay\n",
       "trees/bad.tree:4: Wait.duration: variable 'Delay' is vector3, the field needs float"},
      {"variables\n  Delay seconds 1\ntask Wait\n",
       "trees/bad.tree:2: variable 'Delay': unknown variable type 'seconds'"},
      {"variables\n  Delay float soon\ntask Wait\n", "trees/bad.tree:2: variable Delay: expected a number, got 'soon'"},
      {"variables\n  Delay float 1\n  Delay float 2\ntask Wait\n",
       "trees/bad.tree:3: variable 'Delay' is declared twice"},
      {"variables\n  Delay float 1\n", "trees/bad.tree: the tree has no root task"},
      {"task Wait\ntask Wait\n", "trees/bad.tree:2: a tree has one root task"},
      {"task Wait\n  task Wait\n", "trees/bad.tree:1: Wait takes no child tasks"},
      {"task Inverter\n", "trees/bad.tree:1: Inverter takes one child task, not 0"},
      {"task Wait\n  duration $\n", "trees/bad.tree:2: Wait.duration: '$' needs a variable name"},
      {"task Wait\nvariable\n  X float 1\n",
       "trees/bad.tree:2: unknown key 'variable' (a tree holds 'variables' and one 'task')"},
      {"task SetAnimatorParameter\n  kind Loud\n", "trees/bad.tree:2: SetAnimatorParameter.kind: unknown value 'Loud'"},
  };
  for (const BadTree& c : cases) {
    SCOPED_TRACE(c.text);
    Write("trees/bad.tree", c.text);
    app_->assets().Clear();  // the cache keeps what it read
    const auto errors = CheckTreeFile(app_->assets(), "trees/bad.tree");
    // Exactly one error is wanted: a fault must not set off others that merely follow from it. The
    // first one is printed if the count is wrong.
    ASSERT_EQ(errors.size(), 1u) << (errors.empty() ? "" : errors[0].ToString());
    EXPECT_EQ(errors[0].ToString(), c.error);
  }
  // A broken tree builds nothing, and the component stays harmless.
  app_->assets().Clear();
  GameObject* object = world().CreateObject("agent");
  auto* tree = object->AddComponent<BehaviourTree>();
  // The file still holds the last row of the table, so this load fails with a known error.
  EXPECT_FALSE(tree->SetTree("trees/bad.tree"));
  EXPECT_FALSE(tree->SetTree("trees/missing.tree"));
  EXPECT_FALSE(tree->IsBuilt());
  // None of these calls has a tree to work on, and they must do nothing: the status below is still
  // Inactive after a frame.
  tree->Restart();
  tree->Disable(true);
  tree->Enable();
  Step();
  EXPECT_EQ(tree->status(), TaskStatus::Inactive);
  EXPECT_EQ(CheckTreeFile(app_->assets(), "trees/missing.tree")[0].ToString(), "trees/missing.tree: missing");
}

// ---- the animation and navigation hooks ----------------------------------------

class FakeAnimator : public Component, public AnimatorParameters {
 public:
  static void Describe(Fields<FakeAnimator>& f) { f.Base<Component>(); }
  void SetBool(std::string_view name, bool value) override {
    Note("bool " + std::string(name) + "=" + (value ? "1" : "0"));
  }
  void SetInteger(std::string_view name, int value) override {
    Note("int " + std::string(name) + "=" + std::to_string(value));
  }
  void SetFloat(std::string_view name, float value) override {
    // FormatNumber writes 2.5 as "2.5", where std::to_string would give "2.500000".
    Note("float " + std::string(name) + "=" + FormatNumber(value));
  }
  void SetTrigger(std::string_view name) override { Note("trigger " + std::string(name)); }
  void ResetTrigger(std::string_view name) override { Note("reset " + std::string(name)); }
};
ENGINE_REGISTER_COMPONENT(FakeAnimator, "FakeAnimator");

TEST_F(TreeDataTest, SetAnimatorParameterWritesToTheAnimatorOnItsTarget) {
  // The first task names no kind and is expected to write a float, which makes that the default.
  // The one value field serves the other kinds too: 1 becomes true for Bool, 2.6 is rounded to 3
  // for Integer, and the trigger needs none.
  BehaviourTree* tree = MakeTree(R"(
variables
  Walk float 2.5
task Sequence
  task SetAnimatorParameter
    parameter Speed
    value $Walk
  task SetAnimatorParameter
    parameter Armed
    kind Bool
    value 1
  task SetAnimatorParameter
    parameter Step
    kind Integer
    value 2.6
  task SetAnimatorParameter
    parameter Jump
    kind Trigger
)");
  // The animator is added after the tree was built, so the task has to find it when it runs; a
  // lookup made while building would have found nothing.
  tree->gameObject().AddComponent<FakeAnimator>();
  Step();
  EXPECT_EQ(Take(), (Journal{"float Speed=2.5", "bool Armed=1", "int Step=3", "trigger Jump"}));
  EXPECT_EQ(tree->status(), TaskStatus::Success);

  // This object has no animator, so the task must fail rather than do nothing and succeed. The
  // first tree is complete by now and adds no lines.
  BehaviourTree* bare = MakeTree("task SetAnimatorParameter\n  parameter Speed\n", "bare", "trees/bare.tree");
  Step();
  EXPECT_EQ(bare->status(), TaskStatus::Failure);
}

class FakeAgent : public Component, public NavigationSteering {
 public:
  // The test plays the navigation system through these fields. Nothing here moves, so remaining
  // stays at 5, well short of arrival, until the test lowers it.
  float speed = 0, angularSpeed = 0, remaining = 5;
  // stopped starts true so that the test can see the task clear it, and rotation starts true so
  // that it can see the flag changed and later given back.
  bool rotation = true, stopped = true, path = false, onMesh = true;
  Vec3 destination{0};
  // Counts the calls that reach the agent, which shows whether setting the same point again is
  // filtered out before it gets here.
  int destinationsSet = 0;
  static void Describe(Fields<FakeAgent>& f) { f.Base<Component>(); }
  bool IsSteeringEnabled() const override { return IsActiveAndEnabled(); }
  bool IsOnMesh() const override { return onMesh; }
  void SetSpeed(float s) override { speed = s; }
  void SetAngularSpeed(float s) override { angularSpeed = s; }
  bool UpdatesRotation() const override { return rotation; }
  void SetUpdatesRotation(bool update) override { rotation = update; }
  Vec3 Destination() const override { return destination; }
  bool SetDestination(Vec3 point) override {
    destination = point;
    path = true;
    ++destinationsSet;
    return true;
  }
  bool IsStopped() const override { return stopped; }
  void SetStopped(bool s) override { stopped = s; }
  bool HasPath() const override { return path; }
  float RemainingDistance() const override { return remaining; }
};
ENGINE_REGISTER_COMPONENT(FakeAgent, "FakeAgent");

// Walks to a fixed point; the shape the game's movement tasks take.
class WalkTo : public NavMovementTask {
 public:
  Shared<Vec3> goal;
  static void Describe(Fields<WalkTo>& f) {
    f.Base<NavMovementTask>();
    f.Add("goal", &WalkTo::goal);
  }
  void OnStart() override {
    // Off the mesh nothing is started; the first OnTick then reports the failure, since OnStart
    // has no result to return.
    if (!OnMesh()) return;
    StartMovement();
    SetDestination(goal.Get());
  }
  TaskStatus OnTick() override {
    if (!OnMesh()) return TaskStatus::Failure;
    // Checked before the destination is set again, so a tick that finds the goal reached gives no
    // further orders.
    if (HasArrived()) return TaskStatus::Success;
    SetDestination(goal.Get());  // the same point again changes nothing
    return TaskStatus::Running;
  }
};
ENGINE_REGISTER_TASK(WalkTo, "WalkTo");

TEST_F(TreeDataTest, NavigationMovementDrivesTheAgentThroughItsInterface) {
  // goal is a field of WalkTo itself, while speed and updateRotation come from the description of
  // its base class.
  Write("trees/walk.tree", "task WalkTo\n  goal 1 0 2\n  speed 3\n  updateRotation false\n");
  GameObject* object = world().CreateObject("walker");
  // The agent must be on the object before SetTree, because the task looks for it during the build
  // and not at each tick.
  auto* agent = object->AddComponent<FakeAgent>();
  auto* tree = object->AddComponent<BehaviourTree>();
  ASSERT_TRUE(tree->SetTree("trees/walk.tree"));
  const auto* walk = tree->FindTask<WalkTo>();
  EXPECT_EQ(walk->agent(), agent);  // taken when the tree was built
  Step(2);
  EXPECT_EQ(agent->speed, 3.0f);
  EXPECT_EQ(agent->angularSpeed, 120.0f);  // the default
  EXPECT_FALSE(agent->stopped);
  EXPECT_FALSE(agent->rotation);
  EXPECT_EQ(agent->destination, Vec3(1, 0, 2));
  // OnStart and the two ticks set the destination three times in all, but the point never changes,
  // so only the first call is passed on.
  EXPECT_EQ(agent->destinationsSet, 1);
  // A distance equal to the limit already counts as arrived.
  agent->remaining = 0.2f;  // the default arrive distance
  Step();
  EXPECT_EQ(tree->status(), TaskStatus::Success);
  // Ending stops the agent and gives back the rotation flag it had.
  EXPECT_TRUE(agent->stopped);
  EXPECT_TRUE(agent->rotation);
}

// Starts a routine on the tree's object by its method name.
class Spinner : public Task {
 public:
  static void Describe(Fields<Spinner>& f) { f.Base<Task>(); }
  // Ties the text "Spin" to the method, which is how StartRoutine finds it.
  static void DescribeRoutines(TaskRoutines<Spinner>& r) { r.Add("Spin", &Spinner::Spin); }
  void OnStart() override {
    EXPECT_TRUE(StartRoutine("Spin"));
    // No routine was added under this name, so the call returns false and starts nothing.
    EXPECT_FALSE(StartRoutine("Tumble"));
  }
  // The task keeps running so that the routine can only be cut short by what the test does to the
  // object.
  TaskStatus OnTick() override { return TaskStatus::Running; }
  // The part before the first co_await runs in the frame that starts the routine, and each
  // NextFrame puts off the rest by one frame.
  Routine Spin() {
    Note("spin 0");
    co_await NextFrame();
    Note("spin 1");
    co_await NextFrame();
    Note("spin 2");
  }
};
ENGINE_REGISTER_TASK(Spinner, "Spinner");

TEST_F(TreeDataTest, TasksStartRoutinesByNameOnTheTreesObject) {
  BehaviourTree* tree = MakeTree("task Spinner\n");
  Step();
  EXPECT_EQ(Take(), (Journal{"spin 0"}));
  Step();
  EXPECT_EQ(Take(), (Journal{"spin 1"}));
  // Switched off with one step still to go: "spin 2" must not appear, even though two more frames
  // pass.
  tree->gameObject().SetActive(false);  // the routine ends with its owner's object
  Step(2);
  EXPECT_EQ(Take(), Journal{});
}

}  // namespace
}  // namespace engine::testing
