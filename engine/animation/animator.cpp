/*
 * Plays an animator controller on a game object. EnsureStarted takes up the controller's
 * parameters, layers and behaviours; Bind, at the first Update after that, finds what each clip
 * track drives and keeps its present value as the rest pose. Update then enters default states,
 * moves time on and takes transitions, samples the layers into shared bindings, writes the results
 * and sends clip events last. Enter starts states and queues notices, which SendNotices delivers
 * outside the layer loops because handlers may call back into the animator.
 */
#include "engine/animation/animator.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/animation/animation_system.h"
#include "engine/base/log.h"
#include "engine/graphics/graphics.h"
#include "engine/scene/application.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"

namespace engine {

// ---- state behaviour classes ------------------------------------------------

namespace {
// The map is a local static, so it is built on first use and a registration that runs during
// static initialisation finds it ready, whatever the order of the source files.
std::map<std::string, StateBehaviourClass, std::less<>>& BehaviourClasses() {
  // Filled by registrations beside each class at start-up; read-only afterwards.
  static std::map<std::string, StateBehaviourClass, std::less<>> classes;
  return classes;
}
}  // namespace

void detail::RegisterStateBehaviourClass(StateBehaviourClass cls) {
  // The name is copied out before cls is moved into the map. A second class with the same name
  // replaces the first.
  auto name = cls.name;
  BehaviourClasses()[name] = std::move(cls);
}

const StateBehaviourClass* FindStateBehaviourClass(std::string_view name) {
  auto it = BehaviourClasses().find(name);
  return it == BehaviourClasses().end() ? nullptr : &it->second;
}

// ---- the runtime --------------------------------------------------------------

namespace {

constexpr float kEmptyStateSeconds = 1.0f;  // an empty state's time runs as if it lasted a second
constexpr int kMaxEventLoops = 4;           // a long step over a short loop fires each event at most this often

enum class FieldKind { Number, Integer, Bool, Numbers, Colour };

// One animated property of one object, shared by the tracks of all clips that name the same
// target. In each update a value goes from base (the rest value taken when bound) into result,
// then acc and layerWeight gather the weighted samples of one layer, and MixLayer folds them into
// result, which WriteBinding sends out.
struct Binding {
  std::string path;
  TrackProperty property = TrackProperty::Position;
  std::string component;
  std::string field;
  Ref<GameObject> object;
  Ref<Component> target;  // the transform, or the component
  const FieldList::Field* fieldEntry = nullptr;
  FieldKind kind = FieldKind::Number;
  int channels = 1;
  float base[4] = {0, 0, 0, 0};
  float result[4] = {0, 0, 0, 0};
  float acc[4] = {0, 0, 0, 0};
  float layerWeight = 0;
  float lastWritten[4] = {0, 0, 0, 0};
  bool hasWritten = false;
  // The array a colour or numbers field is written with, kept so that a write
  // each frame reuses it.
  Value numbers;
  // Set at the first sample of a layer, so that acc is cleared once per layer and not once per
  // clip.
  bool inLayer = false;
  bool touched = false;
  // Whether the update before drove this property. When no state drives it any more it is written
  // one last time with its rest value, and then left alone.
  bool wasTouched = false;
};

bool SameTarget(const Binding& b, const ClipTrack& t) {
  return b.path == t.path && b.property == t.property && b.component == t.component && b.field == t.field;
}

// Also wraps negative times into 0..1: -0.25 gives 0.75, so a loop played backwards runs from its
// end.
float Frac(float v) { return v - std::floor(v); }

}  // namespace

struct Animator::Runtime {
  // Times here count lengths of the state, not seconds, and go on past 1: 2.25 is a quarter into
  // the third loop. The span from previous to normalized is the one searched for clip events.
  struct Playing {
    int state = -1;
    float normalized = 0;
    float previous = 0;
    bool fresh = false;  // entered in this update: events at its start time fire
    bool hold = false;   // put there by Play: the next update shows it where it was put
  };
  // next means something only while inTransition is set. A layer with started false enters its
  // default state at the next update.
  struct Layer {
    Playing current, next;
    bool inTransition = false;
    float elapsed = 0, duration = 0;
    float weight = 1;
    bool started = false;
  };
  // Holds a copy of the state info taken when the state was entered or left, since the layer may
  // have moved on by the time the notice is delivered.
  struct Notice {
    bool enter;
    int layer;
    int state;
    AnimatorStateInfo info;
  };

