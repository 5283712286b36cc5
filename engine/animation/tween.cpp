/*
 * Runs timed changes of values, delays and sequences of both from one hook in the world's frame.
 * Tweens holds the states and advances them in Tick; a Tween is only a weak handle, whose calls do
 * nothing once the state is freed. A single tween eases its elapsed time into a fraction and hands
 * that to its track, which blends and calls the setter. A sequence owns its children through its
 * steps and advances them itself, so Tick passes over them. Killing only clears a flag; the sweep
 * at the end of Tick drops the entry.
 */
#include "engine/animation/tween.h"

#include <algorithm>
#include <cmath>
#include <glm/gtx/easing.hpp>

#include "engine/scene/application.h"
#include "engine/scene/world.h"

namespace engine {

// Only the input is clamped to 0..1. The back and elastic curves leave that range on the way, so
// setters must accept values beyond both ends.
float Evaluate(Ease ease, float t) {
  t = math::Clamp01(t);
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::InQuad: return glm::quadraticEaseIn(t);
    case Ease::OutQuad: return glm::quadraticEaseOut(t);
    case Ease::InOutQuad: return glm::quadraticEaseInOut(t);
    case Ease::InCubic: return glm::cubicEaseIn(t);
    case Ease::OutCubic: return glm::cubicEaseOut(t);
    case Ease::InOutCubic: return glm::cubicEaseInOut(t);
    case Ease::InSine: return glm::sineEaseIn(t);
    case Ease::OutSine: return glm::sineEaseOut(t);
    case Ease::InOutSine: return glm::sineEaseInOut(t);
    case Ease::InBack: return glm::backEaseIn(t);
    case Ease::OutBack: return glm::backEaseOut(t);
    case Ease::InOutBack: return glm::backEaseInOut(t);
    case Ease::OutBounce: return glm::bounceEaseOut(t);
    case Ease::OutElastic: return glm::elasticEaseOut(t);
  }
  return t;
}

