// A segment's set-up, its entry, the enemies inside it, its waves and its pass.
#include "game/levels/terrain_logic.h"

#include <algorithm>

#include "engine/animation/animator.h"
#include "engine/base/fields.h"
#include "engine/physics/physics.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"
#include "game/battle_ui/battle_ui.h"
#include "game/battle_ui/progress_widgets.h"
#include "game/combat/buffs/buff_controller.h"
#include "game/core/blog.h"
#include "game/core/game_pool.h"
#include "game/core/scene_mgr.h"
#include "game/core/scriptling_extents.h"
#include "game/data/tables.h"
#include "game/enemies/enemy_controller.h"
#include "game/enemies/update_enemys.h"
#include "game/levels/scene_clean.h"
#include "game/levels/terrain_property.h"
#include "game/player/loadout/main_player_logic.h"
#include "game/player/vehicle/new_car_controller.h"
#include "game/player/vehicle/vehicle_controller.h"
#include "game/services/analytics_services.h"

// Runs one level segment from its creation to its pass. OnCreate gathers the spawn points into
// waves and puts RangeCollider relays on the trigger colliders; SetTerrainData then spreads coins,
// health drops and rates over those points, so it has to come second. When the player enters,
// ActiveTerrain requests the following segment, makes this one current and releases the held
// enemies after a short delay. While IsUpdate is set, each frame goes through CheckPass, which
// reads wave progress from tallies that outlive their points. If a middle gate is active its waves
// and navigation plane are used first, then the main ones. OnPass hands out the rewards, opens the
// gate and reports to the scene.
ENGINE_REGISTER_COMPONENT(TerrainLogic, "TerrainLogic");
ENGINE_REGISTER_COMPONENT(RangeCollider, "RangeCollider");

namespace {
// The timer of a timed pass shows this when the wave was killed in time.
constexpr float kKilledInTimeValue = -10;
// Seconds from the player's entry to the release of the held enemies.
constexpr float kReleaseAIDelay = 0.5f;

// Compares by number: the name is looked up in the layers of the object's own world.
bool OnLayer(const engine::GameObject& object, std::string_view layer) {
  return object.layer() == object.world().layers().IndexOf(layer);
}

void Activate(const std::vector<engine::Ref<engine::GameObject>>& objects, bool active) {
  for (const auto& object : objects)
    if (object) object->SetActive(active);
}

void Trigger(const std::vector<engine::Ref<engine::Animator>>& animators, std::string_view name) {
  for (const auto& animator : animators)
    if (animator) animator->SetTrigger(name);
}

BattleUI* Hud() { return SceneMgr::I().GetBattleUI(); }

// The points of the waves, for a gate's panel.
template <class Waves>
std::vector<UpdateEnemys*> PointsOf(const Waves& waves) {
  // Flattens the waves in order and leaves out points that are gone.
  std::vector<UpdateEnemys*> points;
  for (const auto& wave : waves)
    for (const auto& entry : wave)
      if (entry.point) points.push_back(entry.point.Get());
  return points;
}

// A gate opening plays its panel's unlock.
void UnlockGate(const engine::Ref<SceneLevelPassUI>& gate) {
  if (SceneLevelPassUI* panel = gate.Get())
    if (engine::Animator* animator = panel->animator.Get()) animator->SetTrigger("Unlock");
}

template <class E>
std::string_view NameOf(E value) {
  // A value without a listed name gives empty text.
  for (const auto& [known, name] : engine::EnumNames<E>::kNames)
    if (known == value) return name;
  return {};
}
}  // namespace

// --- The spawn points of the waves -------------------------------------------------

float TerrainLogic::WavePoint::progress() const { return tally ? tally->progress : 1.0f; }

// Null once the spawn point is gone; its progress can still be read, because the tally is held
// separately.
UpdateEnemys* TerrainLogic::WavePoint::Live() const { return point.Get(); }

void TerrainLogic::WavePoint::SetRunning(bool on) const {
  // The switch lives in the tally, so a point that removed itself takes it harmlessly.
  if (tally) tally->bUpdateEnemy = on;
}

// --- RangeCollider -----------------------------------------------------------------------

void RangeCollider::Describe(engine::Fields<RangeCollider>& f) {
  f.Add("sort", &RangeCollider::sort);
  f.Add("IsDebug", &RangeCollider::IsDebug);
}

