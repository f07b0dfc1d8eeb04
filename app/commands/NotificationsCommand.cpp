// brawnix notifications [--json]: the reminders the game has scheduled on its stand-in device
// (notifications.json in the data folder), with their channel. Only reads.
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>

#include "app/CommandRegistry.h"
#include "engine/store/DataDirectory.h"
#include "game/economy/DataManager.h"
#include "game/services/NotificationFile.h"

namespace {

// "in 1 d 3 h", "in 25 min", or "shown" once the time has passed.
std::string Until(std::time_t now, std::time_t when) {
  // A time equal to now already counts as shown, so the code below always has at least one second
  // to divide.
  if (when <= now) return "shown";
  // Rounds up to whole minutes: 61 seconds left give (61 + 59) / 60 = 2, and a single second gives
  // 1, so the text never says "in 0 min".
  long long minutes = static_cast<long long>(when - now + 59) / 60;
  long long days = minutes / (24 * 60);
  // Hours left over after whole days: 1620 minutes are 27 hours, which leaves 3 beside the one
  // day.
  long long hours = minutes / 60 % 24;
  // Once there is a full day the minutes are dropped, so 1 day and 50 minutes reads "in 1 d 0 h".
  if (days > 0) return "in " + std::to_string(days) + " d " + std::to_string(hours) + " h";
  if (hours > 0)
    return "in " + std::to_string(hours) + " h " + std::to_string(minutes % 60) + " min";
  return "in " + std::to_string(minutes) + " min";
}

void PrintText(const std::filesystem::path& file, const game::NotificationFileContents& c) {
  // Read once, so that all reminders are measured from the same moment.
  std::time_t now = std::time(nullptr);
  std::printf("%zu reminder(s) scheduled in %s\n", c.notifications.size(), file.c_str());
  for (const game::ScheduledNotification& n : c.notifications) {
    std::printf("  %s  %-12s  %s: %s  [%s]\n", game::DataManager::TimeText(n.fireTime).c_str(),
                Until(now, n.fireTime).c_str(), n.title.c_str(), n.text.c_str(), n.channel.c_str());
  }
  for (const game::NotificationChannel& ch : c.channels) {
    // Each flag fills its own %s with either a phrase or an empty string, so the number of
    // arguments stays the same whichever flags are set.
    std::printf("Channel %s: \"%s\" (%s), importance %s, lock screen %s%s%s%s%s\n", ch.id.c_str(),
                ch.name.c_str(), ch.description.c_str(), game::ImportanceName(ch.importance),
                game::VisibilityName(ch.lockScreenVisibility),
                ch.canBypassDnd ? ", bypasses do-not-disturb" : "",
                ch.canShowBadge ? ", badge" : "", ch.enableLights ? ", lights" : "",
                ch.enableVibration ? ", vibration" : "");
  }
}

app::CommandRegistrar reg([](CLI::App& cli, app::GlobalOptions& opts) {
  CLI::App* sub = cli.add_subcommand(
      "notifications", "List the reminders the game has scheduled (read from the data folder)");
  auto json = std::make_shared<bool>(false);
  sub->add_flag("--json", *json, "Print the list as JSON, in the file's own form");
  sub->callback([json, &opts] {
    opts.commandRan = true;
    std::filesystem::path file = engine::DataDirectoryPath(opts.dataDir) / "notifications.json";
    game::NotificationFileRead read = game::ReadNotificationFile(file);
    // An unreadable file is an error, while one that does not exist yet is a normal state, handled
    // below with exit code 0.
    if (!read.ok) {
      std::fprintf(stderr, "brawnix: the reminders file cannot be read: %s\n", read.error.c_str());
      opts.exitCode = 1;
      return;
    }
    // Tested before the missing file, so that --json prints the contents in the file's form and
    // never the plain sentence meant for people.
    if (*json) {
      // fputs adds no newline; the text goes out exactly as it was built.
      std::fputs(game::NotificationFileText(read.contents).c_str(), stdout);
    } else if (read.missing) {
      std::printf("No reminders scheduled (%s does not exist yet)\n", file.c_str());
    } else {
      PrintText(file, read.contents);
    }
    opts.exitCode = 0;
  });
});

}  // namespace
