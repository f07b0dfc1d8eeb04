// The executable's own malloc family takes precedence over libc's for every
// library loaded into it; each forwards to glibc's allocator through its
// __libc_ entry points (no dlsym, so nothing is needed before the first
// allocation during static initialisation). operator new forwards to these,
// so each allocation is counted once.
#include "support/AllocCounter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define BRAWNIX_COUNT_C_ALLOCATOR 0  // the sanitizer owns malloc
#else
#define BRAWNIX_COUNT_C_ALLOCATOR 1
#endif

namespace {
// Constant-initialised: valid before any constructor runs.
constinit std::atomic<std::size_t> g_allocations{0};

// Relaxed order is enough: the add is atomic, so no count is lost between threads, and no other
// data is published through this total.
inline void Count() { g_allocations.fetch_add(1, std::memory_order_relaxed); }
}  // namespace

std::size_t bench::AllocationCount() { return g_allocations.load(std::memory_order_relaxed); }

#if BRAWNIX_COUNT_C_ALLOCATOR
extern "C" {
// The replacements below need these separate names for glibc's allocator: a call to plain malloc
// from inside malloc would come straight back to itself.
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);
void* __libc_valloc(std::size_t);
void* __libc_pvalloc(std::size_t);
void __libc_free(void*);

void* malloc(std::size_t n) {
  Count();
  return __libc_malloc(n);
}
void* calloc(std::size_t count, std::size_t n) {
  Count();
  return __libc_calloc(count, n);
}
// A realloc may move the block: counted as an allocation unless it frees.
void* realloc(void* p, std::size_t n) {
  // realloc(nullptr, 0) acts as malloc(0) and is counted; realloc(p, 0) with a live block is the
  // freeing case and is not.
  if (p == nullptr || n != 0) Count();
  return __libc_realloc(p, n);
}
void* reallocarray(void* p, std::size_t count, std::size_t n) {
  std::size_t bytes = 0;
  // On overflow the caller gets null with ENOMEM, the old block stays valid and nothing is
  // counted. Otherwise realloc below does the counting.
  if (__builtin_mul_overflow(count, n, &bytes)) {
    errno = ENOMEM;
    return nullptr;
  }
  return realloc(p, bytes);
}
void free(void* p) { __libc_free(p); }
void* memalign(std::size_t align, std::size_t n) {
  Count();
  return __libc_memalign(align, n);
}
// memalign counts this call, so a Count() here would make it two.
void* aligned_alloc(std::size_t align, std::size_t n) { return memalign(align, n); }
int posix_memalign(void** out, std::size_t align, std::size_t n) {
  // The two tests want a multiple of the pointer size with a single bit set: 64 passes (64 & 63 is
  // 0), while 24 fails (24 & 23 is 16). Errors come back as the return value, with *out left
  // untouched.
  if (align % sizeof(void*) != 0 || (align & (align - 1)) != 0) return EINVAL;
  void* p = memalign(align, n);
  if (!p) return ENOMEM;
  *out = p;
  return 0;
}
void* valloc(std::size_t n) {
  Count();
  return __libc_valloc(n);
}
void* pvalloc(std::size_t n) {
  Count();
  return __libc_pvalloc(n);
}
}  // extern "C"
// std::malloc resolves to the counting malloc above, so these two macros must not count again.
#define BX_MALLOC(n) std::malloc(n)
#define BX_ALIGNED(a, n) ::memalign(a, n)
#else
// Under the sanitizer only operator new is counted.
#define BX_MALLOC(n) (Count(), std::malloc(n))
// The size is rounded up to a multiple of the alignment, as aligned_alloc asks: n = 100 with a =
// 64 gives (100 + 63) / 64 * 64 = 128.
#define BX_ALIGNED(a, n) (Count(), std::aligned_alloc(a, ((n) + (a)-1) / (a) * (a)))
#endif

