/*
 * Finds the pose of one track at a given time by holding the end keys outside the track and
 * interpolating between the two neighbouring keys inside it, and derives a clip's length from its
 * latest key.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>

namespace engine {
namespace {
// Index of the first key later than t (1..n-1), for keys.size() >= 2.
template <class Key>
std::size_t UpperKey(const std::vector<Key>& keys, float t) {
  // The first and last keys are left out of the search, so the result has a key on both sides.
  // With keys at 0, 1 and 2, t = 1 gives index 2, and the blend starts exactly on the key at 1.
  auto it = std::upper_bound(keys.begin() + 1, keys.end() - 1, t,
                             [](float v, const Key& k) { return v < k.time; });
  return static_cast<std::size_t>(it - keys.begin());
}

template <class Key>
float Fraction(const Key& a, const Key& b, float t) {
  float span = b.time - a.time;
  // Two keys at practically the same time would divide by almost zero; the later one is taken
  // instead.
  return span > 1e-6f ? Clamp01((t - a.time) / span) : 1.0f;
}
}  // namespace

void AnimationClip::FitLengthToKeys() {
  float last = 0;
  for (const auto& track : tracks) {
    if (!track.rotation.empty()) last = std::max(last, track.rotation.back().time);
    if (!track.position.empty()) last = std::max(last, track.position.back().time);
  }
  length = last > 1e-4f ? last : 1.0f;
}

Quat AnimationClip::SampleRotation(const std::vector<RotationKey>& keys, float t) {
  if (keys.size() == 1 || t <= keys.front().time) return keys.front().value;
  if (t >= keys.back().time) return keys.back().value;
  std::size_t i = UpperKey(keys, t);
  const RotationKey& a = keys[i - 1];
  const RotationKey& b = keys[i];
  return Quat::Slerp(a.value, b.value, Fraction(a, b, t));
}

Vec3 AnimationClip::SamplePosition(const std::vector<PositionKey>& keys, float t) {
  if (keys.size() == 1 || t <= keys.front().time) return keys.front().value;
  if (t >= keys.back().time) return keys.back().value;
  std::size_t i = UpperKey(keys, t);
  const PositionKey& a = keys[i - 1];
  const PositionKey& b = keys[i];
  return Vec3::Lerp(a.value, b.value, Fraction(a, b, t));
}

}  // namespace engine
