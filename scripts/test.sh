#!/usr/bin/env bash
# Builds everything and runs every test (logic tests and the tests through the real windows).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
mmg_install_missing "${MMG_BUILD_PACKAGES[@]}" "${MMG_TEST_PACKAGES[@]}"
preset="${1:-ci}"
if [ "$preset" = clang ]; then mmg_install_missing clang; fi
cmake --preset "$preset"
cmake --build --preset "$preset"
ctest --preset "$preset"
