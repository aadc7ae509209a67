#!/usr/bin/env bash
# Builds the library, the tools and the unit tests in build/ and runs them with CTest.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset default >/dev/null
cmake --build --preset default
ctest --preset default
