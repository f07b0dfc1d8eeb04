/*
 * Checks the ads journal as a file that outlives the run that wrote it. Records go in through
 * Append and come back through Read, with raw text written in between to imitate damage. Each new
 * AdsJournal on the same path stands for another run of the game, and the inner scopes end one
 * writer before the file is read or the next one opens it.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "game/services/AdsJournal.h"

using game::AdsJournal;
using game::AdsRecord;

namespace {

class JournalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/brawnix-journal-XXXXXX";
    // mkdtemp writes the final name over the X characters, so the template has to be a writable
    // array and not a string literal.
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    folder = tmpl;
    path = folder + "/ads.jsonl";
  }
  void TearDown() override {
    // With an error code passed in, a failed clean-up is not thrown out of the teardown.
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }
  static AdsRecord Revenue(double value, std::string unit) {
    AdsRecord r;
    r.time = AdsJournal::NowUtc();
    r.kind = "revenue";
    r.unitId = std::move(unit);
    // The quotes inside the name must be escaped in the file, or the line would not parse when
    // read back.
    r.network = "Net \"quoted\"";
    r.placement = "inter_default";
    r.revenue = value;
    r.currency = "USD";
    return r;
  }
  // Goes round the journal and adds no newline of its own, so the text can end in the middle of a
  // line.
  void AppendRaw(const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::app);
    out << text;
  }
  std::string folder, path;
};

}  // namespace

TEST_F(JournalTest, RecordsReadBackWithEveryField) {
  {
    AdsJournal j(path);
    std::string error;
    ASSERT_TRUE(j.Append(Revenue(0.0125, "0123456789abcdef"), error)) << error;
    AdsRecord e;
    e.time = AdsJournal::NowUtc();
    e.kind = "event";
    e.token = "RewardAll";
    ASSERT_TRUE(j.Append(e, error)) << error;
  }
  auto got = AdsJournal::Read(path);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].kind, "revenue");
  EXPECT_EQ(got[0].unitId, "0123456789abcdef");
  EXPECT_EQ(got[0].network, "Net \"quoted\"");
  EXPECT_EQ(got[0].placement, "inter_default");
  EXPECT_DOUBLE_EQ(got[0].revenue, 0.0125);
  EXPECT_EQ(got[0].currency, "USD");
  EXPECT_EQ(got[1].token, "RewardAll");
  // Ten characters of date, the T, eight of time and the Z make 20.
  EXPECT_EQ(got[1].time.size(), 20u);  // 2026-12-25T01:50:00Z
  EXPECT_EQ(got[1].time.back(), 'Z');
}

// A crash can leave half a line at the end: readers skip it, and the next
// run's first record starts on a line of its own instead of gluing onto it.
TEST_F(JournalTest, ATornLastLineIsSkippedAndNeverSwallowsTheNext) {
  {
    AdsJournal j(path);
    std::string error;
    ASSERT_TRUE(j.Append(Revenue(0.01, "aaaaaaaaaaaaaaaa"), error));
  }
  std::string torn = AdsJournal::ToLine(Revenue(0.02, "bbbbbbbbbbbbbbbb"));
  // The first half of a real line, with no newline behind it, is what a crash during a write would
  // leave.
  AppendRaw(torn.substr(0, torn.size() / 2));
  ASSERT_EQ(AdsJournal::Read(path).size(), 1u);

  {
    AdsJournal j(path);
    std::string error;
    ASSERT_TRUE(j.Append(Revenue(0.03, "cccccccccccccccc"), error));
  }
  auto got = AdsJournal::Read(path);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].unitId, "aaaaaaaaaaaaaaaa");
  EXPECT_EQ(got[1].unitId, "cccccccccccccccc");

  // A whole line that is not a record is skipped too; the rest still reads.
  AppendRaw("{\"kind\": 3}\nnot json\n");
  {
    AdsJournal j(path);
    std::string error;
    ASSERT_TRUE(j.Append(Revenue(0.04, "dddddddddddddddd"), error));
  }
  // The three are the a, c and d records; the torn b line and the two bad lines are passed over.
  EXPECT_EQ(AdsJournal::Read(path).size(), 3u);
}

TEST_F(JournalTest, AnUnwritableFolderIsAnErrorNotACrash) {
  // The parent folder does not exist and Append is not expected to create it. Reading the same
  // path gives an empty list and no error.
  AdsJournal j(folder + "/missing/ads.jsonl");
  std::string error;
  EXPECT_FALSE(j.Append(Revenue(0.01, "aaaaaaaaaaaaaaaa"), error));
  EXPECT_NE(error.find("cannot open"), std::string::npos) << error;
  EXPECT_TRUE(AdsJournal::Read(folder + "/missing/ads.jsonl").empty());
}
