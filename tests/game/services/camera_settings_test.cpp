// The camera settings fit a scene's post effects to the quality level: the
// lowest switches the volume and the camera's post-processing off, the middle
// drops only the bloom, the highest keeps all; an effect the volume lacks stays
// absent, and a volume on the camera's own object goes off without the camera.
#include "game/services/camera_settings.h"

#include "engine/graphics/graphics.h"
#include "game/services/quality_settings.h"
#include "services_fixture.h"

namespace {

class CameraSettingsTest : public services_test::ServicesTest {
 protected:
  struct Scene {
    engine::CameraView* camera = nullptr;
    engine::PostVolume* volume = nullptr;
  };
  // A camera and, on its own object or apart, a volume with a bloom (and a
  // colour lookup when asked); the camera settings come last, as in a scene.
  Scene Make(int level, bool volumeApart, bool withLookup) {
    QualitySettings::Of(*app).SetQualityLevel(level);
    Scene scene;
    engine::GameObject* cameras = app->world().CreateObject("Cameras");
    scene.camera = cameras->AddComponent<engine::CameraView>();
    engine::GameObject* holder = volumeApart ? app->world().CreateObject("Volume") : cameras;
    scene.volume = holder->AddComponent<engine::PostVolume>();
    scene.volume->bloom = engine::BloomOverride{};
    if (withLookup) scene.volume->colorLookup = engine::ColorLookupOverride{};
    if (withLookup) scene.volume->colorLookup->active = false;
    cameras->AddComponent<CameraSettings>();
    app->Frame(services_test::kFrame);
    return scene;
  }
};

TEST_F(CameraSettingsTest, EachLevelKeepsItsShareOfTheEffects) {
  struct Case {
    int level;
    bool volumeOn, postProcessing, bloom, lookup;
  };
  for (const Case& c :
       {Case{0, false, false, true, false}, Case{1, true, true, false, true}, Case{2, true, true, true, true}}) {
    SCOPED_TRACE(c.level);
    Start();
    const Scene scene = Make(c.level, true, true);
    EXPECT_EQ(scene.volume->gameObject().activeSelf(), c.volumeOn);
    EXPECT_EQ(scene.camera->postProcessing, c.postProcessing);
    EXPECT_EQ(scene.volume->bloom->active, c.bloom);
    EXPECT_EQ(scene.volume->colorLookup->active, c.lookup);
  }
}

TEST_F(CameraSettingsTest, AVolumeOnTheCameraGoesOffAloneAndMissingEffectsStayMissing) {
  const Scene low = Make(0, false, false);
  EXPECT_TRUE(low.camera->gameObject().activeSelf());
  EXPECT_TRUE(low.camera->enabled());
  EXPECT_FALSE(low.volume->enabled());
  Start();
  const Scene middle = Make(1, false, false);
  EXPECT_TRUE(middle.volume->enabled());
  EXPECT_FALSE(middle.volume->bloom->active);
  EXPECT_FALSE(middle.volume->colorLookup.has_value());
}

}  // namespace
