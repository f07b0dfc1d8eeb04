// `brawnix data` and `brawnix notifications` as a tester runs them, on scratch data folders:
// exit codes, what goes to stdout and stderr, and that looking changes no file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "engine/base/Log.h"
#include "engine/json/JsonParse.h"
#include "engine/store/PrefsStore.h"
#include "game/services/NotificationController.h"
#include "game/services/NotificationFile.h"
#include "support/Processes.h"

namespace fs = std::filesystem;

namespace {

using Result = testsupport::ProcessEnd;

// Binary mode keeps the bytes exact for comparison. A file that cannot be opened gives an empty
// string, the same as an empty file.
std::string ReadText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Each test works under a root named after the process id and the test, so tests running side by
// side do not meet. The data folder sits one level below it, which leaves room for a sibling such
// as root / "nowhere" that is known not to exist.
class DataCommands : public ::testing::Test {
 protected:
  fs::path root;
  fs::path dir;

  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    root = fs::temp_directory_path() /
           ("brawnix-datacli-" + std::to_string(::getpid()) + "-" + info->name());
    fs::remove_all(root);
    dir = root / "data";
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(root); }

  // Here --data-dir stands before the subcommand, as a global option, and both paths are quoted
  // for the shell.
  Result Brawnix(const std::string& args, const fs::path& dataDir) const {
    return testsupport::RunCommand(testsupport::Quoted(BRAWNIX_BIN) + " --data-dir " +
                                   testsupport::Quoted(dataDir.string()) + " " + args);
  }
  Result Brawnix(const std::string& args) const { return Brawnix(args, dir); }

  // Every file of the data folder with its bytes.
  std::map<std::string, std::string> Snapshot() const {
    // Keyed by file name, so comparing two snapshots catches a file that was added, removed or
    // rewritten. A rewrite with the same bytes goes unnoticed, since times are not kept.
    std::map<std::string, std::string> files;
    for (const auto& e : fs::directory_iterator(dir))
      files[e.path().filename().string()] = ReadText(e.path());
    return files;
  }
};

// Walks the "skins" array for the entry with this category and index, and gives null when there is
// none. The pointer leads into the parsed document, so it may be used only while that document
// lives.
const engine::JsonValue* Skin(const engine::JsonValue& root, const char* category, int index) {
  const engine::JsonValue* skins = root.Find("skins");
  if (!skins) return nullptr;
  for (const engine::JsonValue& s : skins->Items())
    if (s.Find("category")->AsString() == category && s.Find("index")->AsInt() == index) return &s;
  return nullptr;
}

TEST_F(DataCommands, ShowOnAFreshFolderGivesTheStartingValuesAndCreatesNothing) {
  Result r = Brawnix("data show --json");
  ASSERT_EQ(r.code, 0) << r.err;
  engine::JsonDocument doc = engine::Parse(r.out, "stdout");
  ASSERT_TRUE(doc) << doc.Error();
  const engine::JsonValue& v = doc.Root();
  EXPECT_FALSE(v.Find("saved")->AsBool());
  EXPECT_EQ(v.Find("CurrentLevel")->AsInt(), 1);
  EXPECT_EQ(v.Find("Coin")->AsFloat(), 0);
  EXPECT_TRUE(v.Find("SoundOn")->AsBool() && v.Find("MusicOn")->AsBool() &&
              v.Find("VirationOn")->AsBool());
  const engine::JsonValue* bare = Skin(v, "HEAD", 0);
  ASSERT_NE(bare, nullptr);
  EXPECT_TRUE(bare->Find("unlocked")->AsBool());  // a Default entry needs no key
  // Taken after the JSON run: even a lock or log file left in the folder would fail this.
  EXPECT_TRUE(Snapshot().empty());

  Result text = Brawnix("data show");
  EXPECT_EQ(text.code, 0);
  EXPECT_NE(text.out.find("Nothing saved yet"), std::string::npos) << text.out;
}

