#include "game/level/LevelManager.h"

#include <filesystem>

#include "engine/scene/World.h"
#include "engine/store/PrefsStore.h"

namespace game {

BX_REGISTER(LevelManager, engine::Behaviour, BX_FIELD(levelsFolder), BX_FIELD(currentLevel),
            BX_FIELD(isTestFixLevel), BX_FIELD(isGenerateLevel));

void LevelManager::Push() {
  m_catalogue.SetStore(GetWorld().Services().Find<engine::PrefsStore>());
  m_catalogue.currentLevel = currentLevel;
  m_catalogue.isTestFixLevel = isTestFixLevel;
  m_catalogue.isGenerateLevel = isGenerateLevel;
}

void LevelManager::Pull() { currentLevel = m_catalogue.currentLevel; }

void LevelManager::Awake() { LoadLevel(); }

void LevelManager::Start() { LoadLevelAssetDatas(); }

void LevelManager::LoadLevel() {
  Push();
  m_catalogue.LoadLevel();
  Pull();
}

void LevelManager::SaveLevel() {
  Push();
  m_catalogue.SaveLevel();
}

void LevelManager::NextLevel() {
  Push();
  m_catalogue.NextLevel();
  Pull();
  // The first level won this run is worth a backup: until then the newest one is what the
  // run started from (for a new player, an empty store).
  if (!m_backedUp) {
    m_backedUp = true;
    if (auto* store = GetWorld().Services().Find<engine::PrefsStore>()) store->Backup();
  }
}

void LevelManager::LoadLevelAssetDatas() {
  if (isGenerateLevel && LevelAssetDatas.empty()) {
    std::filesystem::path folder(levelsFolder);
    if (folder.is_relative())
      folder = std::filesystem::path(GetWorld().Services().ContentFolder()) / folder;
    LevelAssetDatas = ReadLevelAssets(folder.string());
  }
  Push();
  m_catalogue.LevelAssetDatas = std::move(LevelAssetDatas);
  // Variants are made when first asked for, by the generator in the world then (it may leave
  // the world before that: a variant asked for after stays a copy of its authored level).
  LevelRegenerate regenerate;
  if (isGenerateLevel && GetWorld().Services().Find<LevelRegenerator>()) {
    engine::World* world = &GetWorld();
    regenerate = [world](LevelData& levelData) -> LevelData& {
      const LevelRegenerator* generator = world->Services().Find<LevelRegenerator>();
      return generator ? generator->GenerateVariant(levelData) : levelData;
    };
  }
  m_catalogue.SetRegenerate(std::move(regenerate));
  m_catalogue.LoadLevelAssetDatas();
  LevelAssetDatas = std::move(m_catalogue.LevelAssetDatas);
  m_catalogue.LevelAssetDatas.clear();
  Pull();
}

const std::vector<LevelData>& LevelManager::Levels() const {
  const std::vector<LevelData>& all = m_catalogue.Levels();
  if (const LevelRegenerator* generator = GetWorld().Services().Find<LevelRegenerator>())
    if (isGenerateLevel) generator->VariantsDone();
  return all;
}

LevelData LevelManager::GetCurrentLevelData() const {
  // Passes this object's own field, so a number just set on the behaviour counts without a Push.
  return m_catalogue.GetLevelData(currentLevel);
}

LevelRegenerate LevelManager::Regenerate() const {
  const LevelRegenerator* generator = GetWorld().Services().Find<LevelRegenerator>();
  if (!generator) return {};
  return [generator](LevelData& levelData) -> LevelData& {
    return generator->GenerateVariant(levelData);
  };
}

std::vector<LevelData> LevelManager::Clone(const std::vector<LevelData>& levelDatas) const {
  return LevelCatalogue::Clone(levelDatas, Regenerate());
}

}  // namespace game
