#pragma once
// The handler lists of widgets, controllers and the stage: the engine's event,
// except that adding the same (owner, method) twice does nothing, so a window
// that wires its buttons on every show still runs each handler once. As with
// the event, a handler whose owner (an Object) is gone is never called,
// handlers removed during a raise are skipped and handlers added during one
// wait for the next. A method or function may take the raise's arguments or
// none. Functions cannot be compared, so adding one twice adds it twice;
// remove them by owner.
#include <type_traits>
#include <utility>

#include "engine/base/event.h"

namespace engine::widgets {

template <class... Args>
class Handlers {
 public:
  template <class T, class... Params>
  void Add(T* owner, void (T::*method)(Params...)) {
    if (!event_.Contains(owner, method)) event_.Add(owner, method);
  }
  // A function that belongs to `owner`, or to nobody (then it lives until removed or cleared).
  template <class T, class F>
  void Add(T* owner, F&& function) {
    if constexpr (std::is_invocable_v<F, Args...>)
      event_.Add(owner, std::forward<F>(function));
    else
      event_.Add(owner, [f = std::forward<F>(function)](Args...) { f(); });
  }
  template <class F>
  void Add(F&& function) {
    Add(static_cast<Object*>(nullptr), std::forward<F>(function));
  }
  template <class T, class... Params>
  bool Contains(T* owner, void (T::*method)(Params...)) const {
    return event_.Contains(owner, method);
  }
  template <class T, class... Params>
  bool Remove(T* owner, void (T::*method)(Params...)) {
    return event_.Remove(owner, method);
  }
  void RemoveOwner(const void* owner) { event_.RemoveOwner(owner); }
  void Clear() { event_.Clear(); }
  size_t Count() const { return event_.Count(); }
  bool Empty() const { return event_.Empty(); }
  void Raise(Args... args) { event_.Raise(std::forward<Args>(args)...); }

 private:
  Event<Args...> event_;
};

}  // namespace engine::widgets
