#include "game/player/input/joystick.h"
