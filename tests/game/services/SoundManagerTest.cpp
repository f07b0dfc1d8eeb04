// The sound manager as content builds it (templates/services/SoundManager),
// with the shipped clips, a fresh prefs store and a recording haptics device.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/audio/AudioLibrary.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/Haptics.h"
#include "engine/audio/SilentDevice.h"
#include "engine/content/ContentLibrary.h"
#include "engine/store/PrefsStore.h"
#include "game/services/SoundManager.h"
#include "support/WorldFixture.h"

using engine::AudioSource;
using engine::HapticPattern;
using game::SoundManager;
using HapticType = game::SoundManager::HapticType;

namespace {

// Prefs, sounds, the audio device and haptics are process-wide, so SetUp clears or replaces what
// an earlier test may have left and TearDown undoes it. A test calls Make to get a manager, drives
// it, then judges the result by counting voices on the silent device or reading the recorded
// haptics.
class SoundManagerTest : public testsupport::WorldTest {
 protected:
  engine::ContentLibrary library{world};
  // Borrowed from engine::Audio(), not owned; valid once SetUp has passed its cast.
  engine::SilentDevice* silent = nullptr;
  engine::RecordingHaptics haptics;
  // What was installed before the test. TearDown puts it back, since the engine would otherwise
  // keep a pointer to the haptics member of a destroyed fixture.
  engine::HapticsDevice* oldHaptics = nullptr;

  void SetUp() override {
    engine::SetPrefs(nullptr);
    engine::Sounds().Clear();
    const std::string dir = engine::ContentLibrary::DefaultDirectory();
    engine::Sounds().LoadDirectory((std::filesystem::path(dir) / "sounds").string());
    // Only the manager's own template: the rest of content needs types this
    // program does not link.
    std::ifstream file(std::filesystem::path(dir) / "templates/services/SoundManager.json");
    std::stringstream text;
    text << file.rdbuf();
    ASSERT_TRUE(library.LoadTemplateText("SoundManager", text.str(),
                                         "templates/services/SoundManager.json"));
    // The cast gives null if some other device is installed; the assert then ends SetUp before
    // StopAll goes through the pointer.
    silent = dynamic_cast<engine::SilentDevice*>(&engine::Audio());
    ASSERT_NE(silent, nullptr);
    // Voices left from an earlier test would be added to the counts that Voices returns.
    silent->StopAll();
    oldHaptics = engine::SetHaptics(&haptics);
  }
  void TearDown() override {
    engine::SetHaptics(oldHaptics);
    engine::Sounds().Clear();
    engine::SetPrefs(nullptr);
  }

