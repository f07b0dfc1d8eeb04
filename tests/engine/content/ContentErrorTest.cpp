/*
 * Feeds broken template texts to the content library and checks how each is reported. The
 * table-driven test loads one text per case and compares file, path and message of the first
 * error, then makes sure that no template and no half-built nodes remain. The single tests after
 * it cover several errors in one file, syntax errors with their position, a state behaviour used
 * as a component, and extreme nesting. The component types named in the texts are the ones
 * registered in the test support code.
 */
#include <gtest/gtest.h>

#include "ContentTestSupport.h"
#include "engine/base/Log.h"

using namespace engine;
using namespace contenttest;

namespace {
// One broken template and the first error it must produce. `what` also becomes the test's name, so
// it must stay unique after its punctuation is replaced by underscores.
struct BadCase {
  const char* what;
  const char* json;
  const char* path;     // where the error points
  const char* message;  // part of the message
};

// Joins the content fixture with a table parameter, so each case gets a new temporary folder,
// world and library, and errors cannot leak from one case into the next.
class BadTemplateTest : public ContentTest, public ::testing::WithParamInterface<BadCase> {};

// Paths name the exact spot, with list positions counted from 0: in [1, 3000000000] the second
// number exceeds the int maximum of 2147483647, so the error sits at numbers[1]. Likewise 40000
// does not fit the 16-bit `small`, which ends at 32767. Each text should hold a single mistake,
// because only the first error is compared.
const BadCase kBad[] = {
    {"unknown type", R"({"components": [{"type": "Rigidbody"}]})", "components[0].type",
     "unknown component type \"Rigidbody\""},
    {"unknown field", R"({"components": [{"type": "Body", "fields": {"mas": 1}}]})",
     "components[0].fields.mas", "unknown field \"mas\" of Body"},
    {"wrong JSON type", R"({"components": [{"type": "Body", "fields": {"mass": "heavy"}}]})",
     "components[0].fields.mass", "expected a number, got \"heavy\""},
    {"int from a fraction", R"({"components": [{"type": "Probe", "fields": {"count": 3.7}}]})",
     "components[0].fields.count", "expected a whole number, got 3.7"},
    {"out of range int", R"({"components": [{"type": "Probe", "fields": {"small": 40000}}]})",
     "components[0].fields.small", "out of range: 40000"},
    {"out of range in a list",
     R"({"components": [{"type": "Probe", "fields": {"numbers": [1, 3000000000]}}]})",
     "components[0].fields.numbers[1]", "out of range"},
    {"out of range float", R"({"components": [{"type": "Probe", "fields": {"ratio": 1e300}}]})",
     "components[0].fields.ratio", "out of range"},
    {"colour above 1", R"({"components": [{"type": "Probe", "fields": {"color": [2, 0, 0]}}]})",
     "components[0].fields.color[0]", "out of range"},
    {"vector of two", R"({"components": [{"type": "Probe", "fields": {"v3": [1, 2]}}]})",
     "components[0].fields.v3", "expected [x, y, z]"},
    {"unknown enum name", R"({"components": [{"type": "Probe", "fields": {"mode": "Legs"}}]})",
     "components[0].fields.mode", "unknown value \"Legs\" (one of Head, Midle, Hip, Complete)"},
    {"enum number out of range", R"({"components": [{"type": "Probe", "fields": {"mode": 7}}]})",
     "components[0].fields.mode", "out of range"},
    {"enum without names by name",
     R"({"components": [{"type": "Probe", "fields": {"unnamed": "B"}}]})",
     "components[0].fields.unnamed", "give its number"},
    {"record field unknown",
     R"({"components": [{"type": "Probe", "fields": {"hits": [{"percnt": 1}]}}]})",
     "components[0].fields.hits[0].percnt", "unknown field \"percnt\" of Hit"},
    {"dangling node",
     R"({"components": [{"type": "Probe", "fields": {"target": {"node": "x/y"}}}]})",
     "components[0].fields.target", "dangling reference: no node \"x/y\""},
    {"dangling component",
     R"({"children": [{"name": "hip"}],
         "components": [{"type": "Probe", "fields": {"body": {"component": "hip"}}}]})",
     "components[0].fields.body", "dangling reference: no fitting component on node \"hip\""},
    {"component of the wrong type",
     R"({"children": [{"name": "hip", "components": [{"type": "Other"}]}],
         "components": [{"type": "Probe", "fields": {"body": {"component": "hip", "type": "Other"}}}]})",
     "components[0].fields.body", "the Other on node \"hip\" does not fit this field"},
    {"component into a node field",
     R"({"components": [{"type": "Probe", "fields": {"target": {"component": ""}}}]})",
     "components[0].fields.target", "this field holds a node"},
    {"dangling template",
     R"({"components": [{"type": "Probe", "fields": {"prefab": {"template": "Blood"}}}]})",
     "components[0].fields.prefab", "dangling reference: no template \"Blood\""},
    {"not a reference", R"({"components": [{"type": "Probe", "fields": {"target": "hip"}}]})",
     "components[0].fields.target", "expected a reference"},
    {"unknown node key", R"({"children": [{"name": "a", "postion": [0, 0, 0]}]})",
     "children[0].postion", "unknown key \"postion\""},
    {"field given twice", R"({"components": [{"type": "Body", "fields": {"mass": 1, "mass": 2}}]})",
     "components[0].fields.mass", "field given twice"},
    {"unknown layer in a mask",
     R"({"components": [{"type": "Probe", "fields": {"mask": ["Nowhere"]}}]})",
     "components[0].fields.mask[0]", "unknown layer \"Nowhere\""},
    {"layer out of range", R"({"layer": 40})", "layer", "out of range: 40 (0 to 31)"},
    {"unknown layer", R"({"layer": "Nowhere"})", "layer", "unknown layer \"Nowhere\""},
    {"child without a name", R"({"children": [{}]})", "children[0].name", "a node needs a name"},
    {"node is not an object", R"({"children": [3]})", "children[0]", "expected an object, got 3"},
};
}  // namespace

