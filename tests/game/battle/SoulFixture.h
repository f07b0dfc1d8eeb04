#pragma once
// A small battlefield without a map: a pool, the event client, a template catalogue holding a
// stat label and the two catalogue effects, stand-in floors and a recording service.
#include <algorithm>
#include <deque>
#include <string>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TextLabel3D.h"
#include "game/battle/souls/SoulFloor.h"
#include "game/battle/souls/Soul.h"
#include "game/battle/souls/SoulServices.h"
#include "game/battle/souls/StatShow.h"
#include "game/battle/templates/TemplateManager.h"
#include "game/framework/VornEventClient.h"
#include "game/framework/VornObjectPool.h"
#include "support/WorldFixture.h"

namespace soultest {

using engine::SceneNode;
using engine::Vec3;

// A floor as souls see it: a list and a door marker.
class TestFloor : public game::SoulFloor {
  BX_BEHAVIOUR(TestFloor)
 public:
  std::vector<game::Soul*> souls;
  bool locked = false;
  void RemoveSoul(game::Soul* soul) override {
    souls.erase(std::remove(souls.begin(), souls.end(), soul), souls.end());
  }
  bool isDoorLocked() const override { return locked; }
  void SetIsDoorLocked(bool isDoorLocked) override { locked = isDoorLocked; }
  game::Soul* GetSoulAt(int index) const override {
    return index >= 0 && index < static_cast<int>(souls.size()) ? souls[index] : nullptr;
  }
  void SetSoulLocalPosition(game::Soul*) override {}  // no slots here
};

struct RecordingServices : game::SoulServices {
  int checks = 0;
  std::vector<int> weapons;
  std::vector<engine::HapticPattern> haptics;
  std::vector<game::SoulFloor*> enemyFloors;
  void CheckGameComplete() override { ++checks; }
  void GetEnemyFloors(std::vector<game::SoulFloor*>& floors) override {
    floors.insert(floors.end(), enemyFloors.begin(), enemyFloors.end());
  }
  void SetIteamWeaponDataAt(int index) override { weapons.push_back(index); }
  void OnHaptic(engine::HapticPattern type) override { haptics.push_back(type); }
};

// Records live for the whole test and outlive the world, as the level copy outlives the souls
// of its level: a base listed before the world is destroyed after it.
struct RecordOwner {
  std::deque<game::SoulData> records;
};

class SoulTestBase : public RecordOwner, public testsupport::WorldTest {
 protected:
  Vorn::VornObjectPoolManager* pool = nullptr;
  Vorn::VornEventClient* client = nullptr;
  game::TemplateManager* catalogue = nullptr;
  RecordingServices services;

  engine::Color weaponColor{0.2f, 0.6f, 1.0f, 1.0f};
  engine::Color monsterColor{1.0f, 0.2f, 0.2f, 1.0f};
  engine::Color safeWeaponColor{0.3f, 0.7f, 1.0f, 1.0f};
  engine::Color safeMonsterColor{1.0f, 0.7f, 0.0f, 1.0f};

  void SetUp() override {
    world.Services().Set<game::SoulServices>(services);
    pool = Node("Pool")->AddComponent<Vorn::VornObjectPoolManager>();
    client = Node("Events")->AddComponent<Vorn::VornEventClient>();
    SceneNode* node = Node("TemplateManager");
    node->SetActive(false);
    catalogue = node->AddComponent<game::TemplateManager>();
    catalogue->Floor = Template("Floor");  // content set: no catalogue file is read
    catalogue->Stat = MakeStatTemplate();
    catalogue->PSBloodSlash = MakeBloodSlashTemplate();
    catalogue->PSFloorBreak = MakeFloorBreakTemplate();
    node->SetActive(true);
  }
  void TearDown() override { world.Services().Remove<game::SoulServices>(services); }

  SceneNode* Template(const char* name) { return world.CreateNode(name, &world.Storage()); }

  SceneNode* MakeStatTemplate() {
    SceneNode* root = Template("Stat");
    auto* show = root->AddComponent<game::StatShow>();
    SceneNode* text = world.CreateNode("Text", root);
    show->textLabel = text->AddComponent<engine::TextLabel3D>();
    show->WeaponColor = weaponColor;
    show->MonsterColor = monsterColor;
    show->SafeWeaponColor = safeWeaponColor;
    show->SafeMonsterColor = safeMonsterColor;
    // Letters for the shapes, so a failure reads plainly.
    show->markLabel = world.CreateNode("Mark", root)->AddComponent<engine::TextLabel3D>();
    show->markBeaten = "sword";
    show->markDeadly = "skull";
    show->markPlayer = "heart";
    show->markBoost = "up";
    show->markTrap = "warn";
    return root;
  }
  SceneNode* MakeBloodSlashTemplate();
  SceneNode* MakeFloorBreakTemplate();

  // A soul template: a collider of `size` and the behaviour T.
  template <class T>
  SceneNode* SoulTemplate(const char* name, Vec3 size = {1, 2, 1}) {
    SceneNode* t = Template(name);
    t->AddComponent<engine::BoxCollider>()->size = size;
    t->AddComponent<T>();
    return t;
  }

  game::SoulData* Record(game::SoulData::SoulType type, float stat,
                         game::SoulData::OperationType op = game::SoulData::OperationType::None,
                         int id = 0, int slot = 3) {
    game::SoulData& r = records.emplace_back(type);
    r.stat = stat;
    r.operation = op;
    r.SouldId = id;
    r.PositionIndex = slot;
    return &r;
  }

  TestFloor* MakeFloor(const char* name = "Floor", Vec3 at = {}) {
    SceneNode* n = Node(name);
    n->SetPosition(at);
    return n->AddComponent<TestFloor>();
  }

  // Spawns a soul from the pool and sets it up as a floor would.
  template <class T>
  T* Spawn(SceneNode* templ, game::SoulData* record, TestFloor* floor, game::PlayerType side) {
    T* soul = Vorn::VornObjectPoolFunc::Sqawn<T>(templ);
    if (!soul) return nullptr;
    soul->Init(record, floor, side);
    if (floor) {
      soul->SetParent(floor->Node(), {0, 0, 0});
      floor->souls.push_back(soul);
    }
    return soul;
  }

  static const std::string& TextOf(const game::StatShow* label) { return label->textLabel->text; }
  bool Idle(SceneNode* n) const { return !n->ActiveSelf() && n->Parent() == pool->Node(); }
};

}  // namespace soultest
