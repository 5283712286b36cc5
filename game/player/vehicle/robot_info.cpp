#include "game/player/vehicle/robot_info.h"
