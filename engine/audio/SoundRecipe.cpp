/*
 * Turns a sound's JSON file into an AudioClip, either from a WAV file it names or from a list of
 * synthesiser parts. LoadSoundFile parses the file and picks the branch; ReadSoundRecipe checks
 * the top level and passes each entry to ReadPart, which appends one or more SynthParts. The
 * readers return false at the first problem and leave its message in the shared JsonReader, which
 * LoadSoundFile copies into `error`. Recipe samples are not rendered here: the clip gets a
 * function that does it later.
 */
#include "engine/audio/SoundRecipe.h"

#include <cmath>
#include <filesystem>
#include <string_view>

#include "engine/json/JsonParse.h"

namespace engine {

namespace {

// An absent key succeeds and leaves `out` as it was, so the caller's initial value is the default.
// The range includes both ends. `out` is already overwritten when the range check fails, so it is
// not to be used after false.
bool ReadOptionalFloat(const JsonValue& obj, std::string_view key, const JsonPath& at,
                       JsonReader& r, float& out, float min, float max) {
  const JsonValue* v = obj.Find(key);
  if (!v) return true;
  JsonPath here = at.Key(key);
  if (!r.ReadFloat(*v, here, out)) return false;
  if (out < min || out > max)
    return r.Fail(here, "must be between " + std::to_string(min) + " and " + std::to_string(max));
  return true;
}

bool ReadWave(const JsonValue& obj, const JsonPath& at, JsonReader& r, Wave& out) {
  const JsonValue* v = obj.Find("wave");
  if (!v) return true;
  std::string name;
  if (!r.ReadString(*v, at.Key("wave"), name)) return false;
  if (name == "sine")
    out = Wave::Sine;
  else if (name == "square")
    out = Wave::Square;
  else if (name == "triangle")
    out = Wave::Triangle;
  else if (name == "saw")
    out = Wave::Saw;
  else
    return r.Fail(at.Key("wave"), "unknown wave \"" + name + "\" (sine, square, triangle, saw)");
  return true;
}

bool ReadEnvelope(const JsonValue& obj, const JsonPath& at, JsonReader& r, Envelope& e) {
  const JsonValue* v = obj.Find("envelope");
  if (!v) return true;
  JsonPath here = at.Key("envelope");
  if (!r.ExpectObject(*v, here)) return false;
  return ReadOptionalFloat(*v, "attack", here, r, e.attack, 0, kMaxClipSeconds) &&
         ReadOptionalFloat(*v, "decay", here, r, e.decay, 0, kMaxClipSeconds) &&
         ReadOptionalFloat(*v, "sustain", here, r, e.sustain, 0, 1) &&
         ReadOptionalFloat(*v, "release", here, r, e.release, 0, kMaxClipSeconds);
}

// "C4", "G4:2" (two beats), "-" or "-:2" (a rest).
bool ParseNote(const std::string& text, float& freq, float& beats) {
  std::string pitch = text;
  beats = 1;
  if (auto colon = text.find(':'); colon != std::string::npos) {
    pitch = text.substr(0, colon);
    std::string len = text.substr(colon + 1);
    char* end = nullptr;
    beats = std::strtof(len.c_str(), &end);
    // strtof stops at the first character it cannot use, so "2x" leaves 'x' at `end` and fails. An
    // empty length, as in "C4:", would leave `end` at the terminator and needs its own test.
    // Writing !(beats > 0) also turns away NaN. Fractions pass: "C4:0.5" is half a beat.
    if (len.empty() || *end != '\0' || !(beats > 0) || beats > 64) return false;
  }
  if (pitch == "-") {
    freq = 0;
    return true;
  }
  freq = NoteFrequency(pitch);
  // NoteFrequency gives 0 for a bad name, so a frequency of 0 together with true can only mean a
  // rest.
  return freq > 0;
}

bool ReadPart(const JsonValue& p, const JsonPath& at, JsonReader& r, SynthRecipe& out) {
  if (!r.ExpectObject(p, at)) return false;
  SynthPart part;
  std::string kind = "tone";
  if (const JsonValue* k = p.Find("kind"); k && !r.ReadString(*k, at.Key("kind"), kind))
    return false;
  // These fields are read before the kind is looked at, so they are checked for every kind, and a
  // "notes" part hands its wave, envelope and gain on to each of its notes.
  if (!ReadWave(p, at, r, part.wave) || !ReadEnvelope(p, at, r, part.envelope) ||
      !ReadOptionalFloat(p, "start", at, r, part.start, 0, kMaxClipSeconds) ||
      !ReadOptionalFloat(p, "duration", at, r, part.duration, 0, kMaxClipSeconds) ||
      !ReadOptionalFloat(p, "gain", at, r, part.gain, 0, 4))
    return false;
  if (kind == "tone") {
    part.kind = PartKind::Tone;
    if (!ReadOptionalFloat(p, "freq", at, r, part.from, 1, 20000)) return false;
    part.to = part.from;
  } else if (kind == "sweep") {
    part.kind = PartKind::Sweep;
    if (!ReadOptionalFloat(p, "from", at, r, part.from, 1, 20000) ||
        !ReadOptionalFloat(p, "to", at, r, part.to, 1, 20000))
      return false;
  } else if (kind == "noise") {
    part.kind = PartKind::Noise;
    if (!ReadOptionalFloat(p, "smoothing", at, r, part.smoothing, 0, 0.99f)) return false;
  } else if (kind == "notes") {
    float beat = 0.25f;
    if (!ReadOptionalFloat(p, "beat", at, r, beat, 0.01f, 10)) return false;
    const JsonValue* notes = p.Find("notes");
    JsonPath nat = at.Key("notes");
    if (!notes) return r.Fail(at, "a \"notes\" part needs a \"notes\" list");
    if (!r.ExpectArray(*notes, nat)) return false;
    // `t` is where the next entry starts. With start 0 and beat 0.25, "C4", "-", "G4:2" puts C4 at
    // 0 for 0.25 s, lets the rest move `t` to 0.5, puts G4 there for 0.5 s and ends at 1.0. A rest
    // adds no part, so one at the end of the list does not lengthen the clip, though it counts
    // towards the limit.
    float t = part.start;
    for (std::size_t i = 0; i < notes->Size(); ++i) {
      std::string text;
      if (!r.ReadString((*notes)[i], nat.Index(i), text)) return false;
      float freq = 0, beats = 1;
      if (!ParseNote(text, freq, beats))
        return r.Fail(nat.Index(i), "not a note: \"" + text + "\" (like \"C4\", \"F#3:2\", \"-\")");
      if (freq > 0) {
        SynthPart note = part;
        note.kind = PartKind::Tone;
        note.from = note.to = freq;
        note.start = t;
        note.duration = beat * beats;
        out.parts.push_back(note);
      }
      t += beat * beats;
      if (t > kMaxClipSeconds) return r.Fail(nat, "the tune is longer than 60 s");
    }
    // The notes are already in `out`; falling through would add the template part as a sound of
    // its own.
    return true;
  } else {
    return r.Fail(at.Key("kind"), "unknown kind \"" + kind + "\" (tone, sweep, noise, notes)");
  }
  // Start and duration may each be within the limit and still end too late: 58 + 3 gives 61 s.
  if (part.start + part.duration > kMaxClipSeconds) return r.Fail(at, "ends after 60 s");
  out.parts.push_back(part);
  return true;
}

}  // namespace

// Parts are appended as they are read, so after a failure `out` may hold the ones before the bad
// entry. An empty "parts" list is accepted and gives a clip without samples.
bool ReadSoundRecipe(const JsonValue& root, JsonReader& r, SynthRecipe& out) {
  JsonPath at;
  if (!r.ExpectObject(root, at)) return false;
  if (const JsonValue* rate = root.Find("sampleRate");
      rate && !r.ReadInt(*rate, at.Key("sampleRate"), out.sampleRate, 8000, 48000))
    return false;
  if (!ReadOptionalFloat(root, "gain", at, r, out.gain, 0, 4)) return false;
  const JsonValue* parts = root.Find("parts");
  if (!parts) return r.Fail(at, "a sound needs \"parts\" or \"wav\"");
  if (!r.ExpectArray(*parts, at.Key("parts"))) return false;
  for (std::size_t i = 0; i < parts->Size(); ++i)
    if (!ReadPart((*parts)[i], at.Key("parts").Index(i), r, out)) return false;
  return true;
}

std::unique_ptr<AudioClip> LoadSoundFile(const std::string& path, const std::string& sourceName,
                                         const std::string& name, std::string& error) {
  JsonDocument doc = ParseFile(path, sourceName);
  if (!doc) {
    error = doc.Error();
    return nullptr;
  }
  JsonReader r(sourceName);
  const JsonValue& root = doc.Root();
  // "wav" wins over "parts": when it is present, only "gain" is read besides it. A root that is
  // not an object skips this branch, and ReadSoundRecipe reports it.
  if (const JsonValue* wav = root.IsObject() ? root.Find("wav") : nullptr) {
    std::string file;
    float gain = 1;
    if (!r.ReadString(*wav, JsonPath().Key("wav"), file) ||
        !ReadOptionalFloat(root, "gain", JsonPath(), r, gain, 0, 4)) {
      error = r.Error().ToString();
      return nullptr;
    }
    // Only files beside the recipe: content never reaches outside its folder.
    if (file.empty() || file.find('/') != std::string::npos ||
        file.find('\\') != std::string::npos || file == "." || file == "..") {
      r.Fail(JsonPath().Key("wav"), "must name a file in the same folder");
      error = r.Error().ToString();
      return nullptr;
    }
    auto dir = std::filesystem::path(path).parent_path();
    auto clip = LoadWavClip((dir / file).string(), name, gain, error);
    // LoadWavClip is given the path but not the source name, so the recipe is named here.
    if (!clip) error = sourceName + ": wav: " + error;
    return clip;
  }
  SynthRecipe recipe;
  if (!ReadSoundRecipe(root, r, recipe)) {
    error = r.Error().ToString();
    return nullptr;
  }
  // Each clip's noise differs but stays the same from run to run.
  std::uint32_t seed = 2166136261u;
  // The seed depends on the clip's name alone, so renaming a sound with noise parts changes how
  // its noise comes out.
  for (char c : name) seed = (seed ^ static_cast<unsigned char>(c)) * 16777619u;
  // Made when a sound device first asks: a run without sound never pays for it.
  const std::size_t count = SynthesisedLength(recipe);
  // The function runs after this one has returned, so it holds its own copies of the recipe and
  // seed. `count` matches what it will deliver, because Synthesise sizes its buffer with
  // SynthesisedLength too.
  return std::make_unique<AudioClip>(name, recipe.sampleRate, count,
                                     [recipe, seed] { return Synthesise(recipe, seed); });
}

}  // namespace engine
