// PointerHandler is an interface any behaviour may take on beside its own
// base; Button listeners may name the owner they belong to.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "UiFixture.h"

using namespace engine;
using uitest::UiTest;

namespace {
// The game's kind of base class, with content fields of its own.
class GameThing : public Behaviour {
  BX_BEHAVIOUR(GameThing)
 public:
  int power = 1;
};
BX_REGISTER(GameThing, Behaviour, BX_FIELD(power));

// Takes its own pointer events, no relay component needed.
class Card : public GameThing, public PointerHandler {
  BX_BEHAVIOUR(Card)
 public:
  std::string got;
  void OnPointerDown(const PointerEventData&) override { got += "down "; }
  void OnPointerUp(const PointerEventData&) override { got += "up "; }
  void OnPointerClick(const PointerEventData&) override { got += "click"; }
};
BX_REGISTER(Card, GameThing);

class Fan : public Behaviour {
  BX_BEHAVIOUR(Fan)
 public:
  int clicks = 0;
};
BX_REGISTER(Fan, Behaviour);
}  // namespace

TEST_F(UiTest, ABehaviourOfAnyBaseMayHandleThePointer) {
  Card* card = Box("card", {0, 0}, {200, 100})->Node()->AddComponent<Card>();
  card->power = 7;
  Frames(1);
  Click(Screen({0, 0}));
  EXPECT_EQ(card->got, "down up click");
  EXPECT_EQ(UiEventSystem::HandlerFor(card->Node()), static_cast<PointerHandler*>(card));
  // Its content fields and its base's are still registered.
  SceneNode* copy = world.Instantiate(*card->Node(), canvasNode);
  EXPECT_EQ(copy->GetComponent<Card>()->power, 7);
  card->SetEnabled(false);
  EXPECT_EQ(UiEventSystem::HandlerFor(card->Node()), nullptr);
}

TEST_F(UiTest, AButtonListenerOfAGoneOwnerIsSkippedAndDropped) {
  Button* b = MakeButton("b", {0, 0}, {200, 100});
  SceneNode* fanNode = Node("fan");
  auto* fan = fanNode->AddComponent<Fan>();
  auto held = std::make_shared<int>(0);
  std::weak_ptr<int> captured = held;
  b->AddListener([fan, held] { ++fan->clicks; }, fan);
  int plain = 0;
  b->AddListener([&] { ++plain; });
  held.reset();
  Frames(1);
  Click(Screen({0, 0}));
  EXPECT_EQ(fan->clicks, 1);
  world.Destroy(fanNode);
  Frames(1);
  Click(Screen({0, 0}));
  EXPECT_EQ(plain, 2);
  EXPECT_EQ(b->onClick.size(), 1u);
  EXPECT_TRUE(captured.expired());
}