namespace detail {

// What a tween moves: read at the start, written on each tick.
struct Track {
  virtual ~Track() = default;
  virtual void Begin() = 0;
  virtual void Apply(float t) = 0;
  virtual void Reaim(const Vec4& to) = 0;
  virtual void SetFrom(float from) = 0;
};

// Not clamped, so an overshooting ease carries through: from 0 to 10 with t at 1.1 gives 11.
template <class V>
V Blend(const V& a, const V& b, float t) {
  return a + (b - a) * t;
}
template <>
Color Blend(const Color& a, const Color& b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
template <>
Quat Blend(const Quat& a, const Quat& b, float t) {
  // Takes the shorter way round, as glm::slerp flips the sign of one end when the two lie in
  // opposite halves.
  return glm::slerp(a, b, t);
}

// Vec4 is the one form in which a new end value crosses the untyped Track interface; each type
// picks the parts it needs. A quaternion travels as x, y, z, w, while its constructor takes w
// first.
template <class V>
V FromVec4(const Vec4& v) {
  if constexpr (std::is_same_v<V, float>)
    return v.x;
  else if constexpr (std::is_same_v<V, Vec2>)
    return {v.x, v.y};
  else if constexpr (std::is_same_v<V, Vec3>)
    return {v.x, v.y, v.z};
  else if constexpr (std::is_same_v<V, Color>)
    return {v.x, v.y, v.z, v.w};
  else if constexpr (std::is_same_v<V, Quat>)
    return Quat(v.w, v.x, v.y, v.z);
  else
    return v;
}

template <class V>
struct ValueTrack : Track {
  std::function<V()> get;
  std::function<void(V)> set;
  V from{};
  V to{};
  bool hasFrom = false;
  void Begin() override {
    // A start value given through From stands; otherwise the getter is read now, when the tween
    // begins, and not when it was made.
    if (!hasFrom) from = get();
  }
  void Apply(float t) override { set(Blend(from, to, t)); }
  void Reaim(const Vec4& v) override {
    from = get();
    to = FromVec4<V>(v);
  }
  void SetFrom(float f) override {
    // Other value types ignore the call and still start from what the getter returns.
    if constexpr (std::is_same_v<V, float>) {
      from = f;
      hasFrom = true;
    }
  }
};

struct TweenState {
  Ref<Object> owner;
  bool owned = false;
  std::unique_ptr<Track> track;
  float duration = 0;
  float elapsed = 0;
  float delay = 0;
  Ease ease = Ease::OutQuad;
  bool realTime = false;
  int loops = 1;
  int loopsDone = 0;
  bool yoyo = false;
  bool started = false;
  bool active = true;
  std::function<void()> onComplete;
  std::function<void()> onUpdate;
  // A sequence: groups of steps run one after another.
  struct Step {
    std::vector<std::shared_ptr<TweenState>> tweens;
    float interval = 0;
    std::function<void()> callback;
  };
  bool isSequence = false;
  std::vector<Step> steps;
  size_t stepIndex = 0;
  float stepElapsed = 0;
  bool stepBegun = false;

  // An empty owner alone cannot tell a tween made without one from a tween whose owner has died;
  // the owned flag does.
  bool OwnerGone() const { return owned && !owner; }
  // Set when the tween is a step of a sequence, which then runs it.
  std::weak_ptr<TweenState> sequence;
  bool InSequence() const { return !sequence.expired() || sequenced; }
  bool SequenceAlive() const {
    auto s = sequence.lock();
    return s && s->active;
  }
  // Stays true after the sequence is freed, so that a former child is never run on its own by
  // Tick.
  bool sequenced = false;

  void Finish() {
    active = false;
    if (onComplete) {
      // Moved out first, so the callback runs at most once. The state is already inactive here, so
      // a Kill on it from inside the callback does nothing.
      auto callback = std::move(onComplete);
      callback();
    }
  }

  void JumpToEnd() {
    if (isSequence) {
      for (; stepIndex < steps.size(); ++stepIndex) {
        for (auto& t : steps[stepIndex].tweens) {
          if (!t->started && t->track) t->track->Begin();
          t->started = true;
          if (t->active) t->JumpToEnd();
        }
        // A step that has begun has already run its callback in AdvanceSequence; only the later
        // ones still owe theirs.
        if (steps[stepIndex].callback && !stepBegun) steps[stepIndex].callback();
        stepBegun = false;
      }
    } else if (track) {
      if (!started) track->Begin();
      started = true;
      // An even number of yoyo loops ends where it began: with 2 loops the second runs backwards,
      // so the final value is the start value. Endless loops land on the forward end.
      const bool backwards = yoyo && loops > 0 && (loops % 2 == 0);
      track->Apply(Evaluate(ease, backwards ? 0.0f : 1.0f));
    }
    Finish();
  }

  // Advances by `dt`; false once done.
  bool Advance(float dt) {
    if (!active) return false;
    if (OwnerGone()) {
      active = false;
      return false;
    }
    if (isSequence) return AdvanceSequence(dt);
    if (delay > 0) {
      delay -= dt;
      if (delay > 0) return true;
      // The part of the frame left after the delay goes to the motion: with 0.1 s of delay left
      // and a 0.25 s frame, the tween advances by 0.15 s.
      dt = -delay;
      delay = 0;
    }
    if (!started) {
      started = true;
      if (track) track->Begin();
    }
    elapsed += dt;
    const float t = duration <= 0 ? 1.0f : math::Clamp01(elapsed / duration);
    // Odd loops mirror the time before easing, so they retrace the forward path: a quarter of the
    // way back reads the curve at 0.75.
    const bool backwards = yoyo && (loopsDone % 2 == 1);
    if (track) track->Apply(Evaluate(ease, backwards ? 1.0f - t : t));
    if (onUpdate) onUpdate();
    if (!active) return false;  // killed by its own update callback
    if (t < 1.0f) return true;
    ++loopsDone;
    if (loops < 0 || loopsDone < loops) {
      // The overrun carries into the next loop: with a duration of 0.5, an elapsed time of 0.6
      // continues from 0.1. A zero duration would make fmod return NaN, hence the test.
      elapsed = duration > 0 ? std::fmod(elapsed, duration) : 0;
      return true;
    }
    Finish();
    return false;
  }

  bool AdvanceSequence(float dt) {
    while (stepIndex < steps.size()) {
      Step& step = steps[stepIndex];
      if (!stepBegun) {
        stepBegun = true;
        stepElapsed = 0;
        if (step.callback) step.callback();
        // The callback may have killed this sequence; its tweens must then not move.
        if (!active) return false;
      }
      bool running = false;
      // Children get the sequence's dt, so its choice of real or scaled time applies and their own
      // is not consulted. A child that was killed or lost its owner returns false and does not
      // hold the step up.
      for (auto& t : step.tweens)
        if (t->Advance(dt)) running = true;
      // The step lasts as long as its slowest part. An interval of 0.25 at 0.1 s a frame ends on
      // the third tick.
      if (step.interval > 0) {
        stepElapsed += dt;
        if (stepElapsed < step.interval) running = true;
      }
      if (running) return true;
      // This step ended within the frame; the next begins on the next tick.
      ++stepIndex;
      stepBegun = false;
      // After the last step the sequence finishes in this same tick; the comma expression calls
      // Finish and yields false.
      return stepIndex < steps.size() || (Finish(), false);
    }
    Finish();
    return false;
  }
};

}  // namespace detail

// ---- handle ------------------------------------------------------------------

bool Tween::IsActive() const {
  auto s = state_.lock();
  return s && s->active && !s->OwnerGone();
}

void Tween::Kill(bool complete) {
  auto s = state_.lock();
  if (!s || !s->active) return;
  if (complete)
    s->JumpToEnd();
  else
    s->active = false;
}

void Tween::ChangeEndValue(float to) { ChangeEndValue(Vec4(to, 0, 0, 0)); }
// The missing fourth part becomes 0, so on a Color tween this also aims alpha at 0.
void Tween::ChangeEndValue(Vec3 to) { ChangeEndValue(Vec4(to, 0)); }
void Tween::ChangeEndValue(Vec4 to) {
  auto s = state_.lock();
  if (!s || !s->active || !s->track) return;
  s->track->Reaim(to);
  // Keeps Advance from calling Begin, which could read the start value again. If a delay is still
  // running, the start is therefore the value at this call.
  s->started = true;
  s->elapsed = 0;
}

Tween& Tween::SetEase(Ease ease) {
  if (auto s = state_.lock()) s->ease = ease;
  return *this;
}
Tween& Tween::SetDelay(float seconds) {
  if (auto s = state_.lock()) s->delay = seconds;
  return *this;
}
Tween& Tween::SetRealTime(bool realTime) {
  if (auto s = state_.lock()) s->realTime = realTime;
  return *this;
}
Tween& Tween::SetLoops(int loops, bool yoyo) {
  if (auto s = state_.lock()) {
    s->loops = loops == 0 ? 1 : loops;
    s->yoyo = yoyo;
  }
  return *this;
}
Tween& Tween::OnComplete(std::function<void()> callback) {
  if (auto s = state_.lock()) s->onComplete = std::move(callback);
  return *this;
}
Tween& Tween::OnUpdate(std::function<void()> callback) {
  if (auto s = state_.lock()) s->onUpdate = std::move(callback);
  return *this;
}
Tween& Tween::From(float from) {
  if (auto s = state_.lock(); s && s->track) s->track->SetFrom(from);
  return *this;
}
float Tween::Duration() const {
  auto s = state_.lock();
  return s ? s->duration : 0;
}
float Tween::Elapsed() const {
  auto s = state_.lock();
  return s ? s->elapsed : 0;
}

// ---- system ------------------------------------------------------------------

Tweens::Tweens(Application& app) : Tweens(app.world()) {}

Tweens::Tweens(World& world) : world_(&world) {
  world_->AddHook(
      Phase::Routines, this, [this] { Tick(world_->clock().frameTime, world_->clock().realFrameTime); }, -100);
}

Tweens::~Tweens() {
  if (world_) world_->RemoveHooks(this);
}

Tween Tweens::Add(std::shared_ptr<detail::TweenState> state, const Object* owner) {
  if (owner) {
    state->owner = Ref<Object>(const_cast<Object*>(owner));
    state->owned = true;
  }
  (ticking_ ? added_ : tweens_).push_back(state);
  return Tween(state);
}

namespace {
template <class V>
std::shared_ptr<detail::TweenState> MakeValueTween(std::function<V()> get, std::function<void(V)> set, V to,
                                                   float duration) {
  auto state = std::make_shared<detail::TweenState>();
  auto track = std::make_unique<detail::ValueTrack<V>>();
  track->get = std::move(get);
  track->set = std::move(set);
  track->to = to;
  state->track = std::move(track);
  state->duration = duration;
  return state;
}
}  // namespace

Tween Tweens::To(const Object* owner, std::function<float()> get, std::function<void(float)> set, float to,
                 float duration) {
  return Add(MakeValueTween<float>(std::move(get), std::move(set), to, duration), owner);
}
Tween Tweens::To(const Object* owner, std::function<Vec2()> get, std::function<void(Vec2)> set, Vec2 to,
                 float duration) {
  return Add(MakeValueTween<Vec2>(std::move(get), std::move(set), to, duration), owner);
}
Tween Tweens::To(const Object* owner, std::function<Vec3()> get, std::function<void(Vec3)> set, Vec3 to,
                 float duration) {
  return Add(MakeValueTween<Vec3>(std::move(get), std::move(set), to, duration), owner);
}
Tween Tweens::To(const Object* owner, std::function<Vec4()> get, std::function<void(Vec4)> set, Vec4 to,
                 float duration) {
  return Add(MakeValueTween<Vec4>(std::move(get), std::move(set), to, duration), owner);
}
Tween Tweens::To(const Object* owner, std::function<Color()> get, std::function<void(Color)> set, Color to,
                 float duration) {
  return Add(MakeValueTween<Color>(std::move(get), std::move(set), to, duration), owner);
}
Tween Tweens::To(const Object* owner, std::function<Quat()> get, std::function<void(Quat)> set, Quat to,
                 float duration) {
  return Add(MakeValueTween<Quat>(std::move(get), std::move(set), to, duration), owner);
}

// Has no track: time merely runs out and Finish calls the callback. Completing it early through
// Kill(true) therefore calls the callback at once.
Tween Tweens::Delay(const Object* owner, float seconds, std::function<void()> callback) {
  auto state = std::make_shared<detail::TweenState>();
  state->duration = seconds;
  state->ease = Ease::Linear;
  state->onComplete = std::move(callback);
  return Add(state, owner);
}

Tweens::Sequence Tweens::MakeSequence(const Object* owner) {
  auto state = std::make_shared<detail::TweenState>();
  state->isSequence = true;
  Sequence sequence;
  sequence.tween_ = Add(state, owner);
  return sequence;
}

Tweens::Sequence& Tweens::Sequence::Append(Tween tween) {
  auto seq = tween_.state_.lock();
  auto child = tween.state_.lock();
  if (!seq || !child) return *this;
  // The child stays in the system's own list, where these marks make Tick skip it. Append it
  // before the next tick, or it starts running by itself.
  child->sequence = seq;
  child->sequenced = true;
  seq->steps.push_back({{child}, 0, nullptr});
  return *this;
}

Tweens::Sequence& Tweens::Sequence::Join(Tween tween) {
  auto seq = tween_.state_.lock();
  auto child = tween.state_.lock();
  if (!seq || !child) return *this;
  child->sequence = seq;
  child->sequenced = true;
  // With no step to run beside, it opens the first one. After an interval or a callback it shares
  // that step, and a callback there runs before the tween moves.
  if (seq->steps.empty())
    seq->steps.push_back({{child}, 0, nullptr});
  else
    seq->steps.back().tweens.push_back(child);
  return *this;
}

Tweens::Sequence& Tweens::Sequence::AppendInterval(float seconds) {
  if (auto seq = tween_.state_.lock()) seq->steps.push_back({{}, seconds, nullptr});
  return *this;
}

Tweens::Sequence& Tweens::Sequence::AppendCallback(std::function<void()> callback) {
  if (auto seq = tween_.state_.lock()) seq->steps.push_back({{}, 0, std::move(callback)});
  return *this;
}

void Tweens::KillOwner(const Object* owner) {
  for (auto& t : tweens_)
    if (t->owned && t->owner.Get() == owner) t->active = false;
  for (auto& t : added_)
    if (t->owned && t->owner.Get() == owner) t->active = false;
}

size_t Tweens::ActiveCount() const {
  size_t n = 0;
  for (const auto& t : tweens_)
    if (t->active && !t->OwnerGone()) ++n;
  return n + added_.size();
}

void Tweens::Tick(float scaledSeconds, float realSeconds) {
  ticking_ = true;
  for (size_t i = 0; i < tweens_.size(); ++i) {
    auto state = tweens_[i];            // held: a callback may kill or add tweens
    if (state->InSequence()) continue;  // its sequence runs it
    state->Advance(state->realTime ? realSeconds : scaledSeconds);
  }
  ticking_ = false;
  // Children of a finished or killed sequence go too, as nothing would advance them any more.
  // Erasing waits until the walk is over, so indexes stay valid during it.
  std::erase_if(tweens_, [](const auto& t) { return !t->active || (t->InSequence() && !t->SequenceAlive()); });
  for (auto& t : added_) tweens_.push_back(std::move(t));
  added_.clear();
}

}  // namespace engine
