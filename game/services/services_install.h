#pragma once
// Hands the services to the parts of the game that call them through seams:
// start-up (analytics, ads, quality, the device benchmark) and the scene flow
// (music, the listener, the loading and level events). Run once per Application,
// before the first scene.
namespace engine {
class Application;
}

void InstallServices(engine::Application& app);
// Part of the above: the camera target far sounds are measured from, the scene
// switch the listener waits out, and the enemies the music zones count.
void InstallSoundQuestions(engine::Application& app);
