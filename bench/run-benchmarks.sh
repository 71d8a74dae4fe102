#!/bin/sh
# Builds the benchmarks in Release mode (-O2, the optimisation the program ships with) in a build folder
# of their own, then runs them: the jobs in a pseudo-terminal, then the composition benchmark.
set -eu
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build-bench}
cmake -S . -B "$BUILD_DIR" -G Ninja -DMORSE_BENCH=ON -DBUILD_TESTING=OFF \
  -DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG"
cmake --build "$BUILD_DIR" -j "$(nproc)"
cmake --build "$BUILD_DIR" --target bench
