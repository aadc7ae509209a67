#!/usr/bin/env bash
# Builds the library and the Java classes, then runs the demo: an embedded
# sample monitoring server on a loopback port, asked for all 21 report types
# through the library.
#
#   scripts/demo.sh [--trace] [--html FILE] [--quiet]
#
# Builds into build-demo/ (WYN_DEMO_BUILD overrides). The demo runs in
# build-demo/demo-run/, where it writes wyn-demo.html (unless --html says
# otherwise) and, with --trace, the trace file logs/WYNjni.trc.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${WYN_DEMO_BUILD:-$root/build-demo}"
here="$PWD"

bash "$root/scripts/install_deps.sh" demo

cmake -S "$root" --preset demo -B "$build" >/dev/null
cmake --build "$build" --target WYNjni -j2

classes="$build/demo-classes"
rm -rf "$classes"
mkdir -p "$classes"
find "$root/java" -name '*.java' > "$build/demo-sources.txt"
javac -encoding UTF-8 -d "$classes" @"$build/demo-sources.txt"

# A relative --html path means relative to where the script was started.
args=()
while [ $# -gt 0 ]; do
  if [ "$1" = "--html" ] && [ $# -gt 1 ]; then
    case "$2" in
      /*) args+=("$1" "$2") ;;
      *) args+=("$1" "$here/$2") ;;
    esac
    shift 2
  else
    args+=("$1")
    shift
  fi
done

run="$build/demo-run"
mkdir -p "$run"
cd "$run"
exec java -Djava.library.path="$build" -cp "$classes" WYNdemo ${args[@]+"${args[@]}"}
