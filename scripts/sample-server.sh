#!/usr/bin/env bash
# Runs the sample monitoring server alone, for developing a front end
# against it, until it is interrupted (Ctrl-C) or terminated.
#
#   scripts/sample-server.sh [--port N] [--quiet]
#
# It listens on 127.0.0.1:N (default: a port the system picks), prints that
# address, then one line per request it answers (not with --quiet). The
# server is plain Java and does not use the library; it is built in
# build-demo/java/sample_server (WYN_DEMO_BUILD overrides build-demo).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${WYN_DEMO_BUILD:-$root/build-demo}"

bash "$root/scripts/install_deps.sh" demo

cmake -S "$root" --preset demo -B "$build" >/dev/null
cmake --build "$build" --target java_sample_server -j2 >/dev/null

exec java -cp "$(cat "$build/java/sample_server.classpath")" wyn.sample.SampleServer "$@"
