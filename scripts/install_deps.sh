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
#
# When another package manager holds the package lock (unattended upgrades
# on a freshly booted machine), it waits for it, up to WYN_APT_LOCK_TIMEOUT
# seconds (default 300), and then names the process that holds it.
#
# On a machine without apt-get it installs nothing: it checks that the build
# tools are on the PATH and names those that are not.
set -euo pipefail

build=(cmake make g++ openjdk-17-jdk-headless)
web=(libtomcat10-embed-java chromium chromium-driver)
win=(g++-mingw-w64-i686 binutils-mingw-w64-i686 g++-mingw-w64-x86-64 binutils-mingw-w64-x86-64
     wine64)
test=(clang libclang-rt-14-dev llvm-14 libgtest-dev libgmock-dev libbenchmark-dev junit5
      g++-multilib qemu-user valgrind python3 dpkg-dev curl xxd unzip man-db lintian tomcat10
      maven libmaven-install-plugin-java libmaven-compiler-plugin-java
      libmaven-resources-plugin-java libmaven-war-plugin-java)

lock_timeout="${WYN_APT_LOCK_TIMEOUT:-300}"
# The locks of dpkg and apt; tests point this at files of their own.
read -r -a locks <<< "${WYN_APT_LOCKS:-/var/lib/dpkg/lock-frontend /var/lib/dpkg/lock /var/lib/apt/lists/lock /var/cache/apt/archives/lock}"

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
[ ${#missing[@]} -gt 0 ] || exit 0
# One name may come from two groups.
mapfile -t missing < <(printf '%s\n' "${missing[@]}" | sort -u)

if ! command -v apt-get >/dev/null 2>&1; then
  # Not Debian: what the build runs must be on the PATH already.
  absent=()
  command -v cmake >/dev/null || absent+=("cmake (3.21 or later)")
  command -v make >/dev/null || absent+=("make")
  command -v c++ >/dev/null || command -v g++ >/dev/null || command -v clang++ >/dev/null ||
    absent+=("a C++17 compiler (c++, g++ or clang++)")
  for tool in java javac jar; do
    command -v "$tool" >/dev/null || absent+=("$tool (a JDK, 11 or later)")
  done
  extra=()
  for group in "$@"; do
    case "$group" in
      build|demo) ;;
      web) [ -f /usr/share/java/tomcat10-embed-core.jar ] ||
             absent+=("Tomcat 10.1's embedded jars (/usr/share/java/tomcat10-embed-core.jar)") ;;
      *) extra+=("$group") ;;
    esac
  done
  if [ ${#absent[@]} -gt 0 ]; then
    echo "install_deps: there is no apt-get here to install them, and these are missing:" >&2
    printf '  %s\n' "${absent[@]}" >&2
    echo "install_deps: install them with this system's package manager and run again" >&2
    exit 1
  fi
  if [ ${#extra[@]} -gt 0 ]; then
    echo "install_deps: there is no apt-get here; the group(s) ${extra[*]} need these Debian packages," \
         "or what this system calls them: ${missing[*]}" >&2
    exit 1
  fi
  echo "install_deps: no apt-get here; using the compiler, CMake and JDK on the PATH"
  exit 0
fi

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO=sudo

# The process that holds a lock on FILE, as "PID (command line)", from the
# kernel's table of locks (dpkg and apt take fcntl locks, flock(1) flock
# locks: /proc/locks lists both).
holder() {
  local inode pid
  inode="$(stat -c %i "$1" 2>/dev/null)" || return 1
  pid="$(awk -v ino="$inode" '{n = split($0, f, " "); for (i = 1; i <= n; i++)
           if (f[i] ~ /^[0-9a-f]+:[0-9a-f]+:[0-9]+$/) { split(f[i], d, ":"); if (d[3] == ino) { print f[i - 1]; exit } } }' \
         /proc/locks 2>/dev/null)"
  [ -n "$pid" ] || return 1
  if [ -r "/proc/$pid/cmdline" ]; then
    printf '%s (%s)\n' "$pid" "$(tr '\0' ' ' < "/proc/$pid/cmdline" | sed 's/ $//')"
  else
    printf '%s (gone: a process it started still has the lock)\n' "$pid"
  fi
}
# The first lock that is held, and its holder: "FILE, held by process ...".
held() {
  local lock who
  for lock in "${locks[@]}"; do
    if who="$(holder "$lock")"; then printf '%s, held by process %s\n' "$lock" "$who"; return 0; fi
  done
  return 1
}

deadline=$((SECONDS + lock_timeout))
wait_for_locks() {
  local what said=-1
  while what="$(held)"; do
    if [ "$SECONDS" -ge "$deadline" ]; then
      echo "install_deps: gave up after ${lock_timeout} s (WYN_APT_LOCK_TIMEOUT): $what." >&2
      echo "install_deps: let that process finish, or stop it, and run scripts/install_deps.sh again" >&2
      return 1
    fi
    if [ "$said" -lt 0 ] || [ $((SECONDS - said)) -ge 30 ]; then
      echo "install_deps: waiting for another package manager: $what" \
           "(up to $((deadline - SECONDS)) s more)" >&2
      said=$SECONDS
    fi
    sleep 1
  done
}

# apt-get once the locks are free; again when another process took one in between.
apt_get() {
  local rc
  while :; do
    wait_for_locks || return 1
    rc=0
    $SUDO env DEBIAN_FRONTEND=noninteractive \
      apt-get -o DPkg::Lock::Timeout=$((deadline > SECONDS ? deadline - SECONDS : 1)) "$@" || rc=$?
    [ "$rc" -ne 0 ] || return 0
    held >/dev/null && [ "$SECONDS" -lt "$deadline" ] || return "$rc"
  done
}

echo "Installing: ${missing[*]}"
apt_get update -qq
apt_get install -y -qq "${missing[@]}" >/dev/null
