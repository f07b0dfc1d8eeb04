/*
 * Holds a constant table of advertisers and picks one for any integer, so a caller can count up
 * without knowing the table's length.
 */
#pragma once
// The made-up advertisers the simulated network shows.
#include "engine/base/Math.h"
#include "engine/ui/ImageGeometry.h"

namespace game {

struct AdCreative {
  const char* advertiser;
  const char* tagline;
  engine::Color colour;
  engine::ImageShape icon;
};

inline constexpr AdCreative kAdCreatives[] = {
    {"Pocket Orchard",
     "Grow a farm in five minutes a day",
     {0.30f, 0.69f, 0.31f, 1},
     engine::ImageShape::Heart},
    {"Star Courier",
     "Deliver parcels across the galaxy",
     {0.25f, 0.47f, 0.85f, 1},
     engine::ImageShape::Star},
    {"Tidy Tiles",
     "Match three, relax, repeat",
     {0.91f, 0.49f, 0.13f, 1},
     engine::ImageShape::RoundedRect},
    {"Rocket Run", "How far can you fly?", {0.80f, 0.22f, 0.30f, 1}, engine::ImageShape::Triangle},
};
inline constexpr int kAdCreativeCount = sizeof(kAdCreatives) / sizeof(kAdCreatives[0]);

// Wraps in both directions. A C++ remainder keeps the dividend's sign, so with 4 entries -1 gives
// -1, then 3, the last entry; 5 gives 1.
inline const AdCreative& CreativeAt(int i) {
  return kAdCreatives[((i % kAdCreativeCount) + kAdCreativeCount) % kAdCreativeCount];
}

}  // namespace game
