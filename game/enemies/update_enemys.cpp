// The spawn point, its AI gate and its background template loader.
#include "game/enemies/update_enemys.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/scene/application.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"
#include "game/core/blog.h"
#include "game/core/game_pool.h"
#include "game/core/mould_factory.h"
#include "game/core/scene_base.h"
#include "game/core/scene_mgr.h"
#include "game/core/scene_seams.h"
#include "game/core/scriptling_extents.h"
#include "game/data/data_cache.h"
#include "game/data/tables.h"
#include "game/enemies/enemy_controller.h"
#include "game/enemies/enemy_neighbours.h"

// ---- lives in the lists ---------------------------------------------------------

EnemyController* SpawnedLife::Live() const {
  // A controller can be reused for a new life, so the entry holds good only while its recorded
  // life is unfinished and still the controller's current one. Without the comparison, an old
  // entry would report the health of whoever uses the controller now.
  EnemyController* e = enemy.Get();
  return e && life && !life->over && e->Life() == life ? e : nullptr;
}
float SpawnedLife::CurHP() const {
  // The controller answers while this life lasts; afterwards the values left in the life record
  // do, so a finished entry still adds to the boss bar sums. An entry without a record gives 0.
  if (EnemyController* e = Live()) return e->CurHP();
  return life ? life->CurHP : 0;
}
float SpawnedLife::MaxHP() const {
  if (EnemyController* e = Live()) return e->MaxHP();
  return life ? life->MaxHP : 0;
}
float SpawnedLife::CurArmor() const {
  if (EnemyController* e = Live()) return e->CurArmor();
  return life ? life->CurArmor : 0;
}
float SpawnedLife::MaxArmor() const {
  if (EnemyController* e = Live()) return e->MaxArmor();
  return life ? life->MaxArmor : 0;
}
uint32_t SpawnedLife::EnemyID() const { return enemyID; }

void EnemyDropInfo::AddLootItem(uint32_t id, int32_t count) {
  // The two lists grow together: position i in one belongs to position i in the other, which is
  // how AttachDrops pairs them.
  if (!LootItemID) LootItemID.emplace();
  if (!LootItemCount) LootItemCount.emplace();
  LootItemID->push_back(id);
  LootItemCount->push_back(count);
}

// ---- counters ---------------------------------------------------------------------

float SpawnTally::KillTotal() const {
  // A point without a fixed plan uses the number spawned so far. Planned summons are added and the
  // enemies allowed to remain are taken off: 10 planned, 4 summons and 2 allowed to remain make
  // 12.
  const float spawned = UpdateThresholds > 0 ? static_cast<float>(UpdateThresholds) : std::trunc(allCount);
  return spawned + static_cast<float>(MaxSummonObjectCount) - static_cast<float>(remainEnemyCount);
}

void SpawnTally::GetKillProgress() {
  const float total = KillTotal();
  // Nothing to kill counts as done, never as a division by zero.
  progress = total > 0 ? (dieCount + dieCount2) / total : 1.0f;
}

int32_t SpawnTally::GetRemainEnemyCount() const {
  // With a total of 12 and 9 deaths over both counters, 3 remain.
  return static_cast<int32_t>(KillTotal()) - static_cast<int32_t>(std::trunc(dieCount + dieCount2));
}

bool SpawnTally::CheckKillEnough() const {
  // Without a kill target the answer is yes from the start, whatever the progress.
  return targetType == eKillTargetType::eKillTargetType_None || progress >= 1;
}

// ---- the point --------------------------------------------------------------------

void CircularSturct::Describe(engine::Fields<CircularSturct>& f) {
  f.Add("Radius", &CircularSturct::Radius);
  f.Add("center", &CircularSturct::center);
}

void UpdateEnemys::Describe(engine::Fields<UpdateEnemys>& f) {
  f.Base<engine::Component>();
  f.Add("InitEnemyCount", &UpdateEnemys::InitEnemyCount);
  f.Add("UpdateCondition", &UpdateEnemys::UpdateCondition);
  f.Add("UpdateCount", &UpdateEnemys::UpdateCount);
  // The published thresholds, remainder and target bind to settings fields, which OnCreate copies
  // into the tally. Later code reads the tally, so changing a settings field after that has no
  // effect here.
  f.Add("UpdateThresholds", &UpdateEnemys::settingsThresholds_);
  f.Add("IsLoadAsync", &UpdateEnemys::IsLoadAsync);
  f.Add("RefreshTime", &UpdateEnemys::RefreshTime);
  f.Add("ViewDistance", &UpdateEnemys::ViewDistance);
  f.Add("type", &UpdateEnemys::type);
  f.Add("ConditionValue", &UpdateEnemys::ConditionValue);
  f.Add("StopRefreshOtherObject", &UpdateEnemys::StopRefreshOtherObject);
  f.Add("NextRefreshObject", &UpdateEnemys::NextRefreshObject);
  f.Add("ranges", &UpdateEnemys::ranges);
  f.Add("summonRanges", &UpdateEnemys::summonRanges);
  f.Add("IsDestroyOnRefreshFinished", &UpdateEnemys::IsDestroyOnRefreshFinished);
  f.Add("NpcID", &UpdateEnemys::NpcID);
  f.Add("EnemyScale", &UpdateEnemys::EnemyScale);
  f.Add("EnemyYRotate", &UpdateEnemys::EnemyYRotate);
  f.Add("IsBoss", &UpdateEnemys::IsBoss);
  f.Add("EnemysParent", &UpdateEnemys::EnemysParent);
  f.Add("SequenceAddEnemy", &UpdateEnemys::SequenceAddEnemy);
  f.Add("remainEnemyCount", &UpdateEnemys::settingsRemain_);
  f.Add("targetType", &UpdateEnemys::settingsTarget_);
  EnemyNeighbours::DescribeCaptain(f);
}

