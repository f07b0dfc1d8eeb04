/*
 * Loads templates from JSON text held in the test and checks the node trees, components and fields
 * that come out. Every test works on a library that stores its templates asleep under the world's
 * Storage node. LoadTemplateText parses and stores a template, Template hands back the stored
 * original, and Instantiate makes a live copy of it. Layer names have to be registered before a
 * load that uses them, since the JSON refers to layers by name.
 */
#include <gtest/gtest.h>

#include "ContentTestSupport.h"
#include "engine/base/Log.h"
#include "engine/scene/Layers.h"
#include "engine/scene/World.h"

using namespace engine;
using namespace contenttest;

namespace {
// One Probe on the root carries a value of each kind, while hip and midle exist as targets for its
// node and component references. The name "unnamed" holds a bare number, and "mode" appears as a
// name in one place and a number in another.
const char* kAllKinds = R"({
  "name": "Thing",
  "children": [
    {"name": "hip", "components": [{"type": "Body", "fields": {"mass": 2.5}}],
     "children": [{"name": "midle", "components": [{"type": "Other"}, {"type": "Body"}]}]}
  ],
  "components": [{"type": "Probe", "fields": {
    "flag": true, "count": -42, "small": 32000, "big": 9000000000, "mask": ["Floor", "Top"], "precise": 0.1,
    "ratio": 1.5, "label": "hello", "v2": [1, 2], "v3": [1, 2, 3], "q": [0, 0, 90],
    "color": "#ff000080", "mode": "Complete", "unnamed": 1,
    "target": {"node": "hip/midle"},
    "body": {"component": "hip/midle", "type": "Body"},
    "hit": {"percent": 0.5, "force": [300, 80, 0], "mode": 2, "where": {"node": "."}},
    "hits": [{"percent": 0.2, "mode": "Head", "where": {"node": "hip"}}, {"percent": 0.9}],
    "numbers": [1, -2, 3], "shorts": [5, 6], "doubles": [0.25, 1e300],
    "modes": ["Hip", 0], "nodes": [{"node": "hip"}, null, {"node": ""}]
  }}]
})";
}  // namespace

// Loads the text above once and compares each field with its JSON value. ASSERT is used where
// later lines dereference or index the result, so a failed load stops the test and does not crash
// it.
TEST_F(ContentTest, EveryFieldKindIsWrittenFromJson) {
  Layers::SetName(8, "Floor");
  Layers::SetName(31, "Top");
  ASSERT_TRUE(library.LoadTemplateText("Thing", kAllKinds, "templates/Thing.json")) << FirstError();
  SceneNode* t = library.Template("Thing");
  ASSERT_NE(t, nullptr);
  auto* p = t->GetComponent<Probe>();
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(p->flag);
  EXPECT_EQ(p->count, -42);
  EXPECT_EQ(p->small, 32000);
  // The JSON never mentions guard, so it must still hold its starting value. A write to another
  // field that spilled into it would show up here.
  EXPECT_EQ(p->guard, 7);
  EXPECT_EQ(p->big, 9000000000LL);
  // Each name becomes the bit of its layer number: Floor is 8 and Top is 31, giving 0x80000100.
  // Layer 31 uses the highest bit of a 32-bit mask.
  EXPECT_EQ(p->mask, (1u << 8) | (1u << 31));
  EXPECT_DOUBLE_EQ(p->precise, 0.1);
  EXPECT_FLOAT_EQ(p->ratio, 1.5f);
  EXPECT_EQ(p->label, "hello");
  EXPECT_EQ(p->v2, Vec2(1, 2));
  EXPECT_EQ(p->v3, Vec3(1, 2, 3));
  EXPECT_NEAR(p->q.AngleZ(), 90, 1e-3);
  EXPECT_FLOAT_EQ(p->color.r, 1);
  EXPECT_FLOAT_EQ(p->color.g, 0);
  // The last two hex digits of #ff000080 are alpha: 0x80 is 128, and 128 / 255 is about 0.502, not
  // exactly one half.
  EXPECT_NEAR(p->color.a, 128 / 255.0, 1e-6);
  EXPECT_EQ(p->mode, Mode::Complete);
  EXPECT_EQ(p->unnamed, Unnamed::B);

  SceneNode* midle = t->Find("hip/midle");
  EXPECT_EQ(p->target.Get(), midle);
  // midle holds an Other before its Body, so the reference has to pick the component by its type
  // and not take the first one.
  EXPECT_EQ(p->body.Get(), midle->GetComponent<Body>());
  EXPECT_FLOAT_EQ(p->hit.percent, 0.5f);
  EXPECT_EQ(p->hit.force, Vec3(300, 80, 0));
  // Written as the number 2 here, while the modes list below writes "Hip" by name. Both spellings
  // have to reach the same enumerator.
  EXPECT_EQ(p->hit.mode, Mode::Hip);
  EXPECT_EQ(p->hit.where.Get(), t);
  ASSERT_EQ(p->hits.size(), 2u);
  EXPECT_EQ(p->hits[0].where.Get(), t->Find("hip"));
  EXPECT_FLOAT_EQ(p->hits[1].percent, 0.9f);
  EXPECT_EQ(p->numbers, (std::vector<int>{1, -2, 3}));
  EXPECT_EQ(p->shorts, (std::vector<std::int16_t>{5, 6}));
  ASSERT_EQ(p->doubles.size(), 2u);
  // 1e300 is far beyond the float maximum of about 3.4e38, so a detour through float would lose
  // it.
  EXPECT_DOUBLE_EQ(p->doubles[1], 1e300);
  EXPECT_EQ(p->modes, (std::vector<Mode>{Mode::Hip, Mode::Head}));
  ASSERT_EQ(p->nodes.size(), 3u);
  EXPECT_EQ(p->nodes[0].Get(), t->Find("hip"));
  // A null entry keeps its slot as an empty reference. Dropping it would shift the entries after
  // it and make the list two long.
  EXPECT_FALSE(p->nodes[1]);
  EXPECT_EQ(p->nodes[2].Get(), t);
  EXPECT_FLOAT_EQ(t->Find("hip")->GetComponent<Body>()->mass, 2.5f);
}

