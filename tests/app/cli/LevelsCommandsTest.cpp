// The level tools as a user runs them: exit codes, what goes to stdout.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/Processes.h"

namespace fs = std::filesystem;

namespace {
using Result = testsupport::ProcessEnd;

Result Brawnix(const std::string& args) {
  return testsupport::RunCommand(testsupport::Quoted(BRAWNIX_BIN) + " " + args);
}

std::string Content(const char* rel) { return std::string(BRAWNIX_SOURCE_CONTENT_DIR) + "/" + rel; }
}  // namespace

// The keys are matched letter by letter as the tool prints them, "SouldId" included.
TEST(LevelsCommands, ShowPrintsTheFullFormOrFailsOnABrokenFile) {
  Result ok = Brawnix("levels show " + Content("levels/001.json"));
  EXPECT_EQ(ok.code, 0);
  for (const char* key : {"\"Castles\"", "\"floors\"", "\"isDoorLocked\"", "\"souls\"", "\"type\"",
                          "\"stat\"", "\"SouldId\"", "\"operation\"", "\"PositionIndex\"",
                          "\"PlayerStat\"", "\"WeaponStat\"", "\"Quest\""})
    EXPECT_NE(ok.out.find(key), std::string::npos) << key;

  Result bad = Brawnix(std::string("levels show ") + BRAWNIX_TEST_DATA + "/bad_cell.json");
  EXPECT_NE(bad.code, 0);
  // A failed command must leave stdout empty, so that a pipe never receives part of a level.
  EXPECT_TRUE(bad.out.empty());
}

TEST(LevelsCommands, CheckPassesTheShippedLevelsAndFailsOnABrokenOne) {
  Result shipped = Brawnix("levels check --json --no-variants");
  EXPECT_EQ(shipped.code, 0);
  // Without this check, an output with no levels in it would pass the next one.
  EXPECT_NE(shipped.out.find("\"winnable\":true"), std::string::npos);
  EXPECT_EQ(shipped.out.find("\"winnable\":false"), std::string::npos);

  fs::path dir = fs::temp_directory_path() / ("brawnix_cli_" + std::to_string(getpid()));
  fs::create_directories(dir);
  // copy_file throws if the target already exists, so the folder must not hold files from an
  // earlier run.
  fs::copy_file(Content("levels/001.json"), dir / "a.json");
  fs::copy_file(std::string(BRAWNIX_TEST_DATA) + "/syntax_error.json", dir / "b.json");
  Result mixed = Brawnix("levels check --json --no-variants " + dir.string());
  EXPECT_NE(mixed.code, 0);
  // The good file must still get its own result beside the broken one, whose record carries an
  // error in place of the quest.
  EXPECT_NE(mixed.out.find("a.json\",\"quest\""), std::string::npos) << mixed.out;
  EXPECT_NE(mixed.out.find("b.json\",\"error\""), std::string::npos) << mixed.out;
  fs::remove_all(dir);
}

// The catalogue the game builds holds no level a player cannot win, for any seed; the plain
// re-rolls of the generator alone are only measured.
TEST(LevelsCommands, CheckFindsEveryCatalogueVariantWinnable) {
  for (const char* seed : {"1", "7", "12", "2026"}) {
    Result r = Brawnix(std::string("levels check --seed ") + seed);
    EXPECT_EQ(r.code, 0) << "seed " << seed;
    // Both totals are fixed text: adding or removing levels means updating them, even when every
    // variant stays winnable.
    EXPECT_NE(r.out.find("catalogue: 323 levels"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("variants: 273 of 273 stay winnable (100.0%); "), std::string::npos)
        << "seed " << seed << "\n"
        << r.out.substr(r.out.size() > 300 ? r.out.size() - 300 : 0);
  }
  Result plain = Brawnix("levels check --seed 1 --plain-variants");
  EXPECT_EQ(plain.code, 0);
  EXPECT_EQ(plain.out.find("re-rolled to stay winnable"), std::string::npos);
}

// The variants come from the game's own scene: a content folder whose battlefield scene is
// missing cannot make them, and the check says so instead of passing on nothing.
TEST(LevelsCommands, CheckFailsWhenTheGamesCatalogueCannotBeMade) {
  fs::path dir = fs::temp_directory_path() / ("brawnix_cli_noscene_" + std::to_string(getpid()));
  fs::create_directories(dir);
  fs::copy(Content("levels"), dir / "levels");
  Result r = Brawnix("levels check --content " + dir.string());
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(Brawnix("levels check --no-variants --content " + dir.string()).code, 0);
  fs::remove_all(dir);
}

TEST(LevelsCommands, GenerateRepeatsWithASeedWhereverTheSeedIsGiven) {
  Result a = Brawnix("levels generate --level 20 --count 3 --seed 11");
  Result b = Brawnix("--seed 11 levels generate --level 20 --count 3");
  EXPECT_EQ(a.code, 0);
  // Equal texts alone could be two empty ones; the exit code above and the line count below rule
  // that out.
  EXPECT_EQ(a.out, b.out);
  int lines = 0;
  for (char c : a.out) lines += c == '\n';
  // One line for each generated level, so --count 3 gives 3.
  EXPECT_EQ(lines, 3);
  EXPECT_EQ(Brawnix("levels generate --level 20 --templates 3,1,2,2").code, 2);
}
