#include "game/combat/objects/hit_object_controller.h"
