#!/usr/bin/env bash
# Builds the Windows DLLs and checks the built files: a DLL of the right
# kind (PE32 for i386, PE32+ for x86-64) that exports exactly the native
# methods under the undecorated names a VM looks up (on i386 as stdcall
# functions), imports only Windows system DLLs, and links our own DllMain
# and the C99 printf. The i686 DLL cannot run here, so this is all it gets;
# the x86-64 one also runs under Wine (tests/win32/run_wine.sh).
#
#   tests/win32/check_dll.sh                       build both, then check both
#   tests/win32/check_dll.sh --no-build ARCH DIR   check DIR/WYNjni.dll and DIR/WYNjni.map,
#                                                  built for ARCH (i686 or x86_64)
#
# Exits 1 with one "FAIL:" line per fault found.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"

if [ "${1:-}" != "--no-build" ]; then
  [ $# -eq 0 ] || { echo "usage: $0 [--no-build ARCH DIR]" >&2; exit 2; }
  "$root/scripts/build_dll.sh" x86_64 i686
  status=0
  "$0" --no-build x86_64 "${WIN64_BUILD_DIR:-$root/build-win64}" || status=1
  "$0" --no-build i686 "${WIN32_BUILD_DIR:-$root/build-win32}" || status=1
  exit "$status"
fi
[ $# -eq 3 ] || { echo "usage: $0 [--no-build ARCH DIR]" >&2; exit 2; }
arch="$2"
dir="$3"
dll="$dir/WYNjni.dll"
map="$dir/WYNjni.map"

case "$arch" in
  i686)
    file_format=pei-i386
    magic='010b[[:space:]]+\(PE32\)'
    kind="PE32 i386"
    dll_flags=(DYNAMIC_BASE NX_COMPAT)
    # The stdcall names of the linker: a leading underscore, "@" and the
    # bytes of the arguments.
    sym_prefix=_
    dll_main=DllMain@12
    ;;
  x86_64)
    file_format=pei-x86-64
    magic='020b[[:space:]]+\(PE32\+\)'
    kind="PE32+ x86-64"
    dll_flags=(DYNAMIC_BASE NX_COMPAT HIGH_ENTROPY_VA)
    # One calling convention and no decoration at all.
    sym_prefix=
    dll_main=DllMain
    ;;
  *) echo "check_dll: unknown architecture '$arch' (i686, x86_64)" >&2; exit 2 ;;
esac
tools="$arch-w64-mingw32"

# Native methods and, for i686, the bytes of their stdcall arguments
# (JNIEnv*, the object, then the method's own arguments: 4 bytes each).
declare -A native_args=(
  [Java_WYNconnect_getBufLength]=12
  [Java_WYNreport_mapData]=20
  [Java_WYNservlet_buildWYNRequest]=40
  [Java_wyn_NativeDecoder_describe]=36
  [Java_wyn_NativeDecoder_traceError]=24
)
# Library hooks the VM may look up as well; exported only if defined.
optional_exports=" JNI_OnLoad JNI_OnUnload "
# What every Windows machine has. No network, registry or UI library is
# needed by this DLL, so their DLLs are not on the list either.
system_dll_re='^(kernel32|ntdll|msvcrt|ucrtbase|api-ms-win-(crt|core)-[a-z0-9-]+)\.dll$'
# The MSVCRT printf family: no %zu, so a trace line with %zu before %s
# would read a size as a pointer. Our files must use MinGW's C99 printf.
ms_printf_re='^_*(ms_)?(printf|fprintf|sprintf|snprintf|vprintf|vfprintf|vsprintf|vsnprintf)$'

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

for tool in objdump nm; do
  command -v "$tools-$tool" >/dev/null || { echo "FAIL: $tools-$tool not found (binutils-mingw-w64-${arch/_/-})" >&2; exit 1; }
done
[ -f "$dll" ] || { echo "FAIL: $dll does not exist" >&2; exit 1; }

headers="$("$tools-objdump" -p "$dll")" || { echo "FAIL: $dll is not a PE file objdump can read" >&2; exit 1; }

# The file: a DLL of the architecture, relocatable and with non-executable data.
grep -q "file format $file_format\$" <<<"$headers" || fail "$dll is not a PE file for $arch: $(grep -m1 'file format' <<<"$headers")"
grep -qE "^Magic[[:space:]]+$magic" <<<"$headers" || fail "$dll is not ${kind% *}"
awk '/^Characteristics/{f=1; next} f && /^[[:space:]]/{if ($1 == "DLL") found=1; next} {f=0} END{exit !found}' <<<"$headers" \
  || fail "$dll is not marked as a DLL"
for flag in "${dll_flags[@]}"; do
  awk -v flag="$flag" '/^DllCharacteristics/{f=1; next} f && /^[[:space:]]/{if ($1 == flag) found=1; next} {f=0} END{exit !found}' <<<"$headers" \
    || fail "$dll lacks $flag (ASLR / DEP)"
done

