// The reminder controller in a world, with a device double that records what it is asked and
// keeps a clock the test moves; the texts come from the shipped content file.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "game/services/NotificationController.h"
#include "game/services/NotificationService.h"
#include "support/WorldFixture.h"

using game::NotificationChannel;
using game::NotificationController;
using game::ScheduledNotification;

namespace {

constexpr std::time_t kDay = 24 * 60 * 60;

// Compared with the shipped file character by character and in this order, so a change to the
// texts there has to be made here too.
const std::vector<std::string> kMessages = {
    "Have a nice day!Come and play Brawnix now!!",
    "More difficult levels for you to challenge. Try it now!!",
    "Long time no challenge will make your skills worse. Come and train yourself now!",
    "Don't forget to take a break after working! Relax now by Brawnix!",
    "More levels for you to challenge! Are you still the winner?",
};

// Stands in for the device. The calls list keeps the order across registering, scheduling and
// cancelling, while pending holds only what would still fire, in the order it was scheduled. The
// two queries are not recorded.
class DeviceDouble : public game::NotificationService {
 public:
  std::time_t now = 1'800'000'000;
  std::vector<std::string> calls;
  std::vector<ScheduledNotification> pending;
  std::vector<NotificationChannel> channels;

  void RegisterChannel(const NotificationChannel& c) override {
    calls.push_back("channel");
    channels.push_back(c);
  }
  void Schedule(const ScheduledNotification& n) override {
    calls.push_back("schedule");
    pending.push_back(n);
  }
  void CancelAll() override {
    calls.push_back("cancel");
    pending.clear();
  }
  std::vector<ScheduledNotification> Scheduled() const override { return pending; }
  std::time_t Now() const override { return now; }
};

class NotificationControllerTest : public testsupport::WorldTest {
 protected:
  DeviceDouble device;

  void SetUp() override {
    // Has to be set before a controller is made, because the texts are read while the component is
    // being added.
    world.Services().SetContentFolder(BRAWNIX_SOURCE_CONTENT_DIR);
    world.Services().Set<game::NotificationService>(device);
    // A fixed seed makes the drawn messages the same on every run.
    engine::Random::Seed(12345);
  }

  // The texts are loaded when this returns; tests that look at the start sequence run one more
  // frame.
  NotificationController* Make() {
    return Node("NotificationController")->AddComponent<NotificationController>();
  }

