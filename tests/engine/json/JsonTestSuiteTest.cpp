// Every file of the public JSONTestSuite parsing set: y_ must parse, n_ must
// fail, i_ may go either way but must not crash. The files live outside the
// project and are read in place.
#include <gtest/gtest.h>

#include <cstdlib>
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

}  // namespace