// The event is raised in any case; the Colliders list is kept for debugging alone.
void RangeCollider::OnTriggerEnter(engine::Collider& other) {
  if (IsDebug) Colliders.emplace_back(&other);
  TriggerEnter.Raise(sort, other);
}

void RangeCollider::OnTriggerExit(engine::Collider& other) {
  if (IsDebug && !Colliders.empty()) {
    // Removes a single entry, so a collider that was listed twice stays listed once.
    auto it = std::find(Colliders.begin(), Colliders.end(), &other);
    if (it != Colliders.end()) Colliders.erase(it);
  }
  TriggerExit.Raise(sort, other);
}

// --- Set-up ---------------------------------------------------------------------------------

void EnemyPoints::Describe(engine::Fields<EnemyPoints>& f) { f.Add("Points", &EnemyPoints::Points); }

void TerrainLogic::Describe(engine::Fields<TerrainLogic>& f) {
  f.Add("ConnectPoint", &TerrainLogic::ConnectPoint);
  f.Add("CheckEnemyCollider", &TerrainLogic::CheckEnemyCollider);
  f.Add("CheckPlayerEnterCollider", &TerrainLogic::CheckPlayerEnterCollider);
  f.Add("NavMeshPlane", &TerrainLogic::NavMeshPlane);
  f.Add("DropAccessoriePoint", &TerrainLogic::DropAccessoriePoint);
  f.Add("PassCondition", &TerrainLogic::PassCondition);
  f.Add("updateEnemyType", &TerrainLogic::updateEnemyType);
  f.Add("EnemyLaunchers", &TerrainLogic::EnemyLaunchers);
  f.Add("KillEnemys", &TerrainLogic::KillEnemys);
  f.Add("WaitTime", &TerrainLogic::WaitTime);
  f.Add("PassBuffID", &TerrainLogic::PassBuffID);
  f.Add("PassActiveObjects", &TerrainLogic::PassActiveObjects);
  f.Add("PassAnimators", &TerrainLogic::PassAnimators);
  f.Add("EnterTerrainActiveObjects", &TerrainLogic::EnterTerrainActiveObjects);
  f.Add("EnterTerrainAnimators", &TerrainLogic::EnterTerrainAnimators);
  f.Add("IsResetBGM", &TerrainLogic::IsResetBGM);
  f.Add("IsActiveMiddleGate", &TerrainLogic::IsActiveMiddleGate);
  f.Add("MiddleGateNavMeshPlane", &TerrainLogic::MiddleGateNavMeshPlane);
  f.Add("PassMiddleGateCollider", &TerrainLogic::PassMiddleGateCollider);
  f.Add("MiddleGateKillEnemys", &TerrainLogic::MiddleGateKillEnemys);
  f.Add("PassGateActiveObjects", &TerrainLogic::PassGateActiveObjects);
  f.Add("GatePassUI", &TerrainLogic::GatePassUI);
  f.Add("MiddleGatePassUI", &TerrainLogic::MiddleGatePassUI);
  f.Add("LootAccModel", &TerrainLogic::LootAccModel);
}

TerrainLogic::TerrainLogic() = default;
TerrainLogic::~TerrainLogic() = default;

// Set in OnCreate; null when the running mode is not a SceneClean.
SceneClean* TerrainLogic::scene() const { return scene_.Get(); }

// Pairs each point with its tally while the point is still there. An empty slot gets no tally,
// which progress() reads as 1, so it does not hold up its wave.
std::vector<TerrainLogic::WavePoint> TerrainLogic::GatherWave(const EnemyPoints& wave) const {
  std::vector<WavePoint> points;
  points.reserve(wave.Points.size());
  for (const auto& point : wave.Points) {
    WavePoint entry{point, point ? point->SharedTally() : nullptr};
    // Points wait switched off until EnableEnemyPoints or ActiveNextEnemyPoints starts their wave,
    // except in segments whose enemies are to appear on loading.
    if (entry.tally && updateEnemyType != UpdateEnemyType::UpdateEnemyType_TerrainLoaded) entry.SetRunning(false);
    points.push_back(std::move(entry));
  }
  return points;
}

