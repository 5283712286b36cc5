#pragma once
// The enemy tree's tasks that move or turn it: walk to a target (or teleport),
// patrol waypoints, flee round walls, step away from walls, wait for a clear line
// of sight, face a target, face a fixed direction chosen by the target's bearing.
// Every tick first waits while the game is paused.
#include <optional>
#include <string>
#include <vector>

#include "engine/base/math.h"
#include "engine/base/ref.h"
#include "engine/behaviour/navigation_movement.h"
#include "engine/behaviour/task.h"
#include "engine/behaviour/variables.h"

class BaseController;

namespace engine {
class Random;
}

namespace enemy_tasks {
// A random offset: a whole angle in [minAngle, maxAngle) and a whole radius in
// [minRadius, maxRadius) (bounds truncated first), forward turned about `up`.
engine::Vec3 RandomOffset(engine::Random& random, engine::Vec3 up, float minAngle, float maxAngle, float minRadius,
                          float maxRadius);
// The pause gate every task of these trees starts its tick with.
bool GamePaused();
// The angle range test of the direction tasks, in degrees.
bool AngleInRange(float angle, float minAngle, float maxAngle);
// The mask of named layers (unknown names add nothing).
uint32_t MaskOf(const std::vector<std::string>& layers);
}  // namespace enemy_tasks

// The unit's speeds drop to 0 and its walk animation stops when its tree pauses.
class EnemyNavTask : public engine::NavMovementTask {
 public:
  engine::Shared<float> SpeedValue{1};
  engine::Shared<float> AngularSpeed{1};
  engine::Ref<BaseController> Controller;
  static void Describe(engine::Fields<EnemyNavTask>& f);
  void OnPause(bool paused) override;

 protected:
  void ApplySpeedRates();
  void Halt();
};

class AIMove2Target : public EnemyNavTask {
 public:
  engine::Shared<engine::Ref<engine::GameObject>> target;
  engine::Shared<bool> IsSelf{false};
  engine::Shared<engine::Vec3> targetPosition;
  engine::Shared<bool> IsTakeRandomPoint{true};
  engine::Shared<bool> IsUseWorldSpace{false};
  engine::Shared<float> MinAngleTargetRange{0};
  engine::Shared<float> MaxAngleTargetRange{360};
  engine::Shared<float> TargetMinRangeRadius{5};
  engine::Shared<float> TargetMaxRangeRadius{10};
  engine::Shared<float> GiveUpTime{3};
  engine::Shared<bool> IsTeleport{false};
  engine::Vec3 randomLocalPosition{0};
  float m_giveUpTime = 0;
  bool IsGetPoint = true;

  static void Describe(engine::Fields<AIMove2Target>& f);
  void OnCreated() override;
  void OnStart() override;
  engine::TaskStatus OnTick() override;
  engine::Vec3 GetTargetPosition();

 protected:
  bool HasArrived() const override;
};

class AIAwayFromWall : public EnemyNavTask {
 public:
  std::vector<std::string> CheckLayer;  // layer names that count as walls
  float checkDistance = 8;
  engine::Shared<float> GiveUpTime{1};
  engine::Vec3 TargetPos{0};
  float UpdateTime = 0;
  bool IsGiveUp = false;
  engine::Vec3 CheckDirs[4]{};

  static void Describe(engine::Fields<AIAwayFromWall>& f);
  void OnStart() override;
  engine::TaskStatus OnTick() override;
  // The point to step to, or none with no wall or walls all round.
  std::optional<engine::Vec3> FindTargetPoint();
};

class AIRunAway : public EnemyNavTask {
 public:
  engine::Shared<engine::Ref<engine::GameObject>> target;
  engine::Shared<float> Distance;
  engine::Shared<float> RotationDelta;
  engine::Shared<float> arriveAngle{10};
  std::vector<std::string> CheckLayer;  // layer names that count as walls
  float checkDistance = 8;
  float delayTime = 1;
  float TimeOut = 0;
  float timerByTimeout = 0;
  engine::Vec3 RunAwayDir{0};
  bool IsContinueRotate = false;
  float timer = 0;

  static void Describe(engine::Fields<AIRunAway>& f);
  void OnStart() override;
  engine::TaskStatus OnTick() override;
};

class AIObstacleCheck : public engine::Task {
 public:
  engine::Shared<engine::Ref<engine::GameObject>> target;
  std::vector<std::string> RayCheckLayer;  // layer names that block the view
  float CheckTime = 1;
  float checkTimer = 0;

  static void Describe(engine::Fields<AIObstacleCheck>& f);
  engine::TaskStatus OnTick() override;
};

class AIMovementWayPoints : public engine::Task {
 public:
  engine::Shared<std::vector<engine::Ref<engine::GameObject>>> wayPointList;
  // Waypoints named by scene object, found on first use when the list is empty.
  std::vector<std::string> wayPointNames;
  engine::Shared<float> Speed{5};
  engine::Shared<bool> IsStop{false};
  int currentWayPoint = 0;
  engine::Vec3 targetWayPoint{0};

  static void Describe(engine::Fields<AIMovementWayPoints>& f);
  void OnStart() override;
  engine::TaskStatus OnTick() override;

 private:
  const std::vector<engine::Ref<engine::GameObject>>& WayPoints();
};

class AIFace2Target : public engine::Task {
 public:
  engine::Shared<engine::Ref<engine::GameObject>> target;
  engine::Shared<engine::Ref<engine::GameObject>> rotateObject;
  engine::Shared<float> RotationDelta{1};
  engine::Shared<float> arriveAngle{0.1f};
  engine::Shared<engine::Vec3> targetPosition;
  engine::Shared<bool> UseYAxis{false};
  engine::Shared<bool> IsTakeRandomPoint{true};
  engine::Shared<float> MinAngleTargetRange{0};
  engine::Shared<float> MaxAngleTargetRange{360};
  engine::Shared<float> TargetMinRangeRadius{5};
  engine::Shared<float> TargetMaxRangeRadius{10};
  engine::Ref<engine::Transform> rotateTransform;

  static void Describe(engine::Fields<AIFace2Target>& f);
  void OnStart() override;
  engine::TaskStatus OnTick() override;

 private:
  engine::Vec3 randomPoint_{0};  // this task's own, never the tree's variable
};

class AIFace2ConditionDir : public engine::Task {
 public:
  struct ContitionDir {
    float MinAngle = 0;
    float MaxAngle = 0;
    engine::Vec3 Dir{0, 0, 1};
    static void Describe(engine::Fields<ContitionDir>& f);
  };
  engine::Shared<engine::Ref<engine::GameObject>> target;
  engine::Shared<float> RotationDelta{1};
  engine::Shared<float> arriveAngle{0.1f};
  std::vector<ContitionDir> ContitionDirs;
  float UpdateDirTime = 0.1f;
  std::optional<engine::Vec3> Targetdir;
  float UpdateTimer = 0;

  static void Describe(engine::Fields<AIFace2ConditionDir>& f);
  void OnStart() override;
  engine::TaskStatus OnTick() override;
  // The target's bearing from the enemy, in [0, 360): 0 along world +z, 90 along +x.
  float Bearing() const;
};
