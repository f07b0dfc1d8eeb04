#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestLevels.h"
#include "game/solver/EncounterModel.h"

namespace game {
namespace {

using testing::ParseOrFail;

// Plays drops one by one and checks that each one is legal.
struct Play {
  explicit Play(std::string_view json, EncounterModel::Options options = {})
      : model(ParseOrFail(json), options), state(model.Start()) {}

  Outcome DropOn(int castle, int floor) {
    EXPECT_TRUE(model.DropOn(state, Drop{castle, floor})) << "drop on " << castle << "/" << floor;
    return state.outcome;
  }
  bool Alive(int castle, int floor) const {
    return model.FirstLiving(state, model.FloorIndex(Drop{castle, floor})) >= 0;
  }

  EncounterModel model;
  PlayState state;
};

TEST(EncounterModel, OnlyTheTargetCastleAndItsLeftNeighbourTakeDrops) {
  const char* level = R"({"Castles": [{"data": ["Commander-1-2"]}, {"data": ["Commander-1-4"]}],
                          "PlayerStat": 3, "Quest": 1})";
  Play p(level);
  EXPECT_EQ(p.model.LegalDrops(p.state), (std::vector<Drop>{{0, 0}}));
  EXPECT_FALSE(p.model.DropOn(p.state, Drop{1, 0})) << "the next castle is out of view";

  EXPECT_EQ(p.DropOn(0, 0), Outcome::Playing);
  EXPECT_FLOAT_EQ(p.state.power, 5);
  EXPECT_EQ(p.state.target, 1) << "the emptied castle is handed over";
  EXPECT_EQ(p.model.LegalDrops(p.state), (std::vector<Drop>{{1, 0}}));
  EXPECT_EQ(p.DropOn(1, 0), Outcome::Won);
  EXPECT_FLOAT_EQ(p.state.power, 9);

  Play wide(level, EncounterModel::Options{false, 1});
  EXPECT_EQ(wide.model.LegalDrops(wide.state), (std::vector<Drop>{{0, 0}, {1, 0}}));
}

TEST(EncounterModel, ACastleWithAnythingButItsBossLeftIsNotHandedOver) {
  Play p(R"({"Castles": [{"data": ["Chest", "", "",  "Commander-1-2", "", ""]},
                         {"data": ["Commander-1-3"]}], "PlayerStat": 5, "Quest": 1})");
  EXPECT_EQ(p.DropOn(0, 0), Outcome::Playing);
  EXPECT_EQ(p.state.target, 0) << "the chest upstairs still holds the castle";
  EXPECT_EQ(p.DropOn(0, 1), Outcome::Playing);
  EXPECT_EQ(p.state.target, 1);
}

TEST(EncounterModel, ALockedFloorTakesNoDropUntilAKeyOpensIt) {
  Play p(R"({"Castles": [{"data": ["Commander-1-2", "", "",  "Key", "", ""],
                          "doorLockeds": [1]}], "PlayerStat": 3, "Quest": 1})");
  EXPECT_EQ(p.model.LegalDrops(p.state), (std::vector<Drop>{{0, 0}}));
  EXPECT_FALSE(p.model.DropOn(p.state, Drop{0, 1}));
  EXPECT_EQ(p.DropOn(0, 0), Outcome::Playing);
  EXPECT_FLOAT_EQ(p.state.power, 3) << "a key leaves the power alone";
  EXPECT_EQ(p.model.LegalDrops(p.state), (std::vector<Drop>{{0, 1}}));
  EXPECT_EQ(p.DropOn(0, 1), Outcome::Won);
}

TEST(EncounterModel, AKeyOpensTheFirstLockedFloorOfTheEnemyCastles) {
  // Castle 0 has no lock, so the key opens castle 1's ground floor, not its top.
  Play p(R"({"Castles": [{"data": ["Commander-1-1", "", "",  "Key", "", ""]},
                         {"data": ["Commander-1-9", "", "",  "Commander-1-5", "", ""],
                          "doorLockeds": [1, 0]}], "PlayerStat": 3, "Quest": 1})");
  const int ground = p.model.FloorIndex(Drop{1, 0});
  const int top = p.model.FloorIndex(Drop{1, 1});
  p.DropOn(0, 0);
  EXPECT_FALSE(p.state.locked & (std::uint64_t{1} << ground));
  EXPECT_TRUE(p.state.locked & (std::uint64_t{1} << top));
  EXPECT_EQ(p.DropOn(0, 1), Outcome::Playing);
  EXPECT_EQ(p.state.target, 1);
  EXPECT_EQ(p.model.LegalDrops(p.state), (std::vector<Drop>{{1, 0}}));
}

