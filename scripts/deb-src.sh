# shellcheck shell=bash
# Sourced by the scripts that build Debian sources for Windows (windows-qt.sh, windows-yaml.sh).
#
# mmg_ensure_deb_src NAME: apt-get source needs a deb-src entry; this derives one from the
# machine's own Debian entries (same mirror, suites and components) unless one is already there.
# After adding one it updates the package lists. NAME starts its messages.
mmg_ensure_deb_src() {
  local who=$1 sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  local files=() f
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] && files+=("$f")
  done
  if [ ${#files[@]} -gt 0 ] && grep -qE '^[[:space:]]*deb-src[[:space:]]|^Types:.*deb-src' "${files[@]}"; then
    return 0
  fi
  local codename
  # shellcheck source=/dev/null
  codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
  [ -n "$codename" ] || { echo "$who: no VERSION_CODENAME in /etc/os-release" >&2; exit 1; }

  local deb822="" oneline=""
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    # One paragraph per entry; keep the Debian ones (suite is the release or
    # release-something, component main) with Types switched to deb-src.
    deb822+=$(awk -v rel="$codename" 'BEGIN { RS = ""; ORS = "\n\n" }
      {
        n = split($0, line, "\n"); types = suites = comps = ""; enabled = "yes"; out = ""
        for (i = 1; i <= n; i++) {
          if (line[i] ~ /^#/) continue
          if (line[i] ~ /^Types:/)      { types = line[i]; continue }
          if (line[i] ~ /^Suites:/)     suites = line[i]
          if (line[i] ~ /^Components:/) comps = line[i]
          if (line[i] ~ /^Enabled:/)    enabled = tolower(line[i])
          out = out line[i] "\n"
        }
        if (types !~ /[[:space:]]deb([[:space:]]|$)/ || enabled ~ /no/) next
        if (comps !~ /[[:space:]]main([[:space:]]|$)/) next
        if (suites !~ ("[[:space:]]" rel "(-[a-z]+)?([[:space:]]|$)")) next
        printf "Types: deb-src\n%s\n", out
      }' "$f")$'\n\n'
  done
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    oneline+=$(awk -v rel="$codename" '
      $1 == "deb" {
        i = 2; if ($2 ~ /^\[/) { while (i <= NF && $i !~ /\]$/) i++; i++ }
        suite = $(i + 1); main = 0
        for (j = i + 2; j <= NF; j++) if ($j == "main") main = 1
        if (main && (suite == rel || index(suite, rel "-") == 1)) { sub(/^deb/, "deb-src"); print }
      }' "$f")$'\n'
  done
  if [ -n "${deb822//[[:space:]]/}" ]; then
    echo "$who: adding /etc/apt/sources.list.d/mobforge-deb-src.sources"
    printf '%s\n' "$deb822" | $sudo tee /etc/apt/sources.list.d/mobforge-deb-src.sources >/dev/null
  elif [ -n "${oneline//[[:space:]]/}" ]; then
    echo "$who: adding /etc/apt/sources.list.d/mobforge-deb-src.list"
    printf '%s' "$oneline" | $sudo tee /etc/apt/sources.list.d/mobforge-deb-src.list >/dev/null
  else
    echo "$who: found no Debian $codename entry to derive a deb-src entry from" >&2
    exit 1
  fi
  $sudo apt-get update -qq
}

