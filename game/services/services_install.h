#pragma once
// Hands the services to the parts of the game that call them through seams:
// start-up (analytics, ads, quality, the device benchmark) and the scene flow
// (music, the listener, the loading and level events). Run once per Application,
// before the first scene.
namespace engine {
class Application;
}

void InstallServices(engine::Application& app);
