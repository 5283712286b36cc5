#pragma once
// The kinds of pick-up. Every pick-up carries one with a number and a text; the
// vehicle decides on delivery what each kind gives.
#include <cstdint>
#include <string_view>
#include <utility>

#include "engine/base/fields.h"

enum class PickUpType : int32_t {
  GoldCoin = 0,
  Buff = 1,
  Health = 2,  // the value is a fraction of the maximum health (0.3 = 30 %)
  Weapon = 3,
  UltPoints = 4,
  WeaponAccessories = 5,  // the value is the accessory's ID
  Item = 6,               // the text is the item's ID, the value its count
  none = 7,
};

template <>
struct engine::EnumNames<PickUpType> {
  static constexpr bool kDefined = true;
  static constexpr std::pair<PickUpType, std::string_view> kNames[] = {
      {PickUpType::GoldCoin, "GoldCoin"},   {PickUpType::Buff, "Buff"},
      {PickUpType::Health, "Health"},       {PickUpType::Weapon, "Weapon"},
      {PickUpType::UltPoints, "UltPoints"}, {PickUpType::WeaponAccessories, "WeaponAccessories"},
      {PickUpType::Item, "Item"},           {PickUpType::none, "none"},
  };
};
