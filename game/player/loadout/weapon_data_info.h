#pragma once
// What is mounted on one weapon mount index. A value: read it, change the copy,
// write it back. Its settings record is shared and outlives the weapon object, so
// a re-created weapon gets the same record (level and accessories) back.
#include <cstdint>
#include <memory>

namespace Property {
class WeaponProperty;
}

struct stWeaponDataInfo {
  uint32_t weaponID = 0;  // TableWeapon ID; 0 = nothing mounted
  uint32_t itemID = 0;    // unique ID of the weapon item; 0 when mounted by table ID alone
  std::shared_ptr<Property::WeaponProperty> property;
  int weaponSlot = 0;  // mount indices with one slot number are equipped together

  // Nothing mounted; the slot stays.
  void empty() {
    weaponID = 0;
    itemID = 0;
    property = nullptr;
  }
};