void TerrainLogic::OnCreate() {
  // The cast gives null in a mode that is not a SceneClean, and the methods that use scene() test
  // for that.
  scene_ = dynamic_cast<SceneClean*>(SceneMgr::I().CurrentScene());
  if (EnemyLaunchers) {
    std::vector<UpdateEnemys*> found;
    EnemyLaunchers->gameObject().GetComponentsInChildren(found);
    // Takes in every spawn point below EnemyLaunchers, whether or not a wave names it; the level
    // rates and the delayed release work on this list.
    for (UpdateEnemys* point : found) {
      TerrainEnemyLaunchers.emplace_back(point);
      // A point that already has a parent for its enemies is left as it is, including its AI
      // setting.
      if (point->EnemysParent) continue;
      if (engine::GameObject* pool = GamePool::I().EnemyObjectPool()) point->EnemysParent = &pool->transform();
      // These enemies are held until ActiveTerrain releases them after the player's entry; points
      // of the trigger type are not held.
      if (updateEnemyType != UpdateEnemyType::UpdateEnemyType_OnTrigger) point->IsPaushEnemyAI = true;
    }
  }
  // AllEnemyPoints receives the main waves first and the gate waves after them. That order decides
  // which points get the spare coins and the health drop.
  for (const EnemyPoints& wave : KillEnemys) {
    mainWaves_.push_back(GatherWave(wave));
    for (const WavePoint& point : mainWaves_.back()) AllEnemyPoints.push_back(point.point);
  }
  if (SceneLevelPassUI* gate = GatePassUI.Get()) gate->SetEnemyPoints(PointsOf(mainWaves_));
  // Gate waves are gathered here and nowhere else, so a middle gate has to be switched on before
  // the segment is created.
  if (IsActiveMiddleGate) {
    for (const EnemyPoints& wave : MiddleGateKillEnemys) {
      gateWaves_.push_back(GatherWave(wave));
      for (const WavePoint& point : gateWaves_.back()) AllEnemyPoints.push_back(point.point);
    }
    if (SceneLevelPassUI* gate = MiddleGatePassUI.Get()) gate->SetEnemyPoints(PointsOf(gateWaves_));
  }
  ActiveEnemyPointStep = 0;

  SceneBase* mode = SceneMgr::I().CurrentScene();
  const eSceneType kind = mode ? mode->m_CurrentType : eSceneType::eSceneType_None;
  // In any other mode the set-up ends here: no relays are attached, so the player's entry is not
  // noticed, and the objects below keep their state.
  if (kind != eSceneType::eSceneType_Clean && kind != eSceneType::eSceneType_TreeChallenge) {
    BLog::LogError("是不是在其他模式中使用了TerrainLogin脚本? SceneType:{}", NameOf(kind));
    return;
  }
  // The relay sits on the collider's own object and passes its trigger events on to this segment.
  if (CheckEnemyCollider) {
    auto* relay = CheckEnemyCollider->gameObject().AddComponent<RangeCollider>();
    relay->TriggerEnter.Add(this, &TerrainLogic::OnEnemyEnter);
    relay->TriggerExit.Add(this, &TerrainLogic::OnEnemyLeave);
  }
  if (CheckPlayerEnterCollider)
    CheckPlayerEnterCollider->gameObject().AddComponent<RangeCollider>()->TriggerEnter.Add(
        this, &TerrainLogic::OnPlayerEnter);
  if (PassMiddleGateCollider)
    PassMiddleGateCollider->gameObject().AddComponent<RangeCollider>()->TriggerEnter.Add(
        this, &TerrainLogic::OnPlayerPassGate);
  // Hidden until their moment comes: the pass, the player's entry or the opening of the middle
  // gate.
  Activate(PassActiveObjects, false);
  Activate(EnterTerrainActiveObjects, false);
  Activate(PassGateActiveObjects, false);
}

// Relies on the point lists filled by OnCreate. Null data is stored and nothing else happens.
void TerrainLogic::SetTerrainData(std::shared_ptr<Property::TerrainProperty> data) {
  terrainData_ = std::move(data);
  if (!terrainData_) return;
  // The index counts from 0 and the panel from 1, so the first segment shows "1".
  if (SceneLevelPassUI* gate = GatePassUI.Get()) gate->SetAreaName(std::to_string(terrainData_->TerrainIndex + 1));
  if (terrainData_->CoinCount > 0) SetEnemyDropCoins(AllEnemyPoints, terrainData_->CoinCount);
  if (terrainData_->DropHpItemID != 0 && terrainData_->DropHpItemRate > 0)
    SetEnemyDropHp(AllEnemyPoints, terrainData_->DropHpItemRate, terrainData_->DropHpItemID);
  if (!TerrainEnemyLaunchers.empty())
    SetEnemyLevelRateData(TerrainEnemyLaunchers, terrainData_->DamageRate, terrainData_->HpRate);
}

