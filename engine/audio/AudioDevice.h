#pragma once
// The process-wide sound output. It is silent until OpenAudio() succeeds, and
// stays silent when no device exists: a silent device keeps the books of
// what would be playing by game time, so nothing waits on real time and
// IsPlaying() answers the same in tests as on a phone.
#include <cstdint>

namespace engine {

class AudioClip;

struct VoiceId {
  int slot = -1;
  std::uint32_t generation = 0;
  constexpr bool Valid() const { return slot >= 0; }
  constexpr bool operator==(const VoiceId&) const = default;
};

class AudioDevice {
 public:
  virtual ~AudioDevice() = default;
  virtual bool IsSilent() const = 0;
  // `now` is game time in seconds; the silent device times voices by it.
  virtual VoiceId Play(const AudioClip& clip, float volume, bool loop, double now) = 0;
  virtual void Stop(VoiceId voice) = 0;
  virtual void SetVolume(VoiceId voice, float volume) = 0;
  virtual bool IsPlaying(VoiceId voice, double now) const = 0;
  virtual void StopAll() = 0;
  // Holds on all sound (the app in the background, the game's pause panel): everything holds
  // while any is taken and resumes with the last one given back, so the app coming back to the
  // foreground does not start the sound of a paused game. true takes one, false gives one back.
  void PauseAll(bool paused);
  bool Paused() const { return m_pauseHolds > 0; }
  // Converts a clip to the device's format ahead of its first play. AudioLibrary::PrepareAll
  // calls it from its worker threads (each clip from one thread, once), so it must be safe
  // beside itself for other clips.
  virtual void Prepare(const AudioClip& /*clip*/) {}
  // The clip is going away; drop whatever the device made from it.
  virtual void Forget(const AudioClip* /*clip*/) {}
  // Voices started and not yet stopped or finished, for tests and stats.
  virtual int ActiveVoices(double now) const = 0;

 protected:
  // The first hold taken, or the last one given back.
  virtual void ApplyPause(bool paused) = 0;

 private:
  int m_pauseHolds = 0;
};

// The current device (the silent one unless OpenAudio succeeded).
AudioDevice& Audio();
// Opens the SDL_mixer device. A machine without sound gives false and the
// silent device stays in place; that is not an error.
bool OpenAudio();
void CloseAudio();

}  // namespace engine
