/*
 * Shows reload progress on the vehicle's canvas by pairing images with mounted weapons in order.
 * Each frame it resolves the player, looks the images up again when the number of weapon
 * controllers has changed, then writes the fill amounts. The player, canvas and image list are
 * cached, and a new player invalidates the other two.
 */
#include "game/player/weapons/weapon_cold_down.h"

#include <string>

#include "engine/canvas/canvas.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "game/core/scene_mgr.h"
#include "game/core/scriptling_extents.h"
#include "game/player/loadout/main_player_logic.h"
#include "game/player/weapons/weapon_controller.h"
#include "game/player/weapons/weapon_property.h"

MainPlayerLogic* WeaponColdDown::ThePlayer() {
  if (!Player) {
    Player = engine::Ref<MainPlayerLogic>(SceneMgr::I().MainPlayer());
    BackCanvas = {};
    // No real weapon count equals SIZE_MAX, so the next frame looks the images up again even if
    // the new player has as many weapons as the old one.
    imagesFor_ = SIZE_MAX;
  }
  return Player.Get();
}

engine::Transform* WeaponColdDown::TheCanvas() {
  if (BackCanvas) return BackCanvas.Get();
  MainPlayerLogic* player = ThePlayer();
  engine::GameObject* car = player ? player->CarObject() : nullptr;
  if (car) BackCanvas = ScriptlingExtents::FindRecursively(&car->transform(), "WeaponColdDowns");
  return BackCanvas.Get();
}

void WeaponColdDown::InitColdDownUI() {
  ColdDownImages.clear();
  engine::Transform* canvas = TheCanvas();
  MainPlayerLogic* player = ThePlayer();
  if (!canvas || !player) return;
  // World canvases draw with the scene's main camera by themselves.
  const size_t count = player->Carweapons().size();
  for (size_t i = 1; i <= count; ++i) {
    engine::Transform* child = canvas->Find("colddown" + std::to_string(i));
    engine::canvas::Image* image = child ? child->gameObject().GetComponent<engine::canvas::Image>() : nullptr;
    // A child that is missing or has no Image adds no entry, so the list can be shorter than the
    // weapon count; OnFrame stops at its end.
    if (image) ColdDownImages.emplace_back(image);
  }
}

void WeaponColdDown::OnFrame() {
  MainPlayerLogic* player = ThePlayer();
  if (!player) return;
  std::map<int, engine::Ref<WeaponController>>& weapons = player->CarWeaponCtrlers();
  // Weapons are mounted (and swapped) in battle: the images follow the mounts.
  if (weapons.size() != imagesFor_) {
    InitColdDownUI();
    imagesFor_ = weapons.size();
  }
  size_t i = 0;
  // The map runs in ascending mount index, so the lowest mount takes the first image, whatever the
  // index values are.
  for (auto& [index, ref] : weapons) {
    if (i >= ColdDownImages.size()) break;
    engine::canvas::Image* image = ColdDownImages[i++].Get();
    const WeaponController* weapon = ref.Get();
    if (!image || !weapon || !weapon->_WeaponProperty) continue;
    const Property::WeaponProperty& w = *weapon->_WeaponProperty;
    // The sweep shrinks as the magazine refills; a ready weapon shows none.
    const bool reloading = w.Capacity > 0 && w.CurBulletCount == 0;
    image->type = engine::canvas::ImageType::Filled;
    // At a ReloadProcess of 0.25 the image is still 0.75 full. A weapon with Capacity 0 has no
    // magazine and so shows no sweep.
    image->fillAmount = reloading ? 1 - weapon->ReloadProcess : 0;
  }
}

void WeaponColdDown::Describe(engine::Fields<WeaponColdDown>& f) { f.Add("BackCanvas", &WeaponColdDown::BackCanvas); }

ENGINE_REGISTER_COMPONENT(WeaponColdDown, "WeaponColdDown");
