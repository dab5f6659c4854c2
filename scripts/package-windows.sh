#!/usr/bin/env bash
# Builds dist/mobforge-windows-x64.zip: one folder mobforge/ holding mobforge.exe and everything
# it loads, and the console command mobforge-check.exe (a file of its own), nothing else.
# Cross-built with MinGW-w64 against Qt and libyaml built for Windows once, in a cache outside the
# checkout (scripts/windows-qt.sh, the first time about 7 minutes on 15 cores;
# scripts/windows-yaml.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
mmg_install_missing "${MMG_WINDOWS_PACKAGES[@]}"
MMG_WINDOWS_QT=$(bash scripts/windows-qt.sh)
MMG_WINDOWS_YAML=$(bash scripts/windows-yaml.sh)
export MMG_WINDOWS_QT MMG_WINDOWS_YAML

cmake --preset windows >/dev/null
cmake --build --preset windows --target mobforge mobforge-check

# The same bytes from the same sources: one time for every file (strip writes it into the headers
# too), sorted names, no extra fields.
SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct 2>/dev/null || echo 0)}
export SOURCE_DATE_EPOCH

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
cmake --install build/windows --prefix "$stage/mobforge" >/dev/null
find "$stage" \( -name '*.exe' -o -name '*.dll' \) -exec x86_64-w64-mingw32-strip --strip-unneeded {} +

# Exactly these files: a file more or less means the package is not what was tested.
expected="mobforge/Qt6Core.dll
mobforge/Qt6Gui.dll
mobforge/Qt6Widgets.dll
mobforge/libgcc_s_seh-1.dll
mobforge/libstdc++-6.dll
mobforge/libwinpthread-1.dll
mobforge/mobforge-check.exe
mobforge/mobforge.exe
mobforge/platforms/qwindows.dll
mobforge/styles/qwindowsvistastyle.dll
mobforge/translations/qtbase_zh_CN.qm"
actual=$(cd "$stage" && find mobforge -type f | LC_ALL=C sort)
if [ "$actual" != "$expected" ]; then
  echo "package-windows: unexpected contents:" >&2
  diff <(echo "$expected") <(echo "$actual") >&2 || true
  exit 1
fi

mkdir -p dist
zip_file="$PWD/dist/mobforge-windows-x64.zip"
rm -f "$zip_file"
find "$stage/mobforge" -exec touch -d "@$SOURCE_DATE_EPOCH" {} +
(cd "$stage" && { echo mobforge; find mobforge -mindepth 1 | LC_ALL=C sort; } | zip -q -X -9 "$zip_file" -@)
echo "$zip_file ($(du -h "$zip_file" | cut -f1))"
