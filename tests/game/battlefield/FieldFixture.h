#pragma once
// A battlefield built in code: a pool, the event client, a template
// catalogue of small stand-in templates (a floor 7 wide and 2 high, a castle,
// fighters, items, a stat label, the effects) and a flow that records what
// the battlefield asks of it.
#include <deque>
#include <string>
#include <vector>

#include "game/battle/GameFlowPort.h"
#include "game/battle/field/Castle.h"
#include "game/battle/field/Floor.h"
#include "game/battle/field/MapManager.h"
#include "game/battle/templates/TemplateManager.h"
#include "game/framework/VornEventClient.h"
#include "game/framework/VornObjectPool.h"
#include "game/level/LevelData.h"
#include "support/WorldFixture.h"

namespace fieldtest {

using engine::SceneNode;
using engine::Vec3;
using game::SoulData;
using SoulType = SoulData::SoulType;
using Op = SoulData::OperationType;

struct RecordingFlow : game::GameFlowPort {
  int checks = 0, tutorialRuns = 0, tutorialStops = 0, hides = 0;
  std::vector<bool> results;
  std::vector<std::pair<game::Player*, game::Soul*>> encounters;
  std::vector<int> pans;
  engine::Callback<> pendingPan;
  bool started = false, control = false, panning = false;

  void MoveCameraWith(int castleIndex, float, engine::Callback<> done) override {
    pans.push_back(castleIndex);
    pendingPan = std::move(done);
    panning = true;
  }
  bool IsCameraMoving() const override { return panning; }
  void OnFloor(game::Player* player, game::Soul* soul) override {
    encounters.emplace_back(player, soul);
  }
  void HideGamePlay() override { ++hides; }
  void TutorialRun() override { ++tutorialRuns; }
  // What the game's flow hears from the map, recorded the same way.
  void Listen(game::MapManager& map) {
    map.questChanged.Connect([this] { ++checks; });
    map.playerFell.Connect([this] { results.push_back(false); });
    map.floorSettled.Connect([this] {
      if (started && control)
        ++tutorialRuns;
      else
        ++tutorialStops;
    });
  }
  // The camera arrives.
  void Arrive() {
    panning = false;
    if (auto done = std::move(pendingPan)) done();
  }
};

class FieldTest : public testsupport::WorldTest {
 public:
  static SoulData Soul(SoulType type, float stat, int slot, Op op = Op::None, int id = 1);

 protected:
  Vorn::VornObjectPoolManager* pool = nullptr;
  game::TemplateManager* catalogue = nullptr;
  game::MapManager* map = nullptr;
  RecordingFlow flow;
  float floorWidth = 7;

  void SetUp() override;
  void TearDown() override;

  SceneNode* Template(const char* name) { return world.CreateNode(name, &world.Storage()); }
  SceneNode* FloorTemplate(float width = 7, float height = 2);

  // A castle record from floors given bottom first, each as a list of
  // records.
  static game::CastleData CastleOf(std::vector<std::vector<SoulData>> floors,
                                   std::vector<int> locked = {});
  // A castle of the map's own, outside any level.
  game::Castle* BuildCastle(game::CastleData& record,
                            game::PlayerType side = game::PlayerType::Competitor);
  game::Floor* FloorAt(game::Castle* castle, int i) const {
    return castle->Floors()[static_cast<std::size_t>(i)].Get();
  }
  bool InPool(const SceneNode* n) const { return !n->ActiveSelf() && n->Parent() == pool->Node(); }

  std::deque<game::CastleData> records;  // castle records built outside a level
};

}  // namespace fieldtest
