// The loadout's public headers stand on their own.
#include "game/player/accessories/accessories_property.h"
#include "game/player/accessories/weapon_accessories.h"
#include "game/player/loadout/car_property.h"
#include "game/player/loadout/driver_property.h"
#include "game/player/loadout/main_player_logic.h"
#include "game/player/loadout/weapon_data_info.h"