void UpdateEnemys::OnCreate() {
  // The gate is optional and must sit on the same object; without it InitEnemy holds nobody back
  // for a condition.
  _BehaviorCondition = GetComponent<BehaviorCondition>();
  tally_->UpdateThresholds = settingsThresholds_;
  tally_->remainEnemyCount = settingsRemain_;
  tally_->targetType = settingsTarget_;
}

void UpdateEnemys::Init() {
  bool ready = true;
  if (NpcID <= 0) {
    BLog::LogError("刷怪点NPC ID不能为0 ObjectName:" + gameObject().name());
    ready = false;
  } else {
    m_EnemyCfg = Table::DataCache::Get<TableNpc>(static_cast<uint32_t>(NpcID));
    if (!m_EnemyCfg) {
      BLog::LogError("Npc配置表没找到!ID:" + std::to_string(NpcID) + " 刷怪点名称:" + gameObject().name());
      ready = false;
    }
  }
  // The objects to be activated later are switched off even when the configuration is bad, so they
  // do not start early beside a point that cannot spawn.
  for (const auto& next : NextRefreshObject)
    if (engine::GameObject* object = next.Get()) object->SetActive(false);
  if (!ready) return;

  SpawnTally& t = *tally_;
  t.MaxSummonObjectCount = 0;
  const bool countBoss = IsBoss && EnemyLevelHpRate > 0;
  if (countBoss) StartBossTotals();
  // One pass for each planned enemy: 3 planned, each summoning 2, give a MaxSummonObjectCount of
  // 6. With a threshold of 0 the loop does not run and the count stays 0.
  for (int32_t i = 0; i < t.UpdateThresholds; ++i) GetSummonCount(m_EnemyCfg);

  auto& loaded = WorldlingLoadAsync::loadedObjectDic();
  // A loader is needed only when no earlier load has recorded this model; otherwise the recorded
  // template is taken below.
  if (IsLoadAsync && !loaded.contains(m_EnemyCfg->NpcModel)) {
    WorldlingLoadAsync* load = gameObject().AddComponent<WorldlingLoadAsync>();
    load->ModelName = m_EnemyCfg->NpcModel;
    load->RefreshEnemyPoint = this;
    loader = load;
  }
  // A template already present is kept. Otherwise it is created at once, taken from the shared
  // map, or requested in the background; in the last case OnFrame holds back spawning until
  // m_EnemyModel is set.
  if (!m_EnemyModel) {
    if (!IsLoadAsync) {
      m_EnemyModel = GamePool::I().CreateObjectTemplate(m_EnemyCfg->NpcModel);
    } else if (auto found = loaded.find(m_EnemyCfg->NpcModel); found != loaded.end()) {
      m_EnemyModel = found->second;
    } else if (WorldlingLoadAsync* load = loader.Get()) {
      load->LoadObject();
    }
  }
  // This index is copied to each spawned enemy and later tells whether a summon or a death belongs
  // to this point.
  if (SceneBase* mode = SceneMgr::I().CurrentScene()) t.index = mode->GetEnemyLauncherIndex();
  EnemyNeighbours::TakeRowCaptain(*this, m_EnemyCfg->AICaptain);
  EnemyNeighbours::InitCaptain(*this);
}

void UpdateEnemys::GetSummonCount(const TableNpc* row) {
  // IDs and counts are read by the same position, so lists of different length are rejected as a
  // whole.
  if (!row || row->SummonIDs.empty() || row->SummonIDs.size() != row->SummonUpdateCount.size()) return;
  const bool countBoss = IsBoss && EnemyLevelHpRate > 0;
  for (size_t i = 0; i < row->SummonIDs.size(); ++i) {
    const TableNpc* summon = Table::DataCache::Get<TableNpc>(row->SummonIDs[i]);
    const int32_t c = row->SummonUpdateCount[i];
    if (!summon || c <= 0) continue;
    tally_->MaxSummonObjectCount += c;
    // Each copy brings its own summons: 2 copies that each summon 3 more add 2 + 2 * 3 = 8. The
    // recursion stops at rows without summons, so a chain in the table must not lead back to
    // itself.
    for (int32_t n = 0; n < c; ++n) {
      GetSummonCount(summon);
      if (countBoss) {
        MaxSplitBossHp += GetEnemyHp(*summon);
        MaxSplitBossArm += GetEnemyArm(*summon);
      }
    }
  }
}

