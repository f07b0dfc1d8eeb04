/*
 * Renders a SynthRecipe into one mono buffer and turns note names into frequencies. Synthesise
 * sizes the buffer with SynthesisedLength, then adds each part into it sample by sample: an
 * oscillator or filtered noise, times the part's gain, times EnvelopeAt. Only after all parts are
 * summed does it apply the recipe's gain and the peak limit, since the peak is not known earlier.
 * The same recipe and seed give the same samples again.
 */
#include "engine/audio/Synth.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/Headroom.h"

namespace engine {

float EnvelopeAt(const Envelope& e, float t, float length) {
  if (t < 0 || t >= length || length <= 0) return 0;
  float a = std::max(e.attack, 0.0f), d = std::max(e.decay, 0.0f), r = std::max(e.release, 0.0f);
  float total = a + d + r;
  if (total > length) {
    // With attack 0.1, decay 0.1, release 0.2 and length 0.2 the total is 0.4, so k is 0.5 and the
    // stages become 0.05, 0.05 and 0.1.
    float k = length / total;
    a *= k;
    d *= k;
    r *= k;
  }
  float s = std::clamp(e.sustain, 0.0f, 1.0f);
  float releaseStart = length - r;
  // The level the release starts from: the sustain, or wherever attack/decay were.
  auto before = [&](float u) {
    // Each division runs only when its stage has a length: u < a needs a > 0, and the next test
    // needs d > 0.
    if (u < a) return u / a;
    if (u < a + d) return 1.0f + (s - 1.0f) * ((u - a) / d);
    return s;
  };
  if (t < releaseStart) return before(t);
  float from = before(releaseStart);
  return r > 0 ? from * (1.0f - (t - releaseStart) / r) : 0.0f;
}

namespace {
float Oscillator(Wave w, double phase) {  // phase in cycles
  // Keeps only the fraction of a cycle, so p is in 0..1 however long the phase has been adding up.
  double p = phase - std::floor(phase);
  switch (w) {
    case Wave::Sine:
      return static_cast<float>(std::sin(2.0 * 3.14159265358979 * p));
    case Wave::Square:
      return p < 0.5 ? 1.0f : -1.0f;
    case Wave::Triangle:
      return static_cast<float>(p < 0.5 ? 4.0 * p - 1.0 : 3.0 - 4.0 * p);
    case Wave::Saw:
      return static_cast<float>(2.0 * p - 1.0);
  }
  return 0;
}

std::uint32_t NextNoise(std::uint32_t& s) {  // xorshift32
  s ^= s << 13;
  s ^= s >> 17;
  s ^= s << 5;
  return s;
}
}  // namespace

std::size_t SynthesisedLength(const SynthRecipe& recipe) {
  float end = 0;
  for (const SynthPart& p : recipe.parts) end = std::max(end, p.start + p.duration);
  end = std::min(end, kMaxClipSeconds);
  return static_cast<std::size_t>(std::ceil(end * recipe.sampleRate));
}

std::vector<float> Synthesise(const SynthRecipe& recipe, std::uint32_t noiseSeed) {
  const int rate = recipe.sampleRate;
  std::vector<float> out(SynthesisedLength(recipe), 0.0f);
  // Xorshift never leaves a state of 0, which would turn the noise into a constant. The state runs
  // on across parts, so two noise parts in one recipe differ.
  std::uint32_t noise = noiseSeed ? noiseSeed : 1;
  for (const SynthPart& p : recipe.parts) {
    if (p.duration <= 0) continue;
    auto first = static_cast<std::size_t>(std::max(0.0f, p.start) * rate);
    auto count = static_cast<std::size_t>(p.duration * rate);
    double phase = 0;
    float held = 0;
    for (std::size_t i = 0; i < count && first + i < out.size(); ++i) {
      float t = static_cast<float>(i) / rate;
      float v = 0;
      if (p.kind == PartKind::Noise) {
        float white = static_cast<float>(NextNoise(noise) & 0xffff) / 32767.5f - 1.0f;
        float k = std::clamp(p.smoothing, 0.0f, 0.99f);
        // Each value mixes the last one with new noise; the nearer k is to 1, the slower it moves
        // and the duller it sounds.
        held = held * k + white * (1.0f - k);
        v = held;
      } else {
        // Sweeps glide exponentially, as the ear hears pitch.
        float f = p.from;
        // Halfway from 900 to 200 Hz this gives 900 * sqrt(200 / 900), about 424 Hz, not the 550
        // of a straight line.
        if (p.kind == PartKind::Sweep && p.from > 0 && p.to > 0)
          f = p.from * std::pow(p.to / p.from, t / p.duration);
        // Adding up the phase keeps the wave unbroken while the frequency changes.
        phase += static_cast<double>(f) / rate;
        v = Oscillator(p.wave, phase);
      }
      out[first + i] += v * p.gain * EnvelopeAt(p.envelope, t, p.duration);
    }
  }
  // Parts that add up past the ceiling are scaled down together: clamping them would clip
  // the sound's loudest moment (a hit's thud), and the mixer needs the rest as headroom.
  float peak = 0;
  for (float v : out) peak = std::max(peak, std::fabs(v * recipe.gain));
  const float k = recipe.gain * (peak > kClipPeak ? kClipPeak / peak : 1.0f);
  for (float& v : out) v = std::clamp(v * k, -kClipPeak, kClipPeak);
  return out;
}

float NoteFrequency(const std::string& name) {
  static const int kSemitone[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
  if (name.size() < 2) return 0;
  char letter = name[0];
  if (letter >= 'a' && letter <= 'g') letter = static_cast<char>(letter - 'a' + 'A');
  if (letter < 'A' || letter > 'G') return 0;
  int semitone = kSemitone[letter - 'A'];
  std::size_t i = 1;
  if (name[i] == '#') {
    ++semitone;
    ++i;
  } else if (name[i] == 'b') {
    --semitone;
    ++i;
  }
  // Exactly one character, the octave digit, must be left. The length is tested first, so "C#"
  // fails before name[i] is read.
  if (i + 1 != name.size() || name[i] < '0' || name[i] > '8') return 0;
  int octave = name[i] - '0';
  // A4 gives (4 + 1) * 12 + 9 = 69, the 440 Hz reference; C4 gives 60, about 261.6 Hz.
  int midi = (octave + 1) * 12 + semitone;
  return 440.0f * std::pow(2.0f, (midi - 69) / 12.0f);
}

}  // namespace engine