# Exports: "[Ordinal/Name Pointer] Table" lists "[ index] name", and the
# export address table "[ index] +base[ ordinal] rva Export RVA".
declare -A export_rva=()
while read -r index rva; do export_rva[$index]=$rva; done < <(awk '
  /^Export Address Table -- Ordinal Base/ {t=1; next}
  t && /^\t\[/ {gsub(/[][]/, " "); print $1, $4; next}
  t && /^$/ {t=0}' <<<"$headers")
declare -A exported=()
while read -r index name; do
  exported[$name]=${export_rva[$index]:-}
done < <(awk '
  /^\[Ordinal\/Name Pointer\] Table/ {t=1; next}
  t && /^\t\[/ {gsub(/[][]/, " "); print $1, $2; next}
  t && /^$/ {t=0}' <<<"$headers")

for name in "${!exported[@]}"; do
  if [[ $name == *@* ]]; then
    fail "export $name is decorated: a VM looks up ${name%@*} (on i686 also _$name; link with --kill-at)"
  elif [ -z "${native_args[$name]+x}" ] && [[ $optional_exports != *" $name "* ]]; then
    fail "exports $name, which is not a native method (only the Java_* entry points are exported)"
  fi
done

# Each native method: exported undecorated, and the export is the function
# of that name; on i686 the stdcall function with its arguments' byte count
# (a cdecl JNICALL would leave the VM's stack unbalanced on every call).
image_base=$(awk '$1 == "ImageBase" {print $2}' <<<"$headers")
symbols="$("$tools-nm" "$dll" 2>/dev/null || true)"
if ! grep -q ' T ' <<<"$symbols"; then
  fail "$dll has no symbol table (stripped?): the functions behind the exports cannot be checked"
fi
for name in "${!native_args[@]}"; do
  if [ -z "${exported[$name]+x}" ]; then
    decorated=$(printf '%s\n' "${!exported[@]}" | grep -m1 "^_\\?$name@" || true)
    fail "$name is not exported${decorated:+ (only as $decorated)}"
    continue
  fi
  grep -q ' T ' <<<"$symbols" || continue
  if [ "$arch" = i686 ]; then
    want="_${name}@${native_args[$name]}"
    what="the stdcall function $want"
  else
    want="$name"
    what="the function $want"
  fi
  address=$(awk -v s="$want" '$3 == s && ($2 == "T" || $2 == "t") {print $1; exit}' <<<"$symbols")
  if [ -z "$address" ]; then
    found=$(awk -v s="$sym_prefix$name" '$3 == s || index($3, s "@") == 1 {print $3}' <<<"$symbols" | grep -v '\.cold$' | head -1 || true)
    fail "$name is not $what${found:+ (found $found)}"
  elif [ $((16#$address - 16#$image_base)) -ne $((16#${exported[$name]})) ]; then
    fail "export $name points at RVA ${exported[$name]}, not at $want"
  fi
done

# Imports: Windows system DLLs only; the GCC and C++ runtimes are linked in.
imports=$(awk '/^[[:space:]]*DLL Name:/ {print $3}' <<<"$headers")
[ -n "$imports" ] || fail "$dll imports no DLL at all (is this the right file?)"
while read -r lib; do
  [ -n "$lib" ] || continue
  lower=$(tr '[:upper:]' '[:lower:]' <<<"$lib")
  if ! [[ $lower =~ $system_dll_re ]]; then
    fail "imports $lib, which is not a Windows system DLL (link -static -static-libgcc -static-libstdc++)"
  fi
done <<<"$imports"

# The link map's cross-reference table: "symbol  defining file", then one
# line per file that refers to it.
if [ ! -f "$map" ]; then
  fail "$map does not exist: DllMain and printf cannot be checked"
else
  cref=$(sed -n '/^Cross Reference Table/,$p' "$map")
  [ -n "$cref" ] || fail "$map has no cross-reference table (link with --cref)"
  ours='(objects\.a\(|libwyn_core\.a\(|\.obj$)'
  definer=$(awk -v s="$dll_main" '$1 == s || $1 == "_" s {print $2; exit}' <<<"$cref")
  if [ -z "$definer" ]; then
    fail "no $dll_main in the link: the trace file would never open"
  elif ! [[ $definer =~ dll_main_win32 ]]; then
    fail "$dll_main comes from $definer, not from dll_main_win32.cpp (is ours extern \"C\" and WINAPI?)"
  fi
  while read -r symbol file; do
    fail "$file calls the MSVCRT $symbol, which lacks %zu (define __USE_MINGW_ANSI_STDIO=1)"
  done < <(awk -v re="$ms_printf_re" -v ours="$ours" '
    /^[^ \t]/ {sym = $1; first = 1; next}
    /^[ \t]+[^ \t]/ {if (sym ~ re && $1 ~ ours) print sym, $1}' <<<"$cref")
fi

if [ "$failures" -ne 0 ]; then
  echo "check_dll: $failures fault(s) in $dll" >&2
  exit 1
fi
echo "check_dll: $dll is a self-contained $kind DLL exporting ${!native_args[*]}"
