#!/usr/bin/env bash
# The demo as a test: the sample server's own tests (JUnit), then the demo
# against the real library under -Xcheck:jni. Passes when every one of the 21
# report types gave its expected result, no JNI warning was printed, and the
# HTML page and the trace file hold what they should.
#
#   tests/demo/run.sh
#
# Environment:
#   WYN_BUILD_DIR  build directory of the library (default: build-demo, the
#                  one scripts/demo.sh uses); configured when new, and the
#                  library is brought up to date in it either way
#   JUNIT_JAR      JUnit console launcher (Debian package junit5)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${WYN_BUILD_DIR:-$root/build-demo}"
junit="${JUNIT_JAR:-/usr/share/java/junit-platform-console-standalone.jar}"

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" --preset demo -B "$build" >/dev/null
fi
cmake --build "$build" --target WYNjni -j2 >/dev/null
build="$(cd "$build" && pwd)"
[ -f "$junit" ] || { echo "demo test: $junit missing; run scripts/install_deps.sh" >&2; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/classes" "$work/run"
{ find "$root/java" -name '*.java'; find "$root/tests/demo" -name '*.java'; } > "$work/sources.txt"
javac -encoding UTF-8 -cp "$junit" -d "$work/classes" @"$work/sources.txt"

passed=0
failed=0
check() {  # check NAME COMMAND...
  local name="$1"
  shift
  if "$@"; then
    passed=$((passed + 1))
    echo "ok    $name"
  else
    failed=$((failed + 1))
    echo "FAIL  $name"
  fi
}

# The sample server alone.
server_tests() {
  timeout 120 java -jar "$junit" -cp "$work/classes" --select-class wyn.demo.SampleServerTest \
    --disable-banner --details=summary > "$work/junit.txt" 2>&1 || { cat "$work/junit.txt"; return 1; }
}
check "sample server tests" server_tests

# The demo with the library, traced, every JNI call checked.
cd "$work/run"
set +e
timeout 180 java -Xcheck:jni -XX:+DisplayVMOutputToStderr -Djava.library.path="$build" \
  -cp "$work/classes" WYNdemo --trace --quiet > "$work/out.txt" 2> "$work/err.txt"
status=$?
set -e

demo_exit() {
  [ "$status" -eq 0 ] || { echo "  demo exit status $status"; cat "$work/out.txt" "$work/err.txt"; return 1; }
}
no_jni_warnings() {
  ! grep -i -E "warning|FATAL ERROR in native method" "$work/out.txt" "$work/err.txt"
}
every_type_as_expected() {
  grep -q "every result as expected" "$work/out.txt" || return 1
  local type
  for type in $(seq 1 21); do
    grep -q "^\[$(printf '%2d' "$type")\] " "$work/out.txt" || { echo "  type $type missing"; return 1; }
  done
  ! grep -q "<< expected" "$work/out.txt"
}
paged_through_continuation() {
  grep -q "24 entries in 3 pages" "$work/out.txt"
}
statuses_as_expected() {
  local s
  for s in "result 2 (URL_NOT_FOUND)" "result 3 (FAIL_BAD_CONTIX)" "result 4 (LOC_NOT_FOUND)" \
           "result 5 (USER_NOT_FOUND)" "server return code 7"; do
    grep -qF "$s" "$work/out.txt" || { echo "  no '$s'"; return 1; }
  done
}
html_page() {
  local page="$work/run/wyn-demo.html"
  [ -s "$page" ] || return 1
  # Display URLs keep their breaks; everything else is escaped.
  grep -qF "outdoor<br>/tents/family-size/index.html?ref<br>=homepage&amp;campaign=spring-sale" "$page" &&
    ! grep -qF "&campaign" "$page" &&
    [ "$(grep -c '<h2 ' "$page")" -eq 28 ]
}
trace_file() {
  local trc="$work/run/logs/WYNjni.trc"
  grep -qF "Trace file: $trc" "$work/out.txt" &&
    grep -qF "Java_WYNservlet_buildWYNRequest Entry: type<21>" "$trc" &&
    grep -qF "ProcessPopPageData Entry: buflen=" "$trc" &&
    grep -qF "WYN Reported status=3 message<FAIL_BAD_CONTIX >" "$trc" &&
    grep -qF "PrintDump Entry" "$trc"
}

check "demo exits 0" demo_exit
check "no JNI warnings" no_jni_warnings
check "all 21 report types as expected" every_type_as_expected
check "long reports paged through the continuation index" paged_through_continuation
check "status replies and server return codes" statuses_as_expected
check "HTML page" html_page
check "trace file" trace_file

echo "demo: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
