#pragma once
// Finds a winning order of drops for a level, or proves there is none, by an
// exhaustive search over the encounter model with memoised states (souls
// left, power, locks, target castle). It also measures how hard the level
// is for someone who does not see the answer:
//
//   orders         every complete order of legal drops (win, loss or stuck)
//   winShare       the share of those orders that win
//   winChance      the chance that picking each drop at random among the
//                  legal ones wins
//   difficulty     -log2(winChance): each point halves that chance
//   decisions      drops on the winning line where there was a choice
//   critical       of those, the ones where some choice makes the level
//                  unwinnable
//
// The winning line is the most forgiving one: at each drop it takes the
// floor with the best chance for a random player from there on. When the
// power on it ever has a fraction (a division that did not come out even),
// the labels, which truncate, show less than the truth: fractionalPower.
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/level/LevelData.h"
#include "game/solver/EncounterModel.h"

namespace game {

struct SolveOptions {
  EncounterModel::Options model;
  // The search gives up (status Unknown) past this many distinct states.
  std::size_t maxStates = 1'000'000;
};

enum class SolveStatus { Winnable, Unwinnable, Unknown };

struct SolveResult {
  SolveStatus status = SolveStatus::Unknown;
  std::string problem;  // why the status is Unknown
  std::vector<Drop> winningOrder;
  double orders = 0;
  double winningOrders = 0;
  double winShare = 0;
  double winChance = 0;
  double difficulty = 0;  // infinity when unwinnable
  int decisions = 0;
  int critical = 0;
  bool fractionalPower = false;
  std::size_t states = 0;

  bool Winnable() const { return status == SolveStatus::Winnable; }
};

SolveResult Solve(const LevelData& level, const SolveOptions& options = {});

class SolverSearch;

// The same search from any state of a level, run in slices: each Step takes
// at most so many drops, so a frame never waits on a big level and nothing
// needs a thread (the web build has one). The state cap of the options
// still applies; past it the status stays Unknown.
class SolveJob {
 public:
  explicit SolveJob(const LevelData& level, const SolveOptions& options = {});
  ~SolveJob();
  SolveJob(const SolveJob&) = delete;
  SolveJob& operator=(const SolveJob&) = delete;

  // The level's model, to build the state to search from (Start, then the drops made).
  const EncounterModel& Model() const { return *m_model; }
  // Searches from `from` (what was found before is kept: states seen stay valued).
  void Begin(const PlayState& from);
  // True once the search has an answer (or gave up).
  bool Step(std::size_t drops);
  bool Done() const { return m_done; }
  SolveStatus Status() const { return m_status; }
  bool GaveUp() const;
  // The first drop of the most forgiving winning line from `from`; none unless winnable.
  const std::optional<Drop>& NextDrop() const { return m_next; }
  std::size_t States() const;

 private:
  std::unique_ptr<EncounterModel> m_model;
  std::unique_ptr<SolverSearch> m_search;
  PlayState m_from;
  SolveStatus m_status = SolveStatus::Unknown;
  std::optional<Drop> m_next;
  bool m_done = true;
};

// "winnable", "unwinnable" or "unknown".
const char* ToString(SolveStatus status);

}  // namespace game
