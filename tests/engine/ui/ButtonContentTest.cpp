// Buttons wired in content: a scene names a behaviour and one of its
// registered methods; a click calls it, and a name that does not exist is
// refused when the file loads, with the file and the JSON path.
#include <gtest/gtest.h>

#include <string>

#include "UiFixture.h"
#include "engine/content/ContentLibrary.h"
#include "engine/scene/Methods.h"

using namespace engine;

namespace {

// Keeps two separate counts, so a test can tell from the numbers which registered method a click
// reached.
class Counter : public Behaviour {
  BX_BEHAVIOUR(Counter)
 public:
  int starts = 0;
  int base = 0;
  void OnStart() { ++starts; }
  void OnBase() { ++base; }
};

// Inherits OnBase from Counter.
class SubCounter : public Counter {
  BX_BEHAVIOUR(SubCounter)
 public:
  // Raises the same count as OnStart, so OnBase, OnStart and OnSub called once each leave base at
  // 1 and starts at 2.
  void OnSub() { ++starts; }
};

BX_REGISTER(Counter, Behaviour);
BX_METHODS(Counter, BX_METHOD(OnStart), BX_METHOD(OnBase));
BX_REGISTER(SubCounter, Counter);
// Lists just the method SubCounter adds. OnStart and OnBase are found through its registered base
// Counter, and the load error below names them after OnSub.
BX_METHODS(SubCounter, BX_METHOD(OnSub));

// Pastes call unchanged between the brackets of onClick, so it may hold one JSON object or several
// with commas between them. "Go" is the second child and Button its third component, which gives
// the path nodes[0].children[1].components[2] expected below; moving a node or component here
// changes those paths.
std::string Scene(const std::string& call) {
  return R"({"nodes": [{"name": "Ui", "components": [{"type": "Canvas"}, {"type": "RectTransform"}],
    "children": [
      {"name": "Screen", "components": [{"type": "SubCounter"}]},
      {"name": "Go", "components": [
        {"type": "RectTransform", "fields": {"sizeDelta": [400, 200]}},
        {"type": "Image"},
        {"type": "Button", "fields": {"onClick": [)" +
         call + R"(]}}]}]}]})";
}

class ButtonContentTest : public uitest::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    canvasNode->SetActive(false);  // the fixture's own canvas stays out of the way
  }
  ContentLibrary library{world};
};

TEST_F(ButtonContentTest, ClickCallsTheNamedMethodsInOrder) {
  // The second call asks for a Counter while the node holds a SubCounter. The load succeeds, so a
  // component also answers to the type of its base.
  ASSERT_TRUE(library.LoadSceneText(
      Scene(R"({"component": "Ui/Screen", "type": "SubCounter", "method": "OnBase"},
               {"component": "Ui/Screen", "type": "Counter", "method": "OnStart"},
               {"component": "Ui/Screen", "type": "SubCounter", "method": "OnSub"})"),
      "scenes/Wired.json"));
  auto* counter = world.Find("Ui/Screen")->GetComponent<SubCounter>();
  auto* button = world.Find("Ui/Go")->GetComponent<Button>();
  ASSERT_NE(counter, nullptr);
  std::string order;
  // Added after the load, so it stands behind the three calls from the scene. It writes "code"
  // when all of them have run and "early" otherwise; running twice would also spoil the compared
  // string.
  button->AddListener(
      [&] { order += counter->starts == 2 && counter->base == 1 ? "code" : "early"; });
  Frames(1);
  Click(Screen({0, 0}));
  EXPECT_EQ(counter->base, 1);
  EXPECT_EQ(counter->starts, 2);
  EXPECT_EQ(order, "code");  // the content's calls first
}

TEST_F(ButtonContentTest, UnknownNamesAreLoadErrors) {
  struct Case {
    const char* call;
    const char* path;
    const char* says;
  };
  // The path goes as deep as the fault can be pinned down. A wrong type or method ends in that
  // key, while a missing node, a missing component or a call without a type blames the whole
  // entry, onClick[0].
  const Case cases[] = {
      {R"({"component": "Ui/Screen", "type": "SubCounter", "method": "OnStop"})",
       "nodes[0].children[1].components[2].fields.onClick[0].method",
       "SubCounter has no method \"OnStop\" (it has OnSub, OnStart, OnBase)"},
      {R"({"component": "Ui/Screen", "type": "Counterr", "method": "OnStart"})",
       "nodes[0].children[1].components[2].fields.onClick[0].type",
       "unknown component type \"Counterr\""},
      {R"({"component": "Ui/Screen", "type": "Canvas", "method": "OnStart"})",
       "nodes[0].children[1].components[2].fields.onClick[0].method",
       "Canvas has no method \"OnStart\""},
      {R"({"component": "Ui/Nowhere", "type": "Counter", "method": "OnStart"})",
       "nodes[0].children[1].components[2].fields.onClick[0]", "no node \"Ui/Nowhere\""},
      {R"({"component": "Ui/Go", "type": "Counter", "method": "OnStart"})",
       "nodes[0].children[1].components[2].fields.onClick[0]", "no Counter on node"},
      {R"({"component": "Ui/Screen", "method": "OnStart"})",
       "nodes[0].children[1].components[2].fields.onClick[0]", "expected a call"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.call);
    // A new world and library for each case, so the first error belongs to this scene and not to
    // an earlier one.
    World w;
    ContentLibrary lib{w};
    EXPECT_FALSE(lib.LoadSceneText(Scene(k.call), "scenes/screens/Bad.json"));
    ASSERT_FALSE(lib.Errors().empty());
    const ContentError& e = lib.Errors().front();
    EXPECT_EQ(e.file, "scenes/screens/Bad.json");
    EXPECT_EQ(e.path, k.path);
    EXPECT_NE(e.message.find(k.says), std::string::npos) << e.message;
  }
}

TEST_F(ButtonContentTest, ACallOnAGoneBehaviourDoesNothing) {
  ASSERT_TRUE(library.LoadSceneText(
      Scene(R"({"component": "Ui/Screen", "type": "Counter", "method": "OnStart"})"),
      "scenes/Wired.json"));
  auto* button = world.Find("Ui/Go")->GetComponent<Button>();
  world.Destroy(world.Find("Ui/Screen"));
  Frames(1);
  button->Click();
  // The click still counts; just the call to the destroyed behaviour is dropped.
  EXPECT_EQ(button->ClickCount(), 1);
}

}  // namespace
