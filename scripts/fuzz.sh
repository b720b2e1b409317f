#!/usr/bin/env bash
# Builds the host's libFuzzer targets with clang (ASan + UBSan) and runs each for a while: the incremental
# request reader (pieces of fuzzer-chosen sizes) and the sharing server's routes behind it.
# Usage: scripts/fuzz.sh [seconds per target, default 60] | scripts/fuzz.sh --runs <executions per target>
set -euo pipefail
cd "$(dirname "$0")/.."
if [[ "${1:-}" == "--runs" ]]; then
  limit="-runs=${2:?executions per target}"
  span="${2} executions"
else
  limit="-max_total_time=${1:-60}"
  span="${1:-60}s"
fi
build=build/fuzz
sanitizers="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"

cmake -S host -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++-14 \
  -DQUAIVEX_FUZZ=ON -DQUAIVEX_WITH_WINDOW=OFF -DQUAIVEX_WERROR=ON \
  -DCMAKE_CXX_FLAGS="$sanitizers" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
cmake --build "$build" -j "${JOBS:-2}" --target quaivex_fuzz_reader quaivex_fuzz_request

# New inputs go to a working corpus under build/, so the seeds in the repository stay small.
for target in reader request; do
  work="$build/corpus/$target"
  mkdir -p "$work"
  echo "== fuzzing $target for $span"
  "$build/fuzz/quaivex_fuzz_$target" "$limit" -max_len=16384 -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 "$work" "host/fuzz/corpus/$target"
done
