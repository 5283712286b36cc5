#include "game/player/vehicle/vehicle_controller.h"
