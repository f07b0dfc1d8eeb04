// One 0.02 s physics step with ten humanoid ragdolls (11 box bones each,
// jointed to their parents) thrown about on a floor, and the heap allocations
// a step makes: ours (operator new) and Bullet's (its aligned allocator),
// counted apart.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/World.h"
#include "support/AllocCounter.h"
#include "support/QuietMain.h"

// Bullet's allocator hook (LinearMath/btAlignedAllocator.h; Bullet headers
// stay inside engine/physics, so it is declared here).
using btAllocFunc = void*(std::size_t);
using btFreeFunc = void(void*);
void btAlignedAllocSetCustom(btAllocFunc* allocFunc, btFreeFunc* freeFunc);

using namespace engine;

namespace {

std::atomic<std::size_t> g_bulletAllocations{0};
void* CountedAlloc(std::size_t n) {
  g_bulletAllocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(n);
}
void PlainFree(void* p) { std::free(p); }
// Installed before any Bullet object exists: its frees stay plain free().
const bool g_counting = [] {
  btAlignedAllocSetCustom(&CountedAlloc, &PlainFree);
  return true;
}();

struct BoneSpec {
  const char* name;
  int parent;  // index in the table, -1 for the hip
  Vec3 pivot;  // world, rig standing at the origin
  Vec3 size;
  Vec3 center;
};

const BoneSpec kBones[] = {
    {"hip", -1, {0, 1.0f, 0}, {0.35f, 0.2f, 0.2f}, {0, 0, 0}},
    {"midle", 0, {0, 1.1f, 0}, {0.35f, 0.45f, 0.2f}, {0, 0.22f, 0}},
    {"head", 1, {0, 1.55f, 0}, {0.25f, 0.25f, 0.25f}, {0, 0.12f, 0}},
    {"LeftUpLeg", 0, {-0.1f, 0.95f, 0}, {0.14f, 0.45f, 0.14f}, {0, -0.22f, 0}},
    {"LeftLeg", 3, {-0.1f, 0.5f, 0}, {0.12f, 0.45f, 0.12f}, {0, -0.22f, 0}},
    {"RightUpLeg", 0, {0.1f, 0.95f, 0}, {0.14f, 0.45f, 0.14f}, {0, -0.22f, 0}},
    {"RightLeg", 5, {0.1f, 0.5f, 0}, {0.12f, 0.45f, 0.12f}, {0, -0.22f, 0}},
    {"LeftArm", 1, {-0.2f, 1.5f, 0}, {0.3f, 0.1f, 0.1f}, {-0.15f, 0, 0}},
    {"LeftForeArm", 7, {-0.5f, 1.5f, 0}, {0.3f, 0.09f, 0.09f}, {-0.15f, 0, 0}},
    {"RightArm", 1, {0.2f, 1.5f, 0}, {0.3f, 0.1f, 0.1f}, {0.15f, 0, 0}},
    {"RightForeArm", 9, {0.5f, 1.5f, 0}, {0.3f, 0.09f, 0.09f}, {0.15f, 0, 0}},
};
constexpr int kBoneCount = sizeof(kBones) / sizeof(kBones[0]);

struct Rig {
  SceneNode* root = nullptr;
  SceneNode* bones[kBoneCount] = {};
  Vec3 localPos[kBoneCount];
  Quat localRot[kBoneCount];
};

// In ragdoll mode: all bodies physical, springs of 100, the hip free.
Rig BuildRig(World& world, Vec3 at) {
  Rig rig;
  rig.root = world.CreateNode("commander");
  rig.root->SetPosition(at);
  for (int i = 0; i < kBoneCount; ++i) {
    const BoneSpec& b = kBones[i];
    SceneNode* parent = b.parent < 0 ? rig.root : rig.bones[b.parent];
    SceneNode* n = world.CreateNode(b.name, parent);
    n->SetPosition(at + b.pivot);
    auto* c = n->AddComponent<BoxCollider>();
    c->size = b.size;
    c->center = b.center;
    n->AddComponent<RigidBody>()->mass = 2;
    auto* j = n->AddComponent<ConfigurableJoint>();
    if (b.parent >= 0) {
      j->connectedBody = rig.bones[b.parent]->GetComponent<RigidBody>();
      j->SetLinearMotion(JointMotion::Locked);
      j->angularXDrive = j->angularYZDrive = {100, 2, 3.4e38f};
    }
    rig.bones[i] = n;
    rig.localPos[i] = n->LocalPosition();
    rig.localRot[i] = n->LocalRotation();
  }
  return rig;
}

// Stand the rig up again and hit it, so that nothing settles to sleep.
void Rethrow(Rig& rig, int round) {
  for (int i = 0; i < kBoneCount; ++i) {
    rig.bones[i]->SetLocalPosition(rig.localPos[i]);
    rig.bones[i]->SetLocalRotation(rig.localRot[i]);
  }
  for (SceneNode* n : rig.bones) {
    auto* rb = n->GetComponent<RigidBody>();
    rb->SetVelocity({});
    rb->SetAngularVelocity({});
  }
  float side = (round & 1) ? 1.0f : -1.0f;
  rig.bones[1]->GetComponent<RigidBody>()->AddForce({4 * side, 2, side}, ForceMode::VelocityChange);
}

void BM_RagdollStep(benchmark::State& state) {
  World world;
  PhysicsSystem& physics = world.System<PhysicsSystem>();
  SceneNode* floor = world.CreateNode("floor");
  floor->SetPosition({0, -0.5f, 0});
  floor->AddComponent<BoxCollider>()->size = {40, 1, 10};
  std::vector<Rig> rigs;
  for (int i = 0; i < 10; ++i) rigs.push_back(BuildRig(world, {-13.5f + 3.0f * i, 0, 0}));
  for (int i = 0; i < 50; ++i) physics.PhysicsStep(World::kFixedDeltaTime);  // warm up

  std::size_t ours = 0, bullet = 0, steps = 0;
  int round = 0;
  for (auto _ : state) {
    if (steps % 75 == 0) {  // every 1.5 s of game time
      state.PauseTiming();
      for (Rig& r : rigs) Rethrow(r, round);
      ++round;
      state.ResumeTiming();
    }
    std::size_t a0 = bench::AllocationCount();
    std::size_t b0 = g_bulletAllocations.load(std::memory_order_relaxed);
    physics.PhysicsStep(World::kFixedDeltaTime);
    ours += bench::AllocationCount() - a0;
    bullet += g_bulletAllocations.load(std::memory_order_relaxed) - b0;
    ++steps;
  }
  state.counters["allocs/step"] =
      benchmark::Counter(static_cast<double>(ours), benchmark::Counter::kAvgIterations);
  state.counters["bullet_allocs/step"] =
      benchmark::Counter(static_cast<double>(bullet), benchmark::Counter::kAvgIterations);
  state.counters["bodies"] = static_cast<double>(physics.BodiesInSimulation());
  state.counters["joints"] = static_cast<double>(physics.JointsInSimulation());
}
BENCHMARK(BM_RagdollStep)->Unit(benchmark::kMicrosecond);

// The same rigs animated (kinematic, colliders off, as while a commander
// runs and fights): what ten idle ragdolls cost each step.
void BM_AnimatedRigsStep(benchmark::State& state) {
  World world;
  PhysicsSystem& physics = world.System<PhysicsSystem>();
  std::vector<Rig> rigs;
  for (int i = 0; i < 10; ++i) rigs.push_back(BuildRig(world, {-13.5f + 3.0f * i, 0, 0}));
  for (Rig& r : rigs)
    for (SceneNode* n : r.bones) {
      n->GetComponent<BoxCollider>()->SetEnabled(false);
      n->GetComponent<RigidBody>()->SetKinematic(true);
    }
  physics.PhysicsStep(World::kFixedDeltaTime);
  std::size_t ours = 0, bullet = 0;
  float t = 0;
  for (auto _ : state) {
    t += 0.02f;
    for (Rig& r : rigs) r.bones[1]->SetLocalRotation(Quat::Euler(0, 0, 10 * std::sin(t)));
    std::size_t a0 = bench::AllocationCount();
    std::size_t b0 = g_bulletAllocations.load(std::memory_order_relaxed);
    physics.PhysicsStep(World::kFixedDeltaTime);
    ours += bench::AllocationCount() - a0;
    bullet += g_bulletAllocations.load(std::memory_order_relaxed) - b0;
  }
  state.counters["allocs/step"] =
      benchmark::Counter(static_cast<double>(ours), benchmark::Counter::kAvgIterations);
  state.counters["bullet_allocs/step"] =
      benchmark::Counter(static_cast<double>(bullet), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_AnimatedRigsStep)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { bench::RunQuiet(argc, argv); }
