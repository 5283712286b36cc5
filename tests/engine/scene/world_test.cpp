/*
 * Runs a whole Application over a temporary asset folder, steps it in frames of 1/60 s and checks
 * what the world did. Small test components write their hook calls into a journal through Note,
 * and a test empties it with Take, so an expected list covers only what happened since the last
 * Take. Templates and scenes are written as text files first, then read through the
 * TemplateLibrary or the World.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <functional>

#include "engine/base/log.h"
#include "engine/scene/application.h"
#include "engine/scene/templates.h"

namespace engine {
namespace {

// Every hook writes "<name>.<hook>" into one shared journal.
std::vector<std::string>* gJournal = nullptr;
// Does nothing while no journal is set, which lets hooks run during teardown without writing into
// a test's list.
void Note(const std::string& entry) {
  if (gJournal) gJournal->push_back(entry);
}

// Writes its hooks to the journal as "label.hook". The label is read when a hook runs, so a
// component added by code still has an empty one in OnCreate and its entry is just ".OnCreate".
class Recorder : public Component {
 public:
  std::string label;
  // The three reference fields cover the kinds a copy has to redirect: an object, a component
  // found on an object, and a list.
  Ref<GameObject> friendObject;
  Ref<Recorder> friendRecorder;
  std::vector<Ref<GameObject>> friends;
  bool destroySelfOnFrame = false;
  int frames = 0;

  // These names are the ones mould and scene files use, and Ping becomes callable by name. The two
  // fields left out, destroySelfOnFrame and frames, can be set from code only.
  static void Describe(Fields<Recorder>& f) {
    f.Base<Component>();
    f.Add("label", &Recorder::label);
    f.Add("friendObject", &Recorder::friendObject);
    f.Add("friendRecorder", &Recorder::friendRecorder);
    f.Add("friends", &Recorder::friends);
    f.Method("Ping", &Recorder::Ping);
  }
  void Ping() { Note(label + ".Ping"); }
  void OnCreate() override { Note(label + ".OnCreate"); }
  void OnEnable() override { Note(label + ".OnEnable"); }
  void OnStart() override { Note(label + ".OnStart"); }
  void OnPhysicsStep() override { Note(label + ".OnPhysicsStep"); }
  void OnFrame() override {
    ++frames;
    Note(label + ".OnFrame");
    if (destroySelfOnFrame) {
      world().Destroy(&gameObject());
      // Still safe: the memory lives until the end of the frame.
      Note(label + ".after-destroy:" + gameObject().name());
    }
  }
  void OnDisable() override { Note(label + ".OnDisable"); }
  void OnDestroy() override { Note(label + ".OnDestroy"); }
};
ENGINE_REGISTER_COMPONENT(Recorder, "Recorder");

// Counts, when it is created and enabled, the recorders below it that are active.
class ChildCounter : public Component {
 public:
  static void Describe(Fields<ChildCounter>& f) { f.Base<Component>(); }
  void OnCreate() override { Note("create sees " + std::to_string(Count())); }
  void OnEnable() override { Note("enable sees " + std::to_string(Count())); }

 private:
  // Recorders below a switched-off object are left out of the count, so the number shows which
  // part of the tree was active at the moment the hook ran.
  size_t Count() const {
    std::vector<Recorder*> found;
    gameObject().GetComponentsInChildren(found);
    return found.size();
  }
};
ENGINE_REGISTER_COMPONENT(ChildCounter, "ChildCounter");

// Runs before Recorder in every frame step.
class Early : public Component {
 public:
  // A lower order runs first. Recorder declares none, so an Early on an object created later still
  // comes ahead of it.
  static constexpr int kFrameOrder = -10;
  static void Describe(Fields<Early>& f) { f.Base<Component>(); }
  void OnFrame() override { Note("early.OnFrame"); }
};
ENGINE_REGISTER_COMPONENT(Early, "Early");

class Waiter : public Component {
 public:
  static void Describe(Fields<Waiter>& f) { f.Base<Component>(); }
  // Waits before each tick, not after it: "tick0" appears one full wait after the start, and
  // "done" follows the last tick at once.
  Routine Count(int times, double seconds) {
    for (int i = 0; i < times; ++i) {
      co_await Seconds(seconds);
      Note("tick" + std::to_string(i));
    }
    Note("done");
  }
  // Suspends once before throwing, so the exception comes up while a later frame resumes the
  // routine and not inside the caller's StartRoutine.
  Routine Throws() {
    co_await NextFrame();
    throw std::runtime_error("boom");
  }
  // Destroying the owner does not cut off the code that is running: the routine goes on to its
  // next co_await and is not resumed from there.
  Routine StopsOwnObject() {
    co_await NextFrame();
    world().Destroy(&gameObject());
    Note("still running");
    co_await NextFrame();
    Note("never");
  }
};
ENGINE_REGISTER_COMPONENT(Waiter, "Waiter");

class WorldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Seed, test name and process id together keep test processes that run side by side out of
    // each other's folders.
    root_ = std::filesystem::temp_directory_path() /
            ("torvane-scene-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name() + "-" + std::to_string(getpid()));
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_);
    app_ = std::make_unique<Application>(Application::Options{root_, 7});
    // The library belongs to the application's services, so this pointer must not be used once
    // app_ is reset.
    library_ = &app_->AddService<TemplateLibrary>(*app_);
    // Set last, so that nothing from building the application ends up in the journal.
    gJournal = &journal_;
  }
  void TearDown() override {
    // The journal is unhooked before the application goes, as destroying the world may still run
    // hooks. The folder is removed last, when nothing reads from it any more.
    gJournal = nullptr;
    app_.reset();
    std::filesystem::remove_all(root_);
  }
  void Write(const std::string& path, const std::string& text) {
    std::filesystem::create_directories((root_ / path).parent_path());
    std::ofstream(root_ / path) << text;
  }
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) app_->Frame(1.0f / 60.0f);
  }
  World& world() { return app_->world(); }
  // Hands over the entries and leaves the journal empty, which is also how tests throw away
  // entries they do not care about.
  std::vector<std::string> Take() { return std::exchange(journal_, {}); }

  std::filesystem::path root_;
  std::unique_ptr<Application> app_;
  TemplateLibrary* library_ = nullptr;
  std::vector<std::string> journal_;
};

using Journal = std::vector<std::string>;

TEST_F(WorldTest, HooksRunInOrderAndStartsWaitForTheFrame) {
  GameObject* a = world().CreateObject("a");
  auto* ra = a->AddComponent<Recorder>();
  ra->label = "a";  // too late for OnCreate's label: hooks ran inside AddComponent
  GameObject* b = world().CreateObject("b");
  b->AddComponent<Early>();
  EXPECT_EQ(Take(), (Journal{".OnCreate", ".OnEnable"}));
  Step();
  // Physics step before starts, so a new component's first physics step comes a frame later.
  EXPECT_EQ(Take(), (Journal{"a.OnStart", "early.OnFrame", "a.OnFrame"}));
  Step();
  EXPECT_EQ(Take(), (Journal{"a.OnPhysicsStep", "early.OnFrame", "a.OnFrame"}));
  // Switching off runs OnDisable within the call. Early sits on the other object and keeps getting
  // frames.
  a->SetActive(false);
  Step();
  EXPECT_EQ(Take(), (Journal{"a.OnDisable", "early.OnFrame"}));
  a->SetActive(true);
  EXPECT_EQ(Take(), (Journal{"a.OnEnable"}));  // created and started once only
  // The object was active, so it is disabled before it is destroyed, and both hooks have run when
  // Destroy returns.
  world().Destroy(a);
  EXPECT_EQ(Take(), (Journal{"a.OnDisable", "a.OnDestroy"}));
}

TEST_F(WorldTest, ParentsSwitchChildrenAndReparentingHonoursActivity) {
  GameObject* parent = world().CreateObject("parent");
  GameObject* child = world().CreateObject("child", parent);
  child->AddComponent<Recorder>()->label = "c";
  Take();
  parent->SetActive(false);
  EXPECT_EQ(Take(), (Journal{"c.OnDisable"}));
  // activeSelf is the object's own switch, which the parent does not touch. activeInHierarchy also
  // needs every ancestor to be active.
  EXPECT_TRUE(child->activeSelf());
  EXPECT_FALSE(child->activeInHierarchy());
  child->transform().SetParent(nullptr);  // out from under the inactive parent: enables now
  EXPECT_EQ(Take(), (Journal{"c.OnEnable"}));
  child->transform().SetParent(nullptr);  // the same parent again: nothing
  EXPECT_TRUE(Take().empty());
  // Refused: a parent cannot go under its own child.
  parent->transform().SetParent(&child->transform());
  parent->transform().SetParent(nullptr);
  // The parent is still switched off from above, so hanging the child under it disables the child
  // at once.
  child->transform().SetParent(&parent->transform());
  EXPECT_EQ(Take(), (Journal{"c.OnDisable"}));
}

TEST_F(WorldTest, AParentWokenWithItsChildrenFindsThemActive) {
  Write("Moulds/Rack.mould", R"(object Rack
  component ChildCounter
  child Left
    component Recorder
      label left
  child Right
    component Recorder
      label right
    child Deep
      component Recorder
        label deep
)");
  const GameObject* t = library_->Load("Moulds/Rack.mould");
  ASSERT_NE(t, nullptr);
  GameObject* rack = world().Instantiate(*t);
  // The whole copy is active before the first hook runs; hooks still go parent first.
  EXPECT_EQ(Take(), (Journal{"create sees 3", "enable sees 3", "left.OnCreate", "left.OnEnable", "right.OnCreate",
                             "right.OnEnable", "deep.OnCreate", "deep.OnEnable"}));
  rack->SetActive(false);
  EXPECT_EQ(Take(), (Journal{"left.OnDisable", "right.OnDisable", "deep.OnDisable"}));
  // Nothing is written here, as the rack is already off. The switch is remembered though: when the
  // rack wakes, Right and Deep below it stay inactive, only Left is counted, and no OnCreate is
  // repeated.
  rack->FindChild("Right")->SetActive(false);
  rack->SetActive(true);
  EXPECT_EQ(Take(), (Journal{"enable sees 1", "left.OnEnable"}));
}

TEST_F(WorldTest, APlacedCopyLandsWhereAskedEvenUnderAMovedParent) {
  GameObject* point = world().CreateObject("point");
  point->transform().SetPosition(Vec3(4, 0, 15));
  point->transform().SetRotation(math::Euler(0, 90, 0));
  GameObject* mould = world().CreateObject("mould");
  // Position and rotation are meant in world space, although a parent is given. Read as local to
  // the turned point, (6, 1, 15) would become (15, 1, -6) and end up at (19, 1, 9).
  GameObject* copy = world().Instantiate(*mould, Vec3(6, 1, 15), math::Identity(), point);
  EXPECT_EQ(copy->transform().parent(), &point->transform());
  EXPECT_NEAR(math::Distance(copy->transform().position(), Vec3(6, 1, 15)), 0, 1e-4f);
  EXPECT_NEAR(math::Angle(copy->transform().forward(), math::Forward()), 0, 1e-2f);
}

TEST_F(WorldTest, AnObjectMayDestroyItselfInsideItsOwnStep) {
  GameObject* a = world().CreateObject("self");
  auto* r = a->AddComponent<Recorder>();
  r->label = "s";
  r->destroySelfOnFrame = true;
  Ref<GameObject> ref = a;
  Ref<Recorder> rref = r;
  Take();
  Step();
  // Destroy runs both closing hooks before it returns, so they stand ahead of the entry that
  // OnFrame writes after the call.
  EXPECT_EQ(Take(), (Journal{"s.OnStart", "s.OnFrame", "s.OnDisable", "s.OnDestroy", "s.after-destroy:self"}));
  // A Ref does not keep its target alive. It turns false once the object is destroyed, and going
  // through it throws instead of touching the dead object.
  EXPECT_FALSE(ref);
  EXPECT_FALSE(rref);
  EXPECT_THROW(ref->name(), DeadReference);
  Step(2);
  EXPECT_TRUE(Take().empty());
  EXPECT_EQ(world().Find("self"), nullptr);
}

TEST_F(WorldTest, CopiesOfATemplateGetTheirOwnInnerReferences) {
  // References are written as paths. "Arm/Hand" and "Arm" start at the root of the file, and "."
  // is that root itself, even when written on a child.
  Write("Moulds/Pair.mould", R"(object Pair
  component Recorder
    label root
    friendObject Arm/Hand
    friendRecorder Arm
  child Arm
    component Recorder
      label arm
      friendObject .
    child Hand
)");
  const GameObject* t = library_->Load("Moulds/Pair.mould");
  ASSERT_NE(t, nullptr);
  EXPECT_TRUE(Take().empty());  // templates never run
  EXPECT_EQ(world().Find("Pair"), nullptr);
  GameObject* first = world().Instantiate(*t);
  GameObject* second = world().Instantiate(*t);
  // Creation hooks run inside Instantiate, in template order, after all fields were set.
  EXPECT_EQ(Take(), (Journal{"root.OnCreate", "root.OnEnable", "arm.OnCreate", "arm.OnEnable", "root.OnCreate",
                             "root.OnEnable", "arm.OnCreate", "arm.OnEnable"}));
  EXPECT_EQ(first->name(), "Pair(Clone)");
  auto* r1 = first->GetComponent<Recorder>();
  auto* r2 = second->GetComponent<Recorder>();
  EXPECT_EQ(r1->friendObject.Get(), first->FindChild("Arm/Hand"));
  EXPECT_EQ(r2->friendObject.Get(), second->FindChild("Arm/Hand"));
  // The file names only the object Arm. The type of the field makes the reference settle on the
  // Recorder found there.
  EXPECT_EQ(r1->friendRecorder.Get(), first->FindChild("Arm")->GetComponent<Recorder>());
  // "." is the root of the file the reference is written in.
  EXPECT_EQ(first->FindChild("Arm")->GetComponent<Recorder>()->friendObject.Get(), first);
  // A reference to something outside the copy is kept as it is.
  GameObject* outsider = world().CreateObject("outsider");
  r1->friendObject = outsider;
  // This copy is made from a live object and not from a template. friendRecorder points inside the
  // source, so it is redirected to the copy's own Arm, while the outsider is no part of what was
  // copied.
  GameObject* third = world().Instantiate(*first);
  EXPECT_EQ(third->GetComponent<Recorder>()->friendObject.Get(), outsider);
  EXPECT_EQ(third->GetComponent<Recorder>()->friendRecorder.Get(), third->FindChild("Arm")->GetComponent<Recorder>());
}

TEST_F(WorldTest, TemplatesInheritNestAndOverride) {
  Write("Moulds/Base.mould", R"(object Walker
  layer 3
  tag Enemy
  component Recorder
    label walker
  child Body
    position 0 1 0
)");
  Write("Moulds/Gun.mould", R"(object Gun
  component Recorder
    label gun
    friendObject Muzzle
  child Muzzle
    position 0 0 2
)");
  // A block with a known name changes what the base brought: the first Recorder is relabelled and
  // Body gains a scale. The "+" adds a second component of the same class instead. Gun is nested
  // from its own file, with the rotation applied on top.
  Write("Moulds/Zombie.mould", R"(object Zombie
  base Moulds/Base.mould
  component Recorder
    label zombie
  component Recorder +
    label second
  child Body
    scale 2
    child Gun
      template Moulds/Gun.mould
      rotation 0 90 0
)");
  const GameObject* t = library_->Load("Moulds/Zombie.mould");
  ASSERT_NE(t, nullptr);
  GameObject* z = world().Instantiate(*t, Vec3(5, 0, 0), math::Identity());
  std::vector<Recorder*> recorders;
  z->GetComponents(recorders);
  ASSERT_EQ(recorders.size(), 2u);
  EXPECT_EQ(recorders[0]->label, "zombie");
  EXPECT_EQ(recorders[1]->label, "second");
  // Zombie says nothing about layer or tag, so both come from the base file.
  EXPECT_EQ(z->layer(), 3);
  EXPECT_EQ(z->tag(), "Enemy");
  GameObject* gun = z->FindChild("Body/Gun");
  ASSERT_NE(gun, nullptr);
  // A nested template settles its references within its own part of the tree: Muzzle is looked up
  // under Gun, not under the zombie's root.
  EXPECT_EQ(gun->GetComponent<Recorder>()->friendObject.Get(), gun->FindChild("Muzzle"));
  // World pose: (5,0,0) + body (0,1,0) scaled, gun turned 90 so its +Z muzzle points along +X.
  const Vec3 muzzle = gun->FindChild("Muzzle")->transform().position();
  EXPECT_NEAR(muzzle.x, 5 + 4, 1e-4);  // 2 units along +X, doubled by the body's scale
  // The body's scale acts on what hangs below it and not on its own offset, so the height stays 1
  // and does not become 2.
  EXPECT_NEAR(muzzle.y, 1, 1e-4);
}

TEST_F(WorldTest, AListOfReferencesReadAgainOverItsBaseResolvesTheNewList) {
  Write("Moulds/Crowd.mould", R"(object Crowd
  component Recorder
    friends A
  child A
)");
  Write("Moulds/Bigger.mould", R"(object Bigger
  base Moulds/Crowd.mould
  child B
  child C
  component Recorder
    friends A B C
)");
  const GameObject* t = library_->Load("Moulds/Bigger.mould");
  ASSERT_NE(t, nullptr);
  GameObject* made = world().Instantiate(*t, Vec3(0), math::Identity());
  const std::vector<Ref<GameObject>>& friends = made->GetComponent<Recorder>()->friends;
  // The derived list replaces the one of the base. Had it been appended, there would be four
  // entries, with A twice.
  ASSERT_EQ(friends.size(), 3u);
  EXPECT_EQ(friends[0].Get(), made->FindChild("A"));
  EXPECT_EQ(friends[2].Get(), made->FindChild("C"));
}

TEST_F(WorldTest, TemplatesLoadedLaterNeverLandInsideTheCall) {
  Write("Moulds/Late.mould", "object Late\n  component Recorder\n    label late\n");
  const GameObject* landed = nullptr;
  bool called = false;
  // The callback waits for a later frame even though the file is small and at hand, so callers can
  // rely on their own code after LoadAsync running first.
  auto pending = library_->LoadAsync("Moulds/Late.mould", [&](const GameObject* t) {
    called = true;
    landed = t;
  });
  EXPECT_FALSE(called);
  EXPECT_FALSE(pending->IsDone());
  Step();
  EXPECT_TRUE(called);
  ASSERT_NE(landed, nullptr);
  EXPECT_EQ(pending->result(), landed);
  // The later plain Load gives back the very same template, so the pointer handed to the callback
  // can be compared with it.
  EXPECT_EQ(landed, library_->Load("Moulds/Late.mould"));  // one template, cached
}

TEST_F(WorldTest, BrokenTemplatesNameFileLineAndField) {
  Write("Moulds/Loop.mould", "object Loop\n  base Moulds/Loop.mould\n");
  Write("Moulds/Typo.mould", "object Typo\n  component Recorder\n    lable x\n");
  Write("Moulds/NoClass.mould", "object X\n  component Nothing\n");
  Write("Moulds/Dangling.mould", "object X\n  component Recorder\n    friendObject Missing/Child\n");
  Write("Moulds/Cut.mould", "object X\n  component \"Recorder\n");
  struct Case {
    const char* path;
    const char* expected;
  };
  const Case cases[] = {{"Moulds/Loop.mould", "includes itself"},
                        {"Moulds/Typo.mould", "Moulds/Typo.mould:3: Recorder: unknown field 'lable'"},
                        {"Moulds/NoClass.mould", ":2: unknown component class 'Nothing'"},
                        {"Moulds/Dangling.mould", ":3: Recorder.friendObject: nothing at 'Missing/Child'"},
                        {"Moulds/Cut.mould", "missing or malformed"}};
  // The failures below are expected, so the console is kept quiet until the level goes back to
  // Warning at the end.
  logging::SetConsoleLevel(LogType::Exception);
  for (const Case& c : cases) {
    // Check returns the errors as a list, while Load reports the same broken file by returning
    // null. Both are tried on each case.
    std::vector<FieldError> errors = library_->Check(c.path);
    ASSERT_FALSE(errors.empty()) << c.path;
    EXPECT_NE(errors.front().ToString().find(c.expected), std::string::npos) << errors.front().ToString();
    EXPECT_EQ(library_->Load(c.path), nullptr);
  }
  EXPECT_EQ(library_->Load("Moulds/Absent.mould", true), nullptr);
  logging::SetConsoleLevel(LogType::Warning);
}

TEST_F(WorldTest, TheCheckReadsAScenesReferencesBetweenRootsAsTheGameDoes) {
  // A leading slash looks among the scene's root objects. B is written after A, so the reference
  // can be settled only when all roots have been read.
  Write("scenes/Pair.scene", "object A\n  component Recorder\n    friendObject /B\nobject B\n");
  EXPECT_TRUE(library_->Check("scenes/Pair.scene").empty());
  Write("scenes/Broken.scene", "object A\n  component Recorder\n    friendObject /C\nobject B\n");
  const auto errors = library_->Check("scenes/Broken.scene");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].ToString().find("nothing at '/C'"), std::string::npos) << errors[0].ToString();
}

TEST_F(WorldTest, RoutinesWaitOnScaledTimeAndDieWithTheirOwner) {
  GameObject* o = world().CreateObject("w");
  auto* w = o->AddComponent<Waiter>();
  // The name given here is what StopRoutine takes further down. A routine can also be started
  // without one.
  w->StartRoutine("count", w->Count(3, 0.05));
  Step(3);  // 0.05 s is three frames of 1/60 s
  EXPECT_EQ(Take(), (Journal{"tick0"}));
  world().clock().timeScale = 0;  // paused: scaled waits stand still
  Step(10);
  EXPECT_TRUE(Take().empty());
  world().clock().timeScale = 1;
  // The wait for "tick1" began right after "tick0" and stood still through the ten paused frames,
  // so it still needs its full three frames.
  Step(3);
  EXPECT_EQ(Take(), (Journal{"tick1"}));
  o->SetActive(false);  // deactivation ends the routine for good
  o->SetActive(true);
  Step(10);
  EXPECT_TRUE(Take().empty());

  w->StartRoutine("count", w->Count(5, 0));
  Step();
  EXPECT_EQ(Take(), (Journal{"tick0"}));  // a wait of zero lasts one frame
  w->StopRoutine("count");
  // Four more ticks were due. None comes, as stopping by name drops the routine in the middle of
  // its wait.
  Step(5);
  EXPECT_TRUE(Take().empty());

  w->StartRoutine(w->StopsOwnObject());
  Step(3);
  EXPECT_EQ(Take(), (Journal{"still running"}));
}

TEST_F(WorldTest, AnExceptionEndsOnlyItsOwnCallback) {
  std::vector<std::string> failures;
  // A subscription is made with an Object beside its callback, and this empty one serves for that.
  struct Listener : Object {};
  Listener listener;
  world().callbackFailed.Add(&listener, [&](const std::string& m) { failures.push_back(m); });
  logging::SetConsoleLevel(LogType::Exception);
  GameObject* o = world().CreateObject("thrower");
  auto* w = o->AddComponent<Waiter>();
  auto* r = o->AddComponent<Recorder>();
  r->label = "r";
  w->StartRoutine(w->Throws());
  Take();
  Step(3);
  logging::SetConsoleLevel(LogType::Warning);
  ASSERT_EQ(failures.size(), 1u);
  // The report names the component's class, its object and the exception's own text.
  EXPECT_NE(failures[0].find("Waiter on thrower: boom"), std::string::npos) << failures[0];
  // Three frames for three steps, including the one in which the routine threw on the same object.
  EXPECT_EQ(r->frames, 3);  // the rest of the world went on
}

TEST_F(WorldTest, AnExceptionInTheSceneLoadedNoticeIsReportedAndTheWorldGoesOn) {
  Write("scenes/First.scene", "object Ground\n");
  Write("scenes/Second.scene", "object Level\n  component Recorder\n    label level\n");
  ASSERT_TRUE(world().LoadFirstScene("First"));
  std::vector<std::string> failures;
  struct Listener : Object {};
  Listener listener;
  world().callbackFailed.Add(&listener, [&](const std::string& m) { failures.push_back(m); });
  // The throwing callback runs in the middle of the scene change, where an escaping exception
  // would leave the load unfinished.
  world().sceneLoaded.Add(&listener, [](const std::string&) { throw std::runtime_error("unreadable"); });
  logging::SetConsoleLevel(LogType::Exception);
  auto load = world().LoadSceneAsync("Second");
  // Loading is done after two steps, as the next test shows, so the new scene gets frames of its
  // own before the checks.
  Step(4);
  logging::SetConsoleLevel(LogType::Warning);
  EXPECT_TRUE(load->IsDone());
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_NE(failures[0].find("unreadable"), std::string::npos) << failures[0];
  EXPECT_GT(world().Find("Level")->GetComponent<Recorder>()->frames, 0);  // the new scene runs
}

TEST_F(WorldTest, ScenesLoadLaterAndKeepWhatIsKeptAcross) {
  Write("scenes/First.scene",
        "object Cameras\n  component Recorder\n    label cam\n    friendObject /Ground\n"
        "object Ground\n");
  Write("scenes/Second.scene", "object Level\n  component Recorder\n    label level\n");
  ASSERT_TRUE(world().LoadFirstScene("First"));
  // The first scene is made within the call: creation hooks have run when it returns, while
  // OnStart still waits for a frame.
  EXPECT_EQ(Take(), (Journal{"cam.OnCreate", "cam.OnEnable"}));
  GameObject* cameras = world().Find("Cameras");
  ASSERT_NE(cameras, nullptr);
  EXPECT_EQ(cameras->GetComponent<Recorder>()->friendObject.Get(), world().Find("Ground"));
  GameObject* manager = world().CreateObject("Manager");
  GameObject* managerChild = world().CreateObject("Child", manager);
  // Keeping an object keeps its children too: the child is found under it after the change of
  // scene.
  world().KeepAcrossScenes(manager);
  std::vector<std::string> notices;
  struct Listener : Object {};
  Listener listener;
  world().sceneLoaded.Add(&listener, [&](const std::string& name) {
    notices.push_back(name);
    // The new objects exist, but have not started yet.
    notices.push_back(world().Find("Level") ? "level-there" : "level-missing");
  });
  Step();
  Take();
  world().clock().timeScale = 0;  // loads finish at time scale 0 too
  auto load = world().LoadSceneAsync("Second");
  EXPECT_FALSE(load->IsDone());
  // The load takes two frames. After the first one the old scene is still in place and no notice
  // has gone out.
  Step();
  EXPECT_FALSE(load->IsDone());
  EXPECT_TRUE(notices.empty());
  Step();
  EXPECT_TRUE(load->IsDone());
  EXPECT_EQ(notices, (std::vector<std::string>{"Second", "level-there"}));
  const Journal journal = Take();
  // Gives the position of an entry, or the journal's size if it is absent.
  const auto at = [&](const char* entry) { return std::find(journal.begin(), journal.end(), entry) - journal.begin(); };
  EXPECT_LT(at("cam.OnDisable"), at("level.OnCreate"));
  EXPECT_LT(at("level.OnCreate"), at("level.OnStart"));
  // An absent OnStart would stand at the journal's size and could still pass the line above. Being
  // inside the journal here, it proves the two earlier entries present as well, since each stands
  // before the next.
  EXPECT_LT(at("level.OnStart"), static_cast<long>(journal.size()));
  EXPECT_EQ(world().Find("Cameras"), nullptr);
  EXPECT_EQ(world().Find("Manager/Child"), managerChild);
  // Moving the child out to the root keeps it in the kept set.
  managerChild->transform().SetParent(nullptr);
  EXPECT_TRUE(world().IsKeptAcrossScenes(managerChild));
}

TEST_F(WorldTest, MethodsAreCalledByName) {
  GameObject* o = world().CreateObject("caller");
  o->AddComponent<Recorder>()->label = "m";
  o->AddComponent<Waiter>();
  Take();
  // True when a component on the object has registered a method of that name. Recorder does so for
  // Ping in Describe, and neither component knows Pong.
  EXPECT_TRUE(o->SendMessage("Ping"));
  EXPECT_FALSE(o->SendMessage("Pong"));
  EXPECT_EQ(Take(), (Journal{"m.Ping"}));
}

// A transform's version moves on whenever its world pose may have changed, by
// its own move or an ancestor's, and its world pose is then worked out afresh,
// however the moves were ordered (parent first, child first, one already dirty).
TEST_F(WorldTest, ATransformsVersionAndPoseFollowEveryMoveOnItsWayToTheRoot) {
  GameObject* root = world().CreateObject("Root");
  GameObject* arm = world().CreateObject("Arm", root);
  GameObject* hand = world().CreateObject("Hand", arm);
  Transform& r = root->transform();
  Transform& a = arm->transform();
  Transform& h = hand->transform();
  a.SetLocalPosition(Vec3(1, 0, 0));
  h.SetLocalPosition(Vec3(0, 1, 0));
  // All rotations and scales are neutral, so a world position is the plain sum of the local ones:
  // (0,0,0) + (1,0,0) + (0,1,0).
  EXPECT_EQ(h.position(), Vec3(1, 1, 0));

  struct Step {
    const char* what;
    std::function<void()> move;
    Vec3 hand;
  };
  // The steps build on one another. After the third, root is at (0,0,1), arm at (3,0,0) and hand
  // at (0,2,0). The fourth passes false to keep the arm's local position, so only the root's share
  // drops out and the hand goes from (3,2,1) to (3,2,0).
  const Step steps[] = {
      {"the root moves", [&] { r.SetLocalPosition(Vec3(0, 0, 5)); }, Vec3(1, 1, 5)},
      {"the hand, then the root, before any pose is read",
       [&] {
         // The hand is already marked as changed when the root moves, and the later move must
         // still show in its pose.
         h.SetLocalPosition(Vec3(0, 2, 0));
         r.SetLocalPosition(Vec3(0, 0, 7));
       },
       Vec3(1, 2, 7)},
      {"the root, then the arm under a dirty root",
       [&] {
         r.SetLocalPosition(Vec3(0, 0, 1));
         a.SetLocalPosition(Vec3(3, 0, 0));
       },
       Vec3(3, 2, 1)},
      {"the arm goes under another parent", [&] { a.SetParent(nullptr, false); }, Vec3(3, 2, 0)},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    // The version is read before any pose of this step. The checks ask only that it differs
    // afterwards, not by how much.
    const uint32_t seen = h.version();
    step.move();
    EXPECT_NE(h.version(), seen);
    EXPECT_EQ(h.position(), step.hand);
    const uint32_t after = h.version();
    EXPECT_EQ(h.version(), after) << "reading the pose is no change";
  }
  const uint32_t handBefore = h.version();
  r.SetLocalPosition(Vec3(9, 9, 9));
  EXPECT_EQ(h.version(), handBefore) << "a move of a transform it no longer hangs under";
}

}  // namespace
}  // namespace engine
