/*
 * Checks writing JSON, naming places inside it and reading it into typed variables. JsonWriter
 * builds text through chained calls, and Take hands over the result. JsonReader converts one
 * parsed value at a time, reports success as a bool and keeps an error made of file, path and
 * message. JsonPath supplies the place for that error.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "engine/json/Json.h"

namespace {

using engine::JsonPath;
using engine::JsonReader;
using engine::JsonWriter;

// The same calls drive both writers, so the layout is the only difference. Empty objects and
// arrays stay on one line even in pretty form.
TEST(JsonWriter, CompactAndPrettyKeepInsertionOrder) {
  auto build = [](JsonWriter& w) {
    w.BeginObject().Key("z").Int(1).Key("a").BeginArray().Bool(true).Null().EndArray();
    w.Key("e").BeginObject().EndObject().Key("l").BeginArray().EndArray().EndObject();
  };
  JsonWriter compact;
  build(compact);
  EXPECT_EQ(compact.Take(), R"({"z":1,"a":[true,null],"e":{},"l":[]})");
  JsonWriter pretty(true);
  build(pretty);
  EXPECT_EQ(pretty.Take(),
            "{\n  \"z\": 1,\n  \"a\": [\n    true,\n    null\n  ],\n  \"e\": {},\n  \"l\": []\n}");
}

// 0.1f and 0.1 both have to print as 0.1, so a float needs the shortest digits for its own width;
// widened to double first, it would show 0.10000000149011612. JSON has no spelling for NaN or
// infinity, so they become null. Control characters are escaped, while UTF-8 bytes pass through
// unchanged.
TEST(JsonWriter, FloatsAreShortestExactAndStringsEscaped) {
  JsonWriter w;
  w.BeginArray().Float(13.5f).Float(25.0f).Float(0.1f).Float(0.1).Float(-0.0).Float(1e21);
  w.Float(std::numeric_limits<double>::quiet_NaN()).Float(std::numeric_limits<float>::infinity());
  w.String("q\"b\\n\n\t\x01\xc3\xa9").EndArray();
  EXPECT_EQ(w.Take(),
            "[13.5,25,0.1,0.1,-0.0,1e+21,null,null,\"q\\\"b\\\\n\\n\\t\\u0001\xc3\xa9\"]");
}

// Integers have no negative zero, so the text needs its decimal point to be read back as a float
// with its sign. signbit is used because -0.0 == 0.0 is true.
TEST(JsonWriter, NegativeZeroReadsBackAsANegativeFloat) {
  JsonWriter w;
  w.BeginArray().Float(-0.0).Float(-0.0f).Float(0.0).EndArray();
  auto doc = engine::Parse(w.Take(), "t");
  ASSERT_TRUE(doc.Ok()) << doc.Error();
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(doc.Root()[i].Kind(), engine::JsonKind::Float) << i;
    EXPECT_TRUE(std::signbit(doc.Root()[i].AsFloat())) << i;
  }
  EXPECT_FALSE(std::signbit(doc.Root()[2].AsFloat()));
}

TEST(JsonWriter, ParsedValueRoundTrips) {
  // The comparison is on the exact text, so this has to be in the writer's compact form already,
  // without spaces and with the shortest digits.
  const char* text = R"({"b":[1,2.25,"x",{"k":null}],"a":-7,"f":false})";
  auto doc = engine::Parse(text, "t");
  ASSERT_TRUE(doc.Ok());
  JsonWriter w;
  w.Value(doc.Root());
  EXPECT_EQ(w.Take(), text);
}

TEST(JsonPath, BuildsDottedPlaces) {
  JsonPath p = JsonPath().Key("Castles").Index(0).Key("data").Index(4);
  EXPECT_EQ(p.Text(), "Castles[0].data[4]");
  EXPECT_TRUE(JsonPath().IsRoot());
  engine::JsonError e{"levels/012.json", p.Text(), "expected a whole number, got \"x\""};
  EXPECT_EQ(e.ToString(),
            "levels/012.json: Castles[0].data[4]: expected a whole number, got \"x\"");
  EXPECT_EQ((engine::JsonError{"f.json", "", "why"}).ToString(), "f.json: why");
}

TEST(JsonReader, ChecksTypesAndRanges) {
  auto doc = engine::Parse(
      R"({"i": 7, "f": 3.7, "w": 10.0, "big": 3000000000, "b": true, "s": "x", "a": [], "huge": 1e39,
          "long": "0123456789012345678901234567890123456789012345"})",
      "c.json");
  ASSERT_TRUE(doc.Ok());
  const auto& v = doc.Root();
  // Key gives a longer path and leaves root as it was. That is why root can be reused for every
  // case without the keys piling up in the messages.
  JsonPath root;
  struct Case {
    const char* key;
    int min, max;
    bool ok;
    const char* message;
  };
  const Case ints[] = {
      {"i", INT_MIN, INT_MAX, true, ""},
      {"w", INT_MIN, INT_MAX, true, ""},
      {"f", INT_MIN, INT_MAX, false, "c.json: f: expected a whole number, got 3.7"},
      {"b", INT_MIN, INT_MAX, false, "c.json: b: expected a whole number, got true"},
      {"s", INT_MIN, INT_MAX, false, "c.json: s: expected a whole number, got \"x\""},
      {"a", INT_MIN, INT_MAX, false, "c.json: a: expected a whole number, got an array"},
      {"big", INT_MIN, INT_MAX, false,
       "c.json: big: expected a whole number from -2147483648 to 2147483647, got 3000000000"},
      {"i", 0, 5, false, "c.json: i: expected a whole number from 0 to 5, got 7"},
  };
  // A reader keeps its first error, so each case needs a fresh one to see its own message.
  for (const Case& c : ints) {
    JsonReader r("c.json");
    // No value in the table is -99, so finding it afterwards proves that a failed read did not
    // write to the output.
    int out = -99;
    EXPECT_EQ(r.ReadInt(*v.Find(c.key), root.Key(c.key), out, c.min, c.max), c.ok) << c.key;
    if (c.ok) {
      EXPECT_NE(out, -99);
    } else {
      EXPECT_EQ(out, -99);  // left alone
      EXPECT_EQ(r.Error().ToString(), c.message);
    }
  }

  JsonReader r("c.json");
  float f = 0;
  EXPECT_TRUE(r.ReadFloat(*v.Find("i"), root.Key("i"), f));
  EXPECT_EQ(f, 7.0f);
  // 1e39 fits a double but exceeds the float maximum of about 3.4e38. The read fails and f keeps
  // the 7 from before.
  EXPECT_FALSE(r.ReadFloat(*v.Find("huge"), root.Key("huge"), f));
  EXPECT_EQ(f, 7.0f);
  bool b = false;
  EXPECT_FALSE(r.ReadBool(*v.Find("i"), root.Key("i"), b));  // 1 is not true
  // Only the first problem is kept.
  EXPECT_EQ(r.Error().path, "huge");
  EXPECT_FALSE(r.Ok());

  // The long string has 46 characters. The message quotes the first 40 and adds three dots, which
  // keeps errors short whatever the content holds.
  JsonReader s("c.json");
  EXPECT_FALSE(s.ExpectObject(*v.Find("long"), root.Key("long")));
  EXPECT_EQ(s.Error().message,
            "expected an object, got \"0123456789012345678901234567890123456789...\"");
}

}  // namespace
