/*
 * Keeps a pool of particles on the CPU and turns the live ones into a single batch of triangles
 * per draw. The live ones are the first m_count entries of m_particles: spawning appends, a death
 * moves the last one into the gap, and clearing only zeroes the count. Update settles a pending
 * start, then hands the frame time to Simulate, which ages and moves what is alive before it
 * spawns what the schedule owes. Draw changes none of that state and builds its vertices in the
 * caller's scratch buffers. Spawn may resize the pool, so don't hold a reference to a particle
 * across a call to it.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Random.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/RenderScratch.h"
#include "engine/scene/EnumNames.h"
#include "engine/scene/SceneNode.h"
#include "engine/scene/World.h"

namespace engine {

BX_ENUM_NAMES(ParticleEmitShape, {"Point", ParticleEmitShape::Point},
              {"Sphere", ParticleEmitShape::Sphere}, {"Circle", ParticleEmitShape::Circle},
              {"Cone", ParticleEmitShape::Cone}, {"Box", ParticleEmitShape::Box});
BX_ENUM_NAMES(ParticleSpace, {"Local", ParticleSpace::Local}, {"World", ParticleSpace::World});
BX_ENUM_NAMES(ParticleLook, {"Square", ParticleLook::Square}, {"Circle", ParticleLook::Circle});

BX_REGISTER_RECORD(ParticleBurst, BX_FIELD(time), BX_FIELD(count), BX_FIELD(cycles),
                   BX_FIELD(interval));
BX_REGISTER_RECORD(ParticleFloatKey, BX_FIELD(time), BX_FIELD(value));
BX_REGISTER_RECORD(ParticleColorKey, BX_FIELD(time), BX_FIELD(color));

BX_REGISTER(ParticleSystem, Renderer, BX_FIELD(duration), BX_FIELD(looping), BX_FIELD(playOnAwake),
            BX_FIELD(startDelay), BX_FIELD(startLifetime), BX_FIELD(startSpeed),
            BX_FIELD(startSize), BX_FIELD(startRotation), BX_FIELD(angularVelocity),
            BX_FIELD(startColor), BX_FIELD(startColor2), BX_FIELD(startVelocity),
            BX_FIELD(gravityModifier), BX_FIELD(drag), BX_FIELD(emissionRate), BX_FIELD(bursts),
            BX_FIELD(maxParticles), BX_FIELD(shape), BX_FIELD(shapeRadius), BX_FIELD(coneAngle),
            BX_FIELD(boxSize), BX_FIELD(emitDirection), BX_FIELD(simulationSpace),
            BX_FIELD(sizeOverLifetime), BX_FIELD(colorOverLifetime), BX_FIELD(look));

namespace {

constexpr int kMaxCapacity = 100000;
constexpr float kGravity = 9.81f;
// With the 0.001 s floor on duration, this many passes cover about one second at most; what is
// left of a longer step is dropped.
constexpr int kMaxCyclesPerStep = 1000;
constexpr int kMaxBurstCycles = 1000;

// Linear between neighbouring keys and flat beyond both ends, so the keys must be sorted by time.
// Keys (0, 1) and (1, 0) give 0.75 at t = 0.25. Two keys at nearly the same time act as a jump to
// the later value, which also avoids dividing by a tiny span.
float EvalFloat(const std::vector<ParticleFloatKey>& keys, float t) {
  if (keys.empty()) return 1;
  if (t <= keys.front().time) return keys.front().value;
  for (std::size_t i = 1; i < keys.size(); ++i) {
    const auto& a = keys[i - 1];
    const auto& b = keys[i];
    if (t <= b.time) {
      float span = b.time - a.time;
      return span > 1e-6f ? Lerp(a.value, b.value, (t - a.time) / span) : b.value;
    }
  }
  return keys.back().value;
}

// Follows the same rules as EvalFloat. White is the neutral result because Draw multiplies it into
// the birth colour.
Color EvalColor(const std::vector<ParticleColorKey>& keys, float t) {
  if (keys.empty()) return Color::White();
  if (t <= keys.front().time) return keys.front().color;
  for (std::size_t i = 1; i < keys.size(); ++i) {
    const auto& a = keys[i - 1];
    const auto& b = keys[i];
    if (t <= b.time) {
      float span = b.time - a.time;
      return span > 1e-6f ? Color::Lerp(a.color, b.color, (t - a.time) / span) : b.color;
    }
  }
  return keys.back().color;
}

// An axis flattened to scale 0 gives 0 instead of an infinity that would spread into velocities
// and positions.
Vec3 SafeDiv(Vec3 v, Vec3 s) {
  auto d = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
  return {d(v.x, s.x), d(v.y, s.y), d(v.z, s.z)};
}

// A particle's size is one number, so an uneven scale counts by its largest axis. A mirrored scale
// of (-2, 1, 1) gives 2.
float MaxAbs(Vec3 s) { return std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)}); }

// Two unit vectors across `axis`.
void Basis(Vec3 axis, Vec3& u, Vec3& w) {
  // A reference almost parallel to the axis would give a cross product near zero, so steep axes
  // are crossed with x instead of y. The second vector needs no normalizing, being the cross of
  // two perpendicular unit vectors.
  Vec3 ref = std::fabs(axis.y) < 0.9f ? Vec3{0, 1, 0} : Vec3{1, 0, 0};
  u = Vec3::Cross(axis, ref).Normalized();
  w = Vec3::Cross(axis, u);
}

}  // namespace

// The list is a member so its memory is reused between calls. `fn` must not call back into this
// method on the same system, as that would clear the list while it is being walked.
template <class Fn>
void ParticleSystem::ForSelfAndChildren(bool withChildren, Fn&& fn) {
  if (!withChildren) {
    fn(*this);
    return;
  }
  // Children include inactive ones, as a pooled effect may be mid-activation.
  m_tree.clear();
  Node()->GetComponentsInChildren(m_tree, true);
  for (ParticleSystem* ps : m_tree) fn(*ps);
}

// The top 24 bits of the product fit a float exactly, so the result can be 0 but never reaches 1.
float ParticleSystem::NextFloat() {
  // xorshift64*: cheap, and seeded from the effects' stream so --seed repeats it.
  m_rng ^= m_rng >> 12;
  m_rng ^= m_rng << 25;
  m_rng ^= m_rng >> 27;
  std::uint64_t r = m_rng * 0x2545F4914F6CDD1Dull;
  return float(r >> 40) / float(1ull << 24);
}

void ParticleSystem::Awake() {
  m_rng = Random::EffectSeed();
  // Zero is a fixed point of the xorshift steps: the generator would return 0 for good.
  if (m_rng == 0) m_rng = 1;
  EnsurePool();
}

// With the defaults (rate 10, duration 1, lifetime 1, looping) a cycle emits 10 and ceil(1 / 1) +
// 1 = 2 cycles can overlap, so 20 slots do instead of 1000. The sums are doubles so large content
// values can't overflow before the limit is applied.
int ParticleSystem::PlayCapacity() const {
  const double limit = double(std::clamp(maxParticles, 0, kMaxCapacity));
  const double dur = std::max(duration, 0.001f);
  double perCycle = std::floor(double(std::max(0.0f, emissionRate)) * dur + 1e-4);
  for (const ParticleBurst& b : bursts)
    perCycle += double(std::max(0, b.count)) * double(std::clamp(b.cycles, 1, kMaxBurstCycles));
  // A particle's life can reach into the cycles after the one it was born in.
  const double life = std::max(0.0f, std::max(startLifetime.x, startLifetime.y));
  // A 2.5 s life on a 1 s cycle gives 4 cycles. A system that doesn't loop has just the one.
  const double cycles = looping ? std::ceil(life / dur) + 1 : 1;
  return int(std::min(limit, perCycle * cycles));
}

void ParticleSystem::EnsurePool() {
  // A thousand-particle default on every pooled puff of dust was most of a
  // long session's growth: the pool holds what one play needs.
  const std::size_t limit = std::size_t(std::clamp(maxParticles, 0, kMaxCapacity));
  const std::size_t want = std::size_t(PlayCapacity());
  // Shrinks only when maxParticles itself fell below the pool. A pool that Spawn grew past `want`
  // keeps its size.
  if (m_particles.size() > limit)
    m_particles.resize(limit);
  else if (m_particles.size() < want)
    m_particles.resize(want);
  // Shrinking may have cut off live particles, and the count must never exceed the pool.
  m_count = std::min(m_count, int(m_particles.size()));
}

void ParticleSystem::OnEnable() {
  Renderer::OnEnable();
  // Decided at the first update, so fields set right after AddComponent count.
  m_playOnEnablePending = true;
}

void ParticleSystem::OnDisable() {
  Renderer::OnDisable();
  // A pooled effect comes back clean.
  m_playing = m_emitting = false;
  m_count = 0;
}

void ParticleSystem::Play(bool withChildren) {
  ForSelfAndChildren(withChildren, [](ParticleSystem& ps) {
    ps.m_playOnEnablePending = false;
    // Playing again while still emitting changes nothing, so repeated calls don't restart the
    // schedule. After a Stop the schedule starts over, but particles still in the air stay alive
    // beside the new ones.
    if (ps.m_playing && ps.m_emitting) return;
    ps.EnsurePool();
    ps.m_playing = ps.m_emitting = true;
    ps.m_time = 0;
    ps.m_delayLeft = std::max(0.0f, ps.startDelay);
    ps.m_emittedInCycle = 0;
  });
}

void ParticleSystem::Stop(bool withChildren, bool clear) {
  ForSelfAndChildren(withChildren, [clear](ParticleSystem& ps) {
    // Cancels an automatic start too, so a Stop between enabling and the first update holds.
    ps.m_playOnEnablePending = false;
    // Simulate moves particles whether or not the system plays, so those left behind still age and
    // die.
    ps.m_playing = ps.m_emitting = false;
    if (clear) ps.m_count = 0;
  });
}

void ParticleSystem::Clear(bool withChildren) {
  ForSelfAndChildren(withChildren, [](ParticleSystem& ps) { ps.m_count = 0; });
}

// Works on a stopped system as well. The cycle's emitted count isn't touched, so the schedule
// still delivers its full number.
void ParticleSystem::Emit(int count) {
  EnsurePool();
  Spawn(count);
}

void ParticleSystem::Update() {
  if (m_playOnEnablePending) {
    m_playOnEnablePending = false;
    // Only this system: each child sets its own pending flag when it is enabled.
    if (playOnAwake) Play(false);
  }
  Simulate(GetWorld().DeltaTime());
}

void ParticleSystem::Simulate(float dt) {
  // Written as a negation so that a NaN step is turned away along with zero and negative ones.
  if (!(dt > 0)) return;
  const SceneNode* node = Node();
  Vec3 scale = node->LossyScale();
  Vec3 g{0, -kGravity * gravityModifier, 0};
  // Local particles get the node's rotation and scale again in Draw, so world gravity is taken
  // back through both. On an unrotated node of scale 2, 9.81 becomes 4.905 here and looks like
  // 9.81 on screen.
  if (simulationSpace == ParticleSpace::Local) g = SafeDiv(node->Rotation().Inverse() * g, scale);
  // Clamped so strong drag stops a particle instead of reversing it: drag 5 with dt 0.25 would
  // give -0.25.
  float keep = std::max(0.0f, 1.0f - drag * dt);

  for (int i = 0; i < m_count;) {
    Particle& p = m_particles[std::size_t(i)];
    p.age += dt;
    if (p.age >= p.lifetime) {
      // The index stays put because the particle moved in from the end hasn't been aged in this
      // step yet. Order in the pool is therefore not birth order.
      p = m_particles[std::size_t(--m_count)];
      continue;
    }
    p.velocity = (p.velocity + g * dt) * keep;
    p.position += p.velocity * dt;
    p.rotation += angularVelocity * dt;
    ++i;
  }

  // Emission comes after the motion, so new particles are first aged in the next step.
  if (m_playing && m_emitting) {
    float step = dt;
    if (m_delayLeft > 0) {
      // The delay uses up only its part of the step: 0.1 s left with dt 0.25 leaves 0.15 s for
      // emission.
      float used = std::min(m_delayLeft, step);
      m_delayLeft -= used;
      step -= used;
    }
    float dur = std::max(duration, 0.001f);
    // Each pass either uses up the step or reaches the end of the cycle.
    for (int pass = 0; step > 0 && m_emitting && pass < kMaxCyclesPerStep; ++pass) {
      float prev = m_time;
      float room = dur - prev;
      float adv = std::min(step, room);
      // Set to exactly `dur` at the cycle's end so rounding can't make the test below miss it.
      // From time 0.9 of a 1 s cycle, a 0.3 s step runs 0.9 to 1.0, then 0 to 0.2.
      float end = adv >= room ? dur : prev + adv;
      step -= adv;
      // Counted from the cycle's start, so rounding never loses a particle.
      // (Capped so a content rate far past the pool still converts to an int.)
      int due = int(std::fmin(std::floor(std::max(0.0f, emissionRate) * end + 1e-4f), 1e9f));
      // `due` is the total for the cycle so far: rate 10 at 0.25 s makes 2, so with 1 already
      // emitted one more spawns. A negative difference spawns nothing.
      Spawn(due - m_emittedInCycle);
      // Never moves back, so lowering the rate and raising it again in mid-cycle doesn't emit the
      // same particles twice. Particles that found no room count as emitted too.
      m_emittedInCycle = std::max(m_emittedInCycle, due);
      for (const ParticleBurst& b : bursts)
        for (int c = 0; c < std::clamp(b.cycles, 1, kMaxBurstCycles); ++c) {
          float bt = b.time + float(c) * b.interval;
          // Half-open, so a burst on the border between two steps fires once. One at time 0 fires
          // in the first pass; one at or past the duration never does.
          if (bt >= prev && bt < end) Spawn(b.count);
        }
      m_time = end;
      if (end >= dur) {
        if (looping) {
          m_time = 0;
          m_emittedInCycle = 0;
        } else {
          m_emitting = false;
        }
      }
    }
  }
  // Checked after spawning, so a one-shot system whose last particles were just born keeps playing
  // until they die.
  if (m_playing && !m_emitting && m_count == 0) m_playing = false;
}

void ParticleSystem::Spawn(int count) {
  int room = int(m_particles.size()) - m_count;
  if (count > room) {
    // A replay over its own live particles: grow, as far as maxParticles allows.
    const int limit = std::clamp(maxParticles, 0, kMaxCapacity);
    if (int(m_particles.size()) < limit) {
      // At least doubles, to keep resizes rare: a pool of 20 with 15 alive, asked for 10 more,
      // grows to 40 rather than 25.
      const int grown = std::min(limit, std::max(m_count + count, 2 * int(m_particles.size())));
      m_particles.resize(std::size_t(grown));
      room = grown - m_count;
    }
  }
  // Whatever still doesn't fit is dropped, not queued.
  count = std::min(count, room);
  if (count <= 0) return;
  const SceneNode* node = Node();
  bool world = simulationSpace == ParticleSpace::World;
  Vec3 nodePos = node->Position();
  Quat nodeRot = node->Rotation();
  Vec3 scale = node->LossyScale();
  Vec3 axis = emitDirection.SqrLength() > 1e-12f ? emitDirection.Normalized() : Vec3{0, 1, 0};
  Vec3 u, w;
  Basis(axis, u, w);

  for (int k = 0; k < count; ++k) {
    Vec3 pos, dir = axis;
    switch (shape) {
      case ParticleEmitShape::Point:
        break;
      case ParticleEmitShape::Sphere: {
        // An even z with an even angle spreads directions evenly over the sphere; two even angles
        // would crowd the poles.
        float z = NextFloat() * 2 - 1, a = NextFloat() * 2 * kPi;
        float r = std::sqrt(std::max(0.0f, 1 - z * z));
        dir = {r * std::cos(a), r * std::sin(a), z};
        // The cube root evens out the volume. Without it particles would bunch at the centre, as
        // half of them belong beyond 0.79 of the radius.
        pos = dir * (shapeRadius * std::cbrt(NextFloat()));
        break;
      }
      case ParticleEmitShape::Circle: {
        float a = NextFloat() * 2 * kPi;
        // The circle lies in the node's local xy plane whatever emitDirection says. Below, the
        // square root does for area what the cube root does for volume: a draw of 0.25 lands at
        // half the radius.
        dir = {std::cos(a), std::sin(a), 0};
        pos = dir * (shapeRadius * std::sqrt(NextFloat()));
        break;
      }
      case ParticleEmitShape::Cone: {
        // Particles from the rim leave at the full angle, from the middle straight.
        float a = NextFloat() * 2 * kPi, f = std::sqrt(NextFloat());
        Vec3 radial = u * std::cos(a) + w * std::sin(a);
        pos = radial * (shapeRadius * f);
        // The same `f` sets distance and tilt: with a 25 degree cone, a particle halfway to the
        // rim leaves at 12.5 degrees.
        float tilt = coneAngle * kDeg2Rad * f;
        dir = axis * std::cos(tilt) + radial * std::sin(tilt);
        break;
      }
      case ParticleEmitShape::Box:
        // Braced values are evaluated left to right, so the random draws go to x, y and z in a
        // fixed order and a seed repeats the same positions.
        pos = {(NextFloat() - 0.5f) * boxSize.x, (NextFloat() - 0.5f) * boxSize.y,
               (NextFloat() - 0.5f) * boxSize.z};
        break;
    }
    // The slot may still hold a dead particle's values, so every field has to be written here.
    Particle& p = m_particles[std::size_t(m_count++)];
    p.position = pos;
    p.velocity = dir * RangeOf(startSpeed) + startVelocity;
    p.age = 0;
    // The floor keeps the division by lifetime in Draw finite.
    p.lifetime = std::max(1e-3f, RangeOf(startLifetime));
    p.size = std::max(0.0f, RangeOf(startSize));
    p.rotation = RangeOf(startRotation);
    p.color = Color::Lerp(startColor, startColor2, NextFloat());
    // World particles take the node's transform once, at birth, and no longer follow it. Local
    // ones stay untransformed until Draw.
    if (world) {
      p.position = nodePos + nodeRot * Vec3::Scale(scale, p.position);
      p.velocity = nodeRot * Vec3::Scale(scale, p.velocity);
      p.size *= MaxAbs(scale);
    }
  }
}

void ParticleSystem::Draw(const CameraView& view, RenderDevice& device, RenderScratch& s) {
  if (m_count == 0) return;
  const SceneNode* node = Node();
  bool local = simulationSpace == ParticleSpace::Local;
  Vec3 nodePos = node->Position();
  Quat nodeRot = node->Rotation();
  Vec3 scale = node->LossyScale();
  // World particles had the scale put into their size at birth; applying it again would double it
  // up.
  float sizeScale = local ? MaxAbs(scale) : 1.0f;
  const Rect& px = view.pixelRect;
  const int sides = look == ParticleLook::Circle ? 10 : 4;

  s.verts.clear();
  s.indices.clear();
  // Room for a full pool up front, so a new record count never allocates mid-play.
  s.verts.reserve(m_particles.size() * std::size_t(sides));
  s.indices.reserve(m_particles.size() * std::size_t(sides - 2) * 3);
  for (int i = 0; i < m_count; ++i) {
    const Particle& p = m_particles[std::size_t(i)];
    float t = p.age / p.lifetime;
    Color c = p.color;
    Color k = EvalColor(colorOverLifetime, t);
    c = {c.r * k.r, c.g * k.g, c.b * k.b, c.a * k.a};
    if (c.a <= 0.002f) continue;
    Vec3 wp = local ? nodePos + nodeRot * Vec3::Scale(scale, p.position) : p.position;
    Vec3 v = view.ToView(wp);
    if (!view.InDepthRange(v.z)) continue;
    float half = 0.5f * p.size * EvalFloat(sizeOverLifetime, t) * sizeScale * view.pixelsPerUnit;
    // Drops particles less than half a pixel wide, and a NaN size with them.
    if (!(half > 0.25f)) continue;
    Vec2 sp = view.ViewToScreen(v);
    if (sp.x + half < px.x || sp.x - half > px.Right() || sp.y + half < px.y ||
        sp.y - half > px.Bottom())
      continue;
    // Indices count from the start of the shared batch, so each particle's are offset by the
    // vertices before it.
    int base = int(s.verts.size());
    // Squares turn with the particle; the first corner sits at 45 degrees.
    float a0 = (p.rotation + (sides == 4 ? 45.0f : 0.0f)) * kDeg2Rad;
    // `half` runs from centre to edge, and a square's corners lie sqrt(2) times further out: a
    // half of 10 puts them at 14.14 for a side of 20.
    float r = sides == 4 ? half * 1.41421356f : half;
    for (int j = 0; j < sides; ++j) {
      float a = a0 + 2 * kPi * float(j) / float(sides);
      // Screen y grows downwards, so the sine is subtracted to make positive rotation turn
      // counter-clockwise.
      s.verts.push_back({{sp.x + std::cos(a) * r, sp.y - std::sin(a) * r}, c, {0, 0}});
    }
    // A fan around the first corner: a square becomes (0, 1, 2) and (0, 2, 3).
    for (int j = 1; j + 1 < sides; ++j) {
      s.indices.push_back(base);
      s.indices.push_back(base + j);
      s.indices.push_back(base + j + 1);
    }
  }
  if (!s.indices.empty())
    device.FillGeometry(s.verts.data(), int(s.verts.size()), s.indices.data(),
                        int(s.indices.size()));
}

}  // namespace engine
