/*
 * Reads the ad settings from JSON and accepts them whole or not at all. LoadAdsSettings fetches
 * the text and passes it to ParseAdsSettings, which checks the account strings against kFields,
 * then the tuning numbers against kTunables, then looks for keys in neither table. The first
 * problem ends the parse with an error and no settings. The tables drive the checks, so a new
 * setting needs a row here besides its member.
 */
#include "game/services/AdsSettings.h"

#include <cctype>

#include "engine/base/FileRead.h"
#include "engine/json/JsonParse.h"
#include "engine/json/JsonReader.h"

namespace game {

namespace {

// True for an empty text, so callers check the length or the position of the slash themselves. The
// cast matters: the cctype functions are undefined for negative char values other than EOF.
bool AllOf(std::string_view text, int (*ok)(int)) {
  for (char c : text)
    if (!ok(static_cast<unsigned char>(c))) return false;
  return true;
}
int IsLowerHex(int c) { return std::isdigit(c) || (c >= 'a' && c <= 'f'); }
int IsPublisherChar(int c) { return std::isalnum(c) || c == '-'; }

// A syntax error may quote the text near it, which may be a secret: keep
// only where it is.
std::string WithoutQuote(const std::string& error) {
  // Keeps what stands before the marker and drops the rest, quote included; an error without the
  // marker passes unchanged.
  std::size_t at = error.find(" syntax error");
  if (at == std::string::npos) return error;
  return error.substr(0, at) + " not valid JSON";
}

// One required text setting: `valid` decides, and `form` only words the error, so the two must be
// kept in step.
struct Field {
  const char* key;
  std::string AdsSettings::*member;
  bool (*valid)(std::string_view);
  const char* form;
};

const Field kFields[] = {
    {"sdkKey", &AdsSettings::sdkKey, IsSdkKey, "86 letters and digits"},
    {"appOpenUnitId", &AdsSettings::appOpenUnitId, IsAppOpenUnitId,
     "38 characters: a publisher part and a unit number joined by a slash"},
    {"interstitialUnitId", &AdsSettings::interstitialUnitId, IsMediationUnitId,
     "16 lowercase hexadecimal digits"},
    {"rewardedUnitId", &AdsSettings::rewardedUnitId, IsMediationUnitId,
     "16 lowercase hexadecimal digits"},
    {"bannerUnitId", &AdsSettings::bannerUnitId, IsMediationUnitId,
     "16 lowercase hexadecimal digits"},
};

// One optional number with its inclusive range; when the key is absent, the member keeps its
// default from AdNetworkTuning.
struct Tunable {
  const char* key;
  float AdNetworkTuning::*member;
  float min, max;
};

const Tunable kTunables[] = {
    {"fillRate", &AdNetworkTuning::fillRate, 0, 1},
    {"displayFailRate", &AdNetworkTuning::displayFailRate, 0, 1},
    {"loadSeconds", &AdNetworkTuning::loadSeconds, 0, 60},
    {"interstitialSeconds", &AdNetworkTuning::interstitialSeconds, 0, 120},
    {"rewardedSeconds", &AdNetworkTuning::rewardedSeconds, 0, 120},
    {"appOpenSeconds", &AdNetworkTuning::appOpenSeconds, 0, 120},
    {"bannerRetrySeconds", &AdNetworkTuning::bannerRetrySeconds, 1, 3600},
};

}  // namespace

bool IsSdkKey(std::string_view text) {
  return text.size() == 86 && AllOf(text, [](int c) -> int { return std::isalnum(c); });
}

bool IsMediationUnitId(std::string_view text) {
  return text.size() == 16 && AllOf(text, IsLowerHex);
}

bool IsAppOpenUnitId(std::string_view text) {
  if (text.size() != 38) return false;
  std::size_t slash = text.find('/');
  // An empty half must be refused here, because AllOf would accept it: with the slash at index 37,
  // slash + 1 equals the size of 38. A second slash fails the digit check below.
  if (slash == std::string_view::npos || slash == 0 || slash + 1 == text.size()) return false;
  return AllOf(text.substr(0, slash), IsPublisherChar) &&
         AllOf(text.substr(slash + 1), [](int c) -> int { return std::isdigit(c); });
}

AdsSettingsResult ParseAdsSettings(std::string_view text, std::string_view sourceName) {
  engine::JsonDocument doc = engine::Parse(text, sourceName);
  if (!doc) return {std::nullopt, WithoutQuote(doc.Error())};
  const engine::JsonValue& root = doc.Root();
  engine::JsonReader r{std::string(sourceName)};
  engine::JsonPath top;
  if (!r.ExpectObject(root, top)) return {std::nullopt, r.Error().ToString()};

  AdsSettings s;
  for (const Field& f : kFields) {
    engine::JsonPath at = top.Key(f.key);
    const engine::JsonValue* v = root.Find(f.key);
    // The value itself is never quoted back.
    if (!v) return {std::nullopt, std::string(sourceName) + ": " + f.key + ": missing"};
    if (!v->IsString()) {
      r.Fail(at, std::string("expected text (") + f.form + ")");
      return {std::nullopt, r.Error().ToString()};
    }
    const std::string& value = v->AsString();
    if (!f.valid(value)) {
      r.Fail(at, std::string("expected ") + f.form + ", got " + std::to_string(value.size()) +
                     " characters that do not match");
      return {std::nullopt, r.Error().ToString()};
    }
    s.*f.member = value;
  }
  for (const Tunable& t : kTunables) {
    const engine::JsonValue* v = root.Find(t.key);
    if (!v) continue;
    engine::JsonPath at = top.Key(t.key);
    float value = 0;
    if (!r.ReadFloat(*v, at, value)) return {std::nullopt, r.Error().ToString()};
    // The limits themselves pass: a fillRate of 1 is accepted, 1.5 is refused.
    if (value < t.min || value > t.max) {
      r.Fail(at,
             "expected a number from " + std::to_string(t.min) + " to " + std::to_string(t.max));
      return {std::nullopt, r.Error().ToString()};
    }
    s.tuning.*t.member = value;
  }
  // Catches misspelt keys: a tunable is optional, so `loadSecond` would otherwise leave
  // loadSeconds at 1 without a word.
  for (const engine::JsonMember& m : root.Members()) {
    bool known = false;
    for (const Field& f : kFields) known = known || m.key == f.key;
    for (const Tunable& t : kTunables) known = known || m.key == t.key;
    if (!known) {
      r.Fail(top.Key(m.key), "unknown setting");
      return {std::nullopt, r.Error().ToString()};
    }
  }
  return {std::move(s), {}};
}

AdsSettingsResult LoadAdsSettings(const std::string& path, std::string_view sourceName) {
  // A folder, FIFO or device in its place, or a huge file: an error, never a hang or a crash.
  std::string text, error;
  // The error starts with sourceName, as the one for a missing key does, rather than with the path
  // that was opened.
  if (!engine::ReadFileCapped(path, engine::kJsonMaxFileBytes, text, error))
    return {std::nullopt, std::string(sourceName) + ": " + error};
  return ParseAdsSettings(text, sourceName);
}

}  // namespace game
