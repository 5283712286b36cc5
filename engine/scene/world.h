#pragma once
// The world owns every scene object and runs the frame:
//
//   input; due physics steps (components' step, simulation, then contacts);
//   start hooks; frame steps; routines, tweens and tree ticks; agents and
//   animation, then look-at constraints; late steps; cameras; drawing and the
//   end-of-camera notice; freeing.
//
// Systems above the scene layer (physics, animation, drawing...) join the frame
// through phase hooks. Destroying takes effect at once (references go stale, hooks
// run), but memory is freed at the end of the frame, so an object may destroy
// itself and finish its call.
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/event.h"
#include "engine/base/random.h"
#include "engine/scene/clock.h"
#include "engine/scene/game_object.h"
#include "engine/scene/routine.h"

namespace engine {

class Application;
class AssetCache;

enum class Phase {
  Input,
  PhysicsSimulate,  // once per physics step, after the components' physics steps
  PhysicsContacts,  // once per physics step, after the simulation
  Routines,         // after frame steps (the world's own routines run first)
  Animation,        // agents and animators
  Constraints,      // look-at rigs, after animation
  Cameras,          // after late steps
  Draw,
  EndOfFrame,  // after drawing, before freeing
  Count
};

// 32 named layers; an unknown name is -1.
class Layers {
 public:
  Layers();
  int IndexOf(std::string_view name) const;
  const std::string& NameOf(int index) const;
  void SetName(int index, std::string name);
  // A mask of the named layers; unknown names add nothing.
  uint32_t Mask(std::initializer_list<std::string_view> names) const;
  uint32_t Mask(std::span<const std::string> names) const;

 private:
  std::string names_[32];
};

class SceneLoad : public Waitable {
 public:
  bool IsDone() const override { return done_; }
  const std::string& name() const { return name_; }
  bool succeeded() const { return succeeded_; }

 private:
  friend class World;
  std::string name_;
  int64_t dueFrame_ = 0;
  bool done_ = false;
  bool succeeded_ = false;
};

class World {
 public:
  explicit World(Application* app = nullptr);
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  Application& app() const;
  bool HasApp() const { return app_ != nullptr; }
  Clock& clock() { return clock_; }
  const Clock& clock() const { return clock_; }
  Layers& layers() { return layers_; }
  AssetCache* assets() const { return assets_; }
  void SetAssets(AssetCache* assets) { assets_ = assets; }

  // ---- objects
  // A new active object, at the root of the current scene or under `parent`.
  GameObject* CreateObject(std::string name, GameObject* parent = nullptr);
  // A copy of `source` (a template or a live object) with every authored field
  // and inner reference set, then its creation and enable hooks run in template
  // order. The copy is named after the source with "(Clone)".
  GameObject* Instantiate(const GameObject& source, GameObject* parent = nullptr);
  // The same, placed at a pose in the world (under `parent`, the local pose that puts it there).
  GameObject* Instantiate(const GameObject& source, Vec3 position, Quat rotation, GameObject* parent = nullptr);
  // Destroys an object with its children, or just one component.
  void Destroy(GameObject* object);
  void Destroy(Component* component);
  // Destroys after `seconds` of scaled time.
  void Destroy(GameObject* object, float seconds);
  // The root of `object` (and so its children) survives scene loads.
  void KeepAcrossScenes(GameObject* object);
  bool IsKeptAcrossScenes(const GameObject* object) const;

  // Copies of several scene roots, made together so that references between them
  // hold; their hooks run once all of them are in the world. Names are kept.
  std::vector<GameObject*> InstantiateScene(const std::vector<const GameObject*>& roots);

  // Objects that are copied but never run. The world owns them until it ends.
  GameObject* CreateTemplate(std::string name);
  // Forgets a template and its children (references to them go stale).
  void DestroyTemplate(GameObject* root);

  // ---- finding (live objects only, never templates)
  // An active object by name, or by "Root/Child" path (then inactive children too).
  GameObject* Find(std::string_view nameOrPath) const;
  GameObject* FindWithTag(std::string_view tag) const;
  std::vector<GameObject*> FindAllWithTag(std::string_view tag) const;
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const {
    for (GameObject* o : roots_)
      if (T* c = o->GetComponentInChildren<T>(includeInactive)) return c;
    return nullptr;
  }
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    for (GameObject* o : roots_) o->GetComponentsInChildren(out, includeInactive);
    return out;
  }
  const std::vector<GameObject*>& roots() const { return roots_; }
  size_t ObjectCount() const { return objects_.size(); }

  // ---- scenes
  const std::string& sceneName() const { return sceneName_; }
  // Builds a scene's objects; installed by the template layer.
  using SceneBuilder = std::function<bool(World&, const std::string& name)>;
  void SetSceneBuilder(SceneBuilder builder) { sceneBuilder_ = std::move(builder); }
  // The first scene: built now, with no notice.
  bool LoadFirstScene(const std::string& name);
  // Replaces the scene on a later frame, between the new objects' creation and
  // start hooks, and then raises sceneLoaded. Finishes at time scale 0 too.
  std::shared_ptr<SceneLoad> LoadSceneAsync(const std::string& name);
  Event<const std::string&> sceneLoaded;

