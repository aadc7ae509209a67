#!/usr/bin/env bash
# The demo as a test: the sample server's own tests (JUnit), the sample
# server run alone as scripts/sample-server.sh runs it, then the demo against
# the real library and wynjni.jar under -Xcheck:jni. Passes when every one of
# the 21 report types gave its expected result, no JNI warning was printed,
# the typed results' times read as instants and durations, and the HTML page
# and the trace file hold what they should.
#
#   tests/demo/run.sh
#
# Environment:
#   WYN_BUILD_DIR  build directory of the library (default: build-demo, the
#                  one scripts/demo.sh uses); configured when new, and the
#                  library, the demo and its tests are brought up to date in
#                  it either way
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
. "$root/tests/lib.sh"
build="${WYN_BUILD_DIR:-$root/build-demo}"
# A JNI checker's line, or any other warning, fails the demo.
warnings="warning|$(wyn_jni_checker)"

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" --preset demo -B "$build" >/dev/null
fi
cmake --build "$build" --target WYNjni java_demo java_demo_tests -j2 >/dev/null
build="$(cd "$build" && pwd)"
# The demo as scripts/demo.sh runs it; the tests with JUnit and the test support besides.
demo_cp="$(cat "$build/java/demo.classpath")"
tests_cp="$(cat "$build/java/demo_tests.classpath")"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/run"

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

# The sample server's own tests, and the client against it through the library.
server_tests() {
  timeout 120 java -Xcheck:jni -XX:+DisplayVMOutputToStderr -Djava.library.path="$build" \
    -cp "$tests_cp" org.junit.platform.console.ConsoleLauncher \
    --select-package wyn.sample --fail-if-no-tests --disable-banner --details=summary \
    > "$work/junit.txt" 2>&1 && ! grep -qE "$(wyn_jni_checker)" "$work/junit.txt" ||
    { cat "$work/junit.txt"; return 1; }
}
check "sample server tests" server_tests

# The report classes' units against the report interfaces' Javadoc, which the test reads from java/.
units_table() {
  timeout 120 java -Dwyn.source="$root" -cp "$tests_cp" org.junit.platform.console.ConsoleLauncher \
    --select-package wyn.table --fail-if-no-tests --disable-banner --details=summary \
    > "$work/units.txt" 2>&1 || { cat "$work/units.txt"; return 1; }
}
check "units of the report tables" units_table

# The sample server alone, started by its script, and the README's first
# Java example, compiled as it stands, run against it: the example asks for
# a report and its next page through the library until the test ends the
# server; timeout ends it in any case.
sample_server_alone() {
  local log="$work/server.txt" pid port
  WYN_DEMO_BUILD="$build" timeout 120 bash "$root/scripts/sample-server.sh" --port 0 \
    > "$log" 2>&1 &
  pid=$!
  port="$(wyn_wait_for_port "$log" 's/^Sample monitoring server listening on 127\.0\.0\.1:\([0-9]*\).*/\1/p' \
    "$pid" 60)"
  if [ -z "$port" ]; then
    echo "  the server did not start:"; cat "$log"; kill "$pid" 2>/dev/null; wait "$pid"; return 1
  fi
  local ok=0
  timeout 120 java -cp "$tests_cp" wyn.demo.ReadmeExample "$root/README.md" "$build/wynjni.jar" "$build" \
    "$port" > "$work/client.txt" 2>&1 || ok=1
  kill -TERM "$pid" 2>/dev/null
  local status=0
  wait "$pid" || status=$?
  cat "$work/client.txt"
  [ "$ok" -eq 0 ] || { echo "  client failed"; cat "$log"; return 1; }
  ! grep -qiE "$warnings" "$work/client.txt" || return 1
  # Terminated, not timed out (124), after answering the client's requests.
  [ "$status" -eq 143 ] || { echo "  server exit status $status"; cat "$log"; return 1; }
  grep -q '^AV_RESPTIME_REP user="alice" location="Frankfurt, DE" url="[^"]*" -> [0-9]* bytes$' "$log" &&
    grep -q '^AV_RESPTIME_REP user="alice" location="Frankfurt, DE" url="[^"]*" continueIdx=11 -> [0-9]* bytes$' "$log" &&
    grep -q '^Sample monitoring server stopped after 2 requests$' "$log" ||
    { echo "  unexpected server output:"; cat "$log"; return 1; }
}
check "sample server alone (scripts/sample-server.sh)" sample_server_alone

