#pragma once
// The player's vehicle on the ground: one object with a character controller and two
// model parents, RobotParent (the walking robot) and CarParent (the car, whose forward
// is the vehicle's heading in both modes). As a robot it walks under the stick, as a car
// (the sprint) it drives on at the sprint speed and shoves loose bodies aside.
//
// Speeds in fields are km/h, as the tables write them; moves divide by 3.6.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/math.h"
#include "engine/base/ref.h"
#include "engine/scene/component.h"

namespace engine {
class Animator;
class CharacterController;
class Collider;
class GameObject;
class Transform;
}  // namespace engine
class HitController;
class RobotInfo;
class CarInfo;

enum class CharacterMode { Robot = 0, Car = 1 };

class VehicleController : public engine::Component {
 public:
  // After the stick, so the robot answers it in the same frame.
  static constexpr int kFrameOrder = -30;
  // Most colliders one sprint-box query reports.
  static constexpr int kSprintOverlapCapacity = 256;
  static constexpr float kKmhPerUnit = 3.6f;

  struct ChangeModeData {
    bool BeginTimer = false;  // the car mode ends by time
    float LeftTime = 0;       // seconds left
    void Reset() {
      BeginTimer = false;
      LeftTime = 0;
    }
  };

  float AccelValue = 1;  // throttle: 1 while the stick is held, 0 after a stop
  bool Brake = false;    // the robot stands still
  CharacterMode _CurMode = CharacterMode::Robot;
  float RobotSpeed = 0;  // km/h
  float RobotSteer = 0;  // blend rate per second
  float RobotSpeedFactor = 1;
  engine::Ref<engine::Transform> RobotParent;
  float CarSpeed = 0;  // km/h, written by the sprint skill
  float CarSteer = 0;
  float CarSpeedFactor = 1;
  engine::Ref<engine::Transform> CarParent;
  engine::Ref<engine::Collider> GetHitCollider;
  std::vector<engine::Ref<engine::Collider>> Colliders;
  std::vector<engine::Ref<HitController>> HitColliders;
  engine::Ref<engine::Transform> HpBarNode;
  engine::Ref<engine::Component> m_InviolableArea;     // pushes enemies out around the robot
  engine::Ref<engine::Component> playerObjectEmitter;  // drops the car's trap models
  engine::Ref<engine::CharacterController> character;
  engine::Ref<engine::GameObject> RobotRenderer;
  engine::Ref<engine::GameObject> CarRender;
  engine::Ref<RobotInfo> robotInfo;
  engine::Ref<CarInfo> carInfo;
  bool IsAlive = true;
  ChangeModeData changeModeData;
  // One handler slot, assigned by the sprint skill.
  std::function<void(bool)> SprintStatusChanged;
  engine::Vec3 SteerDir{0, 0, 1};  // wanted direction, in the vehicle's local space
  engine::Vec3 LimitMinDir{0, 0, 1};
  engine::Vec3 LimitMaxDir{0, 0, 1};
  float LimitAngle = 0;  // half-width of the steering limit in degrees; 0: none
  bool EnableAngleLimit = false;
  float HitPower = 5;         // speed given to a body the robot walks into
  float SprintHitPower = 60;  // speed given to bodies the car shoves
  float SuperPower = 100;     // the same during the super sprint
  bool IsSuperSprint = false;
  float gravityValue = 9.81f;
  float overlappingCollidersCount = 0;
  std::array<engine::Collider*, kSprintOverlapCapacity> overlappingColliders{};
  std::vector<engine::Ref<engine::Collider>> ignoredColliders;
  uint32_t SprintHitLayer = 0;
  engine::Vec3 SprintHitCenter{0};  // world axes, from the vehicle position
  engine::Vec3 SprintHitSize{0};    // full size
  bool IsKeepHitSpeed = false;
  float HitDurationTimer = 0;
  float HitTempMaxSpeed = 0;
  bool DisableHitSpeed() const { return disableHitSpeed_; }
  void SetDisableHitSpeed(bool value) { disableHitSpeed_ = value; }

  // Queries.
  float CurSpeed() const;  // km/h
  bool IsSprint() const { return _CurMode == CharacterMode::Car; }
  engine::Animator* RobotAnimator() const;
  engine::Animator* CarAnimator() const;

  // Mode changes.
  void ChangeCarMode(bool useTimer, float duration);
  void EndCarMode();
  void UpdateCarModeTimer(float duration);
  void ChangeCarModeTimer(float deltaTime);
  // True while car mode ends because its timer ran out (inside that EndCarMode).
  bool CarModeTimedOut() const { return carModeTimedOut_; }

  // Steering.
  void ExcuteSteer(engine::Vec3 dir);
  void SetTargetSteer(engine::Vec3 tdir);

  // Models.
  void SetRobotModel(const std::string& model);
  void SetCarModel(const std::string& model);
  void ResetRotation();

  // Ram hits.
  void HitExecute(float DampSpeedRate, float HitSpeedDur, bool IsStopSprint);
  void HitKeeper();

  static void Describe(engine::Fields<VehicleController>& f);
  void OnCreate() override;
  void OnFrame() override;
  void OnLateFrame() override;
  void OnControllerHit(const engine::ControllerHit& hit) override;

 private:
  void DriveStep(float dt);
  void DriveCar(float dt, engine::Vec3 wanted);
  void DriveRobot(float dt, engine::Vec3 wanted);
  void SprintPush();
  void RestoreIgnoredColliders();
  void Move(engine::Vec3 direction, float speedKmh, float dt);
  engine::GameObject* SwapModel(engine::Ref<engine::GameObject>& current, engine::Transform* parent,
                                const std::string& model);

  bool disableHitSpeed_ = true;
  bool carModeTimedOut_ = false;
};

// Shoves bodies away in front of the car while it sprints; unlike the sprint push it
// neither skips static objects nor suspends contact.
class PushObject : public engine::Component {
 public:
  engine::Ref<VehicleController> vp;
  uint32_t HitLayer = 0;
  engine::Vec3 Center{0};  // world axes, from its own position
  engine::Vec3 Size{0};    // full size
  float SpeedRate = 1;
  float AdditionSpeed = 0;
  int CheckMaxCount = 10;
  std::vector<engine::Collider*> Result;

  static void Describe(engine::Fields<PushObject>& f);
  void OnCreate() override;
  void OnFrame() override;
};
