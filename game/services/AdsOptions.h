#pragma once
// How the simulated ad network behaves in this run, and where its records
// go. The app's session puts these, from --ads and --data-dir, in the world's
// services; tests put their own.
//   off     no ads at all (nothing loads, nothing shows)
//   always  every load fills and every show displays
//   fail    no load ever fills (the retry back-off path)
//   noshow  loads fill, every show fails to display
//   RATE    a fill rate from 0 to 1 (e.g. 0.7); shows fail at the settings' display rate
// Without --ads the settings' own fill rate applies.
#include <optional>
#include <string>
#include <string_view>

namespace engine {
class World;
}

namespace game {

enum class AdsMode { Settings, Off, Always, Fail, NoShow, Rate };

struct AdsBehaviour {
  AdsMode mode = AdsMode::Settings;
  float fillRate = 1;  // for AdsMode::Rate
};

// nullopt for a text that is none of the forms above.
std::optional<AdsBehaviour> ParseAdsBehaviour(std::string_view text);

struct AdsOptions {
  AdsBehaviour behaviour;
  // Where ads.jsonl is written; empty: the player's data folder.
  std::string dataFolder;
};

// The options in `world`'s services, or the defaults (the settings' fill rate, the player's data
// folder) when there are none.
const AdsOptions& AdsOptionsOf(engine::World& world);

}  // namespace game
