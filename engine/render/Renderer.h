#pragma once
// Base of everything a camera draws in the world. The render system keeps the
// enabled renderers and draws them far to near (painter's order) for each
// camera whose culling mask has the node's layer.
#include "engine/render/CameraView.h"
#include "engine/scene/Behaviour.h"

namespace engine {

class RenderDevice;
struct RenderScratch;

class Renderer : public Behaviour {
  BX_BEHAVIOUR(Renderer)
 public:
  // Breaks ties between renderers at the same depth: higher draws later.
  int sortingOrder = 0;

  // The world point whose view depth orders this renderer.
  virtual Vec3 SortPoint() const;
  virtual void Draw(const CameraView& view, RenderDevice& device, RenderScratch& scratch) = 0;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class RenderSystem;
  int m_systemIndex = -1;
};

}  // namespace engine
