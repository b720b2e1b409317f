#!/usr/bin/env bash
# Collaborator's device at 4× CPU throttle: joining up to the dashboard and the main-thread cost of a
# refresh, against the headless host sharing 10,000 import files; then the owner's application sharing
# 10,000 import files while nothing changes, and its main thread's busy share (needs `make build`). The
# driver (e2e/bench) is type-checked and built into a temporary folder; the figures go to these two
# sections of docs/benchmarks.md. BENCH_RUNS sets the number of runs (default 3); BENCH_PARTS runs one
# side only ("collaborator" or "owner"; default both). BENCH_PROFILE=<dir> saves CPU profiles of the
# collaborator's page during each kind of refresh there, and leaves the document as it is.
set -euo pipefail
cd "$(dirname "$0")/../.."

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# CommonJS: the end-to-end support it shares with the tests imports its modules without extensions.
node_modules/.bin/tsc e2e/bench/collaborator.ts --module commonjs --moduleResolution node10 --target ES2022 \
  --lib ES2023,DOM --strict --noUncheckedIndexedAccess --skipLibCheck --types node --rootDir . --outDir "$work/driver"
echo '{ "type": "commonjs" }' >"$work/driver/package.json"
ln -s "$PWD/node_modules" "$work/node_modules"

QUAIVEX_BIN="$PWD/build/host/quaivex" node "$work/driver/e2e/bench/collaborator.js" --output docs/benchmarks.md \
  --runs "${BENCH_RUNS:-3}" --parts "${BENCH_PARTS:-collaborator,owner}" \
  ${BENCH_PROFILE:+--profile "$BENCH_PROFILE"}
