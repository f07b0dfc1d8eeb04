// The app's own device service: a run whose scene holds the reminder controller leaves its
// reminders in the data folder given on the command line when it quits.
#include <gtest/gtest.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>

#include "app/backend/Runner.h"
#include "engine/scene/World.h"
#include "game/services/NotificationController.h"
#include "game/services/NotificationFile.h"

namespace fs = std::filesystem;

TEST(NotificationWiring, AHeadlessRunSchedulesTheRemindersInItsDataFolderAtQuit) {
  fs::path dir = fs::temp_directory_path() / ("brawnix-wiring-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  app::GlobalOptions opts;
  opts.dataDir = dir.string();
  app::HeadlessOptions run;
  run.frames = 3;
  std::time_t before = std::time(nullptr);
  int rc = app::RunHeadless(
      opts,
      [](engine::World& world, app::AppServices&) {
        world.CreateNode("NotificationController")->AddComponent<game::NotificationController>();
        return true;
      },
      run);
  ASSERT_EQ(rc, 0);

  game::NotificationFileRead read = game::ReadNotificationFile(dir / "notifications.json");
  ASSERT_TRUE(read.ok) << read.error;
  ASSERT_EQ(read.contents.notifications.size(), 3u);
  EXPECT_EQ(read.contents.notifications[2].title, "We miss you");
  EXPECT_GE(read.contents.notifications[0].fireTime, before + 86400);
  EXPECT_LE(read.contents.notifications[0].fireTime, std::time(nullptr) + 86400);
  ASSERT_EQ(read.contents.channels.size(), 1u);
  EXPECT_EQ(read.contents.channels[0].id, "Brawnix_notification_channel");
  fs::remove_all(dir);
}
