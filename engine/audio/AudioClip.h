#pragma once
// A sound as mono float samples, read from a WAV file at start or
// synthesised from a recipe the first time a sound device asks for the
// samples (a run without sound, the headless one, never synthesises; the
// length is known from the recipe). The device turns it into its own format
// on first use.
#include <functional>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
 public:
  AudioClip(std::string name, int sampleRate, std::vector<float> samples);
  // Samples made by `make` when first asked for; it must make `sampleCount`.
  AudioClip(std::string name, int sampleRate, std::size_t sampleCount,
            std::function<std::vector<float>()> make);
  ~AudioClip();
  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;

  const std::string& Name() const { return m_name; }
  int SampleRate() const { return m_sampleRate; }
  // The first call may synthesise. Not for two threads at once on one clip.
  const std::vector<float>& Samples() const;
  void Make() const { (void)Samples(); }
  // The largest |sample| (what the mixer's headroom counts); synthesises first if need be.
  float Peak() const {
    Make();
    return m_peak;
  }
  // Seconds.
  double Length() const { return m_sampleRate > 0 ? double(m_count) / m_sampleRate : 0.0; }
  bool Made() const { return !m_make; }

 private:
  std::string m_name;
  int m_sampleRate;
  void FindPeak() const;

  std::size_t m_count;
  mutable std::vector<float> m_samples;  // -1..1
  mutable std::function<std::vector<float>()> m_make;
  mutable float m_peak = 0;
};

}  // namespace engine