  // The manager from content, after the store holds `prefs` (key, value).
  SoundManager* Make(std::initializer_list<std::pair<const char*, int>> prefs = {}) {
    // The values must be stored before the template is instantiated, because the manager takes its
    // switches from the store as it is created. With {"SoundOn", 0}, IsSoundOn is already false
    // when Make returns.
    for (auto [key, value] : prefs) engine::Prefs().SetInt(key, value);
    engine::SceneNode* n = library.Instantiate("SoundManager");
    if (!n) return nullptr;
    return n->GetComponent<SoundManager>();
  }
  // The music is a voice too, so a test that counts effects calls OffMusic first.
  int Voices() const { return silent->ActiveVoices(world.TimeExact()); }
  bool MusicPlays(const SoundManager& m) const {
    return m.MusicSource()->Node()->ActiveInHierarchy() && m.MusicSource()->IsPlaying();
  }
  // Every sound the game names, through the manager.
  static void PlayEverySound(SoundManager& m) {
    m.OnButton();
    m.OnWin();
    m.OnLose();
    m.OnUnlock();
    m.OnLevelUp();
    m.OnMonsterHurt();
    m.OnMonsterAttack();
    // OnSound has two forms: a player with a clip name, and a clip name with a volume for the
    // shared effects source.
    m.OnSound(m.LevelUp.Get(), "hit");
    m.OnSound("coin", 0.5f);
  }
};

TEST_F(SoundManagerTest, ContentGivesEveryClipAndPlayer) {
  SoundManager* m = Make();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(SoundManager::Instance, m);
  for (const std::string* clip : {&m->soundButton, &m->victory, &m->lose, &m->Unlocked})
    EXPECT_NE(engine::Sounds().Find(*clip), nullptr) << *clip;
  for (AudioSource* s : {m->LevelUp.Get(), m->HurtMonster.Get(), m->AttackMonster.Get()}) {
    ASSERT_NE(s, nullptr);
    EXPECT_NE(engine::Sounds().Find(s->clip), nullptr) << s->clip;
    // A player that started on awake would sound as soon as the manager is created, before
    // anything asked for it.
    EXPECT_FALSE(s->playOnAwake);
  }
  ASSERT_NE(m->EffectsSource(), nullptr);
  ASSERT_NE(m->MusicSource(), nullptr);
  EXPECT_TRUE(m->MusicSource()->loop);
  // Punchy: no effect lasts long.
  for (const char* clip : {"click", "unlock", "levelup", "monster_hurt", "monster_attack",
                           "player_attack", "player_hurt", "hit"}) {
    const engine::AudioClip* c = engine::Sounds().Find(clip);
    ASSERT_NE(c, nullptr) << clip;
    EXPECT_LT(c->Length(), 0.45) << clip;
  }
  // Loud enough to hear over the music, and not squared off by clipping.
  for (const char* clip : {"click", "win", "lose", "unlock", "levelup", "monster_hurt",
                           "monster_attack", "player_attack", "player_hurt"}) {
    const engine::AudioClip* c = engine::Sounds().Find(clip);
    ASSERT_NE(c, nullptr) << clip;
    float peak = 0;
    std::size_t clipped = 0;
    for (float v : c->Samples()) {
      peak = std::max(peak, std::abs(v));
      // Samples run to 1 at full scale, so a value this close to it counts as squared off.
      if (std::abs(v) >= 0.999f) ++clipped;
    }
    EXPECT_GT(peak, 0.2f) << clip;
    // Fewer than one percent, rounded down, plus one: a clip of 22050 samples may have up to 220
    // clipped ones. The added one keeps the limit above zero for a clip under 100 samples, which
    // may then have none.
    EXPECT_LT(clipped, c->Samples().size() / 100 + 1) << clip;
  }
}

TEST_F(SoundManagerTest, SwitchesLoadFromTheStore) {
  struct Case {
    const char* name;
    // This only refers to its values. They live as long as the cases array because each case is
    // brace-initialised in place.
    std::initializer_list<std::pair<const char*, int>> prefs;
    bool sound, music, viration;
  };
  const Case cases[] = {
      {"nothing stored: all on", {}, true, true, true},
      {"all stored on", {{"SoundOn", 1}, {"MusicOn", 1}, {"VirationOn", 1}}, true, true, true},
      {"sound off", {{"SoundOn", 0}}, false, true, true},
      {"music off", {{"MusicOn", 0}}, true, false, true},
      {"vibration off", {{"VirationOn", 0}}, true, true, false},
      {"only 1 reads as on",
       {{"SoundOn", 2}, {"MusicOn", -1}, {"VirationOn", 7}},
       false,
       false,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from an empty store; otherwise the SoundOn 0 of "sound off" would still be
    // there for "music off", which stores MusicOn alone.
    engine::SetPrefs(nullptr);
    SoundManager* m = Make(c.prefs);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->IsSoundOn(), c.sound);
    EXPECT_EQ(m->IsMusicOn(), c.music);
    EXPECT_EQ(m->IsVirationOn(), c.viration);
    // The music node follows its switch from creation on.
    EXPECT_EQ(MusicPlays(*m), c.music);
    world.Destroy(m->Node());
    // The destroyed manager is gone after a frame, so the next Make does not meet it.
    Frames(1);
  }
}

TEST_F(SoundManagerTest, SwitchesFlipAndPersist) {
  SoundManager* m = Make();
  EXPECT_FALSE(m->SwitchSound());
  EXPECT_FALSE(m->SwitchMusic());
  EXPECT_FALSE(m->SwitchViration());
  // The default of -1 tells a stored 0 from a key that was never written.
  EXPECT_EQ(engine::Prefs().GetInt("SoundOn", -1), 0);
  EXPECT_EQ(engine::Prefs().GetInt("MusicOn", -1), 0);
  EXPECT_EQ(engine::Prefs().GetInt("VirationOn", -1), 0);
  EXPECT_TRUE(m->SwitchSound());
  EXPECT_EQ(engine::Prefs().GetInt("SoundOn", -1), 1);

  // A new manager (the next start) reads what was stored.
  world.Destroy(m->Node());
  Frames(1);
  EXPECT_EQ(SoundManager::Instance, nullptr);
  SoundManager* next = Make();
  EXPECT_TRUE(next->IsSoundOn());
  EXPECT_FALSE(next->IsMusicOn());
  EXPECT_FALSE(next->IsVirationOn());

  // The properties change the switch for this run only.
  next->SetIsSoundOn(false);
  next->SetIsVirationOn(true);
  // The store still holds 1 for sound and 0 for vibration, the opposite of what the setters just
  // gave the running manager.
  EXPECT_EQ(engine::Prefs().GetInt("SoundOn", -1), 1);
  EXPECT_EQ(engine::Prefs().GetInt("VirationOn", -1), 0);
}

TEST_F(SoundManagerTest, SoundOffSilencesEverySoundButMusicFollowsItsOwnSwitch) {
  SoundManager* m = Make({{"SoundOn", 0}});
  m->OffMusic();
  // The music switch is still on here, so without OffMusic its voice would make this 1.
  ASSERT_EQ(Voices(), 0);
  PlayEverySound(*m);
  EXPECT_EQ(Voices(), 0);
  m->OnMusic();
  EXPECT_TRUE(MusicPlays(*m));
  EXPECT_EQ(Voices(), 1);

  // With sound on, each of them sounds.
  m->SwitchSound();
  m->OffMusic();
  m->OnButton();
  EXPECT_EQ(Voices(), 1);
  m->OnUnlock();
  m->OnLevelUp();
  m->OnMonsterHurt();
  m->OnMonsterAttack();
  m->OnSound(m->LevelUp.Get(), "hit");
  // Button, unlock, level up, hurt, attack and "hit" make six, with no time passing for one to
  // end. "hit" goes through the LevelUp player, which has already played, and adds a voice instead
  // of replacing the first.
  EXPECT_EQ(Voices(), 6);
  EXPECT_TRUE(m->LevelUp->IsPlaying());
}

TEST_F(SoundManagerTest, WinAndLoseStopTheMusicThenPlayTheirClip) {
  for (bool win : {true, false}) {
    SCOPED_TRACE(win ? "win" : "lose");
    SoundManager* m = Make();
    m->OnMusic();
    ASSERT_TRUE(MusicPlays(*m));
    if (win)
      m->OnWin();
    else
      m->OnLose();
    EXPECT_FALSE(m->MusicSource()->Node()->ActiveSelf());
    EXPECT_FALSE(m->MusicSource()->IsPlaying());
    // The music was one voice before the call, so a count of 1 needs it stopped as well as the
    // clip started.
    EXPECT_EQ(Voices(), 1);       // the clip alone
    EXPECT_TRUE(m->IsMusicOn());  // the switch stays as it was
    world.Destroy(m->Node());
    Frames(1);
    // The win clip may still be sounding, and would make the count 2 in the lose round.
    silent->StopAll();
  }
}

TEST_F(SoundManagerTest, MusicLoopsWhileItsNodeIsActive) {
  SoundManager* m = Make();
  m->OffMusic();
  EXPECT_FALSE(m->MusicSource()->IsPlaying());
  m->OnMusic();  // a level is built
  const double track = engine::Sounds().Find("music")->Length();
  // Two and a half lengths is well past the end of a track that played once, and lands in the
  // middle of a pass.
  Advance(track * 2.5);
  EXPECT_TRUE(m->MusicSource()->IsPlaying());
  m->OffMusic();  // the level ends
  EXPECT_FALSE(m->MusicSource()->IsPlaying());
  EXPECT_EQ(Voices(), 0);
}

TEST_F(SoundManagerTest, MusicSwitchActsAtOnceInOrOutOfALevel) {
  SoundManager* m = Make();
  m->OffMusic();  // no level running
  // Switched off and on again with no level: it starts at once.
  EXPECT_FALSE(m->SwitchMusic());
  EXPECT_FALSE(MusicPlays(*m));
  EXPECT_TRUE(m->SwitchMusic());
  EXPECT_TRUE(MusicPlays(*m));
  // While off, building a level does not start it.
  m->SwitchMusic();
  // OnMusic obeys the switch, so a level built while music is off stays silent.
  m->OnMusic();
  EXPECT_FALSE(MusicPlays(*m));
  // The property turns it on and off too, without storing.
  m->SetIsMusicOn(true);
  EXPECT_TRUE(MusicPlays(*m));
  // The 0 comes from the last SwitchMusic; the setter turned the music on without touching it.
  EXPECT_EQ(engine::Prefs().GetInt("MusicOn", -1), 0);
  m->SetIsMusicOn(false);
  EXPECT_FALSE(MusicPlays(*m));
}

TEST_F(SoundManagerTest, VolumeGivenWithAClipStaysForLaterClips) {
  SoundManager* m = Make();
  m->OffMusic();
  AudioSource* effects = m->EffectsSource();
  ASSERT_FLOAT_EQ(effects->volume, 1);
  m->OnSound("coin", 0.3f);
  // The volume is kept on the effects source itself, so the button click below, which names no
  // volume, plays at 0.3 as well.
  EXPECT_FLOAT_EQ(effects->volume, 0.3f);
  m->OnButton();
  EXPECT_FLOAT_EQ(effects->volume, 0.3f);
  // Sound off: the volume is not touched either.
  m->SetIsSoundOn(false);
  // The switch is checked before the volume is set, so 0.8 is dropped together with the clip.
  m->OnSound("coin", 0.8f);
  EXPECT_FLOAT_EQ(effects->volume, 0.3f);
}

TEST_F(SoundManagerTest, MissingClipsAndPlayersPlayNothing) {
  SoundManager* m = Make();
  m->OffMusic();
  m->soundButton.clear();
  m->LevelUp = nullptr;
  m->OnButton();
  m->OnLevelUp();
  m->OnSound(nullptr, "hit");
  // The cast picks the player form, since a single argument may also be a clip name, as in the
  // next call.
  m->OnSound(static_cast<AudioSource*>(nullptr));
  m->OnSound("no such clip");
  EXPECT_EQ(Voices(), 0);
  // A manager that is not the installed one counts as not there.
  world.Services().Remove<SoundManager>(*m);
  m->OnUnlock();
  m->OnMonsterHurt();
  m->OnMusic();
  EXPECT_EQ(Voices(), 0);
  // Registered again so that the world is taken down with its manager in place.
  world.Services().Set<SoundManager>(*m);
}

TEST_F(SoundManagerTest, EveryHapticTypeReachesItsPattern) {
  SoundManager* m = Make();
  const std::pair<HapticType, HapticPattern> table[] = {
      {HapticType::warning, HapticPattern::Warning},
      {HapticType::failure, HapticPattern::Failure},
      {HapticType::success, HapticPattern::Success},
      {HapticType::light, HapticPattern::LightImpact},
      {HapticType::medium, HapticPattern::MediumImpact},
      {HapticType::heavy, HapticPattern::HeavyImpact},
      {HapticType::Default, HapticPattern::Tap},
      {HapticType::vibrate, HapticPattern::Vibrate},
      {HapticType::selection, HapticPattern::Selection},
  };
  for (auto [type, pattern] : table) {
    SCOPED_TRACE(static_cast<int>(type));
    // Cleared for each type, so the single entry checked below comes from this call.
    haptics.patterns.clear();
    m->OnHaptic(type);
    ASSERT_EQ(haptics.patterns.size(), 1u);
    EXPECT_EQ(haptics.patterns[0], pattern);
  }
  haptics.patterns.clear();
  // Values outside the table are ignored; they do not fall back to the Default tap.
  m->OnHaptic(static_cast<HapticType>(9));
  m->OnHaptic(static_cast<HapticType>(-1));
  EXPECT_TRUE(haptics.patterns.empty());
}

TEST_F(SoundManagerTest, VibrationOffNeverReachesTheDevice) {
  SoundManager* m = Make({{"VirationOn", 0}});
  for (int t = 0; t <= 8; ++t) m->OnHaptic(static_cast<HapticType>(t));
  EXPECT_TRUE(haptics.patterns.empty());
  // The recorder keeps patterns and plain vibrations in separate lists, so both must be empty.
  EXPECT_TRUE(haptics.vibrations.empty());
  m->SwitchViration();
  m->OnHaptic(HapticType::medium);
  // Exactly one: the nine calls made while vibration was off were dropped, not held back until it
  // came on.
  EXPECT_EQ(haptics.patterns.size(), 1u);
}

}  // namespace
