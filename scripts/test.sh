#!/usr/bin/env bash
# Builds everything and runs every test layer: unit tests (also under the
# sanitizers, under valgrind and as a 32-bit build), the library in real
# JVMs (JDK 17 and 25) with -Xcheck:jni, the leak check, the fuzz targets,
# the Windows DLLs (static checks, and the x86-64 one under Wine), the demo,
# the web front end in Tomcat, the Debian package, the deployment into
# Debian's tomcat10, the setup scripts and the documents. Exits non-zero if
# any step fails.
#
# JDK 25 is used where it is installed (WYN_JDK25_HOME, default
# /usr/lib/jvm/temurin-25-jdk-amd64) and skipped with a notice where it is
# not; WYN_REQUIRE_JDK25=1 (set by CI) makes its absence a failure.
set -uo pipefail
cd "$(dirname "$0")/.."
bash scripts/install_deps.sh || exit 1

steps=(
  "unit tests|bash scripts/unit.sh"
  "JVM tests (JDK 17, and 25 where installed; -Xcheck:jni)|bash tests/jvm/run.sh"
  "leak check: every report type decoded 100,000 times, resident memory flat|bash tests/leak/run.sh"
  "demo against the embedded server|bash tests/demo/run.sh"
  "web front end in Tomcat: pages, bad input, Chromium, load, 50 redeploys|bash tests/web/run.sh"
  "Debian package: build, lintian, install, load without flags, remove|bash tests/package/run.sh"
  "Maven: the doc's install:install-file and its provided dependency in a WAR|bash tests/maven/run.sh"
  "Debian's tomcat10: the doc's deploy script, pages, three redeploys, removal|bash tests/tomcat10/run.sh"
  "install_deps.sh and demo.sh: a held package lock, no apt-get|bash tests/scripts/run.sh"
  "documents: links, the scripts and paths they name, the tests behind each promise|bash tests/docs/run.sh"
  "unit tests under ASan and UBSan|bash tests/sanitize/run.sh"
  "unit tests under valgrind|bash tests/valgrind/run.sh"
  "32-bit build under qemu-i386|bash tests/m32/run.sh"
  "fuzz targets and the JVM fuzz driver, a minute each|bash tests/fuzz/run_ci.sh"
  "Windows DLLs: x86-64 and i686 built and checked, the x86-64 one run under Wine|bash tests/win32/check_dll.sh && bash tests/win32/check_dll_selftest.sh && bash tests/win32/run_wine.sh"
)

passed=0
failed=0
failures=()
for step in "${steps[@]}"; do
  name=${step%%|*}
  command=${step#*|}
  echo
  echo "=== ${name}: ${command}"
  start=$SECONDS
  if eval "$command"; then
    passed=$((passed + 1))
    echo "=== ${name}: passed in $((SECONDS - start)) s"
  else
    failed=$((failed + 1))
    failures+=("$name")
    echo "=== ${name}: FAILED after $((SECONDS - start)) s"
  fi
done

echo
for f in "${failures[@]}"; do echo "failed step: $f"; done
echo "steps: ${passed} passed, ${failed} failed"
[ "$failed" -eq 0 ]
