// The catalogue's variants: a plain re-roll can break a level its authored
// powers let the player win, so every variant is proven winnable first.
#include <string>

#include "engine/base/Log.h"
#include "game/generator/LevelGenerator.h"
#include "game/solver/Solver.h"

namespace game {

LevelData& LevelGenerator::GenerateVariant(LevelData& levelData) const {
  const LevelData authored = levelData.Clone();
  SolveOptions plain;
  plain.model.takeWeaponOffer = false;
  ++m_variants.variants;
  // Up to 11 draws: draw 0 plus ten re-rolls. A variant won on its third draw adds 2 to rerolls
  // but only 1 to rerolled.
  for (int draw = 0; draw <= kMaxVariantRerolls; ++draw) {
    if (draw > 0) {
      // GenerateNormal scales powers in place, so each retry starts from the clone taken at entry;
      // otherwise the random factors would multiply across draws.
      levelData = authored.Clone();
      ++m_variants.rerolls;
      if (draw == 1) ++m_variants.rerolled;
    }
    GenerateNormal(levelData);
    if (Solve(levelData, plain).Winnable()) return levelData;
  }
  ++m_variants.authored;
  levelData = authored.Clone();
  return levelData;
}

LevelData LevelGenerator::GenerateDecided(int mapLevel, int* rerolls, bool* decided,
                                          std::size_t maxStates) const {
  SolveOptions plain;
  plain.model.takeWeaponOffer = false;
  plain.maxStates = maxStates;
  LevelData level;
  bool known = false;
  int draw = 0;
  for (; draw <= kMaxUndecidedRerolls; ++draw) {
    level = GenerateNormal(mapLevel);
    if (Solve(level, plain).status != SolveStatus::Unknown) {
      known = true;
      break;
    }
  }
  // When no draw is decided the loop leaves draw at 21, one past the re-rolls made, so the
  // constant 20 is reported instead; a level decided on the third draw reports 2.
  if (rerolls) *rerolls = known ? draw : kMaxUndecidedRerolls;
  if (decided) *decided = known;
  return level;
}

void LevelGenerator::VariantsDone() const {
  if (m_variants.variants == 0) return;  // what the last report said still stands
  engine::Log::Info("Level variants: " + std::to_string(m_variants.variants) + " made, " +
                    std::to_string(m_variants.rerolled) + " re-rolled to stay winnable (" +
                    std::to_string(m_variants.rerolls) + " draws again), " +
                    std::to_string(m_variants.authored) + " kept the authored level");
  // Copied before the reset, so LastVariants keeps these counts while m_variants starts again from
  // zero.
  m_lastVariants = m_variants;
  m_variants = {};
}

}  // namespace game
