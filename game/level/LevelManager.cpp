#include "game/level/LevelManager.h"

#include <cstdlib>
#include <filesystem>

namespace game {

BX_REGISTER(LevelManager, engine::Behaviour, BX_FIELD(levelsFolder), BX_FIELD(currentLevel),
            BX_FIELD(isTestFixLevel), BX_FIELD(isGenerateLevel));

LevelManager* LevelManager::Instance = nullptr;

namespace {
std::string& ContentFolderSetting() {
  static std::string folder;
  return folder;
}
}  // namespace

void LevelManager::SetContentFolder(std::string folder) {
  ContentFolderSetting() = std::move(folder);
}

std::string LevelManager::ContentFolder() {
  if (!ContentFolderSetting().empty()) return ContentFolderSetting();
  if (const char* env = std::getenv("BRAWNIX_CONTENT_DIR"); env && *env) return env;
  return BRAWNIX_SOURCE_CONTENT_DIR;
}

void LevelManager::Push() {
  m_catalogue.currentLevel = currentLevel;
  m_catalogue.isTestFixLevel = isTestFixLevel;
  m_catalogue.isGenerateLevel = isGenerateLevel;
}

void LevelManager::Pull() { currentLevel = m_catalogue.currentLevel; }

void LevelManager::Awake() {
  Instance = this;
  LoadLevel();
}

void LevelManager::Start() { LoadLevelAssetDatas(); }

void LevelManager::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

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
}

void LevelManager::LoadLevelAssetDatas() {
  if (isGenerateLevel && LevelAssetDatas.empty()) {
    std::filesystem::path folder(levelsFolder);
    if (folder.is_relative()) folder = std::filesystem::path(ContentFolder()) / folder;
    LevelAssetDatas = ReadLevelAssets(folder.string());
  }
  Push();
  m_catalogue.LevelAssetDatas = std::move(LevelAssetDatas);
  m_catalogue.SetRegenerate(CurrentLevelRegenerate());
  m_catalogue.LoadLevelAssetDatas();
  LevelAssetDatas = std::move(m_catalogue.LevelAssetDatas);
  m_catalogue.LevelAssetDatas.clear();
  Pull();
}

LevelData LevelManager::GetCurrentLevelData() const {
  return m_catalogue.GetLevelData(currentLevel);
}

std::vector<LevelData> LevelManager::Clone(const std::vector<LevelData>& levelDatas) {
  return LevelCatalogue::Clone(levelDatas, CurrentLevelRegenerate());
}

}  // namespace game