// ---- each frame and step ---------------------------------------------------------------

void UpdateEnemys::CountDown() {
  if (type != eUpdateEnemysType::eUpdateEnemysType_Time || !bUpdateNextObjTime || NextRefreshObject.empty()) return;
  // ConditionValue itself is used up as the remaining time. The call that brings it to 0 or below
  // only subtracts; the next one switches the objects and clears the flag, so it happens once.
  if (ConditionValue > 0) {
    ConditionValue -= world().clock().frameTime;
    return;
  }
  OnNextObjectActive();
  bUpdateNextObjTime = false;
}

void UpdateEnemys::OnFrame() {
  // This call comes before the checks below, so the countdown goes on while the template is still
  // loading and after spawning has stopped.
  CountDown();
  SpawnTally& t = *tally_;
  if (!t.bUpdateEnemy || !m_EnemyModel) return;
  // Inited must still be false during the first batch: ExcuteUpdateEnemy then spawns directly
  // instead of queuing, and InitEnemy takes its first batch branch.
  if (!Inited) {
    ExcuteUpdateEnemy(InitEnemyCount);
    Inited = true;
  }
  // The levels were tuned with this countdown running twice a frame.
  CountDown();
  if (UpdateCondition > 0 && UpdateCount > 0) {
    // b counts enemies spawned or queued, and d is b less the deaths in dieCount. With a threshold
    // of 10, UpdateCondition 3, UpdateCount 2, b = 6 and 5 deaths, d is 1 and n = min(2, 2, 4) =
    // 2. The last term keeps the plan from being exceeded.
    const int32_t b = m_needAddCount + static_cast<int32_t>(std::trunc(t.allCount));
    if (b < t.UpdateThresholds) {
      const int32_t d = b - static_cast<int32_t>(std::trunc(t.dieCount));
      if (d < UpdateCondition) {
        const int32_t n = std::min({UpdateCondition - d, UpdateCount, t.UpdateThresholds - b});
        if (n > 0) {
          ExcuteUpdateEnemy(n);
          return;
        }
      }
    }
  }
  // Reached only when no refill was started in this frame, so the point does not destroy itself
  // with new enemies just queued.
  if (m_needAddCount == 0 && IsDestroyOnRefreshFinished && EnemyNeighbours::SquadIsEmpty(*this))
    world().Destroy(&gameObject());
}

void UpdateEnemys::OnPhysicsStep() {
  if (!tally_->bUpdateEnemy) return;
  if (m_needAddCount > 0) {
    // Queued enemies appear one at a time. With a RefreshTime of 1 and steps of 0.25, one comes
    // every fourth step; time beyond the interval is dropped, not carried over.
    updateTime += world().clock().physicsStep;
    if (updateTime >= RefreshTime) {
      AddEnemy();
      updateTime = 0;
      // A successful spawn raised allCount by one, so taking one off the queue keeps their sum,
      // which OnFrame compares with the threshold, unchanged.
      m_needAddCount -= 1;
    }
  }
  UpdateBossBar();
}

void UpdateEnemys::ExcuteUpdateEnemy(int32_t n) {
  // Nothing is spawned or queued without a table row, and AddEnemy relies on that when it reads
  // the row's ID.
  if (!m_EnemyCfg) return;
  if (Inited) {
    m_needAddCount += n;
    return;
  }
  for (int32_t i = 0; i < n; ++i) AddEnemy();
}

// ---- spawning ----------------------------------------------------------------------

void UpdateEnemys::AddEnemy() {
  // The pool is asked first and the template is cloned only when it has nothing. A pooled enemy
  // still needs a position, while InstantiateEnemy already places its clone.
  engine::GameObject* obj = GamePool::I().CreateEnemy(m_EnemyCfg->ID);
  if (obj)
    obj->transform().SetPosition(GetRandomPoint(false));
  else
    obj = InstantiateEnemy(m_EnemyModel);
  if (!obj) return;
  InitEnemy(obj);
  engine::GameObject* poolRoot = GamePool::I().EnemyObjectPool();
  engine::Transform* parent = EnemysParent.Get();
  if (!parent) {
    obj->transform().SetParent(poolRoot ? &poolRoot->transform() : nullptr, true);
    return;
  }
  obj->transform().SetParent(parent, true);
  // Under a parent of its own the enemy sits at the parent's origin, which replaces the random
  // point chosen earlier. The pool root is exempt, so enemies there keep their spawn point.
  if (!poolRoot || parent != &poolRoot->transform()) obj->transform().SetLocalPosition(engine::Vec3(0));
}

engine::GameObject* UpdateEnemys::InstantiateEnemy(const engine::GameObject* mould) {
  if (!mould) return nullptr;
  engine::GameObject* obj = world().Instantiate(*mould, GetRandomPoint(false), engine::math::Identity(), &gameObject());
  obj->SetActive(true);
  // The running number goes in front of the name, which tells clones of one template apart.
  obj->SetName(std::to_string(m_RefCount) + "_" + obj->name());
  m_RefCount += 1;
  return obj;
}

