#!/usr/bin/env bash
# Installs what is missing, builds libkelmbase and runs its self-tests through kelmbase-selftest.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DKELM_WERROR=ON
cmake --build build -j"$(nproc)"
./build/kelmbase-selftest ./build/libkelmbase.so
