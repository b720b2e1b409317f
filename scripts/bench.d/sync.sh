#!/usr/bin/env bash
# Synchronisation package benchmark in Debian's Chromium, on the same bench page as the store
# benchmark (app/bench, never part of the application bundle), served on 127.0.0.1; the figures go to
# this benchmark's section of docs/benchmarks.md. BENCH_RUNS sets the number of runs (default 3).
set -euo pipefail
cd "$(dirname "$0")/../.."

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

node_modules/.bin/tsc --noEmit -p app/bench/tsconfig.json
node_modules/.bin/vite build --config app/bench/vite.config.ts --outDir "$work/page"
node_modules/.bin/tsc -p e2e/bench/tsconfig.json --outDir "$work/driver"
# The driver is an ES module and finds playwright-core through the project's node_modules.
echo '{ "type": "module" }' >"$work/driver/package.json"
ln -s "$PWD/node_modules" "$work/node_modules"

node "$work/driver/e2e/bench/sync.js" --page "$work/page" --output docs/benchmarks.md --runs "${BENCH_RUNS:-3}"
