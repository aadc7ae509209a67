#!/usr/bin/env bash
# Shows that check_dll.sh catches each fault it is there for: small DLLs
# that stand in for WYNjni.dll, each built with one fault, must fail the
# check with the matching message, and the one built right must pass.
#
#   tests/win32/check_dll_selftest.sh
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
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
WYN_EXPORT void* WYN_CALL Java_wyn_NativeDecoder_describe(void*, void*, void*, int, int, void*, void*, int, void*) {
  return nullptr;
}
WYN_EXPORT void WYN_CALL Java_wyn_NativeDecoder_traceError(void*, void*, int, void*, int, int) {}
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

# architecture (both: one case each) | name | defines for exports.cpp |
# link flags to drop | link flags to add | expected ("pass" for a DLL that
# must pass, else a piece of the expected FAIL line). A 64-bit DLL has no
# stdcall decoration, so the cases of names and conventions are i686 only.
cases=(
  "both|right|||-|pass"
  "i686|decorated export names||-Wl,--kill-at|-|is decorated"
  "both|an export of our own|-DEXTRA_EXPORT||-|exports WynHelper, which is not a native method"
  "i686|cdecl native methods|-DWYN_CALL=__cdecl||-|is not the stdcall function _Java_WYNreport_mapData@20"
  "both|C++ runtime as a DLL|-DUSE_LIBSTDCXX|-static -static-libgcc -static-libstdc++|-|imports libstdc++-6.dll"
  "i686|our DllMain left out of the link|-DNO_DLLMAIN||-|DllMain@12 comes from"
  "x86_64|our DllMain left out of the link|-DNO_DLLMAIN||-|DllMain comes from"
  "both|MSVCRT printf in our code||| trace.c.obj|calls the MSVCRT"
  "both|stripped DLL|||-s|has no symbol table"
  "both|no ASLR||-Wl,--dynamicbase|-Wl,--disable-dynamicbase|lacks DYNAMIC_BASE"
  "x86_64|no high-entropy ASLR|||-Wl,--disable-high-entropy-va|lacks HIGH_ENTROPY_VA"
  "x86_64|a 32-bit DLL checked as the 64-bit one|||-|is not a PE file for x86_64"
)

failed=0
for entry in "${cases[@]}"; do
  IFS='|' read -r arches name defines drop add expected <<<"$entry"
  [ "$arches" = both ] && arches="i686 x86_64"
  for arch in $arches; do
    # The DLL of the other architecture, for the case that checks it as this one.
    build_arch=$arch
    [[ $name == "a 32-bit DLL"* ]] && build_arch=i686
    tools="$build_arch-w64-mingw32"
    dir="$work/$arch-$(tr -c 'a-zA-Z0-9\n' '_' <<<"$name")"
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

    label="$arch: $name"
    if output=$("$here/check_dll.sh" --no-build "$arch" "$dir" 2>&1); then status=0; else status=$?; fi
    if [ "$expected" = "pass" ]; then
      if [ "$status" -ne 0 ]; then
        echo "selftest FAILED: '$label' should pass check_dll.sh, got:" >&2
        echo "$output" >&2
        failed=$((failed + 1))
      else
        echo "ok: $label -> passes"
      fi
    elif [ "$status" -eq 0 ] || ! grep -qF -- "$expected" <<<"$output"; then
      echo "selftest FAILED: '$label' should fail check_dll.sh with '$expected', got (exit $status):" >&2
      echo "$output" >&2
      failed=$((failed + 1))
    else
      echo "ok: $label -> $(grep -m1 -F -- "$expected" <<<"$output")"
    fi
  done
done

if [ "$failed" -ne 0 ]; then
  echo "check_dll_selftest: $failed case(s) failed" >&2
  exit 1
fi
echo "check_dll_selftest: all cases behave"
