#!/usr/bin/env bash
# docs/maven.md as a Maven user follows it: its install:install-file command
# run on a `cmake --install` tree puts the jar, its POM, sources and Javadoc
# into a local repository; a web application with its dependency snippet
# (scope provided) compiles against the jar and its WAR holds no copy of it.
# The same application with the scope taken out gets the jar in WEB-INF/lib,
# which shows that the check sees the difference.
#
# Maven runs offline from Debian's repository of Maven plugins
# (/usr/share/maven-repo: the packages maven, libmaven-*-plugin-java), through
# the doc's settings.xml, into a local repository of the test's own.
#
#   tests/maven/run.sh
#
# Environment:
#   WYN_BUILD_DIR  build directory (default: build-pkg, configured when new)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
. "$root/tests/lib.sh"
build="${WYN_BUILD_DIR:-$root/build-pkg}"
doc="$root/docs/maven.md"

command -v mvn >/dev/null || { echo "FAIL  maven is not installed (scripts/install_deps.sh test)"; exit 1; }
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" --preset package -B "$build" >/dev/null
fi
cmake --build "$build" -j2 --target wynjni_jar wynjni_docs >/dev/null
version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")"


work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cmake --install "$build" --prefix "$work/opt/wynjni" >/dev/null

# The doc's blocks: the first ```xml block, and the sh block with install:install-file.
block() {  # block LANGUAGE PATTERN: the first fenced block of LANGUAGE holding PATTERN
  awk -v lang="$1" -v pat="$2" '
    $0 == "```" lang {inside = 1; text = ""; next}
    inside && $0 == "```" {inside = 0; if (index(text, pat)) {printf "%s", text; exit}; next}
    inside {text = text $0 "\n"}' "$doc"
}
# The doc's settings.xml for Debian's repository of plugins, with a local
# repository of the test's own.
block xml '<mirrorOf>' | sed "s|<settings>|<settings><localRepository>$work/repository</localRepository>|" \
  > "$work/settings.xml"
grep -q '<localRepository>' "$work/settings.xml" ||
  { echo "FAIL  docs/maven.md has no settings.xml block with a mirror"; exit 1; }
# The doc's commands name plain `mvn`; here it runs in batch mode with the settings above.
mvn() { command mvn -B -q -s "$work/settings.xml" "$@"; }
block xml '<artifactId>wynjni</artifactId>' > "$work/dependency.xml"
block sh 'install:install-file' > "$work/install.sh"

installs() {
  [ -s "$work/install.sh" ] || { echo "  no install:install-file block in docs/maven.md"; return 1; }
  # The doc changes to /opt/wynjni/share/java: here, the test's own install tree.
  sed -i "s|/opt/wynjni|$work/opt/wynjni|g" "$work/install.sh"
  (. "$work/install.sh") > "$work/install.log" 2>&1 || { cat "$work/install.log"; return 1; }
  local dir="$work/repository/wyn/wynjni/$version" f
  for f in "wynjni-$version.jar" "wynjni-$version.pom" "wynjni-$version-sources.jar" "wynjni-$version-javadoc.jar"; do
    [ -f "$dir/$f" ] || { echo "  missing $dir/$f"; ls "$dir" 2>&1; return 1; }
  done
  cmp -s "$dir/wynjni-$version.jar" "$work/opt/wynjni/share/java/wynjni.jar"
}
wyn_check "the doc's install:install-file puts jar, POM, sources and Javadoc into the repository" installs

# What the snippet names is what the POM says.
snippet_matches_pom() {
  local pom="$work/opt/wynjni/share/java/wynjni.pom" field
  for field in groupId artifactId version; do
    local want got
    want="$(sed -n "s|^ *<$field>\\(.*\\)</$field>|\\1|p" "$work/dependency.xml")"
    got="$(sed -n "s|^  <$field>\\(.*\\)</$field>|\\1|p" "$pom")"
    [ -n "$want" ] && [ "$want" = "$got" ] || { echo "  $field: doc '$want', POM '$got'"; return 1; }
  done
  grep -q '<scope>provided</scope>' "$work/dependency.xml"
}
wyn_check "the doc's dependency has the POM's coordinates ($version) and scope provided" snippet_matches_pom

# web_app DIR DEPENDENCY_FILE: a web application with that dependency, built to a WAR.
web_app() {
  local dir="$1"
  mkdir -p "$dir/src/main/java/com/example/front"
  cat > "$dir/src/main/java/com/example/front/Version.java" <<'EOF'
package com.example.front;

/** Uses the jar, so that the WAR must be compiled against it. */
public final class Version {
    public static String of() {
        return wyn.Wyn.version();
    }
}
EOF
  {
    cat <<'EOF'
<project xmlns="http://maven.apache.org/POM/4.0.0">
  <modelVersion>4.0.0</modelVersion>
  <groupId>com.example</groupId>
  <artifactId>front</artifactId>
  <version>1</version>
  <packaging>war</packaging>
  <properties>
    <maven.compiler.source>11</maven.compiler.source>
    <maven.compiler.target>11</maven.compiler.target>
    <project.build.sourceEncoding>UTF-8</project.build.sourceEncoding>
  </properties>
  <dependencies>
EOF
    cat "$2"
    cat <<'EOF'
  </dependencies>
  <build>
    <plugins>
      <plugin>
        <groupId>org.apache.maven.plugins</groupId><artifactId>maven-compiler-plugin</artifactId>
        <version>3.10.1</version>
      </plugin>
      <plugin>
        <groupId>org.apache.maven.plugins</groupId><artifactId>maven-resources-plugin</artifactId>
        <version>3.3.0</version>
      </plugin>
      <plugin>
        <groupId>org.apache.maven.plugins</groupId><artifactId>maven-war-plugin</artifactId>
        <version>3.3.2</version>
        <configuration><failOnMissingWebXml>false</failOnMissingWebXml></configuration>
      </plugin>
    </plugins>
  </build>
</project>
EOF
  } > "$dir/pom.xml"
  # The goals of `package` but the tests (Debian's repository has no surefire of that version).
  (cd "$dir" && mvn resources:resources compiler:compile war:war) > "$dir/build.log" 2>&1 ||
    { cat "$dir/build.log"; return 1; }
  unzip -Z1 "$dir/target/front-1.war" > "$dir/war.txt"
}
provided_stays_out() {
  web_app "$work/provided" "$work/dependency.xml" || return 1
  grep -qx 'WEB-INF/classes/com/example/front/Version.class' "$work/provided/war.txt" &&
    ! grep -q 'wynjni' "$work/provided/war.txt" || { cat "$work/provided/war.txt"; return 1; }
}
wyn_check "a WAR built with the doc's dependency compiles against the jar and holds no copy of it" provided_stays_out
compile_scope_copies() {
  grep -v '<scope>' "$work/dependency.xml" > "$work/compile.xml"
  web_app "$work/compile" "$work/compile.xml" || return 1
  grep -qx "WEB-INF/lib/wynjni-$version.jar" "$work/compile/war.txt" || { cat "$work/compile/war.txt"; return 1; }
}
wyn_check "without the scope, Maven copies the jar into WEB-INF/lib (the check sees it)" compile_scope_copies

echo "maven: $wyn_passed passed, $wyn_failed failed"
[ "$wyn_failed" -eq 0 ]
