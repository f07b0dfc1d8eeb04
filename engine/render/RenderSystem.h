#pragma once
// Draws the world once a frame, in the world's render phase: every enabled
// camera in order (cameras drawing into textures first, so UI raw images show
// this frame's picture), then the overlays (the UI canvas), then presents.
// Without a device (pure headless tests) the phase does nothing.
#include <cstdint>
#include <vector>

#include "engine/render/RenderScratch.h"
#include "engine/scene/World.h"

namespace engine {

class Camera;
class Renderer;
class RenderDevice;
class Texture;
struct CameraView;

// Something drawn in screen pixels over the cameras' pictures.
class OverlayDrawer {
 public:
  virtual ~OverlayDrawer() = default;
  virtual void DrawOverlay(RenderDevice& device) = 0;
  // Lower draws first.
  virtual int OverlayOrder() const { return 0; }
};

// Draws pictures into textures it keeps (thumbnails), once, not every frame: the render system
// calls Paint at the start of each render phase while a device is set (a painter with nothing
// new to draw returns at once) and ReleaseTextures with the device that made them before that
// device goes, so the next device gets them painted again.
class TexturePainter {
 public:
  virtual ~TexturePainter() = default;
  virtual void Paint(RenderDevice& device) = 0;
  virtual void ReleaseTextures(RenderDevice& device) = 0;
};

// Makes sure the render behaviours are registered for content loading by
// name, even in a program that names none of them in code.
void RegisterRenderTypes();

class RenderSystem : public WorldSystem {
 public:
  explicit RenderSystem(World& world);
  ~RenderSystem() override;

  // Not owned. Reset it to nullptr before the device goes (that hands camera
  // textures back to it).
  void SetDevice(RenderDevice* device);
  RenderDevice* Device() const { return m_device; }
  // Presents at the end of the render phase (on by default); a backend that
  // presents itself turns it off.
  void SetAutoPresent(bool on) { m_autoPresent = on; }
  // The screen's colour where no camera draws.
  void SetScreenClearColor(Color c) { m_screenClear = c; }

  void AddOverlay(OverlayDrawer* overlay);
  void RemoveOverlay(OverlayDrawer* overlay);
  // Not owned; remove it before it goes.
  void AddPainter(TexturePainter* painter);
  void RemovePainter(TexturePainter* painter);

  // Size of the screen in pixels: the device's, else the pointer's screen
  // size from the backend, else the portrait default 540 x 960.
  Vec2 ScreenSize() const;

  const std::vector<Camera*>& Cameras() const { return m_cameras; }
  std::size_t RendererCount() const { return m_renderers.size(); }

  void RenderPhase() override;
  // Draws one camera now (the render phase calls this for each).
  void DrawCamera(Camera& camera);
  // Draws what `camera` sees into `target` now, whether the camera is enabled or not (a
  // disabled camera draws only when asked), then goes back to the screen.
  void DrawCameraInto(Camera& camera, Texture& target);
  // A texture camera's picture is about to be shown (a UI raw image): drawn
  // now unless it was already this frame. A texture camera draws only while
  // something shows it (and once when its texture is new), so a camera that
  // films the avatar for one screen costs nothing while that screen is away.
  void ShowTexture(Camera& camera);

 private:
  friend class Camera;
  friend class Renderer;
  void AddCamera(Camera* c);
  void RemoveCamera(Camera* c);
  void AddRenderer(Renderer* r);
  void RemoveRenderer(Renderer* r);
  void EnsureTarget(Camera& c);
  bool CoversScreen(const Camera& c) const;
  void DrawView(Camera& camera, const CameraView& view, bool wholeTarget);
  void ReleaseTargets();

  struct SortItem {
    float depth;
    int order;
    int index;
  };

  RenderDevice* m_device = nullptr;
  bool m_autoPresent = true;
  std::uint64_t m_frame = 0;  // render phases so far
  Color m_screenClear = Color::Black();
  std::vector<Camera*> m_cameras;
  std::vector<Camera*> m_cameraOrder;
  std::vector<Renderer*> m_renderers;
  std::vector<OverlayDrawer*> m_overlays;
  std::vector<OverlayDrawer*> m_overlayOrder;
  std::vector<TexturePainter*> m_painters;
  std::vector<SortItem> m_sort;
  RenderScratch m_scratch;
};

}  // namespace engine
