#!/usr/bin/env bash
# Builds the sample web front end against a built wynjni.jar:
#   BUILD/wyn-web.war           the web application (servlets and the report classes of wyn.table;
#                               no library, no jar)
#   BUILD/web/server-classes    the embedded Tomcat launcher and the sample monitoring server
#
#   web/build.sh BUILD_DIR
#
# BUILD_DIR holds wynjni.jar (cmake --build BUILD_DIR --target wynjni_jar). The
# Tomcat jars come from the Debian package libtomcat10-embed-java.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$(cd "${1:?usage: web/build.sh BUILD_DIR}" && pwd)"
jar="$build/wynjni.jar"
tomcat=/usr/share/java/tomcat10-embed-core.jar
[ -f "$jar" ] || { echo "web/build.sh: $jar not built" >&2; exit 2; }
[ -f "$tomcat" ] || { echo "web/build.sh: $tomcat missing (scripts/install_deps.sh web)" >&2; exit 2; }

out="$build/web"
rm -rf "$out/war" "$out/server-classes"
mkdir -p "$out/war/WEB-INF/classes" "$out/server-classes"

# The web application with the report classes it shares with the demo, compiled against the
# servlet API and wynjni.jar, neither of which it holds: the container provides both.
javac --release 11 -encoding UTF-8 -Xlint:all -Werror -d "$out/war/WEB-INF/classes" \
  -cp "$tomcat:$jar" $(find "$root/web/src" "$root/java/wyn/table" -name '*.java' | sort)
cp "$root/web/webapp/WEB-INF/web.xml" "$out/war/WEB-INF/web.xml"
rm -f "$build/wyn-web.war"
jar cf "$build/wyn-web.war" -C "$out/war" .

# The container side: Tomcat's launcher and the sample monitoring server beside it, the server's
# sources alone as scripts/sample-server.sh compiles them.
demo="$root/java/wyn/demo"
javac --release 11 -encoding UTF-8 -d "$out/server-classes" -cp "$tomcat:$jar" \
  $(find "$root/web/server" -name '*.java' | sort) \
  "$demo/SampleServer.java" "$demo/SampleMonitor.java" "$demo/Request.java" "$demo/Record.java"
