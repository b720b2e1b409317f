#!/usr/bin/env bash
# Record store benchmark in Debian's Chromium. The bench page (app/bench, never part of the
# application bundle) and its driver (e2e/bench) are type-checked and built into a temporary folder;
# the page is served on 127.0.0.1 and the figures go to this benchmark's section of
# docs/benchmarks.md. BENCH_RUNS sets the number of runs (default 5).
set -euo pipefail
cd "$(dirname "$0")/../.."

source scripts/lib/bench.sh
build_bench_page
build_bench_driver

node "$work/driver/e2e/bench/store.js" --page "$work/page" --output docs/benchmarks.md --runs "${BENCH_RUNS:-5}"
