// The enemy's set-up, the start of each life, level growth, summons and the
// small unit overrides.
#include "game/enemies/enemy_controller.h"

#include "engine/animation/animator.h"
#include "engine/behaviour/behaviour_tree.h"
#include "engine/graphics/graphics.h"
#include "engine/navigation/nav_components.h"
#include "engine/physics/physics.h"
#include "engine/platform/settings.h"
#include "engine/scene/application.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"
#include "game/combat/buffs/buff_controller.h"
#include "game/core/blog.h"
#include "game/core/common_function.h"
#include "game/core/game_pool.h"
#include "game/core/scene_base.h"
#include "game/core/scene_mgr.h"
#include "game/core/scriptling_extents.h"
#include "game/data/data_cache.h"
#include "game/data/tables.h"
#include "game/enemies/enemy_hit_parts.h"
#include "game/enemies/enemy_neighbours.h"
#include "game/enemies/looks/animation_map.h"
#include "game/enemies/looks/change_material.h"
#include "game/enemies/squad/group_ai_task.h"
#include "game/enemies/update_enemys.h"
#include "game/services/quality_settings.h"
#include "game/skills/scripted/skill_base.h"

namespace {
// Pick-up kind that heals (PickUpType.Health).
constexpr int kHealthPickUp = 2;
// Battle item kinds.
constexpr int kItemHeal = 1;
constexpr int kItemArmour = 2;

// A missing settings service and an unset key both read as 0, which OnCreate treats as the lowest
// quality.
int StoredQualityLevel(engine::Application& app) {
  auto* settings = app.FindService<engine::Settings>();
  return settings ? settings->GetInt(QualitySettings::kQualityKey, 0) : 0;
}

// Null means the camp has no tag, and TagByCamp then leaves the object's tag as it is.
const char* CampTag(Camp camp) {
  switch (camp) {
    case Camp::Enemy: return "Enemy";
    case Camp::Player: return "Player";
    default: return nullptr;
  }
}
}  // namespace

void TagByCamp(engine::GameObject* object, Camp camp) {
  if (const char* tag = CampTag(camp)) Common::CommonFunction::SetObjectTag(object, tag);
}

void EnemyController::Describe(engine::Fields<EnemyController>& f) {
  f.Base<BaseController>();
  f.Add("EnemyID", &EnemyController::EnemyID);
  f.Add("animator", &EnemyController::animator);
  f.Add("IsUseGroupEnemyAI", &EnemyController::IsUseGroupEnemyAI);
  f.Add("IsSpeedDrop", &EnemyController::IsSpeedDrop);
  f.Add("NeedResetRenderers", &EnemyController::NeedResetRenderers);
  f.Add("fadeTime", &EnemyController::fadeTime);
  f.Add("crushTime", &EnemyController::crushTime);
  EnemyNeighbours::DescribeSettings(f);
}

engine::Animator* EnemyController::GetAnimator() const { return animator.Get(); }
engine::NavAgent* EnemyController::GetNavMeshAgent() const { return navMeshAgent.Get(); }

// ---- creation -------------------------------------------------------------

void EnemyController::InitProperty() {
  // The record is made and filled from EnemyID before the base call. EnemyID must therefore be set
  // by now, and the base set-up already finds a record behind the health and armour overrides.
  _EnemyProperty = std::make_shared<Property::EnemyProperty>();
  _EnemyProperty->init(EnemyID);
  BaseController::InitProperty();
}

