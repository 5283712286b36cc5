// The engine's systems together, in one scene read from text: a crowd chases a
// walking robot round walls across a navigation-mesh rebuild, with the robot's
// animator, smoke at its feet and a sound on it. The same seed gives the same run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/animation/animator.h"
#include "engine/audio/audio_components.h"
#include "engine/behaviour/behaviour_tree.h"
#include "engine/behaviour/navigation_movement.h"
#include "engine/effects/particle_system.h"
#include "engine/navigation/nav_components.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/application.h"
#include "engine/scene/templates.h"
#include "tests/support/test_folder.h"

namespace engine {
namespace {

// Walks its object round a circle, telling its animator how fast it goes.
class Circler : public Component {
 public:
  float radius = 9;
  float degreesPerSecond = 18;
  static void Describe(Fields<Circler>& f) {
    f.Base<Component>();
    f.Add("radius", &Circler::radius);
    f.Add("degreesPerSecond", &Circler::degreesPerSecond);
  }
  // Moves by the world's frame time, so the path depends only on the steps taken. At 18 degrees a
  // second a lap lasts 20 s, and at radius 9 the object covers about 2.8 units a second, slower
  // than the 5 that the tree file gives the chasers.
  void OnFrame() override {
    angle_ += degreesPerSecond * world().clock().frameTime;
    const float a = angle_ * math::kDeg2Rad;
    const Vec3 next{radius * std::cos(a), 0, radius * std::sin(a)};
    // Measured before the move, so the object faces the way it is about to go. The first frame
    // jumps from where the scene put it onto the circle.
    const Vec3 step = next - transform().position();
    // A zero step, as when no time passes, has no direction to look along, so the old rotation
    // stays.
    if (math::SqrLength(step) > 0) transform().SetRotation(math::LookRotation(step));
    transform().SetPosition(next);
    if (auto* animator = GetComponent<Animator>()) {
      // Both parameters get a constant 1 whatever the radius or turning speed. Play later reads
      // the Walk state from this animator.
      animator->SetFloat("Speed", 1);
      animator->SetFloat("VelY", 1);
    }
  }

 private:
  float angle_ = 0;
};
ENGINE_REGISTER_COMPONENT(Circler, "Circler");

// Slides a wall to and fro and rebuilds the mesh each time it stops.
class SlidingWall : public Component {
 public:
  float every = 3;  // seconds between moves
  Vec3 offset{0, 0, 6};
  // Counts only builds that were really started. Play copies it into its result.
  int rebuilds = 0;
  static void Describe(Fields<SlidingWall>& f) {
    f.Base<Component>();
    f.Add("every", &SlidingWall::every);
    f.Add("offset", &SlidingWall::offset);
  }
  void OnStart() override { StartRoutine(Slide()); }
  // Waits before it moves, so with 3 s between moves the wall shifts at about 3, 6 and 9 s. The
  // loop has no end of its own.
  Routine Slide() {
    while (true) {
      co_await Seconds(every);
      out_ = !out_;
      // The shift is relative to the present position and alternates in sign: WallA goes from z 0
      // to 6, then back to 0. Moving it from elsewhere would move both stops.
      transform().SetPosition(transform().position() + (out_ ? offset : -offset));
      // The wall must have moved before the build starts, or the mesh would be made round its old
      // place.
      if (world().app().Service<Navigation>().StartBuild() == NavBuildStart::Started) ++rebuilds;
    }
  }

 private:
  bool out_ = false;
};
ENGINE_REGISTER_COMPONENT(SlidingWall, "SlidingWall");

// Chases an object over the mesh, asking for a new path twice a second.
class Chase : public NavMovementTask {
 public:
  Shared<Ref<GameObject>> target;  // bound to the tree's variable
  static void Describe(Fields<Chase>& f) {
    f.Base<NavMovementTask>();
    f.Add("target", &Chase::target);
  }
  void OnStart() override {
    NavMovementTask::OnStart();
    // Anything from 0.5 up makes the first tick ask for a path at once instead of standing idle
    // for half a second.
    sinceAsked_ = 1;
  }
  // Fails when the target is gone and otherwise keeps running, even once the chaser has arrived,
  // because the target walks on.
  TaskStatus OnTick() override {
    GameObject* t = target.Get().Get();
    if (!t) return TaskStatus::Failure;
    sinceAsked_ += DeltaTime();
    if (sinceAsked_ >= 0.5f) {
      sinceAsked_ = 0;
      // The destination is where the target stands now. Between two requests the robot walks about
      // 1.4 units, so the path is at most that far behind, plus a frame.
      SetDestination(t->transform().position());
    }
    return TaskStatus::Running;
  }

