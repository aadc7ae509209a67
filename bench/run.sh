#!/usr/bin/env bash
# Builds the library, the floor library, the Java benchmarks and the core
# benchmark in build-bench/, then runs the benchmarks (the core, the JVM
# harness, the method-ID cache across class-loader turns) and prints their
# tables. Timings are only worth reading on a quiet machine: the load
# average is printed before and after.
#   bench/run.sh [opts]               everything (about four minutes); opts go
#                                     to the JVM harness, as below
#   bench/run.sh --core-only [opts]   the C++ core benchmark only; opts go to it
#   bench/run.sh --redeploy-only [opts]  the method-ID cache across class-loader
#                                     turns, then classes live at once; opts go
#                                     to RedeployBench:
#       --turns N (default 300)  --gc-every N (default 10)  --rounds N (default 31)
#       --round-ms M (default 40)  --warmup-ms W (default 2000)  --cpu-time
#       --live-only  --no-live
#   bench/run.sh --cache-only [opts]  the method-ID cache only: RedeployBench as
#                                     above, then its classes live at once again
#                                     with a build of the library without the
#                                     cache (build-bench/nocache); opts as above
#   bench/run.sh --client-only [opts]  the client's cost over a bare exchange on
#                                     loopback only; opts go to ClientBench:
#       --rounds N (default 15)  --round-ms M (default 600)  --warmup-ms W (default
#       3000)  --entries LIST (default 1,100)
#   bench/run.sh --split-only [opts]  the packaged API's decode taken apart (the
#                                     native call, the Java walk, the whole, pure
#                                     Java) at 10,000 entries; opts go to ApiSplit:
#       --rounds N (default 8)  --replies N (default 150)
#   bench/run.sh --virtual-only [opts]  fetches per second through one client
#                                     against the sample server, virtual against
#                                     platform threads with the same bound, on
#                                     JDK 25 (WYN_JDK25_HOME); opts go to
#                                     VirtualThreadsBench:
#       --rounds N (default 9)  --tasks T (default 2000)  --bound B (default 16)
#       --pool P (default 200)
#   bench/run.sh --gc-only [opts]     long replies decoded beside threads that
#                                     allocate, in a 256 MiB heap: replies just
#                                     under 16 MiB (read in place) and just over
#                                     (copied a window at a time), the
#                                     collector's log read for its waits on the
#                                     library; opts go to GcPressure:
#       --seconds S (default 20)  --decoders D (default 4)  --allocators A (default 4)
#   bench/run.sh --jvm-only [opts]    the JVM harness only; opts go to WynBench:
#       --rounds N (>= 5, default 7)  --round-ms M (default 60)
#       --warmup-ms W (>= 2000)       --no-trace  --no-threads
#       --trace-only (only the figures of tracing, from a child JVM with logs/)
#       --cpu-time (time by the thread's CPU time: steadier on a busy machine)
#       --only REGEX (shapes whose "name entries" match)  --variant NAME (profiling)
# BUILD_DIR (default build-bench) and BUILD_TYPE (default Release) may override.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${BUILD_DIR:-$root/build-bench}"
mkdir -p "$build_dir"
build_dir="$(cd "$build_dir" && pwd)"  # the harness's child JVM runs elsewhere
build_type="${BUILD_TYPE:-Release}"

core=1
jvm=1
redeploy=1
nocache=0
client=1
split=0
gc=0
gc_args=()
virtual=0
virtual_args=()
core_args=()
redeploy_args=()
split_args=()
client_args=()
case "${1:-}" in
  --core-only) jvm=0; redeploy=0; client=0; shift; core_args=("$@"); set -- ;;
  --jvm-only) core=0; redeploy=0; client=0; shift ;;
  --redeploy-only) core=0; jvm=0; client=0; shift; redeploy_args=("$@"); set -- ;;
  --cache-only) core=0; jvm=0; nocache=1; client=0; shift; redeploy_args=("$@"); set -- ;;
  --client-only) core=0; jvm=0; redeploy=0; shift; client_args=("$@"); set -- ;;
  --split-only) core=0; jvm=0; redeploy=0; client=0; split=1; shift; split_args=("$@"); set -- ;;
  --gc-only) core=0; jvm=0; redeploy=0; client=0; gc=1; shift; gc_args=("$@"); set -- ;;
  --virtual-only) core=0; jvm=0; redeploy=0; client=0; virtual=1; shift; virtual_args=("$@"); set -- ;;
esac

bash "$root/scripts/install_deps.sh"

cmake -S "$root" --preset bench -B "$build_dir" -DCMAKE_BUILD_TYPE="$build_type" >/dev/null
cmake --build "$build_dir" --target WYNjni WYNjni_nocache wynfloor core_bench make_sample_replies java_bench -j2
# Against the jar as shipped (Java 8 class files): the API's figures are a front end's.
class_path="$(cat "$build_dir/java/bench.classpath")"

