#pragma once
// Resumable routines: waiting reads top to bottom.
//
//   engine::Routine SceneMgr::StartLoadScene(std::string name) {
//     auto load = world().LoadSceneAsync(name);
//     co_await load;
//     co_await engine::Seconds(1);
//   }
//   ...
//   StartRoutine("StartLoadScene", StartLoadScene(sceneName));
//
// Write routines as member functions that take their arguments by value: a
// lambda's captures do not survive its first wait. A routine runs at once up to
// its first wait; a wait of 0 or less lasts one frame. It ends when its owner
// (the component that started it) is deactivated or destroyed, when stopped by
// name, or when it returns.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

#include "engine/base/waitable.h"

namespace engine {

struct RoutineWait {
  enum class Kind { None, Frame, ScaledSeconds, RealSeconds, Predicate, Operation, Routine };
  Kind kind = Kind::None;
  double seconds = 0;
  double until = 0;  // filled in by the scheduler from `seconds`
  std::function<bool()> predicate;
  std::shared_ptr<const Waitable> operation;
  uint64_t routine = 0;
};

class Routine {
 public:
  struct promise_type {
    RoutineWait wait;
    std::exception_ptr exception;
    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { exception = std::current_exception(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle handle) : handle_(handle) {}
  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (handle_) handle_.destroy();
  }
  // The scheduler takes the coroutine over.
  Handle Release() { return std::exchange(handle_, {}); }

 private:
  Handle handle_;
};

namespace detail {
struct WaitAwaiter {
  RoutineWait wait;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) noexcept { h.promise().wait = std::move(wait); }
  void await_resume() const noexcept {}
};
}  // namespace detail

// Until the next frame.
inline detail::WaitAwaiter NextFrame() { return {{RoutineWait::Kind::Frame}}; }
// Scaled seconds: stands still while the game is paused.
inline detail::WaitAwaiter Seconds(double seconds) {
  RoutineWait w;
  w.kind = RoutineWait::Kind::ScaledSeconds;
  w.seconds = seconds;
  return {std::move(w)};
}
// Real seconds: runs on while paused.
inline detail::WaitAwaiter RealSeconds(double seconds) {
  RoutineWait w;
  w.kind = RoutineWait::Kind::RealSeconds;
  w.seconds = seconds;
  return {std::move(w)};
}
// Checked once a frame, from the next frame on.
inline detail::WaitAwaiter Until(std::function<bool()> predicate) {
  RoutineWait w;
  w.kind = RoutineWait::Kind::Predicate;
  w.predicate = std::move(predicate);
  return {std::move(w)};
}
inline detail::WaitAwaiter WaitFor(std::shared_ptr<const Waitable> operation) {
  RoutineWait w;
  w.kind = RoutineWait::Kind::Operation;
  w.operation = std::move(operation);
  return {std::move(w)};
}

// Names a started routine; awaiting it waits until it has ended.
class RoutineId {
 public:
  RoutineId() = default;
  explicit RoutineId(uint64_t id) : id_(id) {}
  uint64_t value() const { return id_; }
  explicit operator bool() const { return id_ != 0; }
  detail::WaitAwaiter operator co_await() const {
    RoutineWait w;
    w.kind = RoutineWait::Kind::Routine;
    w.routine = id_;
    return {std::move(w)};
  }

 private:
  uint64_t id_ = 0;
};

}  // namespace engine

namespace engine {
// `co_await operation;` for any shared Waitable (loads, requests).
template <class T>
requires std::is_base_of_v<Waitable, T> detail::WaitAwaiter operator co_await(const std::shared_ptr<T>& operation) {
  return WaitFor(operation);
}
}  // namespace engine
