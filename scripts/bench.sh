#!/usr/bin/env bash
# Runs every benchmark script under scripts/bench.d/ in name order; each writes its own section of
# docs/benchmarks.md.
set -euo pipefail
cd "$(dirname "$0")/.."
shopt -s nullglob
for bench in scripts/bench.d/*.sh; do
  echo "== $bench"
  "$bench"
done
