#include <cstdint>
#include <functional>
#include <random>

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

constexpr std::size_t kPage = 4096;

// Damage done to a closed store file.
struct Damage {
  const char* name;
  std::function<void(const fs::path&)> apply;
};

const Damage kDamages[] = {
    {"ZeroLength", [](const fs::path& f) { fs::resize_file(f, 0); }},
    {"RandomBytes",
     [](const fs::path& f) {
       std::vector<char> bytes(fs::file_size(f));
       std::mt19937 rng(1);
       for (char& b : bytes) b = static_cast<char>(rng());
       WriteAll(f, bytes);
     }},
    {"TruncatedHalf", [](const fs::path& f) { fs::resize_file(f, fs::file_size(f) / 2); }},
    {"ForeignApplicationId",
     [](const fs::path& f) {
       // Another program's database: same format, its own application id in the header.
       auto bytes = ReadAll(f);
       const char id[4] = {0, 0, 0x12, 0x34};
       std::copy(id, id + 4, bytes.begin() + 68);
       WriteAll(f, bytes);
     }},
    {"FlippedPage",
     [](const fs::path& f) {
       auto bytes = ReadAll(f);
       ASSERT_GE(bytes.size(), 4 * kPage);
       for (std::size_t i = 2 * kPage; i < 3 * kPage; ++i) bytes[i] = static_cast<char>(~bytes[i]);
       WriteAll(f, bytes);
     }},
    {"TextFile",
     [](const fs::path& f) {
       WriteAll(f, {'h', 'e', 'l', 'l', 'o', '\n'});
     }},
};

class PrefsRecovery : public storetest::ScratchDir {
 protected:
  // One session per value: open (which backs up what the last session left), write, close.
  // Enough filler to span several pages, so a truncation or a flipped page hits data.
  void Sessions(std::initializer_list<int> values) {
    for (int v : values) {
      auto store = PrefsStore::Open(File());
      store->SetInt("v", v);
      for (int i = 0; i < 60; ++i)
        store->SetString("fill" + std::to_string(i), std::string(200, 'a' + i % 26));
    }
  }

  // The one set-aside file name; its -wal and -shm, if any, beside it.
  std::string BrokenBase() {
    std::string base;
    for (const auto& n : Named("prefs.db.broken-")) {
      bool side = n.ends_with("-wal") || n.ends_with("-shm");
      if (side) continue;
      EXPECT_TRUE(base.empty()) << "second set-aside file " << n;
      base = n;
    }
    for (const auto& n : Named("prefs.db.broken-")) EXPECT_EQ(n.rfind(base, 0), 0u) << n;
    EXPECT_FALSE(base.empty());
    return base;
  }

  // The store opened after damage must be sound: values survive another reopen silently.
  void ExpectSoundAfterwards(int v) {
    PrefsStore::Open(File())->SetInt("after", v);
    LogCapture log;
    auto store = PrefsStore::Open(File());
    EXPECT_EQ(store->GetInt("after"), v);
    EXPECT_EQ(log.Lines().size(), 0u);
  }

  // Every filler value as the sessions wrote it.
  void ExpectFill(PrefsStore& store) {
    for (int i = 0; i < 60; ++i)
      EXPECT_EQ(store.GetString("fill" + std::to_string(i)), std::string(200, 'a' + i % 26)) << i;
  }
};

// What a damage leaves readable of the file: nothing, every row, some rows, or whatever SQLite
// still finds (a file cut short is refused whole or in part, depending on where pages sit).
enum class Readable { Nothing, Everything, Part, Any };
const Readable kReadable[] = {Readable::Nothing,    Readable::Nothing, Readable::Any,
                              Readable::Everything, Readable::Part,    Readable::Nothing};

