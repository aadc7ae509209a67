#!/usr/bin/env bash
# Cross-builds WYNjni.dll for Windows with MinGW-w64:
#   x86-64 (64-bit JVMs) into build-win64/WYNjni.dll
#   i686 (32-bit JVMs)   into build-win32/WYNjni.dll
#
#   scripts/build_dll.sh [x86_64] [i686]     (no argument: both)
#
# WIN64_BUILD_DIR, WIN32_BUILD_DIR and BUILD_TYPE override the directories
# and the build type (Release).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_type="${BUILD_TYPE:-Release}"

[ $# -eq 0 ] && set -- x86_64 i686
for arch in "$@"; do
  case "$arch" in
    x86_64) preset=win64 build_dir="${WIN64_BUILD_DIR:-$root/build-win64}" ;;
    i686) preset=win32 build_dir="${WIN32_BUILD_DIR:-$root/build-win32}" ;;
    *) echo "build_dll: unknown architecture '$arch' (x86_64, i686)" >&2; exit 2 ;;
  esac
  if ! command -v "$arch-w64-mingw32-g++" >/dev/null; then
    echo "build_dll: $arch-w64-mingw32-g++ not found; run scripts/install_deps.sh win" >&2
    exit 1
  fi
  cmake -S "$root" --preset "$preset" -B "$build_dir" -DCMAKE_BUILD_TYPE="$build_type" >/dev/null
  cmake --build "$build_dir" --target WYNjni -j2
  echo "built $build_dir/WYNjni.dll ($arch)"
done