TEST(EncounterModel, ChestsAndGirlsNextInLineAreTakenWithoutANewDrop) {
  Play p(R"({"Castles": [{"data": ["Commander-1-9", "", "",  "Chest", "Chest", "Girl"]}],
             "PlayerStat": 3, "Quest": 1})");
  EXPECT_EQ(p.DropOn(0, 0), Outcome::Playing);
  EXPECT_FALSE(p.Alive(0, 0)) << "chest, chest, then the girl, from one drop";
}

TEST(EncounterModel, AnythingElseOnTheFloorWaitsForTheNextDrop) {
  Play p(R"({"Castles": [{"data": ["Weapon-1-2", "Commander-1-5", ""]}],
             "PlayerStat": 3, "Quest": 1})");
  EXPECT_EQ(p.DropOn(0, 0), Outcome::Playing);
  EXPECT_FLOAT_EQ(p.state.power, 6);
  EXPECT_TRUE(p.Alive(0, 0));
  EXPECT_EQ(p.DropOn(0, 0), Outcome::Won) << "a second drop on the same floor starts the duel";
}

TEST(EncounterModel, FloorsSortTheirSoulsBySlotWhateverTheRecordOrder) {
  // Full form, records out of slot order: the trap in slot 3 comes first.
  Play p(R"({"Castles": [{"floors": [{"souls": [
               {"type": 0, "stat": 4, "SouldId": 1, "PositionIndex": 5},
               {"type": 6, "stat": 2, "SouldId": 0, "operation": 2, "PositionIndex": 3}]}]}],
             "PlayerStat": 10, "Quest": 1})");
  EXPECT_EQ(p.DropOn(0, 0), Outcome::Playing);
  EXPECT_FLOAT_EQ(p.state.power, 5) << "the trap in slot 3 is met first";
  EXPECT_EQ(p.DropOn(0, 0), Outcome::Won);
}

TEST(EncounterModel, TheBossIsFoughtWhenTheCameraReachesItsCastle) {
  struct Case {
    int boss;
    Outcome after;
  };
  // One drop kills the commander (5 + 2 = 7); the hand-over brings the boss.
  for (const Case& c : {Case{6, Outcome::Won}, Case{7, Outcome::Lost}}) {
    Play p(R"({"Castles": [{"data": ["Commander-1-2"]}, {"data": ["", "Boss-1-)" +
           std::to_string(c.boss) + R"(", ""]}], "PlayerStat": 5, "Quest": 1})");
    EXPECT_EQ(p.DropOn(0, 0), c.after) << "boss " << c.boss;
  }
}

TEST(EncounterModel, ABossIsFoughtOnceNothingElseIsLeftInHisCastle) {
  // The camera reaches a castle where a commander stands beside the boss:
  // the commander first, then the boss, who keeps his castle until he falls.
  Play p(R"({"Castles": [{"data": ["Commander-1-1"]},
                         {"data": ["", "Boss-1-2", "",  "Commander-1-1", "", ""]}],
             "PlayerStat": 50, "Quest": 1})");
  EXPECT_EQ(p.DropOn(0, 0), Outcome::Playing);
  EXPECT_EQ(p.state.target, 1);
  EXPECT_EQ(p.model.LegalDrops(p.state).size(), 1u);
  EXPECT_EQ(p.DropOn(1, 0), Outcome::Won);
  EXPECT_FLOAT_EQ(p.state.power, 54);

  // A boss alone in the first castle is fought as play starts.
  Play first(R"({"Castles": [{"data": ["", "Boss-1-3", ""]}], "PlayerStat": 5, "Quest": 3})");
  EXPECT_EQ(first.state.outcome, Outcome::Won);
  EXPECT_FLOAT_EQ(first.state.power, 8);
}

