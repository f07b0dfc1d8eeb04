/*
 * Exercises the reading of sound recipes, the loading of a folder of them and the decoding of WAV
 * data, using JSON literals, temporary folders and WAV bytes built by hand. Reader tests pass text
 * through Read and look at the recipe or the message; loader tests fill a TempDir, load it, then
 * inspect the clips and the captured log. The capture has to exist before LoadDirectory runs, or
 * the errors would not be counted. Two tests load the shipped sounds instead, from
 * BRAWNIX_CONTENT_DIR when that is set and not empty, else from the folder fixed at build time.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <mutex>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioLibrary.h"
#include "engine/audio/SoundRecipe.h"
#include "engine/base/Log.h"
#include "engine/json/JsonParse.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {
// Broken JSON and a well-formed but invalid recipe both come back as false with text in `error`,
// so callers need not tell the two stages apart. On success `error` is left as it was.
bool Read(const char* text, SynthRecipe& out, std::string& error) {
  JsonDocument doc = Parse(text, "t.json");
  if (!doc) {
    error = doc.Error();
    return false;
  }
  JsonReader r("t.json");
  bool ok = ReadSoundRecipe(doc.Root(), r, out);
  if (!ok) error = r.Error().ToString();
  return ok;
}

// The path is built from the random seed and the running test's name, so create it inside a test
// body, where current_test_info() is not null. A second one in the same test would get the same
// path and wipe the first one's files.
class TempDir {
 public:
  TempDir() {
    path = fs::temp_directory_path() /
           ("brawnix_sounds_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
            "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // The seed can repeat from run to run, so files left by a run that was killed would otherwise
    // be loaded too.
    fs::remove_all(path);
    fs::create_directories(path);
  }
  ~TempDir() { fs::remove_all(path); }
  void Write(const std::string& name, const std::string& text) const {
    // The temporary stream closes at the end of the statement, so the text is on disk before a
    // test loads the folder.
    std::ofstream(path / name) << text;
  }
  fs::path path;
};
}  // namespace

TEST(RecipeTest, NotesBecomeTonesEndToEnd) {
  SynthRecipe r;
  std::string error;
  ASSERT_TRUE(Read(R"({"gain": 0.5, "sampleRate": 11025, "parts": [
      {"kind": "notes", "wave": "square", "beat": 0.5, "start": 1,
       "notes": ["A4", "-", "C5:2", "E5:0.5"]}]})",
                   r, error))
      << error;
  EXPECT_EQ(r.sampleRate, 11025);
  ASSERT_EQ(r.parts.size(), 3u);  // the rest plays nothing
  // With a beat of 0.5 s, A4 runs from 1.0 to 1.5, the rest moves the time on to 2.0, C5:2 lasts
  // two beats until 3.0, and E5:0.5 lasts 0.25 s.
  EXPECT_FLOAT_EQ(r.parts[0].start, 1.0f);
  EXPECT_FLOAT_EQ(r.parts[1].start, 2.0f);
  EXPECT_FLOAT_EQ(r.parts[1].duration, 1.0f);
  EXPECT_FLOAT_EQ(r.parts[2].start, 3.0f);
  EXPECT_FLOAT_EQ(r.parts[2].duration, 0.25f);
  EXPECT_NEAR(r.parts[0].from, 440.0f, 0.01);
  EXPECT_EQ(r.parts[2].wave, Wave::Square);
}

TEST(RecipeTest, BadRecipesNameThePlace) {
  // `error` is a fragment to be found somewhere in the message, so the wording around it may
  // change, while the path with its index has to stay. Of the length cases, 59 + 2 = 61 s passes
  // the limit by one second, and 64 beats of 10 s make 640 s.
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {R"([])", "expected"},
      {R"({})", "\"parts\" or \"wav\""},
      {R"({"parts": [{"kind": "bell"}]})", "parts[0].kind: unknown kind \"bell\""},
      {R"({"parts": [{"wave": "pulse"}]})", "parts[0].wave: unknown wave"},
      {R"({"parts": [{"duration": -1}]})", "parts[0].duration"},
      {R"({"parts": [{"freq": "high"}]})", "parts[0].freq"},
      {R"({"parts": [{"start": 59, "duration": 2}]})", "parts[0]: ends after 60 s"},
      {R"({"sampleRate": 1000000, "parts": []})", "sampleRate"},
      {R"({"parts": [{"envelope": {"sustain": 2}}]})", "parts[0].envelope.sustain"},
      {R"({"parts": [{"kind": "notes", "notes": ["C4", "Q9"]}]})", "parts[0].notes[1]: not a note"},
      {R"({"parts": [{"kind": "notes", "notes": ["C4:0"]}]})", "notes[0]: not a note"},
      {R"({"parts": [{"kind": "notes", "beat": 10, "notes": ["C4:64"]}]})", "longer than 60 s"},
      {R"({"parts": [{"kind": "notes"}]})", "needs a \"notes\" list"},
  };
  for (const Case& c : cases) {
    // Both are fresh for each case, so a message left by the case before cannot satisfy the
    // search.
    SynthRecipe r;
    std::string error;
    EXPECT_FALSE(Read(c.text, r, error)) << c.text;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.text << " gave: " << error;
  }
}

TEST(RecipeTest, LibrarySkipsBrokenFilesAndKeepsTheRest) {
  TempDir dir;
  dir.Write("beep.json", R"({"parts": [{"freq": 1000, "duration": 0.25}]})");
  dir.Write("broken.json", R"({"parts": [{"kind": "bell"}]})");
  dir.Write("cut.json", R"({"parts": [)");
  dir.Write("escape.json", R"({"wav": "../../etc/passwd"})");
  dir.Write("nowav.json", R"({"wav": "missing.wav"})");
  dir.Write("notes.txt", "not a sound");
  AudioLibrary lib;
  LogCapture log;
  EXPECT_EQ(lib.LoadDirectory(dir.path.string()), 1);
  ASSERT_NE(lib.Find("beep"), nullptr);
  EXPECT_NEAR(lib.Find("beep")->Length(), 0.25, 1e-3);
  EXPECT_EQ(lib.Find("broken"), nullptr);
  // One error each for the unknown kind, the truncated JSON, the path that leaves the folder and
  // the absent WAV; notes.txt adds none.
  EXPECT_EQ(log.Count(LogLevel::Error), 4u);
  EXPECT_TRUE(log.Contains("sounds/broken.json: parts[0].kind: unknown kind \"bell\""));
  EXPECT_TRUE(log.Contains("sounds/escape.json: wav: must name a file in the same folder"));
  // A second load of the same names changes nothing.
  const AudioClip* first = lib.Find("beep");
  // The result counts clips newly added, hence 0 here. The unchanged address matters to code that
  // keeps a clip pointer across loads.
  EXPECT_EQ(lib.LoadDirectory(dir.path.string()), 0);
  EXPECT_EQ(lib.Find("beep"), first);
}

TEST(RecipeTest, MissingFolderIsAnErrorNotACrash) {
  AudioLibrary lib;
  LogCapture log;
  EXPECT_EQ(lib.LoadDirectory("/nonexistent/brawnix/sounds"), 0);
  EXPECT_EQ(log.Count(LogLevel::Error), 1u);
}

TEST(RecipeTest, WavFileBesideTheRecipe) {
  TempDir dir;
  // 8-bit unsigned mono at 8 kHz: 800 samples of a square wave = 0.1 s.
  std::vector<std::uint8_t> pcm(800);
  // Twenty samples low, then twenty high, at the two ends of the unsigned 8-bit range, so the
  // decoded wave swings across nearly the whole of -1 to 1.
  for (std::size_t i = 0; i < pcm.size(); ++i) pcm[i] = (i / 20) % 2 ? 0xff : 0x00;
  auto le32 = [](std::ofstream& f, std::uint32_t v) { f.write(reinterpret_cast<char*>(&v), 4); };
  auto le16 = [](std::ofstream& f, std::uint16_t v) { f.write(reinterpret_cast<char*>(&v), 2); };
  {
    // The inner scope closes the stream, so the WAV is flushed before the library reads it.
    std::ofstream f(dir.path / "thud.wav", std::ios::binary);
    f.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the fmt chunk and 8 for
    // the data header make 36, plus the samples.
    le32(f, 36 + static_cast<std::uint32_t>(pcm.size()));
    f.write("WAVEfmt ", 8);
    le32(f, 16);
    le16(f, 1);     // PCM
    le16(f, 1);     // mono
    le32(f, 8000);  // rate
    le32(f, 8000);  // bytes per second
    le16(f, 1);     // block align
    le16(f, 8);     // bits
    f.write("data", 4);
    le32(f, static_cast<std::uint32_t>(pcm.size()));
    f.write(reinterpret_cast<const char*>(pcm.data()), static_cast<std::streamsize>(pcm.size()));
  }
  dir.Write("thud.json", R"({"wav": "thud.wav", "gain": 0.5})");
  AudioLibrary lib;
  EXPECT_EQ(lib.LoadDirectory(dir.path.string()), 1);
  const AudioClip* clip = lib.Find("thud");
  ASSERT_NE(clip, nullptr);
  EXPECT_NEAR(clip->Length(), 0.1, 1e-3);
  float peak = 0;
  for (float s : clip->Samples()) peak = std::max(peak, std::fabs(s));
  // A peak near full scale times the gain of 0.5; the tolerance covers the conversion of the
  // samples.
  EXPECT_NEAR(peak, 0.5f, 0.02f);
}

TEST(RecipeTest, ShippedSoundsAllLoad) {
  const char* env = std::getenv("BRAWNIX_CONTENT_DIR");
  std::string content = env && *env ? env : BRAWNIX_SOURCE_CONTENT_DIR;
  AudioLibrary lib;
  LogCapture log;
  lib.LoadDirectory(content + "/sounds");
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
  for (const char* name : {"click", "hit", "win", "lose", "coin", "music"}) {
    const AudioClip* clip = lib.Find(name);
    ASSERT_NE(clip, nullptr) << name;
    EXPECT_GT(clip->Length(), 0.02) << name;
    // No sound device here: nothing is synthesised until the samples are
    // asked for, and then they are as long as the clip said.
    EXPECT_FALSE(clip->Made()) << name;
    // Taken before Samples() is called, since that call makes the clip. The tight tolerance means
    // the promised length must match the sample count, not just come near it.
    const double length = clip->Length();
    EXPECT_NEAR(double(clip->Samples().size()) / clip->SampleRate(), length, 1e-9) << name;
    EXPECT_TRUE(clip->Made()) << name;
  }
}

// A device that plays gets every clip made (side by side) and prepared before any plays.
TEST(RecipeTest, ASoundDeviceGetsEveryClipSynthesisedAndPrepared) {
  // Says it is not silent but starts no voice; Prepare is the one call that records anything.
  // `allMade` stays false once a single clip arrives without its samples.
  struct Playing : AudioDevice {
    std::mutex lock;  // prepared from the library's worker threads
    std::vector<std::string> prepared;
    bool allMade = true;
    bool IsSilent() const override { return false; }
    VoiceId Play(const AudioClip&, float, bool, double) override { return {}; }
    void Stop(VoiceId) override {}
    void SetVolume(VoiceId, float) override {}
    bool IsPlaying(VoiceId, double) const override { return false; }
    void StopAll() override {}
    void ApplyPause(bool) override {}
    void Prepare(const AudioClip& clip) override {
      // Guards both the list and the flag. The checks below read them without the lock, so
      // PrepareAll must not return before its workers are done.
      std::lock_guard<std::mutex> hold(lock);
      prepared.push_back(clip.Name());
      allMade = allMade && clip.Made();
    }
    int ActiveVoices(double) const override { return 0; }
  } device;
  const char* env = std::getenv("BRAWNIX_CONTENT_DIR");
  std::string content = env && *env ? env : BRAWNIX_SOURCE_CONTENT_DIR;
  AudioLibrary lib;
  lib.LoadDirectory(content + "/sounds");
  ASSERT_GT(lib.Count(), 4u);
  lib.PrepareAll(device);
  EXPECT_EQ(device.prepared.size(), lib.Count());  // each once
  // Worker threads deliver in no fixed order, and adjacent_find sees equal names only when they
  // are neighbours.
  std::sort(device.prepared.begin(), device.prepared.end());
  EXPECT_EQ(std::adjacent_find(device.prepared.begin(), device.prepared.end()),
            device.prepared.end());
  EXPECT_TRUE(device.allMade);
  for (const std::string& name : device.prepared) {
    const AudioClip* clip = lib.Find(name);
    EXPECT_NEAR(double(clip->Samples().size()) / clip->SampleRate(), clip->Length(), 1e-9);
  }
}

// WAV files with nothing (or next to nothing) in them are refused, not read.
TEST(RecipeTest, WavFilesWithoutSamplesAreRefused) {
  TempDir dir;
  auto le32 = [](std::ofstream& f, std::uint32_t v) { f.write(reinterpret_cast<char*>(&v), 4); };
  auto le16 = [](std::ofstream& f, std::uint16_t v) { f.write(reinterpret_cast<char*>(&v), 2); };
  // `bytes` is written as given and need not be a whole number of frames, which is how odd.wav
  // gets its stray bytes.
  auto wav = [&](const char* name, int ch, int rate, int bits, std::uint32_t bytes) {
    std::ofstream f(dir.path / name, std::ios::binary);
    f.write("RIFF", 4);
    le32(f, 36 + bytes);
    f.write("WAVEfmt ", 8);
    le32(f, 16);
    le16(f, 1);
    le16(f, ch);
    le32(f, rate);
    le32(f, rate * ch * bits / 8);
    le16(f, ch * bits / 8);
    le16(f, bits);
    f.write("data", 4);
    le32(f, bytes);
    std::string d(bytes, '\x10');
    f.write(d.data(), bytes);
  };
  wav("empty.wav", 1, 8000, 8, 0);  // a data chunk of no bytes
  // A frame is 2 channels of 2 bytes, so 7 bytes hold one whole frame and 3 left over. one.wav
  // also has a single frame, but at 44100 Hz it still yields samples.
  wav("odd.wav", 2, 96000, 16, 7);
  wav("one.wav", 2, 44100, 16, 4);
  dir.Write("empty.json", R"({"wav": "empty.wav"})");
  dir.Write("odd.json", R"({"wav": "odd.wav"})");
  dir.Write("one.json", R"({"wav": "one.wav"})");
  AudioLibrary lib;
  LogCapture log;
  EXPECT_EQ(lib.LoadDirectory(dir.path.string()), 1);
  EXPECT_TRUE(log.Contains("sounds/empty.json: wav: no sound data"));
  EXPECT_TRUE(log.Contains("sounds/odd.json: wav: no sound data"));  // one frame, resampled away
  ASSERT_NE(lib.Find("one"), nullptr);
  EXPECT_FALSE(lib.Find("one")->Samples().empty());
}

// Sizes a WAV header claims are checked against the file before SDL allocates them.
TEST(RecipeTest, WavChunksLargerThanTheFileAreRefused) {
  // Appends the lowest byte first by shifting, so the result does not depend on the host's byte
  // order.
  auto le32 = [](std::string& s, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) s += static_cast<char>(v >> (8 * i) & 0xff);
  };
  // `fmtBytes` and `dataBytes` are just what the header claims: the fmt body is 16 bytes whatever
  // is passed, and the caller appends the data.
  auto header = [&](std::uint32_t fmtBytes, std::uint32_t dataBytes) {
    std::string s = "RIFF";
    le32(s, 36 + dataBytes);
    s += "WAVEfmt ";
    le32(s, fmtBytes);
    // The explicit length is needed because the literal holds zero bytes; without it the string
    // would end at the first one.
    s += std::string("\x01\x00\x01\x00\x40\x1f\x00\x00\x40\x1f\x00\x00\x01\x00\x08\x00", 16);
    s += "data";
    le32(s, dataBytes);
    return s;
  };
  struct Case {
    const char* name;
    std::string bytes;
    const char* error;
  };
  // The header is 12 + 8 + 16 + 8 = 44 bytes, so 437 more make the 481 in the first name. The RIFX
  // case changes the opening tag and keeps the rest of a valid header.
  const Case cases[] = {
      {"3 GB data chunk in 481 bytes", header(16, 3000000000u) + std::string(437, '\x80'),
       "the \"data\" chunk claims 3000000000 bytes but only 437 follow"},
      {"fmt chunk past the end", header(0x7fffffff, 4), "the \"fmt \" chunk claims 2147483647"},
      {"not RIFF", "RIFX" + header(16, 4).substr(4), "not a WAV file"},
      {"short", "RIFF", "not a WAV file"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_EQ(engine::DecodeWavClip(c.bytes, "x", 1, error), nullptr) << c.name;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": " << error;
  }
  // The counterpart to the refusals: the same header with honest sizes decodes, so it is the
  // claims that are refused and not the layout.
  std::string error;
  EXPECT_NE(engine::DecodeWavClip(header(16, 4) + "\x10\x20\x30\x40", "x", 1, error), nullptr)
      << error;
  // /dev/zero has no end, so reading it whole would not finish; the kind of file has to be checked
  // before its contents.
  EXPECT_EQ(engine::LoadWavClip("/dev/zero", "x", 1, error), nullptr);
  EXPECT_EQ(error, "not a regular file");
}
