#pragma once
// Every configuration row type with the cache that loads them.
#include "game/data/data_cache.h"
#include "game/data/tables/enemy_rows.h"
#include "game/data/tables/level_rows.h"
#include "game/data/tables/progression_rows.h"
#include "game/data/tables/weapon_rows.h"
