#pragma once
// Makes levels without authoring. GenerateNormal(levelData) re-rolls an
// authored level: one random factor in [1, 3] scales every power, and
// enemies, weapons, traps and shields get fresh templates; the layout stays.
// GenerateNormal(mapLevel) builds a whole level for a level number, with
// powers the player can beat in the order the souls are met.
//
// Range draws come from Vorn::Vorn::RandomRange (the engine's global random
// source) and shuffles from Vorn::Vorn::Shuffle, in a fixed order, so seeding
// both sources repeats a level exactly.
#include <cstddef>
#include <vector>

#include "game/generator/TemplateCounts.h"
#include "game/level/LevelCatalogue.h"
#include "game/level/LevelData.h"

namespace game {

class LevelGenerator : public LevelRegenerator {
 public:
  // The default template counts.
  LevelGenerator() = default;
  // Fixed template counts (tools and tests).
  explicit LevelGenerator(TemplateCounts counts) : m_counts(counts) {}
  virtual ~LevelGenerator() = default;

  // Re-rolls levelData in place and returns it; pass a copy you own.
  LevelData& GenerateNormal(LevelData& levelData) const override;
  // The catalogue's re-roll: GenerateNormal, then the solver must win the
  // result without the weapon offer (which costs an ad). An unwinnable one
  // is drawn again from the same copy of the authored level, from the same
  // random sources, up to kMaxVariantRerolls times; after that the authored
  // level's copy itself is the variant.
  LevelData& GenerateVariant(LevelData& levelData) const override;
  // Logs what the variants since the last call needed, and starts counting afresh (no line,
  // and LastVariants kept, when none was made since).
  void VariantsDone() const override;
  static constexpr int kMaxVariantRerolls = 10;
  struct VariantCounts {
    int variants = 0;
    int rerolled = 0;  // variants whose first draw could not be won
    int rerolls = 0;   // draws made again, in all
    int authored = 0;  // variants that kept the authored powers
  };
  const VariantCounts& Variants() const { return m_variants; }
  // What the variants counted up to the last VariantsDone.
  const VariantCounts& LastVariants() const { return m_lastVariants; }
  // A new level for mapLevel (1 and up).
  LevelData GenerateNormal(int mapLevel) const;
  // GenerateNormal, checked as `levels check` first solves a level (without the weapon
  // offer): one the search gives up on (past its state limit: neither winnable nor proven
  // unwinnable) is drawn again, from the same random sources, up to kMaxUndecidedRerolls
  // times; the last draw is kept then. `rerolls` (when given) gets the draws made again and
  // `decided` whether the level returned was decided. `maxStates` is the search's limit.
  LevelData GenerateDecided(int mapLevel, int* rerolls = nullptr, bool* decided = nullptr,
                            std::size_t maxStates = 1'000'000) const;
  static constexpr int kMaxUndecidedRerolls = 20;

  // The steps, public so tools and tests can drive them one at a time.
  static int RandomRange(int min, int max);
  static int GetPlayStat(int mapLevel);
  static int GetCastleCompetitorCount(int mapLevel);
  static int GetEquipCount(int maxSlot);
  static int GetTrapCount(int n);
  static int GetWeaponCount(int equipCount);
  static int GetTrapAndCommanderCount(int mapLevel, int soulCount);  // unused by both generators
  static int GetSoulCount(const std::vector<CastleData>& castles);
  static constexpr int GetMaxSlotOfOneFloor() { return 3; }
  static constexpr int GetMaxSlotOfOneCastle() { return 12; }
  static constexpr int GetMaxSlot(int castleCount) { return castleCount * GetMaxSlotOfOneCastle(); }

  std::vector<CastleData> CreateCastles(int castleCount) const;
  static std::vector<FloorData> CreateFloors(int floorCount);
  static std::vector<SoulData> CreateSoulData(int n);
  std::vector<SoulData> CreateSoulDataEmpty(int count, SoulData::SoulType type) const;
  void GenerateSoul(std::vector<CastleData>& castles, int playerStat) const;
  static void GenerateStat(std::vector<SoulData>& souls, int playerStat);
  // Drops souls from the front of the list into the castle's empty places;
  // what did not fit stays in the list.
  static void FillSoulData(CastleData& castle, std::vector<SoulData>& souls);
  static LevelData CreateLevelData(std::vector<CastleData> castles, int playerStat);

  // Read at each call; the scene behaviour reads its world's template catalogue.
  virtual TemplateCounts Counts() const { return m_counts; }

 private:
  TemplateCounts m_counts;
  mutable VariantCounts m_variants;
  mutable VariantCounts m_lastVariants;
};

}  // namespace game
