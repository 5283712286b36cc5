#pragma once
// The ground-flip room: a challenge room without enemies whose floor tiles flip
// open under the vehicle. The first tile starts a countdown; every tile open in
// time completes the room, and a time-out closes them again, putting the player
// back at the start when he was still on the tiles.
//
// ChallengeLevelExtraItem is a placeholder in a level or room template that
// becomes at most one extra pick-up, chosen by weight within the level's caps.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/base/fields.h"
#include "engine/base/ref.h"
#include "engine/scene/component.h"
#include "game/levels/challenge/challenge_terrain_logic.h"

namespace engine {
class Animator;
class BoxCollider;
class Random;
class Collider;
class Transform;
namespace canvas {
class Label;
}
}  // namespace engine
class GroundflipController;

class ChallengeGroundflipTerrainLogic : public ChallengeTerrainLogic {
 public:
  enum class TerrainState : int32_t { Ready = 0, Active = 1, Fail = 2, Success = 3 };
  static void Describe(engine::Fields<ChallengeGroundflipTerrainLogic>& f);

  // --- Settings, from the room's template --------------------------------------------
  engine::Ref<engine::Animator> TimeCountAni;  // triggers "Start", "Fail" and "ToIdle"
  engine::Ref<engine::canvas::Label> TimeText;
  float FailTime = 0;             // seconds to open every tile
  float ResetTime = 0;            // seconds from a failure to the next attempt
  float ResetGroundflipTime = 0;  // seconds from a failure on the tiles to closing them
  engine::Ref<engine::Transform> ResetPos;
  engine::Ref<engine::Collider> CheckPlayerCollider;  // the tile area

  // --- State ---------------------------------------------------------------------------------
  TerrainState CurrentState = TerrainState::Ready;
  float ActiveTime = 0;
  std::vector<engine::Ref<GroundflipController>> AllGrounds;
  bool IsPlayerEnter = false;

  void OnGroundflipActive();
  void ActiveTerrain() override;
  void OnSuccess();
  void OnFail();
  void OnReset();
  void MovePlayer();
  void CheckPlayerEnter(int sort, engine::Collider& other);
  void CheckPlayerExit(int sort, engine::Collider& other);
  // The countdown's text: "0.00", with a leading "0" below ten seconds.
  static std::string FormatRemaining(float seconds);

  void OnStart() override;
  void OnFrame() override;

 private:
  void CloseAllTiles();
  engine::Ref<RangeCollider> CheckPlayerRangeCollider;
  bool lockedByFailure_ = false;  // this failure paused the battle and locked the player
};

template <>
struct engine::EnumNames<ChallengeGroundflipTerrainLogic::TerrainState> {
  static constexpr bool kDefined = true;
  using S = ChallengeGroundflipTerrainLogic::TerrainState;
  static constexpr std::pair<S, std::string_view> kNames[] = {
      {S::Ready, "Ready"}, {S::Active, "Active"}, {S::Fail, "Fail"}, {S::Success, "Success"}};
};

// One floor tile of the ground-flip room.
class GroundflipController : public engine::Component {
 public:
  static void Describe(engine::Fields<GroundflipController>& f);

  engine::Ref<engine::Animator> animator;  // its own when not set
  engine::Ref<ChallengeGroundflipTerrainLogic> Parent;
  bool IsActive = false;  // the tile is open

  // Plays the open or close animation; opening tells the room.
  void SetActive(bool isActive);
  void OnReset() { IsActive = false; }

  void OnCreate() override;
  void OnTriggerEnter(engine::Collider& other) override;
};

enum class ExtraItemType : int32_t {
  None = -1,
  SlotMachine = 0,
  WeaponAccessories = 1,
  Health = 2,
  Gold = 3,
  Max = 4,
};

template <>
struct engine::EnumNames<ExtraItemType> {
  static constexpr bool kDefined = true;
  static constexpr std::pair<ExtraItemType, std::string_view> kNames[] = {
      {ExtraItemType::None, "None"},
      {ExtraItemType::SlotMachine, "SlotMachine"},
      {ExtraItemType::WeaponAccessories, "WeaponAccessories"},
      {ExtraItemType::Health, "Health"},
      {ExtraItemType::Gold, "Gold"},
      {ExtraItemType::Max, "Max"},
  };
};

struct ExtraItem {
  ExtraItemType type = ExtraItemType::None;
  std::string mouldName;  // pool name of the pick-up's template
  int32_t probability = 0;
  static void Describe(engine::Fields<ExtraItem>& f);
};

class ChallengeLevelExtraItem : public engine::Component {
 public:
  static void Describe(engine::Fields<ChallengeLevelExtraItem>& f);

  std::vector<ExtraItem> items;

  // Draws one entry by weight among those still under their caps (kinds outside
  // the four capped ones always take part); the index into `items`, or -1.
  static int Choose(const std::vector<ExtraItem>& items, const std::array<int, 4>& counts,
                    const std::vector<int32_t>& caps, engine::Random& random);
  void DestroyObject();

  void OnStart() override;
};
