# Installs the Debian packages that building, running and testing need, when any is missing.
# Sourced by start.sh and test.sh.
mmg_install_missing() {
  local missing=()
  local pkg
  for pkg in "$@"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq || true
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
}

MMG_BUILD_PACKAGES=(cmake make g++ pkg-config qt6-base-dev libgl-dev fonts-wqy-microhei qt6-translations-l10n)
MMG_TEST_PACKAGES=(libgtest-dev googletest)
