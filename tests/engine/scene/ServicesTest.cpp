// The per-world service registry and the behaviour type registry's guard
// against two types under one name.
#include <gtest/gtest.h>

#include <string>

#include "engine/scene/Services.h"
#include "engine/scene/TypeInfo.h"
#include "engine/scene/World.h"

namespace {

struct Store {
  int value = 0;
};
struct Clock {
  double now = 0;
};

TEST(Services, SlotsAreTypedAndPerWorld) {
  engine::World a, b;
  Store storeA{1}, storeB{2};
  a.Services().Set<Store>(storeA);
  b.Services().Set<Store>(storeB);
  a.Services().SetContentFolder("/a/content");
  EXPECT_EQ(a.Services().Find<Store>(), &storeA);
  EXPECT_EQ(&b.Services().Get<Store>(), &storeB);
  EXPECT_EQ(a.Services().Find<Clock>(), nullptr);
  EXPECT_EQ(a.Services().ContentFolder(), "/a/content");
  EXPECT_EQ(b.Services().ContentFolder(), "");

  Store other{3};
  a.Services().Set<Store>(other);  // a second Set replaces
  EXPECT_EQ(a.Services().Find<Store>(), &other);
}

TEST(Services, RemoveTakesOutOnlyTheGivenObject) {
  engine::Services services;
  Store first, second;
  services.Set<Store>(first);
  services.Set<Store>(second);
  services.Remove<Store>(first);  // an owner that was replaced leaves the new one
  EXPECT_EQ(services.Find<Store>(), &second);
  services.Remove<Store>(second);
  EXPECT_EQ(services.Find<Store>(), nullptr);
}

TEST(ServicesDeathTest, GetOfAnEmptySlotNamesTheType) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  engine::Services services;
  EXPECT_DEATH(services.Get<Clock>(), "No .*Clock in this world's services");
}

class Named : public engine::Behaviour {
  BX_BEHAVIOUR(Named)
};
BX_REGISTER(Named, engine::Behaviour);

// Another type that claims the same name.
const engine::TypeInfo& Impostor() {
  static const engine::TypeInfo info{"Named", &engine::Behaviour::StaticType(), {}, nullptr, false};
  return info;
}

TEST(TypeRegistryDeathTest, ASecondTypeUnderATakenNameStopsTheProgram) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  ASSERT_EQ(engine::FindBehaviourType("Named"), &Named::StaticType());
  EXPECT_DEATH(engine::TypeRegistrar{&Impostor},
               "two behaviour types are registered under the name \"Named\"");
  // Registering the same type again is harmless.
  engine::TypeRegistrar again{&Named::StaticType};
  EXPECT_EQ(engine::FindBehaviourType("Named"), &Named::StaticType());
}

}  // namespace