void EnemyController::OnCreate() {
  // This comes first because the camp and the full health below are read from the stat record it
  // makes.
  InitProperty();
  IsAlive = true;
  BaseController::OnCreate();
  IsRebrith = false;
  CurCamp = _EnemyProperty->EnemyCamp;
  SetCurHP(MaxHP());
  IsDizzy = false;

  engine::GameObject& self = gameObject();
  // A squad soldier is driven by tasks and starts idle. Any other enemy is driven by the behaviour
  // trees on its own object, so behaviors is filled only in the second branch.
  if (IsUseGroupEnemyAI) {
    EnemyNeighbours::CollectSquadTasks(*this);
    ChangeAITask(GroupAI::GroupAITaskType::GroupAITaskType_Idle);
  } else {
    std::vector<engine::BehaviourTree*> trees;
    self.GetComponents(trees);
    behaviors.assign(trees.begin(), trees.end());
  }
  DeadSink = self.GetComponent<NpcDeadSinkController>();
  if (!DeadSink) DeadSink = self.GetComponentInChildren<NpcDeadSinkController>(true);
  navMeshAgent = self.GetComponent<engine::NavAgent>();
  if (!animator) animator = self.GetComponent<engine::Animator>();
  EnemyNeighbours::FindBakedAnimation(*this);
  // The agent's own speeds are taken before SetMoveSpeedRate is first called below, so they are
  // the unscaled base values.
  if (engine::NavAgent* agent = navMeshAgent.Get()) {
    moveSpeed = agent->speed;
    angularSpeed = agent->angularSpeed;
  }
  EnemyHitBox = self.GetComponent<engine::Collider>();
  // Navigation stays off between creation and the first Reset, which switches it by its
  // EnableBehavior argument.
  EnableNavMesh(false);
  SetMoveSpeedRate(1, 1);
  if (engine::Animator* a = animator.Get()) {
    aniSpeed = a->speed;
    UpdateGPUAnimationSpeed();
  }

  // At the lowest quality only rows that ask for it keep their looks.
  const bool looksAllowed =
      StoredQualityLevel(app()) != 0 ||
      (_EnemyProperty->m_EnemyCfg && _EnemyProperty->m_EnemyCfg->LowQualityIsEnableChangeMaterial);
  // With a stored level of 2 the looks are allowed whatever the row says. With level 0 the row's
  // flag decides, and an enemy without a row gets false.
  EnemyNeighbours::SetUpLooks(*this, looksAllowed);

  std::vector<DeadDisableObject*> hidden;
  self.GetComponentsInChildren(hidden, true);
  disableobjs.assign(hidden.begin(), hidden.end());
  std::vector<DropOutController*> drops;
  self.GetComponentsInChildren(drops, true);
  DropOuts.assign(drops.begin(), drops.end());

  // Boxes that are already set win over the names in the table row. InitDamageBoxes runs in either
  // case.
  if (DamageBoxes.empty() && _EnemyProperty->m_EnemyCfg && !_EnemyProperty->m_EnemyCfg->DamageBoxes.empty())
    EnemyNeighbours::CollectDamageBoxes(*this, _EnemyProperty->m_EnemyCfg->DamageBoxes);
  EnemyNeighbours::InitDamageBoxes(*this);

  // If the template named no renderers this stores nothing and leaves OriMaterial alone;
  // FindBodyRenderers takes the materials again in OnStart.
  RememberBodyMaterials();
}

// A template cannot name the renderers that its model makes when it is copied:
// then the body is every mesh renderer below the enemy that is not armour.
void EnemyController::FindBodyRenderers() {
  // A list that is already filled had its materials remembered in OnCreate, so there is nothing
  // left to do.
  if (!NeedResetRenderers.empty()) return;
  std::vector<engine::MeshRenderer*> renderers;
  gameObject().GetComponentsInChildren(renderers, true);
  const ArmorInfo* armour = m_ArmorInfo();
  for (engine::MeshRenderer* renderer : renderers) {
    bool isArmour = false;
    // Without an ArmorInfo every mesh renderer found counts as body.
    if (armour)
      for (const auto& piece : armour->ArmorRender)
        if (piece && renderer->transform().IsChildOf(piece->transform())) isArmour = true;
    if (!isArmour) NeedResetRenderers.emplace_back(renderer);
  }
  RememberBodyMaterials();
}

// Each life starts in the body's own materials: a death material covers every
// part, not only the first.
void EnemyController::RememberBodyMaterials() {
  bodyMaterials_.clear();
  for (const auto& renderer : NeedResetRenderers) {
    const engine::MeshRenderer* r = renderer.Get();
    // A renderer that is gone still gets an empty handle, so entry i here keeps belonging to entry
    // i of NeedResetRenderers. Reset relies on that pairing.
    bodyMaterials_.push_back(r ? r->materialHandle : engine::MaterialHandle{});
  }
  if (!bodyMaterials_.empty()) OriMaterial = bodyMaterials_.front();
}

