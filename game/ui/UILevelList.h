#pragma once
// The levels already won, opened from the start screen: a page of cells, each with the level's
// number and the fewest drops it was won in, and arrows between pages. A cell plays that level
// again as a replay (GameController::SetReplayLevel): the player's own level stays where it is
// and the win pays nothing. Texts and their forms ("BEST: {drops} DROPS") are content.
#include <string>
#include <vector>

#include "engine/scene/Behaviour.h"
#include "engine/scene/Instance.h"
#include "engine/scene/SceneNode.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/ui/UITweenMove.h"

namespace game {

class UILevelList : public engine::Behaviour {
  BX_BEHAVIOUR(UILevelList)
 public:
  static constexpr engine::InstanceOf<UILevelList> Instance{};

  // Content.
  engine::Ref<engine::SceneNode> listPanel;  // active while open
  engine::Ref<UITweenMove> TweenTable;
  // One page's cells in reading order; each has "Number" and "Best" texts below it.
  std::vector<engine::Ref<engine::Button>> cells;
  engine::Ref<engine::Button> ButtonPrev, ButtonNext, ButtonClose;
  engine::Ref<engine::Text> pageText;
  engine::Ref<engine::Text> emptyText;  // shown while no level is won yet
  std::string numberFormat = "{level}";
  std::string bestFormat = "{drops}";
  std::string pageFormat = "{page} / {pages}";

  void Awake() override;
  void Start() override;

  void Show();
  void Hide();
  void OnClose();
  void OnPrev();
  void OnNext();
  // The cell at `index` of the page shown: replays its level.
  void OnCell(int index);

  bool IsOpen() const { return m_open; }
  const std::vector<int>& WonLevels() const { return m_won; }
  int Page() const { return m_page; }
  int PageCount() const;
  // The level a cell of the page shown stands for; 0 for an empty cell.
  int LevelAt(int index) const;

 private:
  void ReadWonLevels();
  void ShowPage(int page);

  bool m_open = false;
  int m_page = 0;
  std::vector<int> m_won;
  int m_backKey = 0;
};

}  // namespace game
