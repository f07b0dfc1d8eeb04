#pragma once
// A benchmark main that keeps info log lines out of the figures, and refuses
// to run when the allocation counter misses an allocation function.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/base/Log.h"
#include "support/AllocCounter.h"

namespace bench {
inline void RunQuiet(int argc, char** argv) {
  if (std::string faults = AllocationCounterFaults(); !faults.empty()) {
    std::fprintf(stderr, "allocation counter misses: %s\n", faults.c_str());
    std::exit(1);
  }
  engine::Log::SetQuiet(true);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
}
}  // namespace bench
