#!/usr/bin/env bash
# Desktop window start-up under Xvfb: how long from starting `build/host/quaivex` (built by `make build`)
# until its window shows the loading text, and until the application's first screen is drawn. The screen
# is read from Xvfb's framebuffer file. The figures go to this benchmark's section of docs/benchmarks.md.
# BENCH_RUNS sets the number of runs of each kind (default 5).
set -euo pipefail
cd "$(dirname "$0")/../.."

python3 scripts/bench/cold_start.py --binary build/host/quaivex --output docs/benchmarks.md --runs "${BENCH_RUNS:-5}"
