/*
 * Runs small trees, written as text, a set number of frames at a time and compares the hook lines
 * their tasks leave in the journal with the exact sequence expected. MakeTree builds a tree on an
 * object, Step advances frames, and Take hands over the lines gathered so far and leaves the
 * journal empty. Many tests therefore call Take just to drop the lines of the setup before the
 * part they check. The order of the lines matters as much as their presence, since it shows in
 * which frame and in which turn a hook ran.
 */
#include "engine/behaviour/behaviour_tree.h"

#include <gtest/gtest.h>

#include "engine/behaviour/builtin_tasks.h"
#include "tests/engine/behaviour/test_tasks.h"
#include "tests/engine/behaviour/tree_fixture.h"

namespace engine::testing {
namespace {

using BehaviourTreeTest = TreeTest;

// With ticks 1, a is still running after frame one and succeeds in frame two; b has the default of
// 0 and succeeds on its first tick.
constexpr const char* kTwoSteps = R"(
task Sequence
  task Probe
    label a
    ticks 1
  task Probe
    label b
)";

TEST_F(BehaviourTreeTest, HooksRunCreatedThenStartWithTheFirstTickThenEnd) {
  BehaviourTree* tree = MakeTree(kTwoSteps);
  EXPECT_EQ(Take(), (Journal{"a.created", "b.created"}));  // built, not ticked
  EXPECT_EQ(tree->state(), TreeState::Running);
  Step();
  EXPECT_EQ(Take(), (Journal{"a.start", "a.tick"}));
  Step();
  // A finished child hands over to the next within the same tick.
  EXPECT_EQ(Take(), (Journal{"a.tick", "a.end", "b.start", "b.tick", "b.end"}));
  EXPECT_EQ(tree->status(), TaskStatus::Success);
  EXPECT_EQ(tree->state(), TreeState::Complete);
  // A complete tree stays complete: without restartWhenComplete, further frames call no hooks.
  Step();
  EXPECT_EQ(Take(), Journal{});
}

TEST_F(BehaviourTreeTest, PauseKeepsTheActiveTasksAndResumeNeverTicksInTheCall) {
  BehaviourTree* tree = MakeTree("task Probe\n  label a\n  ticks 100\n");
  Take();
  Step();
  EXPECT_EQ(Take(), (Journal{"a.start", "a.tick"}));
  // The argument chooses between the two ways to stop: true pauses and keeps the active tasks,
  // while the plain call below ends them.
  tree->Disable(true);
  EXPECT_EQ(Take(), (Journal{"a.pause"}));
  EXPECT_EQ(tree->state(), TreeState::Paused);
  Step(3);
  EXPECT_EQ(Take(), Journal{});
  tree->Enable();
  EXPECT_EQ(Take(), (Journal{"a.resume"}));
  Step();
  EXPECT_EQ(Take(), (Journal{"a.tick"}));  // carries on, not started again
  tree->Disable();
  EXPECT_EQ(Take(), (Journal{"a.end"}));
  // The tasks were ended, so this begins a new run, but a.start waits for the next frame instead
  // of coming from inside Enable.
  tree->Enable();
  EXPECT_EQ(Take(), Journal{});
  Step();
  EXPECT_EQ(Take(), (Journal{"a.start", "a.tick"}));
}

TEST_F(BehaviourTreeTest, ComponentSwitchesFollowTheFlags) {
  BehaviourTree* tree = MakeTree("task Probe\n  label a\n  ticks 100\n");
  Step();
  Take();
  // With this flag, losing the active state pauses the tree; once it is cleared below, the same
  // kind of switch ends the tasks.
  tree->SetPauseWhenDisabled(true);
  tree->gameObject().SetActive(false);
  EXPECT_EQ(Take(), (Journal{"a.pause"}));
  tree->gameObject().SetActive(true);  // startWhenEnabled resumes it
  EXPECT_EQ(Take(), (Journal{"a.resume"}));
  tree->SetPauseWhenDisabled(false);
  // Without this flag, enabling the component again does not start the tree, so it stays Disabled
  // even after a frame.
  tree->SetStartWhenEnabled(false);
  tree->SetEnabled(false);
  EXPECT_EQ(Take(), (Journal{"a.end"}));
  tree->SetEnabled(true);
  Step();
  EXPECT_EQ(Take(), Journal{});
  EXPECT_EQ(tree->state(), TreeState::Disabled);
}

// One row of the table: build the tree, run the frames, then compare the root's status and the
// journal. Only start and end lines count, so a row need not spell out the ticks in between.
struct CompositeCase {
  const char* name;
  const char* tree;
  int frames;
  TaskStatus status;
  Journal ends;  // "<label>.start" and "<label>.end" lines, over all frames
};

TEST_F(BehaviourTreeTest, CompositesFinishAsTheirChildrenDo) {
  // In the failing parallel row, a finishes in frame one while b and c keep running; in frame two
  // b fails, and c is ended at once although it has most of its 100 ticks left. In the Wait rows
  // the first tick only starts the time, so 0.5 seconds take 30 more frames of a sixtieth each:
  // still running after 30 frames, done after 31. A duration of 0 is already reached on that first
  // tick.
  const CompositeCase cases[] = {
      {"sequence stops at a failure",
       "task Sequence\n  task Probe\n    label a\n  task Probe\n    label b\n    result failure\n  task Probe\n    "
       "label c\n",
       1,
       TaskStatus::Failure,
       {"a.start", "a.end", "b.start", "b.end"}},
      {"sequence goes past an inactive child",
       "task Sequence\n  task Probe\n    label a\n    result inactive\n  task Probe\n    label b\n",
       1,
       TaskStatus::Success,
       {"a.start", "a.end", "b.start", "b.end"}},
      {"selector stops at a success",
       "task Selector\n  task Probe\n    label a\n    result failure\n  task Probe\n    label b\n  task Probe\n    "
       "label c\n",
       1,
       TaskStatus::Success,
       {"a.start", "a.end", "b.start", "b.end"}},
      {"selector fails when all fail",
       "task Selector\n  task Probe\n    label a\n    result failure\n  task Probe\n    label b\n    result failure\n",
       1,
       TaskStatus::Failure,
       {"a.start", "a.end", "b.start", "b.end"}},
      {"parallel runs all and ends the rest on a failure",
       "task Parallel\n  task Probe\n    label a\n  task Probe\n    label b\n    ticks 1\n    result failure\n  task "
       "Probe\n    label c\n    ticks 100\n",
       2,
       TaskStatus::Failure,
       {"a.start", "a.end", "b.start", "c.start", "b.end", "c.end"}},
      {"parallel succeeds once all have",
       "task Parallel\n  task Probe\n    label a\n  task Probe\n    label b\n    ticks 1\n",
       1,
       TaskStatus::Running,
       {"a.start", "a.end", "b.start"}},
      {"parallel success on the second frame",
       "task Parallel\n  task Probe\n    label a\n  task Probe\n    label b\n    ticks 1\n",
       2,
       TaskStatus::Success,
       {"a.start", "a.end", "b.start", "b.end"}},
      {"inverter turns success to failure",
       "task Inverter\n  task Probe\n    label a\n",
       1,
       TaskStatus::Failure,
       {"a.start", "a.end"}},
      {"inverter turns failure to success",
       "task Inverter\n  task Probe\n    label a\n    result failure\n",
       1,
       TaskStatus::Success,
       {"a.start", "a.end"}},
      {"repeater runs once a frame",
       "task Repeater\n  count 3\n  task Probe\n    label a\n",
       2,
       TaskStatus::Running,
       {"a.start", "a.end", "a.start", "a.end"}},
      {"repeater ends after its count",
       "task Repeater\n  count 3\n  task Probe\n    label a\n",
       3,
       TaskStatus::Success,
       {"a.start", "a.end", "a.start", "a.end", "a.start", "a.end"}},
      {"repeater ends on failure when asked",
       "task Repeater\n  forever true\n  endOnFailure true\n  task Probe\n    label a\n    result failure\n",
       1,
       TaskStatus::Failure,
       {"a.start", "a.end"}},
      {"wait runs until its time", "task Wait\n  duration 0.5\n", 30, TaskStatus::Running, {}},
      {"wait ends at its time", "task Wait\n  duration 0.5\n", 31, TaskStatus::Success, {}},
      {"wait of zero ends on its first tick", "task Wait\n  duration 0\n", 1, TaskStatus::Success, {}},
  };
  int index = 0;
  for (const CompositeCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row gets a file of its own, because the asset cache keeps what it has read and a reused
    // path could bring back the tree of an earlier row.
    BehaviourTree* tree = MakeTree(c.tree, "agent", "trees/case" + std::to_string(index++) + ".tree");
    ASSERT_TRUE(tree->IsBuilt());
    Step(c.frames);
    EXPECT_EQ(tree->status(), c.status);
    Journal ends;
    for (const std::string& line : Take())
      if (line.ends_with(".start") || line.ends_with(".end")) ends.push_back(line);
    EXPECT_EQ(ends, c.ends);
    // Some rows leave tasks running, such as the first parallel one. Destroying the object ends
    // them, and the Take below drops those lines so that they do not count for the next row.
    world().Destroy(&tree->gameObject());
    Take();
  }
}

TEST_F(BehaviourTreeTest, WaitStandsStillWhileTheGameIsStopped) {
  BehaviourTree* tree = MakeTree("task Wait\n  duration 0.1\n");
  Step();
  // The wait has started but no time has passed. Sixty frames at scale 0 must add nothing;
  // afterwards six frames of a sixtieth each make up the 0.1 seconds.
  world().clock().timeScale = 0;
  Step(60);
  EXPECT_EQ(tree->status(), TaskStatus::Running);
  world().clock().timeScale = 1;
  Step(6);
  EXPECT_EQ(tree->status(), TaskStatus::Success);
}

TEST_F(BehaviourTreeTest, RandomSelectorRepeatsWithTheSeed) {
  std::string text = "task RandomSelector\n";
  // All six children fail, so the selector has to try each one and the start lines give its
  // complete order.
  for (int i = 0; i < 6; ++i) text += "  task Probe\n    label " + std::to_string(i) + "\n    result failure\n";
  auto order = [&](uint64_t seed) {
    // A new app with the given seed puts the random numbers back to their beginning; a second tree
    // in the same app would carry on from where the first left off.
    MakeApp(seed);
    Take();
    MakeTree(text);
    Step();
    Journal starts;
    for (const std::string& line : Take())
      if (line.ends_with(".start")) starts.push_back(line);
    return starts;
  };
  const Journal first = order(11);
  EXPECT_EQ(first.size(), 6u);
  EXPECT_EQ(order(11), first);
  // Six children have 720 possible orders, so two seeds can agree by chance. If the way random
  // numbers are drawn changes, this line may need another seed.
  EXPECT_NE(order(12), first);
}

TEST_F(BehaviourTreeTest, RestartKeepsFieldsAndVariablesAndNeverTicksInTheCall) {
  // Count starts at 5 and three ticks make it 8. The restart ends the task without resetting
  // anything, so one more tick gives 9, and the task's own total is 3 + 1 = 4.
  BehaviourTree* tree = MakeTree("variables\n  Count int 5\ntask Counter\n  count $Count\n");
  Step(3);
  EXPECT_EQ(tree->GetVariable<int>("Count"), 8);
  Take();
  tree->Restart();
  EXPECT_EQ(Take(), (Journal{"counter.end"}));
  EXPECT_EQ(tree->GetVariable<int>("Count"), 8);
  Step();
  EXPECT_EQ(Take(), (Journal{"counter.start", "counter.tick"}));
  EXPECT_EQ(tree->GetVariable<int>("Count"), 9);
  EXPECT_EQ(tree->FindTask<Counter>()->total, 4);
  EXPECT_EQ(tree->FindTasks<Counter>().size(), 1u);
}

TEST_F(BehaviourTreeTest, RestartWhenCompleteStartsAgainOnTheNextPass) {
  BehaviourTree* tree = MakeTree("task Probe\n  label a\n");
  tree->SetRestartWhenComplete(true);
  Take();
  // The probe ends on its first tick, so each frame holds one whole run. The next run waits for
  // the next frame; looping within one frame would never return.
  Step(2);
  EXPECT_EQ(Take(), (Journal{"a.start", "a.tick", "a.end", "a.start", "a.tick", "a.end"}));
  // Between two runs the tree counts as Running, not Complete.
  EXPECT_EQ(tree->state(), TreeState::Running);
}

// One way for a task to switch its own tree, the lines of the frame in which it happens, those of
// the frame after, and the state at the end.
struct SwitchCase {
  const char* action;
  Journal frame1;
  Journal frame2;
  TreeState state;
};

TEST_F(BehaviourTreeTest, SwitchingInsideTheTreesOwnTickUnwindsAtOnce) {
  // Probe acts on its first tick, so the switch arrives while OnTick of a is still executing. The
  // end or pause line must come in that same frame, and b must never start. After a restart,
  // OnStart sets the tick count back to 0, so a acts again in frame two and gives the same three
  // lines.
  const SwitchCase cases[] = {
      {"disable", {"a.start", "a.tick", "a.end"}, {}, TreeState::Disabled},
      {"pause", {"a.start", "a.tick", "a.pause"}, {}, TreeState::Paused},
      {"restart", {"a.start", "a.tick", "a.end"}, {"a.start", "a.tick", "a.end"}, TreeState::Running},
      {"destroy", {"a.start", "a.tick", "a.end"}, {}, TreeState::Disabled},
  };
  int index = 0;
  for (const SwitchCase& c : cases) {
    SCOPED_TRACE(c.action);
    const std::string text = std::string("task Sequence\n  task Probe\n    label a\n    ticks 5\n    action ") +
                             c.action + "\n  task Probe\n    label b\n";
    BehaviourTree* tree = MakeTree(text, "agent", "trees/switch" + std::to_string(index++) + ".tree");
    Ref<BehaviourTree> ref(tree);
    Take();
    Step();
    EXPECT_EQ(Take(), c.frame1);
    Step();
    EXPECT_EQ(Take(), c.frame2);
    // The destroy row may have taken the component with it, so the raw pointer is used only while
    // the ref still holds.
    if (ref) {
      EXPECT_EQ(tree->state(), c.state);
      world().Destroy(&tree->gameObject());
    }
    Take();
  }
}

TEST_F(BehaviourTreeTest, AThrowingTaskFailsAndTheGameGoesOn) {
  std::vector<std::string> failures;
  world().callbackFailed.Add(this, [&](const std::string& text) { failures.push_back(text); });
  BehaviourTree* tree =
      MakeTree("task Selector\n  task Probe\n    label a\n    action throw\n  task Probe\n    label b\n");
  Take();
  Step();
  // An exception counts as a failure: a still gets its OnEnd, and the selector goes on to b in the
  // same tick.
  EXPECT_EQ(Take(), (Journal{"a.start", "a.tick", "a.end", "b.start", "b.tick", "b.end"}));
  EXPECT_EQ(tree->status(), TaskStatus::Success);
  ASSERT_EQ(failures.size(), 1u);
  // The message names the hook, the task class, the tree file, the object and the text of the
  // exception.
  EXPECT_NE(failures[0].find("OnTick of task Probe in trees/test.tree on agent: probe threw"), std::string::npos);
  world().callbackFailed.RemoveOwner(this);
}

TEST_F(BehaviourTreeTest, TheManagerTicksTreesInTheOrderTheyWereBuilt) {
  Write("trees/a.tree", "task Probe\n  label first\n");
  Write("trees/b.tree", "task Probe\n  label second\n");
  GameObject* late = world().CreateObject("late");
  GameObject* early = world().CreateObject("early");
  // Ticking follows the SetTree calls, not the creation of the objects: "late" was created first,
  // yet its trees are built, and so run, after this one.
  early->AddComponent<BehaviourTree>()->SetTree("trees/a.tree");
  auto* two = late->AddComponent<BehaviourTree>();
  auto* three = late->AddComponent<BehaviourTree>();  // several to an object
  two->SetTree("trees/b.tree");
  three->SetTree("trees/a.tree");
  three->SetGroup(2);
  EXPECT_EQ(app_->Service<TreeManager>().TreeCount(), 3u);
  Take();
  Step();
  EXPECT_EQ(Take(), (Journal{"first.start", "first.tick", "first.end", "second.start", "second.tick", "second.end",
                             "first.start", "first.tick", "first.end"}));
  std::vector<BehaviourTree*> trees;
  late->GetComponents(trees);
  ASSERT_EQ(trees.size(), 2u);
  EXPECT_EQ(trees[1]->group(), 2);
  world().Destroy(late);
  Step();
  // Both trees on "late" are gone from the manager; the one on "early" remains.
  EXPECT_EQ(app_->Service<TreeManager>().TreeCount(), 1u);
}

}  // namespace
}  // namespace engine::testing
