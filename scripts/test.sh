#!/usr/bin/env bash
# Installs what is missing, then builds and runs the whole test suite four times: a release build,
# a build under AddressSanitizer and UndefinedBehaviorSanitizer, an unoptimised build (after its
# self-tests), and the Windows DLL, cross-built with MinGW-w64 and run under Wine
# (scripts/test-windows.sh); then the fuzz targets for a bounded time (scripts/fuzz.sh).
# Warnings are errors in every build here (KELM_WERROR=ON, also the default), as in CI.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs="${KELM_JOBS:-$(nproc)}"

cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DKELM_WERROR=ON
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"

cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELM_SANITIZE=ON -DKELM_WERROR=ON \
  -DKELM_BUILD_BENCH=OFF
cmake --build build-sanitize -j"$jobs"
ctest --test-dir build-sanitize --output-on-failure -j"$jobs"

# An unoptimised build, through its self-tests and the suite: the inline assembly is left out
# there, the portable code must build and answer on its own, and every local has a stack slot.
cmake -S . -B build-debug -DCMAKE_BUILD_TYPE=Debug -DKELM_WERROR=ON -DKELM_BUILD_BENCH=OFF
cmake --build build-debug -j"$jobs"
./build-debug/kelmbase-selftest ./build-debug/libkelmbase.so
ctest --test-dir build-debug --output-on-failure -j"$jobs"

# The Windows DLL, cross-built and tested under Wine.
bash scripts/test-windows.sh

# The libFuzzer targets (clang, AddressSanitizer and UndefinedBehaviorSanitizer), each run from its
# seed corpus for KELM_FUZZ_SECONDS seconds (20 by default); any finding fails the run.
bash scripts/fuzz.sh
