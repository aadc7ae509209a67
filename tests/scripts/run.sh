#!/usr/bin/env bash
# scripts/install_deps.sh and scripts/demo.sh on machines unlike this one,
# made with a PATH of stand-ins: apt-get and dpkg-query that only record
# what they are asked (nothing is installed), a package lock held by
# by flock(1) on a file of the test's own, and a PATH without apt-get and
# without a build tool.
#
#   tests/scripts/run.sh
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
. "$root/tests/lib.sh"


work="$(mktemp -d)"
holder_pid=""
cleanup() {
  [ -n "$holder_pid" ] && release_lock
  rm -rf "$work"
}
trap cleanup EXIT

# Stand-ins: no package is installed, and apt-get records its arguments and
# exits with $APT_STATUS.
stubs="$work/stubs"
mkdir -p "$stubs"
cat > "$stubs/dpkg-query" <<'EOF'
#!/bin/sh
exit 1
EOF
cat > "$stubs/apt-get" <<'EOF'
#!/bin/sh
echo "apt-get $*" >> "$APT_LOG"
exit "${APT_STATUS:-0}"
EOF
cat > "$stubs/sudo" <<'EOF'
#!/bin/sh
exec "$@"
EOF
chmod +x "$stubs"/*
lock="$work/lock-frontend"
: > "$lock"

# hold_lock SECONDS: flock(1) holds $lock that long, in a process group of its own
# (its command, sleep, shares the lock).
hold_lock() {
  setsid flock "$lock" sleep "$1" &
  holder_pid=$!
  local i
  for ((i = 0; i < 50; i++)); do grep -q " $holder_pid " /proc/locks && return 0; sleep 0.1; done
  echo "  the lock was not taken"; return 1
}
release_lock() {
  kill -- "-$holder_pid" 2>/dev/null
  wait "$holder_pid" 2>/dev/null
  holder_pid=""
  # flock's command may outlive it for a moment, and the lock with it.
  local inode i
  inode="$(stat -c %i "$lock")"
  for ((i = 0; i < 50; i++)); do grep -q ":$inode " /proc/locks || return 0; sleep 0.1; done
}

# install_deps TIMEOUT APT_STATUS: runs it with the stand-ins, output in $work/out.txt.
install_deps() {
  : > "$work/apt.txt"
  local start=$SECONDS
  PATH="$stubs:$PATH" APT_LOG="$work/apt.txt" APT_STATUS="$2" WYN_APT_LOCKS="$lock" \
    WYN_APT_LOCK_TIMEOUT="$1" timeout 60 bash "$root/scripts/install_deps.sh" build > "$work/out.txt" 2>&1
  status=$?
  took=$((SECONDS - start))
}
show() { echo "  exit $status after $took s:"; sed 's/^/  | /' "$work/out.txt" "$work/apt.txt"; }

waits_then_proceeds() {
  hold_lock 3 || return 1
  install_deps 30 0
  release_lock
  [ "$status" -eq 0 ] && [ "$took" -ge 2 ] &&
    grep -q "waiting for another package manager: $lock, held by process [0-9]* (flock $lock sleep 3)" "$work/out.txt" &&
    grep -qx 'apt-get -o DPkg::Lock::Timeout=[0-9]* update -qq' "$work/apt.txt" &&
    grep -q '^apt-get -o DPkg::Lock::Timeout=[0-9]* install -y -qq cmake g++ make openjdk-17-jdk-headless$' "$work/apt.txt" ||
    { show; return 1; }
}
wyn_check "install_deps waits while another process holds the package lock, then installs" waits_then_proceeds

gives_up() {
  hold_lock 30 || return 1
  local pid="$holder_pid"
  install_deps 2 0
  release_lock
  [ "$status" -eq 1 ] && [ "$took" -lt 10 ] && [ ! -s "$work/apt.txt" ] &&
    grep -q "gave up after 2 s (WYN_APT_LOCK_TIMEOUT): $lock, held by process $pid (flock $lock sleep 30)" "$work/out.txt" ||
    { show; return 1; }
}
wyn_check "install_deps gives up after WYN_APT_LOCK_TIMEOUT and names the process holding the lock" gives_up

fails_at_once() {
  install_deps 30 100
  [ "$status" -ne 0 ] && [ "$took" -lt 5 ] && ! grep -q waiting "$work/out.txt" &&
    [ "$(wc -l < "$work/apt.txt")" -eq 1 ] || { show; return 1; }
}
wyn_check "an apt-get failure with no lock held is not waited on or repeated" fails_at_once

# A PATH of everything on this one but the names given.
path_without() {  # path_without DIR NAME...
  local dir="$1" p f
  shift
  mkdir -p "$dir"
  for p in /usr/local/bin /usr/bin /bin; do
    for f in "$p"/*; do
      [ -x "$f" ] && [ ! -e "$dir/${f##*/}" ] && ln -s "$f" "$dir/${f##*/}"
    done
  done
  for f in "$@"; do rm -f "$dir/$f"; done
}
path_without "$work/no-apt" apt-get dpkg-query
path_without "$work/no-apt-no-cmake" apt-get dpkg-query cmake

demo_names_missing_tool() {
  local build="$work/demo-build"
  PATH="$work/no-apt-no-cmake" WYN_DEMO_BUILD="$build" timeout 60 bash "$root/scripts/demo.sh" \
    > "$work/out.txt" 2>&1
  status=$?
  took=0
  : > "$work/apt.txt"
  [ "$status" -eq 1 ] && grep -q 'no apt-get here' "$work/out.txt" &&
    grep -qx '  cmake (3.21 or later)' "$work/out.txt" && ! grep -q 'javac\|make$\|compiler' "$work/out.txt" &&
    [ ! -e "$build" ] || { show; return 1; }
}
wyn_check "demo.sh without apt-get and without cmake names cmake, and builds nothing" demo_names_missing_tool

uses_tools_on_path() {
  PATH="$work/no-apt" timeout 60 bash "$root/scripts/install_deps.sh" demo > "$work/out.txt" 2>&1
  status=$?
  took=0
  : > "$work/apt.txt"
  [ "$status" -eq 0 ] && grep -q 'using the compiler, CMake and JDK on the PATH' "$work/out.txt" || { show; return 1; }
}
wyn_check "without apt-get but with every build tool, install_deps lets the build go on" uses_tools_on_path

echo "scripts: $wyn_passed passed, $wyn_failed failed"
[ "$wyn_failed" -eq 0 ]
