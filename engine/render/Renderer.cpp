/*
 * Keeps a renderer listed with the render system while it is enabled; its node's position is the
 * default point for depth sorting.
 */
#include "engine/render/Renderer.h"

#include "engine/render/RenderSystem.h"
#include "engine/scene/SceneNode.h"
#include "engine/scene/World.h"

namespace engine {

BX_REGISTER(Renderer, Behaviour, BX_FIELD(sortingOrder));

Vec3 Renderer::SortPoint() const { return Node()->Position(); }

void Renderer::OnEnable() { GetWorld().System<RenderSystem>().AddRenderer(this); }

void Renderer::OnDisable() {
  if (auto* sys = GetWorld().FindSystem<RenderSystem>()) sys->RemoveRenderer(this);
}

}  // namespace engine
