#include "game/level/LevelCatalogue.h"

#include <algorithm>
#include <filesystem>
#include <string>

#include "engine/base/FileRead.h"
#include "engine/base/Log.h"
#include "engine/json/Json.h"
#include "engine/store/PrefsStore.h"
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
  for (const LevelAsset& asset : LevelAssetDatas) {
    if (asset.text.empty()) continue;
    LevelParseResult parsed = ParseLevel(asset.text, asset.name);
    if (!parsed.Ok()) {
      engine::Log::Error(parsed.error);
      continue;
    }
    m_levelDatas.push_back(std::move(parsed.level));
  }
  // Every batch is drawn from the authored levels alone.
  std::vector<LevelData> variants;
  for (int batch = 0; batch < kVariantBatches; ++batch) {
    std::vector<LevelData> more = Clone(m_levelDatas, m_regenerate);
    if (variants.empty()) variants.reserve(more.size() * kVariantBatches);
    std::move(more.begin(), more.end(), std::back_inserter(variants));
  }
  m_levelDatas.reserve(m_levelDatas.size() + variants.size());
  std::move(variants.begin(), variants.end(), std::back_inserter(m_levelDatas));
  BoundCurrentLevel();
}

void LevelCatalogue::BoundCurrentLevel() {
  int count = LevelCount();
  if (count == 0 || (currentLevel >= 1 && currentLevel <= count)) return;
  int bounded = std::clamp(currentLevel, 1, count);
  engine::Log::Warning("Level " + std::to_string(currentLevel) + " is outside the catalogue of " +
                       std::to_string(count) + " levels; playing level " + std::to_string(bounded));
  currentLevel = bounded;
}

void LevelCatalogue::NextLevel() {
  int n = currentLevel + 1;
  currentLevel = n < LevelCount() ? n : std::max(LevelCount(), 1);
  SaveLevel();
}

LevelData LevelCatalogue::GetLevelData(int level) const {
  if (m_levelDatas.empty()) {
    engine::Log::Error("No level to play: the level catalogue is empty");
    return LevelData();
  }
  int index = std::clamp(level, 1, LevelCount()) - 1;
  return m_levelDatas[static_cast<std::size_t>(index)].Clone();
}

std::vector<LevelData> LevelCatalogue::Clone(const std::vector<LevelData>& levelDatas,
                                             const LevelRegenerate& regenerate) {
  std::vector<LevelData> out;
  if (levelDatas.size() > kFirstRegeneratedLevel)
    out.reserve(levelDatas.size() - kFirstRegeneratedLevel);
  for (std::size_t i = kFirstRegeneratedLevel; i < levelDatas.size(); ++i) {
    out.push_back(levelDatas[i].Clone());
    if (regenerate) regenerate(out.back());
  }
  return out;
}

namespace {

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
    assets.push_back(std::move(asset));
  }
  return assets;
}

}  // namespace game
