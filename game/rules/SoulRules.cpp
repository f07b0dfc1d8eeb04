/*
 * Turns a soul type into its row of rules by indexing a constant table, with one shared default
 * row for numbers outside it. Both live for the whole run, so the reference RuleOf returns stays
 * valid.
 */
#include "game/rules/SoulRules.h"

#include <array>

namespace game {

namespace {

using Type = SoulData::SoulType;

// Indexed by SoulType's number.
constexpr std::array<SoulRule, SoulData::kSoulTypeCount> kRules = {{
    /* Commander */ {true, true, Encounter::Duel},
    /* Weapon */ {true, true, Encounter::Item},
    /* None */ {false, false, Encounter::Nothing},
    /* Player */ {true, false, Encounter::Nothing},
    /* Chest */ {true, true, Encounter::Pickup},
    /* Boss */ {true, false, Encounter::BossDuel},
    /* Trap */ {true, true, Encounter::Trap},
    /* Girl */ {true, true, Encounter::Pickup},
    /* Shield */ {true, true, Encounter::Item},
    /* Key */ {true, true, Encounter::Key},
}};

// Stops the build when the count grows past Key; the array would otherwise fill the missing row
// with defaults.
static_assert(static_cast<int>(Type::Key) == SoulData::kSoulTypeCount - 1);

constexpr SoulRule kEmpty{};

}  // namespace

const SoulRule& RuleOf(Type type) {
  const int t = static_cast<int>(type);
  return t >= 0 && t < SoulData::kSoulTypeCount ? kRules[static_cast<std::size_t>(t)] : kEmpty;
}

}  // namespace game
