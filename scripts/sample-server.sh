#!/usr/bin/env bash
# Runs the sample monitoring server alone, for developing a front end
# against it, until it is interrupted (Ctrl-C) or terminated.
#
#   scripts/sample-server.sh [--port N] [--quiet]
#
# It listens on 127.0.0.1:N (default: a port the system picks), prints that
# address, then one line per request it answers (not with --quiet). It needs
# only a JDK: the server is plain Java and does not use the library.
# Compiles into build-demo/sample-server-classes (WYN_DEMO_BUILD overrides
# build-demo).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${WYN_DEMO_BUILD:-$root/build-demo}"

bash "$root/scripts/install_deps.sh" demo

classes="$build/sample-server-classes"
rm -rf "$classes"
mkdir -p "$classes"
demo="$root/java/wyn/demo"
javac -encoding UTF-8 -d "$classes" \
  "$demo/SampleServer.java" "$demo/SampleMonitor.java" "$demo/Request.java" "$demo/Record.java"

exec java -cp "$classes" wyn.demo.SampleServer "$@"
