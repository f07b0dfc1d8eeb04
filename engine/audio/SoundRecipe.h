#pragma once
// Sound recipes in content (content/sounds/NAME.json):
//
//   { "gain": 0.8, "sampleRate": 22050,
//     "parts": [
//       { "kind": "tone",  "wave": "square", "freq": 880, "start": 0, "duration": 0.05,
//         "gain": 0.5, "envelope": { "attack": 0.002, "decay": 0.03, "sustain": 0.2,
//                                    "release": 0.01 } },
//       { "kind": "sweep", "wave": "sine", "from": 900, "to": 200, "duration": 0.2 },
//       { "kind": "noise", "smoothing": 0.6, "duration": 0.1 },
//       { "kind": "notes", "wave": "triangle", "beat": 0.25,
//         "notes": ["C4", "E4", "-", "G4:2"] } ] }
//
// "notes" lays one tone per entry end to end, a beat each ("G4:2" lasts two
// beats, "-" is a rest). A recipe may instead name a WAV file beside it:
//   { "wav": "theme.wav", "gain": 0.7 }
#include <cstddef>
#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/Synth.h"
#include "engine/json/JsonReader.h"
#include "engine/json/JsonValue.h"

namespace engine {

// Fills `out` from a recipe object; false with the problem in `r`.
bool ReadSoundRecipe(const JsonValue& root, JsonReader& r, SynthRecipe& out);

// Loads one recipe file (or the WAV it names) as a clip called `name`;
// nullptr with a message naming the file and the place on failure.
std::unique_ptr<AudioClip> LoadSoundFile(const std::string& path, const std::string& sourceName,
                                         const std::string& name, std::string& error);
// Sound files are short; a WAV file larger than this is refused unread.
inline constexpr std::size_t kMaxWavFileBytes = std::size_t{16} << 20;

// A WAV file as a mono clip.
std::unique_ptr<AudioClip> LoadWavClip(const std::string& path, const std::string& name, float gain,
                                       std::string& error);
// The same from the file's bytes.
std::unique_ptr<AudioClip> DecodeWavClip(const std::string& bytes, const std::string& name,
                                         float gain, std::string& error);

}  // namespace engine
