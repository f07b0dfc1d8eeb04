// Layer pairs set from content stop colliding; the rest still do.
#include "PhysicsFixture.h"
#include "engine/base/Log.h"
#include "engine/physics/LayerCollisions.h"
#include "engine/scene/Layers.h"

namespace physicstest {

TEST_F(PhysicsTest, LayerCollisionsLetNamedPairsPassThroughEachOther) {
  Layers::SetName(20, "TestBones");
  Layers::SetName(21, "TestBox");
  Layers::SetName(22, "TestGround");
  Ground(22);
  // A bone inside a soul's box falls out of it onto the ground, not shot out.
  SceneNode* box = Box("box", {0, 1, 0}, {2, 2, 2}, Kind::Static, 21);
  SceneNode* bone = Box("bone", {0, 1, 0}, {0.3f, 0.3f, 0.3f}, Kind::Dynamic, 20);
  SceneNode* rules = Node("rules");
  auto* lc = rules->AddComponent<LayerCollisions>();
  LogCapture log;
  lc->ignore = {{"TestBones", "TestBox"}, {"TestBones", "NoSuchLayer"}};
  EXPECT_EQ(lc->Apply(), 1);
  EXPECT_TRUE(log.Contains("NoSuchLayer"));
  EXPECT_FALSE(Sim().LayersCollide(20, 21));
  EXPECT_TRUE(Sim().LayersCollide(20, 22));
  Advance(2);
  EXPECT_NEAR(bone->Position().y, 0.15f, 0.05f);
  EXPECT_NEAR(bone->Position().x, 0, 0.05f);
  (void)box;
}

}  // namespace physicstest
