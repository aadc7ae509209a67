#!/usr/bin/env bash
# The Debian package: built with CPack, its layout, fields, documents
# (manual pages, copyright, changelog) checked and lintian run on it (any
# error fails, warnings are listed), then installed into this machine with dpkg -i (as root, as CI runs), used by a
# JVM started without -Djava.library.path, removed, and checked to have left
# nothing behind in the directories it used or in dpkg's records. Not as
# root, the package is unpacked into a scratch root instead, and the JVM is
# pointed at it.
#
#   tests/package/run.sh
#
# Environment:
#   WYN_BUILD_DIR  build directory (default: build-pkg, configured when new)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
. "$root/tests/lib.sh"
build="${WYN_BUILD_DIR:-$root/build-pkg}"

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" --preset package -B "$build" >/dev/null
fi
# The package's files, and the Java 8 program that uses them.
cmake --build "$build" -j2 >/dev/null
cmake --build "$build" --target java_package_test -j2 >/dev/null
build="$(cd "$build" && pwd)"
rm -f "$build"/wynjni_*.deb
(cd "$build" && cpack -G DEB > "$build/cpack.log" 2>&1) || { cat "$build/cpack.log"; exit 1; }
version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")"
arch="$(dpkg --print-architecture)"
multiarch="$(dpkg-architecture -qDEB_HOST_MULTIARCH 2>/dev/null || gcc -print-multiarch)"
deb="$build/wynjni_${version}_${arch}.deb"
jni="/usr/lib/$multiarch/jni"