void EnemyController::OnStart() {
  BaseController::OnStart();
  FindBodyRenderers();
  buffCtr = gameObject().GetComponent<BuffController>();
  gameObject().SetLayer(world().layers().IndexOf("Enemy"));
  TagByCamp(&gameObject(), CurCamp);
  m_bBodyCrush = m_bDeadSink = false;
  // The removal of the corpse is timed by fadeTime, so zero or less is refused. The return keeps
  // such an enemy out of the weapon set-up and the battle registry.
  if (fadeTime <= 0) {
    BLog::LogError("初始化怪物失败 fadeTime必须大于0, name:" + gameObject().name());
    world().Destroy(this);
    return;
  }
  // The body must be hidden before the corpse is taken away.
  constexpr float kCrushBeforeFade = 0.02f;
  // The defaults, 2.0 and 0.15, stay as they are. With fadeTime 0.1 and crushTime 0.15 the crush
  // moves to 0.08, just ahead of the removal.
  if (fadeTime <= crushTime) crushTime = fadeTime - kCrushBeforeFade;
  if (Weapons.empty() && _EnemyProperty->m_EnemyCfg && !_EnemyProperty->m_EnemyCfg->WeaponObjectNames.empty())
    EnemyNeighbours::CollectWeapons(*this, _EnemyProperty->m_EnemyCfg->WeaponObjectNames);
  EnemyNeighbours::SetWeaponsDamage(*this);
  // The first start registers without the indicator; ReBrith registers again with it.
  RegisterWithBattle(false);
}

void EnemyController::OnEnable() {
  IsAlive = true;
  // Hit states collected before the enemy was switched off must not count against the life that
  // starts now.
  GetHitStatus.clear();
  // A spawn point may make an enemy mid-frame, and its tree can pick a skill
  // before the enemy's first start: the skill's effects go on the nodes its
  // buffs hold, so they are known from the moment it is enabled.
  buffCtr = gameObject().GetComponent<BuffController>();
}

// Counterpart of StartPlacingHpBar at the end of Reset.
void EnemyController::OnDestroy() { EnemyNeighbours::StopPlacingHpBar(*this); }

void EnemyController::RegisterWithBattle(bool withIndicator) {
  SceneBase* mode = SceneMgr::I().CurrentScene();
  // Outside a battle scene there is no registry to join, so the call does nothing.
  if (!mode || !mode->IsBattleScene()) return;
  mode->AddEnemy(this);
  if (!withIndicator) return;
  if (mode->m_CurrentType == eSceneType::eSceneType_RandomChallenge ||
      mode->m_CurrentType == eSceneType::eSceneType_BonusChallenge)
    mode->AddCheckEnemy(this);
}

// ---- lives ------------------------------------------------------------------

