#!/usr/bin/env bash
# Runs clang-tidy (Debian's clang-tidy-14) with the checks of .clang-tidy, warnings as errors,
# over the program's own sources, in parallel:
# - each .cpp under src/ that the ci build compiles for this system, with that build's flags
#   (build/ci/compile_commands.json);
# - parsed as MinGW compiles them for Windows (x86_64-w64-mingw32, MinGW's C++ library and
#   Windows headers): the Windows-only sources and the shared ones with a Windows branch (_WIN32,
#   Q_OS_WIN). Their flags are the windows build's (build/windows) when it is configured, or
#   can be without building Qt (MMG_WINDOWS_QT and MMG_WINDOWS_YAML set); else, on a machine
#   without Qt for Windows yet, the ci build's flags of a source in the same folder.
# The headers under src/ are checked where those files include them. The tests, GoogleTest and
# moc's output are left out.
# Usage: bash scripts/check-tidy.sh [JOBS, default one per core]
# MMG_TIDY_BUILD and MMG_TIDY_WINDOWS_BUILD name other build folders than build/ci and
# build/windows; both are configured (not built) here.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
mmg_install_missing "${MMG_CHECK_PACKAGES[@]}" g++-mingw-w64-x86-64-posix
build="${MMG_TIDY_BUILD:-build/ci}"
windows_build="${MMG_TIDY_WINDOWS_BUILD:-build/windows}"
database="$build/compile_commands.json"
# Configured each time (a few seconds), so that a source added since is not missed.
cmake --preset ci -B "$build" >/dev/null
jobs="${1:-$(nproc)}"
start=$SECONDS

# The files of src/ that a compile database names.
sources_of() {
  sed -n 's|^ *"file": "\('"$PWD"'/src/[^"]*\.cpp\)",\?$|\1|p' "$1" | LC_ALL=C sort -u
}
mapfile -t sources < <(sources_of "$database")
[ ${#sources[@]} -gt 0 ] || { echo "tidy: no source of src/ in $database" >&2; exit 1; }
mapfile -t windows_branch < <(grep -l -E '\b(_WIN32|Q_OS_WIN)\b' "${sources[@]}" || true)

# The windows build's database, configured here when that needs no build of Qt: the folder is
# configured already, or MMG_WINDOWS_QT and MMG_WINDOWS_YAML name the prefixes.
windows_database=""
if [ -f "$windows_build/CMakeCache.txt" ]; then
  configure=(cmake -B "$windows_build")
elif [ -n "${MMG_WINDOWS_QT:-}" ] && [ -n "${MMG_WINDOWS_YAML:-}" ]; then
  configure=(cmake --preset windows -B "$windows_build")
else
  configure=()
fi
if [ ${#configure[@]} -gt 0 ]; then
  if "${configure[@]}" -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null 2>&1; then
    windows_database=$windows_build
  else
    echo "tidy: $windows_build does not configure; the Windows sources get the ci build's flags" >&2
  fi
fi
if [ -n "$windows_database" ]; then
  mapfile -t windows_only < <(comm -13 <(printf '%s\n' "${sources[@]}") \
    <(sources_of "$windows_database/compile_commands.json"))
  windows_flags="the windows build's flags"
else
  # Else the ci database, with an entry for each source of src/ that the ci build leaves out,
  # made from a source of the same folder: the same target's flags.
  mapfile -t windows_only < <(comm -13 <(printf '%s\n' "${sources[@]}") \
    <(find "$PWD/src" -name '*.cpp' | LC_ALL=C sort))
  windows_database=$(mktemp -d)
  trap 'rm -rf "$windows_database"' EXIT
  windows_flags="the ci build's flags"
  entries=""
  for file in "${windows_only[@]}"; do
    sibling=""
    for candidate in "${sources[@]}"; do
      [ "$(dirname "$candidate")" = "$(dirname "$file")" ] && { sibling=$candidate; break; }
    done
    [ -n "$sibling" ] || { echo "tidy: no source of the ci build beside $file" >&2; exit 1; }
    entry=$(grep -B 2 -F "\"file\": \"$sibling\"" "$database" | head -n 3)
    directory=$(sed -n 's|^ *"directory": "\(.*\)",$|\1|p' <<<"$entry")
    command=$(sed -n 's|^ *"command": "\(.*\)",$|\1|p' <<<"$entry")
    entries+=$(printf ',\n{\n  "directory": "%s",\n  "command": "%s",\n  "file": "%s"\n}' \
      "$directory" "${command//"$sibling"/"$file"}" "$file")
  done
  { sed '$d' "$database"; printf '%s\n]\n' "$entries"; } >"$windows_database/compile_commands.json"
fi

# Clang parses for MinGW with MinGW's C++ library and Windows headers, and its own builtin
# headers in place of GCC's (whose intrinsics use GCC's builtins). GCC-only warning options in
# the windows build's flags are not findings.
windows_args=(--extra-arg=--target=x86_64-w64-mingw32 --extra-arg=-Wno-unknown-warning-option)
while read -r dir; do
  windows_args+=("--extra-arg=-isystem$dir")
done < <(x86_64-w64-mingw32-g++-posix -E -x c++ - -v </dev/null 2>&1 |
  sed -n '/^#include <...> search starts here:$/,/^End of search list\.$/s|^ \(/.*\)$|\1|p' |
  grep -v -E '/lib/gcc/[^/]+/[^/]+/include(-fixed)?$')
MMG_TIDY_WINDOWS_ARGS=$(printf '%s\n' "${windows_args[@]}")
export MMG_TIDY_WINDOWS_ARGS

# One clang-tidy per file and pass (a database folder, "windows" or not); each prints its findings
# at once, without the count of those it hid.
tidy_one() {
  local out status=0 extra=()
  [ "$2" = windows ] && mapfile -t extra <<<"$MMG_TIDY_WINDOWS_ARGS"
  out=$(clang-tidy-14 -p "$1" "${extra[@]}" --quiet "$3" 2>&1) || status=$?
  out=$(grep -v -E '^[0-9]+ (warnings?|errors?)( and [0-9]+ errors?)? generated\.$' <<<"$out" || true)
  [ -z "$out" ] || printf '%s\n' "$out"
  return "$status"
}
export -f tidy_one
windows=("${windows_only[@]}" "${windows_branch[@]}")
checked="${#sources[@]} files for this system and ${#windows[@]} for Windows (with $windows_flags)"
# The Windows files first: files_windows.cpp is among the longest, and would otherwise end the
# run alone.
if {
  for file in "${windows[@]}"; do printf '%s\0windows\0%s\0' "$windows_database" "$file"; done
  for file in "${sources[@]}"; do printf '%s\0linux\0%s\0' "$build" "$file"; done
} | xargs -0 -n 3 -P "$jobs" bash -c 'tidy_one "$1" "$2" "$3"' _; then
  echo "tidy: $checked as .clang-tidy says ($((SECONDS - start)) s, $jobs jobs)"
else
  echo "tidy: findings above in $checked ($((SECONDS - start)) s, $jobs jobs; docs/development.md" \
    "says what .clang-tidy leaves out and why)" >&2
  exit 1
fi
