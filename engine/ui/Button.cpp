#include "engine/ui/Button.h"

#include "engine/scene/SceneNode.h"
#include "engine/ui/AlphaGroup.h"
#include "engine/ui/RectTransform.h"

namespace engine {

BX_REGISTER(Button, Behaviour, BX_FIELD(interactable), BX_FIELD(targetGraphic),
            BX_FIELD(normalColor), BX_FIELD(pressedColor), BX_FIELD(disabledColor),
            BX_FIELD(pressedScale), BX_FIELD(defaultButton),
            ::engine::detail::MakeField<&Button::onClickCalls>("onClick"));

namespace {
// A listener with an owner. The check sits in the callable itself, so
// onClick stays a plain list of callbacks that content and old callers fill
// directly; DropGone finds these by type.
struct OwnedCall {
  ObjectId owner;
  Callback<> fn;
  void operator()() const {
    if (fn && IsAlive(owner)) fn();
  }
};

void DropGone(std::vector<Callback<>>& calls) {
  std::erase_if(calls, [](const Callback<>& c) {
    const auto* owned = c.target<OwnedCall>();
    return owned && !IsAlive(owned->owner);
  });
}
}  // namespace

void Button::AddOwnedListener(Callback<> c, ObjectId owner) {
  if (!c) return;
  if (!owner) {
    onClick.push_back(std::move(c));
    return;
  }
  if (!m_calling) DropGone(onClick);
  onClick.push_back(OwnedCall{owner, std::move(c)});
}

void Button::Awake() {
  if (!targetGraphic) targetGraphic = Node()->GetComponent<Graphic>();
  ShowState();
}

Graphic* Button::Target() const {
  if (Graphic* g = targetGraphic.Get()) return g;
  return Node()->GetComponent<Graphic>();
}

bool Button::IsInteractable() const { return interactable && GroupsAllowInteraction(*Node()); }

void Button::ShowState() {
  bool usable = IsInteractable();
  if (!usable) m_pressed = false;
  if (Graphic* g = Target())
    g->SetTint(!usable ? disabledColor : (m_pressed ? pressedColor : normalColor));
  if (auto* rt = Node()->GetComponent<RectTransform>())
    rt->SetVisualScale(m_pressed ? pressedScale : 1);
}

void Button::OnPointerDown(const PointerEventData&) {
  m_pressed = IsInteractable();
  ShowState();
}

void Button::OnPointerUp(const PointerEventData&) {
  m_pressed = false;
  ShowState();
}

void Button::OnPointerClick(const PointerEventData&) { Click(); }

void Button::Click() {
  if (!IsActiveAndEnabled() || !IsInteractable()) return;
  ++m_clicks;
  // Called from a copy: a callback may add or clear listeners. A click from
  // inside a callback gets a copy of its own.
  if (m_calling) {
    std::vector<Callback<>> nested;
    for (const MethodCall& c : onClickCalls) nested.push_back([c] { c.Invoke(); });
    nested.insert(nested.end(), onClick.begin(), onClick.end());
    for (auto& call : nested)
      if (call) call();
    return;
  }
  // The list being called is moved out for the call: a listener may destroy
  // the button (or its canvas) at once, and the call must not touch it after.
  DropGone(onClick);
  Ref<Button> self(this);
  std::vector<Callback<>> calls = std::move(m_calls);
  calls.clear();
  for (const MethodCall& c : onClickCalls) calls.push_back([c] { c.Invoke(); });
  calls.insert(calls.end(), onClick.begin(), onClick.end());
  m_calling = true;
  for (auto& call : calls)
    if (call) call();
  calls.clear();
  if (!self) return;
  m_calling = false;
  DropGone(onClick);           // owners a listener just destroyed
  m_calls = std::move(calls);  // keeps its capacity for the next click
}

void Button::OnDisable() {
  m_pressed = false;
  ShowState();
}

// The interactable flags of the button and its groups may change at any
// time; the look follows once a frame.
void Button::LateUpdate() { ShowState(); }

}  // namespace engine
