#include "engine/ui/UiEventSystem.h"

#include <algorithm>

#include "engine/scene/SceneNode.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void UiEventSystem::Register(Canvas* canvas) {
  if (std::find(m_canvases.begin(), m_canvases.end(), canvas) == m_canvases.end())
    m_canvases.push_back(canvas);
}

void UiEventSystem::Unregister(Canvas* canvas) {
  m_canvases.erase(std::remove(m_canvases.begin(), m_canvases.end(), canvas), m_canvases.end());
}

void UiEventSystem::PointerPhase() {
  Pointer().Drain(m_events);
  for (const PointerEvent& e : m_events) Handle(e);
  m_events.clear();
}

void UiEventSystem::Handle(const PointerEvent& e) {
  switch (e.action) {
    case PointerAction::Down:
      // A press while one is held means the release got lost (focus went
      // away mid-press): end the old press first, without a click.
      if (m_down) Up(e.position, false);
      Pointer().SetState(e.position, true);
      Down(e.position);
      break;
    case PointerAction::Move:
      Pointer().SetState(e.position, m_down);
      if (m_down) Move(e.position);
      break;
    case PointerAction::Up:
      Pointer().SetState(e.position, false);
      if (m_down) Up(e.position, true);
      break;
  }
}

void UiEventSystem::SortCanvases() {
  // Top-most first: higher sortOrder, and among equals the later canvas,
  // which also draws later.
  // (An insertion sort: stable, and it needs no buffer.)
  m_order.assign(m_canvases.rbegin(), m_canvases.rend());
  for (std::size_t i = 1; i < m_order.size(); ++i) {
    Canvas* c = m_order[i];
    std::size_t j = i;
    for (; j > 0 && c->sortOrder > m_order[j - 1]->sortOrder; --j) m_order[j] = m_order[j - 1];
    m_order[j] = c;
  }
}

Button* UiEventSystem::DefaultButton() {
  SortCanvases();
  // The candidates first, top-most first: the hit test below lays the
  // canvases out again, which may rebuild their element lists.
  std::vector<Button*> marked;
  for (Canvas* c : m_order) {
    c->Layout();
    const std::vector<UiElement>& elements = c->Elements();
    for (std::size_t i = elements.size(); i-- > 0;) {
      const UiElement& e = elements[i];
      if (!e.interactable || e.alpha <= 0) continue;
      SceneNode* node = e.graphic ? e.graphic->Node() : nullptr;
      Button* b = node ? node->GetComponent<Button>() : nullptr;
      if (b && b->defaultButton && b->IsActiveAndEnabled() && b->IsInteractable())
        marked.push_back(b);
    }
  }
  // Only what a tap on it would press: a default button under a popup's
  // backdrop, or slid off the screen, is not the one on top.
  const Vec2 screen = Pointer().ScreenSize();
  for (Button* b : marked) {
    auto* rt = b->Node()->GetComponent<RectTransform>();
    if (!rt) continue;
    const Vec2 at = rt->ScreenCenter();
    const bool onScreen = at.x >= 0 && at.y >= 0 && at.x < screen.x && at.y < screen.y;
    if (onScreen && HandlerAt(at) == HandlerFor(b->Node())) return b;
  }
  return nullptr;
}

bool UiEventSystem::Raycast(Vec2 screen, Hit& out) {
  out = {};
  SortCanvases();
  for (Canvas* c : m_order) {
    c->Layout();
    if (const UiElement* e = c->Raycast(screen)) {
      out = {c, e};
      return true;
    }
  }
  return false;
}

PointerHandler* UiEventSystem::HandlerFor(SceneNode* node) {
  for (SceneNode* n = node; n; n = n->Parent()) {
    for (std::size_t i = 0; i < n->ComponentCount(); ++i) {
      auto* h = dynamic_cast<PointerHandler*>(n->Component(i));
      if (Usable(h)) return h;
    }
  }
  return nullptr;
}

PointerHandler* UiEventSystem::HandlerAt(Vec2 screen) {
  Hit hit;
  if (!Raycast(screen, hit)) return nullptr;
  return HandlerFor(hit.element->graphic->Node());
}

Behaviour* UiEventSystem::Usable(PointerHandler* h) {
  auto* b = dynamic_cast<Behaviour*>(h);
  return b && b->IsActiveAndEnabled() ? b : nullptr;
}

PointerEventData UiEventSystem::Data(Vec2 p) const {
  PointerEventData d;
  d.position = p;
  d.delta = p - m_last;
  d.pressPosition = m_pressPosition;
  d.pressNode = m_pressNode;
  return d;
}

void UiEventSystem::Down(Vec2 p) {
  Hit hit;
  SceneNode* node = Raycast(p, hit) ? hit.element->graphic->Node() : nullptr;
  m_down = true;
  m_pressPosition = m_last = p;
  m_pressNode = node;
  PointerHandler* h = HandlerFor(node);
  m_press = dynamic_cast<Behaviour*>(h);
  PointerEventData d = Data(p);
  d.hitNode = node;
  if (h) h->OnPointerDown(d);
}

void UiEventSystem::Move(Vec2 p) {
  if (p == m_last) return;
  PointerEventData d = Data(p);
  m_last = p;
  PointerHandler* h = PressedHandler();
  if (Usable(h)) h->OnDrag(d);
}

void UiEventSystem::Up(Vec2 p, bool click) {
  m_down = false;
  Hit hit;
  SceneNode* node = Raycast(p, hit) ? hit.element->graphic->Node() : nullptr;
  PointerEventData d = Data(p);
  d.hitNode = node;
  m_last = p;
  // The press ends before the handlers run: one of them may start the next.
  Ref<Behaviour> press = m_press;
  m_press.Reset();
  m_pressNode.Reset();
  auto* h = dynamic_cast<PointerHandler*>(press.Get());
  // Found before OnPointerUp runs: the handler may hide what lies under.
  PointerHandler* over = HandlerFor(node);
  if (Usable(h)) h->OnPointerUp(d);
  // The up handler may have destroyed the handler outright.
  h = dynamic_cast<PointerHandler*>(press.Get());
  if (click && Usable(h) && over == h) h->OnPointerClick(d);
}

}  // namespace engine
