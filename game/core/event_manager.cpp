#include "game/core/event_manager.h"

namespace BrindleUI {

void EventManager::ClearListenr() {
  auto& dic = Bus().EventDic;
  // A raise in progress skips what was cleared, as with RemoveListener.
  for (auto& [type, chain] : dic)
    for (const auto& entry : *chain.entries) entry->removed = true;
  dic.clear();
}

size_t EventManager::ListenerCount(GameEventType eventType) {
  auto& dic = Bus().EventDic;
  auto it = dic.find(eventType);
  return it == dic.end() ? 0 : it->second.entries->size();
}

bool EventManager::HasEntry(GameEventType eventType) { return Bus().EventDic.count(eventType) != 0; }

}  // namespace BrindleUI
