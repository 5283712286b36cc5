#include "game/enemies/looks/change_material.h"
