/*
 * Checks how JSON text and files become a document, and how failures are reported. Parse takes
 * text plus a name used only in messages, while ParseFile reads a path first and then gives the
 * same kind of result. A document either is Ok with a tree under Root, or carries an error text
 * and a null Root. Limits on nesting and file size are arguments with defaults, so some tests pass
 * small ones.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/base/FileRead.h"
#include "engine/json/JsonParse.h"

namespace {

using engine::JsonKind;
using engine::Parse;

// Members keep the order of the text and are not sorted: b comes before a. Looking up a missing
// key gives a null pointer, whereas indexing past the end of an array gives a null value, so only
// the first needs a pointer check.
TEST(JsonParse, BuildsTreeInDocumentOrder) {
  auto doc = Parse(R"({"b": [1, 2.5, "x", true, null], "a": {"k": -3}, "b2": 1e2})", "t.json");
  ASSERT_TRUE(doc.Ok()) << doc.Error();
  const auto& root = doc.Root();
  ASSERT_EQ(root.Kind(), JsonKind::Object);
  ASSERT_EQ(root.Size(), 3u);
  EXPECT_EQ(root.Members()[0].key, "b");
  EXPECT_EQ(root.Members()[1].key, "a");
  const auto& b = *root.Find("b");
  ASSERT_EQ(b.Size(), 5u);
  EXPECT_EQ(b[0].Kind(), JsonKind::Int);
  EXPECT_EQ(b[1].Kind(), JsonKind::Float);
  EXPECT_DOUBLE_EQ(b[1].AsFloat(), 2.5);
  EXPECT_EQ(b[2].AsString(), "x");
  EXPECT_TRUE(b[3].AsBool());
  EXPECT_TRUE(b[4].IsNull());
  EXPECT_TRUE(b[99].IsNull());  // out of range reads as null, never UB
  EXPECT_EQ(root.Find("a")->Find("k")->AsInt(), -3);
  EXPECT_EQ(root.Find("missing"), nullptr);
  EXPECT_FALSE(root.Has("missing"));
  // A whole float counts as an int, a fraction does not.
  EXPECT_TRUE(root.Find("b2")->IsInt());
  EXPECT_EQ(root.Find("b2")->AsInt(), 100);
  EXPECT_FALSE(b[1].IsInt());
}

// Size counts both entries for a, so code that iterates has to expect duplicates even though Find
// returns just the value 2.
TEST(JsonParse, RepeatedKeyFindsTheLastButIterationSeesBoth) {
  auto doc = Parse(R"({"a": 1, "a": 2})", "t.json");
  ASSERT_TRUE(doc.Ok());
  EXPECT_EQ(doc.Root().Find("a")->AsInt(), 2);
  EXPECT_EQ(doc.Root().Size(), 2u);
}

TEST(JsonParse, ErrorsNameFileLineAndColumn) {
  struct Case {
    const char* text;
    const char* prefix;
    const char* why;
  };
  const Case cases[] = {
      {"{\n  \"a\": 1,\n  \"b\": tru\n}",
       "levels/012.json:3:11: syntax error: ", "invalid literal"},
      {"{\"a\": 1,}", "levels/012.json:1:9: syntax error: ", "expected string literal"},
      {"[1, 2", "levels/012.json:1:6: syntax error: ", "unexpected end of input"},
      {"", "levels/012.json:1:1: syntax error: ", "unexpected end of input"},
      {"[1e400]", "levels/012.json:1:", "number overflow"},
  };
  for (const Case& c : cases) {
    auto doc = Parse(c.text, "levels/012.json");
    ASSERT_FALSE(doc.Ok()) << c.text;
    EXPECT_TRUE(doc.Error().starts_with(c.prefix)) << doc.Error();
    EXPECT_NE(doc.Error().find(c.why), std::string::npos) << doc.Error();
    // A failed parse leaves a null root and no half-built tree.
    EXPECT_TRUE(doc.Root().IsNull());
  }
  // A NUL byte after a number: nlohmann would take it as the end of the text.
  auto nul = Parse(std::string_view("[1]\n\0", 5), "x.json");
  EXPECT_FALSE(nul.Ok());
  EXPECT_EQ(nul.Error(), "x.json:2:1: syntax error: NUL byte");
}

// Exactly 256 open brackets pass and the 257th fails, with the error placed on that bracket, here
// column 257.
TEST(JsonParse, DepthIsLimitedWithoutRecursion) {
  std::string ok = std::string(256, '[') + std::string(256, ']');
  EXPECT_TRUE(Parse(ok, "d.json").Ok());

  std::string deep = std::string(257, '[') + std::string(257, ']');
  auto doc = Parse(deep, "d.json");
  ASSERT_FALSE(doc.Ok());
  EXPECT_EQ(doc.Error(), "d.json:1:257: nested deeper than 256 levels");

  // Brackets inside strings do not count.
  std::string quoted = "[\"" + std::string(300, '[') + "\"]";
  EXPECT_TRUE(Parse(quoted, "d.json").Ok());

  // Hostile input stops at the limit at once.
  std::string huge(1'000'000, '[');
  EXPECT_FALSE(Parse(huge, "d.json").Ok());
  // Passing 2 replaces the default limit, so three nested arrays are one too many.
  EXPECT_FALSE(Parse("[[[1]]]", "d.json", 2).Ok());
}

// The first two numbers are the ends of the int64 range and must come back exactly, without
// passing through a double, which cannot hold 9223372036854775807.
TEST(JsonParse, NumbersKeepTheirRange) {
  auto doc = Parse("[9223372036854775807, -9223372036854775808, 18446744073709551615, 3000000000]",
                   "n.json");
  ASSERT_TRUE(doc.Ok());
  const auto& a = doc.Root();
  EXPECT_EQ(a[0].AsInt64(), INT64_MAX);
  EXPECT_EQ(a[1].AsInt64(), INT64_MIN);
  EXPECT_EQ(a[2].Kind(), JsonKind::Float);  // past int64: kept approximately
  // This number is whole, yet IsInt is false because it does not fit int64. That differs from 1e2,
  // which is stored as a float but counts as an int.
  EXPECT_FALSE(a[2].IsInt());
  EXPECT_EQ(a[3].AsInt64(), 3000000000LL);
  // 3000000000 is above 2147483647, so AsInt gives that maximum and does not wrap to a negative
  // number. Callers that must notice the difference need AsInt64 or a range check.
  EXPECT_EQ(a[3].AsInt(), INT32_MAX);  // the unchecked read saturates
}

// The second argument of ParseFile replaces the real path in messages. When it is left out, the
// path itself becomes the source name, as the last case shows.
TEST(JsonParse, FileErrors) {
  auto missing = engine::ParseFile("/nonexistent/dir/x.json", "levels/x.json");
  ASSERT_FALSE(missing.Ok());
  EXPECT_TRUE(missing.Error().starts_with("levels/x.json: cannot open")) << missing.Error();

  auto dir = engine::ParseFile(std::filesystem::temp_directory_path().string(), "tmp");
  EXPECT_FALSE(dir.Ok());
  EXPECT_EQ(dir.Error(), "tmp: is a folder, not a file");

  auto path = std::filesystem::temp_directory_path() / "brawnix_json_parse_file.json";
  { std::ofstream(path) << "{\"a\": [1]}"; }
  // The writing stream lived in a block of its own, so the file is flushed and closed before it is
  // read.
  auto doc = engine::ParseFile(path.string());
  EXPECT_TRUE(doc.Ok()) << doc.Error();
  EXPECT_EQ(doc.SourceName(), path.string());
  std::filesystem::remove(path);
}

}  // namespace

// Only regular files of a bounded size are read: a device never ends, a FIFO would block.
TEST(JsonParse, RefusesWhatIsNotASmallRegularFile) {
  namespace fs = std::filesystem;
  // The process id in the folder name keeps test runs going on at the same time apart. It matters
  // for mkfifo below, which fails if the name already exists.
  fs::path dir = fs::temp_directory_path() / ("brawnix_json_limits_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  { std::ofstream(dir / "big.json") << "[" << std::string(100, ' ') << "]"; }
  // big.json is 100 spaces between two brackets, 102 bytes in all. It is refused at a limit of 64
  // and accepted at 2048, so only the limit decides.
  struct Case {
    std::string path;
    std::size_t limit;
    const char* error;
  } cases[] = {
      {"/dev/zero", engine::kJsonMaxFileBytes, "f.json: not a regular file"},
      {(dir / "fifo").string(), engine::kJsonMaxFileBytes, "f.json: not a regular file"},
      {(dir / "big.json").string(), 64, "f.json: larger than the 64 bytes limit (102 bytes)"},
      {(dir / "big.json").string(), 2048, ""},
  };
  for (const auto& c : cases) {
    auto doc = engine::ParseFile(c.path, "f.json", engine::kJsonMaxDepth, c.limit);
    EXPECT_EQ(doc.Error(), c.error) << c.path;
  }
  // Pins the default limit at 8 * 1024 * 1024 bytes, and checks that a whole number of mebibytes
  // is printed in that unit.
  EXPECT_EQ(engine::ByteSize(engine::kJsonMaxFileBytes), "8 MiB");
  fs::remove_all(dir);
}