TEST_P(BadTemplateTest, IsReportedWithFilePathAndFieldAndSkipped) {
  const BadCase& c = GetParam();
  LogCapture log;
  // The third argument is only a label for the reports here; no such file is written. The JSON
  // comes from the second argument.
  EXPECT_FALSE(library.LoadTemplateText("Bad", c.json, "templates/Bad.json"));
  // front() on an empty list is undefined, so a case that reports nothing has to stop here.
  ASSERT_FALSE(library.Errors().empty());
  const ContentError& e = library.Errors().front();
  EXPECT_EQ(e.file, "templates/Bad.json");
  EXPECT_EQ(e.path, c.path);
  // Only a part of the message is matched, so its wording around that part may change without
  // touching the table.
  EXPECT_NE(e.message.find(c.message), std::string::npos) << e.message;
  // The same text must reach the log, so that a content mistake shows up even where nobody asks
  // for Errors().
  EXPECT_TRUE(log.Contains(e.ToString()));
  EXPECT_EQ(library.Template("Bad"), nullptr);
  // Nothing of it is left in the world.
  EXPECT_EQ(world.Storage().ChildCount(), 1u);  // the library's own holder
  // Nodes built before the error was found would still hang below the holder; zero children shows
  // that they were removed.
  EXPECT_EQ(world.Storage().Child(0)->ChildCount(), 0u);
}

// GoogleTest accepts only letters, digits and underscores in parameter names, so "colour above 1"
// becomes "colour_above_1". The cast to unsigned char matters because isalnum is undefined for
// negative char values.
INSTANTIATE_TEST_SUITE_P(Cases, BadTemplateTest, ::testing::ValuesIn(kBad), [](const auto& info) {
  std::string n = info.param.what;
  for (char& ch : n)
    if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return n;
});

// Loading goes on after the first mistake: a bad field, an unknown type and a bad scale in a child
// are reported in one pass, in the order they stand in the text.
TEST_F(ContentTest, EveryProblemOfAFileIsListed) {
  LogCapture log;
  EXPECT_FALSE(library.LoadTemplateText("Bad", R"({
    "components": [{"type": "Body", "fields": {"mass": "x"}}, {"type": "Nope"}],
    "children": [{"name": "a", "scale": "big"}]})",
                                        "templates/Bad.json"));
  ASSERT_EQ(library.Errors().size(), 3u);
  EXPECT_EQ(library.Errors()[0].ToString(),
            "templates/Bad.json: components[0].fields.mass: expected a number, got \"x\"");
  EXPECT_EQ(library.Errors()[1].path, "components[1].type");
  EXPECT_EQ(library.Errors()[2].path, "children[0].scale");
  EXPECT_EQ(log.Count(LogLevel::Error), 4u);  // the three, and that the template was skipped
}

TEST_F(ContentTest, SyntaxErrorNamesLineAndColumn) {
  EXPECT_FALSE(library.LoadTemplateText("Bad", "{\n  \"name\": \"x\",\n}", "templates/Bad.json"));
  ASSERT_EQ(library.Errors().size(), 1u);
  // rfind with start position 0 can match only at the very beginning, so this is a "starts with"
  // test that leaves the parser's own wording open.
  EXPECT_EQ(library.Errors()[0].ToString().rfind("templates/Bad.json:3:1: ", 0), 0u)
      << library.Errors()[0].ToString();
}

// The type is known to the registry but is of the wrong kind, so the message says where it belongs
// instead of calling it unknown.
TEST_F(ContentTest, StateBehaviourIsNoComponent) {
  EXPECT_FALSE(library.LoadTemplateText(
      "Bad", R"({"components": [{"type": "StateMachineBehaviour"}]})", "templates/Bad.json"));
  EXPECT_EQ(FirstError(),
            "components[0].type: StateMachineBehaviour is a state behaviour: it goes on an "
            "animator state");
}

// Each of the 2000 levels opens an object and a list, some 4000 nested brackets in all. They are
// balanced, so the refusal cannot come from a missing bracket. Code that recursed without a limit
// could run out of stack here.
TEST_F(ContentTest, DeeplyNestedTreeIsAnErrorNotACrash) {
  std::string json;
  for (int i = 0; i < 2000; ++i) json += R"({"name": "n", "children": [)";
  json += "{}";
  for (int i = 0; i < 2000; ++i) json += "]}";
  EXPECT_FALSE(library.LoadTemplateText("Deep", json, "templates/Deep.json"));
  EXPECT_FALSE(library.Errors().empty());
}
