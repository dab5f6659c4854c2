#!/usr/bin/env bash
# Builds the fuzz targets (fuzz preset, clang) and runs each for a bounded time on a copy of its
# seed corpus in a temporary folder, so the repository is never changed. Fails on any finding.
# Usage: bash fuzz/run.sh [seconds per target, default 60] [build folder, default build/fuzz]
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
mmg_install_missing cmake make clang libclang-rt-14-dev pkg-config libyaml-dev
seconds="${1:-60}"
build="${2:-build/fuzz}"
cmake --preset fuzz -B "$build" >/dev/null
cmake --build "$build" -j "$(nproc)" --target fuzzers

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failed=()
targets=(fuzz_text fuzz_check)
for editor in $(sed -n 's/^set(MMG_FILE_EDITORS \(.*\))$/\1/p' CMakeLists.txt); do
  targets+=("fuzz_${editor}_reader")
done
# One target's run; its log and findings stay in $work/<target>, its outcome in status.
fuzz_one() {
  local target="$1"
  mkdir -p "$work/$target/corpus" "$work/$target/found"
  cp fuzz/corpus/"$target"/* "$work/$target/corpus/"
  # -timeout: one input running for 10 s is a hang; -rss_limit_mb: a runaway allocation.
  if "$build/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="$work/$target/found/" "$work/$target/corpus" \
      >"$work/$target/log" 2>&1; then
    echo ok >"$work/$target/status"
  else
    echo failed >"$work/$target/status"
  fi
}
# As many targets at once as the machine has cores: each is one process of one thread.
for target in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$(nproc)" ]; do wait -n || true; done
  echo "== $target: ${seconds} s"
  fuzz_one "$target" &
done
wait
for target in "${targets[@]}"; do
  echo "== $target"
  if [ "$(cat "$work/$target/status" 2>/dev/null)" = ok ]; then
    grep -E '^(Done|stat::number_of_executed_units)' "$work/$target/log" || true
  else
    failed+=("$target")
    # The finding: the sanitizer's report and the input that caused it.
    grep -v '^#' "$work/$target/log" | tail -n 60
    for found in "$work/$target/found"/*; do
      [ -f "$found" ] || continue
      echo "-- $(basename "$found"):"
      head -c 2048 "$found" | od -A d -c | head -n 40
    done
  fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzzing found faults in: ${failed[*]}"
  exit 1
fi
echo "fuzzing: no findings"
