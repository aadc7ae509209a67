#!/usr/bin/env bash
# Runs the x86-64 WYNjni.dll under Wine: builds it and the Windows test
# program (tests/win32/wine_test.cpp), and runs the program, which loads the
# DLL and drives its exports with a JNI environment of its own.
#
#   tests/win32/run_wine.sh        (WIN64_BUILD_DIR overrides build-win64)
#
# Wine keeps its own prefix in the build directory (build-win64/wine-prefix),
# created on the first run; the program's scenarios run in
# build-win64/wine-run. Every Wine process is stopped at the end.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build_dir="${WIN64_BUILD_DIR:-$root/build-win64}"

# Debian's wine64 package: the loader and the server of 64-bit Wine (the
# wine package only adds wrappers on the PATH).
wine=/usr/lib/wine/wine64
[ -x "$wine" ] || wine="$(command -v wine64 || command -v wine || echo wine64)"
wineserver=/usr/lib/wine/wineserver64
[ -x "$wineserver" ] || wineserver="$(command -v wineserver || echo wineserver)"
for tool in "$wine" "$wineserver"; do
  [ -x "$tool" ] || { echo "run_wine: $tool not found; run scripts/install_deps.sh win" >&2; exit 1; }
done

WIN64_BUILD_DIR="$build_dir" "$root/scripts/build_dll.sh" x86_64
cmake --build "$build_dir" --target wine_test -j2

export WINEPREFIX="$build_dir/wine-prefix"
export WINEARCH=win64
export WINEDEBUG=-all
# No installer dialogs for Wine's .NET and HTML engines, which nothing here uses.
export WINEDLLOVERRIDES="mscoree=;mshtml="
# Local time 5:30 ahead of UTC, written as the C runtime reads TZ (name,
# then the offset west of UTC): the trace stamps must show it, not UTC.
export TZ=WYN-5:30
tz_minutes=330

stop_wine() { timeout 60 "$wineserver" -k >/dev/null 2>&1 || true; }
trap stop_wine EXIT

if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "=== Creating the Wine prefix $WINEPREFIX"
  start=$SECONDS
  timeout 300 "$wine" wineboot --init >/dev/null 2>&1 || { echo "run_wine: wineboot failed" >&2; exit 1; }
  timeout 120 "$wineserver" -w || true
  echo "=== Wine prefix created in $((SECONDS - start)) s"
fi

work="$build_dir/wine-run"
rm -rf "$work"
mkdir -p "$work"
echo "=== Running wine_test.exe on $build_dir/WYNjni.dll"
# Z: is the Unix root in a Wine prefix.
set +e
(cd "$work" && timeout 300 "$wine" "$build_dir/wine_test.exe" "Z:$build_dir/WYNjni.dll" "Z:$root/tests/data" \
  . "$tz_minutes")
status=$?
set -e
case "$status" in
  0|1) ;;
  124) echo "run_wine: wine_test.exe did not finish in 300 s" >&2 ;;
  *) echo "run_wine: wine_test.exe ended with exit code $status (a crash in the DLL or the program?)" >&2 ;;
esac
exit "$status"