void EnemyController::Reset(bool EnableBehavior) {
  // A life of its own for the lists that count lives; nothing of the last one
  // (reaction state, hold-back, birth flags, hidden parts) carries over.
  if (!life_->over) EndLife();
  // A new record is made instead of clearing the old one: lists that still hold the old pointer
  // keep its frozen figures. EndLife has to run before this and before the health is refilled, or
  // those figures would be lost.
  life_ = std::make_shared<EnemyLife>();
  deathDone_ = false;
  SetBumpState(eCarBumpState::eCarBumpState_None);
  CurrentHitLevel = 0;
  IsBirthing = IsRebrith = false;
  SetIsInvulnerable(false);
  IsDizzy = false;

  InitHpBar();
  EnemyUnit::Reset(EnableBehavior);
  if (engine::Animator* a = animator.Get()) {
    a->SetEnabled(true);
    const TableNpcDeadAndHitConfig* death = _EnemyProperty->m_DeadHitConfig;
    // The death trigger of the last life is cleared before the animator is stepped by zero
    // seconds, so it cannot start the death animation in this life.
    if (death && !death->DeadAni.empty()) a->ResetTrigger(death->DeadAni);
    a->Update(0);
  }
  if (!NeedResetRenderers.empty()) {
    // The first renderer takes OriMaterial and the others take their own entry of bodyMaterials_
    // in the loop below.
    if (engine::MeshRenderer* first = NeedResetRenderers.front().Get()) first->materialHandle = OriMaterial;
    // Dropping the block makes the next GetMaterialPropertyBlock build a new one from the first
    // renderer, so callers should not keep the pointer from one life to the next.
    m_propertyBlock.reset();
    for (size_t i = 0; i < NeedResetRenderers.size(); ++i) {
      if (engine::MeshRenderer* r = NeedResetRenderers[i].Get()) {
        // Index 0 was restored above. The size check covers a list that has grown since the
        // materials were remembered.
        if (i > 0 && i < bodyMaterials_.size()) r->materialHandle = bodyMaterials_[i];
        r->rendererEnabled = true;
        // Undoes EnableRender(false), which switches off the renderer's whole object and not just
        // the renderer.
        r->gameObject().SetActive(true);
      }
    }
  }
  if (buffCtr) {
    buffCtr->SetEnabled(true);
    buffCtr->ClearAllBuff();
  }
  EnemyNeighbours::EnableLooks(*this, true);
  // The speeds are set after the buffs are cleared, so these values stand whatever the clearing
  // did to them.
  SlowSpeed = 1;
  SetMoveSpeedRate(1, 1);
  EnableNavMesh(EnableBehavior);
  bDeathToPool = false;
  m_bBodyCrush = false;
  const TableNpc* row = _EnemyProperty->m_EnemyCfg;
  // Only the first entry is the budget: counts of 3 and 2 give 3. AddSummonEnemy takes one off for
  // each summon, and CheckSubMonsterDeath looks at what is left.
  summoncount = row && !row->SummonUpdateCount.empty() ? row->SummonUpdateCount[0] : 0;
  for (const auto& hide : disableobjs)
    if (DeadDisableObject* d = hide.Get()) d->Reset();
  for (const auto& drop : DropOuts)
    if (DropOutController* d = drop.Get()) d->Reset();
  // The stored reference is used when set, otherwise the component is looked up on the object; an
  // enemy without one has no mesh to restore.
  if (EnemyHitController* flight = hitController ? hitController.Get() : GetComponent<EnemyHitController>())
    flight->RestoreMesh();
  EnemyNeighbours::StartPlacingHpBar(*this);
}

void EnemyController::EndLife() {
  // Readers of the record turn to these copies once over is set, so they must be taken while the
  // stat record still holds the values of the ending life.
  life_->over = true;
  life_->CurHP = CurHP();
  life_->MaxHP = MaxHP();
  life_->CurArmor = CurArmor();
  life_->MaxArmor = MaxArmor();
}

void EnemyController::GrowEnemyWithLevel() {
  // Growth comes first, because the two lines below fill health and armour up to the maximums it
  // sets. If the maximum becomes 130, the enemy stands at 130.
  _EnemyProperty->GrowUpWithLevel();
  SetCurHP(MaxHP());
  SetCurArmor(MaxArmor());
  if (ArmorInfo* armour = m_ArmorInfo()) armour->SetArmorRenderVisible(true);
  if (CurArmor() > 0) EnemyNeighbours::ShowArmorBar(*this, true);
  // A reused enemy's boxes and weapons still hold the damage of its last level.
  ResetDamage();
}

