// What the store does against damage a disk or another launch can cause: flipped bytes, a
// second game on the same folder, a link in place of the file, a file from the previous release.
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <csignal>
#include <cstdio>
#include <functional>
#include <string>

#include "StoreTestSupport.h"
#include "engine/base/Log.h"
#include "engine/store/PrefsStore.h"
#include "support/Processes.h"

namespace fs = std::filesystem;
using engine::LogCapture;
using engine::LogLevel;
using engine::PrefsStore;
using storetest::ReadAll;
using storetest::WriteAll;

namespace {

void Exec(const fs::path& file, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
      << (error ? error : "");
  sqlite3_free(error);
  sqlite3_close(db);
}

class PrefsIntegrity : public storetest::ScratchDir {
 protected:
  // The sweep opens the store a thousand times: in memory-backed files when the system has
  // them, since every open syncs to disk and durability is not what is tested here.
  fs::path Base() const override {
    std::error_code ec;
    return fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : ScratchDir::Base();
  }
  void WriteValues(PrefsStore& store) {
    store.SetInt("CurrentLevel", 12);
    store.SetFloat("Coins", 1234.5f);
    store.SetString("Name", "Ada");
  }
  // Every value as written, and present.
  void ExpectValues(PrefsStore& store) {
    EXPECT_EQ(store.GetInt("CurrentLevel", -1), 12);
    EXPECT_EQ(store.GetFloat("Coins", -1), 1234.5f);
    EXPECT_EQ(store.GetString("Name", "?"), "Ada");
  }
  // A store holding the values, with a backup that holds them too; the page size kept small
  // so a sweep over every byte stays short.
  std::vector<char> SmallSaveWithBackup() {
    WriteValues(*PrefsStore::Open(File()));
    Exec(File(), "PRAGMA journal_mode=DELETE; PRAGMA page_size=512; VACUUM;");
    PrefsStore::Open(File());  // checks it and makes it .bak1
    Exec(File(), "PRAGMA journal_mode=DELETE;");
    return ReadAll(File());
  }
};

// Every byte of a small save file flipped in turn: the damage is found and the backup restored,
// or the byte did not matter; a value never silently changes.
TEST_F(PrefsIntegrity, EveryFlippedByteIsCaughtOrHarmless) {
  const std::vector<char> good = SmallSaveWithBackup();
  const std::vector<char> backup = ReadAll(File("prefs.db.bak1"));
  ASSERT_LE(good.size(), 4096u);
  int restored = 0, harmless = 0;
  for (std::size_t at = 0; at < good.size(); ++at) {
    SCOPED_TRACE("byte " + std::to_string(at));
    for (const auto& name : Named("prefs.db")) fs::remove_all(Dir() / name);
    std::vector<char> flipped = good;
    flipped[at] = static_cast<char>(~flipped[at]);
    WriteAll(File(), flipped);
    WriteAll(File("prefs.db.bak1"), backup);
    LogCapture log;
    auto store = PrefsStore::Open(File());
    ExpectValues(*store);
    EXPECT_EQ(store->Path(), File());
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
    if (HasFailure())
      for (const auto& line : log.Lines()) ADD_FAILURE() << line.text;
    (log.Contains("restored from") ? restored : harmless)++;
    if (HasFailure()) break;
  }
  std::printf("flipped %zu bytes: %d detected and restored, %d harmless\n", good.size(), restored,
              harmless);
  EXPECT_GT(restored, 0);
}

TEST_F(PrefsIntegrity, AChangedRowIsFoundOnReadAndTheBackupRestored) {
  WriteValues(*PrefsStore::Open(File()));
  auto store = PrefsStore::Open(File());  // .bak1 holds the values
  store->SetInt("Later", 1);
  // Another writer changes a value behind the store's back, without its checksum.
  Exec(File(), "UPDATE prefs SET value = 99 WHERE key = 'CurrentLevel'");
  LogCapture log;
  EXPECT_EQ(store->GetInt("CurrentLevel"), 12);
  EXPECT_TRUE(log.Contains("\"CurrentLevel\" fails its check")) << log.Lines().at(0).text;
  EXPECT_EQ(storetest::RestoredKeys(log),
            (std::map<std::string, std::string>{{"CurrentLevel", File("prefs.db.bak1").string()}}));
  ExpectValues(*store);
  EXPECT_EQ(store->GetInt("Later"), 1);  // written after the backup, and sound: kept
  store->SetInt("After", 2);
  EXPECT_EQ(store->GetInt("After"), 2);
  store.reset();
  // The damaged file is kept aside; the next open finds a sound store.
  int setAside = 0;
  for (const auto& n : Named("prefs.db.broken-"))
    setAside += !n.ends_with("-wal") && !n.ends_with("-shm");
  EXPECT_EQ(setAside, 1);
  LogCapture quiet;
  EXPECT_EQ(PrefsStore::Open(File())->GetInt("After"), 2);
  EXPECT_EQ(quiet.Lines().size(), 0u);
}

TEST_F(PrefsIntegrity, AChangedRowInsideATransactionIsRecoveredWhenItEnds) {
  WriteValues(*PrefsStore::Open(File()));
  auto store = PrefsStore::Open(File());
  Exec(File(), "UPDATE prefs SET value = 'Eve' WHERE key = 'Name'");
  LogCapture log;
  {
    PrefsStore::Scope scope(*store);
    EXPECT_EQ(store->GetString("Name", "none"), "none");
    scope.Commit();
  }
  EXPECT_TRUE(log.Contains("\"Name\" fails its check"));
  ExpectValues(*store);
}

TEST_F(PrefsIntegrity, ADamagedRowAtOpenNamesTheKeyAndSkipsABackupThatFailsToo) {
  WriteValues(*PrefsStore::Open(File()));
  // A backup is taken only when something changed since the last one.
  PrefsStore::Open(File())->SetInt("Visits", 1);
  PrefsStore::Open(File());  // .bak1 and .bak2 hold the values
  Exec(File(), "UPDATE prefs SET kind = 2 WHERE key = 'CurrentLevel'");
  Exec(File("prefs.db.bak1"), "UPDATE prefs SET key = 'CurrdntLevel' WHERE key = 'CurrentLevel'");
  LogCapture log;
  auto store = PrefsStore::Open(File());
  ExpectValues(*store);
  EXPECT_TRUE(log.Contains("\"CurrentLevel\" fails its check"));
  EXPECT_TRUE(log.Contains("prefs.db.bak1 is damaged (the value of \"CurrdntLevel\" fails"));
  EXPECT_TRUE(log.Contains("restored from " + File("prefs.db.bak2").string()));
}

// A second launch on the same data folder is refused while the first runs; afterwards it opens.
TEST_F(PrefsIntegrity, OneGamePerDataFolder) {
  std::string error;
  auto first = PrefsStore::Open(File(), error);
  ASSERT_TRUE(first);
  EXPECT_EQ(error, "");
  first->SetInt("v", 1);
  const auto backups = ReadAll(File("prefs.db.bak1"));

  // Another process, as a second launch would be.
  testsupport::ProcessEnd second = testsupport::RunInChild([&] {
    std::string busy;
    auto store = PrefsStore::Open(File(), busy);
    return !store && busy == "the game is already running with the data folder " + Dir().string()
               ? 0
               : 1;
  });
  EXPECT_EQ(second.code, 0);
  // The same holds within one process, and nothing was touched meanwhile.
  auto again = PrefsStore::Open(File(), error);
  EXPECT_FALSE(again);
  EXPECT_NE(error.find("already running"), std::string::npos);
  EXPECT_EQ(ReadAll(File("prefs.db.bak1")), backups);
  EXPECT_EQ(first->GetInt("v"), 1);

  first.reset();
  auto later = PrefsStore::Open(File(), error);
  ASSERT_TRUE(later);
  EXPECT_EQ(later->GetInt("v"), 1);
  // No temporary file is left behind by either.
  for (const auto& name : Named("prefs.db"))
    EXPECT_TRUE(name == "prefs.db" || name == "prefs.db.lock" || name.starts_with("prefs.db.bak") ||
                name.ends_with("-wal") || name.ends_with("-shm"))
        << name;
}

// Whatever sits where the lock belongs, the lock still works: a second open is refused, and
// nothing outside the folder is touched.
TEST_F(PrefsIntegrity, ALockThatIsNoFileIsReplacedAndStillKeepsOneGame) {
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> make;
  };
  const Case cases[] = {
      {"folder", [](const fs::path& p) { fs::create_directories(p / "inside"); }},
      {"link to a device", [](const fs::path& p) { fs::create_symlink("/dev/null", p); }},
      {"dangling link", [](const fs::path& p) { fs::create_symlink(p.string() + "-nowhere", p); }},
      {"FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& n : Named("prefs.db")) fs::remove_all(Dir() / n);
    c.make(File("prefs.db.lock"));
    LogCapture log;
    std::string error;
    auto first = PrefsStore::Open(File(), error);
    ASSERT_TRUE(first) << error;
    EXPECT_EQ(first->Path(), File());
    EXPECT_TRUE(log.Contains("The lock " + File("prefs.db.lock").string() + " was"));
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(File("prefs.db.lock"))));
    auto second = PrefsStore::Open(File(), error);
    EXPECT_FALSE(second);
    EXPECT_NE(error.find("already running"), std::string::npos);
    EXPECT_FALSE(fs::exists(File("prefs.db.lock-nowhere")));
  }
  EXPECT_TRUE(fs::exists("/dev/null"));
}

