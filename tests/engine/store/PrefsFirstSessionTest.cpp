// A first session's save against damage: backups taken when the game asks (after the first
// level, at a clean shutdown), and a sweep of one flipped bit at every byte of the file.
#include <sqlite3.h>

#include <map>
#include <set>
#include <string>

#include "StoreTestSupport.h"
#include "engine/base/Log.h"
#include "engine/store/PrefsStore.h"

namespace fs = std::filesystem;
using engine::LogCapture;
using engine::LogLevel;
using engine::PrefsStore;
using storetest::ReadAll;
using storetest::WriteAll;

namespace {

// What a first session leaves: level 1 won (now on 2), its 100 coins, the first-play flag
// cleared and the default pieces worn.
void PlayFirstSession(PrefsStore& store, int level, float coins) {
  PrefsStore::Scope scope(store);
  store.SetInt("CurrentLevel", level);
  store.SetFloat("Coin", coins);
  store.SetInt("FirstPlayGame", 0);
  for (const char* part : {"HEAD", "SKIN", "COSTUME", "WEAPON"})
    store.SetInt(std::string("Used_Skin_") + part + "_0", 1);
  scope.Commit();
}

// Every row as SQLite itself reads it, checksum included, without the store's checks: one
// lookup per key, so a bad page elsewhere does not hide a row.
std::map<std::string, std::string> RawRows(const fs::path& file,
                                           const std::set<std::string>& keys) {
  std::map<std::string, std::string> rows;
  sqlite3* db = nullptr;
  std::string uri = "file:" + file.string() + "?immutable=1";
  if (sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) ==
      SQLITE_OK) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT kind, quote(value), sum FROM prefs WHERE key = ?1", -1, &s,
                           nullptr) == SQLITE_OK) {
      for (const std::string& key : keys) {
        sqlite3_bind_text(s, 1, key.c_str(), -1, SQLITE_STATIC);
        if (sqlite3_step(s) == SQLITE_ROW) {
          std::string row;
          for (int c = 0; c < 3; ++c) {
            const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, c));
            row += std::string(t ? t : "") + "|";
          }
          rows[key] = row;
        }
        sqlite3_reset(s);
      }
    }
    sqlite3_finalize(s);
  }
  sqlite3_close(db);
  return rows;
}

class PrefsFirstSession : public storetest::ScratchDir {
 protected:
  // Thousands of opens: in memory-backed files when the system has them.
  fs::path Base() const override {
    std::error_code ec;
    return fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : ScratchDir::Base();
  }
  std::set<std::string> Keys() const {
    return {"CurrentLevel",      "Coin",
            "FirstPlayGame",     "Used_Skin_HEAD_0",
            "Used_Skin_SKIN_0",  "Used_Skin_COSTUME_0",
            "Used_Skin_WEAPON_0"};
  }
  // Each key's value as text, "-" when absent.
  std::map<std::string, std::string> Values(PrefsStore& store) const {
    std::map<std::string, std::string> out;
    for (const std::string& k : Keys()) {
      if (!store.HasKey(k))
        out[k] = "-";
      else if (k == "Coin")
        out[k] = std::to_string(store.GetFloat(k));
      else
        out[k] = std::to_string(store.GetInt(k));
    }
    return out;
  }
};

TEST_F(PrefsFirstSession, ABackupAskedForCopiesTheSessionAndOneInAScopeWaitsForItsEnd) {
  auto store = PrefsStore::Open(File());  // .bak1: the empty store
  PlayFirstSession(*store, 2, 100);
  {
    PrefsStore::Scope scope(*store);
    store->SetInt("Extra", 1);
    store->Backup();
    std::string reason;
    EXPECT_FALSE(PrefsStore::OpenReadOnly(File("prefs.db.bak1"), reason)->HasKey("Coin"));
    scope.Commit();
  }
  std::string reason;
  auto bak1 = PrefsStore::OpenReadOnly(File("prefs.db.bak1"), reason);
  ASSERT_TRUE(bak1) << reason;
  EXPECT_EQ(bak1->GetFloat("Coin"), 100.0f);
  EXPECT_EQ(bak1->GetInt("Extra"), 1);
  // The empty store of the open moved down; nothing changed since, so no new copy.
  auto bak2 = PrefsStore::OpenReadOnly(File("prefs.db.bak2"), reason);
  ASSERT_TRUE(bak2) << reason;
  EXPECT_FALSE(bak2->HasKey("Coin"));
  auto before = ReadAll(File("prefs.db.bak1"));
  store->Backup();
  EXPECT_EQ(ReadAll(File("prefs.db.bak1")), before);
  // A store that only reads takes none.
  fs::remove(File("prefs.db.bak1"));
  PrefsStore::OpenReadOnly(File(), reason)->Backup();
  EXPECT_FALSE(fs::exists(File("prefs.db.bak1")));
}

