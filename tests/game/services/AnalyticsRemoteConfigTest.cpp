// Remote values reach the ads settings only after a successful fetch, only on the main thread,
// and only for keys the service defines; every forced fetch status ends with its own lines.
#include <gtest/gtest.h>

#include "AnalyticsTestSupport.h"
#include "game/economy/DataManager.h"

using game::FetchForce;

namespace {

class AnalyticsRemoteConfig : public analyticstest::AnalyticsWorld {};

TEST_F(AnalyticsRemoteConfig, ServiceValuesAreTruncatedAndAppliedOnTheMainThreadAfterActivation) {
  WriteRemoteConfig(
      R"({"time_watchads": 20.7, "level_showopenads": 5.9, "openads_resume": false})");
  MakeService();
  StartManager();
  const auto wait = std::chrono::seconds(5);
  Frames(1);  // start values, login, dependency check on the worker
  ASSERT_EQ(ads.timeWatchAds, std::vector<float>{35});
  ASSERT_TRUE(service->Worker().WaitIdle(wait));
  Frames(1);  // defaults registered: the fetch goes to the worker
  ASSERT_TRUE(service->Worker().WaitIdle(wait));
  // Fetched on the worker, but nothing reaches the game until the main thread drains.
  EXPECT_EQ(ads.timeWatchAds, std::vector<float>{35});
  Frames(1);
  EXPECT_EQ(ads.timeWatchAds, (std::vector<float>{35, 20}));
  EXPECT_EQ(ads.levelShowOpenAds, (std::vector<int>{3, 5}));
  EXPECT_EQ(ads.openAdsResume, (std::vector<bool>{true, false}));
  for (std::thread::id id : ads.threads) EXPECT_EQ(id, std::this_thread::get_id());
  // The game never stores the remote values.
  EXPECT_FALSE(engine::Prefs().HasKey("time_watchads"));
}

TEST_F(AnalyticsRemoteConfig, KeysTheServiceLacksKeepTheirStartValues) {
  engine::Prefs().SetFloat("time_watchads", 50);
  engine::Prefs().SetInt("level_showopenads", 8);
  engine::Prefs().SetInt("openads_resume", 0);
  WriteRemoteConfig(R"({"config_test_int": 7, "level_showopenads": "x"})");
  engine::LogCapture log;
  Run();
  EXPECT_TRUE(log.Contains("Fetch completed successfully!"));
  EXPECT_TRUE(log.Contains("Remote config gives no number for time_watchads"));
  EXPECT_EQ(ads.timeWatchAds, std::vector<float>{50});
  EXPECT_EQ(ads.levelShowOpenAds, std::vector<int>{8});
  EXPECT_EQ(ads.openAdsResume, std::vector<bool>{false});
  EXPECT_EQ(Property("retent_type"), "0");  // the chain still ran to its end
}

TEST_F(AnalyticsRemoteConfig, NoFileMeansAServiceWithoutValues) {
  Run();
  EXPECT_EQ(ads.timeWatchAds, std::vector<float>{35});
  EXPECT_EQ(ads.levelShowOpenAds, std::vector<int>{3});
  EXPECT_EQ(ads.openAdsResume, std::vector<bool>{true});
  EXPECT_EQ(Property("days_played"), "0");
}

TEST_F(AnalyticsRemoteConfig, EachForcedStatusLogsItsLinesAndAppliesNothing) {
  struct Case {
    FetchForce force;
    std::vector<std::string> lines;
    std::vector<std::string> absent;
  };
  const Case cases[] = {
      {FetchForce::Ok, {"Fetch completed successfully!"}, {"Fetch encountered an error."}},
      {FetchForce::Throttled,
       {"Fetch encountered an error.", "Fetch throttled until "},
       {"Fetch completed successfully!"}},
      {FetchForce::Error,
       {"Fetch encountered an error.", "Fetch failed for unknown reason"},
       {"Fetch throttled until "}},
      {FetchForce::Pending,
       {"Fetch completed successfully!", "Latest Fetch call still pending."},
       {"Fetch encountered an error."}},
      {FetchForce::Cancel,
       {"Fetch canceled."},
       {"Fetch encountered an error.", "Fetch failed for unknown reason",
        "Fetch throttled until "}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("status " + std::to_string(static_cast<int>(c.force)));
    engine::SetPrefs(nullptr);
    ads = {};
    WriteRemoteConfig(R"({"time_watchads": 12, "level_showopenads": 9, "openads_resume": 0})");
    engine::LogCapture log;
    Run(c.force);
    EXPECT_TRUE(log.Contains("RemoteConfig configured and ready!"));
    EXPECT_TRUE(log.Contains("Fetching data..."));
    for (const std::string& line : c.lines) EXPECT_TRUE(log.Contains(line)) << line;
    for (const std::string& line : c.absent) EXPECT_FALSE(log.Contains(line)) << line;
    const bool ok = c.force == FetchForce::Ok;
    EXPECT_EQ(ads.timeWatchAds, ok ? (std::vector<float>{35, 12}) : (std::vector<float>{35}));
    EXPECT_EQ(ads.openAdsResume.back(), !ok);
    // A chain that stopped sends no retention and stores no date.
    EXPECT_EQ(Property("retent_type").has_value(), ok);
    EXPECT_EQ(game::DataManager::GetRetentType().empty(), !ok);
  }
}

TEST_F(AnalyticsRemoteConfig, DamagedServiceFileIsAFetchError) {
  WriteRemoteConfig(R"({"time_watchads": 1)");
  engine::LogCapture log;
  Run();
  EXPECT_TRUE(log.Contains("Fetch encountered an error."));
  EXPECT_TRUE(log.Contains("Fetch failed for unknown reason"));
  EXPECT_EQ(ads.timeWatchAds, std::vector<float>{35});
}

TEST_F(AnalyticsRemoteConfig, ForcedStatusTexts) {
  EXPECT_EQ(game::ParseFetchForce("ok"), FetchForce::Ok);
  EXPECT_EQ(game::ParseFetchForce("throttled"), FetchForce::Throttled);
  EXPECT_EQ(game::ParseFetchForce("error"), FetchForce::Error);
  EXPECT_EQ(game::ParseFetchForce("pending"), FetchForce::Pending);
  EXPECT_EQ(game::ParseFetchForce("cancel"), FetchForce::Cancel);
  EXPECT_EQ(game::ParseFetchForce("OK"), std::nullopt);
}

// Leaving mid-fetch: the simulated round trip is cut short and nothing calls back into the
// manager once it is gone.
TEST_F(AnalyticsRemoteConfig, LeavingDuringALongFetchEndsPromptly) {
  MakeService(FetchForce::Ok, std::chrono::seconds(30));
  StartManager();
  Frames(2);
  const auto before = std::chrono::steady_clock::now();
  StopManager();
  service.reset();
  EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(5));
}

// A completion due after the manager has gone is dropped, never run on a dead manager.
TEST_F(AnalyticsRemoteConfig, ACompletionDueAfterTheManagerLeftIsDropped) {
  MakeService(FetchForce::Ok, std::chrono::milliseconds(50));
  engine::LogCapture log;
  StartManager();
  Frames(1);  // the dependency check is on its way
  ASSERT_TRUE(service->Worker().WaitTaken(std::chrono::seconds(5)));
  StopManager();
  ASSERT_TRUE(service->Worker().WaitIdle(std::chrono::seconds(5)));
  Frames(2);
  EXPECT_FALSE(log.Contains("RemoteConfig configured and ready!"));
  EXPECT_EQ(ads.timeWatchAds, std::vector<float>{35});
}

}  // namespace
