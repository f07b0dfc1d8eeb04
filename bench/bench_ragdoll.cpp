// Two humanoid commanders trading blows: every 0.6 s the victim's ragdoll is
// switched on and hit in the head, then finished and thrown, then handed back
// to the animation, with the hit's sound and haptic pulse. The figure is a
// whole frame (animation, physics, the switches) and the heap allocations
// the frames make once warm (there should be none).
#include <benchmark/benchmark.h>

#include <filesystem>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioLibrary.h"
#include "engine/content/ContentLibrary.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/Physics.h"
#include "engine/scene/SceneNode.h"
#include "engine/scene/World.h"
#include "engine/store/PrefsStore.h"
#include "game/battle/bodies/HitAttack.h"
#include "game/battle/bodies/RagDoll.h"
#include "game/services/SoundManager.h"
#include "support/AllocCounter.h"
#include "support/QuietMain.h"

using namespace engine;
using game::HitAttack;
using game::RagDoll;
using game::SoundManager;

namespace {

// A steady duel frame must not touch the heap: the program fails when one did.
bool g_allocated = false;

// The rig is inactive while the RagDoll is added and its bone references are filled in, and active
// again once they are all set, so the component is not switched on with half its joints missing.
RagDoll* Commander(ContentLibrary& library, Vec3 at) {
  SceneNode* rig = library.Instantiate("Humanoid");
  rig->SetPosition(at);
  rig->SetActive(false);
  auto* r = rig->AddComponent<RagDoll>();
  auto joint = [&](const char* bone) {
    // A precondition on the content: the name must be a bone of the Humanoid prefab, since the
    // result of FindDeep is dereferenced at once. Renaming a bone there means changing the strings
    // below.
    return rig->FindDeep(bone)->GetComponent<ConfigurableJoint>();
  };
  r->ragDoll = rig->FindDeep("hip");
  r->hip = joint("hip");
  r->head = joint("head");
  r->midle = joint("midle");
  r->LeftUpLeg = joint("LeftUpLeg");
  r->LeftLeg = joint("LeftLeg");
  r->RightUpLeg = joint("RightUpLeg");
  r->RightLeg = joint("RightLeg");
  r->LeftForeArm = joint("LeftForeArm");
  r->RightForeArm = joint("RightForeArm");
  rig->SetActive(true);
  return r;
}

// Hands the bones from one driver to the other. The animator goes off before the ragdoll comes on,
// and comes back after the ragdoll is off, so the two are not enabled together.
void SetRagdoll(RagDoll& r, bool on) {
  auto* anim = r.Node()->GetComponent<Animator>();
  if (on) {
    anim->SetEnabled(false);
    r.OnTriggerRagdollModeOn();
  } else {
    r.OnTriggerRagdollOff();
    anim->SetEnabled(true);
  }
}

void BM_DuelFrame(benchmark::State& state) {
  RegisterPhysicsTypes();
  World world;
  world.Services().Set<engine::PrefsStore>(engine::Prefs());  // the sound manager's switches
  ContentLibrary library(world);
  library.Load(ContentLibrary::DefaultDirectory());
  Sounds().LoadDirectory(
      (std::filesystem::path(ContentLibrary::DefaultDirectory()) / "sounds").string());
  SoundManager* sound = library.Instantiate("SoundManager")->GetComponent<SoundManager>();
  SceneNode* ground = world.CreateNode("ground");
  ground->SetPosition({0, -0.5f, 0});
  ground->AddComponent<BoxCollider>()->size = {40, 1, 10};
  RagDoll* fighters[] = {Commander(library, {-1, 0, 0}), Commander(library, {1, 0, 0})};
  for (RagDoll* f : fighters) SetRagdoll(*f, false);

  HitAttack head;
  head.force = {3, 1, 2};
  head.forceAttackMode = RagDoll::ForceAttackMode::Head;
  HitAttack finish;
  finish.force = {4, 3, 1};
  finish.forceAttackMode = RagDoll::ForceAttackMode::Complete;
  const float dt = 1.0f / 60;
  int frame = 0;
  auto tick = [&] {
    RagDoll& victim = *fighters[(frame / 36) & 1];
    switch (frame % 36) {
      case 0:
        SetRagdoll(victim, true);
        victim.AddForce(head);
        sound->OnMonsterHurt();
        sound->OnHaptic(SoundManager::HapticType::medium);
        break;
      case 12:
        victim.AddForce(finish);
        sound->OnMonsterAttack();
        break;
      case 30:
        SetRagdoll(victim, false);
        break;
    }
    world.Tick(dt);
    ++frame;
  };
  for (int i = 0; i < 36 * 16; ++i) tick();  // warm up: both fighters through every mode
  std::size_t allocs = 0;
  for (auto _ : state) {
    std::size_t before = bench::AllocationCount();
    tick();
    allocs += bench::AllocationCount() - before;
  }
  state.counters["allocs_per_frame"] =
      benchmark::Counter(static_cast<double>(allocs) / state.iterations());
  if (allocs > 0) {
    g_allocated = true;
    state.SkipWithError("a steady duel frame allocated");
  }
  Sounds().Clear();
}
BENCHMARK(BM_DuelFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  bench::RunQuiet(argc, argv);
  return g_allocated ? 1 : 0;
}
