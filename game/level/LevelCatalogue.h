#pragma once
// The catalogue of levels and the player's level number, without a scene:
// the LevelManager behaviour wraps one of these, and tools and tests use it
// directly.
//
// Building: the authored level files in index order, then seven batches of
// re-rolled variants of every level from the 12th on, so there are
// N + 7 * (N - 11) levels when N > 11 files parse, and N otherwise. A variant
// is re-rolled when it is first asked for (proving one winnable is the most
// of a start's work otherwise), from a seed of its own: one draw of the
// global source when the catalogue is built, mixed with its level number. So
// the order levels are asked for in changes no variant, and making one moves
// no other draw of the run.
// Level numbers start at 1; level n is entry n - 1.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "game/level/LevelData.h"

namespace engine {
class PrefsStore;
}

namespace game {

// One level file's text; `name` is used in errors ("levels/012.json"). An
// empty text stands for a missing or empty entry, which is skipped.
struct LevelAsset {
  std::string name;
  std::string text;
};

// Re-rolls a level in place and returns it (the level generator's
// GenerateNormal). The catalogue cannot name the generator itself: the
// generator is built on this module.
using LevelRegenerate = std::function<LevelData&(LevelData&)>;

// What re-rolls levels in a world: the level generator behaviour puts itself
// in its world's services under this type, and LevelManager finds it there.
class LevelRegenerator {
 public:
  virtual LevelData& GenerateNormal(LevelData& levelData) const = 0;
  // The re-roll the catalogue takes for a variant: a plain one here; the
  // generator also makes sure a player can win it.
  virtual LevelData& GenerateVariant(LevelData& levelData) const {
    return GenerateNormal(levelData);
  }
  // Called once the catalogue has made all its variants.
  virtual void VariantsDone() const {}

 protected:
  ~LevelRegenerator() = default;
};

// The store key of the player's level number (DataManager names the same key).
inline constexpr std::string_view kCurrentLevelKey = "CurrentLevel";

// Authored levels from this index on are re-rolled into variants.
inline constexpr std::size_t kFirstRegeneratedLevel = 11;
inline constexpr int kVariantBatches = 7;

class LevelCatalogue {
 public:
  // Content settings and state, as the LevelManager behaviour exposes them.
  std::vector<LevelAsset> LevelAssetDatas;
  int currentLevel = 1;
  bool isTestFixLevel = false;   // keep currentLevel as content set it
  bool isGenerateLevel = false;  // build from LevelAssetDatas (else levels are supplied)

  void SetRegenerate(LevelRegenerate regenerate) { m_regenerate = std::move(regenerate); }
  // The store the level number is kept in (LevelManager passes its world's, if any); without
  // one (a tool's catalogue) the number lives in memory only.
  void SetStore(engine::PrefsStore* store) { m_store = store; }

  // Reads the stored level number ("CurrentLevel"), unless isTestFixLevel or there is no store.
  void LoadLevel();
  // Writes currentLevel to the store.
  void SaveLevel() const;
  // Builds the catalogue from LevelAssetDatas (when isGenerateLevel). A file
  // that does not parse is logged as an error and skipped like an empty one.
  // A currentLevel outside 1..count is then brought into it (logged).
  void LoadLevelAssetDatas();
  // The next level, stopping at the last one; saves the number.
  void NextLevel();
  // A fresh deep copy of the current level; play changes only the copy.
  LevelData GetCurrentLevelData() const { return GetLevelData(currentLevel); }
  // A copy of level `level` (1-based, brought into the catalogue's range); an
  // empty level, and an error line, when the catalogue is empty. A variant not
  // made yet is made first.
  LevelData GetLevelData(int level) const;

  // A re-rolled copy of every level from the 12th on, in order.
  static std::vector<LevelData> Clone(const std::vector<LevelData>& levelDatas,
                                      const LevelRegenerate& regenerate);

  int LevelCount() const { return static_cast<int>(m_levelDatas.size()); }
  // Every level, the variants not made yet made now.
  const std::vector<LevelData>& Levels() const;
  // Levels supplied by content when isGenerateLevel is false.
  std::vector<LevelData>& MutableLevels() {
    m_pending.clear();
    return m_levelDatas;
  }
  // The seed variant `level` (1-based) is re-rolled from, given the catalogue's seed.
  static std::uint64_t VariantSeed(std::uint64_t catalogueSeed, int level);

 private:
  void BoundCurrentLevel();
  void MakeVariant(std::size_t index) const;

  // Variants not asked for yet hold a copy of their authored level (m_pending set).
  mutable std::vector<LevelData> m_levelDatas;
  mutable std::vector<char> m_pending;
  std::uint64_t m_variantSeed = 0;
  LevelRegenerate m_regenerate;
  engine::PrefsStore* m_store = nullptr;
};

// Reads `<levelsDir>/index.json` ({"levels": ["001.json", ...]}) and the files
// it lists, in that order. Names in errors start with the folder's own name
// ("levels/001.json"). A broken or missing index, or a listed file that
// cannot be read, is logged as an error; such a file gives an empty entry.
std::vector<LevelAsset> ReadLevelAssets(const std::string& levelsDir);

}  // namespace game
