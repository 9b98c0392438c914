#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang (AddressSanitizer and UndefinedBehaviorSanitizer)
# in build-fuzz/ and runs each for KELM_FUZZ_SECONDS seconds (default 20) from its seed corpus in
# fuzz/corpus/NAME/. Fails when any target finds a crash, a sanitizer report, a leak, a timeout or
# a broken promise; the input is then in build-fuzz/findings/NAME/ (add it to the seed corpus
# once mended, as a regression case). New inputs found go to build-fuzz/corpus/, never the tree.
# Usage: scripts/fuzz.sh [NAME...]   (default: every target)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${KELM_FUZZ_SECONDS:-20}"
jobs="${KELM_JOBS:-$(nproc)}"

CC=clang CXX=clang++ cmake -S fuzz -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-fuzz -j"$jobs"

targets=("$@")
if [ "${#targets[@]}" -eq 0 ]; then
  for f in fuzz/*_fuzz.cpp; do
    n="$(basename "$f" _fuzz.cpp)"
    targets+=("$n")
  done
fi

failed=()
for t in "${targets[@]}"; do
  work="build-fuzz/corpus/$t"
  findings="build-fuzz/findings/$t"
  mkdir -p "$work" "$findings"
  [ -d "fuzz/corpus/$t" ] && cp -n fuzz/corpus/"$t"/* "$work"/ 2>/dev/null || true
  echo "== fuzzing $t for ${seconds}s"
  # Run inside build-fuzz: the DSTU 4145 cache files are written to the current directory.
  if ! (cd build-fuzz && ./"${t}_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=8192 \
      -print_final_stats=1 -artifact_prefix="findings/$t/" "corpus/$t") >"build-fuzz/$t.log" 2>&1; then
    tail -n 40 "build-fuzz/$t.log"
    failed+=("$t")
  else
    grep -E 'DONE' "build-fuzz/$t.log" | tail -n 1 || true
  fi
done

if [ "${#failed[@]}" -gt 0 ]; then
  echo "fuzzing found problems in: ${failed[*]} (inputs in build-fuzz/findings/)"
  exit 1
fi
echo "fuzzing: ${#targets[@]} targets, ${seconds}s each, no finding"
