#pragma once
// Small levels written as level files, for the solver's tests.
#include <gtest/gtest.h>

#include <string_view>

#include "game/level/LevelFile.h"

namespace game::testing {

inline LevelData ParseOrFail(std::string_view json) {
  LevelParseResult r = ParseLevel(json, "test.json");
  EXPECT_TRUE(r.Ok()) << r.error;
  return r.level;
}

}  // namespace game::testing
