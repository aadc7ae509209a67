#!/usr/bin/env bash
# Builds the unit tests with AddressSanitizer and UndefinedBehaviorSanitizer
# (every report is fatal) and runs them.
#
#   tests/sanitize/run.sh
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
"$root/scripts/install_deps.sh"

build="$root/build-asan"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Debug -DWYN_SANITIZE=address,undefined \
  -DWYN_LIBRARY=OFF -DWYN_TOOLS=OFF -DWYN_FUZZ=OFF -DWYN_BENCH=OFF >/dev/null
cmake --build "$build" -j2 --target unit_tests

export ASAN_OPTIONS=detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
"$build/unit_tests" --gtest_brief=1
