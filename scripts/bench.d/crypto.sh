#!/usr/bin/env bash
# Credential digest benchmark in Debian's Chromium, on a page that is not a secure context, side by
# side with OpenSSL. The bench pages (app/bench, never part of the application bundle) and the driver
# (e2e/bench) are type-checked and built into a temporary folder; the figures go to this benchmark's
# section of docs/benchmarks.md. BENCH_RUNS sets the number of runs (default 5).
set -euo pipefail
cd "$(dirname "$0")/../.."

source scripts/lib/bench.sh
build_bench_page
build_bench_driver

node "$work/driver/e2e/bench/crypto.js" --page "$work/page" --output docs/benchmarks.md --runs "${BENCH_RUNS:-5}"
