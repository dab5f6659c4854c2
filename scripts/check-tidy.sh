#!/usr/bin/env bash
# Runs clang-tidy (Debian's clang-tidy-14) with the checks of .clang-tidy, warnings as errors,
# over the program's own sources: each .cpp under src/ that the ci build compiles for this system,
# with that build's flags (build/ci/compile_commands.json), in parallel. The headers under src/
# are checked where those files include them. The tests, GoogleTest and moc's output are left out.
# Usage: bash scripts/check-tidy.sh [JOBS, default one per core]   (configures ci when not yet)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
mmg_install_missing "${MMG_CHECK_PACKAGES[@]}"
database=build/ci/compile_commands.json
[ -f "$database" ] || cmake --preset ci >/dev/null
jobs="${1:-$(nproc)}"
mapfile -t sources < <(sed -n 's|^ *"file": "\('"$PWD"'/src/[^"]*\.cpp\)",\?$|\1|p' "$database" | sort -u)
[ ${#sources[@]} -gt 0 ] || { echo "tidy: no source of src/ in $database" >&2; exit 1; }
# One clang-tidy per file; each prints its findings at once, without the count of those it hid.
tidy_one() {
  local out status=0
  out=$(clang-tidy-14 -p build/ci --quiet "$1" 2>&1) || status=$?
  out=$(grep -v -E '^[0-9]+ (warnings?|errors?)( and [0-9]+ errors?)? generated\.$' <<<"$out" || true)
  [ -z "$out" ] || printf '%s\n' "$out"
  return "$status"
}
export -f tidy_one
start=$SECONDS
if printf '%s\0' "${sources[@]}" | xargs -0 -n 1 -P "$jobs" bash -c 'tidy_one "$1"' _; then
  echo "tidy: ${#sources[@]} files as .clang-tidy says ($((SECONDS - start)) s, $jobs jobs)"
else
  echo "tidy: findings above (.clang-tidy; the README says what is left out and why)" >&2
  exit 1
fi
