# The two commands of the README: `make run` and `make test`.
# Both install what is missing first, through scripts/install-deps.
# `make` alone builds the game; `make install PREFIX=DIR` installs it there.
JOBS ?= $(shell nproc)
ARGS ?=
PREFIX ?= /usr/local

.PHONY: all run test bench deps release testbuild install startup-bench clean fuzz soak web-tools web web-test

all: release

deps:
	@scripts/install-deps

release: deps
	@cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DBRAWNIX_TESTS=OFF -DBRAWNIX_BENCH=OFF >/dev/null
	@cmake --build build/release -j $(JOBS)

run: release
	build/release/app/brawnix $(ARGS)

install: release
	cmake --install build/release --prefix "$(PREFIX)"

# Start-up time against a bare SDL window (scripts/startup-bench).
startup-bench: deps
	@scripts/startup-bench

testbuild: deps
	@cmake -S . -B build/test -DCMAKE_BUILD_TYPE=Debug -DBRAWNIX_SANITIZE=ON -DBRAWNIX_BENCH=OFF >/dev/null
	@cmake --build build/test -j $(JOBS)

test: testbuild
	ctest --test-dir build/test --output-on-failure -j $(JOBS) --timeout 600

# Every benchmark BENCH_REPS times (the medians are kept, in build/bench/results/NAME.json),
# then the start-up pairs (scripts/startup-bench), then the goals against what was measured
# (scripts/bench-summary). BENCH_FILTER runs only the matching benchmarks.
BENCH_REPS ?= 3
BENCH_FILTER ?= .
STARTUP_RUNS ?= 20
bench: deps
	@cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DBRAWNIX_TESTS=OFF -DBRAWNIX_BENCH=ON >/dev/null
	@cmake --build build/bench -j $(JOBS)
	@mkdir -p build/bench/results
	@for b in build/bench/bench/bench_*; do echo "== $$b"; \
	  $$b --benchmark_min_time=0.2 --benchmark_repetitions=$(BENCH_REPS) \
	    --benchmark_report_aggregates_only=true --benchmark_filter='$(BENCH_FILTER)' \
	    --benchmark_out=build/bench/results/$$(basename $$b).json --benchmark_out_format=json \
	    || exit 1; done
	@JOBS=$(JOBS) scripts/startup-bench $(STARTUP_RUNS)
	@scripts/bench-summary

# libFuzzer targets (clang, ASan+UBSan) run for FUZZ_SECONDS each, seeded from content/ and
# SHARED_DATA.
FUZZ_SECONDS ?= 60
SHARED_DATA ?= $(abspath ../shared/data)
fuzz:
	@scripts/install-deps fuzz
	@CC=clang CXX=clang++ cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRAWNIX_SANITIZE=ON -DBRAWNIX_FUZZ=ON -DBRAWNIX_TESTS=OFF -DBRAWNIX_BENCH=OFF >/dev/null
	@cmake --build build/fuzz -j $(JOBS) --target fuzzers
	@scripts/fuzz-run build/fuzz $(FUZZ_SECONDS) $(JOBS) $(SHARED_DATA)

# The bot over the whole catalogue and LEVELS generated levels in the sanitizer build, JOBS
# processes side by side (scripts/soak); fails on a sanitizer report, a level that ends otherwise
# than the solver predicted, or memory that grows. SEED repeats a run. Not part of `make test`.
LEVELS ?= 10000
SEED ?=
soak: testbuild
	@scripts/soak build/test $(LEVELS) $(JOBS) $(SEED)

# The web version in build/web (index.html, brawnix.js/.wasm/.data), built with Emscripten; its
# libraries come from Debian's source packages, built once into WEB_DEPS (scripts/build-web-deps).
# `make web-test` plays it in headless Chromium as a phone (tests/web).
WEB_DEPS ?= $(HOME)/.cache/brawnix-web-deps/$(shell cat /usr/share/emscripten/emscripten-version.txt 2>/dev/null | tr -d '"')
# Installed before `web`'s recipe is expanded, so WEB_DEPS names the version just installed.
web-tools:
	@scripts/install-deps web

web: web-tools
	@BRAWNIX_WEB_DEPS="$(WEB_DEPS)" JOBS=$(JOBS) scripts/build-web-deps
	@# CMake keeps the libraries it found: another WEB_DEPS starts the build folder afresh.
	@[ "$$(cat build/web-cmake/.web-deps 2>/dev/null)" = "$(WEB_DEPS)" ] || \
	  { rm -rf build/web-cmake; mkdir -p build/web-cmake; echo "$(WEB_DEPS)" > build/web-cmake/.web-deps; }
	@NODE_PATH=/usr/share/nodejs emcmake cmake -S . -B build/web-cmake -DCMAKE_BUILD_TYPE=Release \
	  -DBRAWNIX_TESTS=OFF -DBRAWNIX_BENCH=OFF -DCMAKE_PREFIX_PATH="$(WEB_DEPS)" \
	  -DCMAKE_FIND_ROOT_PATH="$(WEB_DEPS)" -DBRAWNIX_WEB_SITE="$(CURDIR)/build/web" >/dev/null
	@NODE_PATH=/usr/share/nodejs cmake --build build/web-cmake -j $(JOBS)

web-test: web
	@scripts/web-test build/web

clean:
	rm -rf build
