// Opening the store only to look (the data tool): it reads what the game saved, including what
// a running game has not checkpointed yet, and leaves every file as it found it.
#include "StoreTestSupport.h"
#include "engine/base/Log.h"
#include "engine/store/PrefsStore.h"

using engine::PrefsStore;

namespace {

using PrefsLookOnly = storetest::ScratchDir;

TEST_F(PrefsLookOnly, ReadsAClosedStoreAndChangesNoFile) {
  {
    auto store = PrefsStore::Open(File());
    store->SetInt("CurrentLevel", 7);
    store->SetFloat("Coin", 12.5f);
    store->SetString("FreeSpinTime", "2026-12-23 06:05:04 +0100");
  }
  // Taken after the block above has closed the writing store, so later differences can only come
  // from the read-only open.
  auto before = storetest::ReadAll(File());
  auto names = Named("");
  std::string reason;
  {
    engine::LogCapture log;
    auto store = PrefsStore::OpenReadOnly(File(), reason);
    ASSERT_NE(store, nullptr) << reason;
    EXPECT_EQ(store->GetInt("CurrentLevel"), 7);
    EXPECT_EQ(store->GetFloat("Coin"), 12.5f);
    EXPECT_EQ(store->GetString("FreeSpinTime"), "2026-12-23 06:05:04 +0100");
    store->SetInt("CurrentLevel", 1);  // refused
    EXPECT_EQ(store->GetInt("CurrentLevel"), 7);
  }
  // Compared once the read-only store is closed, so anything done on closing is covered too.
  EXPECT_EQ(storetest::ReadAll(File()), before);
  EXPECT_EQ(Named(""), names);  // no -wal or -shm left behind, no backup made
}

TEST_F(PrefsLookOnly, SeesWhatARunningGameHasWritten) {
  auto game = PrefsStore::Open(File());
  game->SetInt("Gem", 3);
  std::string reason;
  auto look = PrefsStore::OpenReadOnly(File(), reason);
  ASSERT_NE(look, nullptr) << reason;
  EXPECT_EQ(look->GetInt("Gem"), 3);
  // Written after the reader opened, so a reader that kept a copy from its opening would still
  // return 3.
  game->SetInt("Gem", 4);
  EXPECT_EQ(look->GetInt("Gem"), 4);
}

// Each bad file must yield no store and a non-empty reason, and its bytes must be the same after
// the attempt.
TEST_F(PrefsLookOnly, BadFilesGiveAReasonAndStayAsTheyAre) {
  struct Case {
    const char* name;
    std::vector<char> bytes;
    const char* reason;
  };
  {
    auto store = PrefsStore::Open(File("good.db"));
    store->SetInt("a", 1);
  }
  std::vector<char> good = storetest::ReadAll(File("good.db"));
  std::vector<char> flipped = good;
  // SQLite keeps this id in header bytes 68 to 71. Changing one bit leaves a well-formed database
  // that carries a different id, so the refusal has to come from checking the id and not from a
  // parsing error.
  flipped[68] ^= 0x01;  // the application id
  // Keeps the first 4096 bytes and 100 more, so the header is intact and the damage is that the
  // file ends too early.
  std::vector<char> torn(good.begin(), good.begin() + 4096 + 100);
  const Case cases[] = {
      {"empty.db", {}, "empty file"},
      {"text.db", std::vector<char>(200, 'x'), "not a database"},
      {"foreign.db", flipped, "not a store of this game"},
      {"torn.db", torn, ""},
  };
  for (const Case& c : cases) {
    storetest::WriteAll(File(c.name), c.bytes);
    std::string reason;
    EXPECT_EQ(PrefsStore::OpenReadOnly(File(c.name), reason), nullptr) << c.name;
    EXPECT_NE(reason.find(c.reason), std::string::npos) << c.name << ": " << reason;
    EXPECT_FALSE(reason.empty()) << c.name;
    EXPECT_EQ(storetest::ReadAll(File(c.name)), c.bytes) << c.name;
  }
  std::string reason;
  EXPECT_EQ(PrefsStore::OpenReadOnly(File("missing.db"), reason), nullptr);
  EXPECT_EQ(reason, "no such file");
  // An ordinary SQLite open creates a file that isn't there; looking must not.
  EXPECT_FALSE(std::filesystem::exists(File("missing.db")));
}

}  // namespace
