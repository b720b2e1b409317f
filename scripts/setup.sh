#!/usr/bin/env bash
# Installs every system and npm dependency of the project. Safe to run again: it only installs what is
# missing, and runs apt-get update at most once per run.
set -euo pipefail
cd "$(dirname "$0")/.."

APT_PACKAGES=(
  build-essential cmake pkg-config clang-format
  libwebkitgtk-6.0-dev libbrotli-dev zlib1g-dev libboost-json1.81-dev
  libgtest-dev libgmock-dev libbenchmark-dev libssl-dev
  xvfb xauth dbus
  chromium poppler-utils python3 zbar-tools
  clang-14 lld-14 libclang-rt-14-dev
  wrk nginx-light curl xdg-utils
  nodejs npm
)

missing=()
for pkg in "${APT_PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
done
# Node.js may come from outside Debian (a newer build already on PATH): keep it.
if command -v node >/dev/null && command -v npm >/dev/null; then
  filtered=()
  for pkg in "${missing[@]}"; do [[ "$pkg" == nodejs || "$pkg" == npm ]] || filtered+=("$pkg"); done
  missing=("${filtered[@]+"${filtered[@]}"}")
fi

if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

if [[ ! -d node_modules ]] || [[ package-lock.json -nt node_modules/.package-lock.json ]]; then
  npm ci --no-audit --no-fund
fi
