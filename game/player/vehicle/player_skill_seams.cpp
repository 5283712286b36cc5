#include "game/player/vehicle/player_skill_seams.h"
#include "game/combat/objects/contact_relay.h"
#include "game/player/vehicle/vehicle_links.h"
