#include <sys/stat.h>

#include <chrono>
#include <climits>
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "StoreTestSupport.h"
#include "engine/base/Log.h"
#include "engine/store/PrefsStore.h"

using engine::PrefsStore;
using storetest::ScratchDir;

namespace {

// Every behaviour below holds for the file store and the in-memory one.
class PrefsValues : public ScratchDir, public ::testing::WithParamInterface<bool> {
 protected:
  // A parameter of true gives the file store. The caller owns the result, so it closes at the end
  // of the test body, before TearDown deletes the folder under it.
  std::unique_ptr<PrefsStore> Make() {
    return GetParam() ? PrefsStore::Open(File()) : PrefsStore::OpenInMemory();
  }
};

TEST_P(PrefsValues, ValuesRoundTripExactlyAndMissingKeysGiveDefaults) {
  auto store = Make();
  EXPECT_EQ(store->GetInt("absent", 7), 7);
  EXPECT_EQ(store->GetFloat("absent", 2.5f), 2.5f);
  EXPECT_EQ(store->GetString("absent", "dflt"), "dflt");
  EXPECT_FALSE(store->HasKey("absent"));

  for (int v : {0, -1, 42, INT_MIN, INT_MAX}) {
    store->SetInt("i", v);
    EXPECT_EQ(store->GetInt("i", 5), v);
  }
  // These include the largest finite float, a subnormal near zero and fractions with no exact
  // binary form, so a store that went through short decimal text would lose bits.
  for (float v : {0.1f, -0.0f, 3.4028235e38f, 1e-45f, 1.0f / 3.0f, 123456.789f, -INFINITY}) {
    store->SetFloat("f", v);
    float back = store->GetFloat("f", 5);
    EXPECT_EQ(std::memcmp(&back, &v, sizeof v), 0) << v;  // bit-exact, sign of zero included
  }
  // NaN is unequal even to itself, hence isnan. The default of 1 shows that the NaN was really
  // stored and did not read back as a missing value.
  store->SetFloat("nan", NAN);
  EXPECT_TRUE(std::isnan(store->GetFloat("nan", 1)));

  // The explicit length 10 (3 + 1 + 6) keeps the embedded NUL; without it the string would end at
  // "nul" and the case would test nothing special.
  const std::string texts[] = {"", "plain", "ünïcødé ✓", std::string("nul\0inside", 10),
                               std::string(10000, 'x')};
  for (const auto& t : texts) {
    store->SetString("s", t);
    EXPECT_EQ(store->GetString("s", "d"), t);
  }
  // The empty key is a key like any other.
  store->SetInt("", 9);
  EXPECT_EQ(store->GetInt("", 0), 9);
  EXPECT_TRUE(store->HasKey(""));
}

TEST_P(PrefsValues, WrongTypeReadsGiveTheDefaultAndASetChangesTheType) {
  auto store = Make();
  store->SetInt("k", 3);
  EXPECT_EQ(store->GetFloat("k", -1), -1);
  EXPECT_EQ(store->GetString("k", "d"), "d");
  // Text that looks like a number is still text: the int and float reads below must give the
  // default, not 12.
  store->SetString("k", "12");
  EXPECT_EQ(store->GetInt("k", -1), -1);
  EXPECT_EQ(store->GetFloat("k", -1), -1);
  store->SetFloat("k", 1.0f);
  EXPECT_EQ(store->GetInt("k", -1), -1);
  EXPECT_EQ(store->GetFloat("k", -1), 1.0f);
  EXPECT_EQ(store->GetString("k", "d"), "d");
}

TEST_P(PrefsValues, DeleteKeyAndDeleteAll) {
  auto store = Make();
  store->SetInt("a", 1);
  store->SetString("b", "x");
  store->DeleteKey("a");
  // Deleting an absent key is a no-op and must leave "b" alone.
  store->DeleteKey("never there");
  EXPECT_FALSE(store->HasKey("a"));
  EXPECT_EQ(store->GetInt("a", -1), -1);
  EXPECT_TRUE(store->HasKey("b"));
  store->DeleteAll();
  EXPECT_FALSE(store->HasKey("b"));
  store->SetInt("a", 2);  // still usable afterwards
  EXPECT_EQ(store->GetInt("a"), 2);
}

// A scope that ends without Commit undoes its writes, whether they changed an old key ("a" goes
// back to 1) or made a new one ("b" vanishes).
TEST_P(PrefsValues, ScopeLandsAllOrNothing) {
  auto store = Make();
  store->SetInt("a", 1);
  {
    PrefsStore::Scope scope(*store);
    store->SetInt("a", 2);
    store->SetInt("b", 2);
    EXPECT_EQ(store->GetInt("a"), 2);  // the scope reads its own writes
  }                                    // not committed
  EXPECT_EQ(store->GetInt("a"), 1);
  EXPECT_FALSE(store->HasKey("b"));
  {
    PrefsStore::Scope scope(*store);
    // Set and then deleted in one scope: the later call wins, so after the commit "a" is gone,
    // although it held 1 before.
    store->SetInt("a", 3);
    store->DeleteKey("a");
    store->SetInt("b", 3);
    scope.Commit();
    scope.Commit();  // a second commit is harmless
  }
  EXPECT_FALSE(store->HasKey("a"));
  EXPECT_EQ(store->GetInt("b"), 3);
}

// An inner commit is provisional: it lasts only if the outer scope commits too. An abandoned inner
// scope undoes its own writes and leaves the outer one able to go on and commit.
TEST_P(PrefsValues, NestedScopesJoinTheOuterOne) {
  auto store = Make();
  {
    PrefsStore::Scope outer(*store);
    {
      PrefsStore::Scope inner(*store);
      store->SetInt("inner", 1);
      inner.Commit();
    }
    store->SetInt("outer", 1);
  }  // the outer scope rolls back the committed inner one with it
  EXPECT_FALSE(store->HasKey("inner"));
  EXPECT_FALSE(store->HasKey("outer"));
  {
    PrefsStore::Scope outer(*store);
    store->SetInt("outer", 2);
    {
      PrefsStore::Scope inner(*store);
      store->SetInt("inner", 2);
    }  // abandoned: only its own write is undone
    store->SetInt("after", 2);
    outer.Commit();
  }
  EXPECT_EQ(store->GetInt("outer"), 2);
  EXPECT_EQ(store->GetInt("after"), 2);
  EXPECT_FALSE(store->HasKey("inner"));
}

// The suffix makes names such as ".../File". ScratchDir turns the slash into an underscore, so
// each variant gets a single folder of its own.
INSTANTIATE_TEST_SUITE_P(Stores, PrefsValues, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "File" : "Memory"; });

