#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "engine/content/ContentLibrary.h"
#include "game/level/LevelManager.h"
#include "game/services/AdsOptions.h"
#include "game/services/AdsSettings.h"

using namespace game;

namespace {

// 86 characters is the length the key check asks for; the cases below use 85 to miss it by one.
const std::string kKey(86, 'a');
const std::string kAppOpen = "pub-brawnix-test-0000000001/4815162342";

// Writes the five required fields as JSON with the one named by key changed. The value "<absent>"
// leaves that field out, and quote = false puts the value in bare, for numbers or for text that
// brings its own quotes. A key outside the five is added at the end, which is how tuning values
// and unknown settings get in.
std::string Settings(const std::string& key, const std::string& value, bool quote = true) {
  std::string fields[][2] = {{"sdkKey", kKey},
                             {"appOpenUnitId", kAppOpen},
                             {"interstitialUnitId", "0123456789abcdef"},
                             {"rewardedUnitId", "fedcba9876543210"},
                             {"bannerUnitId", "00112233445566ff"}};
  std::string text = "{";
  bool replaced = false;
  for (auto& f : fields) {
    std::string v = "\"" + f[1] + "\"";
    if (f[0] == key) {
      replaced = true;
      if (value == "<absent>") continue;
      v = quote ? "\"" + value + "\"" : value;
    }
    // The text starts as a lone brace, so a size above 1 means a field is already there and a
    // comma is due. This still holds when the first field was left out.
    text += (text.size() > 1 ? "," : "") + ("\"" + f[0] + "\":" + v);
  }
  if (!replaced && !key.empty())
    text += ",\"" + key + "\":" + (quote ? "\"" + value + "\"" : value);
  return text + "}";
}

}  // namespace

TEST(AdsSettings, TheShippedFileIsValid) {
  const std::string path = engine::ContentLibrary::DefaultDirectory() + "/settings/ads.json";
  AdsSettingsResult r = LoadAdsSettings(path, "settings/ads.json");
  ASSERT_TRUE(r.settings) << r.error;
  EXPECT_TRUE(IsSdkKey(r.settings->sdkKey));
  EXPECT_TRUE(IsAppOpenUnitId(r.settings->appOpenUnitId));
  // Strict bounds on both sides: a shipped rate of exactly 1 would fail this test.
  EXPECT_GT(r.settings->tuning.fillRate, 0.5f);
  EXPECT_LT(r.settings->tuning.fillRate, 1.0f);  // a realistic default, not every load
}

TEST(AdsSettings, AValidFileGivesEveryValue) {
  AdsSettingsResult r = ParseAdsSettings(Settings("loadSeconds", "0.5", false), "ads.json");
  ASSERT_TRUE(r.settings) << r.error;
  EXPECT_EQ(r.settings->sdkKey, kKey);
  EXPECT_EQ(r.settings->appOpenUnitId, kAppOpen);
  EXPECT_EQ(r.settings->interstitialUnitId, "0123456789abcdef");
  EXPECT_EQ(r.settings->rewardedUnitId, "fedcba9876543210");
  EXPECT_EQ(r.settings->bannerUnitId, "00112233445566ff");
  EXPECT_FLOAT_EQ(r.settings->tuning.loadSeconds, 0.5f);
}

// Each bad value is refused with the file and the setting named, and the
// value itself never appears in the message (it is an account secret).
TEST(AdsSettings, InvalidValuesAreRefusedWithoutQuotingThem) {
  // Most rows break one rule and keep the others. The key of 85 letters and a dash has the right
  // length but a wrong character. The app-open ids without a slash, with a leading slash or with a
  // letter among the last digits all keep 38 characters, so the length check cannot be what
  // refuses them; the id with one zero fewer has 37 and meets it.
  struct Case {
    const char* key;
    std::string value;
    bool quote;
    const char* says;
  } cases[] = {
      {"sdkKey", std::string(85, 'K'), true, "86 letters and digits"},
      {"sdkKey", std::string(85, 'K') + "-", true, "86 letters and digits"},
      {"sdkKey", "<absent>", true, "missing"},
      {"sdkKey", "12345", false, "expected text"},
      {"interstitialUnitId", "0123456789ABCDEF", true, "16 lowercase hexadecimal"},
      {"rewardedUnitId", "0123456789abcde", true, "16 lowercase hexadecimal"},
      {"bannerUnitId", "0123456789abcdeg", true, "16 lowercase hexadecimal"},
      {"appOpenUnitId", "pub-brawnix-test-00000000014815162342x", true, "slash"},
      {"appOpenUnitId", "pub-brawnix-test-0000000001/48151623x2", true, "slash"},
      {"appOpenUnitId", "pub-brawnix-test-000000001/4815162342", true, "38 characters"},
      {"appOpenUnitId", "/pub-brawnix-test-00000000014815162342", true, "slash"},
      {"fillRate", "1.5", false, "from 0"},
      {"loadSeconds", "\"x\"", false, "loadSeconds"},
      {"bannerSize", "1", false, "unknown setting"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " = " + c.value);
    AdsSettingsResult r = ParseAdsSettings(Settings(c.key, c.value, c.quote), "settings/ads.json");
    EXPECT_FALSE(r.settings);
    EXPECT_NE(r.error.find("settings/ads.json"), std::string::npos) << r.error;
    EXPECT_NE(r.error.find(c.key), std::string::npos) << r.error;
    EXPECT_NE(r.error.find(c.says), std::string::npos) << r.error;
    // Bare values are left out of this check, and "<absent>" was not in the file to begin with.
    if (c.quote && c.value != "<absent>") {
      EXPECT_EQ(r.error.find(c.value), std::string::npos) << r.error;
    }
  }
}

