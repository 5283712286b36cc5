#pragma once
// Hands the scene flow the loadout's entries: making the loadout object, building
// the saved, default, test-scene and trial cars, the tutorial's weapons and the
// level-start figures.
struct SceneSeams;

void InstallLoadoutSeams(SceneSeams& seams);