using PrefsFile = ScratchDir;

TEST_F(PrefsFile, ReopenKeepsEveryCommittedValue) {
  {
    auto store = PrefsStore::Open(File());
    EXPECT_EQ(store->Path(), File());
    store->SetInt("level", 12);
    store->SetFloat("coin", 0.1f);
    store->SetString("time", "2026-12-23 06:05:04");
    PrefsStore::Scope scope(*store);
    store->SetInt("a", 5);
    scope.Commit();
    // The first scope is committed but still alive here. Locals go in reverse order, so this one
    // ends uncommitted first, then the committed one, then the store.
    PrefsStore::Scope open(*store);
    store->SetInt("lost", 1);  // the store closes under an open scope: rolled back
  }
  // Capturing starts before the reopen, so a warning logged by Open itself would count.
  engine::LogCapture log;
  auto store = PrefsStore::Open(File());
  EXPECT_EQ(store->GetInt("level"), 12);
  EXPECT_EQ(store->GetFloat("coin"), 0.1f);
  EXPECT_EQ(store->GetString("time"), "2026-12-23 06:05:04");
  EXPECT_EQ(store->GetInt("a"), 5);
  EXPECT_FALSE(store->HasKey("lost"));
  EXPECT_EQ(log.Count(engine::LogLevel::Warning) + log.Count(engine::LogLevel::Error), 0u);
}

