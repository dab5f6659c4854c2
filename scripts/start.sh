#!/usr/bin/env bash
# Builds the program and the folder check's command (mobforge-check, beside it), optimised, and
# starts the program. Installs only what building and running need; the tests' packages are
# test.sh's.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
mmg_install_missing "${MMG_BUILD_PACKAGES[@]}"
cmake --preset release >/dev/null
cmake --build --preset release --target mobforge mobforge-check
app="$PWD/build/release/src/app"

# This script used to build the debug preset, whose program kept its files in build/dev: they are
# copied over once, so that the user finds them where the program now looks.
earlier="$PWD/build/dev/src/app"
if [ ! -e "$app/MythicMobs" ] && [ -d "$earlier/MythicMobs" ]; then
  cp -a "$earlier/MythicMobs" "$app/"
  [ -f "$earlier/mobforge.ini" ] && [ ! -e "$app/mobforge.ini" ] && cp -a "$earlier/mobforge.ini" "$app/"
  echo "已把 $earlier/MythicMobs 复制到 $app（原文件夹保持不变）。"
  echo "Copied $earlier/MythicMobs to $app (the old folder is left as it was)."
fi

cat <<EOF

程序的 MythicMobs 文件夹（生成的配置文件都在这里，复制到服务器的 plugins 文件夹）：
    $app/MythicMobs
它在 build 文件夹里：删除 build（rm -rf build）会连同你的文件一起删除。把程序装到别处：
    cmake --install build/release --prefix ~/mobforge    然后运行 ~/mobforge/mobforge
The program's MythicMobs folder (every file it writes; copy it into the server's plugins folder):
    $app/MythicMobs
It is inside build: deleting build (rm -rf build) deletes your files with it. To install the
program elsewhere:
    cmake --install build/release --prefix ~/mobforge    then run ~/mobforge/mobforge
mobforge-check (the folder check for a server's command line): $app/mobforge-check

EOF
exec "$app/mobforge" "$@"