work="$(mktemp -d)"
installed_here=0
cleanup() {
  if [ "$installed_here" -eq 1 ] && dpkg-query -W wynjni >/dev/null 2>&1; then
    dpkg -P wynjni >/dev/null 2>&1 || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

maven="./usr/share/maven-repo/wyn/wynjni/$version"
layout() {
  [ -f "$deb" ] || { echo "  no $deb"; return 1; }
  dpkg-deb -c "$deb" | awk '{print $1, $6, $7, $8}' | sed 's/ *$//' | grep -v '^d' | sort > "$work/files.txt"
  printf '%s\n' \
    "-rw-r--r-- .$jni/libWYNjni.so" \
    "-rw-r--r-- ./usr/share/java/wynjni-$version.jar" \
    "lrwxrwxrwx ./usr/share/java/wynjni.jar -> wynjni-$version.jar" \
    "-rw-r--r-- $maven/wynjni-$version.pom" \
    "lrwxrwxrwx $maven/wynjni-$version.jar -> ../../../../java/wynjni-$version.jar" \
    "-rw-r--r-- $maven/wynjni-$version-sources.jar" \
    "-rw-r--r-- $maven/wynjni-$version-javadoc.jar" \
    "-rwxr-xr-x ./usr/bin/wyn-view" \
    "-rwxr-xr-x ./usr/bin/make_sample_replies" \
    "-rw-r--r-- ./usr/share/man/man1/wyn-view.1.gz" \
    "-rw-r--r-- ./usr/share/man/man1/make_sample_replies.1.gz" \
    "-rw-r--r-- ./usr/share/doc/wynjni/copyright" \
    "-rw-r--r-- ./usr/share/doc/wynjni/changelog.gz" \
    "-rw-r--r-- ./usr/share/lintian/overrides/wynjni" | sort > "$work/expected.txt"
  diff "$work/expected.txt" "$work/files.txt"
}
fields() {
  [ "$(dpkg-deb -f "$deb" Package)" = wynjni ] &&
    [ "$(dpkg-deb -f "$deb" Version)" = "$version" ] &&
    [ "$(dpkg-deb -f "$deb" Architecture)" = "$arch" ] &&
    dpkg-deb -f "$deb" Depends | grep -q 'libstdc++6' ||
    { dpkg-deb -f "$deb"; return 1; }
}
# Where the JVM looks without flags: the package must put the library there.
default_library_path() {
  java -XshowSettings:properties -version 2>&1 | sed -n '/java.library.path/,/java.runtime/p' |
    grep -qx "[[:space:]]*$jni" || { java -XshowSettings:properties -version 2>&1 | grep -A8 java.library.path; return 1; }
}
# The package's documents, read from the unpacked package.
dpkg-deb -x "$deb" "$work/unpacked"
doc="$work/unpacked/usr/share/doc/wynjni"
man_pages() {
  local page
  for page in wyn-view make_sample_replies; do
    local gz="$work/unpacked/usr/share/man/man1/$page.1.gz"
    # gzip -9n: no name or time stamp, so the package builds the same each time.
    [ "$(head -c 8 "$gz" | od -An -tx1 | tr -d ' \n')" = 1f8b080000000000 ] ||
      { echo "  $page.1.gz carries a name or a time stamp"; return 1; }
    zcat "$gz" | grep -q "^\.TH $(tr 'a-z-' 'A-Z-' <<< "$page") 1 \"\" \"WYNjni $version\"" ||
      { echo "  $page.1: no .TH line for version $version"; zcat "$gz" | head -n 2; return 1; }
    # Rendered without a warning from groff.
    zcat "$gz" | LC_ALL=C.UTF-8 MANWIDTH=80 man -l --warnings -E UTF-8 - > "$work/$page.txt" 2> "$work/$page.err" &&
      [ ! -s "$work/$page.err" ] && grep -q '^NAME' "$work/$page.txt" ||
      { echo "  $page.1 does not render cleanly:"; cat "$work/$page.err"; return 1; }
  done
}
# Machine-readable (DEP-5): a Format line, a Files paragraph with its holder and licence.
copyright() {
  local f="$doc/copyright"
  head -n 1 "$f" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' &&
    grep -qx 'Files: \*' "$f" && grep -q '^Copyright: [0-9]* WYNjni developers$' "$f" &&
    grep -q '^License: ' "$f" || { cat "$f"; return 1; }
}
# The changelog's latest entry is this version.
changelog() {
  zcat "$doc/changelog.gz" | head -n 1 | grep -q "^wynjni ($version) " ||
    { echo "  its latest entry:"; zcat "$doc/changelog.gz" | head -n 1; echo "  the package: $version"; return 1; }
}
lintian_clean() {
  lintian --tag-display-limit 0 "$deb" > "$work/lintian.txt" 2>&1 || true
  grep -v 'running with root privileges' "$work/lintian.txt" | sed 's/^/  /'
  ! grep -q '^E: ' "$work/lintian.txt"
}
wyn_check "package layout (dpkg-deb -c)" layout
wyn_check "package fields (dpkg-deb -f)" fields
wyn_check "manual pages: gzip -9n, the version, rendered without warnings" man_pages
wyn_check "/usr/share/doc/wynjni/copyright is machine-readable (DEP-5)" copyright
wyn_check "/usr/share/doc/wynjni/changelog.gz: its latest entry is $version" changelog
if command -v lintian >/dev/null; then
  wyn_check "lintian: no error" lintian_clean
else
  echo "FAIL  lintian is not installed (scripts/install_deps.sh test)"; wyn_failed=$((wyn_failed + 1))
fi
wyn_check "$jni is on the JVM's default java.library.path" default_library_path

classes="$build/java/package_test"

# used_by_a_jvm JAR [JVM FLAGS...]
used_by_a_jvm() {
  local jar="$1"
  shift
  (cd "$work" && java "$@" -cp "$jar:$classes" example.pkg.PackagedLibrary) > "$work/jvm.txt" 2>&1 ||
    { cat "$work/jvm.txt"; return 1; }
  cat "$work/jvm.txt"
  grep -qx "version: $version" "$work/jvm.txt" &&
    grep -qx "request: 580 bytes" "$work/jvm.txt" &&
    grep -qx "status reply: USER_NOT_FOUND" "$work/jvm.txt"
}

if [ "$(id -u)" -eq 0 ]; then
  if dpkg-query -W -f='${Status}' wynjni 2>/dev/null | grep -q "installed"; then
    echo "FAIL  a wynjni package is installed on this machine already; remove it (dpkg -P wynjni) first"
    exit 1
  fi
  # The directories the package puts files into (other packages' installs elsewhere in /usr,
  # on a shared machine, are none of this test's business).
  places=("$jni" /usr/share/java /usr/share/maven-repo /usr/share/maven-repo/wyn /usr/bin /usr/share/doc
          /usr/share/man/man1 /usr/share/lintian/overrides /var/lib/dpkg/info)
  snapshot() { local d; for d in "${places[@]}"; do [ -d "$d" ] && find "$d" -maxdepth 1; done | sort; }
  snapshot > "$work/usr-before.txt"
  # Of the package's own paths, those there before it (/usr/bin, /usr/share/java, ...).
  dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|; s|/$||' | grep -v '^$' > "$work/paths.txt"
  while read -r f; do [ -e "$f" ] && echo "$f"; done < "$work/paths.txt" > "$work/existed.txt" || true
  installed_here=1
  install_it() { dpkg -i "$deb" > "$work/dpkg.txt" 2>&1 || { cat "$work/dpkg.txt"; return 1; }; }
  wyn_check "dpkg -i" install_it
  loads_without_flags() {
    used_by_a_jvm /usr/share/java/wynjni.jar &&
      grep -qx "library: $jni/libWYNjni.so" "$work/jvm.txt" &&
      grep -qx "jar: /usr/share/java/wynjni-$version.jar" "$work/jvm.txt"
  }
  wyn_check "a JVM without -Djava.library.path loads $jni/libWYNjni.so" loads_without_flags
  view_installed() {
    [ "$(/usr/bin/wyn-view --version)" = "wyn-view $version" ] &&
      /usr/bin/wyn-view --request 8 --user alice > "$work/view.txt" &&
      /usr/bin/make_sample_replies "$work/samples/new" > /dev/null &&
      /usr/bin/wyn-view --type 6 "$work/samples/new/type06.bin" > "$work/view.txt"
  }
  wyn_check "/usr/bin/wyn-view (its version, a request) and make_sample_replies" view_installed
  # The help's way to take a reply out of a trace file gives back its bytes.
  help_recipe() {
    /usr/bin/wyn-view --help > "$work/help.txt" &&
      grep -q '^  21  BUS_ALERTS_REP ' "$work/help.txt" &&
      /usr/bin/wyn-view --type 8 --trace "$work/samples/new/type08.bin" > "$work/trace.txt" &&
      awk -F'|' '/PrintDump Entry/ {if (n++) exit; next}
                 n && NF >= 5 && $3 == " " {printf "%s", $2}' "$work/trace.txt" | xxd -r -p > "$work/back.bin" &&
      cmp "$work/back.bin" "$work/samples/new/type08.bin"
  }
  wyn_check "wyn-view --help: the report types, and its trace recipe recovers a reply" help_recipe
  man_installed() { man -w wyn-view | grep -qx /usr/share/man/man1/wyn-view.1.gz; }
  wyn_check "man -w wyn-view finds the installed page" man_installed
  remove_it() {
    dpkg -P wynjni > "$work/dpkg.txt" 2>&1 || { cat "$work/dpkg.txt"; return 1; }
    ! dpkg-query -W -f='${Status}' wynjni 2>/dev/null | grep -q "installed"
  }
  wyn_check "dpkg -P" remove_it
  nothing_left() {
    local left=0 f
    while read -r f; do
      # A directory stays when it was there before (/usr/bin).
      if [ -e "$f" ] && ! grep -qxF "$f" "$work/existed.txt"; then echo "  left behind: $f"; left=1; fi
    done < "$work/paths.txt"
    snapshot > "$work/usr-after.txt"
    if ! diff "$work/usr-before.txt" "$work/usr-after.txt" > "$work/usr-diff.txt"; then
      echo "  differs from before the install:"; head -n 20 "$work/usr-diff.txt"; left=1
    fi
    [ "$left" -eq 0 ]
  }
  wyn_check "removal leaves nothing behind" nothing_left
  installed_here=0
else
  echo "note: not root, so the package is unpacked into a scratch root instead of installed"
  dpkg-deb -x "$deb" "$work/root"
  scratch() {
    used_by_a_jvm "$work/root/usr/share/java/wynjni.jar" -Djava.library.path="$work/root$jni" &&
      grep -qx "library: $work/root$jni/libWYNjni.so" "$work/jvm.txt"
  }
  wyn_check "a JVM loads the library from the unpacked package" scratch
fi

echo "package: $wyn_passed passed, $wyn_failed failed"
[ "$wyn_failed" -eq 0 ]
