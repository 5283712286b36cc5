#pragma once
// A battle with the shipped Rover on flat ground: the real scene flow in a battle mode,
// physics, and the vehicle made from its template with its skin's two models.
#include <gtest/gtest.h>

#include "engine/animation/animation_system.h"
#include "engine/graphics/graphics.h"
#include "engine/physics/physics.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "game/core/game_pool.h"
#include "game/player/vehicle/robot_info.h"
#include "game/player/vehicle/vehicle_controller.h"
#include "tests/game/core/scene_flow_fixture.h"

namespace vehicle_test {

class VehicleTest : public scene_test::SceneFlowTest {
 protected:
  static constexpr float kFrame = 1.0f / 60;

  void SetUp() override {
    SceneFlowTest::SetUp();
    app->world().LoadFirstScene("LoginScene");
    Scenes().InitLevels(400);
    Scenes().GotoScene(eSceneType::eSceneType_battleCommon);
    Frames(3);
    physics = &app->Service<engine::Physics>();
    app->AddService<engine::Graphics>(*app);
    app->Service<engine::AnimationSystem>();
    engine::GameObject* ground = app->world().CreateObject("Ground");
    ground->SetLayer(Layer("Terrain"));
    ground->transform().SetPosition(engine::Vec3(0, -0.5f, 0));
    ground->AddComponent<engine::BoxCollider>()->SetSize(engine::Vec3(200, 1, 200));
  }

  int Layer(std::string_view name) { return app->world().layers().IndexOf(name); }
  uint32_t Mask(std::string_view name) { return 1u << Layer(name); }

  // The Rover as the car row builds it, standing at the origin.
  VehicleController* MakeVehicle() {
    engine::GameObject* object = GamePool::I().GetObject("Vehicles/Rover");
    EXPECT_TRUE(object);
    if (!object) return nullptr;
    auto* vehicle = object->GetComponent<VehicleController>();
    vehicle->SetRobotModel("Vehicles/RoverRobot");
    vehicle->SetCarModel("Vehicles/RoverCar");
    vehicle->RobotSpeed = 36;  // 10 units a second
    vehicle->RobotSteer = 120;
    Step();  // starts the new components
    return vehicle;
  }

  // A loose body of `mass` on `layer`, with a box of `size`.
  engine::Rigidbody* Body(engine::Vec3 at, std::string_view layer = "InteractiveObject", float size = 1) {
    engine::GameObject* object = app->world().CreateObject("Body" + std::to_string(++bodies));
    object->SetLayer(Layer(layer));
    object->transform().SetPosition(at);
    object->AddComponent<engine::BoxCollider>()->SetSize(engine::Vec3(size));
    auto* body = object->AddComponent<engine::Rigidbody>();
    body->SetUseGravity(false);
    return body;
  }

  engine::GameObject* Enemy(engine::Vec3 at) {
    engine::GameObject* object = app->world().CreateObject("Enemy" + std::to_string(++bodies));
    object->SetLayer(Layer("Enemy"));
    object->transform().SetPosition(at);
    object->AddComponent<engine::SphereCollider>()->SetRadius(0.5f);
    return object;
  }

  void Step(int frames = 1) { Frames(frames); }

  engine::Physics* physics = nullptr;
  int bodies = 0;
};

}  // namespace vehicle_test
