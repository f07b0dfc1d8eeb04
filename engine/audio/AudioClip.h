#pragma once
// A sound as mono float samples, synthesised from a recipe or read from a WAV
// file once at start. The device turns it into its own format on first use.
#include <string>
#include <vector>

namespace engine {

class AudioClip {
 public:
  AudioClip(std::string name, int sampleRate, std::vector<float> samples);
  ~AudioClip();
  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;

  const std::string& Name() const { return m_name; }
  int SampleRate() const { return m_sampleRate; }
  const std::vector<float>& Samples() const { return m_samples; }
  // The largest |sample| (what the mixer's headroom counts).
  float Peak() const { return m_peak; }
  // Seconds.
  double Length() const { return m_sampleRate > 0 ? double(m_samples.size()) / m_sampleRate : 0.0; }

 private:
  std::string m_name;
  int m_sampleRate;
  std::vector<float> m_samples;  // -1..1
  float m_peak = 0;
};

}  // namespace engine
