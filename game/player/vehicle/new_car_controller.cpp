#include "game/player/vehicle/new_car_controller.h"
