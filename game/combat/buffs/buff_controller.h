#pragma once
// The buffs of one unit: admission (cooldown per kind, knock state, invincibility,
// exclusion, a buff already held), the list in force ticked every frame, look-ups,
// removal and the unit's named effect attach points.
//
// A buff's tick may kill its carrier, whose death clears this list under the
// tick: the tick walks by index, re-reading the count, and holds the buff it runs.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/math.h"
#include "engine/base/ref.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "game/combat/buffs/base_buff.h"

class BuffController : public engine::Component {
 public:
  static constexpr std::string_view kDefaultNodeName = "BuffNode";

  std::vector<engine::Ref<engine::GameObject>> BuffNodes;

  std::shared_ptr<BaseBuff> AddBuff(int buffId, float damage, engine::Vec3 position, float critRate, float crtiHurt,
                                    ReleaserType releaserType, float buffDuration,
                                    std::optional<engine::Vec3> BulletShootDir = std::nullopt);
  std::shared_ptr<BaseBuff> AddBuff(std::shared_ptr<const TableBuff> buffcfg, float damage, engine::Vec3 position,
                                    float critRate, float crtiHurt, ReleaserType releaserType, float buffDuration,
                                    std::optional<engine::Vec3> BulletShootDir = std::nullopt);
  void AddBuffs(const std::vector<int32_t>& buffs, float damage, engine::Vec3 position, float critRate, float crtiHurt,
                ReleaserType releaserType, std::optional<engine::Vec3> BulletShootDir = std::nullopt);
  // Passes a spreading Flame buff on to this unit.
  void AddBuff(const std::shared_ptr<BaseBuff>& buff);

  bool CheckBuffExist(BuffType type) const;
  bool CheckBuffExist(int id, ReleaserType releaserType, bool reset);
  std::shared_ptr<BaseBuff> GetBuffByType(BuffType type) const;
  std::shared_ptr<BaseBuff> GetBuffByID(int buffID) const;
  void RemoveBuffByID(int buffID);
  void RemoveBuffs(const std::vector<const TableBuff*>& buffs);
  void ClearAllBuff();
  bool CheckExclusionBuff(int buffID) const;
  bool CheckBuffColdDown(BuffType type) const;
  bool CheckBumpState(BuffType type) const;
  bool CheckIncomeType(BuffIncomeType type) const;
  void ExclusionOtherBuff(const BaseBuff& buff);
  void OnBuffGetHit();
  engine::Transform* GetNodeByName(std::string_view name) const;
  // The same, for a node the unit may well not have: none is no complaint.
  engine::Transform* FindNode(std::string_view name) const;
  // An effect at one of the attach points (AddEffectToBuffNode); none when either name is empty.
  engine::GameObject* AddEffect(std::string_view effect, std::string_view nodeName, bool isAttachToNode) const;

  const std::vector<std::shared_ptr<BaseBuff>>& Buffs() const { return _buffList; }
  // Seconds before a kind may be added again; none when it is not cooling down.
  std::optional<float> ColdDownLeft(BuffType type) const;

  void OnCreate() override;
  void OnFrame() override;
  static void Describe(engine::Fields<BuffController>& f);

 private:
  // Ends the first held buff with this ID and takes it out of the list at once.
  void EndAndRemoveFirst(int buffID);

  std::vector<std::shared_ptr<BaseBuff>> _buffList;
  std::vector<std::shared_ptr<BaseBuff>> _removeBuffs;
  std::map<BuffType, float> _buffColdDownDic;
  std::vector<BuffType> _buffColdDownTempList;
  std::map<std::string, engine::Ref<engine::GameObject>, std::less<>> Nodes;
  std::shared_ptr<BaseBuff> tempBuff;
  bool created_ = false;
  // While the list is cleared, the end triggers of the cleared buffs find no room.
  bool clearing_ = false;
};

// An effect from the effect pool at one of a unit's attach points: put under it with
// no offset (`attach`) or placed at it, at its scale, its particles restarted. None
// without a container; with the effect or the point missing, says so and hands back
// what the pool gave.
engine::GameObject* AddEffectToBuffNode(std::string_view effect, std::string_view nodeName,
                                        const BuffController* controller, bool attach);