engine::Vec3 UpdateEnemys::GetRandomPoint(bool isSummon) {
  // Summons without ranges of their own use the ordinary ones, and with no ranges at all the
  // point's own position serves.
  const std::vector<CircularSturct>& list = isSummon && !summonRanges.empty() ? summonRanges : ranges;
  if (list.empty()) return transform().position();
  engine::Random& random = app().random();
  size_t i = 0;
  if (SequenceAddEnemy) {
    // In sequence mode the ranges take turns: with 3 of them the indices run 0, 1, 2, 0. The
    // modulo on reading also keeps the index valid when the list in use is shorter than the one
    // used last.
    i = static_cast<size_t>(CurPointIndex) % list.size();
    CurPointIndex = static_cast<int32_t>((i + 1) % list.size());
  } else {
    i = static_cast<size_t>(random.Range(0, static_cast<int>(list.size())));
  }
  const float angle = static_cast<float>(random.Range(0, 360));
  // Distances are whole numbers and the radius is cut first, so a radius of 3.7 passes 3 as the
  // bound.
  const int r = random.Range(0, static_cast<int>(list[i].Radius));
  const engine::Vec3 dir = engine::math::AngleAxis(angle, transform().up()) * engine::math::Forward();
  const engine::Vec3 offset = dir * static_cast<float>(r);
  const engine::Transform* center = list[i].center.Get();
  // With a centre the offset passes through its transform, so the centre's rotation and scale
  // shape the range; without one it is added in world axes.
  return center ? center->TransformPoint(offset) : transform().position() + offset;
}

void UpdateEnemys::InitEnemy(engine::GameObject* obj) {
  EnemyController* enemy = obj->GetComponent<EnemyController>();
  if (!enemy) {
    BLog::LogError("刷新怪物失败 name:" + obj->name());
    return;
  }
  SpawnTally& t = *tally_;
  // Taken before the counter goes up, so the first enemy has number 0 and matches the drop table,
  // whose keys also start at 0.
  const int32_t spawnNumber = static_cast<int32_t>(std::trunc(t.allCount));
  t.allCount += 1;
  // The enemy carries both the point and the tally; OnEnemyDeath compares the tally to see whether
  // the enemy still belongs to it.
  enemy->SummonParent = {this, tally_};
  enemy->RefreshEnemyIndex = t.index;

  bool enableBehavior = true;
  BehaviorCondition* gate = _BehaviorCondition.Get();
  // The gate holds the first batch, or, when InitEnemyCount is 0, the first UpdateCondition
  // enemies. allCount already includes this one, so with a value of 3 the first three are held and
  // the fourth is not.
  const bool gated =
      gate && gate->enabled() &&
      ((InitEnemyCount > 0 && !Inited) || (InitEnemyCount == 0 && t.allCount <= static_cast<float>(UpdateCondition)));
  // The point's own pause takes precedence over the gate: such an enemy is not handed to the gate
  // and waits for ActiveAllEnemys, or for the end of its rebirth after that.
  if (IsPaushEnemyAI) {
    enemy->IsPaushAIByEnemyPoint = true;
    // The handler may outlive the point, so it keeps a reference that can turn empty instead of a
    // bare pointer.
    const engine::Ref<UpdateEnemys> self(this);
    enemy->RebrithHander = [self](EnemyController* e) {
      if (UpdateEnemys* point = self.Get()) point->OnEnemyRebrith(e);
    };
    enableBehavior = false;
  } else if (gated) {
    enableBehavior = false;
  }
  enemy->Reset(enableBehavior);
  // Listed after the reset: the entry stands for the life that starts here.
  AllEnemys.push_back({enemy, enemy->Life(), enemy->EnemyID});
  // The gate records the current life as well, so this too has to follow the reset.
  if (gated && !IsPaushEnemyAI) gate->AddEnemy(enemy);
  if (EnmeyDrops)
    if (auto drops = EnmeyDrops->find(spawnNumber); drops != EnmeyDrops->end()) AttachDrops(*enemy, drops->second);

  // The rates go into the record before either branch below runs, so that levelling there can use
  // them. A rate of 0 or less is stored as kUnsetHpRate.
  Property::EnemyProperty& record = *enemy->_EnemyProperty;
  record.LevelDamageRate = EnemyLevelDamageRate;
  record.LevelHpRate = EnemyLevelHpRate > 0 ? EnemyLevelHpRate : kUnsetHpRate;
  if (Inited) {
    enemy->ReBrith(enableBehavior);
  } else {
    enemy->GrowEnemyWithLevel();
    enemy->EnableHitBox(true);
    // A first batch taken from the pool starts no new first frame: it is
    // registered with the battle here, or it would miss pauses and kill-alls.
    enemy->RegisterWithBattle(false);
  }
  // Only a positive distance overrides the enemy's own.
  if (ViewDistance > 0) enemy->SetBehaviorViewDistance(ViewDistance);
  enemy->SetTransformScale(EnemyScale);
  enemy->SetTransformRotate(EnemyYRotate);
  if (enemy->IsUseGroupEnemyAI) EnemyNeighbours::AddSoldier(*this, *enemy);
  ChainHandlers(*enemy, true);
}