TEST_F(PrefsIntegrity, ALinkAtTheStoreIsNeverFollowed) {
  fs::path outside = Dir() / "elsewhere";
  fs::create_directories(outside);
  WriteAll(outside / "notes.txt", {'k', 'e', 'e', 'p'});
  ::chmod((outside / "notes.txt").c_str(), 0644);
  fs::create_directories(Dir() / "data");
  fs::create_symlink(outside / "notes.txt", Dir() / "data" / "prefs.db");

  LogCapture log;
  auto store = PrefsStore::Open(Dir() / "data" / "prefs.db");
  store->SetInt("v", 1);
  struct stat st {};
  ASSERT_EQ(::stat((outside / "notes.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u);
  EXPECT_EQ(ReadAll(outside / "notes.txt"), (std::vector<char>{'k', 'e', 'e', 'p'}));
  EXPECT_TRUE(log.Contains("a symbolic link"));
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(Dir() / "data" / "prefs.db")));
  EXPECT_EQ(store->GetInt("v"), 1);
}

// A file of the previous release (no checksums) keeps its values and is upgraded in place.
TEST_F(PrefsIntegrity, APreviousReleaseFileIsUpgradedInPlace) {
  Exec(
      File(),
      "PRAGMA application_id=1114795640; PRAGMA user_version=1; PRAGMA journal_mode=WAL;"
      "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) "
      "WITHOUT ROWID;"
      "INSERT INTO prefs VALUES('CurrentLevel', 1, 12), ('Coins', 2, 1234.5), ('Name', 3, 'Ada');");
  ::chmod(File().c_str(), 0600);
  {
    LogCapture log;
    auto store = PrefsStore::Open(File());
    ExpectValues(*store);
    EXPECT_TRUE(log.Contains("upgraded to schema 2"));
    EXPECT_EQ(log.Count(LogLevel::Warning) + log.Count(LogLevel::Error), 0u);
  }
  LogCapture log;
  auto store = PrefsStore::Open(File());
  ExpectValues(*store);
  EXPECT_EQ(log.Lines().size(), 0u);
}

}  // namespace

