#pragma once
// Asset loading beyond the synchronous template loads of MouldFactory:
//
//   GameLoadAsyncManager  loads one template on a later frame, copies it and
//                         reports the copy (the clean-level mode streams terrain so).
//   ResourcesManager      builds, once at start-up, the load-pacing table: per
//                         template, how many objects the level environment loader
//                         may create before it waits for the next frame.
//   CurveData             the game's numbered animation curves ("CurveDatas").
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/curve.h"
#include "engine/base/event.h"
#include "engine/base/fields.h"
#include "engine/scene/routine.h"
#include "game/core/singleton.h"

struct TableAssetLoad;

class GameLoadAsyncManager : public BMonoSingleton<GameLoadAsyncManager> {
 public:
  // Loads the template at `modelname` (a path below the asset root, without the
  // ".mould" ending) and reports its copy through ResLoadedSuccess (index below 0)
  // or ResLoadedSuccessEx (0 or more). A failed load is logged and reported
  // through ResLoadedFailed.
  void LoadResAsync(std::string modelname, int index);

  engine::Event<const std::string&, engine::GameObject*> ResLoadedSuccess;
  engine::Event<const std::string&, engine::GameObject*, int> ResLoadedSuccessEx;
  // A load that found no template (after its line is logged), so a waiting caller can give up.
  engine::Event<const std::string&> ResLoadedFailed;
  bool IsAppQuit = false;  // loads that land after this are ignored

  void OnApplicationQuit() override;

 private:
  void Landed(const std::string& modelname, int index, const engine::GameObject* mould);
};

struct AssetPerfStruct {
  int ObjsForFrame = 14;
  float FirstLoadElapsed = 7;
  float LoadElapsed = 0.05f;
};

class ResourcesManager : public BMonoSingleton<ResourcesManager> {
 public:
  static constexpr int kRowsPerFrame = 100;
  // Where a row's ratio asks for its third time but it has fewer: the default.
  static constexpr int kObjsForFrameWithoutThirdTime = 14;

  // Starts the routine that builds DicAssetPrefConf over the next frames.
  void LoadAssetPreData();
  static AssetPerfStruct GetAssetPerfStructByQuality(const TableAssetLoad* p);

  // Empty until the routine has passed the rows.
  std::map<std::string, AssetPerfStruct, std::less<>> DicAssetPrefConf;

 private:
  engine::Routine LoadPreConf();
};

// One stored curve: its key frames in time order.
struct StoredCurve {
  struct Key {
    float time = 0;
    float value = 0;
    float inTangent = 0;
    float outTangent = 0;
    static void Describe(engine::Fields<Key>& f);
  };
  std::vector<Key> keys;
  static void Describe(engine::Fields<StoredCurve>& f);
  engine::Curve ToCurve() const;
};

// Curves by ID, stored as two parallel lists and rebuilt into a map on load.
struct IntCurveDictionary {
  std::vector<int> keys;
  std::vector<StoredCurve> values;
  static void Describe(engine::Fields<IntCurveDictionary>& f);
};

struct CurveData {
  static constexpr std::string_view fileName = "CurveDatas";
  static constexpr std::string_view kExtension = ".json";
  IntCurveDictionary Curve;
  static void Describe(engine::Fields<CurveData>& f);

  // The curves of the shipped asset by ID; empty (and logged) when it is missing
  // or its lists differ in length.
  static std::map<int, engine::Curve> LoadResources();
};
