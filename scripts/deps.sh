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

MMG_BUILD_PACKAGES=(cmake make g++ pkg-config qt6-base-dev libgl-dev libyaml-dev fonts-wqy-microhei qt6-translations-l10n)
# The file tests: access lists (setfacl, getfacl), a FAT image mounted through FUSE; strace for
# the tests that kill a rewrite at a chosen system call. The server's YAML library and a Java to
# run it: what the server loads from the files is the reference.
MMG_TEST_PACKAGES=(libgtest-dev googletest acl fusefat dosfstools strace default-jdk-headless
  libyaml-snake-java)
# The Windows build (scripts/windows-qt.sh installs what building Qt needs; the build configures
# GoogleTest from its source) and its tests under Wine: the CJK font that offscreen windows are
# drawn with, and the locales, for the Chinese one that gives Wine the code page 936.
MMG_WINDOWS_PACKAGES=(cmake ninja-build g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 zip
  qt6-translations-l10n googletest)
MMG_WINDOWS_TEST_PACKAGES=(wine64 locales fonts-wqy-microhei)
# The format check and clang-tidy, of one version: another formats and finds differently.
MMG_CHECK_PACKAGES=(clang-format-14 clang-tidy-14)

# The locale zh_CN.UTF-8, generated when missing, so that Wine's ANSI code page is 936.
mmg_chinese_locale() {
  locale -a 2>/dev/null | grep -qi '^zh_CN\.utf-\?8$' && return 0
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo sed -i 's/^# *zh_CN.UTF-8 UTF-8/zh_CN.UTF-8 UTF-8/' /etc/locale.gen
  grep -q '^zh_CN.UTF-8 UTF-8' /etc/locale.gen || echo 'zh_CN.UTF-8 UTF-8' | $sudo tee -a /etc/locale.gen >/dev/null
  $sudo locale-gen >/dev/null
}
