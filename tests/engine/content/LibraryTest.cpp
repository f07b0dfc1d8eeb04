/*
 * Loads whole content folders and scenes from disk and checks that the parts find each other:
 * layers, clips, controllers, templates, materials and scenes. Tests write files into a temporary
 * folder, call Load on it, then either run the world for some frames to see the content at work or
 * compare the list of errors. The good folder is a small fighter whose attack animation drives a
 * behaviour, and most failure tests add broken files beside it to show that the good ones still
 * load.
 */
#include <gtest/gtest.h>

#include "ContentTestSupport.h"
#include "engine/anim/Animator.h"
#include "engine/base/Log.h"
#include "engine/render/Material.h"
#include "engine/scene/Layers.h"
#include "engine/scene/World.h"

using namespace engine;
using namespace contenttest;

namespace {
// Counts hits on its owner at set points of each loop, like an attack would.
class Strike : public StateMachineBehaviour {
  BX_BEHAVIOUR(Strike)
 public:
  // Must be sorted by rising `percent`, since only the next hit in line is compared with the time.
  std::vector<Hit> hits;
  Ref<SceneNode> effect;
  // Both the number of hits landed so far and the index of the next one.
  int landed = 0;
  void OnStateEnter(Animator&) override { landed = 0; }
  void OnStateUpdate(Animator& animator, float t) override {
    // t counts loops, so the whole part is cut off: 1.62 becomes 0.62 of the current loop.
    float f = t - static_cast<float>(static_cast<int>(t));
    // The size check comes first and keeps hits[landed] in bounds once the last hit has landed. At
    // most one hit lands per update, so two hits need two updates even if both are already due.
    if (landed < static_cast<int>(hits.size()) && f >= hits[landed].percent) {
      ++landed;
      // The animator sits on the child "model" while Body is on the fighter's root, hence the
      // search through the parents. The mass serves as a visible hit counter.
      if (auto* b = animator.Node()->GetComponentInParent<Body>()) b->mass += 1;
    }
  }
};
// `landed` is running state and stays unregistered, so a controller file cannot set it.
BX_REGISTER(Strike, StateMachineBehaviour, BX_FIELD(hits), BX_FIELD(effect));

// Mixes both ways of writing a rotation: the quaternion (0, 0, 0.7071, 0.7071) is 90 degrees about
// Z. The arm's y runs straight from 0 to 2 within one second, so at any point of the loop y is
// twice the normalised time.
const char* kClip = R"({"tracks": [{"bone": "arm",
  "rotation": [{"time": 0, "euler": [0, 0, 0]}, {"time": 1, "quat": [0, 0, 0.7071068, 0.7071068]}],
  "position": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [0, 2, 0]}]}]})";

// AttackType starts at 1, so "greater than 0" already holds and setting Attack alone starts the
// attack. The way back also needs the exit time of 1, so clearing Attack in mid-swing still plays
// the loop to its end.
const char* kController = R"({
  "parameters": [{"name": "Attack", "type": "bool"}, {"name": "AttackType", "type": "int", "default": 1}],
  "defaultState": "Idle",
  "states": [
    {"name": "Idle", "transitions": [{"to": "Attack", "conditions": [
      {"parameter": "Attack", "mode": "true"}, {"parameter": "AttackType", "mode": "greater", "value": 0}]}]},
    {"name": "Attack", "clip": "Swing", "speed": 2, "loop": true,
     "behaviours": [{"type": "Strike", "fields": {
       "hits": [{"percent": 0.2}, {"percent": 0.5, "mode": "Complete"}], "effect": {"template": "Spark"}}}],
     "transitions": [{"to": "Idle", "exitTime": 1, "duration": 0.1,
                      "conditions": [{"parameter": "Attack", "mode": "false"}]}]}
  ]})";

