#pragma once
// The level catalogue as a scene behaviour: on creation it reads the saved
// level number, before its first frame it builds the catalogue from the
// level files, and then it hands out a fresh copy of the current level for
// each play. The logic lives in LevelCatalogue; this keeps the content
// fields and the Instance the rest of the game reaches it through. The level
// files, the store and the generator come from its world's services.
#include <string>
#include <vector>

#include "engine/scene/Behaviour.h"
#include "engine/scene/Instance.h"
#include "engine/scene/TypeInfo.h"
#include "game/level/LevelCatalogue.h"

namespace game {

class LevelManager : public engine::Behaviour {
  BX_BEHAVIOUR(LevelManager)
 public:
  static constexpr engine::InstanceOf<LevelManager> Instance{};

  // Content settings.
  std::string levelsFolder = "levels";  // below the world's content folder; holds index.json
  int currentLevel = 1;
  bool isTestFixLevel = false;
  bool isGenerateLevel = false;

  // The level file texts; read from levelsFolder before the first frame
  // when content supplied none.
  std::vector<LevelAsset> LevelAssetDatas;

  void Awake() override;
  void Start() override;

  LevelData GetCurrentLevelData() const;
  // A fresh copy of level `level` (clamped to the catalogue), the current one unchanged.
  LevelData GetLevelData(int level) const { return m_catalogue.GetLevelData(level); }
  void NextLevel();
  void LoadLevel();
  void SaveLevel();
  void LoadLevelAssetDatas();
  // Re-rolled variants of every level from the 12th on, through this world's
  // level generator (plain copies when there is none).
  std::vector<LevelData> Clone(const std::vector<LevelData>& levelDatas) const;

  int LevelCount() const { return m_catalogue.LevelCount(); }
  // Every level, the variants not made yet made now (the generator then logs what they needed).
  const std::vector<LevelData>& Levels() const;
  // Levels supplied by content when isGenerateLevel is false.
  std::vector<LevelData>& MutableLevels() { return m_catalogue.MutableLevels(); }

 private:
  // The catalogue works on its own copy of the settings; these keep both in step.
  void Push();
  void Pull();
  LevelRegenerate Regenerate() const;

  LevelCatalogue m_catalogue;
  bool m_backedUp = false;  // the first advance of this run took its backup
};

}  // namespace game
