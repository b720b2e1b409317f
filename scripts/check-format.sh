#!/usr/bin/env bash
# Fails when a C++ file of the host differs from the repository's clang-format style.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files 'host/*.cpp' 'host/*.h' 2>/dev/null; git ls-files --others --exclude-standard 'host/*.cpp' 'host/*.h' 2>/dev/null)
((${#files[@]})) || exit 0
clang-format --dry-run --Werror "${files[@]}"