TEST(AdsSettings, BrokenJsonNamesThePlaceButQuotesNothing) {
  const std::string secret = "Zq9" + std::string(83, 'x');
  AdsSettingsResult r = ParseAdsSettings("{\"sdkKey\": \"" + secret + "\" \"oops\"}", "ads.json");
  EXPECT_FALSE(r.settings);
  EXPECT_NE(r.error.find("ads.json"), std::string::npos) << r.error;
  EXPECT_EQ(r.error.find("Zq9"), std::string::npos) << r.error;
  EXPECT_EQ(LoadAdsSettings("/nonexistent/ads.json", "settings/ads.json").error,
            "settings/ads.json: cannot open: No such file or directory");
}

// Whatever stands in the file's place gives one clear error at once: never a crash, a hang on
// a FIFO, or a read without end.
TEST(AdsSettings, AFileThatIsNoSettingsFileIsAnErrorNotAHang) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("brawnix-ads-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> make;
    const char* says;
  };
  const Case cases[] = {
      {"folder", [](const fs::path& p) { fs::create_directories(p); }, "is a folder, not a file"},
      {"FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
       "not a regular file"},
      {"link to /dev/zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); },
       "not a regular file"},
      {"20 MB", [](const fs::path& p) { std::ofstream(p) << std::string(20'000'000, ' '); },
       "larger than the 8 MiB limit (20000000 bytes)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::path file = dir / "ads.json";
    fs::remove_all(file);
    c.make(file);
    AdsSettingsResult r = LoadAdsSettings(file.string(), "settings/ads.json");
    EXPECT_FALSE(r.settings);
    EXPECT_EQ(r.error, std::string("settings/ads.json: ") + c.says);
  }
  fs::remove_all(dir);
}

TEST(AdsOptions, TheFlagsFormsAndNothingElse) {
  // For refused texts the mode and rate columns are fillers and are not compared. Several of those
  // texts, such as " 0.5", "0x1p-1" and "inf", are ones the C library's strtof would accept;
  // 0x1p-1 is even 0.5 and in range, so its form alone rules it out.
  struct Case {
    const char* text;
    bool ok;
    AdsMode mode;
    float rate;
  } cases[] = {
      {"off", true, AdsMode::Off, 1},      {"always", true, AdsMode::Always, 1},
      {"fail", true, AdsMode::Fail, 1},    {"noshow", true, AdsMode::NoShow, 1},
      {"0.7", true, AdsMode::Rate, 0.7f},  {"0", true, AdsMode::Rate, 0},
      {"1", true, AdsMode::Rate, 1},       {".25", true, AdsMode::Rate, 0.25f},
      {"1.5", false, AdsMode::Rate, 0},    {"-0.5", false, AdsMode::Rate, 0},
      {" 0.5", false, AdsMode::Rate, 0},   {"0x1p-1", false, AdsMode::Rate, 0},
      {"inf", false, AdsMode::Rate, 0},    {"", false, AdsMode::Rate, 0},
      {"ALWAYS", false, AdsMode::Rate, 0}, {"0.5.1", false, AdsMode::Rate, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto b = ParseAdsBehaviour(c.text);
    // An assertion and not an expectation, because the lines below read through the optional and
    // it must hold a value by then.
    ASSERT_EQ(b.has_value(), c.ok);
    if (!c.ok) continue;
    EXPECT_EQ(b->mode, c.mode);
    // The rate is compared for numeric flags only; the 1 beside the named modes is not checked.
    if (c.mode == AdsMode::Rate) {
      EXPECT_FLOAT_EQ(b->fillRate, c.rate);
    }
  }
}
