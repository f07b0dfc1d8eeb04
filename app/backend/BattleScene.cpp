/*
 * Builds a battlefield holding either one level of the catalogue or a duel that repeats. Both load
 * the scene and the avatar first, then add the shop's components, then tick the world so Start()
 * has run before the map is filled. The level is built in one pass; the duel leaves a director
 * behind whose Update() counts time from each Begin(). Managers are reached through their static
 * Instance, so the scene must be loaded before they are used.
 */
#include "app/backend/BattleScene.h"

#include <algorithm>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/base/Log.h"
#include "engine/content/ContentLibrary.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/World.h"
#include "game/battle/field/Castle.h"
#include "game/battle/field/Floor.h"
#include "game/battle/field/MapManager.h"
#include "game/battle/souls/Commander.h"
#include "game/battle/souls/Player.h"
#include "game/battle/souls/PlayerSkin.h"
#include "game/battle/souls/PlayerUI.h"
#include "game/economy/DataManager.h"
#include "game/economy/UIShop.h"
#include "game/flow/CameraManager.h"
#include "game/level/LevelManager.h"

namespace app {

using namespace engine;

BX_REGISTER(DuelDirector, Behaviour, BX_FIELD(restartSeconds));

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// A copy of the player's commander for the avatar: dressed, posed, and with
// its soul's box off, so no ray and no body ever meets it.
game::PlayerSkin* AvatarModel(ContentLibrary& content, SceneNode* holder, const char* state) {
  // A null holder or a template that can't be instantiated gives null, and the avatar simply goes
  // without that model.
  if (!holder) return nullptr;
  SceneNode* model = content.Instantiate("PlayerCommander", holder);
  if (!model) return nullptr;
  model->SetLocalPosition({0, 0, 0});
  if (auto* box = model->GetComponent<BoxCollider>()) box->SetEnabled(false);
  if (SceneNode* m = model->Find("Model")) {
    m->SetLocalRotation(Quat::Euler(0, 180, 0));  // facing the avatar camera
    if (auto* a = m->GetComponent<Animator>(); a && state) a->Play(state);
  }
  return model->GetComponent<game::PlayerSkin>();
}

void BuildAvatar(World& world, ContentLibrary& content) {
  SceneNode* avatar = world.Find("Avatar");
  auto* ui = avatar ? avatar->GetComponent<game::PlayerUI>() : nullptr;
  if (!ui) return;
  ui->playerSkin = AvatarModel(content, ui->IdleObject.Get(), "Idle");
  // Only the idle copy is kept in ui->playerSkin, so the crying one has to load its data here.
  if (game::PlayerSkin* cry = AvatarModel(content, ui->CryObject.Get(), "Cry")) cry->LoadData();
  ui->LoadSkin();
}

void BuildLevel(World& world, int level) {
  world.Tick(kFrame);  // Start(): the level files are read
  game::LevelManager* levels = game::LevelManager::Instance;
  game::MapManager* map = game::MapManager::Instance;
  if (!levels || !map) return;
  // Level 0 or below keeps the level manager's own choice. Otherwise the number is held within the
  // catalogue: with 40 levels, 55 becomes 40. The inner max keeps the upper bound at 1 when the
  // catalogue is empty, since std::clamp needs low <= high.
  if (level > 0) levels->currentLevel = std::clamp(level, 1, std::max(1, levels->LevelCount()));
  map->Init(levels->GetCurrentLevelData());
  // Framed as the game frames it, so a shot of a tall castle shows every floor.
  if (game::CameraManager* cam = game::CameraManager::Instance) cam->FrameCastles(*map);
}

}  // namespace

bool LoadBattlefield(World& world, AppServices& services) {
  ContentLibrary* content = services.content;
  if (!content) {
    Log::Error("battle scene: no content library");
    return false;
  }
  if (!content->LoadScene("battle")) return false;
  // A battlefield without sound still counts as loaded; only the content library and the scene
  // itself are required.
  if (!content->Instantiate("SoundManager")) Log::Warning("battle scene: no SoundManager template");
  BuildAvatar(world, *content);
  return true;
}

bool BuildBattle(World& world, AppServices& services) {
  if (!LoadBattlefield(world, services)) return false;
  // The shop's saved equipment dresses the player's commander.
  SceneNode* shop = world.CreateNode("Shop");
  shop->AddComponent<game::DataManager>();
  shop->AddComponent<game::UIShop>();
  BuildLevel(world, services.level);
  // A negative index keeps the framing BuildLevel left; 0 or more moves the camera afterwards, so
  // this must follow it.
  if (services.cameraCastle >= 0)
    if (game::CameraManager* cam = game::CameraManager::Instance; cam && game::MapManager::Instance)
      cam->SetCameraGamePositionX(
          game::MapManager::Instance->GetPositionForCameraMoveTo(services.cameraCastle));
  return true;
}

// ---- the duel ---------------------------------------------------------------

void DuelDirector::Start() { Begin(); }

// Clears the previous round before filling the map again, and zeroes the timer and flag so
// Update() stages the new fight.
void DuelDirector::Begin() {
  game::MapManager* map = game::MapManager::Instance;
  if (!map) return;
  map->ResetAll();
  game::LevelData level;
  game::CastleData castle;
  castle.data = {"", "Commander-4-3", ""};
  level.Castles.push_back(castle);
  level.PlayerStat = 5;
  level.Init();
  map->Init(level);
  m_elapsed = 0;
  m_fighting = false;
}

void DuelDirector::Update() {
  game::MapManager* map = game::MapManager::Instance;
  if (!map) return;
  m_elapsed += GetWorld().DeltaTime();
  if (!m_fighting && m_elapsed > 0.6f) {
    // Set before the lookups, so a round with no player or foe is not retried each frame; it just
    // waits for the restart below.
    m_fighting = true;
    game::Player* player = map->GetPlayer();
    game::Castle* target = map->CastleTarget();
    std::vector<game::Soul*> foes =
        game::MapManager::GetSoulsAt(target, game::SoulData::SoulType::Commander);
    auto* foe = foes.empty() ? nullptr : dynamic_cast<game::Commander*>(foes.front());
    if (!player || !foe) return;
    // Face to face on the enemy's floor, within a swing of each other.
    player->Node()->SetParent(foe->Node()->Parent(), false);
    // Both now share a parent, so the foe's local position can be used directly: a foe at x = 2
    // puts the player at 1.1.
    engine::Vec3 p = foe->Node()->LocalPosition();
    player->SetLocalPosition({p.x - 0.9f, p.y, p.z});
    player->Attack(foe);
    foe->Attack(nullptr);  // swings back, but only the stronger one's blow lands
  }
  if (m_elapsed > restartSeconds) Begin();
}

bool BuildDuel(World& world, AppServices& services) {
  if (!LoadBattlefield(world, services)) return false;
  SceneNode* shop = world.CreateNode("Shop");
  shop->AddComponent<game::DataManager>();
  shop->AddComponent<game::UIShop>();
  // Ticked before the director exists, so its first Begin() finds the managers already started.
  world.Tick(kFrame);
  world.CreateNode("Duel")->AddComponent<DuelDirector>();
  return true;
}

}  // namespace app
