# shellcheck shell=bash disable=SC2034
# (The package lists are used by the scripts that source this file.)
# Installs the Debian packages that building, running and testing need, when any is missing.
# Sourced by the scripts: start.sh installs the build packages only, test.sh those and the tests'.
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

# Building the program and mobforge-check, and running them: Ninja (start.sh's build: it compiles
# the layers side by side, where make waits for each library), Qt 6 Widgets (whose CMake files want
# OpenGL's headers), libyaml for the folder check, a CJK font and Qt's own dialogs in Chinese.
MMG_BUILD_PACKAGES=(cmake make ninja-build g++ pkg-config qt6-base-dev libgl-dev libyaml-dev
  fonts-wqy-microhei qt6-translations-l10n)
# Only for the tests (test.sh), never for start.sh: GoogleTest; for the file tests access lists
# (setfacl, getfacl), a FAT image mounted through FUSE, and strace for the tests that kill a
# rewrite at a chosen system call; the server's YAML library and a Java to run it: what the server
# loads from the files is the reference.
MMG_TEST_PACKAGES=(libgtest-dev googletest acl fusefat dosfstools strace default-jdk-headless
  libyaml-snake-java)
# The Windows build (scripts/windows-qt.sh installs what building Qt needs; the build configures
# GoogleTest from its source) and its tests under Wine: the CJK font that offscreen windows are
# drawn with, and the locales, for the Chinese one that gives Wine the code page 936.
MMG_WINDOWS_PACKAGES=(cmake ninja-build g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 zip
  qt6-translations-l10n googletest)
MMG_WINDOWS_TEST_PACKAGES=(wine64 locales fonts-wqy-microhei)
# The pictures of the windows in docs/images (scripts/render-windows.sh): a display of its own for
# the windows, and ImageMagick to compress the pictures.
MMG_PICTURE_PACKAGES=(xvfb imagemagick)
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
