#pragma once
// Plays nothing and times every voice by game time.
#include <array>

#include "engine/audio/AudioDevice.h"

namespace engine {

class SilentDevice final : public AudioDevice {
 public:
  static constexpr int kVoices = 64;

  bool IsSilent() const override { return true; }
  VoiceId Play(const AudioClip& clip, float volume, bool loop, double now) override;
  void Stop(VoiceId voice) override;
  void SetVolume(VoiceId voice, float volume) override;
  bool IsPlaying(VoiceId voice, double now) const override;
  void StopAll() override;
  int ActiveVoices(double now) const override;
  // The volume a voice was given last, for tests (-1 when it is not playing).
  float VolumeOf(VoiceId voice, double now) const;

 protected:
  // Voices are timed by game time, which stands still in a pause.
  void ApplyPause(bool /*paused*/) override {}

 private:
  struct Voice {
    double start = 0, length = 0;
    float volume = 0;
    std::uint32_t generation = 0;
    bool used = false, loop = false;
    bool Live(double now) const { return used && (loop || now < start + length); }
  };
  const Voice* Find(VoiceId v) const;
  std::array<Voice, kVoices> m_voices{};
};

}  // namespace engine
