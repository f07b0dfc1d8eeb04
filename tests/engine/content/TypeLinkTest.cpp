// Behaviour types that only content names are linked in: nothing in this
// program refers to StateTimeEvent, yet a template may name it.
#include <gtest/gtest.h>

#include "engine/scene/TypeInfo.h"

namespace {

TEST(TypeLink, ATypeOnlyContentNamesIsRegistered) {
  const engine::TypeInfo* type = engine::FindBehaviourType("StateTimeEvent");
  ASSERT_NE(type, nullptr);
  EXPECT_NE(type->create, nullptr);
}

}  // namespace
