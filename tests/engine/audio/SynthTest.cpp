/*
 * Checks the synthesiser from its building blocks up: envelope levels and note frequencies are
 * compared with tables of expected numbers, then whole recipes are rendered and the sample buffer
 * is inspected. The rendering tests rely on properties that survive changes to the oscillator
 * code, such as length, silence, range, pitch and repeatability, rather than on stored samples.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/Synth.h"

using namespace engine;

// With length 1 the release starts at 1 - 0.2 = 0.8, so t=0.9 is halfway down from the sustain
// level 0.5 and gives 0.25. Times before the start give 0.
TEST(SynthTest, EnvelopeLevels) {
  Envelope e{0.1f, 0.1f, 0.5f, 0.2f};
  struct Case {
    float t, length, level;
  } cases[] = {
      {0.0f, 1, 0.0f},
      {0.05f, 1, 0.5f},
      {0.1f, 1, 1.0f},
      {0.15f, 1, 0.75f},
      {0.5f, 1, 0.5f},
      {0.9f, 1, 0.25f},
      {1.0f, 1, 0.0f},
      {-0.1f, 1, 0.0f},
      // 0.4 s of attack, decay and release squeezed into 0.2 s: all halve.
      {0.05f, 0.2f, 1.0f},
      {0.15f, 0.2f, 0.25f},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(EnvelopeAt(e, c.t, c.length), c.level, 1e-4) << "t=" << c.t << " len=" << c.length;
}

// Names are a letter in either case, an optional # or b, and one octave digit. C4 lies nine
// semitones below A4: 440 * 2^(-9/12) = 261.6256. A frequency of 0 means the name was refused.
TEST(SynthTest, NoteNames) {
  struct Case {
    const char* name;
    float hz;
  } cases[] = {{"A4", 440.0f},     {"A5", 880.0f}, {"C4", 261.6256f}, {"C#5", 554.3653f},
               {"Eb3", 155.5635f}, {"a4", 440.0f}, {"H4", 0},         {"A", 0},
               {"A44", 0},         {"", 0},        {"A9", 0}};
  for (const Case& c : cases) EXPECT_NEAR(NoteFrequency(c.name), c.hz, 0.01) << c.name;
}

TEST(SynthTest, ToneHasItsLengthPitchAndStaysInRange) {
  SynthRecipe r;
  r.sampleRate = 8000;
  r.gain = 3;  // loud enough to clip
  SynthPart p;
  p.wave = Wave::Sine;
  p.from = p.to = 100;
  p.start = 0.5f;
  p.duration = 1.0f;
  p.envelope = {0, 0, 1, 0};
  r.parts.push_back(p);
  auto s = Synthesise(r);
  // (0.5 s start + 1.0 s duration) * 8000 = 12000 samples. This has to be an ASSERT, because the
  // next check walks 4000 samples without looking at the size.
  ASSERT_EQ(s.size(), 12000u);
  EXPECT_TRUE(std::all_of(s.begin(), s.begin() + 4000, [](float v) { return v == 0; }));
  EXPECT_TRUE(std::all_of(s.begin(), s.end(), [](float v) { return v >= -1 && v <= 1; }));
  int upward = 0;  // 100 Hz over one second: 100 rising zero crossings
  // Starting at 4001 keeps both samples of each pair inside the tone, which begins at sample 4000.
  // The tolerance of one covers a crossing lost at either edge.
  for (std::size_t i = 4001; i < s.size(); ++i) upward += (s[i - 1] < 0 && s[i] >= 0) ? 1 : 0;
  EXPECT_NEAR(upward, 100, 1);
}

TEST(SynthTest, NoiseRepeatsForASeedAndSweepsEndWhereAsked) {
  SynthRecipe r;
  r.sampleRate = 8000;
  SynthPart n;
  n.kind = PartKind::Noise;
  n.duration = 0.1f;
  r.parts.push_back(n);
  // The second argument is the noise seed: equal seeds must give identical buffers, sample for
  // sample.
  EXPECT_EQ(Synthesise(r, 7), Synthesise(r, 7));
  EXPECT_NE(Synthesise(r, 7), Synthesise(r, 8));

  SynthRecipe longOne;
  SynthPart p;
  p.duration = 1000;  // content never passes this; the synthesiser caps it anyway
  longOne.parts.push_back(p);
  EXPECT_EQ(Synthesise(longOne).size(), std::size_t(kMaxClipSeconds * longOne.sampleRate));
}
