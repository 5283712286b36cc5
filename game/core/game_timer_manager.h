#pragma once
// One-shot timers on scaled time, each owned by a component:
//
//   ScriptlingExtents::ToInvokeDo(this, [this] { Explode(); }, 1.5f);
//   GameTimerManager::I().RemoveAllTimer(this);   // drop them all, unrun
//
// No timer advances while the time scale is 0. Timers of a destroyed owner are
// dropped at the next tick without running. There are no repeating timers: a
// repeat adds a new timer from its callback. Once warm (records and lists grown
// to the peak), adding, ticking and dropping allocate nothing, as long as the
// callbacks fit a function's small buffer (a pointer or two of captures).
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/base/ref.h"
#include "engine/scene/component.h"
#include "game/core/singleton.h"

struct TimerTask {
  float delayTime = 0;  // seconds still to wait
  std::function<void()> callback;
};

class GameTimerManager : public BMonoSingleton<GameTimerManager> {
 public:
  struct stRemoveInfo {
    TimerTask* task = nullptr;
    int64_t target = 0;  // the owner's instance id
    uint64_t list = 0;   // which of the owner's lists (a list dropped and made again is another)
  };

  // Runs `action` once, `t` seconds of scaled time from now (0 or less: at the next tick).
  void AddTimer(engine::Component* targer, float t, std::function<void()> action);
  // Drops every pending timer of `targer` unrun; inside one of its own callbacks,
  // its other timers do not run in the rest of that tick either.
  void RemoveAllTimer(const engine::Component* targer);
  // Advances every timer by `t` seconds; the manager runs it each frame.
  void UpdateTimer(float t);

  TimerTask* GetTaskFormPool();
  void ReturnToPool(TimerTask* task);

  size_t PendingCount(const engine::Component* owner) const;
  size_t OwnerCount() const { return GameTimers.size(); }

  // The world's hooks.
  void OnFrame() override;

 private:
  struct OwnerTimers {
    int64_t id = 0;  // the owner's instance id: the order of the map, never an address
    engine::Ref<engine::Component> owner;
    uint64_t list = 0;
    std::vector<TimerTask*> tasks;
  };
  OwnerTimers* FindOwner(int64_t id);
  void DropOwner(int64_t id);
  void FinishTick();

  std::vector<OwnerTimers> GameTimers;  // sorted by owner id
  std::vector<int64_t> Keys;
  std::vector<int64_t> emptyTimer;
  std::vector<stRemoveInfo> removes;
  std::vector<TimerTask*> TaskPools;
  std::vector<std::unique_ptr<TimerTask>> allTasks_;
  std::vector<std::vector<TimerTask*>> spareLists_;  // task lists of dropped owners, for reuse
  std::vector<TimerTask*> heldBack_;                 // dropped during a tick: freed when it ends
  uint64_t nextList_ = 1;
  bool ticking_ = false;
};
