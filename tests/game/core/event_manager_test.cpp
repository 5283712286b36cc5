/*
 * Exercises the static event bus through listeners that append their names to one shared vector,
 * so that both the order and the number of calls can be compared. The tests register callbacks for
 * an event type, raise it and check the vector, which is cleared before a later raise is judged.
 * Listener's optional hook runs inside a callback, which lets a test change the listener list in
 * the middle of a raise. Payload types are part of the contract: the shape of a raise or a new
 * callback has to match what the event type already holds.
 */
#include <string>
#include <vector>

#include "core_fixture.h"
#include "game/core/event_manager.h"

namespace core_test {
namespace {

using BrindleUI::DelegateCallBack;
using BrindleUI::EventManager;
using BrindleUI::GameEventType;

struct Listener {
  // Not owned. Each test declares its vector before its listeners, so the vector outlives them.
  std::vector<std::string>* calls;
  std::string name;
  // Optional extra step, run after the name is recorded. It is tested before the call because
  // calling an empty std::function throws.
  std::function<void()> also;
  void OnEvent() {
    calls->push_back(name);
    if (also) also();
  }
  void OnMask(bool show) { calls->push_back(name + (show ? ":true" : ":false")); }
  // Makes a new delegate on each call, bound to this object's address. Two of them still count as
  // the same listener, which is what lets a removal name its target without keeping the original.
  // The listener must stay at its address while registered.
  DelegateCallBack<> Callback() { return DelegateCallBack<>(this, &Listener::OnEvent); }
};

struct Mask : engine::Component {
  std::vector<std::string>* calls = nullptr;
  void Show(bool) { calls->push_back("mask"); }
};

using EventBusTest = CoreTest;

TEST_F(EventBusTest, ChainRunsInOrderAndRemovalIsByObjectAndMethod) {
  std::vector<std::string> calls;
  Listener a{&calls, "A"}, b{&calls, "B"};
  EventManager::AddListenr(GameEventType::TokenExpChange, a.Callback());
  EventManager::AddListenr(GameEventType::TokenExpChange, b.Callback());
  EventManager::AddListenr(GameEventType::TokenExpChange, a.Callback());  // twice: runs twice
  EventManager::DispatchEvent(GameEventType::TokenExpChange);
  EXPECT_EQ(calls, (std::vector<std::string>{"A", "B", "A"}));

  // A callback kept in a variable and passed on is still the same (object, method).
  DelegateCallBack<> kept = b.Callback();
  EventManager::AddListenr(GameEventType::PlayerDataChanged, kept);
  // This was the only listener of the type, so its removal has to take the whole entry away and
  // not leave an empty chain.
  EventManager::RemoveListener(GameEventType::PlayerDataChanged, b.Callback());
  EXPECT_FALSE(EventManager::HasEntry(GameEventType::PlayerDataChanged));

  // Callbacks made afresh remove the registered ones, the last occurrence first.
  EventManager::RemoveListener(GameEventType::TokenExpChange, a.Callback());
  calls.clear();
  EventManager::DispatchEvent(GameEventType::TokenExpChange);
  // The chain was A, B, A. Dropping the last A leaves A, B, whereas dropping the first one would
  // have left B, A.
  EXPECT_EQ(calls, (std::vector<std::string>{"A", "B"}));
  EventManager::RemoveListener(GameEventType::TokenExpChange, a.Callback());
  EventManager::RemoveListener(GameEventType::TokenExpChange, b.Callback());
  EXPECT_FALSE(EventManager::HasEntry(GameEventType::TokenExpChange));
  calls.clear();
  // Raising a type whose entry is gone and removing from a type that never had one are both quiet
  // no-ops.
  EventManager::DispatchEvent(GameEventType::TokenExpChange);
  EventManager::RemoveListener(GameEventType::PlantActiveLevel, a.Callback());  // never listened to
  EXPECT_TRUE(calls.empty());
}

TEST_F(EventBusTest, ARaiseWalksItsSnapshotAndSkipsWhatWasRemovedMeanwhile) {
  std::vector<std::string> calls;
  Listener first{&calls, "first"}, closer{&calls, "closer"}, closed{&calls, "closed"}, late{&calls, "late"};
  // "first" removes itself; "closer" closes the window behind it and adds a newcomer.
  first.also = [&] { EventManager::RemoveListener(GameEventType::LevelInitEnd, first.Callback()); };
  closer.also = [&] {
    EventManager::RemoveListener(GameEventType::LevelInitEnd, closed.Callback());
    EventManager::AddListenr(GameEventType::LevelInitEnd, late.Callback());
  };
  EventManager::AddListenr(GameEventType::LevelInitEnd, first.Callback());
  EventManager::AddListenr(GameEventType::LevelInitEnd, closer.Callback());
  EventManager::AddListenr(GameEventType::LevelInitEnd, closed.Callback());
  EventManager::DispatchEvent(GameEventType::LevelInitEnd);
  // The raise started with first, closer, closed. The self-removal of "first" does not make the
  // walk miss "closer"; "closed" is gone before its turn comes; "late" is not in the snapshot and
  // waits for the next raise.
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "closer"}));
  calls.clear();
  // Keeps "closer" from registering "late" a second time during the next raise.
  closer.also = nullptr;
  EventManager::DispatchEvent(GameEventType::LevelInitEnd);
  EXPECT_EQ(calls, (std::vector<std::string>{"closer", "late"}));

  // A listener on a destroyed object is never called.
  engine::GameObject* object = world().CreateObject("MainUI");
  Mask* mask = object->AddComponent<Mask>();
  mask->calls = &calls;
  // This callback is still registered when its object is destroyed, so the raise itself has to
  // notice the dead component before calling through its pointer.
  EventManager::AddListenr(GameEventType::FocusLevel, DelegateCallBack<bool>(mask, &Mask::Show));
  world().Destroy(object);
  calls.clear();
  EventManager::DispatchEvent<bool>(GameEventType::FocusLevel, true);
  EXPECT_TRUE(calls.empty());
}