echo "== machine: $(nproc) CPUs, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//')"
echo "== $(uname -srm), $(date -u '+%Y-%m-%d %H:%M UTC'), build $build_type"
echo "== load average: $(cat /proc/loadavg)"

if [ "$core" -eq 1 ]; then
  echo
  echo "== core (C++ only, no JVM): decoding into a sink that does nothing, beside memcpy"
  "$build_dir/core_bench" --benchmark_min_time=0.2 --benchmark_repetitions=5 \
    --benchmark_report_aggregates_only=true --benchmark_counters_tabular=true "${core_args[@]}" |
    grep -v -e '_mean ' -e '_stddev ' -e '_cv ' || true
fi

# The replies the harnesses decode, with as many entries per list as their
# shapes take.
if [ "$jvm" -eq 1 ] || [ "$redeploy" -eq 1 ] || [ "$client" -eq 1 ] || [ "$split" -eq 1 ] ||
   [ "$gc" -eq 1 ]; then
  for entries in 1 3 10 100 10000; do
    "$build_dir/make_sample_replies" --entries "$entries" "$build_dir/samples/$entries"
  done
fi

# A JVM for a harness: `bench_jvm LIBRARY_DIR CLASS ARGS...`. A fixed,
# pre-touched heap keeps page faults and heap resizing out of the timings;
# G1 is what the JVM picks on its own on a server. The same JVM and flags
# serve every variant.
bench_jvm() {
  local library_dir="$1"
  shift
  java -Xms1g -Xmx1g -XX:+UseG1GC -XX:+AlwaysPreTouch \
    -Djava.library.path="$library_dir" -Dwyn.samples="$build_dir/samples" \
    -cp "$class_path" "$@"
}

if [ "$jvm" -eq 1 ]; then
  echo
  echo "== JVM: library against its floor and pure Java"
  bench_jvm "$build_dir" WynBench "$@"
fi

if [ "$redeploy" -eq 1 ]; then
  echo
  echo "== JVM: the method-ID cache across class-loader turns"
  bench_jvm "$build_dir" RedeployBench "${redeploy_args[@]}"
fi

if [ "$nocache" -eq 1 ]; then
  echo
  echo "== JVM: classes live at once, the library without its method-ID cache"
  bench_jvm "$build_dir/nocache" RedeployBench "${redeploy_args[@]}" --live-only --label "no cache"
fi

if [ "$split" -eq 1 ]; then
  echo
  echo "== JVM: the packaged API's decode taken apart"
  bench_jvm "$build_dir" ApiSplit "${split_args[@]}"
fi

if [ "$gc" -eq 1 ]; then
  echo
  echo "== JVM: long replies decoded beside threads that allocate, -Xmx256m, G1"
  # Just under 16 MiB: read in place, held a bounded part at a time. Just
  # over: copied a window at a time, with the heap the other run's texts
  # arrays take held all the same.
  for variant in "$((16 * 1024 * 1024 - 1024))" "$((16 * 1024 * 1024 + 1024)) --ballast"; do
    log="$build_dir/gc-pressure.log"
    rm -f "$log"
    # shellcheck disable=SC2086 # the variant's words are GcPressure's arguments
    out="$(java -Xms256m -Xmx256m -XX:+UseG1GC "-Xlog:gc*:file=$log" \
      -Djava.library.path="$build_dir" -Dwyn.samples="$build_dir/samples" \
      -cp "$class_path" GcPressure --bytes $variant "${gc_args[@]}" 2>&1)"
    printf '%s\n' "$out" | grep -v -i 'GCLocker'
    echo "  collections the library's hold started: $(grep -c 'GCLocker Initiated GC' "$log" || true)," \
      "GCLocker warnings: $(printf '%s\n' "$out" | grep -c 'Retried waiting for GCLocker' || true)," \
      "longest pause: $(grep -E 'Pause.*[0-9.]+ms$' "$log" |
        grep -oE '[0-9.]+ms$' | sort -n | tail -n 1)"
  done
fi

if [ "$virtual" -eq 1 ]; then
  echo
  echo "== JVM 25: fetches per second through one client, virtual against platform threads"
  jdk25="${WYN_JDK25_HOME:-/usr/lib/jvm/temurin-25-jdk-amd64}"
  [ -x "$jdk25/bin/java" ] || { echo "bench/run.sh: no JDK 25 at $jdk25 (WYN_JDK25_HOME)" >&2; exit 2; }
  "$jdk25/bin/java" -Xms1g -Xmx1g -XX:+UseG1GC -XX:+AlwaysPreTouch --enable-native-access=ALL-UNNAMED \
    -Djava.library.path="$build_dir" -cp "$class_path" VirtualThreadsBench "${virtual_args[@]}"
fi

if [ "$client" -eq 1 ]; then
  echo
  echo "== JVM: the client against a bare exchange, on loopback"
  bench_jvm "$build_dir" ClientBench "${client_args[@]}"
fi
