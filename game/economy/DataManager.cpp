/*
 * Reads and writes the player's saved values through CurrentStore() and converts stored times to
 * and from text. Coins and gems share Charge and Credit, which differ only in the key and default
 * passed in. Level records live under a prefix plus the level number, and RecordWin updates both
 * of a level's keys together. ParseTime reverses TimeText by walking the text with Digits and
 * Expect, which share one position. With a UTC offset it computes the instant arithmetically, and
 * without one it relies on mktime.
 */
#include "game/economy/DataManager.h"

#include <cmath>
#include <cstdint>

#include "engine/store/PrefsStore.h"
#include "game/framework/GameStore.h"

namespace game {

BX_REGISTER(DataManager, engine::Behaviour);

namespace {

// One read and at most one write, so a refused charge leaves the store untouched. A price or
// amount that is not a finite number would turn the saved balance into NaN or infinity for
// good, so it is refused (a charge) or ignored (a credit).
bool Charge(std::string_view key, float def, float price) {
  // Has to come before the comparison: NaN > balance is false, so a NaN price would otherwise pass
  // as affordable.
  if (!std::isfinite(price)) return false;
  float balance = CurrentStore().GetFloat(key, def);
  if (price > balance) return false;
  CurrentStore().SetFloat(key, balance - price);
  return true;
}

void Credit(std::string_view key, float def, float amount) {
  if (!std::isfinite(amount)) return;
  CurrentStore().SetFloat(key, CurrentStore().GetFloat(key, def) + amount);
}

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// m must be 1 to 12, as it indexes the table directly. ParseTime tests the month earlier in the
// same condition for this reason.
int DaysInMonth(int y, int m) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

// Days since 1970-01-01 of a proleptic Gregorian date (the well-known days_from_civil).
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  // January and February are counted to the previous year, which puts the leap day at the very end
  // of the shifted year. For 1970-01-01, y becomes 1969.
  y -= m <= 2;
  // Division truncates towards zero, so negative years are shifted by 399 to round down: y = -1
  // gives era -1 and yoe 399.
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // Months are numbered from March = 0, the -3 working through unsigned wrap-around. The formula
  // gives the days before the month: April is 1, and (153 + 2) / 5 = 31.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 400 years hold 146097 days, and 719468 moves day 0 to 1970-01-01. That date has era 4, yoe
  // 369, doy 306 and doe 135080, so 584388 + 135080 - 719468 = 0.
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

// Reads exactly `count` digits at `pos`.
bool Digits(std::string_view text, std::size_t& pos, int count, int& out) {
  // pos moves only on success, but out may already hold part of a number when a later character
  // fails.
  if (pos + count > text.size()) return false;
  out = 0;
  for (int i = 0; i < count; ++i) {
    char c = text[pos + i];
    if (c < '0' || c > '9') return false;
    out = out * 10 + (c - '0');
  }
  pos += count;
  return true;
}

bool Expect(std::string_view text, std::size_t& pos, char c) {
  if (pos >= text.size() || text[pos] != c) return false;
  ++pos;
  return true;
}

}  // namespace

// A store without the key reads as level 1.
int DataManager::GetCurrentLevel() { return CurrentStore().GetInt(CurrentLevelAsset, 1); }
void DataManager::SetCurrentLevel(int currentLevel) {
  CurrentStore().SetInt(CurrentLevelAsset, currentLevel);
}

namespace {
std::string LevelKey(std::string_view prefix, int level) {
  std::string key(prefix);
  key += std::to_string(level);
  return key;
}
}  // namespace

bool DataManager::IsLevelWon(int level) {
  return CurrentStore().GetInt(LevelKey(LevelWonPrefix, level), 0) == 1;
}

// The won flag decides: a stored drop count without it is not reported.
int DataManager::GetBestDrops(int level) {
  return IsLevelWon(level) ? CurrentStore().GetInt(LevelKey(LevelBestDropsPrefix, level), 0) : 0;
}

bool DataManager::RecordWin(int level, int drops) {
  engine::PrefsStore& store = CurrentStore();
  engine::PrefsStore::Scope scope(store);
  // Both values must be read before the writes below, after which the level would already count as
  // won.
  const bool first = !IsLevelWon(level);
  const int best = GetBestDrops(level);
  store.SetInt(LevelKey(LevelWonPrefix, level), 1);
  // A best of 0 or less means no usable record and is replaced. With a best of 5, a win in 7 keeps
  // 5 and a win in 4 stores 4.
  if (first || best <= 0 || drops < best) store.SetInt(LevelKey(LevelBestDropsPrefix, level), drops);
  scope.Commit();
  return first;
}

float DataManager::GetCoin() { return CurrentStore().GetFloat(CoinAsset, CoinDefault); }
void DataManager::SetCoin(float coin) { CurrentStore().SetFloat(CoinAsset, coin); }
void DataManager::AddCoin(float coinAdd) { Credit(CoinAsset, CoinDefault, coinAdd); }
bool DataManager::RemoveCoin(float coin) { return Charge(CoinAsset, CoinDefault, coin); }

float DataManager::GetGem() { return CurrentStore().GetFloat(GemAsset, GemDefault); }
void DataManager::SetGem(float gem) { CurrentStore().SetFloat(GemAsset, gem); }
void DataManager::AddGem(float gemAdd) { Credit(GemAsset, GemDefault, gemAdd); }
bool DataManager::RemoveGem(float gem) { return Charge(GemAsset, GemDefault, gem); }

std::string DataManager::GetFreeSpinTime() { return CurrentStore().GetString(FreeSpinAsset); }
void DataManager::SetFreeSpinTime(std::string_view time) {
  CurrentStore().SetString(FreeSpinAsset, time);
}
std::string DataManager::GetRetentType() { return CurrentStore().GetString(RetentType); }
void DataManager::SetRetentType(std::string_view time) {
  CurrentStore().SetString(RetentType, time);
}
std::string DataManager::GetDaysPlayedUpdate() {
  return CurrentStore().GetString(DaysPlayedUpdate);
}
void DataManager::SetDaysPlayedUpdate(std::string_view time) {
  CurrentStore().SetString(DaysPlayedUpdate, time);
}
int DataManager::GetDaysPlayed() { return CurrentStore().GetInt(DaysPlayed, 0); }
void DataManager::SetDaysPlayed(int count) { CurrentStore().SetInt(DaysPlayed, count); }

// A missing key reads as 1, so a fresh store reports the first play.
bool DataManager::GetFirstPlayTime() { return CurrentStore().GetInt(FirstPlayGame, 1) == 1; }
void DataManager::SetFirstPlayTime(bool value) {
  CurrentStore().SetInt(FirstPlayGame, value ? 1 : 0);
}

// ---- the date-and-time text of the stored times

std::string DataManager::NowText() { return TimeText(std::time(nullptr)); }

std::string DataManager::TimeText(std::time_t time) {
  std::tm local{};
  localtime_r(&time, &local);
  // The format takes 25 characters for a four-digit year, plus the terminator.
  char text[40];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S %z", &local);
  return text;
}

std::optional<std::time_t> DataManager::ParseTime(std::string_view text) {
  std::size_t pos = 0;
  int year, month, day, hour, minute, second;
  if (!Digits(text, pos, 4, year) || !Expect(text, pos, '-') || !Digits(text, pos, 2, month) ||
      !Expect(text, pos, '-') || !Digits(text, pos, 2, day) || !Expect(text, pos, ' ') ||
      !Digits(text, pos, 2, hour) || !Expect(text, pos, ':') || !Digits(text, pos, 2, minute) ||
      !Expect(text, pos, ':') || !Digits(text, pos, 2, second))
    return std::nullopt;
  // Digits never yields a negative number, so the time parts need only upper bounds. Second 60 is
  // let through for leap seconds. 2024-02-29 passes and 2026-02-29 does not.
  if (month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) || hour > 23 ||
      minute > 59 || second > 60)
    return std::nullopt;

  if (pos == text.size()) {
    std::tm local{};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    // -1 makes mktime work out itself whether summer time applies on that date.
    local.tm_isdst = -1;
    return std::mktime(&local);
  }

  int offHours, offMinutes;
  if (!Expect(text, pos, ' ') || pos >= text.size() || (text[pos] != '+' && text[pos] != '-'))
    return std::nullopt;
  int sign = text[pos++] == '-' ? -1 : 1;
  // Anything after the offset's four digits makes the whole text invalid.
  if (!Digits(text, pos, 2, offHours) || !Digits(text, pos, 2, offMinutes) || pos != text.size() ||
      offHours > 14 || offMinutes > 59)
    return std::nullopt;
  std::int64_t seconds =
      DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) * 86400 +
      hour * 3600 + minute * 60 + second;
  // Local time is UTC plus the offset, so the offset is taken off: 1970-01-01 01:00:00 +0100 gives
  // 3600 - 3600 = 0.
  seconds -= sign * (offHours * 3600 + offMinutes * 60);
  return static_cast<std::time_t>(seconds);
}

}  // namespace game
