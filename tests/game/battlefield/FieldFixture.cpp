/*
 * Sets up the battlefield the tests share and takes it down again. SetUp registers the recording
 * flow, creates the pool and the event client, fills the template catalogue and then adds the map,
 * to whose signals the flow listens. Templates are made under the world's storage node, and
 * castles are spawned from them through the pool. The static helpers only assemble level records,
 * while BuildCastle turns such a record into a castle on its own. TearDown resets the map before
 * the flow is removed from the services.
 */
#include "FieldFixture.h"

#include "engine/physics/BoxCollider.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TextLabel3D.h"
#include "game/battle/effects/FloorBreakEffect.h"
#include "game/battle/effects/PSBloodSlash.h"
#include "game/battle/souls/Chest.h"
#include "game/battle/souls/Commander.h"
#include "game/battle/souls/Girl.h"
#include "game/battle/souls/Key.h"
#include "game/battle/souls/Player.h"
#include "game/battle/souls/StatShow.h"
#include "game/battle/souls/Trap.h"
#include "game/battle/souls/Weapon.h"

namespace fieldtest {

namespace {

// The size becomes that of the box collider; callers that leave it out get a figure one wide and
// two high.
template <class T>
SceneNode* SoulTemplate(engine::World& world, const char* name, Vec3 size = {1, 2, 1}) {
  SceneNode* t = world.CreateNode(name, &world.Storage());
  t->AddComponent<engine::BoxCollider>()->size = size;
  t->AddComponent<T>();
  return t;
}

}  // namespace

SceneNode* FieldTest::FloorTemplate(float width, float height) {
  SceneNode* root = Template("Floor");
  auto* box = root->AddComponent<engine::BoxCollider>();
  // The width decides where the slots lie: at 7, neighbouring slots are one unit apart and slot 3
  // is in the centre.
  box->size = {width, height, 1};
  auto* floor = root->AddComponent<game::Floor>();
  floor->boxCollider = box;
  for (const char* wall : {"WallLeft", "WallRight"})
    floor->walls.emplace_back(world.CreateNode(wall, root));
  floor->BreakPos = world.CreateNode("BreakPos", root);
  floor->DoorLocked = world.CreateNode("DoorLocked", root);
  floor->WallNormal = world.CreateNode("WallNormal", root);
  floor->WallTop = world.CreateNode("WallTop", root);
  floor->PSSelectGuide = world.CreateNode("Guide", root);
  floor->PSSelecting = world.CreateNode("Highlight", root);
  return root;
}

void FieldTest::SetUp() {
  world.Services().Set<game::GameFlowPort>(flow);
  pool = Node("Pool")->AddComponent<Vorn::VornObjectPoolManager>();
  Node("Events")->AddComponent<Vorn::VornEventClient>();

  SceneNode* node = Node("TemplateManager");
  // Kept inactive while the catalogue is being filled and switched on once the last template is in
  // place, so it does not become active half filled.
  node->SetActive(false);
  catalogue = node->AddComponent<game::TemplateManager>();
  catalogue->Floor = FloorTemplate(floorWidth, 2);
  SceneNode* castle = Template("Castle");
  castle->AddComponent<game::Castle>();
  catalogue->Castle = castle;
  catalogue->Players = {SoulTemplate<game::Player>(world, "Player")};
  catalogue->Monsters = {SoulTemplate<game::Commander>(world, "Grunt"),
                         SoulTemplate<game::Commander>(world, "Brute", {1.5f, 3, 1})};
  catalogue->Traps = {SoulTemplate<game::Trap>(world, "Spikes", {1, 0.5f, 1})};
  // Shields get a template but plain weapons get none, so a weapon record in a level spawns
  // nothing.
  catalogue->Shields = {SoulTemplate<game::Weapon>(world, "ShieldWood")};
  catalogue->Chest = SoulTemplate<game::Chest>(world, "Chest");
  catalogue->Girl = SoulTemplate<game::Girl>(world, "Girl");
  catalogue->Key = SoulTemplate<game::Key>(world, "Key", {0.5f, 0.5f, 0.5f});

  SceneNode* stat = Template("Stat");
  auto* show = stat->AddComponent<game::StatShow>();
  show->textLabel = world.CreateNode("Text", stat)->AddComponent<engine::TextLabel3D>();
  catalogue->Stat = stat;
  SceneNode* burst = Template("PSFloorBreak");
  // Keeps the burst from starting by itself when a copy is spawned.
  burst->AddComponent<engine::ParticleSystem>()->playOnAwake = false;
  burst->AddComponent<game::FloorBreakEffect>();
  catalogue->PSFloorBreak = burst;
  SceneNode* slash = Template("PSBloodSlash");
  auto* ps = slash->AddComponent<game::PSBloodSlash>();
  ps->ps = world.CreateNode("Root", slash)->AddComponent<engine::ParticleSystem>();
  ps->ps->playOnAwake = false;
  catalogue->PSBloodSlash = slash;
  node->SetActive(true);

  map = Node("Map")->AddComponent<game::MapManager>();
  flow.Listen(*map);
}

void FieldTest::TearDown() {
  // Souls point into the level copy the map owns: clear the field while
  // the world still stands.
  map->ResetAll();
  // Must name the same flow object that SetUp registered.
  world.Services().Remove<game::GameFlowPort>(flow);
}

game::CastleData FieldTest::CastleOf(std::vector<std::vector<SoulData>> floors,
                                     std::vector<int> locked) {
  game::CastleData c;
  for (auto& souls : floors) c.floors.push_back(game::FloorData{false, std::move(souls)});
  // Each index must name a floor that exists, as it is not checked: {0} locks the bottom one.
  for (int i : locked) c.floors[static_cast<std::size_t>(i)].isDoorLocked = true;
  return c;
}

SoulData FieldTest::Soul(SoulType type, float stat, int slot, Op op, int id) {
  SoulData s(type);
  s.stat = stat;
  s.PositionIndex = slot;
  s.operation = op;
  s.SouldId = id;
  return s;
}

// The castle is handed the record's address, not a copy, so the caller has to keep the record in
// place for as long as the castle uses it.
game::Castle* FieldTest::BuildCastle(game::CastleData& record, game::PlayerType side) {
  SceneNode* templ = catalogue->Castle.Get();
  auto* castle = Vorn::VornObjectPoolFunc::Sqawn<game::Castle>(templ);
  castle->Init(&record, side);
  return castle;
}

}  // namespace fieldtest