  // ---- routines without an owner
  RoutineId StartRoutine(Routine routine, std::string name = {});
  bool IsRoutineRunning(RoutineId id) const;

  // ---- the frame
  using Hook = std::function<void()>;
  // Hooks run in `order`, then in the order added. Removed with their owner.
  void AddHook(Phase phase, const void* owner, Hook hook, int order = 0);
  void RemoveHooks(const void* owner);
  // One frame of `realSeconds` (clamped).
  void Frame(float realSeconds);
  // Application notices, sent to every live component.
  void SendPause(bool paused);
  void SendQuit();

  // The error of a hook that threw: logged with the component and object path;
  // only that call ends. Tests and playtests listen to fail.
  Event<const std::string&> callbackFailed;

  // A digest of the world's state (objects, their switches and poses, the clock),
  // the same for the same run; positions count to a millimetre.
  uint64_t StateHash() const;

  // Runs the start hooks that are due now, as the frame does before its frame steps. Physics
  // calls it before delivering contacts, so that nothing hears of a contact before its start.
  void RunPendingStarts() { RunStarts(); }

  // Destroys every object now (used when the world ends, and by tests).
  void DestroyAll();

 private:
  friend class GameObject;
  friend class Component;
  friend class Transform;

  struct StepEntry {
    Component* component;
    int order;
    uint64_t serial;
  };
  struct RoutineEntry {
    Routine::Handle handle;
    Ref<Component> owner;
    bool owned = false;
    std::string name;
    uint64_t id = 0;
    int64_t waitFrame = 0;  // frame on which the current wait began
    bool finished = false;
  };
  struct HookEntry {
    const void* owner;
    int order;
    uint64_t serial;
    Hook hook;
  };

  GameObject* NewObject(std::string name, bool isTemplate);
  std::vector<GameObject*> CloneLifeless(const std::vector<const GameObject*>& sources);
  void BringToLife(GameObject* copy, GameObject* parent);
  GameObject* InstantiateLocal(const GameObject& source, Vec3 position, Quat rotation, GameObject* parent);
  void AddRoot(GameObject* object);
  void RemoveRoot(GameObject* object);
  void DestroyObject(GameObject* object);
  void DestroyComponent(Component* component, bool withObject);

  // Hook dispatch, with exceptions logged and contained.
  template <class F>
  void Guard(const Component* component, const char* what, F&& f);
  void RunCreate(Component* c);
  void RunEnable(Component* c);
  void RunDisable(Component* c);
  void QueueStart(Component* c);
  void RunStarts();
  void RunSteps(std::vector<StepEntry>& list, uint32_t step);
  void InsertStep(std::vector<StepEntry>& list, Component* c);
  void RunHooks(Phase phase);
  void PhysicsSteps();
  void LandSceneLoads();
  void RunRoutines();
  bool ResumeRoutine(RoutineEntry& entry);
  void FinishRoutine(RoutineEntry& entry);
  void ReleaseRoutineFrame(RoutineEntry& entry);
  void RunTimedDestroys();
  bool RoutineReady(const RoutineEntry& entry) const;
  void StopRoutinesOf(Component* owner);
  void StopRoutine(Component* owner, std::string_view name);
  void StopRoutine(uint64_t id);
  RoutineId StartRoutineFor(Component* owner, std::string name, Routine routine);
  void ReportFailure(const Component* component, const char* what, const std::string& message);
  void FreeDestroyed();
  void CompactSteps();

  Application* app_;
  AssetCache* assets_ = nullptr;
  Clock clock_;
  Layers layers_;
  double physicsAccumulator_ = 0;

  std::vector<std::unique_ptr<GameObject>> objects_;    // live, in creation order
  std::vector<std::unique_ptr<GameObject>> templates_;  // never live
  std::vector<GameObject*> roots_;
  std::vector<std::unique_ptr<GameObject>> doomedObjects_;
  std::vector<std::unique_ptr<Component>> doomedComponents_;
  uint64_t nextSerial_ = 1;

  std::vector<Component*> startQueue_;
  std::vector<StepEntry> physicsSteps_, frameSteps_, lateSteps_;
  bool stepsDirty_ = false;

  std::vector<std::unique_ptr<RoutineEntry>> routines_;
  std::vector<RoutineEntry*> resuming_;
  uint64_t nextRoutineId_ = 1;

  std::vector<HookEntry> hooks_[static_cast<int>(Phase::Count)];
  uint64_t nextHookSerial_ = 1;

  struct TimedDestroy {
    Ref<GameObject> object;
    double at;
  };
  std::vector<TimedDestroy> timedDestroys_;

  std::string sceneName_;
  SceneBuilder sceneBuilder_;
  std::vector<std::shared_ptr<SceneLoad>> sceneLoads_;
  bool destroyingAll_ = false;
};

}  // namespace engine