 private:
  float sinceAsked_ = 0;
};
ENGINE_REGISTER_TASK(Chase, "Chase");

// Replaces a file that is already there. The temporary stream closes at the end of its statement,
// so the text is written out before the caller goes on.
void Write(const std::filesystem::path& file, const std::string& text) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file) << text;
}

// Nine floor tiles of 8 m under the middle of the ground.
std::string Tiles() {
  std::string tiles;
  // The remainder picks the column and the whole quotient the row. Tile 5 gets x (2 - 1) * 8 = 8
  // and z (1 - 1) * 8 = 0. The four spaces before each child nest it under the scene's Tiles
  // object.
  for (int i = 0; i < 9; ++i) {
    tiles += "    child Tile" + std::to_string(i) + "\n      position " + std::to_string((i % 3 - 1) * 8) + " 0 " +
             std::to_string((i / 3 - 1) * 8) + "\n      component ModelRenderer\n        model models/floor.model\n";
  }
  return tiles;
}

// The shipped assets the scene uses, beside the scene's own files, in `root`.
void MakeAssets(const std::filesystem::path& root) {
  const std::filesystem::path shipped = TORVANE_TEST_ASSETS;
  std::filesystem::create_directories(root);
  // Folders are linked, not copied, and one that is not shipped is passed over. The trees and
  // scenes folders must stay out of this list, or the files written below would land among the
  // shipped assets.
  for (const char* folder : {"models", "animation", "sounds", "Moulds", "physics", "input", "materials"})
    if (std::filesystem::exists(shipped / folder))
      std::filesystem::create_directory_symlink(shipped / folder, root / folder);
  Write(root / "trees/chase.tree", "variables\n  Target object\ntask Chase\n  target $Target\n  speed 5\n");
  std::string enemies;
  for (int i = 0; i < 30; ++i) {
    // Six columns from x -12 to 12 and five rows from z -14 to -8. Enemy 7 has column 1 and row 1,
    // so it starts at x -7.2, z -12.5.
    const float x = -12.0f + static_cast<float>(i % 6) * 4.8f, z = -14.0f + static_cast<float>(i / 6) * 1.5f;
    enemies += "object Enemy" + std::to_string(i) + "\n  tag Enemy\n  position " + std::to_string(x) + " 0 " +
               std::to_string(z) +
               "\n  component NavAgent\n    radius 0.45\n  component CapsuleCollider\n  component BehaviourTree\n"
               "    tree trees/chase.tree\n      Target /Robot\n  child Body\n    position 0 0.6 0\n    scale 2.2\n"
               "    component ModelRenderer\n      model models/machine_gun.model\n";
  }
  // Indentation carries the nesting here, so the spliced tiles and enemies must keep theirs. The
  // names WallA and Robot and the tag Enemy are looked up again by Play.
  Write(root / "scenes/Proving.scene", R"(object Cameras
  tag MainCamera
  position 0 34 -24
  rotation 52 0 0
  component CameraView
    fieldOfView 50
    clearColor 5A6F8C
  component AudioListener
object Sun
  rotation 52 -35 0
  component Sunlight
object Air
  component Atmosphere
    fog Linear
    fogColor 7D8FA6
    fogStart 25
    fogEnd 60
object Ground
  position 0 -0.1 0
  component NavSurface
    size 48 0.2 48
  child Tiles
)" + Tiles() + R"(
object WallA
  position -6 1 0
  component NavSurface
    size 1 2 10
    walkable false
  component SlidingWall
  child Look
    position 0 0.12 0
    scale 0.125 8.3 1.25
    component ModelRenderer
      model models/floor.model
object WallB
  position 6 1 4
  component NavSurface
    size 1 2 10
    walkable false
  child Look
    position 0 0.12 0
    scale 0.125 8.3 1.25
    component ModelRenderer
      model models/floor.model
object Robot
  component ModelRenderer
    model models/robot.model
  component Animator
    controller animation/robot.animator
  component Circler
  component AudioSource
    clip sounds/battle.sound
    loop true
    playOnEnable true
  child Smoke
    template Moulds/Effects/SkidSmoke.mould
)" + enemies);
}

