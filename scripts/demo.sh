#!/usr/bin/env bash
# Builds the library and wynjni.jar, and the demo against the jar, then runs
# it: an embedded sample monitoring server on a loopback port, asked for all
# 21 report types through the library's API.
#
#   scripts/demo.sh [--trace] [--html FILE] [--quiet]
#   scripts/demo.sh --web [--port N]
#
# Builds into build-demo/ (WYN_DEMO_BUILD overrides). The demo runs in
# build-demo/demo-run/, where it writes wyn-demo.html (unless --html says
# otherwise) and, with --trace, the trace file logs/WYNjni.trc.
#
# --web runs the sample web front end instead: the WAR in an embedded Tomcat
# on 127.0.0.1:N (default 8080; 0: a port the system picks) with the sample
# monitoring server beside it, in build-demo/web-run/ (trace file
# logs/WYNjni.trc there). It prints one line with the address once the front
# end answers and serves until interrupted; Ctrl-C stops both servers.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${WYN_DEMO_BUILD:-$root/build-demo}"
here="$PWD"

web=0
port=8080
if [ "${1:-}" = "--web" ]; then
  web=1
  shift
  while [ $# -gt 0 ]; do
    case "$1" in
      --port)
        [ $# -gt 1 ] || { echo "demo: --port needs a number" >&2; exit 2; }
        port="$2"
        shift 2 ;;
      *) echo "usage: scripts/demo.sh --web [--port N]" >&2; exit 2 ;;
    esac
  done
fi

bash "$root/scripts/install_deps.sh" "$([ "$web" -eq 1 ] && echo web || echo demo)"

cmake -S "$root" --preset demo -B "$build" >/dev/null
build="$(cd "$build" && pwd)"

if [ "$web" -eq 1 ]; then
  cmake --build "$build" --target WYNjni java_web_war java_web_server -j2
  mkdir -p "$build/web-run"
  cd "$build/web-run"
  # The container's class path holds Tomcat, wynjni.jar, the launcher and the sample server;
  # the WAR holds the web application only. The --add-opens flags are those of Tomcat's own
  # scripts.
  exec java -Djava.library.path="$build" \
    --add-opens=java.base/java.lang=ALL-UNNAMED --add-opens=java.base/java.io=ALL-UNNAMED \
    --add-opens=java.base/java.util=ALL-UNNAMED --add-opens=java.base/java.util.concurrent=ALL-UNNAMED \
    --add-opens=java.rmi/sun.rmi.transport=ALL-UNNAMED \
    -cp "$(cat "$build/java/web_server.classpath")" \
    wyn.webserver.WebServer --war "$build/wyn-web.war" --port "$port"
fi

# The demo is a front end like any other: compiled against wynjni.jar, with the report
# classes it shares with the web front end and the sample server it starts.
cmake --build "$build" --target WYNjni java_demo -j2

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
exec java -Djava.library.path="$build" -cp "$(cat "$build/java/demo.classpath")" wyn.demo.Demo \
  ${args[@]+"${args[@]}"}
