#include "game/core/game_timer_manager.h"

#include <algorithm>

#include "engine/scene/world.h"

namespace {
template <class List>
auto LowerBound(List& list, int64_t id) {
  return std::lower_bound(list.begin(), list.end(), id, [](const auto& entry, int64_t key) { return entry.id < key; });
}
}  // namespace

GameTimerManager::OwnerTimers* GameTimerManager::FindOwner(int64_t id) {
  auto it = LowerBound(GameTimers, id);
  return it != GameTimers.end() && it->id == id ? &*it : nullptr;
}

size_t GameTimerManager::PendingCount(const engine::Component* owner) const {
  auto it = LowerBound(GameTimers, owner->InstanceId());
  return it != GameTimers.end() && it->id == owner->InstanceId() ? it->tasks.size() : 0;
}

TimerTask* GameTimerManager::GetTaskFormPool() {
  if (TaskPools.empty()) {
    allTasks_.push_back(std::make_unique<TimerTask>());
    return allTasks_.back().get();
  }
  TimerTask* task = TaskPools.back();
  TaskPools.pop_back();
  return task;
}

void GameTimerManager::ReturnToPool(TimerTask* task) {
  task->callback = nullptr;
  task->delayTime = 0;
  // A record dropped during a tick may still be in that tick's notes: hand it out
  // again only once the tick has finished with it.
  if (ticking_)
    heldBack_.push_back(task);
  else
    TaskPools.push_back(task);
}

void GameTimerManager::AddTimer(engine::Component* targer, float t, std::function<void()> action) {
  if (!targer) return;
  const int64_t id = targer->InstanceId();
  OwnerTimers* entry = FindOwner(id);
  if (!entry) {
    OwnerTimers made;
    made.id = id;
    made.owner = engine::Ref<engine::Component>(targer);
    made.list = nextList_++;
    if (!spareLists_.empty()) {
      made.tasks = std::move(spareLists_.back());
      spareLists_.pop_back();
    }
    entry = &*GameTimers.insert(LowerBound(GameTimers, id), std::move(made));
  }
  TimerTask* task = GetTaskFormPool();
  task->callback = std::move(action);
  task->delayTime = t;
  entry->tasks.push_back(task);
}

void GameTimerManager::DropOwner(int64_t id) {
  auto it = LowerBound(GameTimers, id);
  if (it == GameTimers.end() || it->id != id) return;
  for (TimerTask* task : it->tasks) ReturnToPool(task);
  it->tasks.clear();
  spareLists_.push_back(std::move(it->tasks));
  GameTimers.erase(it);
}

void GameTimerManager::RemoveAllTimer(const engine::Component* targer) {
  if (targer) DropOwner(targer->InstanceId());
}

void GameTimerManager::OnFrame() {
  if (!GameTimers.empty()) UpdateTimer(world().clock().frameTime);
}

void GameTimerManager::UpdateTimer(float t) {
  if (GameTimers.empty()) return;
  Keys.clear();
  emptyTimer.clear();
  removes.clear();
  for (const OwnerTimers& entry : GameTimers) Keys.push_back(entry.id);
  ticking_ = true;
  try {
    for (int64_t id : Keys) {
      OwnerTimers* entry = FindOwner(id);
      if (!entry) continue;
      if (!entry->owner) {
        emptyTimer.push_back(id);
        continue;
      }
      const uint64_t list = entry->list;
      // Callbacks may add or drop timers: find the owner again at every step.
      for (size_t i = 0;; ++i) {
        entry = FindOwner(id);
        if (!entry || entry->list != list || i >= entry->tasks.size()) break;
        TimerTask* task = entry->tasks[i];
        task->delayTime -= t;
        if (task->delayTime > 0) continue;
        removes.push_back({task, id, list});
        // Moved out first: the callback may drop this record and reuse the callable's slot.
        std::function<void()> callback = std::move(task->callback);
        task->callback = nullptr;
        if (callback) callback();
      }
    }
  } catch (...) {
    // The tasks that ran are still taken out, so none runs twice.
    FinishTick();
    throw;
  }
  FinishTick();
}

void GameTimerManager::FinishTick() {
  for (const stRemoveInfo& info : removes) {
    OwnerTimers* entry = FindOwner(info.target);
    if (!entry || entry->list != info.list) continue;  // its records went back with the drop
    auto it = std::find(entry->tasks.begin(), entry->tasks.end(), info.task);
    if (it == entry->tasks.end()) continue;
    entry->tasks.erase(it);
    ReturnToPool(info.task);
  }
  for (int64_t id : emptyTimer) DropOwner(id);
  // Owners whose last timer ran keep their (empty) list until they are destroyed or
  // add again, so an owner that repeats every tick costs no map changes.
  ticking_ = false;
  TaskPools.insert(TaskPools.end(), heldBack_.begin(), heldBack_.end());
  heldBack_.clear();
  removes.clear();
}