// Splits the coins evenly and gives the remainder to the first point: 10 coins over 3 points make
// 4, 3 and 3. With fewer coins than points the share is 0, and 2 coins over 3 points make 1, 1 and
// none.
void TerrainLogic::SetEnemyDropCoins(const std::vector<engine::Ref<UpdateEnemys>>& points, int coins) {
  const int n = static_cast<int>(points.size());
  if (n == 0) return;
  const int share = coins / n;
  for (int i = 0; i < n; ++i) {
    UpdateEnemys* point = points[static_cast<size_t>(i)].Get();
    if (!point) continue;
    if (share >= 1)
      point->SetCoinCount(i == 0 ? share + coins - share * n : share);
    else if (i < coins)
      point->SetCoinCount(1);
  }
}

// One point at most carries the drop: the walk ends at the first that accepts it.
void TerrainLogic::SetEnemyDropHp(const std::vector<engine::Ref<UpdateEnemys>>& points, float rate, uint32_t itemID) {
  for (const auto& point : points)
    if (point && point->SetHpDrop(rate, itemID)) return;
}

void TerrainLogic::SetEnemyLevelRateData(const std::vector<engine::Ref<UpdateEnemys>>& points, float damageRate,
                                         float hpRate) {
  for (const auto& point : points) {
    if (!point) continue;
    point->EnemyLevelDamageRate = damageRate;
    point->EnemyLevelHpRate = hpRate;
    // Called after both rates are in place, so that it runs with the level's values.
    point->Init();
  }
}

// --- The enemies inside ---------------------------------------------------------------------

void TerrainLogic::OnEnemyEnter(int /*sort*/, engine::Collider& other) {
  engine::GameObject& object = other.gameObject();
  auto* enemy = object.GetComponent<EnemyController>();
  // Dead enemies, and objects on the enemy layer tagged as the player, are not counted.
  if (OnLayer(object, "Enemy") && enemy && !object.CompareTag("Player") && enemy->IsAlive) {
    // An enemy that dies inside may not raise an exit event, so its death takes it off the list as
    // well.
    enemy->DeathHander().Add(this, &TerrainLogic::EnemyLeaveTerrain);
    EnemysInTerrain.emplace_back(enemy);
    // Before the player's entry an enemy is merely listed, and ActiveTerrain hands the list to the
    // mode later; after the entry it is handed over at once.
    if (IsEnterTerrain)
      if (SceneBase* mode = SceneMgr::I().CurrentScene()) mode->AddCheckEnemy(enemy);
  }
  SceneBase* mode = SceneMgr::I().CurrentScene();
  // The same collider also reports the player, whose entry starts the analytics record for this
  // segment.
  if (OnLayer(object, "Player") && mode && mode->subLevelProperty && terrainData_) {
    const auto* row = terrainData_->m_table;
    BaseController* player = CombatSeamsOf().MainPlayerUnit.Get();
    AnalyticsServices::I().ZoneStart(mode->subLevelProperty->sceneName, static_cast<int>(terrainData_->TerrainID),
                                     row ? row->TerrainModel : std::string(), player ? player->CurHP() : 0.0f);
  }
}

void TerrainLogic::OnEnemyLeave(int /*sort*/, engine::Collider& other) {
  engine::GameObject& object = other.gameObject();
  if (OnLayer(object, "Enemy") && !object.CompareTag("Player"))
    if (auto* enemy = object.GetComponent<EnemyController>()) EnemyLeaveTerrain(enemy);
  SceneBase* mode = SceneMgr::I().CurrentScene();
  const PlayCounter::ZoneCounter* zone = PlayCounter::Instance().CurZoneCounter();
  // The closing record needs the running zone counter, so without one nothing is sent.
  if (OnLayer(object, "Player") && zone && mode && mode->subLevelProperty && terrainData_) {
    // Health and vehicle mode are reported as 0 when the player's unit is not such a car.
    auto* car = dynamic_cast<NewCarController*>(CombatSeamsOf().MainPlayerUnit.Get());
    AnalyticsServices::I().ZoneEnd(mode->subLevelProperty->sceneName, static_cast<int>(terrainData_->TerrainID),
                                   terrainData_->TerrainModel, car ? car->CurHP() : 0.0f, zone->Damage, zone->CoinCount,
                                   zone->FortDmg, zone->CrushDmg, zone->TransformCount,
                                   car && car->vp ? static_cast<int>(car->vp->_CurMode) : 0);
  }
}

