#include "game/solver/Solver.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <unordered_map>
#include <utility>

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

}  // namespace

// The search runs on an explicit stack, so it can stop after any number of
// steps and go on in a later frame (the hint runs it a slice per frame).
class SolverSearch {
 public:
  SolverSearch(const EncounterModel& model, std::size_t maxStates)
      : m_model(model), m_maxStates(maxStates) {
    m_memo.reserve(1024);
  }

  bool GaveUp() const { return m_gaveUp; }
  std::size_t States() const { return m_memo.size(); }

  // The value of a state the search need not expand: an end, or one it has
  // seen. False when it must be searched.
  bool Known(const PlayState& s, Node& node) const {
    if (s.outcome == Outcome::Won) {
      node = Node{1, 1, 1};
      return true;
    }
    if (s.outcome == Outcome::Lost) {
      node = Node{1, 0, 0};
      return true;
    }
    if (auto it = m_memo.find(s); it != m_memo.end()) {
      node = it->second;
      return true;
    }
    return false;
  }

  // Starts the search of a state (nothing to do when its value is known).
  void Begin(const PlayState& root) {
    // What a search that gave up left behind is sound but fills the cap.
    if (m_gaveUp) {
      m_memo.clear();
      m_gaveUp = false;
    }
    m_depth = 0;
    m_rootDone = false;
    if (Known(root, m_root)) {
      m_rootDone = true;
      return;
    }
    Push(root);
  }

  // Runs up to `steps` drops of the search; true once the state begun is
  // valued (or the search gave up).
  bool Step(std::size_t steps) {
    while (!m_rootDone && !m_gaveUp && steps > 0) {
      Frame& f = m_frames[m_depth - 1];
      if (f.next < f.moves.size()) {
        --steps;
        PlayState child = f.state;
        m_model.DropOn(child, f.moves[f.next++]);
        // A drop that changes nothing (a NaN power against an enemy: neither
        // dies) is no move; following it would never end.
        if (StateEqual{}(child, f.state) && child.outcome == Outcome::Playing) continue;
        Node known;
        if (Known(child, known)) {
          Add(f, known);
          continue;
        }
        if (m_memo.size() >= m_maxStates) {
          m_gaveUp = true;
          break;
        }
        Push(child);
        continue;
      }
      Node node = f.count == 0 ? Node{1, 0, 0}  // stuck: nothing left to drop on
                               : Node{f.acc.orders, f.acc.wins,
                                      f.acc.chance / static_cast<double>(f.count)};
      m_memo.emplace(f.state, node);
      --m_depth;
      if (m_depth == 0) {
        m_root = node;
        m_rootDone = true;
      } else {
        Add(m_frames[m_depth - 1], node);
      }
    }
    return m_rootDone || m_gaveUp;
  }

  // The whole search of one state, at once.
  Node Eval(const PlayState& s) {
    Begin(s);
    while (!Step(std::numeric_limits<std::size_t>::max())) {
    }
    return m_gaveUp ? Node{1, 0, 0} : m_root;
  }

  const Node& Root() const { return m_root; }

 private:
  struct Frame {
    PlayState state;
    std::vector<int> moves;
    std::size_t next = 0;
    std::size_t count = 0;
    Node acc;
  };

  void Push(const PlayState& s) {
    if (m_frames.size() <= m_depth) m_frames.emplace_back();
    Frame& f = m_frames[m_depth++];
    f.state = s;
    f.next = 0;
    f.count = 0;
    f.acc = Node{};
    m_model.LegalDrops(s, f.moves);  // each depth keeps its buffer
  }

  static void Add(Frame& f, const Node& child) {
    f.acc.orders += child.orders;
    f.acc.wins += child.wins;
    f.acc.chance += child.chance;
    ++f.count;
  }

  const EncounterModel& m_model;
  std::size_t m_maxStates;
  bool m_gaveUp = false;
  std::unordered_map<PlayState, Node, StateHash, StateEqual> m_memo;
  std::vector<Frame> m_frames;
  std::size_t m_depth = 0;
  Node m_root;
  bool m_rootDone = false;
};

namespace {

// The drop from `s` that the most forgiving winning line takes: the child
// with a win and the best chance for a random player. Every child must be
// known to the search. -1 when none wins.
int BestDrop(const EncounterModel& model, SolverSearch& search, const PlayState& s,
             std::vector<int>& moves, PlayState* bestNext, std::size_t* choices,
             bool* someLose) {
  model.LegalDrops(s, moves);
  int best = -1;
  double bestChance = -1;
  for (int f : moves) {
    PlayState next = s;
    model.DropOn(next, f);
    if (StateEqual{}(next, s) && next.outcome == Outcome::Playing) continue;
    if (choices) ++*choices;
    Node child = search.Eval(next);
    if (child.wins <= 0 && someLose) *someLose = true;
    if (child.wins > 0 && child.chance > bestChance) {
      bestChance = child.chance;
      best = f;
      if (bestNext) *bestNext = next;
    }
  }
  return best;
}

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
  SolverSearch search(model, options.maxStates);
  const PlayState start = model.Start();
  const Node root = search.Eval(start);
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
  r.difficulty =
      root.chance > 0 ? -std::log2(root.chance) : std::numeric_limits<double>::infinity();
  if (r.difficulty == 0) r.difficulty = 0;  // no "-0"

  // Walk the most forgiving winning line; every state on it is memoised.
  PlayState s = start;
  std::vector<int> moves;
  while (s.outcome == Outcome::Playing) {
    PlayState bestNext;
    std::size_t choices = 0;
    bool someLose = false;
    int best = BestDrop(model, search, s, moves, &bestNext, &choices, &someLose);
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

SolveJob::SolveJob(const LevelData& level, const SolveOptions& options)
    : m_model(std::make_unique<EncounterModel>(level, options.model)) {
  if (m_model->Ok()) m_search = std::make_unique<SolverSearch>(*m_model, options.maxStates);
}

SolveJob::~SolveJob() = default;

void SolveJob::Begin(const PlayState& from) {
  m_from = from;
  m_status = SolveStatus::Unknown;
  m_next.reset();
  m_done = !m_search;
  if (m_search) m_search->Begin(from);
}

bool SolveJob::Step(std::size_t drops) {
  if (m_done) return true;
  if (!m_search->Step(drops)) return false;
  m_done = true;
  if (m_search->GaveUp()) return true;
  if (m_search->Root().wins <= 0) {
    m_status = SolveStatus::Unwinnable;
    return true;
  }
  m_status = SolveStatus::Winnable;
  std::vector<int> moves;
  int best = BestDrop(*m_model, *m_search, m_from, moves, nullptr, nullptr, nullptr);
  if (best >= 0) m_next = m_model->DropAt(best);
  return true;
}

std::size_t SolveJob::States() const { return m_search ? m_search->States() : 0; }

bool SolveJob::GaveUp() const { return m_search && m_search->GaveUp(); }

}  // namespace game
