#!/usr/bin/env bash
# Fuzzes the library through the JVM: libWYNjni built with clang,
# AddressSanitizer and UndefinedBehaviorSanitizer, loaded into a JDK 17 JVM
# that runs under -Xcheck:jni (half of the time: without it the other half)
# with the ASan runtime preloaded, and driven by
# JvmFuzz (mutated replies from tests/fuzz/corpus to mapData with every report
# type, fuzzed strings to buildWYNRequest, every callback checked).
#
#   tests/fuzz/jvm/run.sh [seconds, default 60]
#
# Steps: build the sanitized library and the driver (build-fuzz-jvm/),
# show that a planted heap overflow, signed overflow and JNI misuse are each
# caught by the checks below, replay tests/fuzz/corpus/jvm/ (every input that
# once failed), then fuzz. The run fails on a finding of the driver, any
# sanitizer report, any output of the JNI checker (on either stream), a JVM
# crash or a non-zero exit. A finding is written to
# build-fuzz-jvm/jvm-findings/; keep it by copying it to tests/fuzz/corpus/jvm/.
#
# Environment:
#   WYN_FUZZ_SEED       the driver's seed (default: from the clock; printed)
#   WYN_JDK17_HOME      the JDK (default: the JDK of javac on PATH)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../../.." && pwd)"
. "$root/tests/lib.sh"
seconds="${1:-60}"
seed="${WYN_FUZZ_SEED:-$(date +%s%N | cut -c1-15)}"
build="$root/build-fuzz-jvm"

java="$(wyn_jdk17_home)/bin/java"

echo "=== JVM fuzzing: building the sanitized library and the driver in $build"
cmake -S "$root" --preset fuzz-jvm -B "$build" >/dev/null
cmake --build "$build" -j2 --target WYNjni WynFuzzCanary java_fuzz_jvm >/dev/null
# grep reads all of nm's output: with -q it would stop at the first match,
# and nm, cut off, would fail the pipeline (pipefail).
nm -D "$build/libWYNjni.so" | grep __asan_report_load >/dev/null \
  || { echo "run.sh: $build/libWYNjni.so is not built with AddressSanitizer" >&2; exit 2; }
asan_runtime="$(clang++ -print-file-name=libclang_rt.asan-x86_64.so)"
[ -f "$asan_runtime" ] || { echo "run.sh: no ASan runtime at $asan_runtime (package libclang-rt-14-dev)" >&2; exit 2; }
# The driver against wynjni.jar, with the test support: the reply layouts
# come from the JVM tests' model of them (tests/data/layouts.txt).
class_path="$(cat "$build/java/fuzz_jvm.classpath")"

# HotSpot takes SIGSEGV, SIGBUS, SIGFPE and SIGILL for its own use (implicit
# null checks, safepoints, division): ASan must leave them to it. Leak
# checking would report the VM's own allocations.
export ASAN_OPTIONS="handle_segv=0:handle_sigbus=0:handle_sigfpe=0:handle_sigill=0:allow_user_segv_handler=1"
ASAN_OPTIONS+=":detect_leaks=0:detect_stack_use_after_return=1:strict_string_checks=1:exitcode=86"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
jvm=(env LD_PRELOAD="$asan_runtime" "$java" -Xcheck:jni -Xmx512m -XX:-UsePerfData
     -Djava.library.path="$build" -cp "$class_path")
# The checker hands the library copies of the arrays it would read in
# place: half of the fuzzing runs without it, so that replies over 16 KiB
# are read where the VM keeps them.
unchecked=()
for option in "${jvm[@]}"; do [ "$option" = -Xcheck:jni ] || unchecked+=("$option"); done

# What makes a run fail besides its exit status: sanitizer reports, the JNI
# checker's output and JVM crash reports.
findings='ERROR: AddressSanitizer|runtime error:|SUMMARY: (Address|UndefinedBehavior)Sanitizer|==[0-9]+==ERROR'
findings+="|$(wyn_jni_checker)|A fatal error has been detected"

# scan DIR: prints what the logs of the run in DIR show; false when clean.
scan() {
  local dir="$1" found=1
  if grep -aqE "$findings" "$dir/stdout.log" "$dir/stderr.log"; then
    grep -aE -A12 "$findings" "$dir/stdout.log" "$dir/stderr.log" | head -n 60
    found=0
  fi
  for crash in "$dir"/hs_err_pid*.log; do
    [ -e "$crash" ] || continue
    head -n 30 "$crash"
    found=0
  done
  return $found
}

# run_jvm DIR ARGS...: the JVM in DIR, its standard output in DIR/stdout.log
# and its standard error in DIR/stderr.log and on this script's; sets rc.
run_jvm() {
  local dir="$1"
  shift
  rm -rf "$dir"
  mkdir -p "$dir"
  set +e
  (cd "$dir" && exec "${jvm[@]}" "$@" 2>&1 >stdout.log) | tee "$dir/stderr.log" >&2
  rc=${PIPESTATUS[0]}
  set -e
}

echo "=== JVM fuzzing: the checks catch planted faults"
for fault in asan ubsan jni; do
  run_jvm "$build/jvm-canary-$fault" SanitizerCanary "$fault" 2>/dev/null
  if scan "$build/jvm-canary-$fault" >/dev/null; then
    echo "  $fault: caught (exit status $rc)"
  else
    echo "run.sh: a planted $fault fault went unnoticed: the fuzz run would miss such faults" >&2
    cat "$build/jvm-canary-$fault"/*.log >&2
    exit 1
  fi
done

status=0
half=$(( (seconds + 1) / 2 ))
for pass in checked unchecked; do
  echo "=== JVM fuzzing: ${half}s $pass, seed $seed"
  work="$build/jvm-fuzz-run-$pass"
  if [ "$pass" = unchecked ]; then
    saved=("${jvm[@]}")
    jvm=("${unchecked[@]}")
  fi
  run_jvm "$work" JvmFuzz --seed "$seed" --seconds "$half" \
    --corpus "$root/tests/fuzz/corpus/replies" --url-corpus "$root/tests/fuzz/corpus/url_breaks" \
    --regress "$root/tests/fuzz/corpus/jvm" --findings "$build/jvm-findings" \
    --slot "$build/jvm-fuzz-slot" --watch "$work/stdout.log"
  [ "$pass" = unchecked ] && jvm=("${saved[@]}")
  if scan "$work"; then
    echo "=== JVM fuzzing: sanitizer, JNI checker or crash report above"
    status=1
  fi
  if [ "$rc" -ne 0 ]; then
    echo "=== JVM fuzzing: the driver's JVM exited with status $rc"
    status=1
  fi
  [ "$status" -eq 0 ] || break
  seed=$((seed + 1))
done
if [ "$status" -ne 0 ]; then
  # The call in progress when a sanitizer stopped the JVM.
  (cd "$work" && "$java" -cp "$class_path" JvmFuzz --salvage "$build/jvm-fuzz-slot" "$build/jvm-findings") || true
  echo "=== JVM fuzzing: FAILED (seed $seed; inputs in $build/jvm-findings, logs in $work)"
  exit 1
fi
echo "=== JVM fuzzing: ok"
