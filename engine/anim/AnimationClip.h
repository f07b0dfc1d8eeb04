#pragma once
// Key frames of local rotation and position for named bones. A bone is a
// node below the animator's node, found by name (or by a path "hip/midle")
// once, when the animator binds.
#include <string>
#include <vector>

#include "engine/base/Math.h"

namespace engine {

struct RotationKey {
  float time = 0;  // seconds from the clip's start
  Quat value;
};

struct PositionKey {
  float time = 0;
  Vec3 value;
};

struct BoneTrack {
  std::string bone;
  std::vector<RotationKey> rotation;  // sorted by time; empty: rotation left alone
  std::vector<PositionKey> position;  // sorted by time; empty: position left alone
};

class AnimationClip {
 public:
  std::string name;
  // Seconds of one loop. A clip with no time span (a single pose) lasts 1 s,
  // so normalised time still runs.
  float length = 1;
  std::vector<BoneTrack> tracks;

  // The length from the last key when none is given.
  void FitLengthToKeys();

  // Linear interpolation between the keys around t (slerp for rotations),
  // holding the first and last key outside them. Keys must not be empty.
  static Quat SampleRotation(const std::vector<RotationKey>& keys, float t);
  static Vec3 SamplePosition(const std::vector<PositionKey>& keys, float t);
};

}  // namespace engine