// The clip's track names the bone "arm", which is found below the animator's node. The layer
// "Player" is defined in layers.json, so this text loads only together with that file.
const char* kFighter = R"({
  "layer": "Player",
  "components": [{"type": "Body"}],
  "children": [{"name": "model", "components": [{"type": "Animator", "fields": {"controller": "Fighter"}}],
                "children": [{"name": "arm"}]}]})";

class LibraryTest : public ContentTest {
 protected:
  // Only writes the files. A test may add or overwrite some before it calls library.Load itself.
  void WriteGoodFolder() {
    files.Write("layers.json", R"({"Floor": 8, "Player": 9})");
    files.Write("anim/clips/Swing.json", kClip);
    files.Write("anim/controllers/Fighter.json", kController);
    // The subfolder does not become part of the name: this template is called "Spark", not
    // "fx/Spark".
    files.Write("templates/fx/Spark.json", R"({"components": [{"type": "Other"}]})");
    files.Write("templates/Fighter.json", kFighter);
    // A file of no known kind must be passed over without an error.
    files.Write("notes.txt", "not content");
  }
};
}  // namespace

TEST_F(LibraryTest, LoadsTheFolderAndTheAnimatorPlaysItsController) {
  WriteGoodFolder();
  ASSERT_TRUE(library.Load(files.Dir())) << FirstError();
  EXPECT_EQ(library.TemplateNames(), (std::vector<std::string>{"Fighter", "Spark"}));
  EXPECT_EQ(Layers::IndexOf("Floor"), 8);
  ASSERT_NE(library.Clip("Swing"), nullptr);
  // The file gives no length; it follows from the last key, at time 1.
  EXPECT_FLOAT_EQ(library.Clip("Swing")->length, 1.0f);
  ASSERT_NE(library.Controller("Fighter"), nullptr);
  EXPECT_EQ(library.Template("Fighter")->Layer(), 9);

  SceneNode* f = library.Instantiate("Fighter");
  auto* anim = f->Find("model")->GetComponent<Animator>();
  ASSERT_NE(anim, nullptr);
  // The animator needs a frame to enter its default state.
  Frames(1);
  EXPECT_TRUE(anim->IsInState("Idle"));
  EXPECT_EQ(anim->GetInteger("AttackType"), 1);
  anim->SetBool("Attack", true);
  Frames(2);  // transition, then the first step of the attack
  EXPECT_TRUE(anim->IsInState("Attack"));
  Advance(0.3);  // speed 2 over a 1 s clip: 0.62 of a loop
  auto* strike = anim->GetBehaviour<Strike>();
  ASSERT_NE(strike, nullptr);
  // The reference points at the stored template itself, not at a copy placed in the world.
  EXPECT_EQ(strike->effect.Get(), library.Template("Spark"));
  // 0.62 lies beyond both hit points, 0.2 and 0.5. Each adds 1 to the mass, which started at 1, so
  // 3 is expected below.
  EXPECT_EQ(strike->landed, 2);
  EXPECT_FLOAT_EQ(f->GetComponent<Body>()->mass, 3);
  EXPECT_NEAR(f->Find("model/arm")->LocalPosition().y, 2 * anim->NormalizedTime(), 1e-4);

  anim->SetBool("Attack", false);
  // From 0.62 there is 0.38 of a loop left, which takes 0.19 s at speed 2, so 0.2 s just reaches
  // the exit. Idle already counts as the current state while the fade is under way.
  Advance(0.2);  // waits for the end of the loop (1.0), then fades to Idle
  EXPECT_TRUE(anim->IsInState("Idle"));
}

