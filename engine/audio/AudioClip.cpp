#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioDevice.h"

namespace engine {

AudioClip::AudioClip(std::string name, int sampleRate, std::vector<float> samples)
    : m_name(std::move(name)), m_sampleRate(sampleRate), m_samples(std::move(samples)) {
  for (float s : m_samples) m_peak = std::max(m_peak, std::fabs(s));
}

// The device may hold a converted copy; it must not outlive the clip.
AudioClip::~AudioClip() { Audio().Forget(this); }

}  // namespace engine
