#!/usr/bin/env bash
# Runs the unit tests under valgrind memcheck: any invalid access, use of an
# uninitialised value or leak fails the run.
#
#   tests/valgrind/run.sh
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
"$root/scripts/install_deps.sh"

cd "$root"
cmake --preset valgrind >/dev/null
cmake --build --preset valgrind

valgrind --tool=memcheck --error-exitcode=1 --leak-check=full --show-leak-kinds=definite,indirect,possible \
  --errors-for-leak-kinds=definite,indirect,possible --track-origins=yes --num-callers=30 \
  "$root/build-valgrind/unit_tests" --gtest_brief=1
