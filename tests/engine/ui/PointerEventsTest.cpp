/*
 * Sends presses, moves and releases through the event system and checks which handler or button
 * gets them. A press looks for the topmost graphic that catches the pointer, then for the nearest
 * handler on its node or above; that handler keeps the press, gets the drags and the up, and a
 * click if the release is over it as well. Recorder keeps a log of this for the tests, while
 * Button keeps a click count and calls its listeners. Screen() turns canvas units measured from
 * the centre into pixels. Several tests hide, destroy or press again from inside a handler.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "UiFixture.h"
#include "engine/ui/AlphaGroup.h"
#include "engine/ui/Text.h"

using namespace engine;
using uitest::UiTest;

namespace {

// Writes down every event it gets, with the pointer position it could read.
class Recorder : public Behaviour, public PointerHandler {
  BX_BEHAVIOUR(Recorder)
 public:
  // Holds its own copy of the event data, so a test can look at it after the event is over.
  struct Got {
    std::string what;
    PointerEventData data;
    Vec2 pointer;
  };
  std::vector<Got> got;
  bool hideOnDown = false;
  std::function<void()> onUp;  // runs after the up is noted
  void OnPointerDown(const PointerEventData& e) override {
    // Noted before the node is hidden, so the log shows the down that caused it.
    Note("down", e);
    if (hideOnDown) Node()->SetActive(false);
  }
  void OnDrag(const PointerEventData& e) override { Note("drag", e); }
  void OnPointerUp(const PointerEventData& e) override {
    // Noted before onUp runs, so a callback that reads Log() already finds this up in it.
    Note("up", e);
    if (onUp) onUp();
  }
  void OnPointerClick(const PointerEventData& e) override { Note("click", e); }
  std::string Log() const {
    std::string s;
    for (const Got& g : got) s += (s.empty() ? "" : " ") + g.what;
    return s;
  }

 private:
  void Note(const char* what, const PointerEventData& e) {
    // Reads the shared pointer state during the event, which shows that it has moved on before the
    // handler is called.
    got.push_back({what, e, Pointer().Position()});
  }
};
BX_REGISTER(Recorder, Behaviour);

}  // namespace

TEST_F(UiTest, ButtonCountsClicksAndCallsItsListeners) {
  Button* b = MakeButton("b", {0, 0}, {200, 100});
  int calls = 0;
  std::vector<int> order;
  b->AddListener([&] { order.push_back(1); });
  b->AddListener([&] {
    order.push_back(2);
    ++calls;
  });
  Frames(1);
  Click(Screen({0, 0}));
  Click(Screen({99, 49}));  // the corner is inside
  Click(Screen({110, 0}));  // beside it: nothing
  EXPECT_EQ(b->ClickCount(), 2);
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(order, (std::vector<int>{1, 2, 1, 2}));
}

TEST_F(UiTest, ReleaseElsewhereIsNoClickButTheUpStillArrives) {
  Button* b = MakeButton("b", {0, 0}, {200, 100});
  Recorder* r = Box("other", {0, 300}, {200, 100})->Node()->AddComponent<Recorder>();
  Press(Screen({0, 0}));
  Frames(1);
  EXPECT_TRUE(b->IsPressed());
  EXPECT_LT(b->Target()->Tint().r, 1.0f);  // the pressed look
  EXPECT_FLOAT_EQ(b->Node()->GetComponent<RectTransform>()->VisualScale(), b->pressedScale);
  // The press stays with b although the pointer is now over "other". Releasing there ends the
  // press without a click, and "other" hears nothing.
  MoveTo(Screen({0, 300}));
  Release(Screen({0, 300}));
  Frames(1);
  EXPECT_FALSE(b->IsPressed());
  EXPECT_EQ(b->Target()->Tint(), b->normalColor);
  EXPECT_EQ(b->ClickCount(), 0);
  EXPECT_TRUE(r->got.empty());  // released over it, but the press began elsewhere
}

TEST_F(UiTest, DragDeliversPositionsDeltasAndThePressPoint) {
  Image* surface = Box("surface", {0, 0}, {0, 0});
  // Stretched over the whole canvas, so the raw pixel positions below all land on it.
  surface->Node()->GetComponent<RectTransform>()->SetFill();
  surface->color = Color::Clear();  // invisible, still catches the pointer
  auto* r = surface->Node()->AddComponent<Recorder>();
  Press({100, 100});
  MoveTo({100, 100});  // no movement: no drag
  MoveTo({110, 130});
  MoveTo({90, 120});
  // The release is 5 pixels away from the last move but brings no drag of its own. The click still
  // comes after dragging, since the release is over the same surface.
  Release({95, 125});
  Frames(1);
  EXPECT_EQ(r->Log(), "down drag drag up click");
  ASSERT_EQ(r->got.size(), 5u);
  EXPECT_EQ(r->got[1].data.delta, Vec2(10, 30));
  // Measured from the previous move, not from the press: (90, 120) - (110, 130) = (-20, -10).
  EXPECT_EQ(r->got[2].data.delta, Vec2(-20, -10));
  EXPECT_EQ(r->got[2].data.pressPosition, Vec2(100, 100));
  EXPECT_EQ(r->got[2].pointer, Vec2(90, 120));  // Pointer() follows each event
  EXPECT_EQ(r->got[3].data.position, Vec2(95, 125));
  EXPECT_EQ(r->got[3].data.pressNode.Get(), surface->Node());
  EXPECT_FALSE(Pointer().IsDown());
}

TEST_F(UiTest, TopMostTargetWins) {
  // Three boxes on one spot; each case changes what lies on top.
  Recorder* low = Box("low", {0, 0}, {100, 100})->Node()->AddComponent<Recorder>();
  Image* midImage = Box("mid", {0, 0}, {100, 100});
  Recorder* mid = midImage->Node()->AddComponent<Recorder>();
  SceneNode* topPanel = Widget("topPanel", {0, 0}, {100, 100});
  Image* topImage = Box("top", {0, 0}, {100, 100}, topPanel);
  Recorder* top = topImage->Node()->AddComponent<Recorder>();
  auto* group = topPanel->AddComponent<AlphaGroup>();

  // The changes stay in force from one step to the next, so the order of the rows matters. In the
  // last two, for instance, the top panel is still inactive from the step before.
  struct Step {
    const char* what;
    std::function<void()> change;
    Recorder* expected;
  } steps[] = {
      {"last drawn is on top", [] {}, top},
      {"a group that lets rays through", [&] { group->blocksRaycasts = false; }, mid},
      {"a graphic that is no raycast target", [&] { midImage->raycastTarget = false; }, low},
      {"all back, the top one inactive",
       [&] {
         group->blocksRaycasts = true;
         midImage->raycastTarget = true;
         topPanel->SetActive(false);
       },
       mid},
      {"a transparent graphic still catches", [&] { midImage->color = Color::Clear(); }, mid},
      {"a disabled graphic does not", [&] { midImage->SetEnabled(false); }, low},
  };
  for (Step& s : steps) {
    s.change();
    for (Recorder* r : {low, mid, top}) r->got.clear();
    // One click makes three events, down, up and click, for the expected recorder and none for the
    // other two.
    Click(Screen({0, 0}));
    for (Recorder* r : {low, mid, top})
      EXPECT_EQ(r->got.size(), r == s.expected ? 3u : 0u) << s.what << ": " << r->Node()->Name();
  }
}

TEST_F(UiTest, HigherSortOrderCanvasCatchesFirst) {
  Recorder* under = Box("under", {0, 0}, {100, 100})->Node()->AddComponent<Recorder>();
  SceneNode* popupNode = Node("Popup");
  popupNode->SetActive(false);
  auto* popup = popupNode->AddComponent<Canvas>();
  SceneNode* w = Node("popupBox", popupNode);
  w->AddComponent<RectTransform>();
  w->AddComponent<Image>();
  Recorder* over = w->AddComponent<Recorder>();
  popup->sortOrder = 5;
  popupNode->SetActive(true);
  canvas->sortOrder = 0;
  Click(Screen({0, 0}));
  EXPECT_EQ(over->got.size(), 3u);
  EXPECT_TRUE(under->got.empty());
  // Takes effect at the very next click, with no layout call or frame in between.
  popup->sortOrder = -1;  // now below the first canvas, though made later
  Click(Screen({0, 0}));
  // Three events in total, all from the second click, as the first gave it none.
  EXPECT_EQ(under->got.size(), 3u);
}

TEST_F(UiTest, EventsBubbleToTheNearestHandlerAbove) {
  SceneNode* row = Widget("row", {0, 0}, {400, 100});
  Recorder* r = row->AddComponent<Recorder>();
  // The icon catches the pointer but has no handler, so the events go up to the recorder on the
  // row.
  Box("icon", {-100, 0}, {80, 80}, row);
  SceneNode* label = Widget("label", {50, 0}, {200, 80}, row);
  label->AddComponent<Text>()->text = "Buy";  // labels let the pointer through
  Click(Screen({-100, 0}));
  EXPECT_EQ(r->Log(), "down up click");
  r->got.clear();
  // The row has no graphic of its own, so having a handler does not make it a target here.
  Click(Screen({50, 0}));  // only the label there, and it is no target
  EXPECT_TRUE(r->got.empty());
}

TEST_F(UiTest, NonInteractableGroupDisablesButtonsAndStillBlocks) {
  SceneNode* panel = Widget("panel", {0, 0}, {400, 400});
  auto* group = panel->AddComponent<AlphaGroup>();
  Button* b = MakeButton("b", {0, 0}, {200, 100}, panel);
  Recorder* behind = Box("behind", {0, 0}, {600, 600})->Node()->AddComponent<Recorder>();
  panel->SetSiblingIndex(1);  // the panel draws over "behind"
  group->interactable = false;
  Frames(1);
  EXPECT_EQ(b->Target()->Tint(), b->disabledColor);
  Click(Screen({0, 0}));
  EXPECT_EQ(b->ClickCount(), 0);
  EXPECT_FALSE(b->IsPressed());
  // A group that is not interactable turns its buttons off but still catches the pointer. Letting
  // it through is a separate switch, blocksRaycasts.
  EXPECT_TRUE(behind->got.empty());
  b->Click();  // nor from code
  EXPECT_EQ(b->ClickCount(), 0);
  // The button accepts the next click at once; its colour is checked after a frame.
  group->interactable = true;
  Click(Screen({0, 0}));
  EXPECT_EQ(b->ClickCount(), 1);
  Frames(1);
  EXPECT_EQ(b->Target()->Tint(), b->normalColor);
}

TEST_F(UiTest, TurnedButtonIsHitByItsShapeNotItsBounds) {
  Button* b = MakeButton("b", {0, 0}, {400, 40});
  b->Node()->SetLocalEulerAngles({0, 0, 45});
  // The bar reaches 200 units along its length and 20 to each side. This point is about 141 along
  // the turned axis, while (150, 0) is about 106 away from that axis.
  Click(Screen({100, 100}));  // along the turned bar
  Click(Screen({150, 0}));    // inside the unturned bar, outside the turned one
  EXPECT_EQ(b->ClickCount(), 1);
}

TEST_F(UiTest, HandlersThatGoAwayMidPressGetNothingMore) {
  Recorder* r = Box("r", {0, 0}, {100, 100})->Node()->AddComponent<Recorder>();
  r->hideOnDown = true;
  // The node is hidden while the down is being delivered, so the drag, the up and the click that
  // would follow find no handler to go to.
  Press(Screen({0, 0}));
  MoveTo(Screen({10, 10}));
  Release(Screen({10, 10}));
  Frames(1);
  EXPECT_EQ(r->Log(), "down");

  // Shares its spot with "r", which is inactive by now and does not stand in the way. This time
  // the node is destroyed between the press and the release.
  Recorder* d = Box("d", {0, 0}, {100, 100})->Node()->AddComponent<Recorder>();
  Press(Screen({0, 0}));
  Frames(1);
  world.Destroy(d->Node());
  Frames(1);
  MoveTo(Screen({10, 10}));
  Release(Screen({10, 10}));
  Frames(1);  // nothing left to call, nothing breaks
  EXPECT_FALSE(Events().IsPressed());
}

TEST_F(UiTest, LostReleaseEndsTheOldPressWithoutAClick) {
  Recorder* a = Box("a", {-200, 0}, {100, 100})->Node()->AddComponent<Recorder>();
  Recorder* b = Box("b", {200, 0}, {100, 100})->Node()->AddComponent<Recorder>();
  Press(Screen({-200, 0}));
  // A second press while the first is held means its release was lost. The old handler gets an up
  // so that it can finish, but no click, and then the new press begins.
  Press(Screen({200, 0}));
  Release(Screen({200, 0}));
  Frames(1);
  EXPECT_EQ(a->Log(), "down up");
  EXPECT_EQ(b->Log(), "down up click");
  Release(Screen({200, 0}));  // a stray release does nothing
  MoveTo(Screen({0, 0}));     // nor a move with nothing pressed
  Frames(1);
  EXPECT_EQ(b->got.size(), 3u);
  EXPECT_EQ(Pointer().Position(), Screen({0, 0}));
}

TEST_F(UiTest, ListenersMayChangeTheListWhileCalled) {
  Button* b = MakeButton("b", {0, 0}, {200, 100});
  int first = 0, second = 0, nested = 0;
  // The first click runs both old listeners although the list is cleared under way. The second of
  // them clicks again, which runs the new list, so nested becomes 1. The later click finds just
  // that new listener, and three clicks are counted in all.
  b->AddListener([&] {
    ++first;
    b->onClick.clear();  // the rest of this click still runs
    b->AddListener([&] { ++nested; });
  });
  b->AddListener([&] {
    ++second;
    if (second == 1) b->Click();  // a click from inside a click
  });
  Click(Screen({0, 0}));
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);
  EXPECT_EQ(nested, 1);  // the nested click saw the new list
  Click(Screen({0, 0}));
  EXPECT_EQ(nested, 2);
  EXPECT_EQ(b->ClickCount(), 3);
}

TEST_F(UiTest, HandlersMayDestroyTheirNodeOrCanvasAtOnce) {
  // An up handler that destroys itself gets no click after it.
  Recorder* r = Box("r", {0, 0}, {100, 100})->Node()->AddComponent<Recorder>();
  // Lives in the test because the recorder and its log are gone after the up.
  std::vector<std::string> seen;
  r->onUp = [&] {
    seen.push_back(r->Log());
    world.DestroyImmediate(r->Node());
  };
  Click(Screen({0, 0}));
  // One entry that ends in "up": the log was read before the destruction, and no click followed.
  EXPECT_EQ(seen, std::vector<std::string>{"down up"});
  EXPECT_FALSE(Events().IsPressed());

  // A click listener that destroys its button: the later listeners still run.
  Button* b = MakeButton("b", {0, 0}, {200, 100});
  int later = 0;
  // Destroys the button while its own click is still going through the listeners.
  b->AddListener([&] { world.DestroyImmediate(b->Node()); });
  b->AddListener([&] { ++later; });
  Click(Screen({0, 0}));
  EXPECT_EQ(later, 1);
  Click(Screen({0, 0}));  // nothing there now
  EXPECT_EQ(later, 1);

  // One that destroys the whole canvas.
  Button* c = MakeButton("c", {0, 0}, {200, 100});
  // Removes the canvas that the fixture's widgets hang on, so this part has to stay last in the
  // test.
  c->AddListener([&] { world.DestroyImmediate(canvasNode); });
  Click(Screen({0, 0}));
  EXPECT_TRUE(Events().Canvases().empty());
  Click(Screen({0, 0}));
}

TEST_F(UiTest, AnUpHandlerMayStartTheNextPress) {
  Recorder* a = Box("a", {-200, 0}, {100, 100})->Node()->AddComponent<Recorder>();
  Recorder* b = Box("b", {200, 0}, {100, 100})->Node()->AddComponent<Recorder>();
  // Starts a new press while the old release is still being handled. The callback clears itself
  // first, so it acts on one up alone.
  a->onUp = [&] {
    a->onUp = nullptr;
    Events().Handle({PointerAction::Down, Screen({200, 0})});
  };
  Click(Screen({-200, 0}));
  // The old press still finishes with its click, and that does not end the new press, which is now
  // held by b.
  EXPECT_EQ(a->Log(), "down up click");
  EXPECT_TRUE(Events().IsPressed());
  EXPECT_EQ(Events().PressedHandler(), b);
  Release(Screen({200, 0}));
  Frames(1);
  // The full sequence shows that the press begun inside the handler ends like any other.
  EXPECT_EQ(b->Log(), "down up click");
}
