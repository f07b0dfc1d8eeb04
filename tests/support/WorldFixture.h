#pragma once
// A headless world that advances game time exactly, for timed behaviour.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/scene/World.h"
#include "engine/store/PrefsStore.h"

namespace testsupport {

// The world's store is the process's one (engine::Prefs()), which SetPrefs swaps in place.
class WorldTest : public ::testing::Test {
 protected:
  WorldTest() { world.Services().Set<engine::PrefsStore>(engine::Prefs()); }

  engine::World world;
  // Frame length used by Advance; 1/100 s keeps every wait within 10 ms.
  float frame = 0.01f;

  // Runs frames until exactly `seconds` of game time have passed (the last
  // frame is shortened to land on the mark).
  void Advance(double seconds) {
    double target = world.TimeExact() + seconds;
    while (world.TimeExact() + 1e-9 < target) {
      double left = target - world.TimeExact();
      world.Tick(static_cast<float>(left < frame ? left : frame));
    }
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Tick(frame);
  }
  engine::SceneNode* Node(const char* name = "node", engine::SceneNode* parent = nullptr) {
    return world.CreateNode(name, parent);
  }
};

}  // namespace testsupport
