#pragma once
// Components a battle scene carries for its surroundings: decoration created
// from placement records a few per frame, walls that swap to a see-through
// material while they stand between the camera and the vehicle, and objects
// that keep level with the vehicle on chosen axes.
#include <map>
#include <string>
#include <vector>

#include "engine/base/math.h"
#include "engine/base/ref.h"
#include "engine/scene/component.h"
#include "engine/scene/routine.h"

namespace engine {
class GameObject;
class MeshRenderer;
class Transform;
}  // namespace engine
class NewCarController;

// Where one decoration object goes.
struct EvnObjectInfo {
  static void Describe(engine::Fields<EvnObjectInfo>& f);
  engine::Vec3 localpos{0};         // from the parent
  engine::Quat rotate{1, 0, 0, 0};  // in the world
  engine::Vec3 scale{1};
  int ParentIndex = 0;  // into ConvParents
};

// The objects of one template.
struct EvnObjectGroup {
  static void Describe(engine::Fields<EvnObjectGroup>& f);
  std::string MouldName;  // the template; also its load-pacing key
  std::vector<EvnObjectInfo> EvnObjs;
  int ObjsForFrame = 10;  // objects made per frame; 0 never waits
  bool UseConfig = true;  // the load-pacing table may set ObjsForFrame
};

class EvnObjectDataChange : public engine::Component {
 public:
  static void Describe(engine::Fields<EvnObjectDataChange>& f);
  int LoadForFrame = 2;  // a frame's wait before each group whose index is a multiple; 0 never
  std::vector<engine::Ref<engine::Transform>> ConvParents;
  std::vector<EvnObjectGroup> EvnInfoGroups;

  void OnStart() override;
  void OnDestroy() override;

 private:
  engine::Routine LoadEnvAsset();
  // How many objects of the group go in one frame.
  int ObjectsPerFrame(const EvnObjectGroup& group) const;
};

// One renderer of a wall and the material it shows while culled.
struct CullObject {
  static void Describe(engine::Fields<CullObject>& f);
  engine::Ref<engine::MeshRenderer> render;
  std::string OriMat;     // the renderer's own, taken at start
  std::string ChangeMat;  // shown while culled
  bool Init();
  // Puts a material on the renderer.
  void Show(const std::string& material) const;
};

class RayCullObject : public engine::Component {
 public:
  static void Describe(engine::Fields<RayCullObject>& f);
  std::vector<CullObject> CullRenders;
  bool IsCull = false;

  void OnStart() override;
  void OnCull();
  void OnReset();
};

class RayCullController : public engine::Component {
 public:
  static void Describe(engine::Fields<RayCullController>& f);
  static constexpr int kMaxHits = 10;

  engine::Ref<engine::Transform> RayStart;  // normally the camera
  float RayDistance = 100;
  float CheckTime = 1;  // seconds between checks
  std::vector<std::string> CullLayer;
  float updateTime = 0;
  // Culled objects, by the object; a destroyed one's entry is dropped.
  std::vector<std::pair<engine::Ref<engine::GameObject>, engine::Ref<RayCullObject>>> CullObjs;

  // The player's vehicle, found on first use.
  engine::Transform* Player();
  void SetPlayer(engine::Transform* player) { player_ = player; }
  void AddCullObject(engine::GameObject* object);
  void RemoveCullObject(engine::GameObject* object);
  void Check();
  void OnFrame() override;

 private:
  bool IsCulled(const engine::GameObject* object) const;
  engine::Ref<engine::Transform> player_;
};

class UpdatePositionWithPlayer : public engine::Component {
 public:
  static void Describe(engine::Fields<UpdatePositionWithPlayer>& f);
  bool IsFollowX = false;
  bool IsFollowY = false;
  bool IsFollowZ = false;
  engine::Vec3 position{0};

  void OnStart() override;
  void OnEnable() override;
  void OnFrame() override;

 private:
  engine::Ref<NewCarController> player;
};
