# Cross-compiles for 64-bit Windows with Debian's MinGW-w64.
# Used both to build Qt (scripts/windows-qt.sh) and to build the program against that Qt:
#   cmake -S . -B <build> -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
#         -DCMAKE_PREFIX_PATH=<qt prefix> -DQT_HOST_PATH=/usr
# or <qt prefix>/bin/qt-cmake, which loads a copy of this file by itself.

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

# The posix flavour: the win32 one has no std::thread, std::mutex or std::future.
set(_mingw_triplet x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${_mingw_triplet}-gcc-posix)
set(CMAKE_CXX_COMPILER ${_mingw_triplet}-g++-posix)
set(CMAKE_RC_COMPILER ${_mingw_triplet}-windres)

# Headers, libraries and CMake packages come from the MinGW sysroot and from the
# prefixes given on the command line (the Qt build, for one); programs from the host.
list(APPEND CMAKE_FIND_ROOT_PATH /usr/${_mingw_triplet})
foreach(_mingw_prefix IN LISTS CMAKE_PREFIX_PATH)
  list(APPEND CMAKE_FIND_ROOT_PATH "${_mingw_prefix}")
endforeach()
list(REMOVE_DUPLICATES CMAKE_FIND_ROOT_PATH)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# moc, uic and rcc run on the build machine: Debian's own Qt 6 (qt6-base-dev-tools)
# keeps its CMake packages under the multiarch folder, not under /usr/lib/cmake.
set(QT_HOST_PATH /usr CACHE PATH "Host Qt with moc, uic and rcc")
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake CACHE PATH "CMake packages of the host Qt")