  std::shared_ptr<const AnimatorController> ctl;
  std::vector<float> values;
  std::vector<Layer> layers;
  std::vector<Binding> bindings;
  // Holds one entry for each track, even for a track whose target was not found, so that it stays
  // parallel to the clip's tracks.
  std::vector<std::vector<int>> trackBinding;  // per clip, per track
  std::vector<int> layerTouched;
  std::vector<Notice> notices;
  std::vector<const ClipEvent*> events;
  mutable std::vector<float> weights;  // of a blend's motions, reused: never two blends at once
  bool bound = false;
  bool sending = false;
};

namespace {

using Runtime = Animator::Runtime;

float ClipSeconds(const Clip& clip) { return clip.length > 0 ? clip.length : clip.ContentLength(); }

// Weights of the motions of a two-parameter blend at `p`, by gradient bands: each
// motion's influence falls to 0 on the way to every other motion. All of it goes
// to a motion that sits exactly there, and a blend of two is a straight lerp.
void BlendWeights(const StateDef& state, Vec2 p, std::vector<float>& out) {
  // With motions at (0,0) and (1,0) and p at (0.25,0), the first gets 1 - 0.25 = 0.75 and the
  // second 1 - 0.75 = 0.25. Dividing by the total makes the weights sum to 1 with more motions
  // too.
  const size_t n = state.motions.size();
  out.assign(n, 0.0f);
  float total = 0;
  for (size_t i = 0; i < n; ++i) {
    const Vec2 pi = state.motions[i].position;
    float w = 1;
    for (size_t j = 0; j < n && w > 0; ++j) {
      if (j == i) continue;
      const Vec2 along = state.motions[j].position - pi;
      const float span = glm::dot(along, along);
      // Two motions at the same point do not limit each other, which also avoids a division by
      // zero; they end up with equal shares.
      if (span <= 0) continue;
      w = std::min(w, 1 - glm::dot(p - pi, along) / span);
    }
    out[i] = std::max(w, 0.0f);
    total += out[i];
  }
  if (total > 0) {
    for (float& w : out) w /= total;
    return;
  }
  // Outside every band (only with one motion sitting elsewhere): the nearest takes all.
  size_t nearest = 0;
  for (size_t i = 1; i < n; ++i)
    if (glm::length(state.motions[i].position - p) < glm::length(state.motions[nearest].position - p)) nearest = i;
  out[nearest] = 1;
}

Vec2 BlendPoint(const StateDef& state, const std::vector<float>& values) {
  return {state.blendX >= 0 ? values[state.blendX] : 0.0f, state.blendY >= 0 ? values[state.blendY] : 0.0f};
}

// The length of a blend follows its weights: clips of 1 s and 2 s at 0.75 and 0.25 last 1.25 s.
// The motions share one normalised time, so their cycles stay in step while the weights change.
// Returns 0 for an empty state, which Advance handles.
float StateLength(const Runtime& rt, const StateDef& state) {
  if (state.clip >= 0) return ClipSeconds(*rt.ctl->clips[state.clip]);
  if (!state.IsBlend()) return 0;
  std::vector<float>& w = rt.weights;
  BlendWeights(state, BlendPoint(state, rt.values), w);
  float length = 0;
  for (size_t i = 0; i < w.size(); ++i) length += w[i] * ClipSeconds(*rt.ctl->clips[state.motions[i].clip]);
  return length;
}

bool StateLoops(const Runtime& rt, const StateDef& state) {
  if (state.clip >= 0) return rt.ctl->clips[state.clip]->loop;
  // The first motion decides for the whole blend, even when its weight is 0.
  if (state.IsBlend()) return rt.ctl->clips[state.motions[0].clip]->loop;
  return false;
}

// The parameter multiplies the state's own speed, so 0 stops the state and a negative value runs
// it backwards.
float StateSpeed(const Runtime& rt, const StateDef& state) {
  return state.speed * (state.speedParameter >= 0 ? rt.values[state.speedParameter] : 1.0f);
}

AnimatorStateInfo InfoOf(const Runtime& rt, int layer, const Runtime::Playing& p) {
  AnimatorStateInfo info;
  info.layer = layer;
  if (p.state < 0) return info;
  const StateDef& s = rt.ctl->layers[layer].states[p.state];
  info.name = s.name;
  info.nameId = s.nameId;
  info.normalizedTime = p.normalized;
  info.length = StateLength(rt, s);
  info.speed = StateSpeed(rt, s);
  info.loop = StateLoops(rt, s);
  if (s.clip >= 0) info.clip = rt.ctl->clips[s.clip]->name;
  return info;
}

// On a loop the second test catches an exit point that was stepped over. With exitTime 0.75 and a
// step from 0.70 to 1.05, the fraction is only 0.05, but the floor goes from -1 to 0, so the exit
// counts. Without a loop, or from 1 upwards, exitTime is compared with the total time: 2 means
// after two full lengths.
bool ExitReached(const Runtime::Playing& p, float exitTime, bool loops) {
  // Below 1 on a loop: that point of each loop, or later in the same loop.
  if (exitTime < 1 && loops)
    return Frac(p.normalized) >= exitTime || std::floor(p.normalized - exitTime) > std::floor(p.previous - exitTime);
  return p.normalized >= exitTime;
}

bool ConditionHolds(const Runtime& rt, const Condition& c) {
  const float v = rt.values[c.parameter];
  switch (c.op) {
    case ConditionOp::If: return v != 0;
    case ConditionOp::IfNot: return v == 0;
    case ConditionOp::Greater: return v > c.threshold;
    case ConditionOp::Less: return v < c.threshold;
    // An exact float comparison, which suits Int and Bool parameters because SetValue rounds those
    // to whole values.
    case ConditionOp::Equals: return v == c.threshold;
    case ConditionOp::NotEqual: return v != c.threshold;
  }
  return false;
}

// The object at a path below `root`: exactly, or the one descendant whose path ends with it.
GameObject* FindBelow(GameObject& root, const std::string& path) {
  if (path.empty() || path == ".") return &root;
  if (Transform* t = root.transform().Find(path)) return &t->gameObject();
  GameObject* found = nullptr;
  int matches = 0;
  std::vector<std::pair<Transform*, std::string>> stack;
  for (Transform* child : root.transform().children()) stack.emplace_back(child, child->gameObject().name());
  while (!stack.empty()) {
    auto [t, rel] = stack.back();
    stack.pop_back();
    if (PathEndsWith(rel, path)) {
      found = &t->gameObject();
      ++matches;
    }
    // rel is the path from just below root, so a hand under an arm is tested as "Body/Arm/Hand"
    // and can be found by "Arm/Hand".
    for (Transform* child : t->children()) stack.emplace_back(child, rel + "/" + child->gameObject().name());
  }
  // With two or more matches the path is ambiguous, and the track goes without a target instead of
  // driving whichever came first.
  return matches == 1 ? found : nullptr;
}

Component* FindComponentNamed(GameObject& object, std::string_view className) {
  for (const auto& c : object.components())
    if (c->IsAlive() && c->componentClass().name == className) return c.get();
  return nullptr;
}

void QuatToFloats(Quat q, float* out) {
  out[0] = q.x;
  out[1] = q.y;
  out[2] = q.z;
  out[3] = q.w;
}
Quat FloatsToQuat(const float* f) { return Quat(f[3], f[0], f[1], f[2]); }

// Reads a field's present value as numbers, and learns how to write it back.
bool ReadFieldBase(Binding& b, Component& c) {
  Value v;
  // The accessor's names are seen from the value's side: Write fills v from the component, and
  // Read, in WriteField, sets the component from a value.
  b.fieldEntry->access->Write(&c, v);
  switch (v.kind()) {
    case Value::Kind::Bool:
      b.kind = FieldKind::Bool;
      b.base[0] = v.AsBool() ? 1.0f : 0.0f;
      return true;
    case Value::Kind::Int:
      b.kind = FieldKind::Integer;
      b.base[0] = static_cast<float>(v.AsInt());
      return true;
    case Value::Kind::Float:
      b.kind = FieldKind::Number;
      b.base[0] = static_cast<float>(v.AsDouble());
      return true;
    case Value::Kind::String: {
      Color colour;
      // A string can be animated only if it parses as a colour; with any other text the binding
      // gets no target.
      if (!ParseHtmlColor(v.StringRef(), colour)) return false;
      b.kind = FieldKind::Colour;
      const Vec4 c4 = colour.ToVec4();
      for (int i = 0; i < 4; ++i) b.base[i] = c4[i];
      return true;
    }
    case Value::Kind::Array: {
      b.kind = FieldKind::Numbers;
      const int n = std::min<int>(4, static_cast<int>(v.size()));
      for (int i = 0; i < n; ++i) b.base[i] = static_cast<float>(v.items()[i].AsDouble());
      return true;
    }
    default: return false;
  }
}

void WriteField(Binding& b, Component& c) {
  Value scalar;
  const Value* v = &scalar;
  switch (b.kind) {
    // Blended values lie between the keys, so a Bool field switches when the mix passes one half.
    case FieldKind::Bool: scalar = Value(b.result[0] > 0.5f); break;
    case FieldKind::Integer: scalar = Value(static_cast<int64_t>(math::RoundToInt(b.result[0]))); break;
    case FieldKind::Number: scalar = Value(static_cast<double>(b.result[0])); break;
    case FieldKind::Colour:
    case FieldKind::Numbers: {
      Value::Array& items = b.numbers.items();
      items.resize(static_cast<size_t>(b.channels));
      for (int i = 0; i < b.channels; ++i) items[static_cast<size_t>(i)] = Value(static_cast<double>(b.result[i]));
      v = &b.numbers;
      break;
    }
  }
  // Read needs somewhere to put its errors. They are dropped here, as this can run every frame.
  std::vector<FieldError> ignored;
  ReadContext ctx;
  ctx.errors = &ignored;
  b.fieldEntry->access->Read(&c, *v, ctx);
}

}  // namespace

// ---- the component ------------------------------------------------------------

Animator::Animator() : rt_(std::make_unique<Runtime>()) {}
Animator::~Animator() = default;

void Animator::Describe(Fields<Animator>& f) {
  f.Base<Component>();
  f.AddAuthored("controller", &Animator::controller);
  f.Add("speed", &Animator::speed);
  f.AddAuthored("updateMode", &Animator::updateMode);
  f.AddAuthored("keepStateOnDisable", &Animator::keepStateOnDisable);
}
ENGINE_REGISTER_COMPONENT(Animator, "Animator");

// The id 0 is kept for "no parameter", which ParameterIndexById tests for, so a name that happens
// to hash to 0 gets 1 instead.
int Animator::ParameterId(std::string_view name) {
  if (name.empty()) return 0;
  uint32_t h = 2166136261u;  // FNV-1a: the same ids on every run and machine
  for (char c : name) {
    h ^= static_cast<uint8_t>(c);
    h *= 16777619u;
  }
  return static_cast<int>(h) == 0 ? 1 : static_cast<int>(h);
}

void Animator::SetController(std::shared_ptr<const AnimatorController> c) {
  controller.asset = std::move(c);
  controller.path = controller.asset ? controller.asset->file : std::string();
  // Clearing the runtime's pointer first makes EnsureStarted begin afresh even when it is handed
  // the controller that is already playing.
  rt_->ctl.reset();
  EnsureStarted();
}

// Each text is logged once per animator; without the set, a misspelt name in a per-frame call
// would fill the log.
void Animator::WarnOnce(const std::string& what) {
  if (!warned_.insert(what).second) return;
  const std::string where = IsAlive() ? gameObject().Path() : std::string("?");
  LogWarning("Animator on '{}': {}", where, what);
}

int Animator::ParameterIndex(std::string_view name, bool warn) const {
  if (name.empty() || !rt_->ctl) return -1;
  const int i = rt_->ctl->FindParameter(name);
  if (i < 0 && warn) const_cast<Animator*>(this)->WarnOnce("no parameter '" + std::string(name) + "'");
  return i;
}

int Animator::ParameterIndexById(int id) const {
  if (id == 0 || !rt_->ctl) return -1;
  const int i = rt_->ctl->FindParameter(id);
  if (i < 0) const_cast<Animator*>(this)->WarnOnce("no parameter with id " + std::to_string(id));
  return i;
}

// Index -1, the lookups' answer for an unknown name or id, is ignored here, so the setters need no
// check of their own. Bool and Trigger values are stored as exactly 0 or 1 whatever number was
// passed.
void Animator::SetValue(int index, float value) {
  if (index < 0) return;
  const ParameterType type = rt_->ctl->parameters[index].type;
  if (type == ParameterType::Bool || type == ParameterType::Trigger) value = value != 0 ? 1.0f : 0.0f;
  if (type == ParameterType::Int) value = static_cast<float>(math::ToInt(value));
  rt_->values[index] = value;
}

void Animator::SetFloat(std::string_view name, float value) {
  EnsureStarted();
  SetValue(ParameterIndex(name, true), value);
}
void Animator::SetFloat(int id, float value) {
  EnsureStarted();
  SetValue(ParameterIndexById(id), value);
}
void Animator::SetInteger(std::string_view name, int value) { SetFloat(name, static_cast<float>(value)); }
void Animator::SetInteger(int id, int value) { SetFloat(id, static_cast<float>(value)); }
void Animator::SetBool(std::string_view name, bool value) { SetFloat(name, value ? 1.0f : 0.0f); }
void Animator::SetBool(int id, bool value) { SetFloat(id, value ? 1.0f : 0.0f); }
// A trigger is an ordinary value of 1 that stays set until a transition testing it fires,
// ResetTrigger clears it, or Start restores the defaults.
void Animator::SetTrigger(std::string_view name) { SetFloat(name, 1.0f); }
void Animator::SetTrigger(int id) { SetFloat(id, 1.0f); }
void Animator::ResetTrigger(std::string_view name) { SetFloat(name, 0.0f); }
void Animator::ResetTrigger(int id) { SetFloat(id, 0.0f); }

float Animator::GetFloat(std::string_view name) const {
  // Unlike the setters, the getters do not take up the controller: before EnsureStarted has run
  // they return 0 even for a parameter with another default.
  const int i = ParameterIndex(name, true);
  return i < 0 ? 0.0f : rt_->values[i];
}
int Animator::GetInteger(std::string_view name) const { return math::ToInt(GetFloat(name)); }
bool Animator::GetBool(std::string_view name) const { return GetFloat(name) != 0; }
bool Animator::HasParameter(std::string_view name) const { return ParameterIndex(name, false) >= 0; }

int Animator::layerCount() const { return rt_->ctl ? static_cast<int>(rt_->ctl->layers.size()) : 0; }
int Animator::GetLayerIndex(std::string_view name) const { return rt_->ctl ? rt_->ctl->FindLayer(name) : -1; }
float Animator::GetLayerWeight(int layer) const {
  return layer >= 0 && layer < static_cast<int>(rt_->layers.size()) ? rt_->layers[layer].weight : 0.0f;
}
void Animator::SetLayerWeight(int layer, float weight) {
  EnsureStarted();
  // The weight of layer 0 is stored and reported, but Update plays that layer at full weight
  // whatever is set here.
  if (layer >= 0 && layer < static_cast<int>(rt_->layers.size())) rt_->layers[layer].weight = math::Clamp01(weight);
}

AnimatorStateInfo Animator::GetCurrentStateInfo(int layer) const {
  if (layer < 0 || layer >= static_cast<int>(rt_->layers.size())) return {};
  return InfoOf(*rt_, layer, rt_->layers[layer].current);
}

AnimatorStateInfo Animator::GetNextStateInfo(int layer) const {
  if (!IsInTransition(layer)) return {};
  return InfoOf(*rt_, layer, rt_->layers[layer].next);
}

bool Animator::IsInTransition(int layer) const {
  return layer >= 0 && layer < static_cast<int>(rt_->layers.size()) && rt_->layers[layer].inTransition;
}

bool Animator::HasState(int layer, std::string_view state) const {
  if (!rt_->ctl || layer < 0 || layer >= layerCount()) return false;
  return rt_->ctl->layers[layer].FindState(state) >= 0;
}

float Animator::ClipLength(std::string_view clip) const {
  // Looks in the assigned controller and not in the runtime, so clip lengths can be asked for
  // before the animator has started.
  const AnimatorController* c = controller.get();
  if (!c || clip.empty()) return 0;
  const int i = c->FindClip(clip);
  return i < 0 ? 0.0f : ClipSeconds(*c->clips[i]);
}

// Takes up the controller (when it changed) with fresh parameters and behaviours.
void Animator::EnsureStarted() {
  // Only the pointers are compared, so this is cheap enough to run at the head of each setter and
  // each update. A controller assigned straight to the field is picked up here on the next such
  // call.
  if (rt_->ctl == controller.asset) return;
  Runtime& rt = *rt_;
  rt.ctl = controller.asset;
  rt.values.clear();
  rt.layers.clear();
  rt.bindings.clear();
  rt.trackBinding.clear();
  rt.bound = false;
  behaviours_.clear();
  if (!rt.ctl) return;
  for (const ParameterDef& p : rt.ctl->parameters) rt.values.push_back(p.defaultValue);
  for (const LayerDef& l : rt.ctl->layers) {
    Runtime::Layer layer;
    layer.weight = l.weight;
    rt.layers.push_back(layer);
    // behaviours_ is indexed by layer and then by state in the controller's order, so a state
    // without behaviours still needs its empty list.
    auto& states = behaviours_.emplace_back();
    for (const StateDef& s : l.states) {
      auto& list = states.emplace_back();
      for (const BehaviourSpec& spec : s.behaviours) {
        const StateBehaviourClass* cls = FindStateBehaviourClass(spec.className);
        if (!cls) continue;  // the loader has reported it
        // Each animator gets its own instance of a behaviour, with the fields of the spec read
        // into it, so behaviours can keep state per animator.
        auto b = cls->create();
        std::vector<FieldError> errors;
        ReadContext ctx;
        ctx.file = rt.ctl->file;
        ctx.errors = &errors;
        cls->fields->Read(b.get(), spec.fields, ctx);
        list.push_back(std::move(b));
      }
    }
  }
}

// Back to the default states and parameter values, as when first enabled.
void Animator::Start() {
  // Keeps the bindings, their rest pose and the behaviour instances. Since started becomes false
  // again, the next update enters the default states and sends their enter notices; no exit
  // notices are sent for the states dropped here.
  Runtime& rt = *rt_;
  if (!rt.ctl) return;
  for (size_t i = 0; i < rt.values.size(); ++i) rt.values[i] = rt.ctl->parameters[i].defaultValue;
  for (size_t i = 0; i < rt.layers.size(); ++i) {
    rt.layers[i] = Runtime::Layer{};
    rt.layers[i].weight = rt.ctl->layers[i].weight;
  }
}

void Animator::Rebind() {
  Runtime& rt = *rt_;
  // The new bindings take the present pose as their rest pose.
  rt.bindings.clear();
  rt.trackBinding.clear();
  rt.bound = false;
}

namespace {

// Walks the tracks of all the controller's clips, not just those playing, so the rest values are
// read before any clip has moved the object. It must run again after a change of controller, which
// is why EnsureStarted clears bound.
void Bind(Animator& animator, Runtime& rt) {
  rt.bound = true;
  rt.trackBinding.assign(rt.ctl->clips.size(), {});
  GameObject& root = animator.gameObject();
  for (size_t ci = 0; ci < rt.ctl->clips.size(); ++ci) {
    const Clip& clip = *rt.ctl->clips[ci];
    for (const ClipTrack& track : clip.tracks) {
      int index = -1;
      for (size_t bi = 0; bi < rt.bindings.size(); ++bi)
        if (SameTarget(rt.bindings[bi], track)) index = static_cast<int>(bi);
      if (index < 0) {
        Binding b;
        b.path = track.path;
        b.property = track.property;
        b.component = track.component;
        b.field = track.field;
        b.channels = static_cast<int>(track.channels.size());
        // Without a target the binding is still added, with an empty object, and BindingLive makes
        // sampling skip it.
        if (GameObject* target = FindBelow(root, track.path)) {
          b.object = target;
          Transform& t = target->transform();
          switch (track.property) {
            case TrackProperty::Position:
              b.target = &t;
              for (int i = 0; i < 3; ++i) b.base[i] = t.localPosition()[i];
              break;
            case TrackProperty::Rotation:
              b.target = &t;
              QuatToFloats(t.localRotation(), b.base);
              break;
            case TrackProperty::Scale:
              b.target = &t;
              for (int i = 0; i < 3; ++i) b.base[i] = t.localScale()[i];
              break;
            case TrackProperty::Active: b.base[0] = target->activeSelf() ? 1.0f : 0.0f; break;
            case TrackProperty::Enabled:
              if (Component* c = FindComponentNamed(*target, track.component)) {
                b.target = c;
                b.base[0] = c->enabled() ? 1.0f : 0.0f;
              }
              break;
            case TrackProperty::Field:
              if (Component* c = FindComponentNamed(*target, track.component)) {
                b.fieldEntry = c->componentClass().fields->Find(track.field);
                // target is set only when the field exists and its value can be turned into
                // numbers; otherwise the binding counts as dead.
                if (b.fieldEntry && ReadFieldBase(b, *c)) b.target = c;
              }
              break;
            case TrackProperty::Block:
              if (MeshRenderer* renderer = target->GetComponent<MeshRenderer>()) {
                b.target = renderer;
                const Vec4 v = renderer->propertyBlock().GetVector(track.field);
                for (int i = 0; i < 4; ++i) b.base[i] = v[i];
              }
              break;
          }
        }
        rt.bindings.push_back(std::move(b));
        index = static_cast<int>(rt.bindings.size()) - 1;
      }
      rt.trackBinding[ci].push_back(index);
    }
  }
}

// Checked at each sample because objects and components can be destroyed after binding. Active has
// no component of its own, so the object is enough.
bool BindingLive(const Binding& b) {
  if (!b.object) return false;
  if (b.property == TrackProperty::Active) return true;
  return static_cast<bool>(b.target);
}

void SampleClip(Runtime& rt, int clipIndex, float normalized, float weight) {
  if (weight <= 0) return;
  const Clip& clip = *rt.ctl->clips[clipIndex];
  const float length = ClipSeconds(clip);
  // A looping clip wraps, so a normalised time of exactly 1 shows its first moment; any other clip
  // holds its last pose beyond 1 and its first below 0.
  const float time = clip.loop ? Frac(normalized) * length : std::min(std::max(normalized, 0.0f), 1.0f) * length;
  const std::vector<int>& map = rt.trackBinding[clipIndex];
  float sample[4];
  for (size_t j = 0; j < clip.tracks.size(); ++j) {
    Binding& b = rt.bindings[map[j]];
    if (!BindingLive(b)) continue;
    const ClipTrack& track = clip.tracks[j];
    const int n = std::min<int>(4, static_cast<int>(track.channels.size()));
    track.Sample(time, sample);
    if (!b.inLayer) {
      b.inLayer = true;
      std::fill(std::begin(b.acc), std::end(b.acc), 0.0f);
      b.layerWeight = 0;
      rt.layerTouched.push_back(map[j]);
    }
    if (b.property == TrackProperty::Rotation) {
      // Rotation tracks hold Euler angles, but the sum is made of quaternions, because averaging
      // angles would go wrong across the wrap at a full turn.
      Quat q = math::Euler(Vec3(sample[0], sample[1], sample[2]));
      // Keep every sample on the same side as the running sum, so blends take the short way.
      const Quat sum = FloatsToQuat(b.acc);
      if (glm::dot(sum, q) < 0) q = -q;
      float f[4];
      QuatToFloats(q, f);
      for (int i = 0; i < 4; ++i) b.acc[i] += weight * f[i];
    } else {
      for (int i = 0; i < n; ++i) b.acc[i] += weight * sample[i];
    }
    b.layerWeight += weight;
  }
}

void SampleState(Runtime& rt, const StateDef& state, float normalized, float weight) {
  if (state.clip >= 0) {
    SampleClip(rt, state.clip, normalized, weight);
    return;
  }
  if (!state.IsBlend()) return;
  std::vector<float>& w = rt.weights;
  // w refers to the buffer shared through rt.weights, so nothing called from the loop below may
  // compute another blend; SampleClip does not.
  BlendWeights(state, BlendPoint(state, rt.values), w);
  for (size_t i = 0; i < w.size(); ++i) SampleClip(rt, state.motions[i].clip, normalized, weight * w[i]);
}

// Folds one layer's samples over what the layers below it made.
void MixLayer(Runtime& rt, float layerWeight) {
  for (int bi : rt.layerTouched) {
    Binding& b = rt.bindings[bi];
    b.inLayer = false;
    if (b.layerWeight <= 0) continue;
    // A clip that covers a property with only part of the layer's weight moves it only that far.
    // With 0 below, a sample of 8 at weight 0.25 and a full layer, mixed is 8, f is 0.25 and the
    // result is 2; the rest comes from the layers below or the rest pose.
    const float f = layerWeight * std::min(b.layerWeight, 1.0f);
    if (b.property == TrackProperty::Rotation) {
      const Quat mixed = glm::normalize(FloatsToQuat(b.acc));
      // Rotations are summed with their weights, so the sum is brought back to unit length before
      // it is used as a rotation.
      QuatToFloats(glm::slerp(FloatsToQuat(b.result), mixed, f), b.result);
    } else {
      for (int i = 0; i < b.channels && i < 4; ++i) {
        const float mixed = b.acc[i] / b.layerWeight;
        b.result[i] = b.result[i] + (mixed - b.result[i]) * f;
      }
    }
    b.touched = true;
  }
  rt.layerTouched.clear();
}

void WriteBinding(Binding& b) {
  GameObject* object = b.object.Get();
  if (!object) return;
  switch (b.property) {
    case TrackProperty::Position: {
      const Vec3 p(b.result[0], b.result[1], b.result[2]);
      // Setters are called only on a real difference, here and in the cases below, so a pose that
      // stands still causes no changes in the scene.
      if (object->transform().localPosition() != p) object->transform().SetLocalPosition(p);
      break;
    }
    case TrackProperty::Rotation: {
      const Quat q = glm::normalize(FloatsToQuat(b.result));
      if (object->transform().localRotation() != q) object->transform().SetLocalRotation(q);
      break;
    }
    case TrackProperty::Scale: {
      const Vec3 s(b.result[0], b.result[1], b.result[2]);
      if (object->transform().localScale() != s) object->transform().SetLocalScale(s);
      break;
    }
    case TrackProperty::Active: {
      const bool on = b.result[0] > 0.5f;
      if (object->activeSelf() != on) object->SetActive(on);
      break;
    }
    case TrackProperty::Enabled: {
      Component* c = b.target.Get();
      const bool on = b.result[0] > 0.5f;
      if (c && c->enabled() != on) c->SetEnabled(on);
      break;
    }
    case TrackProperty::Field: {
      Component* c = b.target.Get();
      if (!c) break;
      // Compares with the last value written from here, not with what the field holds now. A value
      // set by other code therefore stays until the animated one changes.
      if (b.hasWritten && std::equal(b.result, b.result + 4, b.lastWritten)) break;
      WriteField(b, *c);
      std::copy(b.result, b.result + 4, b.lastWritten);
      b.hasWritten = true;
      break;
    }
    case TrackProperty::Block: {
      auto* renderer = static_cast<MeshRenderer*>(b.target.Get());
      if (!renderer) break;
      // Only this property changes: what others set in the block stays.
      PropertyBlock block = renderer->GetPropertyBlock();
      if (b.channels == 1)
        block.SetFloat(b.field, b.result[0]);
      else
        block.SetVector(b.field, Vec4(b.result[0], b.result[1], b.result[2], b.channels == 4 ? b.result[3] : 1.0f));
      if (block == renderer->propertyBlock()) break;
      renderer->SetPropertyBlock(block);
      break;
    }
  }
}

// Events of one clip crossed between two normalised times.
void CollectEvents(Runtime& rt, int clipIndex, const Runtime::Playing& p) {
  const Clip& clip = *rt.ctl->clips[clipIndex];
  if (clip.events.empty()) return;
  const float length = ClipSeconds(clip);
  const float a = p.previous * length, b = p.normalized * length;
  // Played backwards, a clip fires no events. With no time passed only a state just entered can
  // fire, and then just the events at exactly its start time.
  if (b < a || (b == a && !p.fresh)) return;
  for (const ClipEvent& e : clip.events) {
    if (!clip.loop || length <= 0) {
      // The start of the span is left out because the update before included it as its end;
      // otherwise an event on the boundary would fire twice.
      if ((e.time > a || (p.fresh && e.time == a)) && e.time <= b) rt.events.push_back(&e);
      continue;
    }
    // Every k with a < k * length + e.time <= b (or == a when fresh).
    float k = std::ceil((a - e.time) / length);
    // With a loop of 1 s, an event at 0.2 and a step from 0.9 to 1.3, k starts at ceil(0.7) = 1
    // and the event fires at 1.2; the next, at 2.2, is past the end. The limit is per event and
    // per update.
    for (int fired = 0; fired < kMaxEventLoops; ++k) {
      const float at = k * length + e.time;
      if (at > b) break;
      if (at > a || (p.fresh && at == a)) {
        rt.events.push_back(&e);
        ++fired;
      }
    }
  }
}

void CollectStateEvents(Runtime& rt, const StateDef& state, const Runtime::Playing& p) {
  if (state.clip >= 0) {
    CollectEvents(rt, state.clip, p);
    return;
  }
  if (!state.IsBlend()) return;
  // Only the strongest motion of a blend calls its events: one footstep, not three.
  std::vector<float>& w = rt.weights;
  BlendWeights(state, BlendPoint(state, rt.values), w);
  // On a tie the first of the strongest motions is taken.
  const size_t best = std::max_element(w.begin(), w.end()) - w.begin();
  CollectEvents(rt, state.motions[best].clip, p);
}

void Advance(Runtime& rt, const LayerDef& def, Runtime::Playing& p, float seconds) {
  p.previous = p.normalized;
  if (p.state < 0) return;
  const StateDef& s = def.states[p.state];
  const float length = StateLength(rt, s);
  // Turns seconds into lengths of the state: 0.1 s at speed 1 in a state of 0.5 s adds 0.2. For a
  // blend the length is worked out afresh each time, so it follows the parameters.
  p.normalized += seconds * StateSpeed(rt, s) / (length > 0 ? length : kEmptyStateSeconds);
}

}  // namespace

// Starts a state at once, or blends to it when blendSeconds is above 0 and the layer has already
// started. The exit and enter notices are both queued now, at the start of a blend and not at its
// end. Callers must have checked both indices and must call SendNotices afterwards.
void Animator::Enter(int layer, int state, float normalizedTime, float blendSeconds) {
  Runtime& rt = *rt_;
  Runtime::Layer& l = rt.layers[layer];
  // During a blend, current was reported as left when the blend began, so the state being left now
  // is next.
  const Runtime::Playing leaving = l.inTransition ? l.next : l.current;
  if (l.started && leaving.state >= 0) rt.notices.push_back({false, layer, leaving.state, InfoOf(rt, layer, leaving)});
  Runtime::Playing entering;
  entering.state = state;
  // previous equals normalized, so events that lie before the starting point are not fired.
  entering.normalized = entering.previous = normalizedTime;
  entering.fresh = true;
  if (blendSeconds <= 0 || !l.started) {
    l.current = entering;
    l.inTransition = false;
  } else {
    if (l.inTransition) l.current = l.next;
    l.next = entering;
    l.inTransition = true;
    l.elapsed = 0;
    l.duration = blendSeconds;
  }
  l.started = true;
  rt.notices.push_back({true, layer, state, InfoOf(rt, layer, entering)});
}

// Exit and enter notices, in the order they arose; ones raised by a handler follow.
void Animator::SendNotices() {
  Runtime& rt = *rt_;
  // A handler that calls Play lands here while the outer call is still looping. Returning leaves
  // the new notices to that loop, which reads the size again at each step and so keeps the order.
  if (rt.sending) return;
  rt.sending = true;
  for (size_t i = 0; i < rt.notices.size() && IsAlive(); ++i) {
    // A copy, because a handler may queue more notices and the vector may then move its elements.
    const Runtime::Notice n = rt.notices[i];
    if (n.layer < static_cast<int>(behaviours_.size()) && n.state < static_cast<int>(behaviours_[n.layer].size())) {
      for (const auto& b : behaviours_[n.layer][n.state]) {
        if (n.enter)
          b->OnStateEnter(*this, n.info);
        else
          b->OnStateExit(*this, n.info);
      }
    }
    // The listeners are gathered as references first, since a handler may add or destroy
    // components of the object; one destroyed meanwhile is skipped.
    std::vector<Ref<Component>> listeners;
    for (const auto& c : gameObject().components())
      if (dynamic_cast<AnimatorListener*>(c.get())) listeners.emplace_back(c.get());
    for (auto& ref : listeners) {
      Component* c = ref.Get();
      if (!c) continue;
      auto* listener = dynamic_cast<AnimatorListener*>(c);
      if (n.enter)
        listener->OnAnimatorStateEnter(*this, n.info);
      else
        listener->OnAnimatorStateExit(*this, n.info);
    }
  }
  rt.notices.clear();
  rt.sending = false;
}

void Animator::Play(std::string_view state, int layer, float normalizedTime) {
  EnsureStarted();
  if (state.empty() || !rt_->ctl) return;
  if (layer < 0 || layer >= layerCount()) {
    WarnOnce("no layer " + std::to_string(layer));
    return;
  }
  const int s = rt_->ctl->layers[layer].FindState(state);
  if (s < 0) {
    WarnOnce("no state '" + std::string(state) + "' on layer " + std::to_string(layer));
    return;
  }
  // Enters the state even if it is already playing, which restarts it, and ends any blend under
  // way. Unless a handler is running, the notices go out before Play returns.
  Enter(layer, s, normalizedTime, 0);
  MarkHeld(layer);
  SendNotices();
}

// Without the hold, the next update would first move time on, and a state put at 0.5 would never
// be shown at exactly 0.5.
void Animator::MarkHeld(int layer) {
  Runtime::Layer& l = rt_->layers[layer];
  (l.inTransition ? l.next : l.current).hold = true;
}

// The order of the steps matters: notices come before sampling, so parameters set by handlers
// already count for this pose, and events come after writing, so their receivers see the new pose.
void Animator::Update(float seconds) {
  EnsureStarted();
  Runtime& rt = *rt_;
  if (!rt.ctl || !IsAlive()) return;
  if (!rt.bound) Bind(*this, rt);
  // The animator's own speed scales everything, blend times included, while a state's speed scales
  // only that state.
  const float dt = seconds * speed;

  // 1. Start layers that have not yet entered a state.
  for (size_t i = 0; i < rt.layers.size(); ++i) {
    const LayerDef& def = rt.ctl->layers[i];
    if (!rt.layers[i].started && !def.states.empty()) Enter(static_cast<int>(i), def.defaultState, 0, 0);
  }
  SendNotices();

  // 2. Move time on, then take the first transition that holds.
  for (size_t i = 0; i < rt.layers.size(); ++i) {
    Runtime::Layer& l = rt.layers[i];
    const LayerDef& def = rt.ctl->layers[i];
    if (l.current.state < 0) continue;
    if (!l.current.hold) Advance(rt, def, l.current, dt);
    if (l.inTransition && !l.next.hold) Advance(rt, def, l.next, dt);
    if (l.inTransition) {
      // A negative speed runs the states backwards but does not undo a blend.
      l.elapsed += std::max(dt, 0.0f);
      if (l.elapsed >= l.duration) {
        l.current = l.next;
        l.inTransition = false;
      }
      // While a blend runs, no transition is tested, so triggers set meanwhile stay set. The
      // update that completes the blend tests none either.
      continue;
    }
    const StateDef& state = def.states[l.current.state];
    const bool loops = StateLoops(rt, state);
    auto tryTransitions = [&](const std::vector<Transition>& list, bool anyState) {
      for (const Transition& t : list) {
        // Without this, an any-state transition whose conditions go on holding would restart its
        // own target again and again.
        if (anyState && !t.toSelf && t.to == l.current.state) continue;
        // A transition with neither an exit time nor conditions never fires; it would otherwise be
        // taken at once.
        if (!t.hasExitTime && t.conditions.empty()) continue;
        if (t.hasExitTime && !ExitReached(l.current, t.exitTime, loops)) continue;
        bool holds = true;
        for (const Condition& c : t.conditions) holds = holds && ConditionHolds(rt, c);
        if (!holds) continue;
        // A trigger is used up by the transition it fired.
        for (const Condition& c : t.conditions)
          if (rt.ctl->parameters[c.parameter].type == ParameterType::Trigger) rt.values[c.parameter] = 0;
        // The first match in list order wins and ends the search, so a layer takes at most one
        // transition per update. The new state is not moved on until the next update.
        Enter(static_cast<int>(i), t.to, t.offset, t.duration);
        return true;
      }
      return false;
    };
    // Transitions from any state go before those of the current one.
    if (!tryTransitions(def.anyState, true)) tryTransitions(state.transitions, false);
  }
  // Sent only after the loop over the layers, since a handler can start other states or destroy
  // this object.
  SendNotices();
  if (!IsAlive()) return;

  // 3. Sample every layer over the rest pose and write what changed.
  for (Binding& b : rt.bindings) {
    // Each update starts again from the rest pose, not from the last result, so partly weighted
    // layers do not build up from frame to frame.
    std::copy(b.base, b.base + 4, b.result);
    b.wasTouched = b.touched;
    b.touched = false;
  }
  rt.events.clear();
  for (size_t i = 0; i < rt.layers.size(); ++i) {
    Runtime::Layer& l = rt.layers[i];
    const LayerDef& def = rt.ctl->layers[i];
    const float layerWeight = i == 0 ? 1.0f : l.weight;
    if (l.current.state < 0) continue;
    const float blend = l.inTransition && l.duration > 0 ? math::Clamp01(l.elapsed / l.duration) : 1.0f;
    if (layerWeight > 0) {
      // The two weights add up to 1: 0.1 s into a blend of 0.4 s, the old state gets 0.75 and the
      // new one 0.25.
      SampleState(rt, def.states[l.current.state], l.current.normalized, l.inTransition ? 1 - blend : 1);
      if (l.inTransition) SampleState(rt, def.states[l.next.state], l.next.normalized, blend);
      MixLayer(rt, layerWeight);
    }
    // Outside the weight test: a layer faded to 0 still fires its events, and during a blend both
    // states do.
    CollectStateEvents(rt, def.states[l.current.state], l.current);
    if (l.inTransition) CollectStateEvents(rt, def.states[l.next.state], l.next);
    // Cleared only after sampling and collecting events, so a state put somewhere by Play keeps
    // both flags through one full update.
    l.current.fresh = l.current.hold = false;
    l.next.fresh = l.next.hold = false;
  }
  // A clip may switch off the animator's own object: later writes still go out.
  for (Binding& b : rt.bindings)
    if (b.touched || b.wasTouched) WriteBinding(b);

  // 4. Events, once the pose is written.
  std::vector<const ClipEvent*> events;
  // Moved to a local list, so that a receiver which gets this animator updated again cannot change
  // the list being walked.
  events.swap(rt.events);
  Ref<GameObject> self(&gameObject());
  for (const ClipEvent* e : events) {
    // A receiver may destroy the object, in which case the remaining events are dropped.
    if (!self) break;
    if (!self->SendMessage(e->method, e->argument)) WarnOnce("no component takes the event '" + e->method + "'");
  }
}

void Animator::OnCreate() { EnsureStarted(); }

void Animator::OnEnable() {
  EnsureStarted();
  // Enabling it during an animation pass adds it to the list but not to the copy being walked, so
  // it first runs in the next frame.
  app().Service<AnimationSystem>().AddAnimator(this);
}

void Animator::OnDisable() {
  // Either the app or the service may be absent; the animator then has no list to leave.
  if (world().HasApp())
    if (auto* system = app().FindService<AnimationSystem>()) system->RemoveAnimator(this);
  // With the flag set, states, times and parameters are kept, and playing goes on from there when
  // enabled again.
  if (keepStateOnDisable) return;
  Start();
}

void Animator::OnDestroy() {
  // Taking it off the list a second time, after OnDisable, finds no entry and does nothing.
  if (world().HasApp())
    if (auto* system = app().FindService<AnimationSystem>()) system->RemoveAnimator(this);
}

}  // namespace engine