TEST_F(EventBusTest, PayloadShapeMustMatchAndClearDropsEverything) {
  std::vector<std::string> calls;
  Listener ui{&calls, "MainUI"};
  EventManager::AddListenr(GameEventType::ShowSceneUIMask, DelegateCallBack<bool>(&ui, &Listener::OnMask));
  EventManager::DispatchEvent<bool>(GameEventType::ShowSceneUIMask, true);
  EXPECT_EQ(calls, (std::vector<std::string>{"MainUI:true"}));
  EXPECT_THROW(EventManager::DispatchEvent(GameEventType::ShowSceneUIMask), BrindleUI::InvalidCastError);
  EXPECT_THROW(EventManager::AddListenr(GameEventType::ShowSceneUIMask, ui.Callback()), BrindleUI::InvalidCastError);
  // The refused callback must not have been added: the check comes before any change to the chain.
  EXPECT_EQ(EventManager::ListenerCount(GameEventType::ShowSceneUIMask), 1u);

  EventManager::AddListenr(GameEventType::GetCarSkin,
                           DelegateCallBack<uint32_t, uint32_t>([&](uint32_t car, uint32_t skin) {
                             calls.push_back(std::to_string(car) + "/" + std::to_string(skin));
                           }));
  // The explicit types make the payload two uint32_t, as registered, although the literals are
  // ints.
  EventManager::DispatchEvent<uint32_t, uint32_t>(GameEventType::GetCarSkin, 3, 4);
  EXPECT_EQ(calls.back(), "3/4");
  EventManager::ClearListenr();
  calls.clear();
  // Both raises use the shapes that matched before, so the silence comes from the clearing and not
  // from a mismatch.
  EventManager::DispatchEvent<bool>(GameEventType::ShowSceneUIMask, false);
  EventManager::DispatchEvent<uint32_t, uint32_t>(GameEventType::GetCarSkin, 1, 2);
  EXPECT_TRUE(calls.empty());
}

}  // namespace
}  // namespace core_test
