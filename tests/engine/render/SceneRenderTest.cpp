// What the cameras draw: shapes, materials, labels, texture targets, overlays.
#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextLabel3D.h"
#include "engine/scene/Layers.h"
#include "engine/scene/SceneNode.h"

namespace {

using engine::Color;
using engine::MeshRenderer;
using engine::PrimitiveShape;
using engine::Vec3;
using rendertest::Brightness;
using rendertest::Near;

class SceneRenderTest : public rendertest::RenderTest {
 protected:
  // Materials are reached through static calls and not through the world, so one defined here
  // would still be there for the next test.
  void TearDown() override {
    engine::MaterialLibrary::Clear();
    RenderTest::TearDown();
  }
  MeshRenderer* Shape(PrimitiveShape shape, Vec3 pos, Color color, Vec3 size = {1, 1, 1}) {
    engine::SceneNode* n = Node("Shape");
    n->SetPosition(pos);
    auto* r = n->AddComponent<MeshRenderer>();
    r->shape = shape;
    r->color = color;
    r->size = size;
    return r;
  }
};

TEST_F(SceneRenderTest, BoxAtTheCentreCoversTheCentreOnly) {
  Shape(PrimitiveShape::Box, {0, 0, 0}, {1, 0, 0});
  Render();
  Color c = Px(100, 100);
  // Shading darkens the face, so the test asks for clearly red and not for full red.
  EXPECT_GT(c.r, 0.4f);
  EXPECT_LT(c.g, 0.05f);
  EXPECT_TRUE(IsBackground(2, 2));
  EXPECT_TRUE(IsBackground(197, 197));
  // 1 unit is 20 px: the box spans 90..110.
  EXPECT_TRUE(IsBackground(100, 70));
  EXPECT_FALSE(IsBackground(100, 108));
}

TEST_F(SceneRenderTest, EveryPrimitiveDrawsAtItsNode) {
  const PrimitiveShape shapes[] = {PrimitiveShape::Box, PrimitiveShape::Sphere,
                                   PrimitiveShape::Capsule, PrimitiveShape::Cylinder,
                                   PrimitiveShape::Quad};
  for (PrimitiveShape s : shapes) {
    SCOPED_TRACE(int(s));
    // At 20 px a unit, (2, -1) lands at x = 100 + 40 and y = 100 + 20, since screen y grows
    // downwards. The shape is 30 px wide, from 125 to 155, which leaves the centre free.
    MeshRenderer* r = Shape(s, {2, -1, 0}, {0, 1, 0}, {1.5f, 1.5f, 1.5f});
    Render();
    EXPECT_FALSE(IsBackground(140, 120));  // world (2, -1)
    EXPECT_TRUE(IsBackground(100, 100));
    // A shape left behind would cover the same pixels and let the next one pass without drawing.
    world.DestroyImmediate(r->Node());
  }
}

TEST_F(SceneRenderTest, NearerShapesDrawOverFartherOnesWhateverTheOrder) {
  // The near one is made first, so only depth sorting puts it on top.
  Shape(PrimitiveShape::Box, {0, 0, -1}, {0, 0, 1});
  // The smaller z is nearer to the camera, so this box lies behind the blue one although it is
  // made later.
  Shape(PrimitiveShape::Box, {0, 0, 1}, {1, 0, 0}, {3, 3, 1});
  Render();
  Color c = Px(100, 100);
  EXPECT_GT(c.b, 0.3f);
  EXPECT_LT(c.r, 0.05f);
  // The far box spans 70 to 130 px and the near one 90 to 110, so at y = 75 only the far one is
  // hit.
  Color far = Px(100, 75);  // only the big far box reaches here
  EXPECT_GT(far.r, 0.3f);
}

TEST_F(SceneRenderTest, SharedMaterialRecoloursEveryUser) {
  MeshRenderer* left = Shape(PrimitiveShape::Box, {-2, 0, 0}, Color::White());
  MeshRenderer* right = Shape(PrimitiveShape::Sphere, {2, 0, 0}, Color::White());
  left->material = "Skin";
  right->material = "Skin";
  // Defined after both renderers already name it, so the name has to be looked up later than the
  // assignment. Its red also replaces the renderers' own white.
  engine::MaterialLibrary::Define("Skin", {1, 0, 0});
  Render();
  EXPECT_GT(Px(60, 100).r, 0.3f);
  EXPECT_GT(Px(140, 100).r, 0.3f);

  // Changes the library's own material in place. On a copy, the next Render would still show red.
  engine::MaterialLibrary::Get("Skin").SetColor({0, 0, 1});
  Render();
  for (int x : {60, 140}) {
    Color c = Px(x, 100);
    EXPECT_GT(c.b, 0.3f) << x;
    EXPECT_LT(c.r, 0.05f) << x;
  }
  EXPECT_EQ(left->SharedMaterial(), right->SharedMaterial());
}

TEST_F(SceneRenderTest, FlatViewReadsAsSolid) {
  // Straight on, a box is an outlined rectangle.
  MeshRenderer* box = Shape(PrimitiveShape::Box, {0, 0, 0}, {1, 1, 1});
  box->outlineWidth = 3;
  Render();
  float face = Brightness(Px(100, 100));
  EXPECT_LT(Brightness(Px(100, 88)), face * 0.5f);  // 2 px outside the top edge

  // Turned about y, two faces show with different light.
  box->Node()->SetRotation(engine::Quat::Euler(0, 45, 0));
  Render();
  float a = Brightness(Px(94, 100)), b = Brightness(Px(106, 100));
  EXPECT_GT(std::fabs(a - b), 0.1f);
}

TEST_F(SceneRenderTest, CullingMaskHidesOtherLayers) {
  engine::Layers::SetName(9, "Avatar");
  MeshRenderer* box = Shape(PrimitiveShape::Box, {0, 0, 0}, {1, 0, 0});
  box->Node()->SetLayer(9);
  // The first half selects layers by name and the second by bit mask. The names are cleared in
  // between so that only the mask decides.
  camera->cullingLayers = {"Default", "Floor"};
  Render();
  EXPECT_TRUE(IsBackground(100, 100));
  camera->cullingLayers.clear();
  camera->cullingMask = 1u << 9;
  Render();
  EXPECT_FALSE(IsBackground(100, 100));
}

TEST_F(SceneRenderTest, DisabledAndInactiveRenderersDrawNothing) {
  MeshRenderer* box = Shape(PrimitiveShape::Box, {0, 0, 0}, {1, 0, 0});
  box->SetEnabled(false);
  Render();
  EXPECT_TRUE(IsBackground(100, 100));
  // Enabled again before the node is switched off, so that each check has a single cause for the
  // missing box.
  box->SetEnabled(true);
  box->Node()->SetActive(false);
  Render();
  EXPECT_TRUE(IsBackground(100, 100));
  box->Node()->SetActive(true);
  Render();
  EXPECT_FALSE(IsBackground(100, 100));
  // The renderer goes with its node, so box must not be used after this. The next Render shows
  // that the system no longer draws it.
  world.DestroyImmediate(box->Node());
  Render();
  EXPECT_TRUE(IsBackground(100, 100));
}

TEST_F(SceneRenderTest, TextLabelDrawsWithItsColourAndAlpha) {
  engine::SceneNode* n = Node("Label");
  auto* label = n->AddComponent<engine::TextLabel3D>();
  label->text = "8888";
  label->fontSize = 2;  // 40 px
  label->color = {1, 1, 0};
  // Counts only yellow pixels, on every second row and column of the area around the label.
  auto countLit = [&] {
    int lit = 0;
    for (int y = 80; y < 120; y += 2)
      for (int x = 50; x < 150; x += 2) {
        Color c = Px(x, y);
        if (c.r > 0.6f && c.g > 0.6f && c.b < 0.4f) ++lit;
      }
    return lit;
  };
  Render();
  EXPECT_GT(countLit(), 20);
  EXPECT_TRUE(IsBackground(10, 10));
  label->SetAlpha(0);
  Render();
  EXPECT_EQ(countLit(), 0);
}

TEST_F(SceneRenderTest, TextureCameraDrawsIntoItsTexture) {
  engine::Layers::SetName(9, "Avatar");
  MeshRenderer* avatar = Shape(PrimitiveShape::Box, {0, 0, 0}, {0, 1, 0});
  avatar->Node()->SetLayer(9);
  // The screen camera leaves out layer 9 and the avatar camera sees nothing else, so each picture
  // shows whether its mask works.
  camera->cullingMask = ~(1u << 9);

  engine::SceneNode* n = Node("AvatarCamera");
  n->SetPosition({0, 0, -10});
  auto* avatarCam = n->AddComponent<engine::Camera>();
  avatarCam->renderToTexture = true;
  avatarCam->targetSize = {64, 64};
  avatarCam->orthographicSize = 1;
  avatarCam->cullingMask = 1u << 9;
  avatarCam->backgroundColor = Color::Clear();
  Render();

  engine::Texture* tex = avatarCam->TargetTexture();
  ASSERT_NE(tex, nullptr);
  EXPECT_EQ(tex->Width(), 64);
  // Px reads the current target. It has to be set back before the screen checks, or they would
  // read the texture.
  device->SetTarget(tex);
  Color centre = Px(32, 32), corner = Px(1, 1);
  device->SetTarget(nullptr);
  EXPECT_GT(centre.g, 0.3f);
  EXPECT_EQ(corner.a, 0.0f);
  EXPECT_TRUE(IsBackground(100, 100));  // the screen camera does not see the avatar

  // Shown on screen as a UI raw image would.
  device->DrawTexture(tex, {0, 0, 64, 64});
  // The avatar was hidden from the screen camera, so green here can only come from the texture
  // just drawn.
  EXPECT_GT(Px(32, 32).g, 0.3f);
}

TEST_F(SceneRenderTest, TextureCameraSizesFromContentAreKeptToUsableTextures) {
  engine::SceneNode* n = Node("AvatarCamera");
  auto* cam = n->AddComponent<engine::Camera>();
  cam->renderToTexture = true;
  // One size far too large and one that is not a number. NaN fails every comparison, so a plain
  // range check could let it through; the width has to end at 4096 and the height at 1.
  cam->targetSize = {1e10f, std::nanf("")};
  Render();
  engine::Texture* tex = cam->TargetTexture();
  ASSERT_NE(tex, nullptr);
  EXPECT_EQ(tex->Width(), 4096);
  EXPECT_EQ(tex->Height(), 1);
  EXPECT_EQ(cam->TargetPixelSize(), (engine::Vec2{4096, 1}));
}

// Keeps one picture of a switched-off camera, taken when a device comes and given back before
// the device goes.
struct StillPainter : engine::TexturePainter {
  engine::RenderSystem* system = nullptr;
  engine::Camera* camera = nullptr;
  engine::Texture* picture = nullptr;
  int painted = 0, released = 0;
  void Paint(engine::RenderDevice& d) override {
    // Paint runs again with later renders, and a picture already taken makes it return at once.
    if (picture) return;
    picture = d.CreateRenderTarget(32, 32);
    system->DrawCameraInto(*camera, *picture);
    ++painted;
  }
  void ReleaseTextures(engine::RenderDevice& d) override {
    // The texture belongs to the device passed in, so it has to go back while that device still
    // exists. Setting the pointer to null lets the next Paint take a new picture.
    d.DestroyTexture(picture);
    picture = nullptr;
    ++released;
  }
};

TEST_F(SceneRenderTest, APainterFilmsASwitchedOffCameraOncePerDevice) {
  auto& sys = world.System<engine::RenderSystem>();
  // 40 units are 800 px to the right of the screen's centre, on a picture that is only 200 px
  // wide.
  Shape(PrimitiveShape::Box, {40, 0, 0}, {0, 1, 0});  // beside what the screen camera sees
  engine::SceneNode* n = Node("Studio");
  n->SetPosition({40, 0, -10});
  auto* studio = n->AddComponent<engine::Camera>();
  studio->orthographicSize = 1;
  studio->backgroundColor = Color::Clear();
  studio->SetEnabled(false);

  StillPainter painter;
  painter.system = &sys;
  painter.camera = studio;
  // The system is handed the address of a local, so the painter has to be removed before the test
  // ends.
  sys.AddPainter(&painter);
  for (int i = 0; i < 3; ++i) Render();
  EXPECT_EQ(painter.painted, 1);
  ASSERT_NE(painter.picture, nullptr);
  device->SetTarget(painter.picture);
  const Color centre = Px(16, 16), corner = Px(0, 0);
  device->SetTarget(nullptr);
  EXPECT_GT(centre.g, 0.3f);  // the whole texture, not the camera's own 512 target
  EXPECT_EQ(corner.a, 0.0f);
  EXPECT_TRUE(IsBackground(100, 100));  // the switched-off camera never draws to the screen

  // A new device gets its own picture; the old one went back with its device.
  auto other = engine::RenderDevice::CreateOffscreen(100, 100);
  ASSERT_NE(other, nullptr);
  // The old picture is released during this call, before any drawing on the new device; the next
  // Render then paints the second one.
  sys.SetDevice(other.get());
  EXPECT_EQ(painter.released, 1);
  EXPECT_EQ(painter.picture, nullptr);
  Render();
  EXPECT_EQ(painter.painted, 2);
  // Switches back while other is still alive, so the second picture is returned to the device that
  // made it.
  sys.SetDevice(device.get());
  EXPECT_EQ(painter.released, 2);
  sys.RemovePainter(&painter);
  Render();
  EXPECT_EQ(painter.painted, 2);
}

struct FillOverlay : engine::OverlayDrawer {
  Color color;
  int order;
  FillOverlay(Color c, int o) : color(c), order(o) {}
  // Fills the top left corner, so where two overlays overlap the pixel shows which was drawn last.
  void DrawOverlay(engine::RenderDevice& d) override { d.FillRect({0, 0, 50, 50}, color); }
  int OverlayOrder() const override { return order; }
};

TEST_F(SceneRenderTest, OverlaysDrawOverCamerasInOrder) {
  Shape(PrimitiveShape::Box, {-4, 4, -5}, {1, 0, 0}, {5, 5, 1});
  // The one with the higher order is added first, so drawing in the order of adding would leave
  // green on top and fail.
  FillOverlay top({0, 0, 1}, 5), under({0, 1, 0}, 1);
  auto& sys = world.System<engine::RenderSystem>();
  sys.AddOverlay(&top);
  sys.AddOverlay(&under);
  Render();
  EXPECT_TRUE(Near(Px(20, 20), {0, 0, 1}));
  sys.RemoveOverlay(&top);
  Render();
  EXPECT_TRUE(Near(Px(20, 20), {0, 1, 0}));
  // Both overlays are locals known to the system by address, and both are taken out before the
  // function returns.
  sys.RemoveOverlay(&under);
  Render();
  EXPECT_GT(Px(20, 20).r, 0.3f);
}

TEST_F(SceneRenderTest, ViewportLimitsTheCamera) {
  // The view's centre moves to x = 150, which is where a box at the origin has to appear. The left
  // half belongs to no camera and keeps the screen clear colour.
  camera->viewportRect = {0.5f, 0, 0.5f, 1};  // right half
  world.System<engine::RenderSystem>().SetScreenClearColor({0, 0, 0});
  Shape(PrimitiveShape::Box, {0, 0, 0}, {1, 0, 0});
  Render();
  EXPECT_TRUE(Near(Px(20, 100), {0, 0, 0}));
  EXPECT_TRUE(IsBackground(180, 20));
  EXPECT_GT(Px(150, 100).r, 0.3f);  // the view's centre
}

TEST(RenderSystemHeadless, WithoutDeviceNothingIsDrawnAndNothingFails) {
  engine::World world;
  engine::SceneNode* cam = world.CreateNode("Camera");
  cam->AddComponent<engine::Camera>();
  engine::SceneNode* box = world.CreateNode("Box");
  box->AddComponent<MeshRenderer>();
  // The tick runs with no device set; the camera and the renderer must be registered all the same.
  world.Tick(0.02f);
  auto& sys = world.System<engine::RenderSystem>();
  EXPECT_EQ(sys.RendererCount(), 1u);
  EXPECT_EQ(sys.Cameras().size(), 1u);
}

TEST(RenderTypes, ContentFindsTheComponentsByName) {
  engine::RegisterRenderTypes();
  for (const char* name : {"Camera", "MeshRenderer", "TextLabel3D", "ParticleSystem"}) {
    SCOPED_TRACE(name);
    const engine::TypeInfo* t = engine::FindBehaviourType(name);
    ASSERT_NE(t, nullptr);
    EXPECT_NE(t->create, nullptr);
  }
  // The loop above has already asserted that this name is found, and a failed ASSERT ends the
  // test, so ps is not null here.
  const engine::TypeInfo* ps = engine::FindBehaviourType("ParticleSystem");
  const engine::FieldInfo* bursts = ps->FindField("bursts");
  ASSERT_NE(bursts, nullptr);
  // Each burst is a record with fields of its own, not a plain number.
  EXPECT_EQ(bursts->elemKind, engine::FieldKind::Record);
  ASSERT_NE(ps->FindField("sortingOrder"), nullptr);  // from Renderer
  EXPECT_NE(engine::FindBehaviourType("MeshRenderer")->FindField("material"), nullptr);
}

}  // namespace
