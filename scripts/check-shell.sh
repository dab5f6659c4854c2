#!/usr/bin/env bash
# Runs shellcheck over every script of the tree: warnings and errors fail, hints do not.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
mmg_install_missing shellcheck
scripts=(scripts/*.sh bench/run.sh fuzz/run.sh .ci/run)
shellcheck -S warning "${scripts[@]}"
echo "shellcheck: ${#scripts[@]} scripts"
