#include <gtest/gtest.h>

#include "engine/audio/AudioLibrary.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/Haptics.h"
#include "engine/audio/MixerDevice.h"
#include "engine/audio/SilentDevice.h"
#include "engine/base/Log.h"
#include "support/WorldFixture.h"

using namespace engine;

namespace {

// Clips of known length, added for each test and dropped after.
class AudioSourceTest : public testsupport::WorldTest {
 protected:
  void SetUp() override {
    Sounds().Clear();
    AddClip("half", 0.5);
    AddClip("tick", 0.1);
    silent = dynamic_cast<SilentDevice*>(&Audio());
    ASSERT_NE(silent, nullptr) << "tests run on the silent device";
    silent->StopAll();
  }
  void TearDown() override { Sounds().Clear(); }
  static void AddClip(const char* name, double seconds) {
    Sounds().Add(std::make_unique<AudioClip>(
        name, 1000, std::vector<float>(static_cast<std::size_t>(seconds * 1000), 0.1f)));
  }
  AudioSource* Source(const char* clip, bool playOnAwake = false) {
    SceneNode* n = Node("sound");
    n->SetActive(false);
    auto* s = n->AddComponent<AudioSource>();
    s->clip = clip;
    s->playOnAwake = playOnAwake;
    n->SetActive(true);
    return s;
  }
  int Voices() const { return silent->ActiveVoices(world.TimeExact()); }
  SilentDevice* silent = nullptr;
};

}  // namespace

TEST_F(AudioSourceTest, PlayLastsTheClipInGameTime) {
  AudioSource* s = Source("half");
  EXPECT_FALSE(s->IsPlaying());
  s->Play();
  EXPECT_TRUE(s->IsPlaying());
  Advance(0.49);
  EXPECT_TRUE(s->IsPlaying());
  Advance(0.02);
  EXPECT_FALSE(s->IsPlaying());
  // Play restarts from the beginning.
  s->Play();
  Advance(0.3);
  s->Play();
  Advance(0.3);
  EXPECT_TRUE(s->IsPlaying());
  EXPECT_EQ(Voices(), 1);
}

TEST_F(AudioSourceTest, LoopPlaysUntilStopped) {
  AudioSource* s = Source("tick");
  s->loop = true;
  s->Play();
  Advance(5);
  EXPECT_TRUE(s->IsPlaying());
  s->Stop();
  EXPECT_FALSE(s->IsPlaying());
  EXPECT_EQ(Voices(), 0);
}

TEST_F(AudioSourceTest, PlayOnAwakeFollowsTheNodesActiveFlag) {
  AudioSource* music = Source("tick", true);
  music->loop = true;
  music->Play();  // as if content had set loop before activation
  EXPECT_TRUE(music->IsPlaying());
  music->Node()->SetActive(false);
  EXPECT_FALSE(music->IsPlaying());
  EXPECT_EQ(Voices(), 0);
  music->Node()->SetActive(true);
  EXPECT_TRUE(music->IsPlaying());
  Advance(3);
  EXPECT_TRUE(music->IsPlaying());
  // Destroying the node stops it too.
  world.Destroy(music->Node());
  Frames(1);
  EXPECT_EQ(Voices(), 0);
}

TEST_F(AudioSourceTest, OneShotsOverlapAndStopWithTheSource) {
  AudioSource* s = Source("half");
  s->PlayOneShot("tick");
  s->PlayOneShot("tick");
  s->PlayOneShot("half");
  EXPECT_FALSE(s->IsPlaying());  // one-shots are not "the" clip
  EXPECT_EQ(Voices(), 3);
  Advance(0.2);
  EXPECT_EQ(Voices(), 1);
  s->Play();
  s->Stop();
  EXPECT_EQ(Voices(), 0);
  // Unknown clips and a null clip do nothing.
  s->PlayOneShot("nope");
  s->PlayOneShot(static_cast<const AudioClip*>(nullptr));
  s->clip = "nope";
  s->Play();
  EXPECT_EQ(Voices(), 0);
  EXPECT_FALSE(s->IsPlaying());
}

