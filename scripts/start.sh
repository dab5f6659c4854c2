#!/usr/bin/env bash
# Builds the program and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
mmg_install_missing "${MMG_BUILD_PACKAGES[@]}" "${MMG_TEST_PACKAGES[@]}"
cmake --preset dev >/dev/null
cmake --build --preset dev --target mobforge
exec ./build/dev/src/app/mobforge