void EnemyController::ReBrith(bool IsEnableBehavior) {
  const TableNpc* row = _EnemyProperty->m_EnemyCfg;
  // A missing row gives 0 and takes the short path below, so row is known to be set in the rest of
  // the method.
  const float duration = row ? row->RebrithDuration : 0;
  if (duration <= 0) {
    // No birth window: grown, hittable and registered at once; the AI stays as
    // Reset left it.
    GrowEnemyWithLevel();
    RegisterWithBattle(true);
    EnableHitBox(true);
    return;
  }
  SlowSpeed = 1;
  IsRebrith = true;
  // The hit box is switched on further down while the birth still runs; this flag is what keeps
  // the enemy from being hurt until the delayed call clears it.
  SetIsInvulnerable(true);
  if (engine::Animator* a = animator.Get(); a && !row->RebrithAni.empty()) a->Play(row->RebrithAni);
  if (!row->RebrithEffect.empty()) {
    if (engine::GameObject* effect =
            GameEffectPool::I().GetEffectObject(row->RebrithEffect, GameEffectType::GameEffectType_Normal)) {
      // The effect is parented before its local position is set, so zero means the enemy's own
      // origin and the effect moves along with it.
      effect->transform().SetParent(&transform());
      effect->transform().SetLocalPosition(engine::Vec3(0));
    }
  }
  // The AI is held for the whole birth window, even if Reset was asked to start it.
  EnableBehaviors(false);
  GrowEnemyWithLevel();
  if (IsUseGroupEnemyAI) ChangeAITask(GroupAI::GroupAITaskType::GroupAITaskType_Birth);
  RegisterWithBattle(true);
  EnableHitBox(true);
  IsBirthing = true;
  ScriptlingExtents::ToInvokeDo(
      this,
      [this, IsEnableBehavior] {
        // Being reborn and invulnerable ends here even during a pause. The agent, the AI and the
        // handler are only reached when the enemy is not paused.
        IsRebrith = false;
        SetIsInvulnerable(false);
        if (!IsPaush) {
          // The agent is told to go on only while it stands on the navigation mesh.
          if (engine::NavAgent* agent = navMeshAgent.Get(); agent && agent->isOnNavMesh()) agent->SetStopped(false);
          if (IsEnableBehavior)
            EnableBehaviors(true);
          else if (RebrithHander)
            RebrithHander(this);
        }
        // Cleared last, so code run by EnableBehaviors or RebrithHander above still sees
        // IsBirthing as true while IsRebrith is already false.
        IsBirthing = false;
      },
      duration);
}

// ---- summons ----------------------------------------------------------------

std::vector<engine::Ref<engine::GameObject>>& EnemyController::SummonEnemys() {
  // The list is made on first use; callers get a reference to the member itself, so their changes
  // stay.
  if (!m_SummonEnemys) m_SummonEnemys.emplace();
  return *m_SummonEnemys;
}

void EnemyController::AddSummonEnemy(engine::GameObject* obj) {
  SummonEnemys().push_back(obj);
  // The budget drops for every object handed in, even one without an EnemyController, which gets
  // no link and no death handler.
  summoncount -= 1;
  EnemyController* summoned = obj ? obj->GetComponent<EnemyController>() : nullptr;
  if (!summoned) return;
  // A summon inherits the spawn point and the index, so it counts for the same tally as its
  // summoner. The link is set before SummonHander runs, which can therefore read it.
  if (SummonParent) {
    summoned->RefreshEnemyIndex = RefreshEnemyIndex;
    summoned->SummonParent = SummonParent;
  }
  if (SummonHander) SummonHander(summoned);
  const engine::Ref<engine::GameObject> body(obj);
  summoned->DeathHander().Add(this, [this, body](BaseController* /*unit*/) {
    if (!body) return;
    auto& list = SummonEnemys();
    for (auto it = list.begin(); it != list.end(); ++it) {
      if (*it == body) {
        // Erasing makes the iterator invalid, so the loop must stop here.
        list.erase(it);
        break;
      }
    }
  });
}