// The prefix "prefs.db" also matches the backups and journals beside the store, so each of them
// must have mode 0600 too. The check runs while the store is open, when journals may exist.
TEST_F(PrefsFile, FilesAreOnlyForTheUserAndBackupsKeepDifferentAges) {
  auto openAndSet = [&](int i) {
    auto store = PrefsStore::Open(File());
    store->SetInt("open", i);
    for (const auto& name : Named("prefs.db")) {
      struct stat st {};
      ASSERT_EQ(::stat((Dir() / name).c_str(), &st), 0);
      EXPECT_EQ(st.st_mode & 0777, 0600u) << name;
    }
  };
  // The value each backup holds: what the open before its copy had written.
  auto backups = [&] {
    std::vector<int> seen;
    for (int i = 1; i <= 3; ++i) {
      // Reading a copy keeps the backup itself untouched: opening a store has side effects, such
      // as making backups under that store's own name. The temporary store on the next statement
      // closes at its semicolon, before the next copy overwrites the file.
      std::filesystem::copy_file(File("prefs.db.bak" + std::to_string(i)), File("copy.db"),
                                 std::filesystem::copy_options::overwrite_existing);
      seen.push_back(PrefsStore::Open(File("copy.db"))->GetInt("open"));
    }
    return seen;
  };
  // Sets a backup's modification time into the past, which is what rotation goes by, so no test
  // has to wait a day.
  auto age = [&](const char* name, std::chrono::hours hours) {
    std::filesystem::last_write_time(File(name),
                                     std::filesystem::file_time_type::clock::now() - hours);
  };
  // No open writes 0, so a 0 read from a backup means the key was absent: that copy was taken
  // before the first write. Open 2 saves 1, open 3 saves 2, and so on until open 5 saves 4 in
  // .bak1.
  for (int i = 1; i <= 5; ++i) openAndSet(i);
  EXPECT_EQ(Named("prefs.db.bak").size(), 3u);
  // The first opens fill the three; from then on, launches within a day replace only .bak1.
  EXPECT_EQ(backups(), (std::vector<int>{4, 1, 0}));
  age("prefs.db.bak2", std::chrono::hours(25));
  openAndSet(6);  // .bak2 was kept a day: the previous .bak1 takes its place
  EXPECT_EQ(backups(), (std::vector<int>{5, 4, 0}));
  openAndSet(7);
  EXPECT_EQ(backups(), (std::vector<int>{6, 4, 0}));
  age("prefs.db.bak3", std::chrono::hours(24 * 7 + 1));
  // .bak2 has not been aged again, yet it moves as well: 6 goes to .bak2, 4 to .bak3, and the old
  // 0 drops out.
  openAndSet(8);  // .bak3 was kept a week: everything moves down one
  EXPECT_EQ(backups(), (std::vector<int>{7, 6, 4}));
}

// After three opens .bak1 holds 2 and .bak2 holds 1. Ageing .bak2 by 25 hours makes it due for
// replacement; without that it would stay put anyway and the test would prove nothing about the
// damage.
TEST_F(PrefsFile, ADamagedBackupNeverMovesDown) {
  for (int i = 1; i <= 3; ++i) PrefsStore::Open(File())->SetInt("open", i);
  auto bytes = storetest::ReadAll(File("prefs.db.bak1"));
  for (std::size_t i = 0; i < 16; ++i) bytes[i] = 'x';
  storetest::WriteAll(File("prefs.db.bak1"), bytes);
  std::filesystem::last_write_time(
      File("prefs.db.bak2"),
      std::filesystem::file_time_type::clock::now() - std::chrono::hours(25));
  // The temporary store closes at once; the open alone triggers the rotation under test.
  PrefsStore::Open(File());
  std::filesystem::copy_file(File("prefs.db.bak2"), File("copy.db"));
  EXPECT_EQ(PrefsStore::Open(File("copy.db"))->GetInt("open"), 1);  // kept, not the bad copy
}

TEST_F(PrefsFile, FallsBackToMemoryWhenTheFolderCannotBeMade) {
  // A regular file in the middle of the path makes creating the folder fail even for root, which a
  // permission change would not.
  storetest::WriteAll(File("plain-file"), {'x'});
  engine::LogCapture log;
  auto store = PrefsStore::Open(File("plain-file") / "sub" / "prefs.db");
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u);
  EXPECT_TRUE(log.Contains("kept in memory"));
  EXPECT_TRUE(store->Path().empty());
  store->SetInt("still", 1);
  EXPECT_EQ(store->GetInt("still"), 1);
}

TEST(PrefsService, DefaultsToMemoryAndNullInstallsAFreshOne) {
  engine::Prefs().SetInt("svc", 4);
  EXPECT_EQ(engine::Prefs().GetInt("svc"), 4);
  engine::SetPrefs(nullptr);
  EXPECT_FALSE(engine::Prefs().HasKey("svc"));
  // The installed object stays (a world's services may hold it) and takes over the new store.
  PrefsStore& installed = engine::Prefs();
  auto mine = PrefsStore::OpenInMemory();
  mine->SetInt("mine", 7);
  engine::SetPrefs(std::move(mine));
  EXPECT_EQ(&engine::Prefs(), &installed);
  EXPECT_EQ(engine::Prefs().GetInt("mine"), 7);
  engine::SetPrefs(nullptr);
  EXPECT_FALSE(engine::Prefs().HasKey("mine"));
}

}  // namespace