TEST(EncounterModel, ABossFloorTakesNoDropUnlessACommanderSpawnsAfterTheBoss) {
  // Cells are read from the last one: "Boss, _, Commander" spawns the
  // commander first and the boss last, which hides the walls; the other way
  // round the commander turns them on again.
  Play closed(R"({"Castles": [{"data": ["Boss-1-3", "", "Commander-1-1"]}],
                  "PlayerStat": 5, "Quest": 1})");
  EXPECT_TRUE(closed.model.LegalDrops(closed.state).empty());

  Play open(R"({"Castles": [{"data": ["Commander-1-1", "", "Boss-1-3"]}],
                "PlayerStat": 5, "Quest": 1})");
  EXPECT_EQ(open.DropOn(0, 0), Outcome::Won) << "the boss is fought once the commander falls";
  EXPECT_FLOAT_EQ(open.state.power, 9);
}

TEST(EncounterModel, TrapsAndTheTieThatLoses) {
  Play trap(R"({"Castles": [{"data": ["Trap-0-10-Subtraction", "Commander-1-1", ""]}],
                "PlayerStat": 10, "Quest": 1})");
  EXPECT_EQ(trap.DropOn(0, 0), Outcome::Lost);

  Play tie(R"({"Castles": [{"data": ["Commander-1-10"]}], "PlayerStat": 10, "Quest": 1})");
  EXPECT_EQ(tie.DropOn(0, 0), Outcome::Lost);
}

// A shield that divides by 0 leaves the power as it was, as in the battle:
// it does not make the player unbeatable.
TEST(EncounterModel, ADivisionByZeroChangesNothing) {
  Play p(R"({"Castles": [{"data": ["Shield-0-0-Division", "Commander-1-20", ""]}],
             "PlayerStat": 10, "Quest": 1})");
  EXPECT_EQ(p.DropOn(0, 0), Outcome::Playing);
  EXPECT_FLOAT_EQ(p.state.power, 10);
  EXPECT_EQ(p.DropOn(0, 0), Outcome::Lost);
}

// A castle is never handed over with its boss alive: once the rest of it is
// gone the boss is fought, so a level cannot be won past a living boss.
TEST(EncounterModel, ACastleIsNotHandedOverWhileItsBossLives) {
  // The commander spawns after the boss, so the boss floor takes drops.
  const char* weak = R"({"Castles": [{"data": ["Commander-1-1", "", "Boss-1-30"]},
                                     {"data": ["Weapon-1-2"]}], "PlayerStat": 5, "Quest": 3})";
  Play duel(weak);
  EXPECT_EQ(duel.DropOn(0, 0), Outcome::Lost) << "the boss comes at once and kills him";
  EXPECT_EQ(duel.state.target, 0);

  Play strong(R"({"Castles": [{"data": ["Commander-1-1", "", "Boss-1-30"]},
                              {"data": ["Weapon-1-2"]}], "PlayerStat": 50, "Quest": 3})");
  EXPECT_EQ(strong.DropOn(0, 0), Outcome::Won);
  EXPECT_FLOAT_EQ(strong.state.power, 81);
}

TEST(EncounterModel, ADuelBelowZeroCanLeaveTheEnemyStanding) {
  // -3 beats -5 and ends at -8; the enemy takes -8 as damage and lives.
  Play p(R"({"Castles": [{"floors": [{"souls": [
               {"type": 1, "stat": 2, "SouldId": 1, "operation": 3, "PositionIndex": 3},
               {"type": 0, "stat": -5, "SouldId": 1, "PositionIndex": 4}]}]}],
             "PlayerStat": -1, "Quest": 1})");
  EXPECT_EQ(p.DropOn(0, 0), Outcome::Playing);
  EXPECT_FLOAT_EQ(p.state.power, -3);
  EXPECT_EQ(p.DropOn(0, 0), Outcome::Playing);
  EXPECT_FLOAT_EQ(p.state.power, -8);
  EXPECT_TRUE(p.Alive(0, 0));
  EXPECT_EQ(p.DropOn(0, 0), Outcome::Lost) << "-8 against -5 loses";
}

