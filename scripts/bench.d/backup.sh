#!/usr/bin/env bash
# Encrypted backup and restore benchmark in Debian's Chromium, on the same bench page as the store
# benchmark (app/bench, never part of the application bundle), served on 127.0.0.1; the figures go to
# this benchmark's section of docs/benchmarks.md. BENCH_RUNS sets the number of runs (default 3).
set -euo pipefail
cd "$(dirname "$0")/../.."

source scripts/lib/bench.sh
build_bench_page
build_bench_driver

node "$work/driver/e2e/bench/backup.js" --page "$work/page" --output docs/benchmarks.md --runs "${BENCH_RUNS:-3}"
