#include "game/player/input/input_controller.h"
