#!/usr/bin/env bash
# Checks that every tracked C++ source is formatted as .clang-format says, with the clang-format
# of Debian's clang-format-14 package (another version may format differently).
# Usage: bash scripts/check-format.sh [--fix]
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
mmg_install_missing "${MMG_CHECK_PACKAGES[@]}"
mapfile -t sources < <(git ls-files '*.cpp' '*.h')
if [ "${1:-}" = "--fix" ]; then
  clang-format-14 -i "${sources[@]}"
else
  clang-format-14 --dry-run --Werror "${sources[@]}"
  echo "format: ${#sources[@]} files as .clang-format says"
fi
