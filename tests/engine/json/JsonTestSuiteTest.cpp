// Every file of the public JSONTestSuite parsing set: y_ must parse, n_ must
// fail, i_ may go either way but must not crash. The files live outside the
// project and are read in place.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/json/JsonParse.h"

namespace fs = std::filesystem;

namespace {

fs::path SuiteDir() {
  if (const char* env = std::getenv("BRAWNIX_JSONTESTSUITE_DIR"); env && *env) return env;
  // The shared test data sits beside the checkout; a checkout elsewhere
  // still finds the workplace's copy.
  fs::path beside =
      fs::path(BRAWNIX_SOURCE_CONTENT_DIR) / ".." / ".." / "shared" / "data" / "jsontestsuite";
  std::error_code ec;
  if (fs::is_directory(beside, ec)) return beside;
  return "/work/shared/data/jsontestsuite";
}

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(JsonTestSuite, AcceptsRejectsAndSurvivesEveryFile) {
  fs::path dir = SuiteDir();
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) GTEST_SKIP() << "no JSONTestSuite at " << dir;

  int y = 0, n = 0, i = 0;
  for (const auto& entry : fs::directory_iterator(dir)) {
    std::string name = entry.path().filename().string();
    if (entry.path().extension() != ".json") continue;
    std::string text = ReadAll(entry.path());
    engine::JsonDocument doc = engine::Parse(text, name);
    if (name.starts_with("y_")) {
      ++y;
      EXPECT_TRUE(doc.Ok()) << name << ": " << doc.Error();
    } else if (name.starts_with("n_")) {
      ++n;
      EXPECT_FALSE(doc.Ok()) << name << " was accepted";
      if (!doc.Ok()) {
        EXPECT_TRUE(doc.Error().starts_with(name + ":")) << doc.Error();
      }
    } else if (name.starts_with("i_")) {
      ++i;  // either outcome is fine; reaching here means no crash
    }
  }
  EXPECT_GT(y, 90);
  EXPECT_GT(n, 180);
  EXPECT_GT(i, 20);
}

// The same tree, kind by kind and in document order (a float's bits included).
std::string Diff(const engine::JsonValue& a, const engine::JsonValue& b, const std::string& at) {
  using engine::JsonKind;
  if (a.Kind() != b.Kind()) return at + ": kinds differ";
  switch (a.Kind()) {
    case JsonKind::Bool:
      return a.AsBool() == b.AsBool() ? "" : at + ": bools differ";
    case JsonKind::Int:
      return a.AsInt64() == b.AsInt64() ? "" : at + ": ints differ";
    case JsonKind::Float:
      return std::bit_cast<std::uint64_t>(a.AsFloat()) ==
                         std::bit_cast<std::uint64_t>(b.AsFloat())
                 ? ""
                 : at + ": floats differ";
    case JsonKind::String:
      return a.AsString() == b.AsString() ? "" : at + ": strings differ";
    case JsonKind::Array:
      if (a.Size() != b.Size()) return at + ": sizes differ";
      for (std::size_t i = 0; i < a.Size(); ++i)
        if (std::string d = Diff(a[i], b[i], at + "[" + std::to_string(i) + "]"); !d.empty())
          return d;
      return "";
    case JsonKind::Object:
      if (a.Size() != b.Size()) return at + ": sizes differ";
      for (std::size_t i = 0; i < a.Size(); ++i) {
        const auto& ma = a.Members()[i];
        const auto& mb = b.Members()[i];
        if (ma.key != mb.key) return at + ": keys differ at " + std::to_string(i);
        if (std::string d = Diff(ma.value, mb.value, at + "." + ma.key); !d.empty()) return d;
      }
      return "";
    case JsonKind::Null:
      return "";
  }
  return "";
}

// The fast path takes only what the full parser takes, and builds the very same tree: every
// file of the suite and every content file.
TEST(JsonTestSuite, FastPathAgreesWithTheFullParser) {
  std::vector<fs::path> files;
  std::error_code ec;
  if (fs::is_directory(SuiteDir(), ec))
    for (const auto& entry : fs::directory_iterator(SuiteDir())) files.push_back(entry.path());
  for (const auto& entry : fs::recursive_directory_iterator(BRAWNIX_SOURCE_CONTENT_DIR))
    if (entry.path().extension() == ".json") files.push_back(entry.path());
  ASSERT_GT(files.size(), 100u);
  int fast = 0;
  for (const fs::path& file : files) {
    const std::string name = file.filename().string();
    const std::string text = ReadAll(file);
    engine::JsonValue root;
    const bool took = engine::ParseWellFormed(text, engine::kJsonMaxDepth, root);
    engine::JsonDocument full = engine::ParseExplained(text, name);
    if (!full.Ok()) {
      EXPECT_FALSE(took) << name << " taken by the fast path only";
      continue;
    }
    // Content and the suite's plain files all take the fast path.
    if (!name.starts_with("i_") && !name.starts_with("y_")) EXPECT_TRUE(took) << file;
    if (!took) continue;
    ++fast;
    EXPECT_EQ(Diff(root, full.Root(), name), "");
  }
  EXPECT_GT(fast, 100);
}

}  // namespace
