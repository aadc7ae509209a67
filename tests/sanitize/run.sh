#!/usr/bin/env bash
# Builds the unit tests and the method-ID cache's tests with
# AddressSanitizer and UndefinedBehaviorSanitizer (every report is fatal)
# and runs them; then the cache's tests, which run readers and writers in
# threads at once, with ThreadSanitizer.
#
#   tests/sanitize/run.sh
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
"$root/scripts/install_deps.sh"

cd "$root"
cmake --preset asan >/dev/null
cmake --build --preset asan

export ASAN_OPTIONS=detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
"$root/build-asan/unit_tests" --gtest_brief=1
"$root/build-asan/cache_tests" --gtest_brief=1

cmake --preset tsan >/dev/null
cmake --build --preset tsan
export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1
"$root/build-tsan/cache_tests" --gtest_brief=1