// Reached both from the exit trigger and from an enemy's death, so the enemy may be off the list
// already.
void TerrainLogic::EnemyLeaveTerrain(BaseController* unit) {
  auto* enemy = dynamic_cast<EnemyController*>(unit);
  if (!enemy) return;
  auto listed = std::find(EnemysInTerrain.begin(), EnemysInTerrain.end(), enemy);
  // Returns before touching the death chain, which keeps the number of links equal to the number
  // of list entries.
  if (listed == EnemysInTerrain.end()) return;
  // One entry leaves, with one link of its death chain: an enemy that came in
  // twice is listed, and chained, twice.
  enemy->DeathHander().Remove(this, &TerrainLogic::EnemyLeaveTerrain);
  EnemysInTerrain.erase(listed);
}

// --- Entry ------------------------------------------------------------------------------------

void TerrainLogic::OnPlayerEnter(int /*sort*/, engine::Collider& other) {
  // The flag stops a second trigger event from starting the segment again.
  if (!OnLayer(other.gameObject(), "Player") || IsEnterTerrain) return;
  ActiveTerrain();
  if (CheckPlayerEnterCollider) CheckPlayerEnterCollider->gameObject().SetActive(false);
}

void TerrainLogic::ActiveTerrain() {
  // Observers are told before the scene is checked, so they hear of the entry in other modes too.
  ObserverTerrain::I().OnTerrainLogicChanged(this, true);
  SceneClean* mode = scene();
  if (!mode) return;
  IsEnterTerrain = true;
  // Remembers whether another segment is on its way. OnPass waits for it if so, and passes without
  // waiting at the end of the chain.
  HasNextTerrain = mode->LoadNextTerrain();
  mode->SetCurrentTerrain(this);
  mode->MoveNavMeshBake(GetNavMeshPlaneTransform(), GetNavMeshBakeSize());
  if (SceneLevelPassUI* gate = GatePassUI.Get()) gate->gameObject().SetActive(true);
  Activate(EnterTerrainActiveObjects, true);
  Trigger(EnterTerrainAnimators, "OnEnter");
  if (SceneLevelPassUI* gate = MiddleGatePassUI.Get(); gate && IsActiveMiddleGate) gate->gameObject().SetActive(true);
  // Enemies that came in before the player have not been given to the mode yet; later ones are
  // added by OnEnemyEnter.
  for (const auto& enemy : EnemysInTerrain)
    if (enemy) mode->AddCheckEnemy(enemy.Get());
  ScriptlingExtents::ToInvokeDo(
      this,
      [this] {
        // Runs after the delay, when some points may be gone, so each reference is tested again.
        for (const auto& point : TerrainEnemyLaunchers)
          if (point) point->ActiveAllEnemys();
      },
      kReleaseAIDelay);
}

// The plane follows the gate's state, so the baker must be moved again once the gate is passed;
// PassMiddleGate does that.
engine::Transform* TerrainLogic::GetNavMeshPlaneTransform() const {
  engine::GameObject* plane = IsActiveMiddleGate ? MiddleGateNavMeshPlane.Get() : NavMeshPlane.Get();
  return plane ? &plane->transform() : nullptr;
}

engine::Vec3 TerrainLogic::GetNavMeshBakeSize() const {
  const engine::Transform* plane = GetNavMeshPlaneTransform();
  if (!plane) return engine::Vec3(1);
  const engine::Vec3 scale = plane->localScale();
  // Takes the plane's width and depth and fixes the height at 1: a scale of (20, 3, 40) gives (20,
  // 1, 40). Without a plane the size is 1 each way.
  return engine::Vec3(scale.x, 1, scale.z);
}

// --- Waves ----------------------------------------------------------------------------------------

const std::vector<std::vector<TerrainLogic::WavePoint>>& TerrainLogic::CurrentWaves() const {
  // ActiveEnemyPointStep counts within whichever list is chosen here, so switching lists requires
  // resetting it.
  return IsActiveMiddleGate ? gateWaves_ : mainWaves_;
}

