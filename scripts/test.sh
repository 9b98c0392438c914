#!/usr/bin/env bash
# Installs what is missing, then builds and runs the whole test suite three times: a release build,
# a build under AddressSanitizer and UndefinedBehaviorSanitizer, and the Windows DLL with the same
# suite, cross-built with MinGW-w64 and run under Wine (scripts/test-windows.sh); between them an
# unoptimised build runs the self-tests; then the fuzz targets for a bounded time (scripts/fuzz.sh).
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

# An unoptimised build of the library, run through its self-tests: the inline assembly is left out
# there, and the portable code must build and answer on its own.
cmake -S . -B build-debug -DCMAKE_BUILD_TYPE=Debug -DKELM_WERROR=ON -DKELM_BUILD_TESTS=OFF -DKELM_BUILD_BENCH=OFF
cmake --build build-debug -j"$jobs" --target kelmbase kelmbase-selftest
./build-debug/kelmbase-selftest ./build-debug/libkelmbase.so

# The Windows DLL, cross-built and tested under Wine.
bash scripts/test-windows.sh

# The libFuzzer targets (clang, AddressSanitizer and UndefinedBehaviorSanitizer), each run from its
# seed corpus for KELM_FUZZ_SECONDS seconds (20 by default); any finding fails the run.
bash scripts/fuzz.sh
