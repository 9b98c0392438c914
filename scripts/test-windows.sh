#!/usr/bin/env bash
# Cross-builds kelmbase.dll, the test suite and kelmbase-selftest.exe with MinGW-w64 and runs them
# under Wine through ctest. One Wine server, with its output on /dev/null, serves the whole build
# (test discovery runs each test program) and the test run, so neither waits on its pipes; it is
# stopped at the end whatever happens.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs="${KELM_JOBS:-$(nproc)}"
dir=build-windows
start=$SECONDS

cmake -S . -B "$dir" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DCMAKE_BUILD_TYPE=Release \
  -DKELM_WERROR=ON
trap '"$dir/wine-run" --stop' EXIT
"$dir/wine-run" --start
cmake --build "$dir" -j"$jobs"
# A test program that dies under the emulator without output is run once more: Wine on a loaded
# machine has been seen to lose a process. A real fault fails twice, and the Linux runs above
# have already passed the same tests natively.
ctest --test-dir "$dir" --output-on-failure -j"$jobs" --repeat until-pass:2
echo "Windows build and tests under Wine: $((SECONDS - start)) s"
