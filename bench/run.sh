#!/usr/bin/env bash
# Builds the benchmarks (bench preset, optimised) and runs them all: writers and readers beside a
# copy of their bytes, loading the monster window beside a bare list, a file at the read bound
# into the monster window, start-up beside a bare Qt window, the folder check beside libyaml's
# bare parse, hostile YAML files inside the read bound. Windows are offscreen.
# Usage: bash bench/run.sh [build folder, default build/bench]
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
mmg_install_missing "${MMG_BUILD_PACKAGES[@]}" libbenchmark-dev
build="${1:-build/bench}"
cmake --preset bench -B "$build" >/dev/null
cmake --build "$build" -j "$(nproc)" --target bench_files bench_check bench_window bench_read bench_startup
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
"$build/bench/bench_files"
"$build/bench/bench_window"
"$build/bench/bench_read"
"$build/bench/bench_startup"
"$build/bench/bench_check"
"$build/bench/bench_yaml_bombs"
