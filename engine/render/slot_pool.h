#pragma once
// Inside the render folder: objects kept in numbered slots, reached by handles whose
// generation tells a live object from a destroyed one. Freed slots are reused last
// freed first, so the same calls give the same handles on every run.
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/render/handles.h"

namespace engine {

template <class T, class Handle>
class SlotPool {
 public:
  Handle Add(T value) {
    uint32_t slot = 0;
    if (!free_.empty()) {
      slot = free_.back();
      free_.pop_back();
    } else {
      slot = uint32_t(slots_.size());
      slots_.emplace_back();
    }
    Slot& s = slots_[slot];
    s.value = std::move(value);
    return Handle{slot, s.generation};
  }

  T* Get(Handle handle) {
    if (handle.slot >= slots_.size()) return nullptr;
    Slot& s = slots_[handle.slot];
    return s.value && s.generation == handle.generation ? &*s.value : nullptr;
  }
  const T* Get(Handle handle) const { return const_cast<SlotPool*>(this)->Get(handle); }

  // The value taken out, for the caller to release; nullopt for a stale handle.
  std::optional<T> Remove(Handle handle) {
    T* value = Get(handle);
    if (!value) return std::nullopt;
    Slot& s = slots_[handle.slot];
    std::optional<T> taken = std::move(s.value);
    s.value.reset();
    ++s.generation;
    if (s.generation == 0) s.generation = 1;
    free_.push_back(handle.slot);
    return taken;
  }

  template <class F>
  void ForEach(F&& f) {
    for (Slot& s : slots_)
      if (s.value) f(*s.value);
  }

 private:
  struct Slot {
    std::optional<T> value;
    uint32_t generation = 1;
  };
  std::vector<Slot> slots_;
  std::vector<uint32_t> free_;
};

}  // namespace engine
