#pragma once
// The property-change buff: changes a stat of its carrier while in force.
#include "game/combat/buffs/base_buff.h"
class ChangePropertyBuff : public BaseBuff {
 public:
  using BaseBuff::BaseBuff;
};
