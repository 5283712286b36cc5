#pragma once
// The game-wide publish-and-subscribe bus. Code that changes shared state raises
// an event; windows and map objects that show that state listen and refresh:
//
//   EventManager::AddListenr(GameEventType::TokenExpChange, DelegateCallBack<>(this, &TokenWin::OnTokenExpChange));
//   EventManager::DispatchEvent<bool>(GameEventType::ShowSceneUIMask, true);
//   EventManager::RemoveListener(GameEventType::TokenExpChange, DelegateCallBack<>(this, &TokenWin::OnTokenExpChange));
//
// Every event has one payload shape; listeners, removers and raisers must use it,
// or InvalidCastError is thrown and nothing changes. A raise runs the chain as it
// stood when the raise began, in the order added: listeners added meanwhile wait
// for the next raise. A listener removed meanwhile (a window closed by an earlier
// listener) is skipped, and so is one whose object has been destroyed. One bus
// lives in each Application.
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/base/event.h"
#include "engine/base/ref.h"
#include "game/core/singleton.h"

namespace BrindleUI {

enum class GameEventType : int32_t {
  None = -1,
  CreateItem = 0,
  DeleteItem = 1,
  ItemNumChanged = 2,
  ItemLevelChanged = 3,
  EquipItemLevelUp = 4,
  PlayerWeaponChanged = 5,
  PlayerDataChanged = 6,
  PlayerEquipChanged = 7,
  ShowSceneUIMask = 8,
  GetCarSkin = 9,
  TokenExpChange = 10,
  DriverDataChange = 11,
  SelectLevelStart = 12,
  SelectLevel = 13,
  FocusLevel = 14,
  SelectBonusLevel = 15,
  UnSelectBonusLevel = 16,
  LevelInitEnd = 17,
  SelectLastBonusLevel = 18,
  PlantRotateStart = 19,
  PlantActiveLevel = 20,
  Max = 21,
};

// A listener or raise whose payload shape is not the event's.
class InvalidCastError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

// A callback: an object and its method, or a plain function. Two callbacks made
// for the same object and method are equal, so a listener removes itself with a
// callback made afresh. A plain function equals only copies of itself.
template <class... Args>
class DelegateCallBack {
 public:
  DelegateCallBack() = default;
  template <class T>
  DelegateCallBack(T* target, void (T::*method)(Args...))
      : target_(target),
        method_(engine::detail::MethodKey::Of(method)),
        call_(std::make_shared<const Function>([target, method](Args... args) { (target->*method)(args...); })) {
    if constexpr (std::is_base_of_v<engine::Object, T>) life_ = engine::Ref<engine::Object>(target);
  }
  template <class F>
  requires(std::is_invocable_v<F, Args...> && !std::is_same_v<std::remove_cvref_t<F>, DelegateCallBack>)
      DelegateCallBack(F&& function)  // NOLINT(google-explicit-constructor): stands in for a function
      : call_(std::make_shared<const Function>(std::forward<F>(function))) {}

  explicit operator bool() const { return static_cast<bool>(call_); }
  void operator()(Args... args) const {
    if (call_) (*call_)(args...);
  }
  bool operator==(const DelegateCallBack& other) const {
    if (target_ || other.target_) return target_ == other.target_ && method_ == other.method_;
    return call_ == other.call_;
  }
  // False once the target object has been destroyed.
  bool TargetAlive() const { return life_.Key() == 0 || life_.IsAlive(); }

 private:
  using Function = std::function<void(Args...)>;
  const void* target_ = nullptr;
  engine::detail::MethodKey method_;
  engine::Ref<engine::Object> life_;
  std::shared_ptr<const Function> call_;
};

using GameEventTypeComparer = EnumKeyComparer<GameEventType>;

class EventManager {
 public:
  template <class... Args>
  static void AddListenr(GameEventType eventType, DelegateCallBack<Args...> delegateCallBack);
  template <class... Args>
  static void RemoveListener(GameEventType eventType, const DelegateCallBack<Args...>& delegateCallBack);
  // The payload types are named: DispatchEvent(e), DispatchEvent<bool>(e, true).
  template <class... Args>
  static void DispatchEvent(GameEventType eventType, std::type_identity_t<Args>... values);
  static void ClearListenr();

