#include "game/skills/scripted/combat_steps.h"
