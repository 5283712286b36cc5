/*
 * Plays sounds through a real application whose audio is mixed into memory, and judges them by the
 * loudest sample of the rendered frames. MakePlayer builds a sound player whose activation starts
 * its sound, and Listen then runs frames of audio and game together. Where loudness is not enough,
 * the tests read play counts, pool sizes and clips from AudioManager. The music zone tests load a
 * shipped mould and let it ask for nearby enemies through a ServiceSeams callback, first a stub
 * the test controls and then the one InstallSoundQuestions puts there.
 */
#include <algorithm>

#include "engine/physics/physics.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"
#include "game/data/tables.h"
#include "game/enemies/enemy_controller.h"
#include "game/services/audio_manager.h"
#include "game/services/service_seams.h"
#include "game/services/services_install.h"
#include "services_fixture.h"

namespace {

using services_test::kHeard;

class SoundPlayerTest : public services_test::ServicesTest {
 protected:
  // The object is switched off before the component is added and switched on last, so the
  // activation finds the position, names and rate already set. Fields changed after this call miss
  // that first activation, and a test that needs them applied calls ResetPlayer.
  SoundPlayer* MakePlayer(std::vector<std::string> names, engine::Vec3 at, bool solo = false) {
    engine::GameObject* object = app->world().CreateObject("Effect");
    object->transform().SetPosition(at);
    object->SetActive(false);
    auto* player = object->AddComponent<SoundPlayer>();
    player->SoundNames = std::move(names);
    player->Rate = 1;
    player->Is3DSound = false;
    player->IsSolo = solo;
    object->SetActive(true);
    return player;
  }
};

// The camera target is pinned to the origin, so the x coordinate is the distance itself. The limit
// is inclusive: 30 m is heard and 30.5 m is not. The 5 m case comes last to show that a refused
// play does not block the next one.
TEST_F(SoundPlayerTest, SharedPlaysAreHeardUpToTheirDistanceFromTheCameraTarget) {
  ServiceSeams::Of(*app).GetCMTargetPosition = [] { return engine::Vec3(0); };
  // Explosion is heard up to 30 m away.
  struct Case {
    float distance;
    bool heard;
  };
  for (const Case& c : {Case{30.0f, true}, Case{30.5f, false}, Case{5.0f, true}}) {
    SoundPlayer* player = MakePlayer({"Explosion"}, engine::Vec3(c.distance, 0, 0));
    const float peak = Listen(0.3f);
    EXPECT_EQ(peak > kHeard, c.heard) << c.distance << " m";
    app->world().Destroy(&player->gameObject());
    Listen(1.5f);  // let the tail and the cooldown go by
  }
}

TEST_F(SoundPlayerTest, TheRateDecidesHowOftenAnActivationPlays) {
  SoundPlayer* player = MakePlayer({"Coin"}, engine::Vec3(0));
  // The player was activated with a rate of 1, but no frame has run since. The silence therefore
  // also shows that nothing of that first activation gets through the reset.
  player->Rate = 0;
  player->ResetPlayer();
  EXPECT_LT(Listen(0.5f), kHeard);

  player->Rate = 0.3f;
  // Without the coin's cooldown, so that only the rate holds an activation back.
  AudioManager::I().GetSoundClipData("Coin", nullptr)->CDTime = 0;
  int played = 0;
  constexpr int kActivations = 200;
  for (int i = 0; i < kActivations; ++i) {
    player->ResetPlayer();
    Frame();
    SoundData* coin = AudioManager::I().SoundClip("Coin");
    if (coin && coin->IsPlaying()) ++played;
    // Stopped before the next round, so that IsPlaying speaks only for the activation just made
    // and not for a coin still ringing from an earlier one.
    if (coin) coin->Stop();
  }
  // 200 activations at 0.3 should give about 60 plays, and 40 to 80 pass. For independent draws
  // the standard deviation is about 6.5, so the margin is roughly three of them.
  EXPECT_NEAR(played, kActivations * 0.3, kActivations * 0.1);
}

TEST_F(SoundPlayerTest, ALoopingSoloPlayerGivesItsSoundBackAndPlaysAgainWhenReused) {
  SoundPlayer* player = MakePlayer({"MachineGun_Loop"}, engine::Vec3(0), true);
  player->IsLoopSound = true;
  ASSERT_EQ(player->Sounds().size(), 1u);
  // Kept as a bare pointer to compare by identity later: the reused player must get this same
  // SoundData back, not a second one.
  SoundData* own = player->Sounds()[0].Get();
  ASSERT_NE(own, nullptr);
  EXPECT_GT(Listen(0.3f), kHeard);
  EXPECT_EQ(AudioManager::I().SoundPlayCount("MachineGun_Loop"), 1);

  // The effect goes back to its pool.
  GameEffectPool::EnableEffect(&player->gameObject(), false);
  player->gameObject().SetActive(false);
  EXPECT_EQ(AudioManager::I().SoundPlayCount("MachineGun_Loop"), 0);
  EXPECT_EQ(AudioManager::I().PoolSize("MachineGun_Loop"), 1u);
  EXPECT_FALSE(own->IsPlaying());
  Frame();  // the mixer lets a stopped sound fade out over its next block
  EXPECT_LT(Listen(0.3f), kHeard);

  // Reused: it takes its sound from the pool again and plays.
  GameEffectPool::EnableEffect(&player->gameObject(), true);
  EXPECT_GT(Listen(0.3f), kHeard);
  EXPECT_EQ(player->Sounds()[0].Get(), own);
  EXPECT_EQ(AudioManager::I().PoolSize("MachineGun_Loop"), 0u);
}

TEST_F(SoundPlayerTest, BossMusicStartsOnceWhileListedEnemiesAreNear) {
  int enemies = 0;
  std::vector<int> asked;
  // The locals are captured by reference, so the test can change the enemy count between two
  // Listen calls and read back the ids the zone last asked for.
  ServiceSeams::Of(*app).CountEnemiesInRange = [&](engine::Vec3, float range, const std::vector<int>& ids) {
    EXPECT_FLOAT_EQ(range, 40);
    asked = ids;
    return enemies;
  };
  engine::GameObject* zone =
      app->Service<engine::TemplateLibrary>().Instantiate("Moulds/Audio/Players/BossMusicZone.mould");
  ASSERT_NE(zone, nullptr);
  auto* check = zone->GetComponent<CheckObjectInRange>();
  ASSERT_NE(check, nullptr);
  Listen(0.6f);
  EXPECT_FALSE(AudioManager::I().IsContainMusicClip("BGM_Boss"));

  enemies = 3;
  Listen(0.6f);
  // Every boss the enemy table holds is listed.
  for (const TableNpc& npc : Table::DataCache::GetTable<TableNpc>()) {
    if (npc.NpcType != 2) continue;
    EXPECT_NE(std::find(asked.begin(), asked.end(), static_cast<int>(npc.ID)), asked.end()) << npc.ID;
  }
  SoundData* boss = AudioManager::I().MusicClip("BGM_Boss");
  ASSERT_NE(boss, nullptr);
  EXPECT_TRUE(boss->IsPlaying());
  EXPECT_EQ(check->CheckObjectInfos[0].CurrentSoundName, "BGM_Boss");
  // Restarts by later checks would throw the playback position back to the start, so it is
  // compared across another 1.2 s.
  const float clockBefore = audio->Time(boss->GetAudio());
  Listen(1.2f);
  // Not restarted by later checks; and it stays when they leave.
  EXPECT_GT(audio->Time(boss->GetAudio()), clockBefore);
  enemies = 0;
  Listen(0.6f);
  EXPECT_TRUE(boss->IsPlaying());
}

TEST_F(SoundPlayerTest, TheGameCountsLiveListedEnemiesNearAMusicZone) {
  InstallSoundQuestions(*app);
  app->Service<engine::Physics>();  // names the layers, as the game's start-up does
  std::vector<EnemyController*> enemies;
  auto body = [&](uint32_t id, engine::Vec3 at) {
    engine::GameObject* object = app->world().CreateObject("Enemy");
    object->transform().SetPosition(at);
    object->AddComponent<engine::SphereCollider>()->SetRadius(0.5f);
    enemies.push_back(object->AddComponent<EnemyController>());
    enemies.back()->EnemyID = id;
  };
  body(3, {10, 0, 0});   // counted, with its arm below
  body(3, {0, 0, 45});   // beyond the zone's 40 m
  body(3, {-10, 0, 0});  // dead
  body(7, {0, 0, 10});   // not listed
  // A crate on the enemy layer is no enemy; a second collider of an enemy counts again.
  engine::GameObject* crate = app->world().CreateObject("Crate");
  crate->SetLayer(app->world().layers().IndexOf("Enemy"));
  crate->AddComponent<engine::SphereCollider>()->SetRadius(0.5f);
  engine::GameObject* arm = app->world().CreateObject("Arm", &enemies[0]->gameObject());
  arm->SetLayer(app->world().layers().IndexOf("Enemy"));
  arm->AddComponent<engine::SphereCollider>()->SetRadius(0.5f);
  Frame();
  // The flags are set after the first frame, so nothing that runs in that frame can overwrite
  // them. Index 2 is the enemy at (-10, 0, 0).
  for (EnemyController* enemy : enemies) enemy->IsAlive = true;
  enemies[2]->IsAlive = false;
  const auto& count = ServiceSeams::Of(*app).CountEnemiesInRange;
  ASSERT_TRUE(count);
  // The first enemy counts twice, by its own collider and its arm's. The one at 45 m is out of
  // range, the dead one is skipped and id 7 is not in the list, which leaves 2.
  EXPECT_EQ(count(engine::Vec3(0), 40, {3, 500003}), 2);
  // The wider range adds the enemy at 45 m and the longer list adds id 7, so 2 becomes 4. The dead
  // enemy and the crate stay out.
  EXPECT_EQ(count(engine::Vec3(0), 50, {3, 7}), 4);
  EXPECT_EQ(count(engine::Vec3(0), 40, {500003}), 0);

  engine::GameObject* zone =
      app->Service<engine::TemplateLibrary>().Instantiate("Moulds/Audio/Players/BossMusicZone.mould");
  ASSERT_NE(zone, nullptr);
  // The zone now gets its answer from the installed counter, which closes the path from colliders
  // to music.
  Listen(0.6f);
  EXPECT_EQ(zone->GetComponent<CheckObjectInRange>()->CheckObjectInfos[0].CurrentSoundName, "BGM_Boss");
  SoundData* boss = AudioManager::I().MusicClip("BGM_Boss");
  ASSERT_NE(boss, nullptr);
  EXPECT_TRUE(boss->IsPlaying());
}

}  // namespace