namespace {

// As good as a full disk for this process: files cannot grow past `bytes`.
void LimitFileSizes(rlim_t bytes) {
  ::signal(SIGXFSZ, SIG_IGN);
  rlimit limit{bytes, bytes};
  ::setrlimit(RLIMIT_FSIZE, &limit);
}

// A write that fails says why (here the file size limit; a full disk says "the disk is full"),
// never that the file is unreadable or the backup unusable.
TEST_F(PrefsIntegrity, AFailedWriteSaysWhatFailed) {
  {
    auto store = PrefsStore::Open(File());
    WriteValues(*store);
  }
  PrefsStore::Open(File());  // .bak1 holds the values
  storetest::WriteAll(File(), std::vector<char>(4096, 'x'));
  testsupport::ProcessEnd child = testsupport::RunInChild([&] {
    LimitFileSizes(4096);
    LogCapture log;
    auto store = PrefsStore::Open(File());
    // SQLite keeps the system's reason only for some of its calls.
    bool ok = log.Contains("restored from " + File("prefs.db.bak1").string()) &&
              log.Contains("disk I/O error") && !log.Contains("unusable") &&
              !log.Contains("unreadable") && store->Path().empty();
    if (!ok)
      for (const auto& line : log.Lines()) std::fprintf(stderr, "%s\n", line.text.c_str());
    return ok ? 0 : 1;
  });
  EXPECT_EQ(child.code, 0);
  // Room again: the backup comes back.
  LogCapture log;
  ExpectValues(*PrefsStore::Open(File()));
  EXPECT_TRUE(log.Contains("restored from"));
}

}  // namespace
