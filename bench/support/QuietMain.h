#pragma once
// A benchmark main that keeps info log lines out of the figures.
#include <benchmark/benchmark.h>

#include "engine/base/Log.h"

namespace bench {
inline void RunQuiet(int argc, char** argv) {
  engine::Log::SetQuiet(true);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
}
}  // namespace bench