// Starts the first wave alone; the later ones follow through ActiveNextEnemyPoints.
void TerrainLogic::EnableEnemyPoints() {
  const auto& waves = CurrentWaves();
  if (waves.empty()) return;
  for (const WavePoint& point : waves.front()) point.SetRunning(true);
}

bool TerrainLogic::ActiveNextEnemyPoints() {
  // Moves on before testing, so the step goes past the end when no wave is left. With two waves
  // the calls lead to step 1 and true, then step 2 and false.
  ActiveEnemyPointStep += 1;
  const auto& waves = CurrentWaves();
  if (ActiveEnemyPointStep < 0 || ActiveEnemyPointStep >= static_cast<int32_t>(waves.size())) return false;
  for (const WavePoint& point : waves[static_cast<size_t>(ActiveEnemyPointStep)]) point.SetRunning(true);
  return true;
}

bool TerrainLogic::CheckKillAllEnemys() const {
  const auto& waves = CurrentWaves();
  // A step outside the list counts as killed, which lets a segment without waves pass and keeps
  // the answer true after the last wave.
  if (ActiveEnemyPointStep < 0 || ActiveEnemyPointStep >= static_cast<int32_t>(waves.size())) return true;
  for (const WavePoint& point : waves[static_cast<size_t>(ActiveEnemyPointStep)])
    if (point.progress() < 1) return false;
  return true;
}

// Looks at all waves of the current list whatever the step, so a wave that has not finished
// spawning also keeps this false.
bool TerrainLogic::CheckKillAllEnemysEx() const {
  for (const auto& wave : CurrentWaves())
    for (const WavePoint& point : wave)
      if (point.progress() < 1) return false;
  return true;
}

// Covers the main waves; those of the middle gate are not touched.
void TerrainLogic::StopAllEnemyPoints() {
  for (const auto& wave : mainWaves_)
    for (const WavePoint& point : wave) point.SetRunning(false);
}

void TerrainLogic::DisappearAllEnemys() {
  for (const auto& wave : mainWaves_)
    for (const WavePoint& point : wave) {
      // A point that is gone has no list of enemies left to walk.
      UpdateEnemys* live = point.Live();
      if (!live) continue;
      // Removing an enemy may touch the point's list: walk a copy.
      const std::vector<SpawnedLife> lives = live->AllEnemys;
      for (const SpawnedLife& life : lives)
        if (EnemyController* enemy = life.Live(); enemy && enemy->IsAlive) enemy->OnEnemyDisappear();
    }
}

// --- Pass -------------------------------------------------------------------------------------------

void TerrainLogic::OnFrame() {
  // OnPass clears IsUpdate, so a segment that has passed is not checked again.
  if (IsUpdate) CheckPass();
}

void TerrainLogic::CheckPass() {
  switch (PassCondition) {
    case MoveConditionType::MoveConditionType_Pass: OnPass(); break;
    case MoveConditionType::MoveConditionType_KillEnemy:
      // The order matters: the next wave is started only after the current one is dead. When no
      // wave is left, the gate opens first and the segment passes after the main waves.
      if (CheckKillAllEnemys() && !ActiveNextEnemyPoints()) {
        if (IsActiveMiddleGate)
          PassMiddleGate();
        else
          OnPass();
      }
      break;
    case MoveConditionType::MoveConditionType_WaitTimeDisappearEnemy: {
      if (IsActiveMiddleGate) {
        BLog::LogError("中间门暂时不支持该通过类型 name:{}", gameObject().name());
        break;
      }
      updateTime += world().clock().frameTime;
      const bool killed = CheckKillAllEnemys();
      // While enemies live and time remains, the display counts down: a WaitTime of 30 with 12
      // seconds gone shows 18.
      if (!killed && updateTime < WaitTime) {
        if (BattleUI* hud = Hud()) hud->SetTimeCountValue(WaitTime - updateTime);
        break;
      }
      // The next segment may not have loaded yet. The display and the enemies then stay as they
      // are, and the pass is tried again on the next frame.
      if (!OnPass()) break;
      if (BattleUI* hud = Hud()) {
        // A kill on the very frame the time runs out still counts as killed in time.
        hud->SetTimeCountValue(killed ? kKilledInTimeValue : 0.0f);
        hud->HideTimeCountUI();
      }
      StopAllEnemyPoints();
      DisappearAllEnemys();
      break;
    }
    case MoveConditionType::MoveConditionType_MultipleKillEnemyOrWaitTime:
      if (IsActiveMiddleGate) {
        BLog::LogError("中间门暂时不支持该通过类型 name:{}", gameObject().name());
        break;
      }
      updateTime += world().clock().frameTime;
      // The test over all waves comes first, as it passes the segment at once. Otherwise a wave
      // with survivors is given WaitTime before the next one joins it, and a cleared wave is
      // followed immediately. With a WaitTime of 20, survivors at 20 seconds get company and the
      // count restarts at 0.
      if (CheckKillAllEnemysEx()) {
        OnPass();
      } else if (!CheckKillAllEnemys()) {
        if (updateTime < WaitTime) break;
        if (ActiveNextEnemyPoints())
          updateTime = 0;
        else
          OnPass();
      } else if (ActiveNextEnemyPoints()) {
        updateTime = 0;
      }
      break;
  }
}

