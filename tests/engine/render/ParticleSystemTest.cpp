/*
 * Checks emission, lifetimes, pooling, motion and drawing by running real particle systems on
 * nodes in a test world. System() builds a component with its automatic emission switched off, and
 * a test then sets the few fields it is about and calls Play. Time moves on through the fixture's
 * Advance and Frames, or through Simulate where the exact step matters. Results are read from
 * particle counts and particle data, and in the drawing tests from pixels after Render.
 */
#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/SceneNode.h"

namespace {

using engine::ParticleSystem;

class ParticleTest : public rendertest::RenderTest {
 protected:
  // A silent system that only does what the test sets.
  ParticleSystem* System(engine::SceneNode* parent = nullptr) {
    // With the rate at zero and no looping, particles come only from what a test sets or from
    // Emit, so the counts can be compared exactly.
    auto* ps = Node("PS", parent)->AddComponent<ParticleSystem>();
    ps->playOnAwake = false;
    ps->emissionRate = 0;
    ps->looping = false;
    ps->startSpeed = {0, 0};
    return ps;
  }
};

TEST_F(ParticleTest, BurstLivesItsLifetimeThenTheSystemStops) {
  ParticleSystem* ps = System();
  // A burst reads as time, count, cycles and interval: twelve particles at time 0, once.
  ps->bursts = {{0, 12, 1, 0}};
  ps->startLifetime = {0.5f, 0.5f};
  ps->duration = 0.2f;
  EXPECT_FALSE(ps->IsPlaying());
  ps->Play();
  EXPECT_TRUE(ps->IsPlaying());
  Advance(0.05);
  EXPECT_EQ(ps->ParticleCount(), 12);
  Advance(0.3);  // past the duration: no longer emitting, particles still alive
  EXPECT_FALSE(ps->IsEmitting());
  EXPECT_TRUE(ps->IsPlaying());
  EXPECT_EQ(ps->ParticleCount(), 12);
  // 0.05 + 0.3 + 0.2 = 0.55 s, past the 0.5 s life. With its last particle gone the system ends
  // without a call to Stop.
  Advance(0.2);
  EXPECT_EQ(ps->ParticleCount(), 0);
  EXPECT_FALSE(ps->IsPlaying());
  EXPECT_FALSE(ps->IsAlive());
}

TEST_F(ParticleTest, EmissionRateAndRepeatedBurstsCountExactly) {
  struct Case {
    float rate;
    std::vector<engine::ParticleBurst> bursts;
    bool looping;
    float duration, seconds;
    int expected;
  };
  // In the last case bursts fall at 0, 0.25, 0.5 and 0.75 s; stopping at 0.95 stays short of the
  // fifth, so 4 x 5 = 20.
  const Case cases[] = {
      {20, {}, false, 1, 2, 20},                    // 20 a second for the one second it runs
      {10, {}, true, 1, 0.5f, 5},                   // looping: still 10 a second
      {0, {{0.1f, 3, 4, 0.1f}}, false, 1, 1, 12},   // four cycles of three
      {0, {{0, 5, 1, 0}}, true, 0.25f, 0.95f, 20},  // a burst each loop
  };
  for (const Case& c : cases) {
    ParticleSystem* ps = System();
    ps->emissionRate = c.rate;
    ps->bursts = c.bursts;
    ps->looping = c.looping;
    ps->duration = c.duration;
    // Nothing may die during the run: the loop counts emissions as the rise in ParticleCount, and
    // a death would hide one.
    ps->startLifetime = {100, 100};
    ps->Play();
    int emitted = 0;
    int last = 0;
    double t = 0;
    // The margin absorbs rounding in the summed 0.01 steps, which could otherwise add one step too
    // many.
    while (t < c.seconds - 1e-6) {
      ps->Simulate(0.01f);
      t += 0.01;
      emitted += ps->ParticleCount() - last;
      last = ps->ParticleCount();
    }
    EXPECT_EQ(emitted, c.expected) << c.rate << " " << c.duration;
    world.DestroyImmediate(ps->Node());
  }
}

TEST_F(ParticleTest, StopEndsEmissionAndClearEmpties) {
  ParticleSystem* ps = System();
  ps->looping = true;
  ps->emissionRate = 50;
  ps->startLifetime = {1, 1};
  ps->Play();
  Advance(0.2);
  int alive = ps->ParticleCount();
  EXPECT_GT(alive, 5);
  // Unlike a run that reaches its duration, an explicit Stop turns IsPlaying off at once; IsAlive
  // still reports the particles left.
  ps->Stop();
  EXPECT_FALSE(ps->IsPlaying());
  Advance(0.2);
  EXPECT_EQ(ps->ParticleCount(), alive);  // no new ones, old ones live on
  EXPECT_TRUE(ps->IsAlive());
  ps->Clear();
  EXPECT_EQ(ps->ParticleCount(), 0);
  ps->Play();
  Advance(0.2);
  EXPECT_GT(ps->ParticleCount(), 5);
  ps->Stop(true, true);
  EXPECT_EQ(ps->ParticleCount(), 0);
}

TEST_F(ParticleTest, PoolCapacityCapsTheCount) {
  ParticleSystem* ps = System();
  ps->maxParticles = 5;
  ps->startLifetime = {10, 10};
  ps->Play();
  ps->Emit(12);
  EXPECT_EQ(ps->ParticleCount(), 5);
  // The new limit counts only once a stopped system starts again, so it takes the Stop and Play
  // below to reach a pool without room.
  ps->maxParticles = 0;
  ps->Play();  // already playing: keeps its pool
  ps->Stop();
  ps->Play();
  ps->Emit(3);
  EXPECT_EQ(ps->ParticleCount(), 0);
}

// A pooled effect holds room for what one play can have alive, not the
// thousand maxParticles allows; a replay over its own particles still loses none.
TEST_F(ParticleTest, ThePoolHoldsOnePlaysParticlesAndGrowsForOverlappingReplays) {
  ParticleSystem* ps = System();
  ps->bursts = {{0, 12, 2, 0.05f}};
  ps->startLifetime = {0.5f, 0.5f};
  ps->duration = 0.2f;
  ps->Play();
  EXPECT_EQ(ps->PoolCapacity(), 24);
  Advance(0.25);
  EXPECT_EQ(ps->ParticleCount(), 24);
  ps->Play();  // done emitting, its particles still in the air
  // The first 24 are at most 0.35 s old and live 0.5 s, and the replay has fired both its bursts:
  // 24 + 24 = 48.
  Advance(0.1);
  EXPECT_EQ(ps->ParticleCount(), 48);
  EXPECT_LE(ps->PoolCapacity(), ps->maxParticles);

  ParticleSystem* stream = System();
  stream->emissionRate = 10;
  stream->looping = true;
  stream->duration = 1;
  stream->startLifetime = {1.5f, 2.5f};
  stream->Play();
  EXPECT_EQ(stream->PoolCapacity(), 40);  // a life reaches into the next cycles
  Advance(6);
  // Ten a second living at least 1.5 s keeps about 15 alive; 14 leaves room for step rounding.
  EXPECT_GE(stream->ParticleCount(), 14);
  EXPECT_EQ(stream->PoolCapacity(), 40);
}

TEST_F(ParticleTest, AnEmissionRateFarPastThePoolFillsIt) {
  ParticleSystem* ps = System();
  ps->maxParticles = 5;
  ps->startLifetime = {10, 10};
  // This rate times a frame step is far beyond an int, so the number to emit has to be limited
  // before it is converted.
  ps->emissionRate = 1e30f;
  ps->Play();
  Frames(2);
  EXPECT_EQ(ps->ParticleCount(), 5);
}

TEST_F(ParticleTest, GravitySpeedAndDragMoveParticles) {
  ParticleSystem* ps = System();
  ps->shape = engine::ParticleEmitShape::Point;
  ps->startLifetime = {10, 10};
  ps->gravityModifier = 1;
  ps->startVelocity = {2, 0, 0};
  ps->Play();
  ps->Emit(1);
  // One second in 100 steps. Stepping velocity before position would give y = -4.954 instead of
  // -4.905, which the 0.06 tolerance allows.
  for (int i = 0; i < 100; ++i) ps->Simulate(0.01f);
  const auto& p = ps->ParticleAt(0);
  EXPECT_NEAR(p.position.x, 2.0f, 1e-3f);
  EXPECT_NEAR(p.position.y, -0.5f * 9.81f, 0.06f);
  EXPECT_NEAR(p.velocity.y, -9.81f, 1e-3f);

  ps->Clear();
  ps->gravityModifier = 0;
  ps->drag = 1;
  ps->Emit(1);
  for (int i = 0; i < 100; ++i) ps->Simulate(0.01f);
  // Drag 1 over one second leaves about e^-1 = 0.37 of the speed, just under the 0.4 tested.
  EXPECT_LT(ps->ParticleAt(0).velocity.x, 2 * 0.4f);
  EXPECT_GT(ps->ParticleAt(0).velocity.x, 0);
}

TEST_F(ParticleTest, ConeSendsParticlesWithinItsAngle) {
  ParticleSystem* ps = System();
  ps->shape = engine::ParticleEmitShape::Cone;
  ps->coneAngle = 30;
  ps->startSpeed = {3, 3};
  ps->startLifetime = {10, 10};
  ps->Play();
  ps->Emit(200);
  // The cone opens along +y, so v.y / length is the cosine of the angle; half a degree is slack
  // for rounding.
  float cosLimit = std::cos(30.5f * engine::kDeg2Rad);
  for (int i = 0; i < ps->ParticleCount(); ++i) {
    engine::Vec3 v = ps->ParticleAt(i).velocity;
    EXPECT_NEAR(v.Length(), 3, 1e-3f);
    EXPECT_GE(v.y / v.Length(), cosLimit);
  }
}

TEST_F(ParticleTest, PlayReachesChildSystemsAndDeactivationResets) {
  ParticleSystem* root = System();
  ParticleSystem* child = System(root->Node());
  child->looping = true;
  child->emissionRate = 100;
  root->Play();
  EXPECT_TRUE(child->IsPlaying());
  Advance(0.1);
  EXPECT_GT(child->ParticleCount(), 0);
  root->Stop();
  EXPECT_FALSE(child->IsPlaying());
  root->Play(false);
  EXPECT_FALSE(child->IsPlaying());

  // A pooled effect switched off and on starts clean (and plays on awake).
  child->playOnAwake = true;
  root->Node()->SetActive(false);
  EXPECT_EQ(child->ParticleCount(), 0);
  root->Node()->SetActive(true);
  Frames(1);
  EXPECT_TRUE(child->IsPlaying());
  // The root was playing when switched off, but its playOnAwake is still false, so it does not
  // restart.
  EXPECT_FALSE(root->IsPlaying());
}

TEST_F(ParticleTest, DrawsWithSizeAndColourOverLife) {
  ParticleSystem* ps = System();
  ps->shape = engine::ParticleEmitShape::Point;
  ps->startSize = {1, 1};  // 20 px
  ps->startLifetime = {1, 1};
  ps->colorOverLifetime = {{0, {1, 0, 0, 1}}, {1, {0, 0, 1, 1}}};
  ps->sizeOverLifetime = {{0, 1}, {0.5f, 1}, {1, 0}};
  ps->Play();
  ps->Emit(1);
  Render();
  engine::Color start = Px(100, 100);
  EXPECT_GT(start.r, 0.9f);
  EXPECT_LT(start.b, 0.1f);
  EXPECT_TRUE(IsBackground(100, 80));

  ps->Simulate(0.5f);
  Render();
  engine::Color mid = Px(100, 100);
  EXPECT_NEAR(mid.r, 0.5f, 0.05f);
  EXPECT_NEAR(mid.b, 0.5f, 0.05f);

  // Age 0.9 lies between the size keys at 0.5 and 1: 1 - 0.4 / 0.5 = 0.2.
  ps->Simulate(0.4f);  // size now 0.2: 4 px across
  Render();
  EXPECT_FALSE(IsBackground(100, 100));
  EXPECT_TRUE(IsBackground(100, 95));
}

TEST_F(ParticleTest, LocalSpaceFollowsTheNodeAndWorldSpaceStays) {
  for (auto space : {engine::ParticleSpace::Local, engine::ParticleSpace::World}) {
    ParticleSystem* ps = System();
    ps->simulationSpace = space;
    ps->shape = engine::ParticleEmitShape::Point;
    ps->startSize = {0.5f, 0.5f};
    ps->startLifetime = {10, 10};
    ps->Play();
    ps->Emit(1);
    ps->Node()->SetPosition({2, 0, 0});  // 40 px right
    Render();
    bool local = space == engine::ParticleSpace::Local;
    EXPECT_EQ(IsBackground(140, 100), !local);
    EXPECT_EQ(IsBackground(100, 100), local);
    // The local particle sits at (140, 100), where the world-space pass expects background.
    world.DestroyImmediate(ps->Node());
  }
}

}  // namespace