TEST_F(PrefsRecovery, ADamagedFileKeepsWhatVerifiesAndTakesTheRestFromTheNewestBackup) {
  static_assert(std::size(kDamages) == std::size(kReadable));
  for (std::size_t d = 0; d < std::size(kDamages); ++d) {
    const Damage& damage = kDamages[d];
    SCOPED_TRACE(damage.name);
    fs::remove_all(Dir());
    fs::create_directories(Dir());
    Sessions({1, 2});  // the file holds 2; .bak1, taken when the second session opened, 1
    damage.apply(File());
    WriteAll(File("prefs.db-wal"), {'w'});  // a stray journal must travel with its file

    LogCapture log;
    auto store = PrefsStore::Open(File());
    EXPECT_EQ(store->Path(), File());
    auto restored = storetest::RestoredKeys(log);
    // A value is the file's own unless the log says where it came from instead.
    EXPECT_EQ(store->GetInt("v"), restored.count("v") ? 1 : 2);
    for (const auto& [key, from] : restored) EXPECT_EQ(from, File("prefs.db.bak1").string());
    ExpectFill(*store);
    if (kReadable[d] == Readable::Nothing) EXPECT_EQ(restored.size(), 61u);
    if (kReadable[d] == Readable::Everything) EXPECT_TRUE(restored.empty());
    if (kReadable[d] == Readable::Part) {
      EXPECT_LT(restored.size(), 61u);
      EXPECT_GT(restored.size(), 0u);
    }
    // The file went aside with its journal untouched (SQLite did not fold or drop it).
    const std::string base = BrokenBase();
    EXPECT_TRUE(log.Contains(base));
    EXPECT_EQ(ReadAll(Dir() / (base + "-wal")), std::vector<char>{'w'});
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
    store.reset();
    ExpectSoundAfterwards(7);
  }
}

TEST_F(PrefsRecovery, WithoutBackupsADamagedFileKeepsWhatVerifies) {
  for (std::size_t d = 0; d < std::size(kDamages); ++d) {
    SCOPED_TRACE(kDamages[d].name);
    fs::remove_all(Dir());
    fs::create_directories(Dir());
    Sessions({1});
    for (const auto& b : Named("prefs.db.bak")) fs::remove(Dir() / b);
    kDamages[d].apply(File());

    LogCapture log;
    auto store = PrefsStore::Open(File());
    if (kReadable[d] == Readable::Nothing) EXPECT_FALSE(store->HasKey("v"));
    if (kReadable[d] == Readable::Everything) ExpectFill(*store);
    if (store->HasKey("v")) EXPECT_EQ(store->GetInt("v"), 1);
    EXPECT_TRUE(storetest::RestoredKeys(log).empty());
    EXPECT_GE(log.Count(LogLevel::Warning), 1u);
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
    EXPECT_TRUE(log.Contains(BrokenBase()));
    store.reset();
    ExpectSoundAfterwards(8);
  }
}

TEST_F(PrefsRecovery, WhatABadBackupLostComesFromTheOneBefore) {
  Sessions({1, 2, 3});  // bak1 saw 2, bak2 saw 1
  kDamages[1].apply(File());
  kDamages[4].apply(File("prefs.db.bak1"));
  LogCapture log;
  auto store = PrefsStore::Open(File());
  EXPECT_TRUE(log.Contains("prefs.db.bak1 is damaged"));
  auto restored = storetest::RestoredKeys(log);
  EXPECT_EQ(restored.size(), 61u);
  const std::string bak1 = File("prefs.db.bak1").string(), bak2 = File("prefs.db.bak2").string();
  EXPECT_EQ(store->GetInt("v"), restored["v"] == bak1 ? 2 : 1);
  ExpectFill(*store);
  int fromOlder = 0;
  for (const auto& [key, from] : restored) fromOlder += from == bak2;
  EXPECT_GT(fromOlder, 0);  // the flipped page held rows
  EXPECT_LT(fromOlder, 61);
}

TEST_F(PrefsRecovery, AMissingFileComesBackFromItsBackupWithoutReplayingAnOldJournal) {
  Sessions({1});
  {
    // Keep a live journal of later writes: replayed onto the restored file it would corrupt it.
    auto store = PrefsStore::Open(File());
    store->SetInt("v", 2);
    fs::copy_file(File("prefs.db-wal"), File("saved-wal"));
  }
  fs::remove(File());
  fs::rename(File("saved-wal"), File("prefs.db-wal"));

  LogCapture log;
  auto store = PrefsStore::Open(File());
  EXPECT_EQ(store->GetInt("v"), 1);
  EXPECT_TRUE(log.Contains("is missing"));
  EXPECT_EQ(Named("prefs.db.broken-").size(), 1u);  // the orphaned journal
  store.reset();
  ExpectSoundAfterwards(9);
}

TEST_F(PrefsRecovery, ADirectoryInThePlaceOfTheFileIsMovedAside) {
  fs::create_directories(File() / "inside");
  LogCapture log;
  auto store = PrefsStore::Open(File());
  store->SetInt("v", 1);
  EXPECT_EQ(store->Path(), File());
  EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
  EXPECT_TRUE(fs::is_directory(Dir() / Named("prefs.db.broken-").at(0) / "inside"));
}

}  // namespace
