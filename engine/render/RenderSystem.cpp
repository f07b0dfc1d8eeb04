#include "engine/render/RenderSystem.h"

#include <algorithm>

#include "engine/input/Pointer.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextLabel3D.h"
#include "engine/scene/SceneNode.h"

namespace engine {

namespace {

// Stable and allocation-free (std::stable_sort may take a buffer): the lists
// sorted here hold a handful of cameras or overlays.
template <class T, class Less>
void InsertionSort(std::vector<T>& v, Less less) {
  for (std::size_t i = 1; i < v.size(); ++i) {
    T x = v[i];
    std::size_t j = i;
    for (; j > 0 && less(x, v[j - 1]); --j) v[j] = v[j - 1];
    v[j] = x;
  }
}

}  // namespace

void RegisterRenderTypes() {
  // Naming the types pulls their registrations into the program.
  (void)Camera::StaticType();
  (void)MeshRenderer::StaticType();
  (void)TextLabel3D::StaticType();
  (void)ParticleSystem::StaticType();
}

RenderSystem::RenderSystem(World& world) : WorldSystem(world) { RegisterRenderTypes(); }

RenderSystem::~RenderSystem() {
  // Cameras and renderers have left already (nodes die before systems); a
  // device that is still set gets its camera textures back.
  ReleaseTargets();
}

void RenderSystem::SetDevice(RenderDevice* device) {
  if (device == m_device) return;
  ReleaseTargets();
  if (m_device)
    for (TexturePainter* p : m_painters) p->ReleaseTextures(*m_device);
  m_device = device;
}

void RenderSystem::ReleaseTargets() {
  for (Camera* c : m_cameras) {
    if (c->m_texture && m_device) m_device->DestroyTexture(c->m_texture);
    c->m_texture = nullptr;
  }
}

Vec2 RenderSystem::ScreenSize() const {
  if (m_device) return m_device->Size();
  Vec2 s = Pointer().ScreenSize();
  if (s.x > 0 && s.y > 0) return s;
  return {540, 960};
}

void RenderSystem::AddOverlay(OverlayDrawer* overlay) {
  if (overlay && std::find(m_overlays.begin(), m_overlays.end(), overlay) == m_overlays.end())
    m_overlays.push_back(overlay);
}

void RenderSystem::RemoveOverlay(OverlayDrawer* overlay) {
  m_overlays.erase(std::remove(m_overlays.begin(), m_overlays.end(), overlay), m_overlays.end());
}

void RenderSystem::AddPainter(TexturePainter* painter) {
  if (painter && std::find(m_painters.begin(), m_painters.end(), painter) == m_painters.end())
    m_painters.push_back(painter);
}

void RenderSystem::RemovePainter(TexturePainter* painter) {
  m_painters.erase(std::remove(m_painters.begin(), m_painters.end(), painter), m_painters.end());
}

void RenderSystem::AddCamera(Camera* c) {
  if (c->m_systemIndex >= 0) return;
  c->m_systemIndex = int(m_cameras.size());
  m_cameras.push_back(c);
}

void RenderSystem::RemoveCamera(Camera* c) {
  int i = c->m_systemIndex;
  if (i < 0) return;
  // Keep registration order: Main() and equal depths rely on it.
  // A camera that stops drawing gives its texture back.
  if (c->m_texture && m_device) m_device->DestroyTexture(c->m_texture);
  c->m_texture = nullptr;
  m_cameras.erase(m_cameras.begin() + i);
  for (std::size_t k = std::size_t(i); k < m_cameras.size(); ++k)
    m_cameras[k]->m_systemIndex = int(k);
  c->m_systemIndex = -1;
}

void RenderSystem::AddRenderer(Renderer* r) {
  if (r->m_systemIndex >= 0) return;
  r->m_systemIndex = int(m_renderers.size());
  m_renderers.push_back(r);
}

void RenderSystem::RemoveRenderer(Renderer* r) {
  int i = r->m_systemIndex;
  if (i < 0) return;
  m_renderers[std::size_t(i)] = m_renderers.back();
  m_renderers[std::size_t(i)]->m_systemIndex = i;
  m_renderers.pop_back();
  r->m_systemIndex = -1;
}

void RenderSystem::EnsureTarget(Camera& c) {
  Vec2 size = c.TargetPixelSize();
  int w = int(size.x), h = int(size.y);
  if (c.m_texture && c.m_texture->Width() == w && c.m_texture->Height() == h) return;
  if (c.m_texture) m_device->DestroyTexture(c.m_texture);
  c.m_texture = m_device->CreateRenderTarget(w, h);
}

void RenderSystem::DrawCamera(Camera& camera) {
  if (!m_device) return;
  if (camera.renderToTexture) {
    EnsureTarget(camera);
    if (!camera.m_texture) return;
    camera.m_drawnFrame = m_frame;
    m_device->SetTarget(camera.m_texture);
  } else {
    m_device->SetTarget(nullptr);
  }
  DrawView(camera, camera.View(), camera.renderToTexture || CoversScreen(camera));
}

void RenderSystem::DrawCameraInto(Camera& camera, Texture& target) {
  if (!m_device) return;
  m_device->SetTarget(&target);
  CameraView view = camera.View();
  // The whole texture, whatever the camera's own target would be.
  const float w = float(target.Width()), h = float(target.Height());
  view.pixelRect = {camera.viewportRect.x * w, camera.viewportRect.y * h,
                    camera.viewportRect.width * w, camera.viewportRect.height * h};
  const float size = camera.orthographicSize > 1e-6f ? camera.orthographicSize : 1e-6f;
  view.pixelsPerUnit = std::max(view.pixelRect.h, 1.0f) / (2.0f * size);
  DrawView(camera, view, true);
  m_device->SetTarget(nullptr);
}

void RenderSystem::DrawView(Camera& camera, const CameraView& view, bool wholeTarget) {
  Rect px = view.pixelRect;
  m_device->SetClipRect(px);
  if (camera.clearFlags == CameraClear::SolidColor) {
    // A texture is cleared whole: filling it with a see-through colour
    // would blend nothing and leave whatever memory it was made from.
    if (wholeTarget) {
      m_device->Clear(camera.backgroundColor);
    } else {
      m_device->FillRect(px, camera.backgroundColor);
    }
  }

  // Painter's order: far to near; sortingOrder, then registration, break ties.
  m_sort.clear();
  for (std::size_t i = 0; i < m_renderers.size(); ++i) {
    Renderer* r = m_renderers[i];
    int layer = r->Node()->Layer();
    if (layer < 0 || layer >= 32 || !(view.cullingMask & (1u << layer))) continue;
    float z = view.ToView(r->SortPoint()).z;
    if (!view.InDepthRange(z)) continue;
    m_sort.push_back({z, r->sortingOrder, int(i)});
  }
  std::sort(m_sort.begin(), m_sort.end(), [](const SortItem& a, const SortItem& b) {
    if (a.depth != b.depth) return a.depth > b.depth;
    if (a.order != b.order) return a.order < b.order;
    return a.index < b.index;
  });
  for (const SortItem& s : m_sort)
    m_renderers[std::size_t(s.index)]->Draw(view, *m_device, m_scratch);
  m_device->ClearClip();
}

bool RenderSystem::CoversScreen(const Camera& c) const {
  Rect px = c.PixelRect();
  return px.x <= 0 && px.y <= 0 && px.Right() >= float(m_device->Width()) &&
         px.Bottom() >= float(m_device->Height());
}

void RenderSystem::ShowTexture(Camera& camera) {
  camera.m_shownFrame = m_frame;
  if (!m_device || !camera.renderToTexture || camera.m_drawnFrame == m_frame) return;
  if (std::find(m_cameras.begin(), m_cameras.end(), &camera) == m_cameras.end()) return;
  Texture* was = m_device->Target();
  DrawCamera(camera);
  m_device->SetTarget(was);
}

void RenderSystem::RenderPhase() {
  if (!m_device) return;
  ++m_frame;
  // Kept pictures first: a painter may show and hide what it films.
  for (std::size_t i = 0; i < m_painters.size(); ++i) m_painters[i]->Paint(*m_device);
  // Texture cameras first, so this frame's screen shows this frame's picture.
  m_cameraOrder.assign(m_cameras.begin(), m_cameras.end());
  InsertionSort(m_cameraOrder, [](Camera* a, Camera* b) {
    if (a->renderToTexture != b->renderToTexture) return a->renderToTexture;
    return a->depth < b->depth;
  });
  m_device->SetTarget(nullptr);
  // A camera clearing the whole screen makes clearing it here wasted work.
  bool covered = false;
  for (Camera* c : m_cameraOrder)
    if (!c->renderToTexture && c->clearFlags == CameraClear::SolidColor &&
        c->backgroundColor.a >= 1 && CoversScreen(*c))
      covered = true;
  if (!covered) m_device->Clear(m_screenClear);
  for (Camera* c : m_cameraOrder) {
    // Shown in the last frame: most likely shown again in this one. Others
    // draw on demand (ShowTexture), or once for a texture that is new.
    if (c->renderToTexture && c->m_texture && c->m_shownFrame + 1 < m_frame) continue;
    DrawCamera(*c);
  }
  m_device->SetTarget(nullptr);

  m_overlayOrder.assign(m_overlays.begin(), m_overlays.end());
  InsertionSort(m_overlayOrder, [](OverlayDrawer* a, OverlayDrawer* b) {
    return a->OverlayOrder() < b->OverlayOrder();
  });
  for (OverlayDrawer* o : m_overlayOrder) o->DrawOverlay(*m_device);
  if (m_autoPresent) m_device->Present();
}

}  // namespace engine
