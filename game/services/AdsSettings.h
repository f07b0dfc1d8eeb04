#pragma once
// The ad account's settings and the simulated network's tuning, read once at
// start from a content file. The SDK key and the unit ids are account
// secrets: they never reach the log, not even in an error message.
#include <optional>
#include <string>
#include <string_view>

namespace game {

struct AdNetworkTuning {
  float fillRate = 0.9f;          // share of loads that fill, unless --ads says otherwise
  float displayFailRate = 0.02f;  // share of shows that fail to display
  float loadSeconds = 1.0f;       // game time from a load request to its answer
  float interstitialSeconds = 5;  // before an interstitial can be closed
  float rewardedSeconds = 15;     // a rewarded ad must run this long to pay
  float appOpenSeconds = 3;       // before an app-open ad can be closed
  float bannerRetrySeconds = 30;  // a banner that found no fill asks again after this
};

struct AdsSettings {
  std::string sdkKey;              // 86 letters and digits
  std::string appOpenUnitId;       // 38 characters: publisher part "/" unit number
  std::string interstitialUnitId;  // 16 lowercase hexadecimal digits
  std::string rewardedUnitId;      // same form
  std::string bannerUnitId;        // same form
  AdNetworkTuning tuning;
};

bool IsSdkKey(std::string_view text);
bool IsMediationUnitId(std::string_view text);
bool IsAppOpenUnitId(std::string_view text);

struct AdsSettingsResult {
  std::optional<AdsSettings> settings;
  std::string error;  // "settings/ads.json: bannerUnitId: ..." when settings is empty
};

// `sourceName` names the file in errors (relative to the content folder).
AdsSettingsResult ParseAdsSettings(std::string_view text, std::string_view sourceName);
AdsSettingsResult LoadAdsSettings(const std::string& path, std::string_view sourceName);

}  // namespace game
