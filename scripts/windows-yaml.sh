#!/usr/bin/env bash
# Builds libyaml for 64-bit Windows with MinGW-w64 as a static library, once, into the cache that
# also holds Qt for Windows, and prints its install prefix (include/yaml.h, lib/libyaml.a) as the
# only line on stdout. Later runs with the same options find the cache and only print the prefix.
#
#   prefix=$(scripts/windows-yaml.sh)
#
# The source is Debian's libyaml of the release the Linux build links (libyaml-dev), so both
# programs parse with the same code. MOBFORGE_CACHE overrides the cache root (default
# /var/cache/mobforge).
set -euo pipefail

# Everything but the final prefix goes to stderr, so callers can capture stdout.
exec 3>&1 1>&2

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
toolchain_src="$here/../cmake/mingw-w64-x86_64.cmake"
[ -f "$toolchain_src" ] || { echo "windows-yaml: missing $toolchain_src" >&2; exit 1; }
source "$here/deps.sh"
source "$here/deb-src.sh"

mmg_install_missing gcc-mingw-w64-x86-64-posix ninja-build cmake dpkg-dev libyaml-dev
yaml_version=$(dpkg-query -W -f='${source:Version}' libyaml-dev)

cache_root=${MOBFORGE_CACHE:-/var/cache/mobforge}
if [ -z "${MOBFORGE_CACHE:-}" ] && ! mkdir -p "$cache_root" 2>/dev/null; then
  cache_root=${XDG_CACHE_HOME:-$HOME/.cache}/mobforge
fi
mkdir -p "$cache_root"

# What makes two builds interchangeable: the configure options, the toolchain and the exact
# Debian source.
yaml_options=(
  -G Ninja
  -DCMAKE_BUILD_TYPE=Release
  -DBUILD_SHARED_LIBS=OFF
  -DBUILD_TESTING=OFF
  -DYAML_STATIC_LIB_NAME=yaml
)
key=$( { printf '%s\n' "$yaml_version" "${yaml_options[@]}"; cat "$toolchain_src"; } | sha256sum | cut -c1-12)
cache="$cache_root/libyaml-${yaml_version//[^A-Za-z0-9.+-]/_}-mingw64-$key"
prefix="$cache/prefix"
stamp="$cache/installed.stamp"
log="$cache/build.log"

installed() { [ -f "$prefix/include/yaml.h" ] && [ -f "$prefix/lib/libyaml.a" ]; }
have_cache() { [ -f "$stamp" ] && installed; }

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
  echo "windows-yaml: $1 failed; last lines of $log:" >&2
  tail -n 60 "$log" >&2 || true
  exit 1
}

mmg_ensure_deb_src windows-yaml

# Leftovers of an interrupted build are never reused.
rm -rf "$cache"/build.* "$prefix" "$stamp"
work=$(mktemp -d "$cache/build.XXXXXX")
: >"$log"

echo "windows-yaml: building libyaml $yaml_version for Windows in $cache (log: $log)"
(
  cd "$work"
  apt-get source -q "libyaml=$yaml_version"
) >>"$log" 2>&1 || fail "apt-get source libyaml"
src=$(find "$work" -maxdepth 1 -type d -name 'libyaml-*' | head -n1)
if [ -z "$src" ] || [ ! -f "$src/CMakeLists.txt" ]; then fail "unpacking libyaml"; fi

cmake -S "$src" -B "$work/build" "${yaml_options[@]}" \
  -DCMAKE_TOOLCHAIN_FILE="$toolchain_src" \
  -DCMAKE_INSTALL_PREFIX="$prefix" >>"$log" 2>&1 || fail "configuring libyaml"
cmake --build "$work/build" --parallel "$(nproc)" >>"$log" 2>&1 || fail "building libyaml"
cmake --install "$work/build" >>"$log" 2>&1 || fail "installing libyaml"
installed || { echo "missing $prefix/include/yaml.h or $prefix/lib/libyaml.a" >>"$log"; fail "checking the install"; }

printf 'libyaml %s, built %s\n' "$yaml_version" "$(date -u +%FT%TZ)" >"$stamp"
printf '%s\n' "${yaml_options[@]}" >>"$stamp"
rm -rf "$work"
echo "windows-yaml: done"
echo "$prefix" >&3
