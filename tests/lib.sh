# What the test scripts share; source it:  . "$root/tests/lib.sh"
#
#   wyn_jdk17_home            the default JDK: WYN_JDK17_HOME, or the JDK of
#                             the javac on the PATH
#   wyn_jdk25_home            JDK 25: WYN_JDK25_HOME, or where the Temurin
#                             package puts it (it may not be installed)
#   wyn_jni_checker           what the JNI checker prints, as one extended
#                             regular expression (tests/data/jni-checker.txt,
#                             which the Java tests' child JVMs read too)
#   wyn_check NAME COMMAND... runs COMMAND, prints "ok    NAME" or
#                             "FAIL  NAME", and counts it in wyn_passed or
#                             wyn_failed
#   wyn_wait_for_port LOG SCRIPT PID SECONDS
#                             prints the port that the sed script SCRIPT finds
#                             in LOG once it is there, or nothing when PID
#                             ends first or SECONDS pass
#
# JUnit is found where the Java tests are built (cmake/java-tests.cmake): it
# is on the class path that BUILD/java/NAME.classpath holds for a test.

wyn_tests_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

wyn_jdk17_home() {
  if [ -n "${WYN_JDK17_HOME:-}" ]; then
    printf '%s\n' "$WYN_JDK17_HOME"
  else
    dirname "$(dirname "$(readlink -f "$(command -v javac)")")"
  fi
}

wyn_jdk25_home() {
  printf '%s\n' "${WYN_JDK25_HOME:-/usr/lib/jvm/temurin-25-jdk-amd64}"
}

wyn_jni_checker() {
  grep -v -e '^#' -e '^[[:space:]]*$' "$wyn_tests_dir/data/jni-checker.txt" | paste -s -d '|'
}

wyn_passed=0
wyn_failed=0
wyn_check() {
  local name="$1"
  shift
  if "$@"; then
    wyn_passed=$((wyn_passed + 1)); echo "ok    $name"
  else
    wyn_failed=$((wyn_failed + 1)); echo "FAIL  $name"
  fi
}

wyn_wait_for_port() {
  local log="$1" script="$2" pid="$3" seconds="$4" i port=""
  for ((i = 0; i < seconds * 10; i++)); do
    port="$(sed -n "$script" "$log" 2>/dev/null | head -n 1)"
    [ -n "$port" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  printf '%s' "$port"
}
