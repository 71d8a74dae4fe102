#!/bin/sh
# Builds the benchmarks in Release mode (-O2, the optimisation the program ships with) in a build folder
# of their own, then runs them: the jobs in a pseudo-terminal, then the composition benchmark. Then the
# jobs again with the program and the least C program of the file job built as the package and `make run`
# build the program (dpkg-buildflags with every hardening feature, build type None): the run whose file
# job ratios count. JOBS sets the build's parallel jobs (the processors by default).
set -eu
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build-bench}
JOBS=${JOBS:-$(nproc)}
cmake -S . -B "$BUILD_DIR" -G Ninja -DMORSE_BENCH=ON -DBUILD_TESTING=OFF \
  -DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG" "-DCMAKE_C_FLAGS_RELEASE=-O2 -DNDEBUG"
cmake --build "$BUILD_DIR" -j "$JOBS"
cmake --build "$BUILD_DIR" --target bench

echo "== the jobs, with the program built with Debian's flags"
eval "$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --export=sh)"
cmake -S . -B "$BUILD_DIR-debian-flags" -G Ninja -DMORSE_BENCH=ON -DBUILD_TESTING=OFF -DCMAKE_BUILD_TYPE=None
cmake --build "$BUILD_DIR-debian-flags" -j "$JOBS" --target morse-bench-jobs
"$BUILD_DIR-debian-flags/bench/morse-bench-jobs"
