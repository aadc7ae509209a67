#!/usr/bin/env bash
# Cross-builds WYNjni.dll for 32-bit Windows into build-win32/WYNjni.dll.
#   scripts/build_dll.sh            (BUILD_DIR and BUILD_TYPE may override)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${BUILD_DIR:-$root/build-win32}"
build_type="${BUILD_TYPE:-Release}"

if ! command -v i686-w64-mingw32-g++ >/dev/null; then
  echo "build_dll: i686-w64-mingw32-g++ not found; run scripts/install_deps.sh" >&2
  exit 1
fi

cmake -S "$root" -B "$build_dir" \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw-i686.cmake" \
  -DCMAKE_BUILD_TYPE="$build_type" \
  -DWYN_TESTS=OFF -DWYN_TOOLS=OFF -DWYN_FUZZ=OFF -DWYN_BENCH=OFF
cmake --build "$build_dir" --target WYNjni -j2
echo "built $build_dir/WYNjni.dll"