namespace {
// A request for 0 bytes becomes 1, because operator new must return a non-null pointer and
// malloc(0) is allowed to return null.
void* NewOrThrow(std::size_t n) {
  if (void* p = BX_MALLOC(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* AlignedNewOrThrow(std::size_t n, std::align_val_t a) {
  // Alignments below the pointer size are raised to it: with 8-byte pointers, 4 becomes 8.
  std::size_t align = std::max(static_cast<std::size_t>(a), sizeof(void*));
  if (void* p = BX_ALIGNED(align, n ? n : 1)) return p;
  throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t n) { return NewOrThrow(n); }
void* operator new[](std::size_t n) { return NewOrThrow(n); }
// The nothrow forms hand back malloc's null as it is, since an exception leaving a noexcept
// function would end the program.
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return BX_MALLOC(n ? n : 1); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return BX_MALLOC(n ? n : 1); }
void* operator new(std::size_t n, std::align_val_t a) { return AlignedNewOrThrow(n, a); }
void* operator new[](std::size_t n, std::align_val_t a) { return AlignedNewOrThrow(n, a); }
void* operator new(std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
  try {
    return AlignedNewOrThrow(n, a);
  } catch (...) {
    // Turns the bad_alloc of the shared helper into the null that nothrow callers test for.
    return nullptr;
  }
}
void* operator new[](std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
  return operator new(n, a, std::nothrow);
}
// Every delete form can go to free, because every new form above takes its block from the malloc
// family, aligned ones included. The size and alignment arguments are not needed for that. A new
// form with another source of memory would need its own delete.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }

namespace {
// 64 is above the default alignment of operator new on common platforms, so new Wide picks the
// align_val_t overloads, which int would not reach.
struct alignas(64) Wide {
  char bytes[64];
};

// Runs one allocation the optimiser cannot remove; false unless it counted exactly once.
template <class Fn>
bool CountsOnce(Fn allocate) {
  // A difference of 0 means the call bypassed the counter, and 2 means that one wrapper counted on
  // top of another. The count covers the whole process, so an allocation on another thread in
  // between would also show up here.
  std::size_t before = bench::AllocationCount();
  allocate();
  return bench::AllocationCount() - before == 1;
}
}  // namespace

std::string bench::AllocationCounterFaults() {
  std::string faults;
  // The ok argument is worked out before the body runs, so allocations made while growing the
  // faults string fall outside the measured span.
  auto check = [&](const char* name, bool ok) {
    if (!ok) faults += std::string(faults.empty() ? "" : ", ") + name;
  };
  // Through volatile pointers, so the calls are not folded away.
  void* (*volatile c_malloc)(std::size_t) = std::malloc;
  void* (*volatile c_calloc)(std::size_t, std::size_t) = std::calloc;
  void* (*volatile c_realloc)(void*, std::size_t) = std::realloc;
  void* (*volatile c_aligned)(std::size_t, std::size_t) = std::aligned_alloc;
  int (*volatile c_posix)(void**, std::size_t, std::size_t) = ::posix_memalign;
  char* (*volatile c_strdup)(const char*) = ::strdup;
  void* p = nullptr;
  check("malloc", CountsOnce([&] { p = c_malloc(24); }));
  // Grows the block from the malloc check, so p must still be live here. It counts once whether or
  // not the block moves.
  check("realloc", CountsOnce([&] { p = c_realloc(p, 4096); }));
  std::free(p);
  check("calloc", CountsOnce([&] { p = c_calloc(3, 40); }));
  std::free(p);
  check("aligned_alloc", CountsOnce([&] { p = c_aligned(64, 128); }));
  std::free(p);
  check("posix_memalign", CountsOnce([&] { c_posix(&p, 64, 100); }));
  std::free(p);
  char* s = nullptr;
  // The allocation happens inside libc, which shows that calls from other libraries reach the
  // replacement malloc too.
  check("strdup (malloc inside libc)", CountsOnce([&] { s = c_strdup("counted"); }));
  std::free(s);
  int* i = nullptr;
  // A compiler may drop a new and delete pair whose result is unused; DoNotOptimize makes the
  // pointer count as used.
  check("new", CountsOnce([&] { benchmark::DoNotOptimize(i = new int(1)); }));
  delete i;
  check("new[]", CountsOnce([&] { benchmark::DoNotOptimize(i = new int[3]); }));
  delete[] i;
  check("new nothrow",
        CountsOnce([&] { benchmark::DoNotOptimize(i = new (std::nothrow) int(1)); }));
  delete i;
  Wide* w = nullptr;
  check("aligned new", CountsOnce([&] { benchmark::DoNotOptimize(w = new Wide()); }));
  delete w;
  check("aligned new[]", CountsOnce([&] { benchmark::DoNotOptimize(w = new Wide[2]); }));
  delete[] w;
  check("aligned new nothrow",
        CountsOnce([&] { benchmark::DoNotOptimize(w = new (std::nothrow) Wide()); }));
  delete w;
  return faults;
}
