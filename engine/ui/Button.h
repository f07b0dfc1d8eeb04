#pragma once
// A pressable button: while pressed its graphic is tinted pressedColor and
// shrinks to pressedScale; a release over it calls every onClick callback in
// order: first the calls content wires up (its "onClick" list of behaviour
// methods, engine/scene/Methods.h), then those added in code. A button that
// is not interactable (itself or through an alpha
// group above) shows disabledColor and ignores the pointer.
#include <vector>

#include "engine/base/Callback.h"
#include "engine/scene/Methods.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerHandler.h"

namespace engine {

class Button : public Behaviour, public PointerHandler {
  BX_BEHAVIOUR(Button)
 public:
  bool interactable = true;
  // The graphic that shows the state; the node's own graphic when unset.
  Ref<Graphic> targetGraphic;
  Color normalColor = Color::White();
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  float pressedScale = 0.95f;
  // The button Space or Enter presses: a popup's main action. The top-most
  // canvas with an active, interactable default button gets the key.
  bool defaultButton = false;

  // From content ("onClick"): behaviour methods called on each click.
  std::vector<MethodCall> onClickCalls;
  // Set in code; called in order on each click, after onClickCalls.
  std::vector<Callback<>> onClick;
  void AddListener(Callback<> c) { onClick.push_back(std::move(c)); }
  // With an owner (an id, a Ref or an object pointer): skipped, and dropped,
  // once the owner is gone.
  template <class Owner>
  void AddListener(Callback<> c, const Owner& owner) {
    AddOwnedListener(std::move(c), OwnerId(owner));
  }

  bool IsInteractable() const;
  // targetGraphic, or the node's own graphic.
  Graphic* Target() const;
  bool IsPressed() const { return m_pressed; }
  // Clicks it as the pointer would (nothing when not interactable).
  void Click();
  int ClickCount() const { return m_clicks; }

  void OnPointerDown(const PointerEventData& e) override;
  void OnPointerUp(const PointerEventData& e) override;
  void OnPointerClick(const PointerEventData& e) override;
  void Awake() override;
  void OnDisable() override;
  void LateUpdate() override;

 private:
  void ShowState();
  void AddOwnedListener(Callback<> c, ObjectId owner);

  bool m_pressed = false;
  bool m_calling = false;
  int m_clicks = 0;
  std::vector<Callback<>> m_calls;  // the listeners being called, reused
};

}  // namespace engine
