/*
 * Lists the won levels a page at a time and starts a replay of the one tapped. Show reads the wins
 * into m_won, opens the panel and goes to the last page; ShowPage then fills the cells, using
 * LevelAt to map a cell to a level. OnCell uses the same mapping, so a tap plays the level its
 * cell displays. m_open gates the taps, the back key and the delayed switching off of the panel.
 */
#include "game/ui/UILevelList.h"

#include <algorithm>

#include "engine/input/BackKey.h"
#include "engine/scene/TypeInfo.h"
#include "engine/scene/World.h"
#include "game/economy/DataManager.h"
#include "game/level/LevelManager.h"
#include "game/ui/ScreenActions.h"
#include "game/ui/TextForm.h"
#include "game/ui/UIStart.h"

namespace game {

BX_REGISTER(UILevelList, engine::Behaviour, BX_FIELD(listPanel), BX_FIELD(TweenTable),
            BX_FIELD(cells), BX_FIELD(ButtonPrev), BX_FIELD(ButtonNext), BX_FIELD(ButtonClose),
            BX_FIELD(pageText), BX_FIELD(emptyText), BX_FIELD(numberFormat),
            BX_FIELD(bestFormat), BX_FIELD(pageFormat));

namespace {

void SetText(engine::SceneNode* cell, const char* child, const std::string& text) {
  engine::SceneNode* n = cell ? cell->Find(child) : nullptr;
  if (engine::Text* t = n ? n->GetComponent<engine::Text>() : nullptr) t->SetText(text);
}

}  // namespace

void UILevelList::Awake() {
  for (std::size_t i = 0; i < cells.size(); ++i)
    BindClick(cells[i], this, [this, i] { OnCell(static_cast<int>(i)); });
  BindClick(ButtonPrev, this, [this] { OnPrev(); });
  BindClick(ButtonNext, this, [this] { OnNext(); });
  if (engine::Button* b = ButtonClose.Get()) b->AddListener([this] { OnClose(); }, this);
}

void UILevelList::Start() {
  if (UITweenMove* t = TweenTable.Get()) t->Init();
  // Show may have run before Start, so a panel that is already open is left on.
  if (engine::SceneNode* p = listPanel.Get(); p && !m_open) p->SetActive(false);
}

void UILevelList::ReadWonLevels() {
  m_won.clear();
  const int count = LevelManager::Instance ? LevelManager::Instance->LevelCount() : 0;
  for (int level = 1; level <= count; ++level)
    if (DataManager::IsLevelWon(level)) m_won.push_back(level);
}

int UILevelList::PageCount() const {
  const int perPage = static_cast<int>(cells.size());
  // No cells or no wins still count as one page, which keeps the clamp range in ShowPage valid and
  // avoids dividing by zero.
  if (perPage == 0 || m_won.empty()) return 1;
  // Rounds up: 25 wins in 12 cells give (25 + 11) / 12 = 3 pages.
  return (static_cast<int>(m_won.size()) + perPage - 1) / perPage;
}

int UILevelList::LevelAt(int index) const {
  const int perPage = static_cast<int>(cells.size());
  if (index < 0 || index >= perPage) return 0;
  // With 12 cells and 25 wins, cell 0 of page 2 is entry 24, the last win; cell 1 is past the end
  // and gives 0.
  const std::size_t at = static_cast<std::size_t>(m_page * perPage + index);
  return at < m_won.size() ? m_won[at] : 0;
}

void UILevelList::Show() {
  ReadWonLevels();
  m_open = true;
  if (engine::SceneNode* p = listPanel.Get()) p->SetActive(true);
  // The page that holds the latest win, which is the one a player looks for first.
  ShowPage(PageCount() - 1);
  if (UITweenMove* t = TweenTable.Get()) {
    t->Init();
    t->Show(true);
  }
  // A second Show while open would otherwise leave the earlier handler registered beside the new
  // one.
  engine::BackKey().Remove(m_backKey);
  m_backKey = engine::BackKey().Add([self = engine::Ref<UILevelList>(this)] {
    UILevelList* me = self.Get();
    if (!me || !me->m_open) return false;
    me->OnClose();
    return true;
  });
}

void UILevelList::ShowPage(int page) {
  m_page = std::clamp(page, 0, PageCount() - 1);
  for (std::size_t i = 0; i < cells.size(); ++i) {
    engine::Button* b = cells[i].Get();
    if (!b) continue;
    const int level = LevelAt(static_cast<int>(i));
    b->Node()->SetActive(level > 0);
    if (level <= 0) continue;
    SetText(b->Node(), "Number", FillForm(numberFormat, "level", level));
    SetText(b->Node(), "Best", FillForm(bestFormat, "drops", DataManager::GetBestDrops(level)));
  }
  if (engine::Text* t = pageText.Get())
    t->SetText(FillForm(FillForm(pageFormat, "page", m_page + 1), "pages", PageCount()));
  if (engine::Text* t = emptyText.Get()) t->Node()->SetActive(m_won.empty());
  if (engine::Button* b = ButtonPrev.Get()) b->Node()->SetActive(m_page > 0);
  if (engine::Button* b = ButtonNext.Get()) b->Node()->SetActive(m_page + 1 < PageCount());
}

void UILevelList::OnPrev() { ShowPage(m_page - 1); }
void UILevelList::OnNext() { ShowPage(m_page + 1); }

void UILevelList::Hide() {
  m_open = false;
  engine::BackKey().Remove(m_backKey);
  m_backKey = 0;
  // The slide may outlast this object, so the callback holds references of its own rather than a
  // bare this, and can still switch the panel off.
  engine::Ref<engine::SceneNode> panel = listPanel;
  engine::Ref<UILevelList> self(this);
  auto off = [panel, self] {
    if (UILevelList* me = self.Get(); me && me->m_open) return;  // opened again meanwhile
    if (engine::SceneNode* p = panel.Get()) p->SetActive(false);
  };
  if (UITweenMove* t = TweenTable.Get())
    t->Hide(true, std::move(off));
  else
    off();
}

void UILevelList::OnClose() {
  if (!m_open) return;
  PlayButtonSound();
  Hide();
}

void UILevelList::OnCell(int index) {
  const int level = LevelAt(index);
  // Hide clears m_open before the slide ends, so a second tap on the way out starts nothing.
  if (!m_open || level <= 0) return;
  Hide();
  if (UIStart* start = UIStart::Instance) start->OnReplayLevel(level);
}

}  // namespace game
