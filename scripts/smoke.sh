#!/usr/bin/env bash
# Desktop smoke test: the real window under a virtual display loads the app and makes one command
# round trip through the bridge.
set -euo pipefail
bin=${1:?usage: smoke.sh path/to/quaivex}
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
GTK_A11Y=none QUAIVEX_DATA_DIR="$data" QUAIVEX_DOCUMENTS_DIR="$data/documents" \
  timeout 120 xvfb-run -a "$bin" --smoke-test