void UpdateEnemys::ChainHandlers(EnemyController& enemy, bool countDeaths) {
  const engine::Ref<UpdateEnemys> self(this);
  const std::shared_ptr<SpawnTally> tally = tally_;
  // The previous handler is kept and called first, so chaining adds this point's bookkeeping
  // without displacing what was registered before.
  auto summons = enemy.SummonHander;
  enemy.SummonHander = [summons, self, tally](EnemyController* e) {
    if (summons) summons(e);
    FollowSummon(self.Get(), tally, e);
  };
  if (!countDeaths) return;
  // Owned by the tally, not the point: kills count on after the point is gone.
  enemy.DeathHander().Add(tally.get(), [self, tally](BaseController* unit) { OnEnemyDeath(self.Get(), tally, unit); });
}

void UpdateEnemys::FollowSummon(UpdateEnemys* point, const std::shared_ptr<SpawnTally>& tally, EnemyController* e) {
  // Summons tagged with another index are left alone. A living point does the full bookkeeping in
  // OnEnemySummon; the rest of this method does the counting part without it.
  if (!e || e->RefreshEnemyIndex != tally->index) return;
  if (point) {
    point->OnEnemySummon(e);
    return;
  }
  // The point's object is gone; its summons still count.
  const TableNpc* row = e->_EnemyProperty->m_EnemyCfg;
  // A first ID of 0 means no summons, just like an empty list. Otherwise the handler is passed on,
  // so that summons of summons are followed as well.
  const bool summonsOnwards = row && !row->SummonIDs.empty() && row->SummonIDs.front() != 0;
  if (summonsOnwards) {
    auto summons = e->SummonHander;
    e->SummonHander = [summons, tally](EnemyController* next) {
      if (summons) summons(next);
      FollowSummon(nullptr, tally, next);
    };
  }
  // Deaths of summons count only when summons are part of the kill total; otherwise they would
  // fill a total that leaves them out.
  if (tally->MaxSummonObjectCount > 0) {
    e->DeathHander().Add(tally.get(), [tally](BaseController* unit) { OnEnemyDeath(nullptr, tally, unit); });
  }
}

void UpdateEnemys::OnEnemySummon(EnemyController* e) {
  // Summons are listed in AllEnemys, but allCount stays as it is, so they take no place in the
  // spawn plan that OnFrame refills.
  if (e->RefreshEnemyIndex != tally_->index) return;
  if (e->IsUseGroupEnemyAI) EnemyNeighbours::AddSoldier(*this, *e);
  const TableNpc* row = e->_EnemyProperty->m_EnemyCfg;
  const engine::Ref<UpdateEnemys> self(this);
  const std::shared_ptr<SpawnTally> tally = tally_;
  if (row && !row->SummonIDs.empty() && row->SummonIDs.front() != 0) {
    auto summons = e->SummonHander;
    e->SummonHander = [summons, self, tally](EnemyController* next) {
      if (summons) summons(next);
      FollowSummon(self.Get(), tally, next);
    };
  }
  e->SetTransformScale(EnemyScale);
  e->SetTransformRotate(EnemyYRotate);
  AllEnemys.push_back({e, e->Life(), e->EnemyID});
  if (tally_->MaxSummonObjectCount > 0) {
    e->DeathHander().Add(tally.get(), [self, tally](BaseController* unit) { OnEnemyDeath(self.Get(), tally, unit); });
  }
}

// ---- kills -------------------------------------------------------------------------

void UpdateEnemys::OnEnemyDeath(UpdateEnemys* point, const std::shared_ptr<SpawnTally>& tally, BaseController* unit) {
  auto* enemy = dynamic_cast<EnemyController*>(unit);
  // Both the index and the tally must match, so a controller that has since been given to another
  // point does not count here.
  if (!enemy || enemy->RefreshEnemyIndex != tally->index || enemy->SummonParent.tally != tally) return;
  SpawnTally& t = *tally;
  // Deaths go to dieCount until more enemies than planned have been spawned, then to dieCount2.
  // Progress adds both, while the refill in OnFrame looks at dieCount alone. With a threshold of 0
  // every counted death after a spawn goes to dieCount2.
  if (t.allCount <= static_cast<float>(t.UpdateThresholds))
    t.dieCount += 1;
  else
    t.dieCount2 += 1;
  t.GetKillProgress();
  // For this type ConditionValue is a share of the plan: 0.5 with a threshold of 10 switches the
  // next objects at the fifth death.
  if (point && point->type == eUpdateEnemysType::eUpdateEnemysType_Kill &&
      t.dieCount + t.dieCount2 >= point->ConditionValue * static_cast<float>(t.UpdateThresholds))
    point->OnNextObjectActive();
  // A point without a fixed plan is not ended by its kills.
  if (t.UpdateThresholds <= 0) return;
  const float total = static_cast<float>(t.UpdateThresholds + t.MaxSummonObjectCount - t.remainEnemyCount);
  // With 10 planned, 4 summons and 2 allowed to remain, the twelfth death ends the point. Clearing
  // bUpdateEnemy then stops both refilling and the queue.
  if (total <= 0 || t.dieCount + t.dieCount2 < total) return;
  t.GetKillProgress();
  t.bUpdateEnemy = false;
  if (point && point->IsBoss) {
    // The point stops here, so its bar would fade out on the figure before the
    // last blow: it shows what is left, nothing, as it goes.
    point->UpdateBossBar();
    EnemyNeighbours::ClearBoss(&enemy->transform(), true);
  }
}

