#!/usr/bin/env bash
# Shows that check_dll.sh catches each fault it is there for: small DLLs
# that stand in for WYNjni.dll, each built with one fault, must fail the
# check with the matching message, and the one built right must pass.
#
#   tests/win32/check_dll_selftest.sh
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
tools="${WYN_MINGW_PREFIX:-i686-w64-mingw32}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

cat >"$work/exports.cpp" <<'EOF'
#include <windows.h>
#ifndef WYN_CALL
#define WYN_CALL __stdcall
#endif
#define WYN_EXPORT extern "C" __declspec(dllexport)
WYN_EXPORT int WYN_CALL Java_WYNconnect_getBufLength(void*, void*, void*) { return 0; }
WYN_EXPORT int WYN_CALL Java_WYNreport_mapData(void*, void*, void*, void*, int) { return 0; }
WYN_EXPORT void* WYN_CALL Java_WYNservlet_buildWYNRequest(void*, void*, int, int, int, int, void*,
                                                          void*, void*, unsigned char) {
  return nullptr;
}
#ifdef EXTRA_EXPORT
WYN_EXPORT int WynHelper(void) { return 1; }
#endif
#ifdef USE_LIBSTDCXX
#include <string>
std::string WynName(const char* s) { return std::string(s) + "."; }
#endif
#ifndef NO_DLLMAIN
extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
#endif
EOF

# A trace writer compiled as C with the MSVCRT printf.
cat >"$work/trace.c" <<'EOF'
#include <stdarg.h>
#include <stdio.h>
int WynFormat(char* out, size_t size, const char* format, ...) {
  va_list args;
  va_start(args, format);
  int n = vsnprintf(out, size, format, args);
  va_end(args);
  return n;
}
EOF

# shellcheck disable=SC2054  # the commas belong to -Wl, options
base_ldflags=(-shared -static -static-libgcc -static-libstdc++
  -Wl,--kill-at -Wl,--exclude-all-symbols -Wl,--dynamicbase -Wl,--nxcompat)

# name | defines for exports.cpp | link flags to drop | link flags to add | expected
# ("pass" for a DLL that must pass, else a piece of the expected FAIL line)
cases=(
  "right|||-|pass"
  "decorated export names||-Wl,--kill-at|-|is decorated"
  "an export of our own|-DEXTRA_EXPORT||-|exports WynHelper, which is not a native method"
  "cdecl native methods|-DWYN_CALL=__cdecl||-|is not the stdcall function _Java_WYNreport_mapData@20"
  "C++ runtime as a DLL|-DUSE_LIBSTDCXX|-static -static-libgcc -static-libstdc++|-|imports libstdc++-6.dll"
  "our DllMain left out of the link|-DNO_DLLMAIN||-|DllMain@12 comes from"
  "MSVCRT printf in our code||| trace.c.obj|calls the MSVCRT"
  "stripped DLL|||-s|has no symbol table"
  "no ASLR||-Wl,--dynamicbase|-Wl,--disable-dynamicbase|lacks DYNAMIC_BASE"
)

failed=0
for entry in "${cases[@]}"; do
  IFS='|' read -r name defines drop add expected <<<"$entry"
  dir="$work/$(tr -c 'a-zA-Z0-9\n' '_' <<<"$name")"
  mkdir -p "$dir"
  # The DllMain check wants the object named as in the real build.
  # shellcheck disable=SC2086
  "$tools-g++" -std=c++17 -O2 -c $defines "$work/exports.cpp" -o "$dir/dll_main_win32.cpp.obj"
  objects=("$dir/dll_main_win32.cpp.obj")
  ldflags=()
  for flag in "${base_ldflags[@]}"; do
    [[ " $drop " == *" $flag "* ]] || ldflags+=("$flag")
  done
  for flag in $add; do
    case "$flag" in
      -) ;;
      *.obj)
        "$tools-gcc" -O2 -D__USE_MINGW_ANSI_STDIO=0 -c "$work/trace.c" -o "$dir/$flag"
        objects+=("$dir/$flag") ;;
      *) ldflags+=("$flag") ;;
    esac
  done
  "$tools-g++" "${ldflags[@]}" "${objects[@]}" -Wl,--cref "-Wl,-Map=$dir/WYNjni.map" \
    -o "$dir/WYNjni.dll"

  if output=$("$here/check_dll.sh" --no-build "$dir" 2>&1); then status=0; else status=$?; fi
  if [ "$expected" = "pass" ]; then
    if [ "$status" -ne 0 ]; then
      echo "selftest FAILED: '$name' should pass check_dll.sh, got:" >&2
      echo "$output" >&2
      failed=$((failed + 1))
    else
      echo "ok: $name -> passes"
    fi
  elif [ "$status" -eq 0 ] || ! grep -qF -- "$expected" <<<"$output"; then
    echo "selftest FAILED: '$name' should fail check_dll.sh with '$expected', got (exit $status):" >&2
    echo "$output" >&2
    failed=$((failed + 1))
  else
    echo "ok: $name -> $(grep -m1 -F -- "$expected" <<<"$output")"
  fi
done

if [ "$failed" -ne 0 ]; then
  echo "check_dll_selftest: $failed case(s) failed" >&2
  exit 1
fi
echo "check_dll_selftest: all cases behave"
