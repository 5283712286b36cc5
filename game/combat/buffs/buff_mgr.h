#pragma once
// The buff factory, and the keeper of the buffs released at a point rather than on
// a unit (area blasts, buffs triggered by a buff without carrier). It survives
// scene switches; its buffs hold their units and effects by handles that go stale.
#include <memory>
#include <vector>

#include "engine/base/math.h"
#include "engine/physics/physics.h"
#include "engine/scene/game_object.h"
#include "game/combat/buffs/base_buff.h"
#include "game/core/singleton.h"

class BuffMgr : public BMonoSingleton<BuffMgr> {
 public:
  // Builds the buff of the row's kind for `parent` (null for a point), or none when
  // the carrier is not one of the row's targets or the kind is unknown.
  std::shared_ptr<BaseBuff> CreatBuff(std::shared_ptr<const TableBuff> buffcfg, engine::Vec3 initPos,
                                      engine::GameObject* parent, bool addToList);
  std::shared_ptr<BaseBuff> CreatBuff(int buffId, engine::Vec3 initPos, engine::GameObject* parent, bool addToList);
  static bool CheckTarget(const engine::GameObject* target, const std::vector<int32_t>& types);
  static std::vector<engine::Collider*> TypeFilter(const std::vector<engine::Collider*>& collection,
                                                   const std::vector<int32_t>& types);
  // Shuffles in place so that no item keeps its place (a list of two is reversed).
  template <class T>
  static std::vector<T>& SortRandom(std::vector<T>& collection);
  static int BuffLevelUP(uint32_t buffID);

  const std::vector<std::shared_ptr<BaseBuff>>& Buffs() const { return _buffList; }

  void OnFrame() override;

 private:
  std::vector<std::shared_ptr<BaseBuff>> _buffList;
  std::vector<std::shared_ptr<BaseBuff>> _removeList;
};

namespace BuffUtil {
int RandomBelow(int count);  // [0, count)
}

template <class T>
std::vector<T>& BuffMgr::SortRandom(std::vector<T>& collection) {
  for (size_t i = collection.size(); i-- > 1;) {
    const size_t j = static_cast<size_t>(BuffUtil::RandomBelow(static_cast<int>(i)));
    std::swap(collection[i], collection[j]);
  }
  return collection;
}
