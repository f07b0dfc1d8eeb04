// A journal left by a crash: SQLite replays it up to its first bad frame and drops the rest
// without a word, so the store says how many saved changes that costs.
#include <string>

#include "StoreTestSupport.h"
#include "engine/base/Log.h"
#include "engine/store/PrefsStore.h"
#include "engine/store/WalCheck.h"

namespace fs = std::filesystem;
using engine::LogCapture;
using engine::LogLevel;
using engine::PrefsStore;
using storetest::ReadAll;
using storetest::WriteAll;

namespace {

class PrefsJournal : public storetest::ScratchDir {
 protected:
  // A crash after `values` separate saves: the file as the session found it, and the journal
  // holding the saves.
  void CrashAfterSaves(int values) {
    PrefsStore::Open(File())->SetInt("before", 1);
    auto store = PrefsStore::Open(File());
    for (int i = 0; i < values; ++i) store->SetInt("v" + std::to_string(i), i);
    m_file = ReadAll(File());
    m_wal = ReadAll(File("prefs.db-wal"));
    store.reset();
    WriteAll(File(), m_file);
    WriteAll(File("prefs.db-wal"), m_wal);
  }
  // Frames are 24 bytes of header and a page; the journal's own header is 32.
  std::size_t FrameAt(int frame) const { return 32 + (frame - 1) * (24 + 4096); }
  std::vector<char> m_file, m_wal;
};

TEST_F(PrefsJournal, ASoundJournalIsReplayedWhole) {
  CrashAfterSaves(4);
  engine::WalReport r = engine::CheckWal(File("prefs.db-wal"));
  EXPECT_TRUE(r.present);
  EXPECT_EQ(r.commits, 4);
  EXPECT_EQ(r.badFrame, 0);
  LogCapture log;
  auto store = PrefsStore::Open(File());
  EXPECT_EQ(store->GetInt("v3", -1), 3);
  EXPECT_FALSE(log.Contains("journal"));
}

TEST_F(PrefsJournal, ADamagedFrameSaysHowManySavedChangesAreLost) {
  CrashAfterSaves(4);
  // One byte of the second save's page.
  std::vector<char> wal = m_wal;
  ASSERT_GT(wal.size(), FrameAt(3));
  wal[FrameAt(2) + 24 + 100] ^= 0x10;
  WriteAll(File("prefs.db-wal"), wal);
  engine::WalReport r = engine::CheckWal(File("prefs.db-wal"));
  EXPECT_EQ(r.commits, 1);
  EXPECT_EQ(r.badFrame, 2);
  EXPECT_EQ(r.droppedCommits, 3);

  LogCapture log;
  auto store = PrefsStore::Open(File());
  EXPECT_TRUE(log.Contains("Prefs store journal " + File("prefs.db-wal").string() +
                           " is damaged at frame 2: the last 3 saved changes are lost"))
      << (log.Lines().empty() ? "" : log.Lines()[0].text);
  EXPECT_EQ(store->GetInt("v0", -1), 0);
  EXPECT_FALSE(store->HasKey("v1"));
  EXPECT_EQ(store->GetInt("before"), 1);
  int copies = 0;
  for (const auto& n : Named("prefs.db-wal.broken-")) {
    EXPECT_EQ(ReadAll(Dir() / n), wal);
    ++copies;
  }
  EXPECT_EQ(copies, 1);
}

TEST_F(PrefsJournal, AJournalCutShortInTheLastSaveIsNoDamage) {
  CrashAfterSaves(3);
  std::vector<char> wal = m_wal;
  wal.resize(wal.size() - 1000);  // the last frame half written
  WriteAll(File("prefs.db-wal"), wal);
  engine::WalReport r = engine::CheckWal(File("prefs.db-wal"));
  EXPECT_EQ(r.commits, 2);
  EXPECT_EQ(r.droppedCommits, 0);
  LogCapture log;
  PrefsStore::Open(File());
  EXPECT_FALSE(log.Contains("journal"));
}

}  // namespace
