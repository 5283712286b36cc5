// What a projectile spawns: the bounce off a wall or the fan that splits off it,
// the pass-through shot, the hit split, and the fans and traps dropped in flight.
#include <algorithm>
#include <cmath>

#include "engine/scene/transform.h"
#include "engine/scene/world.h"
#include "game/combat/base_controller.h"
#include "game/combat/buffs/base_buff.h"
#include "game/combat/collider_damage.h"
#include "game/combat/projectiles/bullet_controller.h"
#include "game/core/blog.h"
#include "game/core/common_function.h"
#include "game/core/game_pool.h"
#include "game/core/scriptling_extents.h"
#include "game/player/weapons/weapon_property.h"

namespace {

// Sub-projectiles are aimed this far along their direction.
constexpr float kAimDistance = 10;
// A wall fan never comes closer to the wall than this angle from its normal.
constexpr float kMaxWallAngle = 70;
// A wall fan arms its triggers this long after the shot, clear of the wall.
constexpr float kWallSplitArmDelay = 0.1f;

// The last stage whose time has come and that has not fired yet, walking the
// stages in order while they are due; -1 for none. So when two stages fall due in
// one step the later fires first, the earlier on the next step.
int DueStage(const std::vector<float>& times, const std::vector<bool>& fired, float time) {
  int due = -1;
  for (size_t i = 0; i < times.size() && times[i] <= time; ++i)
    if (i < fired.size() && !fired[i]) due = static_cast<int>(i);
  return due;
}

}  // namespace

BulletController* BulletController::OfKind(engine::GameObject& object, eBulletType kind) {
  if (kind == eBulletType::eBulletType_None || kind == eBulletType::eBulletType_Max) return nullptr;
  std::vector<BulletController*> controllers;
  object.GetComponents(controllers);
  for (BulletController* controller : controllers)
    if (controller->Kind() == kind) return controller;
  return nullptr;
}

BulletController* BulletController::CreatBullet(const Property::BulletProperty& property) {
  engine::GameObject* object = GamePool::I().GetObject(property.bulletModel);
  if (!object) return nullptr;
  Common::CommonFunction::SetObjectTag(object, gameObject().tag());
  object->SetLayer(gameObject().layer());
  BulletController* child = OfKind(*object, property.BulletType);
  // An object of no matching kind would never fly, and never go back by itself.
  if (!child) GamePool::I().ReturnObjectToPool(property.bulletModel, object);
  return child;
}

void BulletController::ShootSplitBullet(float angle, eBulletWeaponType /*weaponType*/,
                                        const std::shared_ptr<Property::BulletProperty>& bulletData, float delay) {
  if (!bulletData) return;
  const engine::Vec3 turned =
      ScriptlingExtents::RotateAround(engine::Vec3(shootDic.x, 0, shootDic.z), engine::math::Up(), angle);
  BulletController* child = CreatBullet(*bulletData);
  if (!child) return;
  child->BulletSubType = eBulletSubType::eBulletSubType_Split;
  child->weaponController = weaponController;
  child->weapon = weapon;
  child->bulletProperty = bulletData;
  if (delay > 0) child->HitColliderDelayShowTime = delay;
  const engine::Vec3 from = transform().position();
  child->Shoot(from, from + kAimDistance * turned);
}

void BulletController::BulletSplit(int bulletCount, float bulletAngle, eBulletWeaponType weaponType,
                                   const std::shared_ptr<Property::BulletProperty>& bulletData) {
  const float step = bulletAngle / static_cast<float>(bulletCount + 1);
  for (int i = 0; i < bulletCount; ++i) {
    const float turn = i % 2 == 0 ? step * static_cast<float>(1 + i / 2) : -step * static_cast<float>(1 + (i - 1) / 2);
    ShootSplitBullet(turn, weaponType, bulletData, 0);
  }
}

void BulletController::HitRebound() {
  Property::BulletProperty& settings = *bulletProperty;
  settings.HitReboundCount -= 1;
  if (settings.BulletHitReboundSplitCount <= 0) {
    engine::Vec3 normal;
    const engine::Vec3 mirror =
        Common::CommonFunction::GetReflect(transform().position(), shootDic, settings.HitReboundLayer, normal);
    BulletSubType = eBulletSubType::eBulletSubType_Rebound;
    if (normal != engine::Vec3(0)) ChangeDir(mirror);
    return;
  }
  HitWallSplit();
  // The carried buffs go off with the shot; they belong to no child.
  const std::vector<std::shared_ptr<BaseBuff>> carried = AttachBuffs;
  DestroyBullet();
  for (const std::shared_ptr<BaseBuff>& buff : carried) buff->SetEffective(false);
}

