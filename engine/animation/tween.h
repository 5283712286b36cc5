#pragma once
// Tweens: values moved over time through a getter and a setter.
//
//   auto t = tweens.To(this, [this] { return weight; }, [this](float w) { weight = w; }, 1.0f, 0.5f);
//   t.SetEase(Ease::OutBack).OnComplete([this] { ... });
//
// A tween belongs to an owner and dies with it. Scaled time by default (it stands
// still when the game is paused), real time when asked. The default easing is
// quadratic ease-out. Several tweens may drive one value; the last to run wins
// the frame. A duration of 0 lands on the next tick.
#include <functional>
#include <memory>
#include <vector>

#include "engine/base/math.h"
#include "engine/base/ref.h"

namespace engine {

class Application;
class World;

enum class Ease {
  Linear,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InSine,
  OutSine,
  InOutSine,
  InBack,
  OutBack,
  InOutBack,
  OutBounce,
  OutElastic,
};
float Evaluate(Ease ease, float t);

namespace detail {
struct TweenState;
}

class Tween {
 public:
  Tween() = default;
  explicit Tween(std::shared_ptr<detail::TweenState> state) : state_(state) {}

  // Running (not yet complete or killed).
  bool IsActive() const;
  explicit operator bool() const { return IsActive(); }
  // Stops where it is; with `complete`, jumps to the end first and calls the end callback.
  void Kill(bool complete = false);
  void Complete() { Kill(true); }
  // Re-aims a running tween: a new end value, from the present value, with the
  // time left reset to the whole duration.
  void ChangeEndValue(float to);
  void ChangeEndValue(Vec3 to);
  void ChangeEndValue(Vec4 to);

  Tween& SetEase(Ease ease);
  Tween& SetDelay(float seconds);
  Tween& SetRealTime(bool realTime = true);
  // -1 loops for ever; `yoyo` plays every other loop backwards.
  Tween& SetLoops(int loops, bool yoyo = false);
  Tween& OnComplete(std::function<void()> callback);
  Tween& OnUpdate(std::function<void()> callback);
  // Starts from `from` instead of the value when it begins.
  Tween& From(float from);

  float Duration() const;
  float Elapsed() const;

 private:
  friend class Tweens;
  std::weak_ptr<detail::TweenState> state_;
};

class Tweens {
 public:
  explicit Tweens(Application& app);
  explicit Tweens(World& world);
  ~Tweens();
  Tweens(const Tweens&) = delete;
  Tweens& operator=(const Tweens&) = delete;

  // `owner` may be null (the tween then lives until it ends or is killed).
  Tween To(const Object* owner, std::function<float()> get, std::function<void(float)> set, float to, float duration);
  Tween To(const Object* owner, std::function<Vec2()> get, std::function<void(Vec2)> set, Vec2 to, float duration);
  Tween To(const Object* owner, std::function<Vec3()> get, std::function<void(Vec3)> set, Vec3 to, float duration);
  Tween To(const Object* owner, std::function<Vec4()> get, std::function<void(Vec4)> set, Vec4 to, float duration);
  Tween To(const Object* owner, std::function<Color()> get, std::function<void(Color)> set, Color to, float duration);
  Tween To(const Object* owner, std::function<Quat()> get, std::function<void(Quat)> set, Quat to, float duration);
  // Calls `callback` after `seconds`, as a tween (killable, pausable).
  Tween Delay(const Object* owner, float seconds, std::function<void()> callback);

  // A sequence of steps, each beginning (and reading its start value) when the
  // previous has ended. Build it, then it runs.
  class Sequence {
   public:
    Sequence& Append(Tween tween);
    Sequence& Join(Tween tween);  // runs alongside the last appended step
    Sequence& AppendInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> callback);
    Tween tween() const { return tween_; }

   private:
    friend class Tweens;
    Tween tween_;
  };
  Sequence MakeSequence(const Object* owner);

  // Kills every tween of `owner` (without completing them).
  void KillOwner(const Object* owner);
  size_t ActiveCount() const;

  // Advances every tween; called once a frame by the world.
  void Tick(float scaledSeconds, float realSeconds);

 private:
  Tween Add(std::shared_ptr<detail::TweenState> state, const Object* owner);
  World* world_ = nullptr;
  std::vector<std::shared_ptr<detail::TweenState>> tweens_;
  std::vector<std::shared_ptr<detail::TweenState>> added_;
  bool ticking_ = false;
};

}  // namespace engine
