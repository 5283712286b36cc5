#include "game/combat/ram/hit_controller.h"