void UpdateEnemys::OnKilledOut(UpdateEnemys* point, SpawnTally& tally) {
  // Ends the point without looking at the counters; as the tally is passed separately, this works
  // when the point is already gone.
  tally.bUpdateEnemy = false;
  if (point && point->IsBoss) EnemyNeighbours::ClearBoss(nullptr, false);
}

void UpdateEnemys::OnNextObjectActive() {
  // Stopping comes before starting, so an object in both lists ends up active.
  for (const auto& stop : StopRefreshOtherObject)
    if (engine::GameObject* object = stop.Get()) object->SetActive(false);
  for (const auto& next : NextRefreshObject)
    if (engine::GameObject* object = next.Get()) object->SetActive(true);
}

void UpdateEnemys::ActiveAllEnemys() {
  // By index: a release may reach code that lists more enemies.
  for (size_t i = 0; i < AllEnemys.size(); ++i) {
    EnemyController* enemy = AllEnemys[i].Live();
    // Enemies in the middle of a rebirth are skipped. The flag cleared at the end lets
    // OnEnemyRebrith release them once their rebirth reports back.
    if (enemy && enemy->IsAlive && !enemy->IsRebrith) enemy->EnableBehaviors(true, nullptr);
  }
  IsPaushEnemyAI = false;
}

void UpdateEnemys::OnEnemyRebrith(EnemyController* enemy) {
  // While the pause lasts, a reborn enemy stays idle and is left for ActiveAllEnemys.
  if (!IsPaushEnemyAI && enemy) enemy->EnableBehaviors(true, nullptr);
}

// ---- drops and the boss bar -------------------------------------------------------

void UpdateEnemys::SetCoinCount(int32_t count) {
  if (!EnmeyDrops) EnmeyDrops.emplace();
  CoinCount = count;
  const int32_t c = CoinCount;
  const int32_t t = tally_->UpdateThresholds;
  // The even share per planned enemy. It is 0 when there are fewer coins than enemies or no plan,
  // and the coins are then dealt out singly to random spawn numbers.
  const int32_t q = t != 0 ? c / t : 0;
  if (q <= 0) {
    for (int32_t i = 0; i < c; ++i) (*EnmeyDrops)[app().random().Range(0, t)].CoinCount += 1;
    return;
  }
  // The first enemy also takes the remainder: 10 coins over 4 enemies give 4, 2, 2, 2.
  for (int32_t k = 0; k < t; ++k) (*EnmeyDrops)[k].CoinCount = q + (k == 0 ? c - q * t : 0);
}

bool UpdateEnemys::SetHpDrop(float dropRate, uint32_t dropItemID) {
  // The rate is a chance between 0 and 1: with 0.3, a roll of 0.5 drops nothing and a roll of 0.2
  // does. A rate of 0 or less refuses without a roll.
  if (dropRate <= 0 || dropRate < app().random().Range(0.0f, 1.0f)) return false;
  if (!EnmeyDrops) EnmeyDrops.emplace();
  (*EnmeyDrops)[GetEnemyDropIndex()].BattleItemID = dropItemID;
  return true;
}

// The number drawn is a spawn number, which InitEnemy looks up when that enemy appears.
int32_t UpdateEnemys::GetEnemyDropIndex() { return app().random().Range(0, tally_->UpdateThresholds); }

void UpdateEnemys::AttachDrops(EnemyController& enemy, const EnemyDropInfo& drops) {
  if (drops.CoinCount > 0) AddCoinDrops(enemy, drops.CoinCount);
  // An ID of 0 means no battle item, and an item without a drop model is passed over.
  if (drops.BattleItemID != 0) {
    const TablebattleItem* item = Table::DataCache::Get<TablebattleItem>(drops.BattleItemID);
    if (item && !item->ItemDropModel.empty())
      enemy.AddDrop(item->ItemDropModel, 1, eDropType::eDropType_BattleItem, engine::FormatNumber(item->ItemData));
  }
  // Here 0 is a valid index and a negative one means none. Index and ID travel as one text joined
  // by a comma.
  if (drops.WeaponAccessoriesIndex >= 0)
    enemy.AddDrop(WeaponAccessoriesItemModel, 1, eDropType::eDropType_WeaponAccessories,
                  std::to_string(drops.WeaponAccessoriesIndex) + "," + std::to_string(drops.WeaponAccessoriesID));
  if (drops.LootItemID && drops.LootItemCount && !drops.LootItemID->empty() && !drops.LootItemCount->empty()) {
    for (size_t i = 0; i < drops.LootItemID->size(); ++i) {
      // An ID without a matching count is still added, with a count of 0.
      const int32_t count = i < drops.LootItemCount->size() ? (*drops.LootItemCount)[i] : 0;
      enemy.AddDrop(DropItemModel, count, eDropType::eDropType_LootItem, std::to_string((*drops.LootItemID)[i]));
    }
  }
}