void BulletController::HitWallSplit() {
  const Property::BulletProperty& settings = *bulletProperty;
  const int count = settings.BulletHitReboundSplitCount;
  if (count <= 0 || !settings.HitReboundBullet) {
    BLog::LogError("bulletProperty.BulletSplitCount <= 0 || bulletProperty.HitSplitBullet == null");
    return;
  }
  engine::Vec3 normal;
  Common::CommonFunction::GetReflect(transform().position(), shootDic, settings.HitReboundLayer, normal);
  shootDic = -shootDic;
  if (normal == engine::Vec3(0)) return;
  // The fan is centred on the mirror direction and reaches from along the wall to
  // the same angle on the other side of it; turns are taken from the reversed shot.
  const float e = std::clamp(Common::CommonFunction::AngleSigned(shootDic, normal, engine::math::Up()), -kMaxWallAngle,
                             kMaxWallAngle);
  const float k = static_cast<float>(count);
  for (int i = 1; i <= count; ++i) {
    const float share = static_cast<float>(i) / (k + 1);
    const float turn = e >= 0 ? (e + 90) - 2 * (90 - e) * share : (e - 90) + 2 * (e + 90) * share;
    ShootSplitBullet(turn, eBulletWeaponType::eBulletWeaponType_M4, settings.HitReboundBullet, kWallSplitArmDelay);
  }
}

void BulletController::BulletAcross() {
  const std::shared_ptr<Property::BulletProperty>& across = bulletProperty->HitAcrossBullet;
  if (!across) return;
  BulletController* child = CreatBullet(*across);
  if (!child) return;
  child->weaponController = weaponController;
  child->weapon = weapon;
  child->BulletSubType = eBulletSubType::eBulletSubType_Across;
  child->bulletProperty = across;
  const engine::Vec3 from = transform().position();
  child->Shoot(from, from + engine::Vec3(kAimDistance * shootDic.x, 0, kAimDistance * shootDic.z));
}

void BulletController::BulletHitEnd(engine::GameObject* target) {
  // Keep the record: a split may be shot from this very object's pool slot.
  const std::shared_ptr<Property::BulletProperty> settings = bulletProperty;
  if (target && target->layer() != BuffUtil::LayerOf("Terrain")) {
    if (settings->BulletSplitCount > 0 && settings->HitSplitBullet) {
      for (const std::string& name : settings->bulletSplitHitLayers)
        if (target->layer() == BuffUtil::LayerOf(name))
          BulletSplit(settings->BulletSplitCount, static_cast<float>(settings->BulletSplitAngle),
                      eBulletWeaponType::eBulletWeaponType_M4, settings->HitSplitBullet);
    }
    if (!settings->IsHitDisappear) return;
  }
  DestroyBullet();
}

void BulletController::UpdateFlyCreateBullet(float time) {
  const Property::BulletProperty& settings = *bulletProperty;
  if (!settings.FlySplitBullet) return;
  const int stage = DueStage(settings.BulletFlyCreateTime, IsflyCreateBullet, time);
  if (stage < 0) return;
  const size_t i = static_cast<size_t>(stage);
  IsflyCreateBullet[i] = true;
  if (i < settings.BulletFlySplitCount.size() && i < settings.BulletFlySplitAngle.size())
    BulletSplit(settings.BulletFlySplitCount[i], static_cast<float>(settings.BulletFlySplitAngle[i]),
                eBulletWeaponType::eBulletWeaponType_M4, settings.FlySplitBullet);
}

void BulletController::UpdateFlyCreateTrap(float time) {
  const Property::BulletProperty& settings = *bulletProperty;
  if (settings.FlyCreateTrapModel.empty()) return;
  const int stage = DueStage(settings.FlyCreateTrapTime, IsflyCreateTrap, time);
  if (stage < 0) return;
  IsflyCreateTrap[static_cast<size_t>(stage)] = true;
  engine::GameObject* trap =
      GameEffectPool::I().GetEffectObject(settings.FlyCreateTrapModel, GameEffectType::GameEffectType_Normal);
  if (!trap) {
    BLog::LogError("创建子弹飞行投射陷阱失败 model:" + settings.FlyCreateTrapModel);
    return;
  }
  trap->transform().SetPositionAndRotation(transform().position(), transform().rotation());
  ColliderDamage::ArmEffect(trap, weapon ? weapon->BaseHurt : 0);
}
