#!/usr/bin/env bash
# Cross-builds the Windows program with its tests (the windows preset) and runs every test under
# Wine: in the Chinese locale, so that the ANSI code page is 936 as on Chinese Windows, and the
# window tests offscreen. The first run builds Qt for Windows (scripts/windows-qt.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
mmg_install_missing "${MMG_WINDOWS_PACKAGES[@]}" "${MMG_WINDOWS_TEST_PACKAGES[@]}"
mmg_chinese_locale
MMG_WINDOWS_QT=$(bash scripts/windows-qt.sh)
MMG_WINDOWS_YAML=$(bash scripts/windows-yaml.sh)
export MMG_WINDOWS_QT MMG_WINDOWS_YAML

cmake --preset windows
cmake --build --preset windows

# The prefix the test preset names, and one wineserver for the whole run, started outside ctest
# with its output detached: a wineserver started by a test keeps the test's output open, and
# ctest then waits for it after every test.
export WINEPREFIX="$PWD/build/windows/wine" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
export LANG=zh_CN.UTF-8 LC_ALL=zh_CN.UTF-8
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver
trap '"$wineserver" -k 2>/dev/null || true' EXIT
sh -c '"$1" -p; "$2" wineboot --init' sh "$wineserver" "$wine" </dev/null >/dev/null 2>&1
# Wine now and then fails to start a program at all (no output, a failure in a hundredth of a
# second, and the same test passing on every run after): such a test is run once more.
ctest --preset windows --repeat until-pass:2
