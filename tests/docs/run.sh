#!/usr/bin/env bash
# The documents as a fresh clone has them: every relative link of README.md,
# CONTRIBUTING.md, CHANGELOG.md, docs/*.md and bench/RESULTS.md leads to a
# file (and, with '#', to a heading of it); every script and path of the
# tree they name exists, and a script they run without bash is executable; every reliability promise names the test that holds
# it, and that test is in its file; every page of docs/ is reached from the
# README. Then each check is shown catching its fault in a small document
# tree of the test's own. (The README's first Java example is compiled and
# run by tests/demo/run.sh.)
#
#   tests/docs/run.sh
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
. "$root/tests/lib.sh"
check="$root/tests/docs/check_docs.py"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

for c in links scripts paths promises reached; do
  wyn_check "the documents: $c" python3 "$check" "$root" "$c"
done

# A tree whose documents hold, and one fault planted at a time in a copy.
fixture="$work/good"
mkdir -p "$fixture/docs" "$fixture/scripts" "$fixture/tests/unit"
echo 'TEST(TraceFile, KeepsItsShape) {}' > "$fixture/tests/unit/trace_test.cpp"
touch "$fixture/scripts/demo.sh"
printf '#!/bin/sh\n' > "$fixture/scripts/deploy.sh" && chmod +x "$fixture/scripts/deploy.sh"
cat > "$fixture/README.md" <<'EOF'
# Example

Run `bash scripts/demo.sh`, then `scripts/deploy.sh --here`. See [the guide](docs/guide.md#a-section) and
[the trace file](docs/trace.md).
EOF
cat > "$fixture/docs/guide.md" <<'EOF'
# Guide

## A `section`

Back to [the start](../README.md#example); the test is `tests/unit/trace_test.cpp`.
EOF
cat > "$fixture/docs/trace.md" <<'EOF'
# Trace

## Reliability

1. **It keeps its shape.** Held by `tests/unit/trace_test.cpp`
   (`TraceFile.KeepsItsShape`).
EOF

fault() {  # fault CHECK COMMAND...: the check passes on the tree, and fails once COMMAND has run in a copy
  local name="$1" copy="$work/fault"
  shift
  rm -rf "$copy" && cp -a "$fixture" "$copy"
  python3 "$check" "$fixture" "$name" > "$work/out.txt" || { cat "$work/out.txt"; return 1; }
  (cd "$copy" && "$@") || return 1
  ! python3 "$check" "$copy" "$name" > "$work/out.txt" || return 1
  grep -q . "$work/out.txt"
}
wyn_check "catches a link to a missing file" fault links sed -i 's|docs/trace.md)|docs/tracing.md)|' README.md
wyn_check "catches a link to a missing heading" fault links sed -i 's|#a-section|#another-section|' README.md
wyn_check "catches a missing script" fault scripts sed -i 's|scripts/demo.sh|scripts/demo2.sh|' README.md
wyn_check "catches a script run as a command that is not executable" fault scripts chmod -x scripts/deploy.sh
wyn_check "catches a missing path" fault paths sed -i 's|unit/trace_test|unit/trace_tests|' docs/guide.md
wyn_check "catches a promise without a test" fault promises sed -i '/Held by/,$d' docs/trace.md
wyn_check "catches a promise naming a test not in its file" \
  fault promises sed -i 's|KeepsItsShape|LosesItsShape|' docs/trace.md
wyn_check "catches a page the README does not reach" \
  fault reached sed -i 's|\[the trace file\](docs/trace.md)|the trace file|' README.md

echo "docs: $wyn_passed passed, $wyn_failed failed"
[ "$wyn_failed" -eq 0 ]