void EnemyController::GetSummonCount(const TableNpc* cfg) {
  // Ids and counts are paired by index; lists of different length are not counted at all.
  if (!cfg || cfg->SummonIDs.empty() || cfg->SummonIDs.size() != cfg->SummonUpdateCount.size()) return;
  for (size_t i = 0; i < cfg->SummonIDs.size(); ++i) {
    const TableNpc* summon = Table::DataCache::Get<TableNpc>(cfg->SummonIDs[i]);
    const int32_t c = cfg->SummonUpdateCount[i];
    if (!summon || c <= 0) continue;
    // Adds the direct summons, then the whole tree below each of them. Two of A, where each A
    // summons three of B, add 2 + 3 + 3 = 8. The sum builds up in tempSummonCount, so the caller
    // zeroes it first, and rows must not summon each other in a circle.
    tempSummonCount += c;
    for (int32_t n = 0; n < c; ++n) GetSummonCount(summon);
  }
}

void EnemyController::CheckSubMonsterDeath() {
  if (!SummonParent) return;
  SpawnTally& tally = *SummonParent.tally;
  if (summoncount > 0 && tally.MaxSummonObjectCount > 0) {
    // The summons this enemy will never make count as killed.
    tempSummonCount = 0;
    GetSummonCount(_EnemyProperty->m_EnemyCfg);
    tally.dieCount += static_cast<float>(tempSummonCount);
  }
  // The progress is compared before and after the recount, so OnKilledOut is called only when this
  // death carries it from below 1 to 1 or more.
  const bool wasCleared = tally.progress >= 1;
  tally.GetKillProgress();
  // A boss point completed by summons that never came: stop it and take its bar
  // away, as its last kill would have.
  if (!wasCleared && tally.progress >= 1 && tally.UpdateThresholds > 0)
    UpdateEnemys::OnKilledOut(SummonParent.point.Get(), tally);
  // The link goes last because tally refers to the object it holds. A second call then returns at
  // the top and counts nothing twice.
  SummonParent = {};
}

void EnemyController::ResetDamage() {
  EnemyNeighbours::InitDamageBoxes(*this);
  EnemyNeighbours::SetWeaponsDamage(*this);
}

// ---- small overrides --------------------------------------------------------

float EnemyController::MaxHP() const { return _EnemyProperty ? _EnemyProperty->GetMaxHP() : 0; }
void EnemyController::SetMaxHP(float value) {
  if (_EnemyProperty) _EnemyProperty->SetMaxHP(value);
}
float EnemyController::CurHP() const { return _EnemyProperty ? _EnemyProperty->GetCurHP() : 0; }
void EnemyController::SetCurHP(float value) {
  // The value goes into the record first, so when the base class runs its part CurHP already
  // returns the new one. SetCurArmor keeps the same order.
  if (_EnemyProperty) _EnemyProperty->SetCurHP(value);
  EnemyUnit::SetCurHP(value);
}
float EnemyController::MaxArmor() const { return _EnemyProperty ? _EnemyProperty->MaxArmor : 0; }
void EnemyController::SetMaxArmor(float value) {
  if (_EnemyProperty) _EnemyProperty->MaxArmor = value;
}
// The record's own value: it may stand below 0 after a hit bigger than the armour.
float EnemyController::CurArmor() const { return _EnemyProperty ? _EnemyProperty->CurArmor : 0; }
void EnemyController::SetCurArmor(float value) {
  if (_EnemyProperty) _EnemyProperty->CurArmor = value;
  EnemyUnit::SetCurArmor(value);
}

MonsterWeightType EnemyController::getWeightType() const {
  return _EnemyProperty ? _EnemyProperty->eWeightType : MonsterWeightType::Error;
}

// The controller type follows from the weight class alone; an enemy without a record has weight
// Error and falls to the default.
eControllerType EnemyController::GetControllerType() const {
  switch (getWeightType()) {
    case MonsterWeightType::Small: return eControllerType::eControllerType_GroupEnemy;
    case MonsterWeightType::Middle: return eControllerType::eControllerType_MidEnemy;
    case MonsterWeightType::Big: return eControllerType::eControllerType_BigEnemy;
    case MonsterWeightType::None: return eControllerType::eControllerType_StaticEnemy;
    default: return eControllerType::eControllerType_None;
  }
}

engine::Transform* EnemyController::GetATkPoint(std::string_view NodeName) {
  // Without a buff controller the node name is ignored and the enemy's own transform serves as the
  // attack point.
  return buffCtr ? buffCtr->GetNodeByName(NodeName) : &transform();
}

