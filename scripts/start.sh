#!/usr/bin/env bash
# Builds the program and the folder check's command (mobforge-check, beside it) and starts the
# program.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
mmg_install_missing "${MMG_BUILD_PACKAGES[@]}" "${MMG_TEST_PACKAGES[@]}"
cmake --preset dev >/dev/null
cmake --build --preset dev --target mobforge mobforge-check
exec ./build/dev/src/app/mobforge
