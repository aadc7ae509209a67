#!/usr/bin/env bash
# The documents as a fresh clone has them: every relative link of README.md,
# CONTRIBUTING.md, CHANGELOG.md, docs/*.md and bench/RESULTS.md leads to a
# file (and, with '#', to a heading of it); every script and path of the
# tree they name exists, and a script they run without bash is executable; every reliability promise names the test that holds
# it, and that test is in its file; every page of docs/ is reached from the
# README; the table of report types in docs/java.md and the callbacks of
# docs/protocol.md, parameter names included, are what the jar holds (read
# by tests/docs/JarNames.java from the jar built with the jvm preset). Then
# each check is shown catching its fault in a small document tree of the
# test's own. (The README's first Java example is compiled and run by
# tests/demo/run.sh.)
#
#   tests/docs/run.sh
#
# Environment:
#   WYN_BUILD_DIR  where the jar is built (default: build-jvm, configured when new)
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
. "$root/tests/lib.sh"
check="$root/tests/docs/check_docs.py"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

for c in links scripts paths promises reached; do
  wyn_check "the documents: $c" python3 "$check" "$root" "$c"
done

build="${WYN_BUILD_DIR:-$root/build-jvm}"
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" --preset jvm -B "$build" >/dev/null
fi
facts="$work/jar-facts.txt"
jar_facts() {
  cmake --build "$build" --target wynjni_jar >/dev/null &&
    java -cp "$build/wynjni.jar" "$root/tests/docs/JarNames.java" > "$facts"
}
wyn_check "the jar built, and its report types and parameter names read" jar_facts
for c in types callbacks; do
  wyn_check "the documents against the jar: $c" python3 "$check" "$root" "$c" "$facts"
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
[the trace file](docs/trace.md); [Java](docs/java.md) and [the protocol](docs/protocol.md).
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

# What a jar of two report types would say, and the documents that match it.
cat > "$fixture/facts.txt" <<'EOF'
type 1 POP_PAGE_REPORT POP_PAGE POP_PAGE PopPageReport PopPageResult
type 2 POP_AUDIOREPORT POP_AUDIO - - -
method PopPageReport addPopPage String displayUrl int useCount
method PopPageReport setMaxBuckets String decodedAt int bucket1Max
EOF
cat > "$fixture/docs/java.md" <<'EOF'
# Java

| Type | Report name | `ReportType` | `ResultType` | Report interface | Result class |
|---|---|---|---|---|---|
| 1 | POP_PAGE_REPORT | `ReportType.POP_PAGE` | `ResultType.POP_PAGE` | `PopPageReport` | `PopPageResult` |
| 2 | POP_AUDIOREPORT | `ReportType.POP_AUDIO` | none | none | none |
EOF
cat > "$fixture/docs/protocol.md" <<'EOF'
# Protocol

| Type | Report interface (`wyn.report`) | Callbacks |
|---|---|---|
| 1 | `PopPageReport` | `setMaxBuckets(String decodedAt, int bucket1Max)`; `addPopPage(String displayUrl, int useCount)` |
| 2 | none | none |
EOF

fault() {  # fault CHECK COMMAND...: the check passes on the tree, and fails once COMMAND has run in a copy
  local name="$1" copy="$work/fault"
  shift
  local args=("$name")
  case "$name" in types|callbacks) args+=("facts.txt") ;; esac
  rm -rf "$copy" && cp -a "$fixture" "$copy"
  (cd "$fixture" && python3 "$check" . "${args[@]}") > "$work/out.txt" || { cat "$work/out.txt"; return 1; }
  (cd "$copy" && "$@") || return 1
  ! (cd "$copy" && python3 "$check" . "${args[@]}") > "$work/out.txt" || return 1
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
wyn_check "catches a ResultType the jar does not have" \
  fault types sed -i 's|ResultType.POP_PAGE`|ResultType.PAGE`|' docs/java.md
wyn_check "catches a result class where the jar has none" \
  fault types sed -i 's/| none | none | none |/| none | none | `PopPageResult` |/' docs/java.md
wyn_check "catches a report type missing from the table" fault types sed -i '/POP_AUDIOREPORT/d' docs/java.md
wyn_check "catches a shortened parameter name" \
  fault callbacks sed -i 's|int bucket1Max)|int max1)|' docs/protocol.md
wyn_check "catches a parameter left unnamed" \
  fault callbacks sed -i 's|int bucket1Max)|int)|' docs/protocol.md
wyn_check "catches a method of the interface not shown" \
  fault callbacks sed -i 's|; `addPopPage(String displayUrl, int useCount)`||' docs/protocol.md

echo "docs: $wyn_passed passed, $wyn_failed failed"
[ "$wyn_failed" -eq 0 ]