// What one run is judged by. The defaults are also what Play returns when it cannot start or load,
// and the test's count checks reject them.
struct RunResult {
  uint64_t hash = 0;
  int near = 0;
  int rebuilds = 0;
  bool walking = false;
  bool smoking = false;
  bool playing = false;
};

// Plays one whole run in a runtime of its own and reads the outcome from the world. An empty
// picture path means no image is taken.
RunResult Play(const std::filesystem::path& assets, uint64_t seed, const std::string& picture) {
  RuntimeOptions options;
  options.assets = assets;
  options.dataDir = assets / "data";
  std::filesystem::create_directories(options.dataDir);
  options.seed = seed;
  options.stepped = true;
  options.offscreen = true;
  options.drawEveryFrame = false;
  std::string error;
  auto runtime = Runtime::Create(options, &error);
  EXPECT_NE(runtime, nullptr) << error;
  // An EXPECT does not leave the function, and an ASSERT cannot be used in one that returns a
  // value, so the way out is written by hand.
  if (!runtime) return {};
  World& world = runtime->app().world();
  auto& navigation = runtime->app().Service<Navigation>();
  // Wider than the ground's 48 units, so the edges of the floor fall inside the box.
  navigation.SetBuildBox({0, 0, 0}, {60, 10, 60});
  if (!world.LoadFirstScene("Proving")) {
    ADD_FAILURE() << "the scene did not load";
    return {};
  }
  // Built before the first frame, so the chasers' first request already has a mesh to search.
  navigation.BuildNow();
  // 720 frames are 12 s at 60 a second. The wall's fourth move falls right at the end, which is
  // why the test asks for three rebuilds and not four.
  for (int frame = 0; frame < 60 * 12; ++frame) runtime->Frame();
  RunResult r;
  // Taken before the picture, so a run with one and a run without can be compared.
  r.hash = world.StateHash();
  const Vec3 robot = world.Find("Robot")->transform().position();
  for (GameObject* enemy : world.FindAllWithTag("Enemy"))
    if (glm::distance(enemy->transform().position(), robot) < 8) ++r.near;
  r.rebuilds = world.Find("WallA")->GetComponent<SlidingWall>()->rebuilds;
  auto* animator = world.Find("Robot")->GetComponent<Animator>();
  r.walking = animator && animator->GetCurrentStateInfo(0).IsName("Walk");
  std::vector<ParticleSystem*> systems;
  world.Find("Robot")->GetComponentsInChildren(systems);
  // One live particle in any system under the robot is enough.
  for (ParticleSystem* s : systems) r.smoking = r.smoking || s->particleCount() > 0;
  r.playing = world.Find("Robot")->GetComponent<AudioSource>()->isPlaying();
  if (!picture.empty()) {
    EXPECT_TRUE(runtime->Shot(picture, &error)) << error;
  }
  return r;
}

TEST(ProvingGround, ACrowdChasesTheRobotRoundWallsAcrossRebuildsAndRunsRepeat) {
  // A folder of this run's own: a second copy of the program running beside it
  // must not clear the scene away under it.
  const TestFolder folder("torvane-proving-ground");
  const std::filesystem::path assets = folder.path() / "assets";
  MakeAssets(assets);
  const std::string picture = (folder.path() / "proving-ground.png").string();
  const RunResult first = Play(assets, 11, picture);
  EXPECT_GE(first.rebuilds, 3);
  EXPECT_GE(first.near, 15) << "half the crowd has caught up with the robot";
  EXPECT_TRUE(first.walking);
  EXPECT_TRUE(first.smoking);
  EXPECT_TRUE(first.playing);
  // Only the picture differs from the first run; assets and seed are the same, so the state hashes
  // must match.
  const RunResult second = Play(assets, 11, "");
  EXPECT_EQ(first.hash, second.hash);
}

}  // namespace
}  // namespace engine
