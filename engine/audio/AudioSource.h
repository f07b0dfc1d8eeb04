#pragma once
// A sound player on a node. `clip` names a clip of the library (Sounds()).
// With playOnAwake it starts whenever it becomes active (so a music node
// plays while it is active), and it stops when deactivated.
#include <array>
#include <string>
#include <string_view>

#include "engine/audio/AudioDevice.h"
#include "engine/scene/Behaviour.h"

namespace engine {

class AudioClip;

class AudioSource : public Behaviour {
  BX_BEHAVIOUR(AudioSource)
 public:
  std::string clip;
  float volume = 1;
  bool loop = false;
  bool mute = false;
  bool playOnAwake = true;

  // Plays `clip` from the start (restarting it when it already plays).
  void Play();
  // Plays a clip once over whatever this source plays; several may overlap.
  // The source's volume and mute apply, times volumeScale.
  void PlayOneShot(std::string_view clipName, float volumeScale = 1);
  void PlayOneShot(const AudioClip* oneShot, float volumeScale = 1);
  // Stops the clip and every one-shot.
  void Stop();
  // The clip started by Play() is still sounding (one-shots do not count).
  bool IsPlaying() const;
  // The device's voice of the clip started by Play() (tests, debugging).
  VoiceId CurrentVoice() const { return m_voice; }

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  static constexpr int kOneShots = 8;
  float EffectiveVolume(float scale = 1) const { return mute ? 0.0f : volume * scale; }
  double Now() const;
  void ApplyVolume();

  VoiceId m_voice;
  std::array<VoiceId, kOneShots> m_oneShots{};
  std::array<float, kOneShots> m_oneShotScale{};
  int m_nextOneShot = 0;
  float m_appliedVolume = 1;
  bool m_appliedMute = false;
};

}  // namespace engine