TEST_F(LibraryTest, BrokenFilesAreSkippedAndTheRestLoads) {
  WriteGoodFolder();
  files.Write("templates/Broken.json", R"({"components": [{"type": "Nope"}]})");
  files.Write("templates/Syntax.json", R"({"name": )");
  // Refers to a broken template, so it goes too.
  files.Write(
      "templates/User.json",
      R"({"components": [{"type": "Probe", "fields": {"prefab": {"template": "Broken"}}}]})");
  // The second key lies before the first (0.1 after 0.5). Key times have to rise, so the error
  // names rotation[1].
  files.Write("anim/clips/Bad.json", R"({"tracks": [{"bone": "a", "rotation": [
      {"time": 0.5, "euler": [0, 0, 0]}, {"time": 0.1, "euler": [0, 0, 1]}]}]})");
  LogCapture log;
  // False means that something was reported, not that nothing was loaded: the good templates are
  // there afterwards.
  EXPECT_FALSE(library.Load(files.Dir()));
  EXPECT_EQ(library.TemplateNames(), (std::vector<std::string>{"Fighter", "Spark"}));
  EXPECT_EQ(library.Clip("Bad"), nullptr);
  std::vector<std::string> errors;
  for (const auto& e : library.Errors()) errors.push_back(e.file + ": " + e.path);
  // Comparing the whole list also shows that no good file was blamed. The syntax error has an
  // empty path because there is no parsed document to point into.
  EXPECT_EQ(errors, (std::vector<std::string>{
                        "anim/clips/Bad.json: tracks[0].rotation[1].time",
                        "templates/Broken.json: components[0].type",
                        "templates/Syntax.json: ",
                        "templates/User.json: components[0].fields.prefab",
                    }));
  EXPECT_TRUE(log.Contains("template User (templates/User.json) skipped"));
  EXPECT_FALSE(library.Load(files.Dir()));  // once only
}

namespace {
// A controller text with the path and a part of the message of its first error.
struct BadController {
  const char* json;
  const char* path;
  const char* message;
};
class BadControllerTest : public LibraryTest,
                          public ::testing::WithParamInterface<BadController> {};

// References are checked while loading, so a misspelt state, clip, parameter or template shows up
// before anything plays. A condition must suit its parameter's type: "true" fails on an int, and
// "equals" fails without a value. Behaviours on a state belong to no node tree, so their
// references may name templates only.
const BadController kBadControllers[] = {
    {R"({"states": []})", "states", "at least one state"},
    {R"({"states": [{"name": "A", "clip": "Nope"}]})", "states[0].clip",
     "dangling reference: no clip \"Nope\""},
    {R"({"states": [{"name": "A", "speed": -1}]})", "states[0].speed", "out of range"},
    {R"({"states": [{"name": "A"}, {"name": "A"}]})", "states[1].name", "given twice"},
    {R"({"defaultState": "B", "states": [{"name": "A"}]})", "defaultState", "no state \"B\""},
    {R"({"states": [{"name": "A", "transitions": [{"to": "B", "exitTime": 1}]}]})",
     "states[0].transitions[0].to", "dangling reference: no state \"B\""},
    {R"({"states": [{"name": "A", "transitions": [{"to": "A"}]}]})", "states[0].transitions[0]",
     "needs conditions or an exit time"},
    {R"({"states": [{"name": "A", "transitions": [{"to": "A", "conditions": [{"parameter": "X", "mode": "true"}]}]}]})",
     "states[0].transitions[0].conditions[0].parameter", "unknown parameter \"X\""},
    {R"({"parameters": [{"name": "N", "type": "int"}],
         "states": [{"name": "A", "transitions": [{"to": "A", "conditions": [{"parameter": "N", "mode": "true"}]}]}]})",
     "states[0].transitions[0].conditions[0].mode", "does not suit the int parameter \"N\""},
    {R"({"parameters": [{"name": "N", "type": "int"}],
         "anyState": [{"to": "A", "conditions": [{"parameter": "N", "mode": "equals"}]}], "states": [{"name": "A"}]})",
     "anyState[0].conditions[0].value", "needs a value"},
    {R"({"parameters": [{"name": "N", "type": "float"}], "states": [{"name": "A"}]})",
     "parameters[0].type", "unknown parameter type \"float\""},
    {R"({"states": [{"name": "A", "behaviours": [{"type": "Body"}]}]})",
     "states[0].behaviours[0].type", "Body is not a state behaviour"},
    {R"({"states": [{"name": "A", "behaviours": [{"type": "Strike", "fields": {"hits": [{"where": {"node": "a"}}]}}]}]})",
     "states[0].behaviours[0].fields.hits[0].where", "only {\"template\": name}"},
    {R"({"states": [{"name": "A", "behaviours": [{"type": "Strike", "fields": {"effect": {"template": "Nope"}}}]}]})",
     "states[0].behaviours[0].fields.effect", "no template \"Nope\""},
};
}  // namespace

