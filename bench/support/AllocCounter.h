#pragma once
// Counts heap allocations made by this process at the C allocator: malloc,
// calloc, realloc, the aligned forms and every operator new, whoever calls
// them (our code, the C++ library, SDL, SQLite). A benchmark shows with it
// that a steady frame allocates nothing.
#include <cstddef>
#include <string>

namespace bench {
std::size_t AllocationCount();
// Empty when every allocation function is counted, else the ones that are not.
std::string AllocationCounterFaults();
}  // namespace bench
