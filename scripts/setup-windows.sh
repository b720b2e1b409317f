#!/usr/bin/env bash
# Installs what the Windows cross-build and its tests need, on top of setup.sh: Debian's MinGW-w64
# toolchain, Wine, zip, and Brotli's source package (Debian has no Windows build of it). Safe to run again.
set -euo pipefail
cd "$(dirname "$0")/.."

APT_PACKAGES=(g++-mingw-w64-x86-64-posix libz-mingw-w64-dev wine wine64 zip dpkg-dev)
DEPS_DIR=build/windows-deps

missing=()
for pkg in "${APT_PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
done
export DEBIAN_FRONTEND=noninteractive
if ((${#missing[@]})); then
  echo "setup-windows: installing ${missing[*]}"
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

if ! compgen -G "$DEPS_DIR/brotli-*/c/include/brotli/decode.h" >/dev/null; then
  # Source packages come from the same Debian mirrors as the binary ones.
  sources=/etc/apt/sources.list.d/quaivex-deb-src.sources
  [[ -f $sources ]] || sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources >"$sources"
  apt-get update -qq
  mkdir -p "$DEPS_DIR"
  # The same version as the Linux libbrotli-dev; the decoder only ever reads our own embedded files.
  (cd "$DEPS_DIR" && apt-get source -qq brotli/bookworm)
fi
