#!/usr/bin/env bash
# Builds libWYNjni and wynjni.jar (with its sources and Javadoc jars), and
# the JVM tests against the jar, and runs them in real JVMs under
# -Xcheck:jni: once on the default JDK 17 and once on JDK 25 when it is
# installed, and the tests of replies read in place once more on JDK 17
# without the checker. The tests use the jar as a front end would, the
# API's from a named package; some check the jar itself (wyn.jar,
# wyn.version and wyn.buildDir tell them where it is and what it should
# say). The JDK 25 run adds the tests that need a newer JDK than the jar's
# floor (tests/jvm/jdk25: virtual threads through one client against the
# sample server), compiled there with JDK 25's javac.
#
# Any output of the JNI checker fails the run, as does any failed test.
# HotSpot prints -Xcheck:jni warnings on standard output, so both streams
# are captured and searched. Child JVMs that the tests start check their own
# output the same way (TestChildJvm).
#
# Environment:
#   WYN_BUILD_DIR     build directory (default: build-jvm, configured with the
#                     jvm preset); an existing one is built as it is
#   WYN_JDK17_HOME    the default JDK (default: the JDK of javac on PATH)
#   WYN_JDK25_HOME    JDK 25 (default: /usr/lib/jvm/temurin-25-jdk-amd64)
#   WYN_REQUIRE_JDK25 1: fail when JDK 25 is missing instead of skipping it
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
. "$ROOT/tests/lib.sh"
DEFAULT_BUILD_DIR="$ROOT/build-jvm"
BUILD_DIR="${WYN_BUILD_DIR:-$DEFAULT_BUILD_DIR}"
JDK17_HOME="$(wyn_jdk17_home)"
JDK25_HOME="$(wyn_jdk25_home)"
# What the JNI checker prints.
JNI_CHECKER="$(wyn_jni_checker)"

echo "=== Building libWYNjni, wynjni.jar and the tests in $BUILD_DIR"
if [ "$BUILD_DIR" = "$DEFAULT_BUILD_DIR" ] || [ ! -f "$BUILD_DIR/CMakeCache.txt" ]; then
  cmake -S "$ROOT" --preset jvm -B "$BUILD_DIR" >/dev/null
fi
cmake --build "$BUILD_DIR" --target WYNjni wynjni_jar wynjni_docs reuse_on_close wyn_fail_malloc \
  java_jvm_tests java_sample_server -j2
[ -f "$BUILD_DIR/libWYNjni.so" ] || { echo "run.sh: $BUILD_DIR/libWYNjni.so was not built" >&2; exit 2; }
BUILD_DIR="$(cd "$BUILD_DIR" && pwd)"  # the tests run elsewhere
JAR="$BUILD_DIR/wynjni.jar"
[ -f "$JAR" ] || { echo "run.sh: $JAR was not built" >&2; exit 2; }
VERSION="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$BUILD_DIR/CMakeCache.txt")"
# An allocator that refuses one size, preloaded into a child JVM (HeapJvmTest).
FAIL_MALLOC="$BUILD_DIR/libwyn_fail_malloc.so"
# The tests against the jar, with JUnit and the test support (and tests/data in it).
CLASSES="$BUILD_DIR/java/jvm_tests"
CLASS_PATH="$(cat "$BUILD_DIR/java/jvm_tests.classpath")"

declare -a SUMMARY=()
FAILED=0

# The tests of replies read where the VM keeps them, with threads writing
# them: run once more without the JNI checker, which hands the library
# copies of the arrays it would read in place.
IN_PLACE_TESTS=(InPlaceJvmTest ApiDecodeJvmTest ReplyCopyJvmTest ConcurrencyJvmTest)