  // The reminders as (title, seconds after `from`), checking channel and text on the way.
  std::vector<std::pair<std::string, std::time_t>> Schedule(std::time_t from) const {
    std::vector<std::pair<std::string, std::time_t>> out;
    for (const ScheduledNotification& n : device.pending) {
      EXPECT_EQ(n.channel, NotificationController::NOTIFICATION_CHANNEL_ID);
      // The text is drawn at random, so it can only be checked for being one of the five. EXPECT
      // lets the remaining reminders be listed after a bad one.
      EXPECT_NE(std::find(kMessages.begin(), kMessages.end(), n.text), kMessages.end()) << n.text;
      out.emplace_back(n.title, n.fireTime - from);
    }
    return out;
  }
  // Delays are in seconds from the pause or quit: 86400, 172800 and 604800.
  const std::vector<std::pair<std::string, std::time_t>> kThree = {
      {"Hey You,", 1 * kDay}, {"Hey You,", 2 * kDay}, {"We miss you", 7 * kDay}};
};

TEST_F(NotificationControllerTest, TheShippedTextsAreTheFiveInOrder) {
  NotificationController* c = Make();
  EXPECT_EQ(c->notiMsg, kMessages);
  ASSERT_EQ(c->reminders.size(), 3u);
}

TEST_F(NotificationControllerTest, StartCancelsEveryEarlierReminderThenRegistersTheChannel) {
  // One still to come and one already shown, from an earlier run.
  device.pending = {{"Hey You,", "x", "Brawnix_notification_channel", device.now + kDay},
                    {"We miss you", "y", "Brawnix_notification_channel", device.now - kDay}};
  Make();
  Frames(1);
  EXPECT_TRUE(device.pending.empty());
  // Filling pending directly left no trace in calls, so both entries come from the controller,
  // with the cancel first.
  EXPECT_EQ(device.calls, (std::vector<std::string>{"cancel", "channel"}));
  ASSERT_EQ(device.channels.size(), 1u);
  const NotificationChannel& ch = device.channels[0];
  EXPECT_EQ(ch.id, "Brawnix_notification_channel");
  EXPECT_EQ(ch.name, "Brawnix Notification Channel");
  EXPECT_EQ(ch.description, "Generic Notification Channel");
  EXPECT_EQ(ch.importance, game::NotificationImportance::High);
  EXPECT_FALSE(ch.canBypassDnd || ch.canShowBadge || ch.enableLights || ch.enableVibration);
  EXPECT_TRUE(ch.vibrationPattern.empty());
  EXPECT_EQ(ch.lockScreenVisibility, game::LockScreenVisibility::Private);
}

TEST_F(NotificationControllerTest, PauseSchedulesThreeAndResumeKeepsThem) {
  Make();
  Frames(1);
  // Drops the cancel and channel calls of the start, leaving only what the pause does.
  device.calls.clear();
  world.SendApplicationPause(true);
  EXPECT_EQ(device.calls, (std::vector<std::string>{"cancel", "schedule", "schedule", "schedule"}));
  EXPECT_EQ(Schedule(device.now), kThree);
  device.now += 3600;
  world.SendApplicationPause(false);
  // The clock is an hour further on, so taking 3600 off measures from the original pause. The same
  // three offsets show that resuming neither cancelled nor retimed anything.
  EXPECT_EQ(Schedule(device.now - 3600), kThree);
}

TEST_F(NotificationControllerTest, EveryPauseOrQuitReplacesTheThreeFromItsOwnTime) {
  Make();
  Frames(1);
  world.SendApplicationPause(true);
  world.SendApplicationPause(false);
  // If the second pause kept the old reminders there would be six, and the old ones would be 18000
  // seconds too early against the new time.
  device.now += 5 * 3600;
  world.SendApplicationPause(true);
  EXPECT_EQ(Schedule(device.now), kThree);  // exactly three, timed from the second pause

  device.now += 600;
  world.SendApplicationQuit();
  EXPECT_EQ(Schedule(device.now), kThree);  // and from the quit after it
}

TEST_F(NotificationControllerTest, MessagesAreDrawnFromAllFiveIndependently) {
  NotificationController* c = Make();
  std::set<std::string> seen;
  // With five equally likely texts the chance of missing one in 500 draws is below 5 × 0.8^500,
  // which is practically nil. Comparing sets also catches a text from outside the list.
  for (int i = 0; i < 500; ++i) seen.insert(c->RandomMessage());
  EXPECT_EQ(seen, std::set<std::string>(kMessages.begin(), kMessages.end()));

  // Each reminder draws its own: across pauses the three are not always one text.
  bool differed = false;
  // Three independent draws agree about once in 25 rounds, so a single round could tie by luck;
  // the loop stops at the first round that differs.
  for (int i = 0; i < 20 && !differed; ++i) {
    c->RegisterNotification();
    differed = device.pending[0].text != device.pending[1].text ||
               device.pending[1].text != device.pending[2].text;
  }
  EXPECT_TRUE(differed);
}

TEST_F(NotificationControllerTest, BrokenSettingsScheduleNothingAndSayWhere) {
  // The process id keeps test processes running side by side out of each other's folder.
  std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("brawnix-noti-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "settings");
  // The stream is a temporary and closes at the end of this statement, so the file is complete
  // before the controller reads it. Only days is wrong, being text instead of a number, yet the
  // whole file must be refused.
  std::ofstream(dir / "settings/notifications.json")
      << R"({"messages": ["a"], "reminders": [{"title": "t", "days": "one"}]})";
  world.Services().SetContentFolder(dir.string());
  // Has to be in place before Make, since the error is logged while the settings load.
  engine::LogCapture log;
  NotificationController* c = Make();
  EXPECT_TRUE(log.Contains("settings/notifications.json: reminders[0].days")) << log.Lines().size();
  Frames(1);
  c->OnApplicationPause(true);
  EXPECT_TRUE(device.pending.empty());
  std::filesystem::remove_all(dir);
}

TEST_F(NotificationControllerTest, WithoutADeviceNothingHappens) {
  // Removed before the controller exists, so start, pause and quit all have to cope with finding
  // no service. The empty call list shows the double was not reached some other way.
  world.Services().Remove<game::NotificationService>(device);
  NotificationController* c = Make();
  Frames(1);
  c->OnApplicationPause(true);
  c->OnApplicationQuit();
  EXPECT_TRUE(device.calls.empty());
}

TEST(NotificationSettings, ErrorsNameThePlace) {
  struct Case {
    const char* text;
    // Only the beginning of the message, so the wording after the place can change without
    // breaking the test.
    const char* error;
  };
  // Both misspelt keys also leave a required key out, and the expected error names the unknown
  // one: the spelling mistake has to be reported ahead of the gap it causes. The last text is cut
  // off in the middle, so its error gives a line number instead of a key.
  const Case cases[] = {
      {R"({"reminders": []})", "n.json: messages: missing"},
      {R"({"messages": [], "reminders": []})", "n.json: messages: needs at least one message"},
      {R"({"messages": ["a", 3], "reminders": []})", "n.json: messages[1]: expected"},
      {R"({"messages": ["a"]})", "n.json: reminders: missing"},
      {R"({"messages": ["a"], "reminders": [{"title": "t", "days": 0}]})",
       "n.json: reminders[0].days"},
      {R"({"messages": ["a"], "reminders": [{"title": "t", "dayz": 1}]})",
       "n.json: reminders[0].dayz: unknown key"},
      {R"({"messages": ["a"], "remindres": []})", "n.json: remindres: unknown key"},
      {R"({"messages": ["a"], )", "n.json:1:"},
  };
  for (const Case& c : cases) {
    game::NotificationSettingsLoad load = game::ParseNotificationSettings(c.text, "n.json");
    EXPECT_FALSE(load.ok) << c.text;
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test.
    EXPECT_EQ(load.error.rfind(c.error, 0), 0u) << c.text << " gave " << load.error;
  }
  // The valid counterpart, without which a parser that refused everything could pass the loop
  // above.
  game::NotificationSettingsLoad ok = game::ParseNotificationSettings(
      R"({"messages": ["a", "b"], "reminders": [{"title": "t", "days": 3}]})", "n.json");
  ASSERT_TRUE(ok.ok) << ok.error;
  EXPECT_EQ(ok.settings.messages.size(), 2u);
  EXPECT_EQ(ok.settings.reminders[0].days, 3);
}

}  // namespace
