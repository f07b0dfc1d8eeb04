/*
 * Searches every legal order of drops depth first and turns the outcome into the figures of a
 * SolveResult. Solve builds the encounter model, and Search::Eval scores the start state from its
 * children, keeping each finished score in a table so that different orders reaching the same
 * position share it. Solve then walks forward from the start, asking the same table which drop
 * leaves the best chance. That walk runs only after a complete search that found a win.
 */
#include "game/solver/Solver.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <unordered_map>

namespace game {

namespace {

// What the search knows about a state.
struct Node {
  // Counts are doubles because the number of orders can grow like a factorial, and 21! no longer
  // fits in 64 bits. Past 2^53 they are approximate.
  double orders = 0;
  double wins = 0;
  double chance = 0;
};

// Mixes the same fields StateEqual compares, with power by its bits, so equal states hash alike.
struct StateHash {
  std::size_t operator()(const PlayState& s) const {
    std::uint64_t h = 0x9e3779b97f4a7c15ull;
    auto mix = [&h](std::uint64_t v) {
      h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
      h *= 0xff51afd7ed558ccdull;
    };
    for (std::uint64_t w : s.alive.bits) mix(w);
    mix(s.locked);
    mix(s.closed);
    mix(std::bit_cast<std::uint32_t>(s.power));
    mix(static_cast<std::uint64_t>(s.target));
    return static_cast<std::size_t>(h ^ (h >> 29));
  }
};

// Bit-exact equality: power is compared by its bits so that a NaN power
// still finds its own entry.
struct StateEqual {
  bool operator()(const PlayState& a, const PlayState& b) const {
    // The outcome is left out because Eval returns finished states before it looks in the table.
    return a.alive == b.alive && a.locked == b.locked && a.closed == b.closed &&
           std::bit_cast<std::uint32_t>(a.power) == std::bit_cast<std::uint32_t>(b.power) &&
           a.target == b.target;
  }
};

class Search {
 public:
  Search(const EncounterModel& model, std::size_t maxStates)
      : m_model(model), m_maxStates(maxStates) {
    m_memo.reserve(1024);
  }

  bool GaveUp() const { return m_gaveUp; }
  std::size_t States() const { return m_memo.size(); }

  // Orders and wins add up over the drops, while chance is averaged. If one drop wins at once and
  // another leads to three losing orders, the share of wins is 1/4 but the chance is 1/2.
  Node Eval(const PlayState& s, std::size_t depth) {
    if (s.outcome == Outcome::Won) return Node{1, 1, 1};
    if (s.outcome == Outcome::Lost) return Node{1, 0, 0};
    if (auto it = m_memo.find(s); it != m_memo.end()) return it->second;
    if (m_gaveUp) return Node{1, 0, 0};
    // Known states are looked up before this limit, so only a new state can trip it.
    if (m_memo.size() >= m_maxStates) {
      m_gaveUp = true;
      return Node{1, 0, 0};
    }
    if (m_moves.size() <= depth) m_moves.resize(depth + 1);
    m_model.LegalDrops(s, m_moves[depth]);
    Node node;
    std::size_t count = 0;
    // Deeper calls may resize m_moves, but moving the inner vectors keeps their heap buffers, so
    // this loop's iterators stay valid.
    for (int floor : m_moves[depth]) {
      PlayState next = s;
      m_model.DropOn(next, floor);
      // A drop that changes nothing (a NaN power against an enemy: neither
      // dies) is no move; following it would never end.
      if (StateEqual{}(next, s) && next.outcome == Outcome::Playing) continue;
      Node child = Eval(next, depth + 1);
      node.orders += child.orders;
      node.wins += child.wins;
      node.chance += child.chance;
      ++count;
    }
    if (count == 0)
      node = Node{1, 0, 0};  // stuck: nothing left to drop on
    else
      node.chance /= static_cast<double>(count);
    // Once the search has given up, scores rest on placeholder losses and must not be stored.
    if (!m_gaveUp) m_memo.emplace(s, node);
    return node;
  }

 private:
  const EncounterModel& m_model;
  std::size_t m_maxStates;
  bool m_gaveUp = false;
  std::unordered_map<PlayState, Node, StateHash, StateEqual> m_memo;
  std::vector<std::vector<int>> m_moves;  // one buffer per depth
};

}  // namespace

const char* ToString(SolveStatus status) {
  switch (status) {
    case SolveStatus::Winnable:
      return "winnable";
    case SolveStatus::Unwinnable:
      return "unwinnable";
    default:
      return "unknown";
  }
}

SolveResult Solve(const LevelData& level, const SolveOptions& options) {
  SolveResult r;
  EncounterModel model(level, options.model);
  if (!model.Ok()) {
    r.problem = model.Problem();
    return r;
  }
  Search search(model, options.maxStates);
  const PlayState start = model.Start();
  const Node root = search.Eval(start, 0);
  r.states = search.States();
  if (search.GaveUp()) {
    r.problem = "gave up after " + std::to_string(options.maxStates) + " states";
    return r;
  }
  r.orders = root.orders;
  r.winningOrders = root.wins;
  r.winShare = root.orders > 0 ? root.wins / root.orders : 0;
  r.winChance = root.chance;
  if (root.wins <= 0) {
    r.status = SolveStatus::Unwinnable;
    r.difficulty = std::numeric_limits<double>::infinity();
    return r;
  }
  r.status = SolveStatus::Winnable;
  // A chance of 0.25 gives a difficulty of 2.
  r.difficulty =
      root.chance > 0 ? -std::log2(root.chance) : std::numeric_limits<double>::infinity();
  if (r.difficulty == 0) r.difficulty = 0;  // no "-0"

  // Walk the most forgiving winning line; every state on it is memoised.
  PlayState s = start;
  std::vector<int> moves;
  while (s.outcome == Outcome::Playing) {
    model.LegalDrops(s, moves);
    int best = -1;
    double bestChance = -1;
    bool someLose = false;
    PlayState bestNext;
    std::size_t choices = 0;
    for (int f : moves) {
      PlayState next = s;
      model.DropOn(next, f);
      if (StateEqual{}(next, s) && next.outcome == Outcome::Playing) continue;
      ++choices;
      Node child = search.Eval(next, 0);
      if (child.wins <= 0) someLose = true;
      // Strictly greater, so on a tie the floor LegalDrops listed first stays.
      if (child.wins > 0 && child.chance > bestChance) {
        bestChance = child.chance;
        best = f;
        bestNext = next;
      }
    }
    if (best < 0) break;  // cannot happen on a winning line
    if (choices > 1) {
      ++r.decisions;
      if (someLose) ++r.critical;
    }
    r.winningOrder.push_back(model.DropAt(best));
    s = bestNext;
    if (std::isfinite(s.power) && s.power != std::trunc(s.power)) r.fractionalPower = true;
  }
  return r;
}

}  // namespace game
