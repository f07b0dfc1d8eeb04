// The file-backed notification service: what it writes reads back, a writer killed at any
// moment never leaves a torn file, and a damaged file never stops it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include "engine/base/Log.h"
#include "game/services/NotificationController.h"
#include "game/services/NotificationFile.h"
#include "support/Processes.h"

namespace fs = std::filesystem;
using game::NotificationFile;
using game::ScheduledNotification;

namespace {

class NotificationFileTest : public ::testing::Test {
 protected:
  fs::path dir;
  fs::path file;

  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir = fs::temp_directory_path() /
          ("brawnix-notifile-" + std::to_string(::getpid()) + "-" + info->name());
    fs::remove_all(dir);
    file = dir / "data" / "notifications.json";  // its folder does not exist yet
  }
  void TearDown() override { fs::remove_all(dir); }

  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(file.parent_path()))
      names.push_back(e.path().filename().string());
    return names;
  }
};

const std::time_t kNow = 1'800'000'000;

TEST_F(NotificationFileTest, WhatIsScheduledReadsBackInAnotherProcessLife) {
  {
    NotificationFile device(file);
    EXPECT_TRUE(device.Scheduled().empty());
    EXPECT_FALSE(fs::exists(file.parent_path()));  // nothing written for looking
    game::NotificationChannel channel = game::NotificationController::Channel();
    channel.vibrationPattern = {100, 200};
    device.RegisterChannel(channel);
    device.Schedule(
        {"Hey You,", "More levels \"for\" you!\n", "Brawnix_notification_channel", kNow + 86400});
    device.Schedule({"We miss you", "x", "Brawnix_notification_channel", kNow + 7 * 86400});
  }
  EXPECT_EQ(Names(), std::vector<std::string>{"notifications.json"});  // no temporary left
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(::stat(file.parent_path().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  NotificationFile again(file);
  ASSERT_EQ(again.Scheduled().size(), 2u);
  EXPECT_EQ(again.Scheduled()[0],
            (ScheduledNotification{"Hey You,", "More levels \"for\" you!\n",
                                   "Brawnix_notification_channel", kNow + 86400}));
  EXPECT_EQ(again.Scheduled()[1].fireTime, kNow + 7 * 86400);
  ASSERT_EQ(again.Channels().size(), 1u);
  EXPECT_EQ(again.Channels()[0].vibrationPattern, (std::vector<int>{100, 200}));
  EXPECT_EQ(again.Channels()[0].importance, game::NotificationImportance::High);

  // The same channel again is no change; cancelling empties the file.
  again.RegisterChannel(again.Channels()[0]);
  again.CancelAll();
  game::NotificationFileRead read = game::ReadNotificationFile(file);
  ASSERT_TRUE(read.ok) << read.error;
  EXPECT_TRUE(read.contents.notifications.empty());
  EXPECT_EQ(read.contents.channels.size(), 1u);
}

// The child rewrites a long list as fast as it can until it is killed.
[[noreturn]] void Writer(const fs::path& file) {
  engine::Log::SetQuiet(true);
  NotificationFile device(file);
  std::string text(4000, 'm');
  for (int i = 0; i < 1000000; ++i) {
    device.CancelAll();
    for (int k = 0; k < 5; ++k) device.Schedule({"Hey You,", text, "c", kNow + i});
  }
  ::_exit(0);
}

TEST_F(NotificationFileTest, AWriterKilledAtAnyMomentLeavesAWholeFile) {
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> delayUs(2000, 30000);
  int seen = 0;
  for (int round = 0; round < 30; ++round) {
    pid_t child = testsupport::StartChild([&] {
      Writer(file);
      return 0;
    });
    ASSERT_GT(child, 0);
    std::this_thread::sleep_for(std::chrono::microseconds(delayUs(rng)));
    ::kill(child, SIGKILL);
    testsupport::WaitChild(child);
    game::NotificationFileRead read = game::ReadNotificationFile(file);
    ASSERT_TRUE(read.ok) << "round " << round << ": " << read.error;
    seen += read.missing ? 0 : 1;
    // A list is only ever written whole, so what is there is one of the lists written.
    for (const ScheduledNotification& n : read.contents.notifications)
      ASSERT_EQ(n.text.size(), 4000u) << "round " << round;
  }
  EXPECT_GT(seen, 0);
}

// The reminders a quit schedules are one write; the same list again is none (a write is a
// new file renamed into place, so the file's inode tells).
TEST_F(NotificationFileTest, ReplacingAllRemindersWritesOnceAndNotAtAllWhenTheyAreTheSame) {
  auto inode = [&] {
    struct stat st {};
    return ::stat(file.c_str(), &st) == 0 ? st.st_ino : ino_t(0);
  };
  const std::vector<ScheduledNotification> reminders = {
      {"Hey You,", "a", "c", kNow + 86400}, {"We miss you", "b", "c", kNow + 3 * 86400}};
  {
    NotificationFile device(file);
    device.Schedule({"old", "x", "c", kNow});
    device.ReplaceAll(reminders);
  }
  NotificationFile again(file);
  EXPECT_EQ(again.Scheduled(), reminders);
  const ino_t written = inode();
  ASSERT_NE(written, ino_t(0));
  again.ReplaceAll(reminders);
  EXPECT_EQ(inode(), written);
  again.ReplaceAll({reminders[1]});
  EXPECT_NE(inode(), written);
  EXPECT_EQ(NotificationFile(file).Scheduled().size(), 1u);
}

TEST_F(NotificationFileTest, ADamagedFileIsReplacedAtTheFirstChange) {
  fs::create_directories(file.parent_path());
  std::ofstream(file) << R"({"notifications": [{"title": "t", "text": "x", "channel": "c", )"
                         R"("fireTime": "tomorrow"}]})";
  game::NotificationFileRead read = game::ReadNotificationFile(file);
  EXPECT_FALSE(read.ok);
  EXPECT_NE(read.error.find("notifications[0].fireTime: not a date and time"), std::string::npos)
      << read.error;

  engine::LogCapture log;
  NotificationFile device(file);
  EXPECT_TRUE(device.Scheduled().empty());
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1u);
  device.CancelAll();  // what the game does first at every start
  EXPECT_TRUE(game::ReadNotificationFile(file).ok);
}

TEST_F(NotificationFileTest, AFailedWriteKeepsTheListAndLeavesNoTemporary) {
  fs::create_directories(file);  // a folder where the file should go: the rename fails
  engine::LogCapture log;
  NotificationFile device(file);
  device.Schedule({"t", "x", "c", kNow});
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u);
  EXPECT_EQ(device.Scheduled().size(), 1u);
  EXPECT_EQ(Names(), std::vector<std::string>{"notifications.json"});
}

}  // namespace
