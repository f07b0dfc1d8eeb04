// Hits never clip: a shipped sound peaks under the ceiling instead of being clamped at full
// scale, and several hits at once, mixed the way the device sets their volumes, stay within
// full scale while a lone hit keeps its own level.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioLibrary.h"
#include "engine/audio/Headroom.h"
#include "engine/audio/SoundRecipe.h"

namespace {

using engine::AudioClip;
using engine::kClipPeak;

std::string SoundsDir() {
  const char* env = std::getenv("BRAWNIX_CONTENT_DIR");
  return std::string(env && *env ? env : BRAWNIX_SOURCE_CONTENT_DIR) + "/sounds";
}

TEST(HeadroomTest, ShippedSoundsPeakUnderTheCeilingWithoutClipping) {
  engine::AudioLibrary lib;
  ASSERT_GT(lib.LoadDirectory(SoundsDir()), 0);
  for (const char* name :
       {"hit", "player_attack", "monster_attack", "player_hurt", "monster_hurt", "win", "click"}) {
    const AudioClip* clip = lib.Find(name);
    ASSERT_NE(clip, nullptr) << name;
    EXPECT_LE(clip->Peak(), kClipPeak + 1e-6f) << name;
    // Clamped samples sit on the ceiling for several in a row; scaled ones touch it at most once.
    int atCeiling = 0;
    for (float s : clip->Samples()) atCeiling += std::fabs(s) >= kClipPeak - 1e-6f;
    EXPECT_LE(atCeiling, 2) << name;
  }
  // The hit is still loud: scaled to the ceiling, not below it.
  EXPECT_GT(lib.Find("hit")->Peak(), kClipPeak * 0.9f);
}

// Hits started `gapMs` apart, each at volume 1; at every start the device sets every playing
// voice's volume to the budget's scale (SDL_mixer then adds them, clamping at full scale).
float MixPeak(const AudioClip& hit, int count, int gapMs, float* loneScale = nullptr) {
  const std::size_t gap = std::size_t(hit.SampleRate()) * std::size_t(gapMs) / 1000;
  const std::size_t length = hit.Samples().size();
  engine::VoiceBudget<32> budget;
  std::vector<float> scaleFrom(static_cast<std::size_t>(count));
  for (int v = 0; v < count; ++v) {
    // Voices that have ended leave the budget first.
    for (int u = 0; u < v; ++u)
      if (std::size_t(v - u) * gap >= length) budget.Clear(std::size_t(u));
    budget.Set(std::size_t(v), hit.Peak());
    scaleFrom[std::size_t(v)] = budget.Scale();
    if (v == 0 && loneScale) *loneScale = budget.Scale();
  }
  const std::size_t total = std::size_t(count - 1) * gap + length;
  float peak = 0;
  for (std::size_t i = 0; i < total; ++i) {
    // The scale in force: the one set at the latest start so far.
    const int latest = std::min(count - 1, int(gap ? i / gap : std::size_t(count - 1)));
    const float scale = scaleFrom[std::size_t(latest)];
    float sum = 0;
    for (int v = 0; v <= latest; ++v) {
      const std::size_t at = i - std::size_t(v) * gap;
      if (at < length) sum += hit.Samples()[at] * scale;
    }
    peak = std::max(peak, std::fabs(sum));
  }
  return peak;
}

TEST(HeadroomTest, SeveralHitsAtOnceStayWithinFullScale) {
  engine::AudioLibrary lib;
  ASSERT_GT(lib.LoadDirectory(SoundsDir()), 0);
  const AudioClip* hit = lib.Find("hit");
  ASSERT_NE(hit, nullptr);
  const struct {
    int count, gapMs;
  } cases[] = {{1, 0}, {2, 0}, {2, 3}, {3, 10}, {4, 0}, {6, 15}, {8, 5}, {12, 20}, {32, 0}};
  for (const auto& c : cases) {
    float lone = 0;
    const float peak = MixPeak(*hit, c.count, c.gapMs, &lone);
    EXPECT_LE(peak, 1.0f) << c.count << " hits " << c.gapMs << " ms apart";
    EXPECT_FLOAT_EQ(lone, 1.0f);  // the first hit alone plays at its own volume
  }
  // Without the budget the same bursts would clip: the check has teeth.
  float unscaled = 0;
  for (std::size_t i = 0; i < hit->Samples().size(); ++i)
    unscaled = std::max(unscaled, std::fabs(3 * hit->Samples()[i]));
  EXPECT_GT(unscaled, 1.0f);
}

TEST(HeadroomTest, TheBudgetFreesAsVoicesEnd) {
  engine::VoiceBudget<4> budget;
  EXPECT_FLOAT_EQ(budget.Scale(), 1);
  budget.Set(0, 0.8f);
  budget.Set(1, 0.8f);
  EXPECT_NEAR(budget.Scale(), 1 / 1.6f, 1e-3f);
  budget.Clear(0);
  EXPECT_FLOAT_EQ(budget.Scale(), 1);
  budget.Set(2, -3);  // nonsense counts as silence
  budget.Set(9, 5);   // out of range: ignored
  EXPECT_FLOAT_EQ(budget.Scale(), 1);
  budget.ClearAll();
  EXPECT_FLOAT_EQ(budget.Scale(), 1);
}

}  // namespace