// Rotation is given in two forms: three numbers are Euler angles in degrees, four are a quaternion
// in x, y, z, w order. Scale may be one number for all axes or three separate ones.
TEST_F(ContentTest, NodeTreeKeepsNamesTransformsLayersAndActiveFlags) {
  Layers::SetName(9, "Player");
  const char* json = R"({
    "layer": "Player", "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": 2,
    "children": [
      {"name": "a", "active": false, "layer": 4, "scale": [1, 2, 3],
       "rotation": [0, 0, 0.7071068, 0.7071068]},
      {"name": "b", "components": [{"type": "Body", "enabled": false}]}
    ]})";
  ASSERT_TRUE(library.LoadTemplateText("Tree", json, "templates/Tree.json")) << FirstError();
  SceneNode* t = library.Template("Tree");
  EXPECT_EQ(t->Name(), "Tree");  // named after the file unless it says
  EXPECT_EQ(t->Layer(), 9);
  EXPECT_EQ(t->LocalPosition(), Vec3(1, 2, 3));
  EXPECT_NEAR(t->LocalEulerAngles().y, 90, 1e-3);
  EXPECT_EQ(t->LocalScale(), Vec3(2, 2, 2));
  ASSERT_EQ(t->ChildCount(), 2u);
  EXPECT_FALSE(t->Child(0)->ActiveSelf());
  EXPECT_EQ(t->Child(0)->Layer(), 4);
  EXPECT_EQ(t->Child(0)->LocalScale(), Vec3(1, 2, 3));
  // Both z and w are 0.7071068, the sine and cosine of 45 degrees. A quaternion holds half the
  // angle, so this is a turn of 90 degrees about z.
  EXPECT_NEAR(t->Child(0)->LocalEulerAngles().z, 90, 1e-3);
  EXPECT_FALSE(t->Child(1)->GetComponent<Body>()->Enabled());
  // Stored asleep, out of the scene.
  EXPECT_FALSE(t->ActiveInHierarchy());
  EXPECT_TRUE(t->IsChildOf(&world.Storage()));
  EXPECT_EQ(world.Find("Tree"), nullptr);
}

// References inside a template must follow the copy, while references to another template must
// not. Blood is loaded first, so it is already stored when Thing names it.
TEST_F(ContentTest, InstantiateCopiesWithReferencesIntoTheCopy) {
  ASSERT_TRUE(library.LoadTemplateText("Blood", R"({"components": [{"type": "Other"}]})",
                                       "templates/Blood.json"));
  ASSERT_TRUE(library.LoadTemplateText("Thing", R"({
    "children": [{"name": "hip"}],
    "components": [{"type": "Probe", "fields": {
      "target": {"node": "hip"}, "prefab": {"template": "Blood"}}}]})",
                                       "templates/Thing.json"))
      << FirstError();
  SceneNode* a = library.Instantiate("Thing");
  // The second copy is placed under the first, so the tree now holds two nodes called hip. Each
  // Probe must point at the one in its own copy.
  SceneNode* b = library.Instantiate("Thing", a);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_TRUE(a->ActiveInHierarchy());
  EXPECT_EQ(b->Parent(), a);
  auto* pa = a->GetComponent<Probe>();
  EXPECT_EQ(pa->target.Get(), a->Find("hip"));
  EXPECT_TRUE(pa->awakeSawTarget);
  EXPECT_EQ(b->GetComponent<Probe>()->target.Get(), b->Find("hip"));
  // Template references keep pointing at the stored template.
  EXPECT_EQ(pa->prefab.Get(), library.Template("Blood"));
  // Making copies must leave the original's own reference alone, or later copies would start from
  // a wrong target.
  EXPECT_EQ(library.Template("Thing")->GetComponent<Probe>()->target.Get(),
            library.Template("Thing")->Find("hip"));

  LogCapture log;
  // An unknown name gives null and a log message that quotes the name.
  EXPECT_EQ(library.Instantiate("Nope"), nullptr);
  EXPECT_TRUE(log.Contains("no template named \"Nope\""));
}

// The inner block ends the library's life while the world lives on. No frame runs before the
// second count, so the destructor itself has to remove the stored nodes and not leave them for a
// later update.
TEST_F(ContentTest, LibraryDestroysItsTemplatesWhenItGoes) {
  const std::size_t before = LiveObjectCount();
  {
    ContentLibrary other(world);
    ASSERT_TRUE(other.LoadTemplateText("T", R"({"children": [{"name": "x"}]})", "T.json"));
    EXPECT_GT(LiveObjectCount(), before);
  }
  EXPECT_EQ(LiveObjectCount(), before);
}
