#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "SoulFixture.h"
#include "engine/store/PrefsStore.h"
#include "game/battle/souls/LabelLook.h"

using game::PlayerType;
using game::Soul;
using game::StatShow;
using Type = game::SoulData::SoulType;
using Op = game::SoulData::OperationType;

namespace {

class StatShowTest : public soultest::SoulTestBase {
 protected:
  engine::SceneNode* soulTemplate = nullptr;
  void SetUp() override {
    SoulTestBase::SetUp();
    soulTemplate = SoulTemplate<Soul>("Monster");
  }
  Soul* MakeSoul(Type type, float stat, Op op = Op::None) {
    return Spawn<Soul>(soulTemplate, Record(type, stat, op), nullptr, PlayerType::Competitor);
  }
  // The texts the label shows from now on, each change once.
  std::vector<std::string> Watch(StatShow* label, double seconds) {
    // Seeded with the present text, so the list is never empty and both the comparison below and
    // the callers may use back() unchecked.
    std::vector<std::string> shown{TextOf(label)};
    double end = world.TimeExact() + seconds;
    // The small slack keeps a clock that lands a hair short of the end from running one frame
    // more.
    while (world.TimeExact() + 1e-9 < end) {
      Frames(1);
      // Only the last entry is compared, so a number that came back after another one would be
      // listed again and break a monotone check.
      if (shown.back() != TextOf(label)) shown.push_back(TextOf(label));
    }
    return shown;
  }
  // Works on plain numbers only: std::stoi throws on a text that starts with a symbol such as
  // "x3", and on one beyond the range of int.
  static std::vector<int> Numbers(const std::vector<std::string>& texts) {
    std::vector<int> n;
    for (const auto& t : texts) n.push_back(std::stoi(t));
    return n;
  }
};

TEST_F(StatShowTest, TextAndColourFollowTheRecordTypeAndOperation) {
  struct Case {
    Type type;
    float stat;
    Op op;
    const char* text;
    bool monsterColour;
  };
  // Fractions are cut towards zero: 7.9 shows 7 and -2.9 shows -2. The division sign is written as
  // its two UTF-8 bytes, and the literal is split after them because a hex escape swallows every
  // hex digit that follows, the 2 included.
  const Case cases[] = {
      {Type::Boss, 150, Op::None, "150", true},
      {Type::Commander, 25, Op::Multiplication, "25", true},  // fighters show no symbol
      {Type::Player, 7.9f, Op::None, "7", false},
      {Type::Weapon, 3, Op::Multiplication, "x3", false},
      {Type::Weapon, 3, Op::None, "3", false},
      {Type::Shield, 10, Op::Summation, "+10", false},
      {Type::Trap, 2, Op::Division,
       "\xC3\xB7"
       "2",
       true},
      {Type::Trap, 5, Op::Subtraction, "-5", true},
      {Type::Player, -2.9f, Op::None, "-2", false},
      {Type::Player, -0.5f, Op::None, "0", false},  // not "-0"
      {Type::Weapon, 4, static_cast<Op>(17), "4", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(game::ToString(c.type)) + " " + c.text);
    Soul* soul = MakeSoul(c.type, c.stat, c.op);
    StatShow* label = soul->GetStatShow();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(TextOf(label), c.text);
    engine::Color want = c.monsterColour ? monsterColor : weaponColor;
    EXPECT_EQ(label->textLabel->color, want);
  }
}

// Each label carries a shape beside its number: an enemy's follows the player's label as it
// counts (a sword while he beats the enemy, a skull while the enemy beats him; a tie is the
// enemy's), and the safe palette recolours every label at once, shapes unchanged.
TEST_F(StatShowTest, ShapesFollowThePlayersPowerAndTheSafePaletteRecoloursAll) {
  engine::SetPrefs(nullptr);
  game::LabelLook* look = Node("Look")->AddComponent<game::LabelLook>();
  ASSERT_EQ(game::LabelLook::Instance, look);
  Soul* weak = MakeSoul(Type::Commander, 3);
  Soul* strong = MakeSoul(Type::Boss, 8);
  Soul* trap = MakeSoul(Type::Trap, 2, Op::Subtraction);
  Soul* shield = MakeSoul(Type::Shield, 4, Op::Summation);
  EXPECT_EQ(weak->GetStatShow()->MarkText(), "");  // no player yet: nothing to compare with
  Soul* player = MakeSoul(Type::Player, 5);
  Frames(1);
  EXPECT_EQ(player->GetStatShow()->MarkText(), "heart");
  EXPECT_EQ(weak->GetStatShow()->MarkText(), "sword");
  EXPECT_EQ(strong->GetStatShow()->MarkText(), "skull");
  EXPECT_EQ(trap->GetStatShow()->MarkText(), "warn");
  EXPECT_EQ(shield->GetStatShow()->MarkText(), "up");
  // The mark sits left of the number, clear of it, whatever the number's width.
  for (Soul* s : {weak, strong, trap}) {
    const game::StatShow* label = s->GetStatShow();
    EXPECT_LT(label->markLabel->Node()->LocalPosition().x, label->textLabel->Node()->LocalPosition().x);
  }
  EXPECT_LT(trap->GetStatShow()->markLabel->Node()->LocalPosition().x,
            weak->GetStatShow()->markLabel->Node()->LocalPosition().x);  // "-2" is wider than "3"

  player->SetStat(8);  // a tie: the boss still wins it
  Advance(0.5);
  EXPECT_EQ(strong->GetStatShow()->MarkText(), "skull");
  player->SetStat(9);
  Advance(0.5);
  EXPECT_EQ(strong->GetStatShow()->MarkText(), "sword");
  EXPECT_EQ(weak->GetStatShow()->textLabel->color, monsterColor);
  EXPECT_EQ(player->GetStatShow()->textLabel->color, weaponColor);

  look->SetSafePalette(true);
  Frames(1);
  EXPECT_EQ(engine::Prefs().GetInt(game::LabelLook::SafePaletteKey), 1);
  for (Soul* s : {weak, strong, trap}) {
    EXPECT_EQ(s->GetStatShow()->textLabel->color, safeMonsterColor);
    EXPECT_EQ(s->GetStatShow()->markLabel->color, safeMonsterColor);
  }
  for (Soul* s : {player, shield}) EXPECT_EQ(s->GetStatShow()->textLabel->color, safeWeaponColor);
  EXPECT_EQ(strong->GetStatShow()->MarkText(), "sword");  // the shapes stay in both palettes
  engine::SetPrefs(nullptr);
}

// The label exists and its stat still takes the 5; only the text stays empty.
TEST_F(StatShowTest, TypesWithoutANumberLeaveTheTextAlone) {
  for (Type type : {Type::Chest, Type::Key, Type::None}) {
    Soul* soul = MakeSoul(type, 5);
    ASSERT_NE(soul->GetStatShow(), nullptr);
    EXPECT_EQ(TextOf(soul->GetStatShow()), "");
    EXPECT_EQ(soul->GetStatShow()->stat, 5);
  }
}

// Casting a float outside int's range to int is undefined behaviour, so such values need another
// route. 1e10 and -3e9 are both exact as floats, which is why the digits can be compared in full.
// For NaN only a non-empty text is asked, as its spelling may differ between C libraries.
TEST_F(StatShowTest, NumbersBeyondAnIntAreWrittenOutNotUndefined) {
  std::string out;
  StatShow::FormatNumber(1e10f, out);
  EXPECT_EQ(out, "10000000000");
  StatShow::FormatNumber(-3e9f, out);
  EXPECT_EQ(out, "-3000000000");
  StatShow::FormatNumber(std::numeric_limits<float>::infinity(), out);
  EXPECT_EQ(out, "inf");
  StatShow::FormatNumber(std::numeric_limits<float>::quiet_NaN(), out);
  EXPECT_FALSE(out.empty());
}

TEST_F(StatShowTest, CountsInWholeNumbersAndLandsExactlyOnTheValue) {
  struct Case {
    float from, to;
  };
  for (Case c : {Case{10, 40}, Case{40, 10}, Case{7.5f, 8.25f}}) {
    SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
    Soul* soul = MakeSoul(Type::Commander, c.from);
    StatShow* label = soul->GetStatShow();
    soul->SetStat(c.to);
    EXPECT_EQ(soul->Stat(), c.to);  // the record at once
    EXPECT_TRUE(label->Counting());
    // Half way is a window, not a point. From 10 to 40 the distance is 30, so after 0.15 seconds
    // the label must have moved between 9 and 21; fabs lets the falling case share the check.
    Advance(0.15);
    float halfway = label->stat;
    EXPECT_GT(std::fabs(halfway - c.from), 0.3f * std::fabs(c.to - c.from));
    EXPECT_LT(std::fabs(halfway - c.from), 0.7f * std::fabs(c.to - c.from));
    std::vector<std::string> shown = Watch(label, 0.3);
    EXPECT_EQ(label->stat, c.to);
    EXPECT_FALSE(label->Counting());
    std::string end;
    StatShow::FormatNumber(c.to, end);
    EXPECT_EQ(shown.back(), end);
  }
}

TEST_F(StatShowTest, ACountTakesAboutFifteenMonotoneSteps) {
  Soul* soul = MakeSoul(Type::Commander, 10);
  StatShow* label = soul->GetStatShow();
  soul->SetStat(40);
  // Longer frames could swallow several steps in one and lower the tally. At 0.02 seconds the 0.4
  // watched give about 20 frames, more than the steps expected, so the end is seen too.
  frame = 0.02f;  // one step a frame
  std::vector<int> n = Numbers(Watch(label, 0.4));
  // The tally includes the text shown before the first frame, so 14 to 17 texts mean 13 to 16
  // changes.
  EXPECT_GE(n.size(), 14u);
  EXPECT_LE(n.size(), 17u);
  for (std::size_t i = 1; i < n.size(); ++i) EXPECT_GT(n[i], n[i - 1]);
  EXPECT_EQ(n.back(), 40);
}

// Each new value stops the count under way: whatever the overlap, the label ends on the record.
TEST_F(StatShowTest, OverlappingCountsEndOnTheRecordsValue) {
  struct Case {
    const char* name;
    std::vector<std::pair<double, float>> sets;  // (seconds after the last, new value)
  };
  const Case cases[] = {
      {"up then down mid-count", {{0, 40}, {0.1, 20}}},
      {"rising fast, then far below", {{0, 100}, {0.1, 0}}},
      {"falling fast, then far above", {{0, -200}, {0.1, 50}}},
      {"up, down, up again", {{0, 100}, {0.05, 0}, {0.05, 55}}},
      {"back to the number shown", {{0, 40}, {0.1, -1}}},  // -1: whatever is shown now
      {"same frame twice", {{0, 40}, {0, 12}}},
      {"many quick changes", {{0, 20}, {0.02, 30}, {0.02, 25}, {0.02, 90}, {0.02, 91}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Soul* soul = MakeSoul(Type::Commander, 10);
    StatShow* label = soul->GetStatShow();
    for (auto [wait, value] : c.sets) {
      Advance(wait);
      soul->SetStat(value < 0 ? label->stat : value);
    }
    // Far longer than one count takes, so whatever the last SetStat started has finished.
    Advance(1.0);
    EXPECT_EQ(label->stat, soul->Stat());
    std::string want;
    StatShow::FormatNumber(soul->Stat(), want);
    EXPECT_EQ(TextOf(label), want);
    EXPECT_FALSE(label->Counting());
  }
}

TEST_F(StatShowTest, SetStatWithoutAnimationChangesOnlyTheRecord) {
  Soul* soul = MakeSoul(Type::Commander, 10);
  soul->SetStat(25, false);
  EXPECT_EQ(soul->Stat(), 25);
  // A full second, so that a count started in spite of the flag would have shown itself.
  Advance(1);
  EXPECT_EQ(TextOf(soul->GetStatShow()), "10");
}

TEST_F(StatShowTest, WithoutAnEventClientTheValueShowsAtOnce) {
  Soul* soul = MakeSoul(Type::Commander, 10);
  world.Destroy(client->Node());
  // The destruction has to take effect first; the assertion below then confirms that Instance is
  // really gone.
  Frames(1);
  ASSERT_EQ(Vorn::VornEventClient::Instance, nullptr);
  soul->SetStat(33);
  EXPECT_EQ(TextOf(soul->GetStatShow()), "33");
}

TEST_F(StatShowTest, RemoveFadesOffTheSoulAndReturnsToThePool) {
  Soul* soul = MakeSoul(Type::Commander, 10);
  // Taken before the reset, since the soul lets go of its label there and GetStatShow gives null
  // afterwards.
  StatShow* label = soul->GetStatShow();
  soul->SetStat(50);
  Advance(0.1);
  // The floor resets: the soul goes back to the pool at once, the label must not go with it.
  soul->ResetAndRemoveSelf();
  EXPECT_EQ(soul->GetStatShow(), nullptr);
  EXPECT_FALSE(label->Node()->IsChildOf(soul->Node()));
  EXPECT_TRUE(label->Node()->ActiveInHierarchy());
  EXPECT_FALSE(label->Counting());
  std::string frozen = TextOf(label);
  Advance(0.15);
  EXPECT_NEAR(label->textLabel->Alpha(), 0.25f, 0.05f);  // out-quadratic at half time
  EXPECT_EQ(TextOf(label), frozen);
  // 0.15 and 0.16 make 0.31 seconds, just past a fade whose half time was 0.15.
  Advance(0.16);
  EXPECT_TRUE(Idle(label->Node()));
}

// The pool path: a label recycled in the middle of a count comes back for another soul showing
// that soul's number, and no step of the old count reaches it.
TEST_F(StatShowTest, ARecycledLabelCarriesNothingIntoItsNextLife) {
  struct Case {
    const char* name;
    bool viaSoulReset;  // through the soul's reset, or the label recycled directly
  };
  for (Case c : {Case{"soul reset", true}, Case{"label recycled", false}}) {
    SCOPED_TRACE(c.name);
    Soul* first = MakeSoul(Type::Commander, 10);
    StatShow* label = first->GetStatShow();
    first->SetStat(400);
    Advance(0.1);
    if (c.viaSoulReset) {
      first->ResetAndRemoveSelf();
      Advance(0.31);  // faded and idle
    } else {
      Vorn::VornObjectPoolFunc::Recycle(label->Node());
    }
    // The reuse checked below depends on this: a label that is not idle could not be handed to the
    // second soul.
    ASSERT_TRUE(Idle(label->Node()));
    Soul* second = MakeSoul(Type::Boss, 7);
    ASSERT_EQ(second->GetStatShow(), label);  // the same copy, reused
    EXPECT_EQ(TextOf(label), "7");
    EXPECT_EQ(label->textLabel->Alpha(), 1.0f);
    // Checked after each frame, so even a stray step that a later one covered up would be caught.
    for (int i = 0; i < 60; ++i) {
      Frames(1);
      ASSERT_EQ(TextOf(label), "7") << "after " << i + 1 << " frames";
    }
    EXPECT_EQ(label->GetSoul(), second);
    // The wait lets this label fade and go idle, so the next case starts with no fade still
    // running.
    second->ResetAndRemoveSelf();
    Advance(0.5);
  }
}

}  // namespace