void UpdateEnemys::AddCoinDrops(EnemyController& enemy, int32_t coins) {
  auto config = [](uint32_t id) {
    const auto& values = SceneMgr::I().configs;
    const auto found = values.find(id);
    // A missing entry reads as 0, and divide then gives 0 pieces, so that size is skipped and its
    // coins pass on to the next smaller one.
    return found == values.end() ? 0 : static_cast<int32_t>(ScriptlingExtents::ParseFloat(found->second));
  };
  const int32_t threeBrick = config(11), brick = config(10), coin = config(9);
  auto divide = [](int32_t a, int32_t b) { return b != 0 ? a / b : 0; };
  // Largest pieces first. With sizes of 100, 10 and 5, 237 coins become two drops of 100, three of
  // 10 and one of 7, because the first small drop also takes what does not divide evenly.
  const int32_t threes = divide(coins, threeBrick);
  for (int32_t i = 0; i < threes; ++i) enemy.AddDrop(BigCoinItemModel, threeBrick, eDropType::eDropType_Coin, "");
  const int32_t rest = coins - threes * threeBrick;
  if (rest <= 0) return;
  const int32_t bricks = divide(rest, brick);
  for (int32_t i = 0; i < bricks; ++i) enemy.AddDrop(MidCoinItemModel, brick, eDropType::eDropType_Coin, "");
  const int32_t rest2 = rest - bricks * brick;
  if (rest2 <= 0) return;
  const int32_t k = divide(rest2, coin);
  const int32_t m = rest2 - k * coin;
  // Less than one small coin's worth is still dropped, as a single piece holding the whole rest,
  // so no coins are lost.
  if (k == 0) {
    enemy.AddDrop(SmallCoinItemModel, m, eDropType::eDropType_Coin, "");
    return;
  }
  for (int32_t i = 0; i < k; ++i)
    enemy.AddDrop(SmallCoinItemModel, i == 0 ? coin + m : coin, eDropType::eDropType_Coin, "");
}

float UpdateEnemys::GetEnemyHp(const TableNpc& row) {
  SceneBase* mode = SceneMgr::I().CurrentScene();
  // The level check looks at the point's own row, not at the one passed in, so summons follow the
  // setting of the enemy that brings them. A result of 0 for all rows leaves the boss bar without
  // a total, and BossBar then returns nothing.
  if (!mode || !m_EnemyCfg || !m_EnemyCfg->IsGrowWithLevel) {
    BLog::LogError("刷怪点计算怪物血量失败 ID:" + std::to_string(row.ID));
    return 0;
  }
  return EnemyNeighbours::LevelValueOf(row, EnemyLevelHpRate, true);
}

float UpdateEnemys::GetEnemyArm(const TableNpc& row) {
  SceneBase* mode = SceneMgr::I().CurrentScene();
  // Having no armour is an ordinary case, so this returns 0 without logging.
  if (!mode || !m_EnemyCfg || !m_EnemyCfg->IsGrowWithLevel || row.Armor <= 0) return 0;
  return EnemyNeighbours::LevelValueOf(row, EnemyLevelHpRate, false);
}

void UpdateEnemys::StartBossTotals() {
  // Covers the planned enemies themselves; GetSummonCount adds their summons to the same sums. One
  // boss of 1000 that splits into two of 300 gives 1600.
  for (int32_t i = 0; i < tally_->UpdateThresholds; ++i) {
    MaxSplitBossHp += GetEnemyHp(*m_EnemyCfg);
    MaxSplitBossArm += GetEnemyArm(*m_EnemyCfg);
  }
  bShowHp = false;
}

std::optional<UpdateEnemys::BossBarValues> UpdateEnemys::BossBar() const {
  if (!IsBoss || MaxSplitBossHp <= 0 || !m_EnemyCfg) return std::nullopt;
  float h = 0, m = 0, ha = 0, ma = 0;
  // When no summons are planned, only enemies with the point's own ID count, since others are not
  // part of the planned maximum either.
  const bool everyone = tally_->MaxSummonObjectCount != 0;
  for (const SpawnedLife& entry : AllEnemys) {
    if (!everyone && entry.EnemyID() != m_EnemyCfg->ID) continue;
    h += entry.CurHP();
    m += entry.MaxHP();
    ha += entry.CurArmor();
    ma += entry.MaxArmor();
  }
  BossBarValues bar;
  // Damage is taken off the planned maximum, so enemies yet to appear count as full. With 1600
  // planned, the boss of 1000 dead and its two parts at 300 and 100 of 300, the bar shows 1600 +
  // 400 - 1600 = 400, a ratio of 0.25.
  bar.hp = MaxSplitBossHp + h - m;
  bar.hpRatio = bar.hp / MaxSplitBossHp;
  // Without planned armour both armour values stay unset, which also avoids dividing by zero.
  if (MaxSplitBossArm > 0) {
    bar.armour = MaxSplitBossArm + ha - ma;
    bar.armourRatio = *bar.armour / MaxSplitBossArm;
  }
  return bar;
}

