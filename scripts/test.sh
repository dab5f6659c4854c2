#!/usr/bin/env bash
# Builds everything and runs every test (logic tests and the tests through the real windows).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
mmg_install_missing "${MMG_BUILD_PACKAGES[@]}" "${MMG_TEST_PACKAGES[@]}"
preset="${1:-ci}"
# The sanitizer build is a clang build too: one build gives both clang's warnings and the
# sanitizers' findings.
case "$preset" in
  clang) mmg_install_missing clang ;;
  asan) mmg_install_missing clang libclang-rt-14-dev ;;
esac
cmake --preset "$preset"
cmake --build --preset "$preset"
ctest --preset "$preset"
