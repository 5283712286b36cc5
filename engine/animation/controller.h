#pragma once
// Animator controllers: the shared, read-only description of an animator's
// parameters, layers, states and transitions, with the clips its states play.
// docs/assets.md describes the file format (".animator").
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/animation/clip.h"
#include "engine/base/math.h"
#include "engine/base/value.h"

namespace engine {

enum class ParameterType { Float, Int, Bool, Trigger };

struct ParameterDef {
  std::string name;
  int id = 0;  // Animator::ParameterId(name)
  ParameterType type = ParameterType::Float;
  float defaultValue = 0;  // bools and triggers: 0 or 1
};

enum class ConditionOp { If, IfNot, Greater, Less, Equals, NotEqual };

struct Condition {
  int parameter = -1;  // index into the controller's parameters
  ConditionOp op = ConditionOp::If;
  float threshold = 0;
};

struct Transition {
  int to = -1;  // state index in the same layer
  std::vector<Condition> conditions;
  bool hasExitTime = false;
  float exitTime = 1;  // normalised time of the source state (below 1: checked on every loop)
  float duration = 0;  // seconds of blending
  float offset = 0;    // normalised time at which the target starts
  bool toSelf = true;  // any-state transitions: may re-enter the state already playing
};

// A clip placed at a point of a two-parameter blend (a walk by x and z speed).
struct BlendMotion {
  int clip = -1;  // index into the controller's clips
  Vec2 position{0};
};

// A state behaviour as written: its class and the fields it is made with.
struct BehaviourSpec {
  std::string className;
  Value fields;
};

struct StateDef {
  std::string name;
  int nameId = 0;
  int clip = -1;                 // index into the controller's clips; -1 for an empty state (or a blend)
  int blendX = -1, blendY = -1;  // float parameters of a two-parameter blend
  std::vector<BlendMotion> motions;
  float speed = 1;
  int speedParameter = -1;  // a float parameter that multiplies the speed
  std::vector<Transition> transitions;
  std::vector<BehaviourSpec> behaviours;

  bool IsBlend() const { return !motions.empty(); }
};

struct LayerDef {
  std::string name;
  float weight = 1;  // layers above the first override those below by their weight
  int defaultState = 0;
  std::vector<StateDef> states;
  std::vector<Transition> anyState;  // checked before the current state's own

  int FindState(std::string_view name) const;
};

struct AnimatorController {
  std::string file;
  std::vector<ParameterDef> parameters;
  std::vector<LayerDef> layers;
  std::vector<std::shared_ptr<const Clip>> clips;

  int FindParameter(std::string_view name) const;
  int FindParameter(int id) const;
  int FindClip(std::string_view name) const;
  int FindLayer(std::string_view name) const;
};

}  // namespace engine