void UpdateEnemys::UpdateBossBar() {
  const std::optional<BossBarValues> bar = BossBar();
  if (!bar) return;
  // Shown from the first spawn to the end rule: when a segment behind, cleared
  // while this point was streamed in ahead, has taken the bar down, it goes up again.
  const bool show = !AllEnemys.empty() && (!bShowHp || !EnemyNeighbours::BossBarShown());
  // bShowHp is set only after a request to show has succeeded; a failed one is made again on the
  // next physics step.
  if (EnemyNeighbours::ShowBossBar(bar->hpRatio, bar->hp, bar->armourRatio, bar->armour.value_or(0), show,
                                   MaxSplitBossArm > 0) &&
      show)
    bShowHp = true;
}

ENGINE_REGISTER_COMPONENT(UpdateEnemys, "UpdateEnemys");

// ---- the gate ----------------------------------------------------------------------

void BehaviorCondition::Describe(engine::Fields<BehaviorCondition>& f) {
  f.Base<engine::Component>();
  f.Add("conditionType", &BehaviorCondition::conditionType);
  f.Add("ConDis", &BehaviorCondition::ConDis);
  f.Add("BehaviorGroups", &BehaviorCondition::BehaviorGroups);
}

void BehaviorCondition::AddEnemy(EnemyController* enemy) {
  // The life is stored with the controller, so EnableBehavior skips an enemy that has died or been
  // reused while waiting.
  if (enemy) enemyControllers.push_back({enemy, enemy->Life(), enemy->EnemyID});
}

void BehaviorCondition::OnStart() {
  const SceneSeams& seams = SceneSeams::Of();
  // OnFrame calls this again until a vehicle turns up, so returning without one is no failure.
  if (!seams.CarObject) return;
  if (engine::GameObject* car = seams.CarObject()) PlayerTrans = &car->transform();
}

void BehaviorCondition::OnFrame() {
  // Only the Player condition is checked here, and nothing is measured until at least one enemy is
  // waiting.
  if (IsExcuted || enemyControllers.empty() || conditionType != ConditionType::Player) return;
  if (!PlayerTrans) OnStart();  // the vehicle may be built after the gate
  const engine::Transform* player = PlayerTrans.Get();
  if (player && engine::math::Distance(transform().position(), player->position()) < ConDis) EnableBehavior();
}

void BehaviorCondition::EnableBehavior() {
  // Set before the loop, so the release is not started a second time by code it reaches. The loop
  // goes by index, which stays valid if the list grows meanwhile.
  IsExcuted = true;
  for (size_t i = 0; i < enemyControllers.size(); ++i) {
    EnemyController* enemy = enemyControllers[i].Live();
    if (enemy && enemy->IsAlive) enemy->EnableBehaviors(true, &BehaviorGroups);
  }
  // Disabling the gate also affects spawning: InitEnemy ignores a disabled gate, so later enemies
  // start with their behaviour on.
  SetEnabled(false);
}

ENGINE_REGISTER_COMPONENT(BehaviorCondition, "BehaviorCondition");

// ---- the loader ------------------------------------------------------------------

void WorldlingLoadAsync::Describe(engine::Fields<WorldlingLoadAsync>& f) {
  f.Base<engine::Component>();
  f.Add("ModelName", &WorldlingLoadAsync::ModelName);
}

namespace {
// Held as a service of the application, so all spawn points share one record of loaded templates.
struct LoadedMoulds {
  std::map<std::string, const engine::GameObject*, std::less<>> byName;
};
}  // namespace

std::map<std::string, const engine::GameObject*, std::less<>>& WorldlingLoadAsync::loadedObjectDic() {
  return engine::Application::Current().Service<LoadedMoulds>().byName;
}

void WorldlingLoadAsync::LoadObject() {
  if (ModelName.empty()) return;
  // The load may finish after this component is gone, so the callback holds a reference that can
  // turn empty and its own copy of the name.
  const engine::Ref<WorldlingLoadAsync> self(this);
  const std::string name = ModelName;
  MouldFactory::LoadAsync(name, [self, name](const engine::GameObject* mould) {
    if (!mould) {
      BLog::LogError("异步加载资源 ： " + name + " 失败");
      return;
    }
    // The point is served only if it still exists, but the template is recorded either way, so a
    // later point can use it without loading.
    WorldlingLoadAsync* loader = self.Get();
    if (loader)
      if (UpdateEnemys* point = loader->RefreshEnemyPoint.Get()) point->OnEnemyLoaded(mould);
    // If two loads of the same name finish, the template recorded first stays.
    loadedObjectDic().try_emplace(name, mould);
  });
}

void WorldlingLoadAsync::ObjectLoaded(int /*index*/, const engine::GameObject* mould) {
  if (!mould) {
    BLog::LogError("异步加载 预设<" + ModelName + ">没有找到!");
    return;
  }
  // This path hands the template to the point without recording it in the shared map.
  if (UpdateEnemys* point = RefreshEnemyPoint.Get()) point->OnEnemyLoaded(mould);
}

ENGINE_REGISTER_COMPONENT(WorldlingLoadAsync, "WorldlingLoadAsync");
