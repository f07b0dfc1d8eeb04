#include "SoulFixture.h"

#include "game/battle/effects/FloorBreakEffect.h"
#include "game/battle/effects/PSBloodSlash.h"

namespace soultest {

// Kept in a source file because several tests include the header, and the type should be
// registered once.
BX_REGISTER(TestFloor, game::SoulFloor);

// A root system with two systems below it, one of them a grandchild.
SceneNode* SoulTestBase::MakeBloodSlashTemplate() {
  SceneNode* root = Template("PSBloodSlash");
  auto* slash = root->AddComponent<game::PSBloodSlash>();
  SceneNode* psRoot = world.CreateNode("Root", root);
  slash->ps = psRoot->AddComponent<engine::ParticleSystem>();
  SceneNode* drops = world.CreateNode("Drops", psRoot);
  drops->AddComponent<engine::ParticleSystem>();
  world.CreateNode("Mist", drops)->AddComponent<engine::ParticleSystem>();
  for (auto* n : {psRoot, drops}) n->GetComponent<engine::ParticleSystem>()->playOnAwake = false;
  return root;
}

// `ps` is left unset on purpose of the test: the effect must find the system beside it.
SceneNode* SoulTestBase::MakeFloorBreakTemplate() {
  SceneNode* root = Template("PSFloorBreak");
  root->AddComponent<engine::ParticleSystem>()->playOnAwake = false;
  root->AddComponent<game::FloorBreakEffect>();
  return root;
}

}  // namespace soultest
