#pragma once
// Checking a folder of level files, as `brawnix levels check` does: read
// each file, prove it winnable (without the weapon offer, which costs an ad,
// and with it), then build the catalogue with its seven batches of re-rolled
// variants and count how many variants stay winnable.
#include <cstddef>
#include <string>
#include <vector>

#include "game/level/LevelCatalogue.h"
#include "game/level/LevelData.h"
#include "game/solver/Solver.h"

namespace game {

// A level file to check: its path as the user gave it (folder joined with
// the name) and the name used in parse errors.
struct LevelFileRef {
  std::string path;
  std::string name;
  std::string error;  // set when the index lists it but it cannot be used
};

// The files of a folder: those its index.json lists, in that order, or
// without an index every *.json in name order. A path to one file gives that
// file. Returns false (and why) when the folder or its index cannot be read.
bool ListLevelFiles(const std::string& dir, std::vector<LevelFileRef>& out, std::string& error);

struct LevelCheck {
  std::string file;
  std::string error;  // the file is broken; nothing else is set
  LevelData level;
  SolveResult result;     // without the weapon offer
  SolveResult withOffer;  // with it; only when the level has one
  bool hasOffer = false;

  bool Broken() const { return !error.empty(); }
  bool Passed() const { return !Broken() && result.Winnable(); }
};

LevelCheck CheckLevelFile(const LevelFileRef& ref, const SolveOptions& options = {});

struct VariantCheck {
  int authored = 0;   // levels that parsed
  int catalogue = 0;  // levels in the catalogue with its variants
  int variants = 0;
  int winnable = 0;  // without the weapon offer
  int unknown = 0;   // the search gave up
  // Winnable variants per authored level from the 12th on (index 0 is the 12th).
  std::vector<int> winnableByLevel;

  double Share() const { return variants ? static_cast<double>(winnable) / variants : 1.0; }
};

// Builds the catalogue from the parsed levels as the game does (seven batches
// of re-rolls of every level from the 12th on) and solves every variant.
VariantCheck CheckVariants(const std::vector<LevelData>& authored,
                           const LevelRegenerate& regenerate, const SolveOptions& options = {});
// Solves the variants of a catalogue already built (its first `authored` levels are the
// authored ones, then the seven batches).
VariantCheck CheckCatalogueVariants(const std::vector<LevelData>& catalogue, int authored,
                                    const SolveOptions& options = {});

}  // namespace game
