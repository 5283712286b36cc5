#pragma once
// The animator: plays a controller's states on the object's children.
//
//   auto* animator = object->AddComponent<Animator>();
//   animator->SetController(controller);
//   animator->SetFloat("Speed", 2);       // walk
//   animator->SetTrigger("Fold");         // latches until a transition uses it
//   animator->Play("Hit", 2);             // at once, on layer 2
//
// Once a frame, after routines (Phase::Animation), every enabled animator moves
// its layers on by the frame's scaled time (or real time, by its update mode)
// times its speed: it takes the first transition whose conditions hold (the
// any-state ones first), blends over the transition's duration, samples its
// clips, writes what they drive and then calls the clips' events. Update(0)
// does all that without moving time: it takes transitions and writes the pose.
//
// Entering a state (by transition, by Play, at the start, also re-entering the
// same one) first sends the exit notice of the state left, then the enter
// notice: to the state's behaviours, then to every component of the object that
// is an AnimatorListener. Empty and unknown names do nothing (an unknown one is
// warned about once).
//
// Disabling stops it; enabling again starts from the default states and
// parameters, unless keepStateOnDisable is set.
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/controller.h"
#include "engine/assets/asset_cache.h"
#include "engine/base/fields.h"
#include "engine/behaviour/animator_parameters.h"
#include "engine/scene/component.h"

namespace engine {

class Animator;

// What a notice tells about a state.
struct AnimatorStateInfo {
  std::string name;
  int nameId = 0;
  int layer = 0;
  float normalizedTime = 0;  // whole loops plus the fraction of this one
  float length = 0;          // seconds of one loop at speed 1 (0 for an empty state)
  float speed = 1;           // the state's speed, its parameter included
  bool loop = false;
  std::string clip;  // the clip a single-clip state plays; empty for blends and empty states
  bool IsName(std::string_view n) const { return name == n; }
};

// Components on the animator's object that want state notices derive from this too.
class AnimatorListener {
 public:
  virtual ~AnimatorListener() = default;
  virtual void OnAnimatorStateEnter(Animator& /*animator*/, const AnimatorStateInfo& /*state*/) {}
  virtual void OnAnimatorStateExit(Animator& /*animator*/, const AnimatorStateInfo& /*state*/) {}
};

// Behaviours attached to states in the controller file; each animator gets its
// own copies, made by class name with their written fields. Classes register with
// ENGINE_REGISTER_STATE_BEHAVIOUR(Class, "Name") and declare Describe(Fields<Class>&).
class StateBehaviour {
 public:
  virtual ~StateBehaviour() = default;
  virtual void OnStateEnter(Animator& /*animator*/, const AnimatorStateInfo& /*state*/) {}
  virtual void OnStateExit(Animator& /*animator*/, const AnimatorStateInfo& /*state*/) {}
};

struct StateBehaviourClass {
  std::string name;
  std::function<std::unique_ptr<StateBehaviour>()> create;
  const FieldList* fields = nullptr;
};
const StateBehaviourClass* FindStateBehaviourClass(std::string_view name);
namespace detail {
void RegisterStateBehaviourClass(StateBehaviourClass cls);
}
template <class T>
bool RegisterStateBehaviour(std::string_view name) {
  detail::RegisterStateBehaviourClass(
      {std::string(name), [] { return std::unique_ptr<StateBehaviour>(new T()); }, &FieldsOf<T>()});
  return true;
}
#define ENGINE_REGISTER_STATE_BEHAVIOUR(Class, Name) \
  [[maybe_unused]] static const bool kRegisteredState_##Class = ::engine::RegisterStateBehaviour<Class>(Name)

enum class AnimatorUpdateMode { Scaled, Real };
template <>
struct EnumNames<AnimatorUpdateMode> {
  static constexpr bool kDefined = true;
  static constexpr std::pair<AnimatorUpdateMode, std::string_view> kNames[] = {{AnimatorUpdateMode::Scaled, "Scaled"},
                                                                               {AnimatorUpdateMode::Real, "Real"}};
};

// Behaviour trees set its parameters through AnimatorParameters.
class Animator : public Component, public AnimatorParameters {
 public:
  Animator();
  ~Animator() override;

