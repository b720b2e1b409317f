#!/usr/bin/env bash
# CSV import benchmark: a 10,000-line file imported in Debian's Chromium against `quaivex --headless`
# (build/host/quaivex, built by `make build`). The driver (e2e/bench) is type-checked and compiled into
# a temporary folder; the figures go to this benchmark's section of docs/benchmarks.md. BENCH_RUNS sets
# the number of runs (default 3: each run writes 10,000 records).
set -euo pipefail
cd "$(dirname "$0")/../.."

source scripts/lib/bench.sh
build_bench_driver

QUAIVEX_BIN="$PWD/build/host/quaivex" node "$work/driver/e2e/bench/csvImport.js" --output docs/benchmarks.md --runs "${BENCH_RUNS:-3}"
