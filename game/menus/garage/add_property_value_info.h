#pragma once
// One change marker of the garage's stat panel: a small "+ 60" or "-12" that
// flies out beside a value when it changes. The hub keeps five of each kind
// per value and reuses the first one whose fly-out has finished.
#include <cstdint>

#include "game/data/server_main_player_data.h"

namespace engine::widgets {
class Component;
}

struct AddPropertyValueInfo {
  int32_t PropertyType = 0;  // an eCarGrowthType
  bool isAdd = true;         // a plus marker, else a minus marker
  engine::widgets::Component* UiCom = nullptr;
};
