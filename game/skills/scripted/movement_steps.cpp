#include "game/skills/scripted/movement_steps.h"
