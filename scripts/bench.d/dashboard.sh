#!/usr/bin/env bash
# Dashboard benchmark in Debian's Chromium: counts and warnings over 10,000 import files and invoices.
# The bench page (app/bench, never part of the application bundle) and its driver (e2e/bench) are
# type-checked and built into a temporary folder; the page is served on 127.0.0.1 and the figures go
# to this benchmark's section of docs/benchmarks.md. BENCH_RUNS sets the number of runs (default 5).
set -euo pipefail
cd "$(dirname "$0")/../.."

source scripts/lib/bench.sh
build_bench_page
build_bench_driver

node "$work/driver/e2e/bench/dashboard.js" --page "$work/page" --output docs/benchmarks.md --runs "${BENCH_RUNS:-5}"
