#include "game/enemies/looks/animation_map.h"
