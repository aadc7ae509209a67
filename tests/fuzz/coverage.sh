#!/usr/bin/env bash
# Line and branch coverage of the core reached by the fuzz corpora: replays
# each corpus once through a coverage build (build-fuzz-cov) and prints
# llvm-cov's report for src/.
#
#   tests/fuzz/coverage.sh [replies dir] [requests dir] [url_breaks dir]
#
# Without arguments the checked-in corpus is replayed; pass the directories
# of a longer campaign to see what it reached.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
"$root/scripts/install_deps.sh"
corpus="$root/tests/fuzz/corpus"
dirs=("${1:-$corpus/replies}" "${2:-$corpus/requests}" "${3:-$corpus/url_breaks}")
targets=(fuzz_replies fuzz_requests fuzz_url_breaks)

build="$root/build-fuzz-cov"
(cd "$root" && cmake --preset fuzz-coverage >/dev/null && cmake --build --preset fuzz-coverage)

rm -f "$build"/*.profraw
objects=()
for i in 0 1 2; do
  LLVM_PROFILE_FILE="$build/${targets[$i]}.profraw" \
    "$build/${targets[$i]}" -runs=0 "${dirs[$i]}" >/dev/null 2>&1
  [ "$i" -gt 0 ] && objects+=(-object)
  objects+=("$build/${targets[$i]}")
done
llvm-profdata-14 merge -sparse "$build"/*.profraw -o "$build/fuzz.profdata"
llvm-cov-14 report "${objects[@]}" -instr-profile="$build/fuzz.profdata" \
  "$root/src/trace" "$root/src/reports" "$root/src/request" "$root/src/format"
