/*
 * Plays music and effects through the audio manager and checks both its bookkeeping and the sound
 * that comes out. Instances are handed out by name under an owner, go back to a pool under the
 * manager's root when stopped, and the first one loaded for a name is also its registered effect.
 * Ends of plays, fades and cooldowns need time to pass, so the tests run it on with Listen or
 * Frame before they look. The level Listen returns is held against a shared threshold to tell
 * heard from silent.
 */
#include "game/services/audio_manager.h"

#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"
#include "engine/widgets/kinds.h"
#include "engine/widgets/stage.h"
#include "services_fixture.h"

namespace {

using services_test::kHeard;

class AudioManagerTest : public services_test::ServicesTest {
 protected:
  AudioManager& Manager() { return AudioManager::I(); }
  // Made at the first call and then reused, so the instances of one test share a parent.
  engine::Transform* Owner() {
    if (!owner) owner = app->world().CreateObject("Owner");
    return &owner->transform();
  }
  engine::GameObject* owner = nullptr;
};

TEST_F(AudioManagerTest, PoolsAndRegistriesHandOutAndTakeBackInstances) {
  SoundData* first = Manager().GetSoundData("Coin", Owner());
  SoundData* second = Manager().GetSoundData("Coin", Owner());
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  // Nothing is pooled yet, so two requests give two separate instances.
  EXPECT_NE(first, second);
  EXPECT_EQ(first->transform().parent(), Owner());
  // The first loaded instance of a name is its registered effect.
  EXPECT_EQ(Manager().SoundClip("Coin"), first);
  EXPECT_EQ(first->Sound(), SoundType::Sound);

  Manager().StopSound("Coin", second);
  EXPECT_EQ(Manager().PoolSize("Coin"), 1u);
  EXPECT_EQ(second->transform().parent(), Manager().root());
  // The pooled instance is handed out again and moves back under the owner, so the pool is empty
  // after it.
  EXPECT_EQ(Manager().GetSoundData("Coin", Owner()), second);
  EXPECT_EQ(Manager().PoolSize("Coin"), 0u);

  Manager().PlayMusic("BGM_V01", 0);
  EXPECT_TRUE(Manager().IsContainMusicClip("BGM_V01"));
  EXPECT_EQ(Manager().MusicClip("BGM_V01")->Sound(), SoundType::Music);

  Manager().DisposeAll();
  EXPECT_FALSE(Manager().IsContainMusicClip("BGM_V01"));
  EXPECT_FALSE(Manager().IsContainSoundClip("Coin"));

  // An empty name and an unknown one both give null, so callers have to check the result.
  EXPECT_EQ(Manager().GetSoundData("", Owner()), nullptr);
  EXPECT_EQ(Manager().GetSoundData("NoSuchSound", Owner()), nullptr);
}

TEST_F(AudioManagerTest, EntriesThatDiedWithTheirSceneAreLoadedAndRegisteredAnew) {
  Manager().PlayMusic("BGM_Battle", 0);
  ASSERT_TRUE(Manager().PlaySoundClip("Click", engine::Vec3(0), false));
  // Kept for comparing addresses below; it must not be dereferenced once the holder is destroyed.
  SoundData* oldClick = Manager().SoundClip("Click");
  // A scene load destroys the holder of the instances, without DisposeAll.
  app->world().Destroy(&Manager().root()->gameObject());
  Frame();
  // Nobody told the manager about the destruction, so it has to notice by itself that the
  // registered instance is dead.
  EXPECT_FALSE(Manager().IsContainMusicClip("BGM_Battle"));

  Manager().PlayMusic("BGM_Battle", 0);
  ASSERT_TRUE(Manager().IsContainMusicClip("BGM_Battle"));
  EXPECT_TRUE(Manager().MusicClip("BGM_Battle")->IsPlaying());
  EXPECT_GT(Listen(0.5f), kHeard);

  ASSERT_TRUE(Manager().PlaySoundClip("Click", engine::Vec3(0), false));
  SoundData* newClick = Manager().SoundClip("Click");
  ASSERT_NE(newClick, nullptr);
  EXPECT_NE(newClick, oldClick);
  ASSERT_TRUE(Manager().PlaySoundClip("Click", engine::Vec3(0), false));
  EXPECT_EQ(Manager().SoundClip("Click"), newClick);  // registered, not loaded at every play
}

TEST_F(AudioManagerTest, MusicBegunWhileMutedIsHeardOnceUnmuted) {
  Manager().SetMusicMute(true);
  EXPECT_EQ(settings->GetInt("MusicMute"), 1);
  Manager().PlayMusic("BGM_V01", 0);
  EXPECT_LT(Listen(0.5f), kHeard);
  Manager().SetMusicMute(false);
  // There is no second PlayMusic: the music was started while muted and merely kept silent.
  EXPECT_GT(Listen(0.5f), kHeard);

  // Effects still decline while the sound is muted.
  Manager().SetSoundMute(true);
  SoundData* coin = Manager().GetSoundData("Coin", Owner());
  Manager().PlayClip("Coin", coin);
  // Unlike music, an effect asked for while muted is not started at all, so unmuting would not
  // bring it back.
  EXPECT_FALSE(coin->IsPlaying());

  // The mutes are stored and come back at the next start.
  Manager().SetMusicMute(true);
  Start();
  EXPECT_TRUE(AudioManager::I().MusicMute());
  EXPECT_TRUE(AudioManager::I().SoundMute());
}

// The clicks of buttons follow the music's mute here; the sound's mute is not touched. Both the
// stage's event and the audible level are checked.
TEST_F(AudioManagerTest, TheMusicMuteSwitchesTheButtonsClicks) {
  auto& stage = app->AddService<engine::widgets::Stage>(*app);
  stage.settings.clickSound = "sounds/click.sound";
  auto button = stage.Make<engine::widgets::Button>("Button");
  int raised = 0;
  stage.playSound.Add([&raised](const std::string&, float) { ++raised; });
  Manager().SetMusicMute(false);
  Frame();

  button->ClickedByPlayer();
  EXPECT_EQ(raised, 1);
  EXPECT_GT(Listen(0.3f), kHeard);

  Manager().SetMusicMute(true);
  button->ClickedByPlayer();
  EXPECT_EQ(raised, 1);
  EXPECT_LT(Listen(0.3f), kHeard);

  Manager().SetMusicMute(false);
  button->ClickedByPlayer();
  EXPECT_EQ(raised, 2);
}

TEST_F(AudioManagerTest, ALimitedSoundIsHeardAgainAfterItsPlaysEndOrDie) {
  std::vector<SoundData*> coins;
  for (int i = 0; i < 4; ++i) {
    coins.push_back(Manager().GetSoundData("Coin", Owner()));
    // A play is refused when the count is already above the limit: 0 and 1 pass against a limit of
    // 1, 2 does not. The count belongs to the name, so four separate instances share it.
    coins.back()->MaxPlayCount = 1;  // at most two at once
    coins.back()->CDTime = 0;        // and only the count holds them back
  }
  Manager().PlayClip("Coin", coins[0]);
  Manager().PlayClip("Coin", coins[1]);
  EXPECT_EQ(Manager().SoundPlayCount("Coin"), 2);
  Manager().PlayClip("Coin", coins[2]);
  EXPECT_FALSE(coins[2]->IsPlaying());

  // Non-looping plays are never stopped by their players: they end on their own.
  Listen(0.6f);
  EXPECT_EQ(Manager().SoundPlayCount("Coin"), 0);
  Manager().PlayClip("Coin", coins[2]);
  EXPECT_TRUE(coins[2]->IsPlaying());
  EXPECT_GT(Listen(0.1f), kHeard);

  // A stop after the play ended gives nothing back twice.
  Manager().PlayClip("Coin", coins[3]);
  // The play of coins[0] ended during the long listen, so this stop must not lower the count;
  // coins[2] and coins[3] are the two still running.
  Manager().StopSound("Coin", coins[0]);
  EXPECT_EQ(Manager().SoundPlayCount("Coin"), 2);

  // An instance destroyed while it plays gives its play back too.
  app->world().Destroy(&coins[3]->gameObject());
  Frame();
  // What remains is the play of coins[2].
  EXPECT_EQ(Manager().SoundPlayCount("Coin"), 1);
}

TEST_F(AudioManagerTest, AnInstanceTakesPlaysWhileItsCountIsAtMostItsLimitAndEachEndsOnTime) {
  SoundData* coin = Manager().GetSoundData("Coin", Owner());
  ASSERT_NE(coin, nullptr);
  coin->MaxPlayCount = 1;
  // The length decides when a play ends: 0.3 s is too early for both plays, 0.6 s is past it.
  coin->Length = 0.5f;
  coin->Play(1);
  coin->Play(1);
  EXPECT_EQ(coin->playCount, 2);
  coin->Play(1);  // refused: 2 > 1
  EXPECT_EQ(coin->playCount, 2);

  // Parked inactive under its owner, as a pooled enemy is, its plays still end.
  Owner()->gameObject().SetActive(false);
  Listen(0.3f);
  EXPECT_EQ(coin->playCount, 2);
  Listen(0.3f);
  EXPECT_EQ(coin->playCount, 0);
  Owner()->gameObject().SetActive(true);
  coin->Play(1);
  EXPECT_EQ(coin->playCount, 1);
}

TEST_F(AudioManagerTest, CooldownsCountFixedStepsWhateverTheFrameRate) {
  SoundData* coin = Manager().GetSoundData("Coin", Owner());
  coin->CDTime = 0.5f;
  Manager().PlayClip("Coin", coin);
  ASSERT_TRUE(Manager().IsSoundInCD("Coin"));
  int frames = 0;
  // The bound keeps a cooldown that never ends from hanging the test.
  while (Manager().IsSoundInCD("Coin") && frames < 100) {
    Frame(1.0f / 30.0f);
    ++frames;
  }
  // 0.5 s of 1/60 s physics steps, although each frame lasts 1/30 s.
  EXPECT_NEAR(frames, 30, 1);
}

TEST_F(AudioManagerTest, FadesMoveTheMusicToItsBaseVolumeAndToSilence) {
  Manager().PlayMusic("BGM_Boss", 1.0f);
  SoundData* boss = Manager().MusicClip("BGM_Boss");
  ASSERT_NE(boss, nullptr);
  // A fade-in begins at silence, before any time has passed.
  EXPECT_FLOAT_EQ(boss->Volume(), 0);
  Listen(1.1f);
  // Volume() is the level at this moment, the field volume the base level the fade ends at.
  // Listening 1.1 s outlasts the fade of 1 s.
  EXPECT_FLOAT_EQ(boss->Volume(), boss->volume);

  Manager().StopMusic("BGM_Boss", 0.5f);
  Listen(0.7f);
  EXPECT_FLOAT_EQ(boss->Volume(), 0);
  // The fade-out also stops the music at its end, rather than leaving it running at zero.
  EXPECT_FALSE(boss->IsPlaying());
}

}  // namespace
