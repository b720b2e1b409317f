#!/usr/bin/env bash
# Compiles the host's PBKDF2 library to WebAssembly for collaborators' browsers, with Debian's
# clang-14 and lld-14: no C library, no imports, the memory and the entry points exported.
#   scripts/build-wasm.sh scalar|simd <output.wasm>
# "simd" adds the four-lane entry point (WebAssembly SIMD); "scalar" is the fallback for browsers
# without SIMD.
set -euo pipefail
cd "$(dirname "$0")/.."

variant=${1:?variant: scalar or simd}
output=${2:?output file}
sources=(host/src/pbkdf2/sha256.cpp host/src/pbkdf2/hmac_sha256.cpp host/src/pbkdf2/pbkdf2.cpp
  host/src/pbkdf2/wasm_exports.cpp)
flags=(--target=wasm32-unknown-unknown -std=c++20 -O3 -ffreestanding -nostdlib -fno-exceptions -fno-rtti
  -Wall -Wextra -Wpedantic -Wconversion -Wno-sign-conversion -Werror -Ihost/src)
case "$variant" in
  scalar) ;;
  simd)
    sources+=(host/src/pbkdf2/pbkdf2_x4.cpp host/src/pbkdf2/wasm_exports_x4.cpp)
    flags+=(-msimd128)
    ;;
  *)
    echo "build-wasm: unknown variant $variant" >&2
    exit 2
    ;;
esac

objects=$(mktemp -d)
trap 'rm -rf "$objects"' EXIT
for source in "${sources[@]}"; do
  clang++-14 "${flags[@]}" -c "$source" -o "$objects/$(basename "$source" .cpp).o"
done
clang++-14 "${flags[@]}" -fno-builtin -c host/src/pbkdf2/wasm_memory.cpp -o "$objects/wasm_memory.o"
mkdir -p "$(dirname "$output")"
# No --allow-undefined: a call the compiler left to a C library function fails the link here
# instead of becoming an import the browser cannot satisfy.
wasm-ld-14 --no-entry --strip-all --export-dynamic -o "$output" "$objects"/*.o