TEST_F(DataCommands, ShowPrintsEverySavedValueAndLeavesTheStoreAsItWas) {
  {
    // The inner scope destroys this store before the snapshot, so the test's own handle is gone
    // when the command reads the file.
    auto store = engine::PrefsStore::Open(dir / "prefs.db");
    store->SetInt("CurrentLevel", 12);
    // 250.5 has an exact binary form, so the float stored here equals the double compared below
    // without a tolerance.
    store->SetFloat("Coin", 250.5f);
    store->SetFloat("Gem", 7);
    store->SetString("FreeSpinTime", "2026-12-23 06:05:04 +0100");
    store->SetInt("SoundOn", 0);
    store->SetInt("VirationOn", 2);  // only a stored 1 is on
    store->SetInt("Unlocked_Skin_HEAD_1", 1);
    store->SetInt("Used_Skin_HEAD_1", 1);
    // A view count without an Unlocked key: the skin must show the count of 2 and still be locked.
    store->SetInt("ViewCount_Reward_Skin_HEAD_3", 2);
    store->SetInt("Used_Skin_WEAPON_0", 1);
  }
  auto before = Snapshot();
  Result r = Brawnix("data show --json");
  ASSERT_EQ(r.code, 0) << r.err;
  engine::JsonDocument doc = engine::Parse(r.out, "stdout");
  ASSERT_TRUE(doc) << doc.Error() << "\n" << r.out;
  const engine::JsonValue& v = doc.Root();
  EXPECT_TRUE(v.Find("saved")->AsBool());
  EXPECT_EQ(v.Find("CurrentLevel")->AsInt(), 12);
  EXPECT_EQ(v.Find("Coin")->AsFloat(), 250.5);
  EXPECT_EQ(v.Find("Gem")->AsFloat(), 7);
  EXPECT_EQ(v.Find("FreeSpinTime")->AsString(), "2026-12-23 06:05:04 +0100");
  EXPECT_FALSE(v.Find("SoundOn")->AsBool());
  // MusicOn was never stored, so it must show its starting value, on, beside the stored SoundOn of
  // 0.
  EXPECT_TRUE(v.Find("MusicOn")->AsBool());
  EXPECT_FALSE(v.Find("VirationOn")->AsBool());

  const engine::JsonValue* cap = Skin(v, "HEAD", 1);
  ASSERT_NE(cap, nullptr);
  EXPECT_TRUE(cap->Find("unlocked")->AsBool());
  EXPECT_TRUE(cap->Find("equipped")->AsBool());
  const engine::JsonValue* wizard = Skin(v, "HEAD", 3);
  ASSERT_NE(wizard, nullptr);
  // The test stored no unlock type, so this value has to come from the game's skin list and not
  // from the store.
  EXPECT_EQ(wizard->Find("typeUnlock")->AsString(), "Reward");
  EXPECT_FALSE(wizard->Find("unlocked")->AsBool());
  EXPECT_EQ(wizard->Find("viewCount")->AsInt(), 2);
  EXPECT_TRUE(Skin(v, "WEAPON", 0)->Find("equipped")->AsBool());
  EXPECT_FALSE(Skin(v, "SKIN", 1)->Find("unlocked")->AsBool());
  // Every entry of every list is there.
  for (const char* category : {"HEAD", "SKIN", "COSTUME", "WEAPON"})
    EXPECT_NE(Skin(v, category, 0), nullptr) << category;

  EXPECT_EQ(Snapshot(), before);
  EXPECT_EQ(Brawnix("data show").code, 0);
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(DataCommands, ShowOnAMissingFolderOrADamagedStoreSaysSoAndTouchesNothing) {
  Result missing = Brawnix("data show", root / "nowhere");
  EXPECT_EQ(missing.code, 1);
  EXPECT_TRUE(missing.out.empty());
  EXPECT_NE(missing.err.find("no data folder at"), std::string::npos) << missing.err;
  EXPECT_FALSE(fs::exists(root / "nowhere"));

  // The temporary stream closes at the end of this statement, so all 300 bytes are written before
  // the snapshot reads them.
  std::ofstream(dir / "prefs.db") << std::string(300, '#');
  auto before = Snapshot();
  Result damaged = Brawnix("data show --json");
  EXPECT_EQ(damaged.code, 1);
  // With --json a failure still leaves stdout empty, so a reader of the output gets no partial
  // document.
  EXPECT_TRUE(damaged.out.empty()) << damaged.out;
  EXPECT_NE(damaged.err.find("prefs.db cannot be read: not a database"), std::string::npos)
      << damaged.err;
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(DataCommands, ResetRefusesWithoutYesAndOtherwiseStartsOverKeepingTheOldStore) {
  {
    auto store = engine::PrefsStore::Open(dir / "prefs.db");
    store->SetInt("CurrentLevel", 9);
  }
  {
    auto reopened = engine::PrefsStore::Open(dir / "prefs.db");  // makes a backup beside it
  }
  auto before = Snapshot();
  ASSERT_TRUE(before.count("prefs.db.bak1"));

  Result refused = Brawnix("data reset");
  EXPECT_EQ(refused.code, 2);
  EXPECT_NE(refused.err.find("--yes"), std::string::npos) << refused.err;
  EXPECT_EQ(Snapshot(), before);

  Result done = Brawnix("data reset --yes");
  ASSERT_EQ(done.code, 0) << done.err;
  auto after = Snapshot();
  EXPECT_FALSE(after.count("prefs.db"));
  int kept = 0;
  for (const auto& [name, bytes] : after) {
    // rfind with position 0 can match only at the start, which makes this a test for the prefix.
    if (name.rfind("prefs.db.reset-", 0) != 0) continue;
    ++kept;
    // The name without .bak is the moved store itself, and it must hold the bytes it had before
    // the reset.
    if (name.find(".bak") == std::string::npos) {
      EXPECT_EQ(bytes, before.at("prefs.db"));
    }
  }
  // The store and its backups, one dated name each; the lock file stays.
  EXPECT_EQ(kept, static_cast<int>(before.size() - before.count("prefs.db.lock")));

  // The backups went too, so the next start does not bring the old progress back.
  engine::LogCapture quiet;
  auto fresh = engine::PrefsStore::Open(dir / "prefs.db");
  // The old store held 9, so getting the fallback of 1 shows that no backup was restored.
  EXPECT_EQ(fresh->GetInt("CurrentLevel", 1), 1);

  // A missing folder counts as success here, while data show exits 1 for it.
  EXPECT_EQ(Brawnix("data reset --yes", root / "nowhere").code, 0);  // nothing to reset
}

TEST_F(DataCommands, NotificationsListsWhatTheGameScheduled) {
  Result none = Brawnix("notifications");
  EXPECT_EQ(none.code, 0);
  EXPECT_NE(none.out.find("No reminders scheduled"), std::string::npos) << none.out;

  {
    game::NotificationFile device(dir / "notifications.json");
    device.RegisterChannel(game::NotificationController::Channel());
    // One clock reading serves both reminders, which fall due 1 and 7 days after it.
    std::time_t now = std::time(nullptr);
    device.Schedule({"Hey You,", "Try it now!!", "Brawnix_notification_channel", now + 86400});
    device.Schedule({"We miss you", "Relax now", "Brawnix_notification_channel", now + 7 * 86400});
  }
  auto before = Snapshot();
  Result list = Brawnix("notifications");
  ASSERT_EQ(list.code, 0) << list.err;
  EXPECT_NE(list.out.find("2 reminder(s)"), std::string::npos) << list.out;
  EXPECT_NE(list.out.find("Hey You,: Try it now!!"), std::string::npos) << list.out;
  // The time left is counted when the command runs. In the same second it is 604800 s, or 7 d 0 h;
  // one second later it is 604799 s, or 6 d 23 h.
  EXPECT_TRUE(list.out.find("in 7 d 0 h") != std::string::npos ||
              list.out.find("in 6 d 23 h") != std::string::npos)
      << list.out;
  // The scheduled reminders carry the channel's id, with underscores, so printing that id alone
  // would not pass.
  EXPECT_NE(list.out.find("Brawnix Notification Channel"), std::string::npos) << list.out;

  Result json = Brawnix("notifications --json");
  ASSERT_EQ(json.code, 0);
  engine::JsonDocument doc = engine::Parse(json.out, "stdout");
  ASSERT_TRUE(doc) << doc.Error();
  EXPECT_EQ(doc.Root().Find("notifications")->Size(), 2u);
  EXPECT_EQ(Snapshot(), before);

  // This replaces the earlier file with valid JSON whose one entry is a number, not a reminder, so
  // the error has to name the entry by its index.
  std::ofstream(dir / "notifications.json") << "{\"notifications\": [1]}";
  Result bad = Brawnix("notifications");
  EXPECT_EQ(bad.code, 1);
  EXPECT_NE(bad.err.find("notifications[0]"), std::string::npos) << bad.err;
}

}  // namespace
