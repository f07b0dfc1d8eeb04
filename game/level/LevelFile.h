#pragma once
// Level files: one JSON object per level (keys as the LevelData fields), with
// castles as cells or in full form. Reading is strict: a wrong JSON type, a
// number out of range, a malformed cell or a lock on a missing floor makes
// the file unusable, and the error names the file, the place and the reason:
//   levels/012.json: Castles[0].data[4]: cell "Commander-x-5": SouldId: expected ...
// Keys the format does not know are ignored; absent keys keep the defaults.
#include <string>
#include <string_view>

#include "game/level/LevelData.h"

namespace game {

struct LevelParseResult {
  LevelData level;    // expanded (Init done) when ok
  std::string error;  // empty when ok

  bool Ok() const { return error.empty(); }
};

// sourceName appears in errors; a path relative to the content folder reads best.
LevelParseResult ParseLevel(std::string_view text, std::string_view sourceName);
LevelParseResult LoadLevelFile(const std::string& path, std::string_view sourceName = {});

// The full form with exactly the file's keys: Castles -> floors ->
// isDoorLocked, souls -> type, stat, SouldId, operation, PositionIndex;
// then PlayerStat, WeaponStat, Quest. Floors and souls in list order.
std::string LevelToJson(const LevelData& level, bool pretty = false);

}  // namespace game