void EnemyController::UseItem(uint32_t itemID) {
  const TablebattleItem* item = Table::DataCache::Get<TablebattleItem>(itemID);
  // Unknown ids do nothing, and neither do item kinds other than armour and healing.
  if (!item) return;
  if (item->ItemType == kItemArmour)
    AddArmor(item->ItemData, "");
  else if (item->ItemType == kItemHeal)
    HealthByPercentage(item->ItemData);
}

void EnemyController::RecivePickUP(int pickUpType, float value, std::string_view /*stringValue*/) {
  if (pickUpType != kHealthPickUp) return;
  // The value is a share of the maximum health: 0.25 takes 50 of 200 to 100, while 180 of 200
  // stops at 200.
  SetCurHP(std::min(CurHP() + MaxHP() * value, MaxHP()));
}

void EnemyController::SetTransformScale(float scale) {
  // Zero or less asks for the scale in the table row instead of a uniform one.
  if (scale > 0) {
    transform().SetLocalScale(engine::Vec3(scale));
    return;
  }
  const TableNpc* row = _EnemyProperty->m_EnemyCfg;
  transform().SetLocalScale(ScriptlingExtents::StringToVector3(row ? row->NpcScale : std::string_view()));
}

void EnemyController::SetTransformRotate(float yEuler) {
  engine::Transform& target = RotateTransform ? *RotateTransform : transform();
  // A positive angle turns only the y axis: 90 sets y to 90 and keeps x and z. Zero or less puts
  // all three axes back to the row's NpcRotate.
  if (yEuler > 0) {
    engine::Vec3 euler = target.eulerAngles();
    euler.y = yEuler;
    target.SetEulerAngles(euler);
    return;
  }
  const TableNpc* row = _EnemyProperty->m_EnemyCfg;
  target.SetEulerAngles(ScriptlingExtents::StringToVector3(row ? row->NpcRotate : std::string_view()));
}

void EnemyController::EnableRender(bool bEnable) {
  for (const auto& renderer : NeedResetRenderers)
    if (engine::MeshRenderer* r = renderer.Get()) r->gameObject().SetActive(bEnable);
  // Armour follows the switch only while some is left, so showing the body again does not bring
  // back armour that is used up.
  if (CurArmor() > 0)
    if (ArmorInfo* armour = m_ArmorInfo()) armour->SetArmorRenderVisible(bEnable);
}

void EnemyController::ChangeMaterial(int type, bool IsEnd) { EnemyNeighbours::ChangeLook(*this, type, IsEnd); }

std::shared_ptr<engine::PropertyBlock> EnemyController::GetMaterialPropertyBlock() {
  // One block is shared by all callers during a life. Changes to it reach the first body renderer
  // only through SetMaterialPropertyBlock. The result is null when there is no such renderer.
  if (m_propertyBlock) return m_propertyBlock;
  if (NeedResetRenderers.empty()) return nullptr;
  engine::MeshRenderer* first = NeedResetRenderers.front().Get();
  if (!first) return nullptr;
  m_propertyBlock = std::make_shared<engine::PropertyBlock>(first->GetPropertyBlock());
  return m_propertyBlock;
}

void EnemyController::SetMaterialPropertyBlock() {
  if (!m_propertyBlock || NeedResetRenderers.empty()) return;
  if (engine::MeshRenderer* first = NeedResetRenderers.front().Get()) first->SetPropertyBlock(*m_propertyBlock);
}

// Looked up on each call and null for an enemy without armour, so callers check it.
ArmorInfo* EnemyController::m_ArmorInfo() const { return gameObject().GetComponent<ArmorInfo>(); }

void EnemyController::UpdateGPUAnimationSpeed() {
  // The baked animation takes over the animator's current speed, so this has to be called after
  // that speed changes.
  if (engine::Animator* a = animator.Get()) EnemyNeighbours::SetBakedAnimationSpeed(*this, a->speed);
}

ENGINE_REGISTER_COMPONENT(EnemyController, "EnemyController");
