#pragma once
// A CPU particle system configured from content: an emitter shape on the
// node, emission over time and in bursts, per-particle lifetime, speed,
// gravity, drag, and size and colour over the particle's life. Particles live
// in a pool sized once for what one play of the system can have alive at a
// time (at most maxParticles), so playing allocates nothing; only replays
// that overlap their own particles grow it, up to maxParticles.
//
// With playOnAwake it starts playing at its first update after being enabled.
// Like the usual engines: Play() starts emitting (from the start when it was
// stopped); Stop() ends emission and lets live particles fade out; Clear()
// removes them. IsPlaying() stays true while a finished non-looping system
// still has particles in the air. Play/Stop/Clear reach the particle systems
// below the node too unless told otherwise.
#include <cstdint>
#include <vector>

#include "engine/render/Renderer.h"

namespace engine {

struct ParticleBurst {
  BX_RECORD(ParticleBurst)
  float time = 0;  // seconds into each cycle of the system
  int count = 10;
  int cycles = 1;         // repeats of the burst,
  float interval = 0.1f;  // this far apart
};

struct ParticleFloatKey {
  BX_RECORD(ParticleFloatKey)
  float time = 0;  // 0..1 of the particle's life
  float value = 1;
};

struct ParticleColorKey {
  BX_RECORD(ParticleColorKey)
  float time = 0;  // 0..1 of the particle's life
  Color color = Color::White();
};

enum class ParticleEmitShape : std::uint8_t {
  Point = 0,
  Sphere = 1,
  Circle = 2,
  Cone = 3,
  Box = 4
};
enum class ParticleSpace : std::uint8_t { Local = 0, World = 1 };
enum class ParticleLook : std::uint8_t { Square = 0, Circle = 1 };

class ParticleSystem : public Renderer {
  BX_BEHAVIOUR(ParticleSystem)
 public:
  // ---- timing
  float duration = 1;
  bool looping = true;
  bool playOnAwake = true;
  float startDelay = 0;
  // ---- each particle at birth; Vec2 fields are (min, max) ranges
  Vec2 startLifetime{1, 1};
  Vec2 startSpeed{5, 5};
  Vec2 startSize{0.1f, 0.1f};
  Vec2 startRotation{0, 0};   // degrees
  float angularVelocity = 0;  // degrees per second
  Color startColor = Color::White();
  Color startColor2 = Color::White();  // birth colour is a random mix of the two
  Vec3 startVelocity;                  // added to the shape's direction times the speed
  // ---- motion
  float gravityModifier = 0;  // times 9.81 downwards (world -y)
  float drag = 0;             // fraction of the speed lost per second
  // ---- emission
  float emissionRate = 10;  // particles per second while emitting
  std::vector<ParticleBurst> bursts;
  int maxParticles = 1000;
  // ---- shape (local space; cones open around emitDirection)
  ParticleEmitShape shape = ParticleEmitShape::Cone;
  float shapeRadius = 0.5f;
  float coneAngle = 25;  // degrees
  Vec3 boxSize{1, 1, 1};
  Vec3 emitDirection{0, 1, 0};
  ParticleSpace simulationSpace = ParticleSpace::Local;
  // ---- over the particle's life (empty: constant 1 / white)
  std::vector<ParticleFloatKey> sizeOverLifetime;
  std::vector<ParticleColorKey> colorOverLifetime;
  ParticleLook look = ParticleLook::Square;

  void Play(bool withChildren = true);
  void Stop(bool withChildren = true, bool clear = false);
  void Clear(bool withChildren = true);
  // Emits `count` particles now (outside the schedule).
  void Emit(int count);
  // Advances the system by dt seconds (Update does this with the frame time).
  void Simulate(float dt);

  bool IsPlaying() const { return m_playing; }
  bool IsEmitting() const { return m_playing && m_emitting; }
  // Emitting or with particles alive.
  bool IsAlive() const { return IsEmitting() || m_count > 0; }
  int ParticleCount() const { return m_count; }
  // Particles the pool has room for now (memory held, not a limit: see maxParticles).
  int PoolCapacity() const { return int(m_particles.size()); }
  // Seconds into the current cycle.
  float Time() const { return m_time; }

  // Read access for tests and tools.
  struct Particle {
    Vec3 position;  // in the simulation space
    Vec3 velocity;
    float age = 0, lifetime = 1;
    float size = 0.1f;
    float rotation = 0;
    Color color;
  };
  const Particle& ParticleAt(int i) const { return m_particles[std::size_t(i)]; }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void Draw(const CameraView& view, RenderDevice& device, RenderScratch& scratch) override;

 private:
  template <class Fn>
  void ForSelfAndChildren(bool withChildren, Fn&& fn);
  void EnsurePool();
  // The most particles one play keeps alive at once, from the schedule.
  int PlayCapacity() const;
  void Spawn(int count);
  float NextFloat();  // 0..1
  float RangeOf(Vec2 r) { return r.x + (r.y - r.x) * NextFloat(); }

  std::vector<Particle> m_particles;    // sized to one play's need, grown only past it
  std::vector<ParticleSystem*> m_tree;  // scratch for child systems
  int m_count = 0;
  float m_time = 0;
  float m_delayLeft = 0;
  int m_emittedInCycle = 0;
  bool m_playing = false;
  bool m_emitting = false;
  bool m_playOnEnablePending = false;
  std::uint64_t m_rng = 0;
};

}  // namespace engine
