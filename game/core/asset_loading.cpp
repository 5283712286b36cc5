/*
 * Loads templates in the background and reports their copies by event, works out load pacing over
 * several frames, and reads numbered curves from a JSON asset. LoadResAsync hands the request to
 * the template library, whose callback ends in Landed, and that raises one of three events unless
 * the application is quitting. The pacing table and the curves are separate paths that share no
 * state with it.
 */
#include "game/core/asset_loading.h"

#include "engine/scene/application.h"
#include "engine/scene/templates.h"
#include "game/core/blog.h"
#include "game/core/mould_factory.h"
#include "game/data/data_cache.h"
#include "game/data/tables.h"

// ---- GameLoadAsyncManager

void GameLoadAsyncManager::LoadResAsync(std::string modelname, int index) {
  auto& library = app().Service<engine::TemplateLibrary>();
  // The callback may run after the manager is gone, so it holds a Ref and tests it instead of
  // capturing this.
  engine::Ref<GameLoadAsyncManager> self(this);
  library.LoadAsync(modelname + std::string(MouldFactory::kExtension),
                    [self, modelname, index](const engine::GameObject* mould) {
                      if (GameLoadAsyncManager* manager = self.Get()) manager->Landed(modelname, index, mould);
                    });
}

void GameLoadAsyncManager::Landed(const std::string& modelname, int index, const engine::GameObject* mould) {
  // After quitting no event is raised at all, not even the failure one, so a caller must not wait
  // on it during shutdown.
  if (IsAppQuit) return;
  if (!mould) {
    engine::logging::Write(engine::LogType::Error, "资源 " + modelname + "加载失败");
    ResLoadedFailed.Raise(modelname);
    return;
  }
  engine::GameObject* copy = world().Instantiate(*mould);
  if (index < 0)
    ResLoadedSuccess.Raise(modelname, copy);
  else
    ResLoadedSuccessEx.Raise(modelname, copy, index);
}

void GameLoadAsyncManager::OnApplicationQuit() {
  IsAppQuit = true;
  BLog::LogError("退出了");
}

// ---- ResourcesManager

void ResourcesManager::LoadAssetPreData() { StartRoutine("LoadPreConf", LoadPreConf()); }

engine::Routine ResourcesManager::LoadPreConf() {
  DicAssetPrefConf.clear();
  co_await engine::NextFrame();
  // This reference is held across the waits below, so the table must not be reloaded or moved
  // until the routine ends.
  const std::vector<TableAssetLoad>& rows = Table::DataCache::GetTable<TableAssetLoad>();
  for (size_t i = 0; i < rows.size(); ++i) {
    // Row 0 passes the test too: 250 rows wait before rows 0, 100 and 200, on top of the wait
    // above.
    if (i % kRowsPerFrame == 0) co_await engine::NextFrame();
    if (!DicAssetPrefConf.contains(rows[i].MouldName))  // the first row of a name wins
      DicAssetPrefConf.emplace(rows[i].MouldName, GetAssetPerfStructByQuality(&rows[i]));
  }
}

AssetPerfStruct ResourcesManager::GetAssetPerfStructByQuality(const TableAssetLoad* p) {
  AssetPerfStruct perf;
  // No row or no times gives the struct's defaults: 14 objects, 7 and 0.05. It also keeps the
  // division below from dividing by zero.
  if (!p || p->LElapsed.empty()) return perf;
  const std::vector<float>& times = p->LElapsed;
  perf.FirstLoadElapsed = times[0];
  perf.LoadElapsed = times.size() >= 2 ? times[1] : 0.05f;
  // With times 7, 0.05 and 20, an allocTime of 9 gives 3 and so 20 objects per frame; an allocTime
  // of 6 gives exactly 2, which is not above the limit, and so 0.
  const float ratio = p->allocTime / static_cast<float>(times.size());
  if (ratio > 2)
    perf.ObjsForFrame = times.size() >= 3 ? static_cast<int>(times[2]) : kObjsForFrameWithoutThirdTime;
  else
    perf.ObjsForFrame = 0;  // the environment loader then makes the whole group at once
  return perf;
}

// ---- CurveData

void StoredCurve::Key::Describe(engine::Fields<Key>& f) {
  f.Add("time", &Key::time);
  f.Add("value", &Key::value);
  f.Add("inTangent", &Key::inTangent);
  f.Add("outTangent", &Key::outTangent);
}

void StoredCurve::Describe(engine::Fields<StoredCurve>& f) { f.Add("keys", &StoredCurve::keys); }

engine::Curve StoredCurve::ToCurve() const {
  std::vector<engine::Keyframe> frames;
  frames.reserve(keys.size());
  for (const Key& key : keys) frames.push_back({key.time, key.value, key.inTangent, key.outTangent});
  return engine::Curve(std::move(frames));
}

void IntCurveDictionary::Describe(engine::Fields<IntCurveDictionary>& f) {
  f.Add("keys", &IntCurveDictionary::keys);
  f.Add("values", &IntCurveDictionary::values);
}

void CurveData::Describe(engine::Fields<CurveData>& f) { f.Add("Curve", &CurveData::Curve); }

std::map<int, engine::Curve> CurveData::LoadResources() {
  std::map<int, engine::Curve> curves;
  const std::string path = std::string(fileName) + std::string(kExtension);
  auto tree = engine::Application::Current().assets().ReadTree(path);
  if (!tree) return curves;
  CurveData data;
  std::vector<engine::FieldError> errors;
  engine::ReadContext context;
  context.file = path;
  context.errors = &errors;
  // A single field error rejects the whole file, so no partial set gets out. The lengths must
  // agree because the loop below indexes both lists with one counter.
  if (!engine::ReadRecord(*tree, data, context) || !errors.empty() ||
      data.Curve.keys.size() != data.Curve.values.size()) {
    BLog::LogError("{0}: the curves do not read", path);
    return curves;
  }
  // emplace does not overwrite, so the first curve of a repeated ID is kept.
  for (size_t i = 0; i < data.Curve.keys.size(); ++i)
    curves.emplace(data.Curve.keys[i], data.Curve.values[i].ToCurve());
  return curves;
}
