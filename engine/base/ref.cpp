#include "engine/base/ref.h"

#include <atomic>

namespace engine {

namespace detail {

Slot* SlotTable::chunks_[SlotTable::kMaxChunks] = {};

namespace {
// Objects are made and destroyed on the main thread only; the table needs no lock.
uint32_t gFreeHead = 0;  // 0: no free slot (slot 0 is never handed out)
uint32_t gNextUnused = 1;
uint32_t gLive = 0;
}  // namespace

uint32_t SlotTable::Acquire(Object* object) {
  uint32_t index;
  if (gFreeHead != 0) {
    index = gFreeHead;
    gFreeHead = At(index).nextFree;
  } else {
    index = gNextUnused++;
    const uint32_t chunk = index >> kChunkBits;
    if (chunk >= kMaxChunks) throw std::length_error("too many live objects");
    if (!chunks_[chunk]) chunks_[chunk] = new Slot[kChunkSize];
  }
  Slot& slot = At(index);
  slot.object = object;
  slot.nextFree = 0;
  ++gLive;
  return index;
}

void SlotTable::Release(uint32_t index) {
  Slot& slot = At(index);
  slot.object = nullptr;
  // Generation 0 is reserved for "no object".
  if (++slot.generation == 0) slot.generation = 1;
  slot.nextFree = gFreeHead;
  gFreeHead = index;
  --gLive;
}

uint32_t SlotTable::LiveCount() { return gLive; }

}  // namespace detail

namespace {
std::atomic<int64_t> gNextInstanceId{1};
}

Object::Object() : instanceId_(gNextInstanceId++) {
  slot_ = detail::SlotTable::Acquire(this);
  generation_ = detail::SlotTable::At(slot_).generation;
}

Object::~Object() { Invalidate(); }

void Object::Invalidate() {
  if (!alive_) return;
  alive_ = false;
  detail::SlotTable::Release(slot_);
}

}  // namespace engine
