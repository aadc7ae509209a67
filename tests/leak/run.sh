#!/usr/bin/env bash
# Leak check in a real JVM: builds the library and the check in build-leak/,
# then decodes replies of every report type 100,000 times (and composes every
# request) while sampling the process's resident memory. Fails when it keeps
# growing after the warm-up.
#
#   tests/leak/run.sh [rounds] [warm-up rounds] [sample every] [limit MiB]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
"$root/scripts/install_deps.sh"

build="$root/build-leak"
(cd "$root" && cmake --preset leak >/dev/null && cmake --build --preset leak)
class_path="$(cat "$build/java/leak_check.classpath")"

# Run where there is no logs/ directory: no trace file, as in production
# with tracing off.
run_dir="$(mktemp -d)"
trap 'rm -rf "$run_dir"' EXIT
cd "$run_dir"
# A fixed, pre-touched heap and the serial collector: the Java heap's
# resident size is reached up front and stays put.
java -Xms64m -Xmx64m -XX:+AlwaysPreTouch -XX:+UseSerialGC -Xss1m \
  -Djava.library.path="$build" -cp "$class_path" LeakCheck "$@"