# The demo with the library, traced, every JNI call checked.
cd "$work/run"
set +e
timeout 180 java -Xcheck:jni -XX:+DisplayVMOutputToStderr -Djava.library.path="$build" \
  -cp "$demo_cp" wyn.demo.Demo --trace --quiet > "$work/out.txt" 2> "$work/err.txt"
status=$?
set -e

demo_exit() {
  [ "$status" -eq 0 ] || { echo "  demo exit status $status"; cat "$work/out.txt" "$work/err.txt"; return 1; }
}
no_jni_warnings() {
  ! grep -i -E "$warnings" "$work/out.txt" "$work/err.txt"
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
           "result 5 (USER_NOT_FOUND)" "server return code 0: done" \
           "server return code 7: not done: the sample server monitors that URL for the user already"; do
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
short_labels() {
  # The report classes the demo shares with the web front end, labelled for a terminal: no
  # units, and the provider and the version beside what they qualify.
  local page="$work/run/wyn-demo.html"
  grep -qF '<tr><th>Period</th><th>Min</th><th>Avg</th><th>Max</th><th>Samples</th><th>Good</th></tr>' "$page" &&
    grep -qF '<tr><th>Location</th><td>São Paulo, BR (Transit One)</td></tr>' "$page" &&
    grep -qF '<tr><th>Collector</th><td>wyn-sample-01 version 4.2.1</td></tr>' "$page" &&
    ! grep -qE '\((ms|s)\)</th>' "$page"
}
units() {
  # The terminal's values carry their units as people read them: minutes, milliseconds or
  # seconds, percent, and the serviceability report's hundredths of a percent as a percentage.
  local page="$work/run/wyn-demo.html"
  grep -qF '<tr><th>Sample interval</th><td>5 min</td></tr>' "$page" &&
    grep -qF '<tr><th>Report history interval</th><td>30 d</td></tr>' "$page" &&
    grep -qF '<tr><th>Bucket limits</th><td>100 ms / 250 ms / 500 ms / 1.0 s / above</td></tr>' "$page" &&
    grep -qE '<tr><th>Average serviceable time</th><td>[0-9]{1,3}(\.[0-9]{1,2})? %</td></tr>' "$page" &&
    grep -qE '<tr><th>Average availability</th><td>[0-9]{1,3} %</td></tr>' "$page" &&
    grep -qE '<td class="n">[0-9]{1,3}(\.[0-9]{1,2})? %</td>' "$page" &&
    grep -qE '<td class="n">[0-9]+ ms</td>' "$page" &&
    grep -qE '<td class="n">[0-9]+ min( [0-9]+ s)?</td>' "$page" ||
    { grep -E '<tr><th>[^<]*</th><td>[0-9]' "$page" | sort -u | head -20; return 1; }
}
trace_file() {
  local trc="$work/run/logs/WYNjni.trc"
  grep -qF "Trace file: $trc" "$work/out.txt" &&
    grep -qF "Java_WYNservlet_buildWYNRequest Entry: type<21>" "$trc" &&
    grep -qF "ProcessPopPageData Entry: buflen=" "$trc" &&
    grep -qF "WYN Reported status=3 message<FAIL_BAD_CONTIX >" "$trc" &&
    grep -qF "PrintDump Entry" "$trc"
}

times_as_java_time() {
  # The typed results' stamps as instants and ints as durations; each down period's instant
  # is the text the report's table shows.
  local out="$work/out.txt" page="$work/run/wyn-demo.html" at text
  grep -qE '^     response times of the checkout from [0-9-]{10}T[0-9:]{8}Z to [0-9-]{10}T[0-9:]{8}Z \(1440 min\), sampled every 5 min$' "$out" ||
    { grep -A8 '^Times as' "$out"; return 1; }
  grep -qE '^     https://api\.example\.net/v2/status down from [0-9-]{10}T[0-9:]{8}Z for [0-9]+ min' "$out" || return 1
  for at in $(sed -n 's/^     https:[^ ]* down from \([^ ]*\) for .*/\1/p' "$out"); do
    text="$(printf '%s' "$at" | sed 's/T/ /; s/Z$//')"
    grep -qF "<td>$text</td>" "$page" || { echo "  $at: no $text in the page"; return 1; }
  done
}

check "demo exits 0" demo_exit
check "no JNI warnings" no_jni_warnings
check "all 21 report types as expected" every_type_as_expected
check "long reports paged through the continuation index" paged_through_continuation
check "status replies and server return codes" statuses_as_expected
check "HTML page" html_page
check "HTML page with the terminal's short labels" short_labels
check "units with the values" units
check "times as java.time values" times_as_java_time
check "trace file" trace_file

echo "demo: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