  // Authored fields.
  Asset<AnimatorController> controller;
  float speed = 1;  // playback speed of every layer; 0 holds the pose
  AnimatorUpdateMode updateMode = AnimatorUpdateMode::Scaled;
  bool keepStateOnDisable = false;
  static void Describe(Fields<Animator>& f);

  // Replaces the controller and starts over from its defaults.
  void SetController(std::shared_ptr<const AnimatorController> controller);
  const AnimatorController* GetController() const { return controller.get(); }

  // The id a parameter or state name hashes to (the same on every run); 0 for "".
  static int ParameterId(std::string_view name);

  // Parameters by name or id. Setting one of another type converts (a bool set
  // as a float is true when not 0); unknown names and ids do nothing.
  void SetFloat(std::string_view name, float value) override;
  void SetFloat(int id, float value);
  void SetInteger(std::string_view name, int value) override;
  void SetInteger(int id, int value);
  void SetBool(std::string_view name, bool value) override;
  void SetBool(int id, bool value);
  void SetTrigger(std::string_view name) override;
  void SetTrigger(int id);
  void ResetTrigger(std::string_view name) override;
  void ResetTrigger(int id);
  float GetFloat(std::string_view name) const;
  int GetInteger(std::string_view name) const;
  bool GetBool(std::string_view name) const;  // a trigger: latched
  bool HasParameter(std::string_view name) const;

  // Goes to `state` on `layer` at once (no blend), at a normalised time; re-entering
  // the state playing starts it again. The notices are sent inside the call; the
  // pose is written by the next update (or Update(0)).
  void Play(std::string_view state, int layer = 0, float normalizedTime = 0);

  // Moves on by `seconds` of animation time (times speed); 0 takes transitions and writes the pose.
  void Update(float seconds);
  // Finds the driven objects again (after children were added or renamed).
  void Rebind();

  int layerCount() const;
  int GetLayerIndex(std::string_view name) const;  // -1 when unknown
  float GetLayerWeight(int layer) const;
  void SetLayerWeight(int layer, float weight);
  // The state playing; during a transition, the one being left (its exit notice has gone out).
  AnimatorStateInfo GetCurrentStateInfo(int layer = 0) const;
  // The state being blended to; an empty name when not in a transition.
  AnimatorStateInfo GetNextStateInfo(int layer = 0) const;
  bool IsInTransition(int layer = 0) const;
  bool HasState(int layer, std::string_view state) const;
  // Seconds of the first clip of the controller with this name; 0 when none.
  float ClipLength(std::string_view clip) const;

  // The behaviours of every state, of type T.
  template <class T>
  std::vector<T*> GetBehaviours() const {
    std::vector<T*> out;
    for (const auto& layer : behaviours_)
      for (const auto& state : layer)
        for (const auto& b : state)
          if (auto* t = dynamic_cast<T*>(b.get())) out.push_back(t);
    return out;
  }

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  struct Runtime;

 private:
  void Start();
  void EnsureStarted();
  void WarnOnce(const std::string& what);
  int ParameterIndex(std::string_view name, bool warn) const;
  int ParameterIndexById(int id) const;
  void SetValue(int index, float value);
  void Enter(int layer, int state, float normalizedTime, float blendSeconds);
  void SendNotices();
  void MarkHeld(int layer);

  std::unique_ptr<Runtime> rt_;
  std::vector<std::vector<std::vector<std::unique_ptr<StateBehaviour>>>> behaviours_;  // layer, state
  mutable std::set<std::string, std::less<>> warned_;
};

// Registers the loaders of clip files (".clips") and controllers (".animator")
// with the cache. `poses` answers the clip files that build clips from a model's
// poses; by default they come from the cache's model loader.
using PoseSource =
    std::function<bool(AssetCache& cache, const std::string& modelPath, PoseTable& out, std::string& error)>;
void RegisterAnimationAssets(AssetCache& cache, PoseSource poses = {});

}  // namespace engine
