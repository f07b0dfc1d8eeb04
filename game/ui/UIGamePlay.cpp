#include "game/ui/UIGamePlay.h"

#include "engine/scene/TypeInfo.h"
#include "game/flow/TutorialManager.h"

namespace game {

BX_REGISTER(UIGamePlay, engine::Behaviour, BX_FIELD(panel), BX_FIELD(inputSurface));

UIGamePlay* UIGamePlay::Instance = nullptr;

void UIGamePlay::Awake() {
  Instance = this;
  if (engine::SceneNode* p = panel.Get()) p->SetActive(false);
  if (engine::SceneNode* s = inputSurface.Get()) s->SetActive(false);
}

void UIGamePlay::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

void UIGamePlay::Show() {
  if (engine::SceneNode* p = panel.Get()) p->SetActive(true);
  if (engine::SceneNode* s = inputSurface.Get()) s->SetActive(true);
}

void UIGamePlay::Hide(engine::Callback<> callback) {
  if (engine::SceneNode* s = inputSurface.Get()) s->SetActive(false);
  if (engine::SceneNode* p = panel.Get()) p->SetActive(false);
  if (TutorialManager* t = TutorialManager::Instance) t->Stop();
  if (callback) callback();
}

bool UIGamePlay::Shown() const {
  engine::SceneNode* s = inputSurface.Get();
  return s && s->ActiveSelf();
}

}  // namespace game