# run_tests NAME JAVA_HOME [CLASS...]: one launcher run in an empty working
# directory (no logs directory there, so the main JVM writes no trace
# file): every test under -Xcheck:jni, or the classes named without it.
# EXTRA_CLASSES, when set, holds further test classes (and EXTRA_PATH what
# they need besides) for the run of every test.
run_tests() {
  local name="$1" home="$2"
  shift 2
  local work="$BUILD_DIR/jvm-run-$name" log="$BUILD_DIR/jvm-tests-$name.log"
  local class_path="$CLASS_PATH" scan="$CLASSES"
  if [ -n "${EXTRA_CLASSES:-}" ]; then
    class_path="$EXTRA_CLASSES:$EXTRA_PATH:$CLASS_PATH"
    scan="$CLASSES:$EXTRA_CLASSES"
  fi
  local check=(-Xcheck:jni) select=(--scan-class-path "$scan")
  if [ "$#" -gt 0 ]; then
    check=()
    select=()
    for class in "$@"; do select+=(--select-class "$class"); done
  fi
  rm -rf "$work"
  mkdir -p "$work"
  echo "=== JVM tests on $name: $("$home/bin/java" -version 2>&1 | head -n 1)"
  set +e
  (cd "$work" && "$home/bin/java" "${check[@]}" --enable-native-access=ALL-UNNAMED \
      -Djava.library.path="$BUILD_DIR" -Dwyn.jar="$JAR" -Dwyn.version="$VERSION" \
      -Dwyn.buildDir="$BUILD_DIR" -Dwyn.failMalloc="$FAIL_MALLOC" -cp "$class_path" \
      org.junit.platform.console.ConsoleLauncher --disable-banner --disable-ansi-colors \
      --details=tree --details-theme=ascii --fail-if-no-tests "${select[@]}") 2>&1 | tee "$log"
  local rc=${PIPESTATUS[0]}
  set -e
  local verdict="passed"
  if [ "$rc" -ne 0 ]; then
    verdict="FAILED (launcher exit code $rc)"
    FAILED=1
  fi
  if grep -qiE "$JNI_CHECKER" "$log"; then
    echo "--- JNI checker output on $name:"
    grep -niE -A3 "$JNI_CHECKER" "$log" | head -n 60
    verdict="$verdict; JNI CHECKER OUTPUT ($(grep -ciE "$JNI_CHECKER" "$log") lines)"
    FAILED=1
  fi
  for crash in "$work"/hs_err_pid*.log; do
    [ -e "$crash" ] || continue
    echo "--- JVM crash report $crash:"
    head -n 40 "$crash"
    verdict="$verdict; JVM CRASHED"
    FAILED=1
  done
  local counts
  counts="$(grep -E '^\[ *[0-9]+ tests (successful|failed|aborted)' "$log" | tr -s ' ' | tr '\n' ' ')"
  SUMMARY+=("$name: $verdict -- $counts")
}

run_tests "jdk17" "$JDK17_HOME"
run_tests "jdk17-unchecked" "$JDK17_HOME" "${IN_PLACE_TESTS[@]}"
if [ -x "$JDK25_HOME/bin/java" ]; then
  # The tests of JDK 25's own API, compiled for it beside the others.
  EXTRA_CLASSES="$BUILD_DIR/java/jvm_tests_jdk25"
  EXTRA_PATH="$BUILD_DIR/java/sample_server"
  rm -rf "$EXTRA_CLASSES"
  mkdir -p "$EXTRA_CLASSES"
  echo "=== Compiling tests/jvm/jdk25 with $("$JDK25_HOME/bin/javac" -version 2>&1)"
  if "$JDK25_HOME/bin/javac" --release 25 -Xlint:all -Werror -d "$EXTRA_CLASSES" \
      -cp "$EXTRA_PATH:$CLASS_PATH" "$ROOT"/tests/jvm/jdk25/*.java; then
    run_tests "jdk25" "$JDK25_HOME"
  else
    SUMMARY+=("jdk25: FAILED, tests/jvm/jdk25 does not compile")
    FAILED=1
  fi
  unset EXTRA_CLASSES EXTRA_PATH
else
  echo "!!! ================================================================" >&2
  echo "!!! JDK 25 NOT FOUND at $JDK25_HOME: the JDK 25 run is SKIPPED" >&2
  echo "!!! ================================================================" >&2
  SUMMARY+=("jdk25: SKIPPED, not installed at $JDK25_HOME")
  [ "${WYN_REQUIRE_JDK25:-0}" = "1" ] && FAILED=1
fi

echo "=== Summary"
printf '  %s\n' "${SUMMARY[@]}"
exit "$FAILED"
