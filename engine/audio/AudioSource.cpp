#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioLibrary.h"
#include "engine/scene/World.h"

namespace engine {

BX_REGISTER(AudioSource, Behaviour, BX_FIELD(clip), BX_FIELD(volume), BX_FIELD(loop),
            BX_FIELD(mute), BX_FIELD(playOnAwake));

double AudioSource::Now() const { return GetWorld().TimeExact(); }

void AudioSource::Play() {
  AudioDevice& device = Audio();
  device.Stop(m_voice);
  m_voice = {};
  const AudioClip* c = Sounds().Find(clip);
  if (!c) return;
  m_voice = device.Play(*c, EffectiveVolume(), loop, Now());
  m_appliedVolume = volume;
  m_appliedMute = mute;
}

void AudioSource::PlayOneShot(std::string_view clipName, float volumeScale) {
  PlayOneShot(Sounds().Find(clipName), volumeScale);
}

void AudioSource::PlayOneShot(const AudioClip* oneShot, float volumeScale) {
  if (!oneShot) return;
  // A small ring of one-shots: the ninth at once forgets the oldest, which
  // then plays to its end untracked.
  int i = m_nextOneShot;
  m_nextOneShot = (m_nextOneShot + 1) % kOneShots;
  m_oneShots[i] = Audio().Play(*oneShot, EffectiveVolume(volumeScale), false, Now());
  m_oneShotScale[i] = volumeScale;
}

void AudioSource::Stop() {
  AudioDevice& device = Audio();
  device.Stop(m_voice);
  m_voice = {};
  for (VoiceId& v : m_oneShots) {
    device.Stop(v);
    v = {};
  }
}

bool AudioSource::IsPlaying() const { return m_voice.Valid() && Audio().IsPlaying(m_voice, Now()); }

void AudioSource::OnEnable() {
  if (playOnAwake) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::ApplyVolume() {
  AudioDevice& device = Audio();
  device.SetVolume(m_voice, EffectiveVolume());
  for (int i = 0; i < kOneShots; ++i)
    device.SetVolume(m_oneShots[i], EffectiveVolume(m_oneShotScale[i]));
  m_appliedVolume = volume;
  m_appliedMute = mute;
}

// Volume and mute are plain fields (content and tweens set them), so their
// changes reach the voices once a frame.
void AudioSource::Update() {
  if (volume != m_appliedVolume || mute != m_appliedMute) ApplyVolume();
}

}  // namespace engine
