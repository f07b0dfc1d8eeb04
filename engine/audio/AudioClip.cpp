#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioDevice.h"

namespace engine {

AudioClip::AudioClip(std::string name, int sampleRate, std::vector<float> samples)
    : m_name(std::move(name)),
      m_sampleRate(sampleRate),
      m_count(samples.size()),
      m_samples(std::move(samples)) {
  FindPeak();
}

AudioClip::AudioClip(std::string name, int sampleRate, std::size_t sampleCount,
                     std::function<std::vector<float>()> make)
    : m_name(std::move(name)),
      m_sampleRate(sampleRate),
      m_count(sampleCount),
      m_make(std::move(make)) {}

const std::vector<float>& AudioClip::Samples() const {
  if (m_make) {
    m_samples = m_make();
    m_samples.resize(m_count, 0.0f);  // the length promised, whatever was made
    m_make = nullptr;
    FindPeak();
  }
  return m_samples;
}

void AudioClip::FindPeak() const {
  m_peak = 0;
  for (float s : m_samples) m_peak = std::max(m_peak, std::fabs(s));
}

// The device may hold a converted copy; it must not outlive the clip.
AudioClip::~AudioClip() { Audio().Forget(this); }

}  // namespace engine
