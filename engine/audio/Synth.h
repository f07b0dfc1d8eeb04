#pragma once
// The small synthesiser behind sound recipes: oscillators, sweeps, noise and
// an attack-decay-sustain-release envelope, mixed into one mono buffer.
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

enum class Wave : std::uint8_t { Sine, Square, Triangle, Saw };
enum class PartKind : std::uint8_t { Tone, Sweep, Noise };

struct Envelope {
  float attack = 0.005f, decay = 0, sustain = 1, release = 0.02f;  // seconds, level
};

struct SynthPart {
  PartKind kind = PartKind::Tone;
  Wave wave = Wave::Sine;
  float start = 0, duration = 0.1f;  // seconds
  float from = 440, to = 440;        // Hz; a tone keeps `from`
  float gain = 1;
  float smoothing = 0;  // noise only: 0 white .. close to 1 dull
  Envelope envelope;
};

struct SynthRecipe {
  int sampleRate = 22050;
  float gain = 1;
  std::vector<SynthPart> parts;
};

// Longest clip a recipe may make; a typo of a duration must not eat memory.
inline constexpr float kMaxClipSeconds = 60;

// The envelope's level at time t of a note lasting `length`. When attack,
// decay and release do not fit, they shrink in proportion.
float EnvelopeAt(const Envelope& e, float t, float length);
// Renders the recipe; samples are clipped to -1..1. `noiseSeed` makes noise
// repeatable.
std::vector<float> Synthesise(const SynthRecipe& recipe, std::uint32_t noiseSeed = 1);
// How many samples Synthesise makes, without making them.
std::size_t SynthesisedLength(const SynthRecipe& recipe);

// "A4", "C#5", "Eb3" -> Hz; 0 when the name is not a note.
float NoteFrequency(const std::string& name);

}  // namespace engine