TEST_F(AudioSourceTest, VolumeAndMuteReachThePlayingVoice) {
  AudioSource* s = Source("half");
  s->loop = true;
  s->volume = 0.5f;
  s->Play();
  VoiceId v = s->CurrentVoice();
  double now = world.TimeExact();
  EXPECT_FLOAT_EQ(silent->VolumeOf(v, now), 0.5f);
  s->volume = 0.25f;
  Frames(1);
  EXPECT_FLOAT_EQ(silent->VolumeOf(v, world.TimeExact()), 0.25f);
  s->mute = true;
  Frames(1);
  EXPECT_FLOAT_EQ(silent->VolumeOf(v, world.TimeExact()), 0.0f);
  EXPECT_TRUE(s->IsPlaying());  // muted, still running
  s->mute = false;
  Frames(1);
  EXPECT_FLOAT_EQ(silent->VolumeOf(v, world.TimeExact()), 0.25f);
}

TEST(SilentDeviceTest, StaleVoiceCannotTouchTheSlotsNextOwner) {
  AudioClip clip("c", 1000, std::vector<float>(1000, 0.0f));
  SilentDevice d;
  VoiceId a = d.Play(clip, 1, false, 0);
  d.Stop(a);
  VoiceId b = d.Play(clip, 1, false, 0);
  ASSERT_EQ(a.slot, b.slot);
  d.Stop(a);
  EXPECT_TRUE(d.IsPlaying(b, 0.5));
  // A full device cuts the voice that would end first, not a loop.
  SilentDevice full;
  VoiceId loop = full.Play(clip, 1, true, 0);
  for (int i = 1; i < SilentDevice::kVoices; ++i) full.Play(clip, 1, false, i * 0.001);
  VoiceId extra = full.Play(clip, 1, false, 0.5);
  EXPECT_TRUE(full.IsPlaying(extra, 0.5));
  EXPECT_TRUE(full.IsPlaying(loop, 0.5));
  EXPECT_EQ(full.ActiveVoices(0.5), SilentDevice::kVoices);
}

// SDL_AUDIODRIVER=dummy (set by the test runner) gives a real mixer with no
// sound card. Only looping voices are checked: a dummy device still plays in
// real time, and a test must not depend on how fast it runs.
TEST(MixerDeviceTest, ConvertsPlaysAndStops) {
  MixerDevice* d = MixerDevice::Open();
  if (!d) GTEST_SKIP() << "no audio driver at all";
  {
    AudioClip clip("c", 22050, std::vector<float>(2205, 0.25f));
    VoiceId v = d->Play(clip, 0.5f, true, 0);
    ASSERT_TRUE(v.Valid());
    EXPECT_TRUE(d->IsPlaying(v, 0));
    d->Stop(v);
    EXPECT_FALSE(d->IsPlaying(v, 0));
    VoiceId w = d->Play(clip, 1, true, 0);
    d->Stop(v);  // stale: leaves w alone
    EXPECT_TRUE(d->IsPlaying(w, 0));
    d->Forget(&clip);  // a clip going away halts its voices
    EXPECT_FALSE(d->IsPlaying(w, 0));
    AudioClip empty("e", 22050, {});
    EXPECT_FALSE(d->Play(empty, 1, false, 0).Valid());
  }
  delete d;
}

TEST(HapticsTest, DevicesAreSwappable) {
  RecordingHaptics rec;
  HapticsDevice* old = SetHaptics(&rec);
  Haptics().Play(HapticPattern::MediumImpact);
  Haptics().Vibrate(40);
  EXPECT_EQ(rec.patterns, std::vector<HapticPattern>{HapticPattern::MediumImpact});
  EXPECT_EQ(rec.vibrations, std::vector<int>{40});
  LogHaptics logger;
  SetHaptics(&logger);
  LogCapture log;
  Haptics().Play(HapticPattern::Selection);
  Haptics().Vibrate(15);
  EXPECT_TRUE(log.Contains("Haptic: Selection"));
  EXPECT_TRUE(log.Contains("Haptic: vibrate 15 ms"));
  SetHaptics(old);
  Haptics().Play(HapticPattern::Failure);  // the default does nothing, safely
  EXPECT_EQ(rec.patterns.size(), 1u);
}

namespace {

// Holds on the sound add up: the app's background pause and the game's pause panel each give
// back only their own, and the sound comes back with the last one; a stray release is no hold.
TEST(AudioHolds, SoundResumesWithTheLastHoldGivenBack) {
  AudioDevice& device = Audio();
  ASSERT_FALSE(device.Paused());
  device.PauseAll(false);  // nothing held: stays so, and takes nothing away from later holds
  device.PauseAll(true);   // the app to the background
  device.PauseAll(true);   // the pause panel
  device.PauseAll(false);  // the app back
  EXPECT_TRUE(device.Paused());
  device.PauseAll(false);  // resume
  EXPECT_FALSE(device.Paused());
}

}  // namespace
