/*
 * CanvasSize reads the rectangle of its own node at each call and answers 0 by 0 without one.
 */
#include "game/ui/UIManager.h"

#include "engine/scene/SceneNode.h"
#include "engine/ui/RectTransform.h"

namespace game {

BX_REGISTER(UIManager, engine::Behaviour);

engine::Vec2 UIManager::CanvasSize() const {
  const engine::RectTransform* rect = Node()->GetComponent<engine::RectTransform>();
  return rect ? rect->Size() : engine::Vec2{};
}

}  // namespace game
