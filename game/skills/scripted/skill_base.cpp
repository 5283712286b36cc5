#include "game/skills/scripted/skill_base.h"
