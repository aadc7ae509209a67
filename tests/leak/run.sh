#!/usr/bin/env bash
# Leak check in a real JVM: builds the library in build-leak/, then decodes
# every report type 100,000 times (and composes every request) while sampling
# the process's resident memory. Fails when it keeps growing after the
# warm-up.
#
#   bench/leak_check.sh [rounds] [warm-up rounds] [sample every] [limit MiB]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install_deps.sh"

build="$root/build-leak"
(cd "$root" && cmake --preset leak >/dev/null && cmake --build --preset leak)

classes="$build/leak-classes"
rm -rf "$classes"
mkdir -p "$classes"
javac -nowarn -d "$classes" "$root"/java/WYNreport.java "$root"/java/WYNservlet.java \
  "$root"/java/WYNconnect.java "$root"/bench/leak/*.java

# Run where there is no logs/ directory: no trace file, as in production
# with tracing off.
run_dir="$(mktemp -d)"
trap 'rm -rf "$run_dir"' EXIT
cd "$run_dir"
# A fixed, pre-touched heap and the serial collector: the Java heap's
# resident size is reached up front and stays put.
java -Xms64m -Xmx64m -XX:+AlwaysPreTouch -XX:+UseSerialGC -Xss1m \
  -Djava.library.path="$build" -cp "$classes" LeakCheck "$@"
