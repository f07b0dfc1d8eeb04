#pragma once
// Bullet's heap blocks from free lists kept by size, so bodies leaving and
// entering the world (a ragdoll switched on and off) reuse the broadphase's
// nodes instead of asking malloc again. Put in by the first physics world;
// blocks Bullet made before then are freed the way it made them.
namespace engine::physics_internal {
void UsePooledBulletMemory();
}
