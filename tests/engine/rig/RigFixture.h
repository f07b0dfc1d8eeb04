#pragma once
// The humanoid rig from content/, in a world with physics.
#include <gtest/gtest.h>

#include <string>

#include "engine/anim/Animator.h"
#include "engine/content/ContentLibrary.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/Layers.h"
#include "support/WorldFixture.h"

namespace rigtest {

inline const char* const kBones[] = {"hip",         "midle",      "head",        "LeftUpLeg",
                                     "LeftLeg",     "RightUpLeg", "RightLeg",    "LeftArm",
                                     "LeftForeArm", "RightArm",   "RightForeArm"};

class RigTest : public testsupport::WorldTest {
 protected:
  engine::ContentLibrary library{world};
  engine::SceneNode* rig = nullptr;

  void SetUp() override {
    engine::RegisterPhysicsTypes();
    library.Load(engine::ContentLibrary::DefaultDirectory());
    ASSERT_EQ(RigErrors(), "");
    ASSERT_NE(library.Template("Humanoid"), nullptr);
  }

  // Problems in the files the rig is made of (other content is not ours to judge here: the
  // game's controllers and templates name game types this engine test does not link).
  std::string RigErrors() const {
    std::string out;
    for (const auto& e : library.Errors())
      if (e.file == "layers.json" || e.file.rfind("anim/clips/", 0) == 0 ||
          e.file == "anim/controllers/Humanoid.json" || e.file.rfind("templates/rig/", 0) == 0)
        out += e.ToString() + "\n";
    return out;
  }

  engine::SceneNode* Spawn(engine::Vec3 at) {
    engine::SceneNode* r = library.Instantiate("Humanoid");
    r->SetPosition(at);
    return r;
  }
  engine::SceneNode* Bone(const char* name) const { return rig->FindDeep(name); }
  engine::RigidBody* Body(const char* name) const {
    return Bone(name)->GetComponent<engine::RigidBody>();
  }
  engine::ConfigurableJoint* Joint(const char* name) const {
    return Bone(name)->GetComponent<engine::ConfigurableJoint>();
  }
  engine::Animator* Anim() const { return rig->GetComponent<engine::Animator>(); }

  // Ragdoll mode: the animation lets go and every bone is simulated.
  void MakeDynamic() {
    Anim()->SetEnabled(false);
    for (const char* b : kBones) Body(b)->SetKinematic(false);
  }

  // A static box on the Floor layer whose top face is at y = top.
  engine::SceneNode* Slab(float top, engine::Vec3 size = {10, 1, 10}, float z = 0) {
    engine::SceneNode* n = Node("slab");
    n->SetLayer(engine::Layers::IndexOf("Floor"));
    n->SetPosition({0, top - size.y / 2, z});
    n->AddComponent<engine::BoxCollider>()->size = size;
    return n;
  }

  // World centre of a bone's box.
  engine::Vec3 BoxCentre(const char* name) const {
    engine::SceneNode* n = Bone(name);
    return n->TransformPoint(n->GetComponent<engine::BoxCollider>()->center);
  }
};

}  // namespace rigtest