// A bad controller does not take its users down with it: the template User still loads, and the
// missing controller comes to light when its animator runs.
TEST_P(BadControllerTest, IsReportedAndLeftOut) {
  files.Write("anim/controllers/Bad.json", GetParam().json);
  files.Write("templates/User.json",
              R"({"components": [{"type": "Animator", "fields": {"controller": "Bad"}}]})");
  EXPECT_FALSE(library.Load(files.Dir()));
  ASSERT_FALSE(library.Errors().empty());
  const ContentError& e = library.Errors().front();
  EXPECT_EQ(e.file, "anim/controllers/Bad.json");
  EXPECT_EQ(e.path, GetParam().path);
  EXPECT_NE(e.message.find(GetParam().message), std::string::npos) << e.message;
  EXPECT_EQ(library.Controller("Bad"), nullptr);
  // An animator naming it stays still and says why, once.
  LogCapture log;
  // The capture starts after Load, so the errors reported there are not counted below.
  SceneNode* user = library.Instantiate("User");
  // Two frames, so that a message repeated on every frame would raise the count above one.
  Frames(2);
  EXPECT_EQ(user->GetComponent<Animator>()->GetCurrentStateName(), "");
  EXPECT_EQ(log.Count(LogLevel::Error), 1u);
}

// Without a name function GoogleTest numbers the cases from 0, so inserting an entry renumbers the
// tests after it.
INSTANTIATE_TEST_SUITE_P(Cases, BadControllerTest, ::testing::ValuesIn(kBadControllers));

TEST_F(LibraryTest, SceneWakesOnlyOnceItsReferencesAreIn) {
  WriteGoodFolder();
  ASSERT_TRUE(library.Load(files.Dir()));
  // Written after Load: scene files are read when LoadScene asks for them. Managers refers forward
  // to Stage/Floor, which stands later in the file, so references can be filled only once all
  // nodes exist, and Awake has to wait for that.
  files.Write("scenes/Main.json", R"({"nodes": [
    {"name": "Managers", "components": [{"type": "Probe", "fields": {
       "target": {"node": "Stage/Floor"}, "prefab": {"template": "Fighter"}}}]},
    {"name": "Stage", "children": [{"name": "Floor", "layer": "Floor"}]}]})");
  std::vector<SceneNode*> roots;
  ASSERT_TRUE(library.LoadScene("Main", &roots)) << FirstError();
  // Roots are returned in file order: Managers first, then Stage.
  ASSERT_EQ(roots.size(), 2u);
  EXPECT_EQ(world.Find("Managers"), roots[0]);
  EXPECT_TRUE(roots[0]->ActiveInHierarchy());
  auto* p = roots[0]->GetComponent<Probe>();
  EXPECT_TRUE(p->awakeSawTarget);
  EXPECT_EQ(p->target.Get(), world.Find("Stage/Floor"));
  EXPECT_EQ(p->prefab.Get(), library.Template("Fighter"));
  EXPECT_EQ(world.Find("Stage/Floor")->Layer(), 8);
}