  // Listeners of an event now (0 when it has no entry).
  static size_t ListenerCount(GameEventType eventType);
  static bool HasEntry(GameEventType eventType);

 private:
  struct EntryBase {
    virtual ~EntryBase() = default;
    bool removed = false;  // taken out of the chain, maybe during a raise
  };
  template <class... Args>
  struct Entry final : EntryBase {
    explicit Entry(DelegateCallBack<Args...> c) : callback(std::move(c)) {}
    DelegateCallBack<Args...> callback;
  };
  using ChainList = std::vector<std::shared_ptr<EntryBase>>;
  struct Chain {
    std::type_index type;
    // Replaced, never changed in place, so a raise keeps walking the list it began with.
    std::shared_ptr<const ChainList> entries;
  };

 public:
  // The bus's state in one Application.
  struct State {
    std::map<GameEventType, Chain, GameEventTypeComparer> EventDic;
  };

 private:
  static State& Bus() { return engine::Application::Current().Service<State>(); }
  template <class... Args>
  static Chain* Find(GameEventType eventType) {
    auto& dic = Bus().EventDic;
    auto it = dic.find(eventType);
    if (it == dic.end()) return nullptr;
    if (it->second.type != std::type_index(typeid(DelegateCallBack<Args...>)))
      throw InvalidCastError("event listened to with another payload shape");
    return &it->second;
  }
};

template <class... Args>
void EventManager::AddListenr(GameEventType eventType, DelegateCallBack<Args...> delegateCallBack) {
  auto entry = std::make_shared<Entry<Args...>>(std::move(delegateCallBack));
  if (Chain* chain = Find<Args...>(eventType)) {
    auto longer = std::make_shared<ChainList>(*chain->entries);
    longer->push_back(std::move(entry));
    chain->entries = std::move(longer);
    return;
  }
  auto list = std::make_shared<ChainList>();
  list->push_back(std::move(entry));
  Bus().EventDic.emplace(eventType, Chain{std::type_index(typeid(DelegateCallBack<Args...>)), std::move(list)});
}

template <class... Args>
void EventManager::RemoveListener(GameEventType eventType, const DelegateCallBack<Args...>& delegateCallBack) {
  Chain* chain = Find<Args...>(eventType);
  if (!chain) return;
  const ChainList& list = *chain->entries;
  for (size_t i = list.size(); i-- > 0;) {
    if (!(static_cast<const Entry<Args...>&>(*list[i]).callback == delegateCallBack)) continue;
    list[i]->removed = true;
    auto shorter = std::make_shared<ChainList>(list);
    shorter->erase(shorter->begin() + static_cast<std::ptrdiff_t>(i));
    if (shorter->empty())
      Bus().EventDic.erase(eventType);
    else
      chain->entries = std::move(shorter);
    return;
  }
}

template <class... Args>
void EventManager::DispatchEvent(GameEventType eventType, std::type_identity_t<Args>... values) {
  Chain* chain = Find<Args...>(eventType);
  if (!chain) return;
  const std::shared_ptr<const ChainList> running = chain->entries;
  for (const auto& base : *running) {
    if (base->removed) continue;
    const auto& entry = static_cast<const Entry<Args...>&>(*base);
    if (!entry.callback.TargetAlive()) continue;
    entry.callback(values...);
  }
}

}  // namespace BrindleUI

// Names that no operation of the bus takes.
namespace GameEvent {
inline constexpr std::string_view StartBattle = "StartBattle";
inline constexpr std::string_view UICloseSelectNode = "UICloseSelectNode";
inline constexpr std::string_view UICheckGearInfo = "UICheckGearInfo";
inline constexpr std::string_view UISelectGear = "UISelectGear";
}  // namespace GameEvent

namespace Property {
// The payload of DriverDataChange.
struct DriverFlushData {
  int attackvalue = 0;
  int hpvalue = 0;
  int skillvalue = 0;
  bool isSklllLevelUp = false;
};
}  // namespace Property
