#include "game/skills/scripted/skill_system.h"
