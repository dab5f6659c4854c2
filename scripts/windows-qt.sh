#!/usr/bin/env bash
# Builds Qt 6.4.2 (qtbase) for 64-bit Windows with MinGW-w64, once, into a cache
# outside the checkout, and prints its install prefix as the only line on stdout.
# Later runs with the same options find the cache and only print the prefix.
#
#   prefix=$(scripts/windows-qt.sh)
#
# MOBFORGE_CACHE overrides the cache root (default /var/cache/mobforge).
set -euo pipefail

# Everything but the final prefix goes to stderr, so callers can capture stdout.
exec 3>&1 1>&2

QT_VERSION=6.4.2
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
toolchain_src="$here/../cmake/mingw-w64-x86_64.cmake"
[ -f "$toolchain_src" ] || { echo "windows-qt: missing $toolchain_src" >&2; exit 1; }

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"

apt_updated=0
apt_update_once() {
  [ "$apt_updated" -eq 1 ] && return 0
  $sudo apt-get update -qq
  apt_updated=1
}

install_missing() {
  local missing=() pkg
  for pkg in "$@"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "windows-qt: installing ${missing[*]}"
  apt_update_once
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}" >/dev/null
}

# qt6-base-dev carries the CMake packages of the host tools (Qt6CoreTools, Qt6WidgetsTools...).
install_missing g++-mingw-w64-x86-64-posix qt6-base-dev-tools qt6-base-dev ninja-build cmake dpkg-dev

# The host moc/uic/rcc must be the same Qt release as the one cross-built here.
host_qt=$(dpkg-query -W -f='${source:Version}' qt6-base-dev-tools)
case "$host_qt" in
  "$QT_VERSION"+*|"$QT_VERSION"-*) ;;
  *) echo "windows-qt: host Qt tools are $host_qt, need $QT_VERSION" >&2; exit 1 ;;
esac

cache_root=${MOBFORGE_CACHE:-/var/cache/mobforge}
if [ -z "${MOBFORGE_CACHE:-}" ] && ! mkdir -p "$cache_root" 2>/dev/null; then
  cache_root=${XDG_CACHE_HOME:-$HOME/.cache}/mobforge
fi
mkdir -p "$cache_root"

# What makes two builds interchangeable: the configure options, the toolchain and
# the exact Debian source. The install prefix itself is left out since it derives from this.
qt_options=(
  -G Ninja
  -DCMAKE_BUILD_TYPE=Release
  -DBUILD_SHARED_LIBS=ON
  -DQT_HOST_PATH=/usr
  -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
  -DQT_BUILD_EXAMPLES=OFF
  -DQT_BUILD_TESTS=OFF
  -DQT_BUILD_BENCHMARKS=OFF
  -DFEATURE_gui=ON
  -DFEATURE_widgets=ON
  -DFEATURE_testlib=ON
  # Debian's tarball drops src/3rdparty/wintab, which tablet events need.
  -DFEATURE_tabletevent=OFF
  -DFEATURE_sql=OFF
  -DFEATURE_network=OFF
  -DFEATURE_dbus=OFF
  -DFEATURE_printsupport=OFF
  -DFEATURE_concurrent=OFF
  -DFEATURE_xml=OFF
  # OpenGL stays at its default (dynamic): turning it off breaks qwindows.dll in 6.4.2.
)
key=$( { printf '%s\n' "$host_qt" "${qt_options[@]}"; cat "$toolchain_src"; } | sha256sum | cut -c1-12)
cache="$cache_root/qt-$QT_VERSION-mingw64-$key"
prefix="$cache/prefix"
stamp="$cache/installed.stamp"
log="$cache/build.log"

have_cache() { [ -f "$stamp" ] && [ -x "$prefix/bin/qt-cmake" ]; }

if have_cache; then
  echo "$prefix" >&3
  exit 0
fi

mkdir -p "$cache"
# Two callers at once would otherwise build into the same folder.
exec 9>"$cache/lock"
flock 9
if have_cache; then
  echo "$prefix" >&3
  exit 0
fi

fail() {
  echo "windows-qt: $1 failed; last lines of $log:" >&2
  tail -n 60 "$log" >&2 || true
  exit 1
}

# apt-get source needs a deb-src entry: scripts/deb-src.sh derives one when there is none.
source "$here/deb-src.sh"
mmg_ensure_deb_src windows-qt
apt_update_once

# Leftovers of an interrupted build are never reused.
rm -rf "$cache"/build.* "$prefix" "$stamp"
work=$(mktemp -d "$cache/build.XXXXXX")
: >"$log"
# Qt records the toolchain path in its own qt.toolchain.cmake, so point it at a copy
# that lives as long as the prefix rather than at this checkout.
cp "$toolchain_src" "$cache/mingw-w64-x86_64.cmake"

echo "windows-qt: building Qt $QT_VERSION for Windows in $cache (log: $log)"
start=$(date +%s)
(
  cd "$work"
  apt-get source -q "qt6-base=$host_qt"
) >>"$log" 2>&1 || fail "apt-get source qt6-base"
src=$(find "$work" -maxdepth 1 -type d -name 'qt6-base-*' | head -n1)
if [ -z "$src" ] || [ ! -f "$src/CMakeLists.txt" ]; then fail "unpacking qt6-base"; fi

cmake -S "$src" -B "$work/build" "${qt_options[@]}" \
  -DCMAKE_TOOLCHAIN_FILE="$cache/mingw-w64-x86_64.cmake" \
  -DCMAKE_INSTALL_PREFIX="$prefix" >>"$log" 2>&1 || fail "configuring Qt"
cmake --build "$work/build" --parallel "$(nproc)" >>"$log" 2>&1 || fail "building Qt"
cmake --install "$work/build" >>"$log" 2>&1 || fail "installing Qt"

for f in bin/Qt6Core.dll bin/Qt6Gui.dll bin/Qt6Widgets.dll bin/Qt6Test.dll \
  plugins/platforms/qwindows.dll plugins/platforms/qoffscreen.dll \
  plugins/styles/qwindowsvistastyle.dll; do
  [ -f "$prefix/$f" ] || { echo "missing $prefix/$f" >>"$log"; fail "checking the install"; }
done

printf 'qt %s (%s), built %s in %ss\n' "$QT_VERSION" "$host_qt" "$(date -u +%FT%TZ)" \
  "$(($(date +%s) - start))" >"$stamp"
printf '%s\n' "${qt_options[@]}" >>"$stamp"
rm -rf "$work"
echo "windows-qt: done in $(($(date +%s) - start))s"
echo "$prefix" >&3
