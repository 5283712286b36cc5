#include "game/enemies/looks/material_tasks.h"