TEST(EncounterModel, TheWeaponOfferAddsToTheStartingPower) {
  const char* level = R"({"Castles": [{"data": ["Commander-1-12"]}],
                          "PlayerStat": 5, "WeaponStat": 8, "Quest": 1})";
  EXPECT_FLOAT_EQ(EncounterModel(ParseOrFail(level)).Start().power, 5);
  EXPECT_FLOAT_EQ(EncounterModel(ParseOrFail(level), {true, 0}).Start().power, 13);
}

// Each quest is checked after every encounter and wins at the drop that
// removes its last soul from the enemy castles, whatever else is left.
TEST(EncounterModel, EachQuestWinsAtTheRightDrop) {
  struct Case {
    const char* name;
    const char* castles;
    int quest;
    std::vector<Drop> drops;
    std::vector<Outcome> after;
  };
  const Outcome P = Outcome::Playing, W = Outcome::Won;
  const Case cases[] = {
      {"kill all",
       R"([{"data": ["Commander-1-3", "Chest", "Commander-1-2"]}])",
       1,
       {{0, 0}, {0, 0}},
       {P, W}},
      {"kill all counts bosses",
       R"([{"data": ["Commander-1-2"]}, {"data": ["", "Boss-1-4", ""]}])",
       1,
       {{0, 0}},
       {W}},
      {"find all chests",
       R"([{"data": ["Chest", "", "",  "Commander-1-9", "", "",  "Chest", "", ""]}])",
       2,
       {{0, 0}, {0, 2}},
       {P, W}},
      {"kill the boss",
       R"([{"data": ["Commander-1-2"]}, {"data": ["", "Boss-1-4", ""]},
                            {"data": ["Commander-1-90"]}])",
       3,
       {{0, 0}},
       {W}},
      {"kill the boss, none there",
       R"([{"data": ["Commander-1-2", "Commander-1-9", ""]}])",
       3,
       {{0, 0}},
       {W}},
      {"save the girl",
       R"([{"data": ["Commander-1-90", "", "",  "Girl", "", ""]}])",
       4,
       {{0, 0}},
       {W}},
      {"seduce girls",
       R"([{"data": ["Girl", "", "",  "Commander-1-2", "Girl", ""]}])",
       5,
       {{0, 1}, {0, 0}},
       {P, W}},
      {"seduce girls, none there",
       R"([{"data": ["Commander-1-2", "Commander-1-9", ""]}])",
       5,
       {{0, 0}},
       {W}},
      {"bonus level",
       R"([{"data": ["Chest", "Chest", "",  "Trap-0-1-Subtraction", "Chest", ""]}])",
       6,
       {{0, 0}, {0, 1}},
       {P, W}},
      {"unknown quest",
       R"([{"data": ["Commander-1-2", "", "",  "Chest", "", ""]}])",
       7,
       {{0, 0}, {0, 1}},
       {P, P}},
  };
  for (const Case& c : cases) {
    Play p(std::string(R"({"PlayerStat": 5, "Quest": )") + std::to_string(c.quest) +
           R"(, "Castles": )" + c.castles + "}");
    for (std::size_t i = 0; i < c.drops.size(); ++i)
      EXPECT_EQ(p.DropOn(c.drops[i].castle, c.drops[i].floor), c.after[i])
          << c.name << ", drop " << i;
  }
}

TEST(EncounterModel, AnUnknownQuestStopsTheCheckBeforeChainsAndHandOver) {
  Play p(R"({"Castles": [{"data": ["Commander-1-2", "Chest", ""]}, {"data": ["Commander-1-3"]}],
             "PlayerStat": 5, "Quest": 0})");
  p.DropOn(0, 0);
  EXPECT_TRUE(p.Alive(0, 0)) << "the chest is not chained";
  p.DropOn(0, 0);
  EXPECT_EQ(p.state.target, 0) << "the emptied castle is not handed over";
  EXPECT_TRUE(p.model.LegalDrops(p.state).empty());
}

TEST(EncounterModel, TooManySoulsIsAProblemNotACrash) {
  std::string cells;
  for (int i = 0; i < EncounterModel::kMaxSouls + 3; ++i)
    cells += std::string(i ? ", " : "") + "\"Chest\"";
  EncounterModel m(ParseOrFail(R"({"Castles": [{"data": [)" + cells + R"(]}], "Quest": 2})"));
  EXPECT_FALSE(m.Ok());
}

}  // namespace
}  // namespace game
