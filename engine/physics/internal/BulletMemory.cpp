#include "engine/physics/internal/BulletMemory.h"

#include <LinearMath/btAlignedAllocator.h>

#include <cstdint>
#include <cstdlib>
#include <mutex>

namespace engine::physics_internal {
namespace {

// Bullet frees and makes again a broadphase node (and the pair lists around
// it) every time a body leaves and enters the world, which a ragdoll does on
// each switch. Its own free list holds one node. Blocks up to kLargest bytes
// are kept here by size class and handed out again, so a warm world switches
// bodies without touching the heap. Bigger blocks and stricter alignments go
// to malloc as before.

// Sits in the 16 bytes before every block this allocator hands out (padded to 16 where
// pointers are 4 bytes, as in the web build).
struct alignas(16) Header {
  std::uint32_t magic;
  std::uint32_t sizeClass;  // kClasses: a large block
  void* owner;              // the malloc'ed address
};
static_assert(sizeof(Header) == 16);

constexpr std::uint32_t kMagic = 0xB7A1'1C0Cu;
constexpr std::size_t kSmallest = 32;
constexpr std::uint32_t kClasses = 10;  // 32 B .. 16 KiB
constexpr std::size_t kLargest = kSmallest << (kClasses - 1);

struct FreeBlock {
  FreeBlock* next;
};

struct Pools {
  std::mutex lock;  // Bullet runs on the main thread; tests may run worlds elsewhere
  FreeBlock* free[kClasses] = {};
};

Pools& ThePools() {
  // Never destroyed: Bullet's own statics may free after ours are gone.
  static Pools* pools = new Pools();
  return *pools;
}

std::uint32_t ClassOf(std::size_t size) {
  std::uint32_t c = 0;
  std::size_t s = kSmallest;
  while (s < size) {
    s <<= 1;
    ++c;
  }
  return c;
}

Header* HeaderOf(void* p) { return static_cast<Header*>(p) - 1; }

// A block of `size` bytes aligned to `align` (16 or more) with its header before it. Aligned
// here rather than trusting malloc's own (8 bytes on some targets).
void* MakeBlock(std::size_t size, std::size_t align, std::uint32_t sizeClass) {
  void* raw = std::malloc(size + sizeof(Header) + align - 1);
  if (!raw) return nullptr;
  auto at = reinterpret_cast<std::uintptr_t>(raw) + sizeof(Header);
  at = (at + align - 1) & ~(align - 1);
  auto* h = reinterpret_cast<Header*>(at) - 1;
  *h = {kMagic, sizeClass, raw};
  return h + 1;
}

void* Allocate(std::size_t size, int alignment) {
  if (alignment <= 16 && size <= kLargest) {
    const std::uint32_t c = ClassOf(size);
    Pools& pools = ThePools();
    {
      std::lock_guard<std::mutex> hold(pools.lock);
      if (FreeBlock* b = pools.free[c]) {
        pools.free[c] = b->next;
        return b;
      }
    }
    return MakeBlock(kSmallest << c, 16, c);
  }
  return MakeBlock(size, alignment > 16 ? static_cast<std::size_t>(alignment) : 16, kClasses);
}

// Bullet's default aligned form keeps the malloc'ed address just before the block.
void FreeForeign(void* p) { std::free(*(static_cast<void**>(p) - 1)); }

void Free(void* p) {
  if (!p) return;
  Header* h = HeaderOf(p);
  if (h->magic != kMagic) {
    FreeForeign(p);  // made before this allocator was put in
    return;
  }
  if (h->sizeClass >= kClasses) {
    h->magic = 0;
    std::free(h->owner);
    return;
  }
  // Pooled blocks keep their header (and their malloc'ed address) for good.
  Pools& pools = ThePools();
  std::lock_guard<std::mutex> hold(pools.lock);
  auto* b = static_cast<FreeBlock*>(p);
  b->next = pools.free[h->sizeClass];
  pools.free[h->sizeClass] = b;
}

// Blocks made up front per class, about 0.4 MiB in all: Bullet's lists grow by doubling
// when a ragdoll first lands in a new way (more contacts in an island than ever before), and
// such a growth then finds its block waiting instead of asking malloc in the middle of play.
constexpr int kSpare[kClasses] = {256, 256, 256, 256, 8, 8, 8, 8, 8, 8};

void Prefill() {
  for (std::uint32_t c = 0; c < kClasses; ++c) {
    for (int i = 0; i < kSpare[c]; ++i) {
      void* block = MakeBlock(kSmallest << c, 16, c);
      if (!block) return;
      Free(block);
    }
  }
}

}  // namespace

void UsePooledBulletMemory() {
  static std::once_flag once;
  std::call_once(once, [] {
    Prefill();
    btAlignedAllocSetCustomAligned(&Allocate, &Free);
  });
}

}  // namespace engine::physics_internal
