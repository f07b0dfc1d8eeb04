/*
 * Turns level texts into an ordered list of playable levels and hands out copies of them by
 * number. ReadLevelAssets yields the texts, LoadLevelAssetDatas parses them and appends variants
 * not yet rolled, and MakeVariant re-rolls one on its first request, even through const getters,
 * since the list and its pending flags are mutable. The flags run parallel to the list or are
 * empty. Call LoadLevel before LoadLevelAssetDatas, which brings the stored number into range.
 */
#include "game/level/LevelCatalogue.h"

#include <algorithm>
#include <filesystem>
#include <string>

#include "engine/base/FileRead.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/json/Json.h"
#include "engine/store/PrefsStore.h"
#include "game/framework/Vorn.h"
#include "game/level/LevelFile.h"

namespace game {

void LevelCatalogue::LoadLevel() {
  if (!isTestFixLevel && m_store) currentLevel = m_store->GetInt(kCurrentLevelKey, 1);
}

void LevelCatalogue::SaveLevel() const {
  if (m_store) m_store->SetInt(kCurrentLevelKey, currentLevel);
}

void LevelCatalogue::LoadLevelAssetDatas() {
  if (!isGenerateLevel) {
    BoundCurrentLevel();
    return;
  }
  m_levelDatas.clear();
  m_pending.clear();
  for (const LevelAsset& asset : LevelAssetDatas) {
    if (asset.text.empty()) continue;
    LevelParseResult parsed = ParseLevel(asset.text, asset.name);
    if (!parsed.Ok()) {
      engine::Log::Error(parsed.error);
      continue;
    }
    m_levelDatas.push_back(std::move(parsed.level));
  }
  // Every batch is drawn from the authored levels alone; each variant when first asked for.
  const std::size_t authored = m_levelDatas.size();
  // With 13 parsed files, indexes 11 and 12 are copied seven times, giving 13 + 7 * 2 = 27 levels;
  // level 14 is then the first variant of level 12. Exactly 11 files give no variants.
  if (authored > kFirstRegeneratedLevel) {
    if (m_regenerate) m_variantSeed = engine::Random::Bits();
    m_levelDatas.reserve(authored + kVariantBatches * (authored - kFirstRegeneratedLevel));
    for (int batch = 0; batch < kVariantBatches; ++batch)
      for (std::size_t i = kFirstRegeneratedLevel; i < authored; ++i)
        m_levelDatas.push_back(m_levelDatas[i].Clone());
    m_pending.assign(m_levelDatas.size(), 0);
    // Without a regenerator no flag is set and the variants stay plain copies of their authored
    // levels.
    if (m_regenerate) std::fill(m_pending.begin() + static_cast<std::ptrdiff_t>(authored),
                                m_pending.end(), 1);
  }
  BoundCurrentLevel();
}

std::uint64_t LevelCatalogue::VariantSeed(std::uint64_t catalogueSeed, int level) {
  // splitmix64 of the pair: neighbouring levels get unrelated seeds.
  std::uint64_t z = catalogueSeed + static_cast<std::uint64_t>(level) * 0x9E3779B97F4A7C15ull;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

void LevelCatalogue::MakeVariant(std::size_t index) const {
  if (index >= m_pending.size() || !m_pending[index]) return;
  // Cleared before rolling, so an entry is rolled at most once per build; a second roll would
  // start from the already changed level.
  m_pending[index] = 0;
  if (!m_regenerate) return;
  const std::uint64_t seed = VariantSeed(m_variantSeed, static_cast<int>(index) + 1);
  const std::mt19937 shuffles = Vorn::Vorn::ShuffleState();
  {
    // The block ends the isolated draws before the shuffle state saved above is put back. Range
    // draws take the whole seed, shuffles its upper 32 bits.
    engine::Random::Isolated draws(seed);
    Vorn::Vorn::SeedShuffles(seed >> 32);
    m_regenerate(m_levelDatas[index]);
  }
  Vorn::Vorn::SetShuffleState(shuffles);
}

const std::vector<LevelData>& LevelCatalogue::Levels() const {
  for (std::size_t i = 0; i < m_pending.size(); ++i) MakeVariant(i);
  return m_levelDatas;
}

void LevelCatalogue::BoundCurrentLevel() {
  int count = LevelCount();
  // An empty catalogue leaves the number alone, and must return here: std::clamp needs its lower
  // bound 1 not to exceed count.
  if (count == 0 || (currentLevel >= 1 && currentLevel <= count)) return;
  int bounded = std::clamp(currentLevel, 1, count);
  engine::Log::Warning("Level " + std::to_string(currentLevel) + " is outside the catalogue of " +
                       std::to_string(count) + " levels; playing level " + std::to_string(bounded));
  currentLevel = bounded;
}

void LevelCatalogue::NextLevel() {
  int n = currentLevel + 1;
  // With 27 levels, 25 goes to 26, while 26 and 27 both end at 27; an empty catalogue gives 1.
  currentLevel = n < LevelCount() ? n : std::max(LevelCount(), 1);
  SaveLevel();
}

LevelData LevelCatalogue::GetLevelData(int level) const {
  if (m_levelDatas.empty()) {
    engine::Log::Error("No level to play: the level catalogue is empty");
    return LevelData();
  }
  const auto index = static_cast<std::size_t>(std::clamp(level, 1, LevelCount()) - 1);
  // Rolled before the clone is taken, so the caller's copy holds the finished variant and not the
  // authored powers.
  MakeVariant(index);
  return m_levelDatas[index].Clone();
}

std::vector<LevelData> LevelCatalogue::Clone(const std::vector<LevelData>& levelDatas,
                                             const LevelRegenerate& regenerate) {
  std::vector<LevelData> out;
  // The sizes are unsigned, so subtracting from a shorter list would wrap to a huge reserve.
  if (levelDatas.size() > kFirstRegeneratedLevel)
    out.reserve(levelDatas.size() - kFirstRegeneratedLevel);
  for (std::size_t i = kFirstRegeneratedLevel; i < levelDatas.size(); ++i) {
    out.push_back(levelDatas[i].Clone());
    if (regenerate) regenerate(out.back());
  }
  return out;
}

namespace {

// Compares whole path components: a/../b.json is refused although it would resolve inside the
// folder, while a..b.json passes.
bool SafeRelative(const std::filesystem::path& p) {
  if (p.empty() || p.is_absolute()) return false;
  for (const auto& part : p)
    if (part == "..") return false;
  return true;
}

}  // namespace

std::vector<LevelAsset> ReadLevelAssets(const std::string& levelsDir) {
  namespace fs = std::filesystem;
  std::vector<LevelAsset> assets;
  fs::path dir(levelsDir);
  std::string prefix = dir.filename().string();
  if (prefix.empty()) prefix = dir.parent_path().filename().string();  // "levels/"
  if (!prefix.empty()) prefix += "/";

  engine::JsonDocument index =
      engine::ParseFile((dir / "index.json").string(), prefix + "index.json");
  if (!index.Ok()) {
    engine::Log::Error(index.Error());
    return assets;
  }
  engine::JsonReader r(index.SourceName());
  engine::JsonPath root;
  const engine::JsonValue* list = index.Root().IsObject() ? index.Root().Find("levels") : nullptr;
  if (!list) {
    r.Fail(root, "expected an object with a \"levels\" array of file names");
    engine::Log::Error(r.Error().ToString());
    return assets;
  }
  engine::JsonPath at = root.Key("levels");
  if (!r.ExpectArray(*list, at)) {
    engine::Log::Error(r.Error().ToString());
    return assets;
  }
  assets.reserve(list->Size());
  for (std::size_t i = 0; i < list->Size(); ++i) {
    // Each entry has its own reader and asset, so a bad entry is logged and the loop goes on to
    // the next.
    engine::JsonReader entry(index.SourceName());
    std::string name;
    LevelAsset asset;
    if (!entry.ReadString((*list)[i], at.Index(i), name)) {
      engine::Log::Error(entry.Error().ToString());
    } else if (name.empty()) {
      // An empty entry: skipped quietly, like an empty file.
    } else if (!SafeRelative(name)) {
      entry.Fail(at.Index(i), "\"" + name + "\" must be a file name inside the levels folder");
      engine::Log::Error(entry.Error().ToString());
    } else {
      asset.name = prefix + name;
      std::string error;
      if (!engine::ReadFileCapped((dir / name).string(), engine::kJsonMaxFileBytes, asset.text,
                                  error)) {
        if (error.rfind("cannot open", 0) == 0) error = "cannot open";
        engine::Log::Error(asset.name + ": " + error + " (listed in " + index.SourceName() + ")");
      } else if (asset.text.empty()) {
        // Skipped like an unreadable one: every later level moves up by one, so say so.
        engine::Log::Error(asset.name + ": empty file, skipped (listed in " + index.SourceName() +
                           ")");
      }
    }
    // Pushed even when the entry failed, so assets stays index for index with the list; a refused
    // name leaves both name and text empty, and LoadLevelAssetDatas skips empty texts.
    assets.push_back(std::move(asset));
  }
  return assets;
}

}  // namespace game
