#pragma once
// The handler lists of widgets, controllers and the stage. Unlike the plain
// event, adding the same (owner, method) twice does nothing, so a window that
// wires its buttons on every show still runs each handler once. A handler
// whose owner (an Object) is gone is never called; handlers removed during a
// raise are skipped, handlers added during one wait for the next. A method may
// take the raise's arguments or none at all. Functions (lambdas) cannot be
// compared, so adding one twice adds it twice; remove them by owner.
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/base/event.h"
#include "engine/base/ref.h"

namespace engine::widgets {

template <class... Args>
class Handlers {
 public:
  Handlers() = default;
  Handlers(const Handlers&) = delete;
  Handlers& operator=(const Handlers&) = delete;

  template <class T, class... Params>
  void Add(T* owner, void (T::*method)(Params...)) {
    if (Contains(owner, method)) return;
    Entry entry = MakeEntry(owner);
    entry.method = detail::MethodKey::Of(method);
    entry.keyed = true;
    if constexpr (sizeof...(Params) == 0)
      entry.call = std::make_shared<const Function>([owner, method](Args...) { (owner->*method)(); });
    else
      entry.call = std::make_shared<const Function>([owner, method](Args... args) { (owner->*method)(args...); });
    entries_.push_back(std::move(entry));
  }
  // A function that belongs to `owner` (may be null: then it lives until removed or cleared).
  template <class T, class F>
  void Add(T* owner, F&& function) {
    Entry entry = MakeEntry(owner);
    if constexpr (std::is_invocable_v<F, Args...>)
      entry.call = std::make_shared<const Function>(std::forward<F>(function));
    else
      entry.call = std::make_shared<const Function>([f = std::forward<F>(function)](Args...) { f(); });
    entries_.push_back(std::move(entry));
  }
  template <class F>
  void Add(F&& function) {
    Add(static_cast<Object*>(nullptr), std::forward<F>(function));
  }

  template <class T, class... Params>
  bool Contains(T* owner, void (T::*method)(Params...)) const {
    const auto key = detail::MethodKey::Of(method);
    for (const Entry& e : entries_)
      if (e.call && e.keyed && e.owner == owner && e.method == key) return true;
    return false;
  }
  template <class T, class... Params>
  bool Remove(T* owner, void (T::*method)(Params...)) {
    const auto key = detail::MethodKey::Of(method);
    for (Entry& e : entries_) {
      if (e.call && e.keyed && e.owner == owner && e.method == key) {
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
  size_t Count() const {
    size_t n = 0;
    for (const Entry& e : entries_) n += e.call && Live(e);
    return n;
  }
  bool Empty() const { return Count() == 0; }

  void Raise(Args... args) {
    ++raising_;
    const size_t count = entries_.size();
    for (size_t i = 0; i < count; ++i) {
      if (!entries_[i].call) continue;
      if (!Live(entries_[i])) {
        Drop(entries_[i]);
        continue;
      }
      const std::shared_ptr<const Function> call = entries_[i].call;
      (*call)(args...);
    }
    if (--raising_ == 0 && dropped_) Compact();
  }

 private:
  using Function = std::function<void(Args...)>;
  struct Entry {
    const void* owner = nullptr;
    detail::MethodKey method;
    bool keyed = false;
    Ref<Object> life;
    std::shared_ptr<const Function> call;
  };
  template <class T>
  static Entry MakeEntry(T* owner) {
    Entry entry;
    entry.owner = owner;
    if constexpr (std::is_base_of_v<Object, T>)
      if (owner) entry.life = Ref<Object>(static_cast<Object*>(owner));
    return entry;
  }
  static bool Live(const Entry& e) { return e.life.Key() == 0 || e.life.IsAlive(); }
  void Drop(Entry& e) {
    if (!e.call) return;
    e.call = nullptr;
    dropped_ = true;
  }
  void CompactUnlessRaising() {
    if (raising_ == 0 && dropped_) Compact();
  }
  void Compact() {
    std::erase_if(entries_, [](const Entry& e) { return !e.call; });
    dropped_ = false;
  }
  std::vector<Entry> entries_;
  int raising_ = 0;
  bool dropped_ = false;
};

}  // namespace engine::widgets