void TerrainLogic::PassMiddleGate() {
  // Cleared first because both the wave list and the navigation plane are chosen by this flag; the
  // baker call below would otherwise be given the gate's plane again.
  IsActiveMiddleGate = false;
  // The main waves are counted from their first, not from where the gate waves ended.
  ActiveEnemyPointStep = 0;
  Activate(PassGateActiveObjects, true);
  if (SceneClean* mode = scene()) mode->MoveNavMeshBake(GetNavMeshPlaneTransform(), GetNavMeshBakeSize());
  UnlockGate(MiddleGatePassUI);
}

void TerrainLogic::OnPlayerPassGate(int /*sort*/, engine::Collider& other) {
  if (!OnLayer(other.gameObject(), "Player")) return;
  // Starts the first wave of the list now in force, which is the main one once PassMiddleGate has
  // run.
  EnableEnemyPoints();
  // Switched off after the first crossing, so going back and forth does not start the wave again.
  if (PassMiddleGateCollider) PassMiddleGateCollider->gameObject().SetActive(false);
}

bool TerrainLogic::OnPass() {
  // Has to stay ahead of everything else: a refusal leaves no trace, so a later call can repeat it
  // without giving the rewards twice.
  if (HasNextTerrain && !NextTerrain()) return false;
  // The count merely decides whether there is a chest; one is placed, whatever the number.
  if (terrainData_ && terrainData_->DropAccessorieCount > 0 && DropAccessoriePoint) {
    if (engine::GameObject* chest = GamePool::I().GetObject(LootAccModel)) {
      // The chest comes from a pool and may carry an earlier pose, so it is set onto the drop
      // point after being attached.
      chest->transform().SetParent(DropAccessoriePoint.Get(), false);
      chest->transform().SetLocalPose(engine::Vec3(0), engine::Quat(1, 0, 0, 0));
    }
  }
  Activate(PassActiveObjects, true);
  Trigger(PassAnimators, "OnPass");
  BaseController* player = CombatSeamsOf().MainPlayerUnit.Get();
  // A PassBuffID of 0 or below means no buff.
  if (PassBuffID > 0 && player && player->buffCtr)
    player->buffCtr->AddBuff(PassBuffID, 0, player->GetObjectPosition(), 0, 0, ReleaserType::ePlayerSkill, -1);
  UnlockGate(GatePassUI);
  // No further spawning after the pass; enemies still alive are removed by the timed condition,
  // not here.
  StopAllEnemyPoints();
  if (auto* car = dynamic_cast<NewCarController*>(player)) car->CollectDrops();
  SceneClean* mode = scene();
  if (IsResetBGM && mode) mode->PlayBackgroundMusic();
  // False marks the pass, as true marked the entry in ActiveTerrain.
  ObserverTerrain::I().OnTerrainLogicChanged(this, false);
  BLog::LogError("通过地形 name:{}", gameObject().name());
  if (mode) mode->PassTerrain();
  // Ends the per-frame check, so the rewards above are given once.
  IsUpdate = false;
  if (TerrainLogic* next = NextTerrain()) {
    // The following segment may be waiting for this pass: its points were switched off in
    // GatherWave, and its first wave starts now, at its middle gate if it has an active one.
    if (next->updateEnemyType == UpdateEnemyType::UpdateEnemyType_LastTerrainPass) next->EnableEnemyPoints();
  } else {
    BLog::LogError("是不是到头了？");
  }
  return true;
}
