#!/usr/bin/env bash
# Builds the libFuzzer targets and runs each for a while from the checked-in
# corpus, then the JVM fuzz driver (tests/fuzz/jvm/run.sh) as long. Any
# crash, sanitizer report or broken property fails the run.
#
#   tests/fuzz/run_ci.sh [seconds per target, default 60]
#
# New inputs go to a scratch directory, never into the checked-in corpus;
# a finding is left as crash-*/leak-*/timeout-* in build-fuzz/artifacts.
# To keep one, copy it into tests/fuzz/corpus/<target>/.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
seconds="${1:-60}"
"$root/scripts/install_deps.sh"

build="$root/build-fuzz"
(cd "$root" && cmake --preset fuzz >/dev/null && cmake --build --preset fuzz)

artifacts="$build/artifacts"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$artifacts"

# target, corpus, max input length
runs=(
  "fuzz_replies replies 8192"
  "fuzz_requests requests 2048"
  "fuzz_url_breaks url_breaks 1024"
)
status=0
for run in "${runs[@]}"; do
  read -r target corpus maxlen <<<"$run"
  mkdir -p "$work/$corpus"
  dict="$root/tests/fuzz/$corpus.dict"
  dict_arg=()
  [ -f "$dict" ] && dict_arg=("-dict=$dict")
  echo "== $target: ${seconds}s"
  if ! ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1 \
      "$build/$target" -max_total_time="$seconds" -max_len="$maxlen" \
      -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$artifacts/$target-" "${dict_arg[@]}" \
      "$work/$corpus" "$root/tests/fuzz/corpus/$corpus" 2>"$work/$target.log"; then
    tail -n 60 "$work/$target.log"
    echo "== $target: FAILED (input kept in $artifacts)"
    status=1
  else
    grep -aE '^(stat::number_of_executed_units|stat::peak_rss_mb|#[0-9]+ +DONE)' \
      "$work/$target.log" || true
    echo "== $target: ok"
  fi
done

# The same minute for the driver that goes through the JVM and the real exports.
if ! bash "$root/tests/fuzz/jvm/run.sh" "$seconds"; then
  status=1
fi
exit $status
