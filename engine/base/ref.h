#pragma once
// Handles that know when they are stale.
//
// Every object that others may point at (scene objects, components, windows,
// widgets) derives from Object and owns a slot in one process-wide table. A Ref
// holds the slot's index and the generation it saw; destroying the object bumps
// the generation, so every Ref to it tests false at once, while the memory itself
// is freed later (at the end of the frame) by the object's owner. Following a
// dead Ref throws DeadReference: it never touches freed memory.
#include <cstdint>
#include <stdexcept>
#include <type_traits>

namespace engine {

class Object;

class DeadReference : public std::logic_error {
 public:
  DeadReference() : std::logic_error("followed a reference to a destroyed object") {}
};

namespace detail {
struct Slot {
  Object* object = nullptr;
  uint32_t generation = 1;
  uint32_t nextFree = 0;
};
// Slots live in fixed chunks that are never freed, so a Ref may outlive its
// object, its world and its application and still answer false safely.
class SlotTable {
 public:
  static constexpr uint32_t kChunkBits = 12;
  static constexpr uint32_t kChunkSize = 1u << kChunkBits;
  static constexpr uint32_t kMaxChunks = 1u << 14;
  static Slot& At(uint32_t index) { return chunks_[index >> kChunkBits][index & (kChunkSize - 1)]; }
  static uint32_t Acquire(Object* object);
  static void Release(uint32_t index);
  static uint32_t LiveCount();

 private:
  static Slot* chunks_[kMaxChunks];
};
}  // namespace detail

// Base of everything a Ref can point to. Not copyable: identity matters.
class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  // False from the moment the object is destroyed (its memory may live on briefly).
  bool IsAlive() const { return alive_; }
  // A number unique to this object for the whole run; never reused.
  int64_t InstanceId() const { return instanceId_; }

 protected:
  // Marks the object destroyed: every Ref to it goes stale now.
  void Invalidate();

 private:
  template <class T>
  friend class Ref;
  uint32_t slot_;
  uint32_t generation_;
  int64_t instanceId_;
  bool alive_ = true;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* object) {  // NOLINT(google-explicit-constructor): a Ref stands in for a pointer
    // Through the base: a class may give IsAlive a meaning of its own.
    if (object && static_cast<const Object*>(object)->IsAlive()) {
      const Object* base = object;
      index_ = base->slot_;
      generation_ = base->generation_;
    }
  }
  Ref(T& object) : Ref(&object) {}
  template <class U>
  requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : Ref(other.Get()) {}

  // The object, or null when it is gone.
  T* Get() const {
    if (generation_ == 0) return nullptr;
    const detail::Slot& slot = detail::SlotTable::At(index_);
    if (slot.generation != generation_) return nullptr;
    return static_cast<T*>(slot.object);
  }
  T* operator->() const { return &Follow(); }
  T& operator*() const { return Follow(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool IsAlive() const { return Get() != nullptr; }

  // Same object (two dead refs to the same object still compare equal).
  template <class U>
  bool operator==(const Ref<U>& other) const {
    return index_ == other.index_ && generation_ == other.generation_;
  }
  bool operator==(std::nullptr_t) const { return Get() == nullptr; }
  bool operator==(const T* other) const { return Get() == other; }

  template <class U>
  Ref<U> As() const {
    return Ref<U>(dynamic_cast<U*>(Get()));
  }
  void Reset() { index_ = generation_ = 0; }
  // A key for ordered containers that does not depend on addresses.
  uint64_t Key() const { return (uint64_t{index_} << 32) | generation_; }

 private:
  template <class U>
  friend class Ref;
  T& Follow() const {
    T* object = Get();
    if (!object) throw DeadReference();
    return *object;
  }
  uint32_t index_ = 0;
  uint32_t generation_ = 0;
};

}  // namespace engine
