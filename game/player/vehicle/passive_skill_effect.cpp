#include "game/player/vehicle/passive_skill_effect.h"
