#!/usr/bin/env bash
# Builds the core and its unit tests for 32-bit x86 (int, long and pointers
# of 4 bytes) and runs them under qemu-i386: no record layout may depend on
# the size of a pointer or a long.
#
#   tests/m32/run.sh
#
# GoogleTest comes from the sources in /usr/src/googletest, built -m32 into
# the build directory: the distribution ships 64-bit libraries only.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
"$root/scripts/install_deps.sh"

build="$root/build-m32"
toolchain="$root/tests/m32/toolchain-m32.cmake"
gtest_prefix="$build/googletest"

if [ ! -f "$gtest_prefix/lib/libgtest.a" ]; then
  cmake -S /usr/src/googletest -B "$build/googletest-build" \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$gtest_prefix" -DCMAKE_INSTALL_LIBDIR=lib \
    -DBUILD_GMOCK=ON -Dgtest_disable_pthreads=OFF >/dev/null
  cmake --build "$build/googletest-build" -j2
  cmake --install "$build/googletest-build" >/dev/null
fi

# The m32 preset finds GoogleTest at $gtest_prefix.
cd "$root"
cmake --preset m32 >/dev/null
cmake --build --preset m32

binary="$build/wyn/unit_tests"
# Byte 4 of an ELF header is its class: 1 for 32-bit programs.
if [ "$(od -An -tx1 -j4 -N1 "$binary" | tr -d ' ')" != "01" ]; then
  echo "$binary is not a 32-bit program" >&2
  exit 1
fi
qemu-i386 "$binary" --gtest_brief=1
