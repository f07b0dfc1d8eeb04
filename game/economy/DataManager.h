#pragma once
// The player's global values in the prefs store: level number, coin and gem balances, the last
// free spin, the first-play flag and the retention values. Every call goes straight to the
// store (nothing cached), so what one screen writes every other sees at once.
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

#include "engine/scene/Behaviour.h"
#include "engine/scene/Instance.h"
#include "engine/scene/TypeInfo.h"

namespace game {

class DataManager : public engine::Behaviour {
  BX_BEHAVIOUR(DataManager)
 public:
  static constexpr engine::InstanceOf<DataManager> Instance{};

  // The key texts are part of the saved-data format: never respell them.
  static constexpr std::string_view CurrentLevelAsset = "CurrentLevel";
  static constexpr std::string_view CoinAsset = "Coin";
  static constexpr std::string_view GemAsset = "Gem";
  static constexpr std::string_view FreeSpinAsset = "FreeSpinTime";
  static constexpr std::string_view RetentType = "retent_type";
  static constexpr std::string_view DaysPlayedUpdate = "days_played_Update";
  static constexpr std::string_view DaysPlayed = "days_played";
  static constexpr std::string_view FirstPlayGame = "FirstPlayGame";
  // Levels won, for the replay list: "LevelWon_7" = 1 once level 7 was won, and
  // "LevelBestDrops_7" the fewest drops it was won in.
  static constexpr std::string_view LevelWonPrefix = "LevelWon_";
  static constexpr std::string_view LevelBestDropsPrefix = "LevelBestDrops_";
  // Analytics user property for the level number; never a store key.
  static constexpr std::string_view UserPropertyLevel = "level";
  static constexpr float CoinDefault = 0;
  static constexpr float GemDefault = 0;

  static int GetCurrentLevel();
  static void SetCurrentLevel(int currentLevel);

  static bool IsLevelWon(int level);
  // The fewest drops the level was won in; 0 when it was never won.
  static int GetBestDrops(int level);
  // A win in `drops`: the level counts as won and its best is kept, both in one store scope.
  // True when this is the level's first win.
  static bool RecordWin(int level, int drops);

  static float GetCoin();
  static void SetCoin(float coin);
  static void AddCoin(float coinAdd);
  // Charges `coin` when the balance covers it (a price equal to the balance leaves 0);
  // false changes nothing.
  static bool RemoveCoin(float coin);

  static float GetGem();
  static void SetGem(float gem);
  static void AddGem(float gemAdd);
  static bool RemoveGem(float gem);

  static std::string GetFreeSpinTime();
  static void SetFreeSpinTime(std::string_view time);
  static std::string GetRetentType();
  static void SetRetentType(std::string_view time);
  static std::string GetDaysPlayedUpdate();
  static void SetDaysPlayedUpdate(std::string_view time);
  static int GetDaysPlayed();
  static void SetDaysPlayed(int count);

  // True until the first game has been started from the loading screen.
  static bool GetFirstPlayTime();
  static void SetFirstPlayTime(bool value);

  // The one text form of the stored dates and times: local time to the second with its UTC
  // offset, "2026-12-23 06:05:04 +0100". The offset makes the repeated hour at the end of
  // summer time (and a change of time zone) read back to the same instant.
  static std::string NowText();
  static std::string TimeText(std::time_t time);
  // The instant a TimeText names; a text without offset is read as local time. Nothing for
  // any other text.
  static std::optional<std::time_t> ParseTime(std::string_view text);
};

}  // namespace game