// The save after a first session that ended cleanly, each byte with one bit flipped in turn.
// With the backup of the shutdown nothing is lost. With a backup that holds other values for
// every key, whatever came back from it shows: only keys whose rows the flip broke may change.
TEST_F(PrefsFirstSession, EveryFlippedBitCostsAtMostTheRowsItBroke) {
  {
    auto store = PrefsStore::Open(File());
    PlayFirstSession(*store, 2, 100);
    store->Backup();  // the clean shutdown
  }
  const std::vector<char> good = ReadAll(File());
  const std::vector<char> atShutdown = ReadAll(File("prefs.db.bak1"));
  std::map<std::string, std::string> goodValues, staleValues;
  {
    auto store = PrefsStore::Open(File());
    goodValues = Values(*store);
  }
  for (const auto& n : Named("prefs.db")) fs::remove_all(Dir() / n);
  {
    auto store = PrefsStore::Open(File());
    PlayFirstSession(*store, 7, 3);
    store->SetInt("FirstPlayGame", 5);
    for (const char* part : {"HEAD", "SKIN", "COSTUME", "WEAPON"})
      store->SetInt(std::string("Used_Skin_") + part + "_0", 9);
    staleValues = Values(*store);
  }
  const std::vector<char> stale = ReadAll(File());
  WriteAll(File("good"), good);
  const auto expectedRows = RawRows(File("good"), Keys());
  ASSERT_EQ(expectedRows.size(), Keys().size());
  ASSERT_LE(good.size(), 16384u);

  int detected = 0, harmless = 0;
  std::size_t restoredKeys = 0;
  for (std::size_t at = 0; at < good.size(); ++at) {
    SCOPED_TRACE("byte " + std::to_string(at));
    std::vector<char> flipped = good;
    flipped[at] = static_cast<char>(flipped[at] ^ (1 << (at % 8)));
    WriteAll(File("flipped"), flipped);
    auto raw = RawRows(File("flipped"), Keys());
    std::set<std::string> broken;
    for (const std::string& k : Keys())
      if (!raw.count(k) || raw[k] != expectedRows.at(k)) broken.insert(k);

    bool seen = false;  // the first open found the damage
    for (bool shutdownBackup : {true, false}) {
      // Undetected, the flip changed nothing with either backup: the first open showed it.
      if (!shutdownBackup && !seen && broken.empty()) break;
      SCOPED_TRACE(shutdownBackup ? "backup from the shutdown" : "backup with other values");
      for (const auto& n : Named("prefs.db")) fs::remove_all(Dir() / n);
      WriteAll(File(), flipped);
      WriteAll(File("prefs.db.bak1"), shutdownBackup ? atShutdown : stale);
      LogCapture log;
      auto store = PrefsStore::Open(File());
      EXPECT_EQ(log.Count(LogLevel::Error), 0u);
      auto values = Values(*store);
      auto restored = storetest::RestoredKeys(log);
      for (const auto& [key, from] : restored) EXPECT_TRUE(broken.count(key)) << key;
      for (const std::string& k : Keys()) {
        if (shutdownBackup || !broken.count(k))
          EXPECT_EQ(values[k], goodValues[k]) << k;
        else
          EXPECT_EQ(values[k], restored.count(k) ? staleValues[k] : goodValues[k]) << k;
      }
      if (shutdownBackup) {
        seen = log.Contains("moved aside");
        (seen ? detected : harmless)++;
        restoredKeys += restored.size();
      }
      if (HasFailure())
        for (const auto& line : log.Lines()) ADD_FAILURE() << line.text;
    }
    if (HasFailure()) break;
  }
  std::printf("flipped a bit in each of %zu bytes: %d detected (%zu keys restored), %d harmless\n",
              good.size(), detected, restoredKeys, harmless);
  EXPECT_GT(detected, 0);
}

}  // namespace
