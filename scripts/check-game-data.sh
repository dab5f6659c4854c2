#!/usr/bin/env bash
# The committed game tables are what the generator makes from the pinned minecraft-data: run it
# again and compare byte for byte. Without the npm registry (no network) there is nothing to
# compare against; that is said, not failed.
set -euo pipefail
cd "$(dirname "$0")/.."
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
if ! command -v npm >/dev/null || ! (cd "$work" && npm pack --silent minecraft-data@3.119.0 >/dev/null 2>&1); then
  echo "check-game-data: the npm registry cannot be reached; the tables were not compared"
  exit 0
fi
python3 scripts/gen-game-data.py "$work"/minecraft-data-3.119.0.tgz --output "$work/table.cpp"
if ! cmp -s "$work/table.cpp" src/core/game_data_table.cpp; then
  echo "check-game-data: src/core/game_data_table.cpp differs from what scripts/gen-game-data.py makes" >&2
  exit 1
fi
echo "check-game-data: the committed tables are the generator's, byte for byte"
