#pragma once
// The one event type of the program. Every handler is tied to an owner and is
// dropped with it: a handler whose owner (an Object) has been destroyed is never
// called again. Raising walks the handlers present when it began: handlers added
// meanwhile wait for the next raise, handlers removed meanwhile are skipped.
// Removal is by (owner, method), or by owner alone.
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/base/ref.h"

namespace engine {

namespace detail {
// Identity of a member function, comparable without calling it.
struct MethodKey {
  alignas(void*) unsigned char bytes[2 * sizeof(void*)] = {};
  bool operator==(const MethodKey& other) const { return std::memcmp(bytes, other.bytes, sizeof bytes) == 0; }
  template <class M>
  static MethodKey Of(M method) {
    static_assert(sizeof(M) <= sizeof(MethodKey::bytes));
    MethodKey key;
    std::memcpy(key.bytes, &method, sizeof(M));
    return key;
  }
};
}  // namespace detail

template <class... Args>
class Event {
 public:
  Event() = default;
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;
  Event(Event&&) = default;
  Event& operator=(Event&&) = default;

  // A member function of an owner; one taking no arguments ignores the raise's.
  // Objects are checked for life on each raise; other owners must remove
  // themselves before they go.
  template <class T, class... Params>
  void Add(T* owner, void (T::*method)(Params...)) {
    Entry entry;
    entry.owner = owner;
    entry.method = detail::MethodKey::Of(method);
    if constexpr (std::is_base_of_v<Object, T>) entry.life = Ref<Object>(static_cast<Object*>(owner));
    // A member function is called through a plain function: adding one allocates nothing.
    entry.invoke = &CallMethod<T, void (T::*)(Params...)>;
    entry.active = true;
    entries_.push_back(std::move(entry));
  }
  // A function that belongs to `owner` (removed with RemoveOwner, or by the owner's death).
  template <class T, class F>
  void Add(T* owner, F&& function) {
    Entry entry;
    entry.owner = owner;
    if constexpr (std::is_base_of_v<Object, T>) entry.life = Ref<Object>(static_cast<Object*>(owner));
    entry.call = std::make_shared<const Function>(std::forward<F>(function));
    entry.active = true;
    entries_.push_back(std::move(entry));
  }

  template <class T, class... Params>
  bool Contains(T* owner, void (T::*method)(Params...)) const {
    const auto key = detail::MethodKey::Of(method);
    for (const Entry& e : entries_)
      if (e.active && e.owner == owner && e.method == key) return true;
    return false;
  }

  // Removes the first handler of (owner, method); true when one was found.
  template <class T, class... Params>
  bool Remove(T* owner, void (T::*method)(Params...)) {
    const auto key = detail::MethodKey::Of(method);
    for (Entry& e : entries_) {
      if (e.active && e.owner == owner && e.method == key) {
        Drop(e);
        CompactUnlessRaising();
        return true;
      }
    }
    return false;
  }
  void RemoveOwner(const void* owner) {
    for (Entry& e : entries_)
      if (e.owner == owner) Drop(e);
    CompactUnlessRaising();
  }
  void Clear() {
    for (Entry& e : entries_) Drop(e);
    CompactUnlessRaising();
  }

  bool Empty() const {
    for (const Entry& e : entries_)
      if (e.active && Live(e)) return false;
    return true;
  }
  size_t Count() const {
    size_t n = 0;
    for (const Entry& e : entries_)
      if (e.active && Live(e)) ++n;
    return n;
  }

  void Raise(Args... args) {
    ++raising_;
    const size_t count = entries_.size();
    for (size_t i = 0; i < count; ++i) {
      if (!entries_[i].active) continue;
      if (!Live(entries_[i])) {
        Drop(entries_[i]);
        continue;
      }
      // Hold what is called: a handler may add handlers (reallocating the list) or remove itself.
      if (const auto invoke = entries_[i].invoke) {
        invoke(entries_[i].owner, entries_[i].method, args...);
        continue;
      }
      const std::shared_ptr<const Function> call = entries_[i].call;
      (*call)(args...);
    }
    if (--raising_ == 0 && dropped_) Compact();
  }
  void operator()(Args... args) { Raise(std::forward<Args>(args)...); }

 private:
  using Function = std::function<void(Args...)>;
  struct Entry {
    const void* owner = nullptr;
    detail::MethodKey method;
    Ref<Object> life;  // set when the owner is an Object
    // A member function's call, or else a function's.
    void (*invoke)(const void* owner, detail::MethodKey method, Args... args) = nullptr;
    std::shared_ptr<const Function> call;
    bool active = false;
  };
  template <class T, class M>
  static void CallMethod(const void* owner, detail::MethodKey key, Args... args) {
    M method;
    std::memcpy(&method, key.bytes, sizeof(M));
    T* self = static_cast<T*>(const_cast<void*>(owner));
    if constexpr (std::is_invocable_v<M, T*, Args...>)
      (self->*method)(args...);
    else
      (self->*method)();  // a method taking no arguments ignores the raise's
  }
  static bool Live(const Entry& e) { return e.life.Key() == 0 || e.life.IsAlive(); }
  void Drop(Entry& e) {
    if (!e.active) return;
    e.active = false;
    e.call = nullptr;
    dropped_ = true;
  }
  void CompactUnlessRaising() {
    if (raising_ == 0 && dropped_) Compact();
  }
  void Compact() {
    std::erase_if(entries_, [](const Entry& e) { return !e.active; });
    dropped_ = false;
  }
  std::vector<Entry> entries_;
  int raising_ = 0;
  bool dropped_ = false;
};

}  // namespace engine
