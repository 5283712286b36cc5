#include "game/skills/scripted/presentation_steps.h"
