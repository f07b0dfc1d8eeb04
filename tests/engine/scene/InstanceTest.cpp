// T::Instance: the behaviour a world has one of, found through the world whose code is running.
#include <gtest/gtest.h>

#include <vector>

#include "engine/scene/Instance.h"
#include "engine/scene/World.h"

namespace {

class Controller : public engine::Behaviour {
  BX_BEHAVIOUR(Controller)
 public:
  static constexpr engine::InstanceOf<Controller> Instance{};
  int id = 0;
};
BX_REGISTER(Controller, engine::Behaviour, BX_FIELD(id));

// Reads the instance from its hooks, as the game's behaviours do.
class Reader : public engine::Behaviour {
  BX_BEHAVIOUR(Reader)
 public:
  std::vector<int> seen;
  void Awake() override { Note(); }
  void Update() override { Note(); }
  void OnDestroy() override { Note(); }

 private:
  void Note() {
    Controller* c = Controller::Instance;
    seen.push_back(c ? c->id : -1);
  }
};
BX_REGISTER(Reader, engine::Behaviour);

Controller* AddController(engine::World& world, int id) {
  auto* c = world.CreateNode("controller")->AddComponent<Controller>();
  c->id = id;
  return c;
}

TEST(Instance, TwoWorldsTickedAlternatelyEachSeeTheirOwn) {
  engine::World a;
  AddController(a, 1);
  engine::World b;
  AddController(b, 2);
  // Built while b is the newest world: a's reader still wakes inside a.
  auto* readerA = a.CreateNode("reader")->AddComponent<Reader>();
  auto* readerB = b.CreateNode("reader")->AddComponent<Reader>();
  for (int i = 0; i < 3; ++i) {
    a.Tick(0.01f);
    EXPECT_EQ(Controller::Instance->id, 1);
    b.Tick(0.01f);
    EXPECT_EQ(Controller::Instance->id, 2);
  }
  EXPECT_EQ(readerA->seen, (std::vector<int>{1, 1, 1, 1}));
  EXPECT_EQ(readerB->seen, (std::vector<int>{2, 2, 2, 2}));
  a.MakeCurrent();
  EXPECT_EQ(Controller::Instance->id, 1);
}

TEST(Instance, SetOnWakingAndTakenOutOnDestroy) {
  engine::World world;
  EXPECT_EQ(Controller::Instance, nullptr);

  // A template in storage never wakes, so it is nobody's instance.
  world.CreateNode("template", &world.Storage())->AddComponent<Controller>()->id = 7;
  EXPECT_EQ(Controller::Instance, nullptr);

  Controller* first = AddController(world, 1);
  EXPECT_EQ(Controller::Instance, first);
  EXPECT_EQ(world.Services().Find<Controller>(), first);

  // The newest wins; the older one going away leaves it in place.
  Controller* second = AddController(world, 2);
  EXPECT_EQ(Controller::Instance, second);
  world.DestroyImmediate(first->Node());
  EXPECT_EQ(Controller::Instance, second);

  world.DestroyImmediate(second->Node());
  EXPECT_EQ(Controller::Instance, nullptr);

  // Deactivated (recycled) is still the instance.
  Controller* third = AddController(world, 3);
  third->Node()->SetActive(false);
  EXPECT_EQ(Controller::Instance, third);
}

TEST(Instance, NoneOnceItsWorldIsGoneAndTheOtherWorldStaysCurrent) {
  engine::World a;
  AddController(a, 1);
  {
    engine::World b;
    AddController(b, 2);
    EXPECT_EQ(Controller::Instance->id, 2);
    a.MakeCurrent();
  }
  ASSERT_NE(Controller::Instance, nullptr);
  EXPECT_EQ(Controller::Instance->id, 1);
  {
    engine::World c;  // made last, then gone: no world is current
  }
  EXPECT_EQ(Controller::Instance, nullptr);
}

}  // namespace