TEST_F(LibraryTest, BrokenSceneBuildsNothing) {
  WriteGoodFolder();
  ASSERT_TRUE(library.Load(files.Dir()));
  const std::size_t roots = world.RootCount();
  // Node A is fine and only B is broken, yet neither may appear. A scene is built as a whole or
  // not at all.
  EXPECT_FALSE(library.LoadSceneText(
      R"({"nodes": [{"name": "A"}, {"name": "B", "components": [{"type": "Probe", "fields": {"target": {"node": "C"}}}]}]})",
      "scenes/Bad.json"));
  EXPECT_EQ(FirstError(),
            "nodes[1].components[0].fields.target: dangling reference: no node \"C\" in this file");
  EXPECT_EQ(world.RootCount(), roots);
  EXPECT_FALSE(library.LoadScene("Missing"));
  // back() picks the newest error, as the one from the broken scene text came earlier.
  EXPECT_EQ(library.Errors().back().file, "scenes/Missing.json");
}

TEST_F(LibraryTest, SceneReferenceToItsOwnRootIsAnError) {
  // The folder is still empty at this point, which counts as a successful load, unlike a folder
  // that does not exist.
  ASSERT_TRUE(library.Load(files.Dir()));
  // Within a template these paths can mean the root node, but a scene is a list of roots and has
  // no single node to stand for it.
  for (const char* target : {".", ""}) {
    const std::string json = std::string(R"({"nodes": [{"name": "A", "components": [
        {"type": "Probe", "fields": {"target": {"node": ")") +
                             target + R"("}}}]}]})";
    EXPECT_FALSE(library.LoadSceneText(json, "scenes/Self.json")) << target;
    ASSERT_FALSE(library.Errors().empty());
    EXPECT_EQ(library.Errors().back().path, "nodes[0].components[0].fields.target");
    EXPECT_NE(library.Errors().back().message.find("a scene has no node"), std::string::npos);
  }
  EXPECT_EQ(world.Find("A"), nullptr);
}

TEST_F(LibraryTest, MissingFolderIsAnError) {
  EXPECT_FALSE(library.Load(files.Dir() + "/nowhere"));
  ASSERT_EQ(library.Errors().size(), 1u);
  EXPECT_EQ(library.Errors()[0].message, "content folder not found");
}

TEST_F(LibraryTest, MaterialsFileDefinesNamedColoursAndReportsBadEntries) {
  WriteGoodFolder();
  // An entry is either a plain colour string or an object with a required "color" and an optional
  // "outline". The last three break this in different ways.
  files.Write("materials.json", R"({
    "TestSkin": "#ff8000",
    "TestStone": {"color": [0.5, 0.5, 0.5], "outline": "#000000"},
    "TestBadColour": "orange",
    "TestNoColour": {"outline": "#000000"},
    "TestExtraKey": {"color": "#ffffff", "shine": 1}
  })");
  LogCapture log;
  EXPECT_FALSE(library.Load(files.Dir()));
  Material* skin = MaterialLibrary::Find("TestSkin");
  ASSERT_NE(skin, nullptr);
  // The green part of #ff8000 is hexadecimal 80, which is 128 of 255, or about 0.502.
  EXPECT_NEAR(skin->GetColor().g, 128 / 255.0f, 1e-3f);
  Material* stone = MaterialLibrary::Find("TestStone");
  ASSERT_NE(stone, nullptr);
  // Six hex digits carry no alpha, so the colour comes out opaque.
  EXPECT_FLOAT_EQ(stone->OutlineColor().a, 1);
  EXPECT_EQ(MaterialLibrary::Find("TestBadColour"), nullptr);
  EXPECT_EQ(MaterialLibrary::Find("TestNoColour"), nullptr);
  // The colour itself is valid here, but one unknown key is enough to drop the entry.
  EXPECT_EQ(MaterialLibrary::Find("TestExtraKey"), nullptr);
  std::vector<std::string> errors;
  for (const auto& e : library.Errors()) errors.push_back(e.file + ": " + e.path);
  EXPECT_EQ(errors, (std::vector<std::string>{"materials.json: TestBadColour",
                                              "materials.json: TestNoColour",
                                              "materials.json: TestExtraKey.shine"}));
  // The rest of the folder still loads.
  EXPECT_NE(library.Template("Fighter"), nullptr);
}
