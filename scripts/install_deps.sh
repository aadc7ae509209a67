#!/usr/bin/env bash
# Installs the Debian packages that a task needs, if missing.
#
#   scripts/install_deps.sh [GROUP...]      (no group: everything, as "test")
#
# Groups:
#   build   the library and the Java classes: a compiler, CMake, a JDK
#   demo    build, for the terminal demo
#   web     demo, and Tomcat and Chromium for the web front end and its tests
#   win     the MinGW-w64 cross compilers and Wine for the Windows DLLs
#   test    everything the test command runs
set -euo pipefail

build=(cmake make g++ openjdk-17-jdk-headless)
web=(libtomcat10-embed-java chromium chromium-driver)
win=(g++-mingw-w64-i686 binutils-mingw-w64-i686 g++-mingw-w64-x86-64 binutils-mingw-w64-x86-64
     wine64)
test=(clang libclang-rt-14-dev llvm-14 libgtest-dev libgmock-dev libbenchmark-dev junit5
      g++-multilib qemu-user valgrind python3 dpkg-dev)

[ $# -eq 0 ] && set -- test
packages=()
for group in "$@"; do
  case "$group" in
    build|demo) packages+=("${build[@]}") ;;
    web) packages+=("${build[@]}" "${web[@]}") ;;
    win) packages+=("${build[@]}" "${win[@]}") ;;
    test) packages+=("${build[@]}" "${web[@]}" "${win[@]}" "${test[@]}") ;;
    *) echo "install_deps: unknown group '$group' (build, demo, web, win, test)" >&2; exit 2 ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  # One name may come from two groups.
  mapfile -t missing < <(printf '%s\n' "${missing[@]}" | sort -u)
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO=sudo
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}" >/dev/null
fi
