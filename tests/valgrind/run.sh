#!/usr/bin/env bash
# Runs the unit tests under valgrind memcheck: any invalid access, use of an
# uninitialised value or leak fails the run.
#
#   tests/valgrind/run.sh
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
"$root/scripts/install_deps.sh"

build="$root/build-valgrind"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DWYN_SANITIZE= \
  -DWYN_LIBRARY=OFF -DWYN_TOOLS=OFF -DWYN_FUZZ=OFF -DWYN_BENCH=OFF >/dev/null
cmake --build "$build" -j2 --target unit_tests

valgrind --tool=memcheck --error-exitcode=1 --leak-check=full --show-leak-kinds=definite,indirect,possible \
  --errors-for-leak-kinds=definite,indirect,possible --track-origins=yes --num-callers=30 \
  "$build/unit_tests" --gtest_brief=1
