#!/usr/bin/env bash
# Debian's tomcat10 package as a user deploys into it, with the commands of
# docs/deploying.md (scripts/deploy-tomcat10.sh): the project's .deb, the
# sample WAR through a context file, the sample monitoring server beside it.
# Checked: the pages answer with the server's data, the library is loaded
# from the package's directory with no JVM flag and Tomcat's own native
# library still loads, the trace file lands in Tomcat's logs; three
# redeploys (the context file touched, the WAR touched, the script run with
# a new WAR), each answered by the new deployment; a second context (/urls)
# beside it, which removing /wyn, with or without --purge, must leave
# working, across a restart too; then the removal. A second round deploys a
# `cmake --install` tree instead of the package, where the script must add
# the library's directory to the JVM's default path without dropping that
# path, and keep it while a second context is left; a context file that the
# script did not write is never removed.
#
# Tomcat runs from the package's /etc/tomcat10 and /var/lib/tomcat10, as the
# tomcat user, started as its systemd unit starts it (this machine may have
# no systemd); for the test only, its connector listens on 127.0.0.1 on a
# port the system picks, and the engine looks for changes every second. On
# every way out, Tomcat and the sample server are stopped, the package is
# purged, and the files the test changed or made are put back as they were.
#
#   tests/tomcat10/run.sh          (as root; skipped otherwise)
#
# Environment:
#   WYN_BUILD_DIR  build directory (default: build-pkg, configured when new)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
. "$root/tests/lib.sh"
build="${WYN_BUILD_DIR:-$root/build-pkg}"

if [ "$(id -u)" -ne 0 ]; then
  echo "tomcat10: skipped: installs packages and runs Tomcat as its user, so it needs root"
  exit 0
fi
for need in /usr/libexec/tomcat10/tomcat-start.sh /etc/tomcat10/server.xml /etc/default/tomcat10; do
  [ -e "$need" ] || { echo "FAIL  Debian's tomcat10 is not installed (scripts/install_deps.sh test)"; exit 1; }
done
if dpkg-query -W -f='${Status}' wynjni 2>/dev/null | grep -q ' installed$'; then
  echo "FAIL  a wynjni package is installed on this machine already; remove it (dpkg -P wynjni) first"
  exit 1
fi

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" --preset package -B "$build" >/dev/null
fi
cmake --build "$build" -j2 --target all java_web_war java_web_valves java_sample_server >/dev/null
build="$(cd "$build" && pwd)"
rm -f "$build"/wynjni_*.deb
(cd "$build" && cpack -G DEB > "$build/cpack.log" 2>&1) || { cat "$build/cpack.log"; exit 1; }
deb="$(ls "$build"/wynjni_*.deb)"
multiarch="$(dpkg-architecture -qDEB_HOST_MULTIARCH 2>/dev/null || gcc -print-multiarch)"
jni="/usr/lib/$multiarch/jni"
deploy="$root/scripts/deploy-tomcat10.sh"


work="$(mktemp -d)"
chmod 755 "$work"
# What the test changes or adds beside the package and the script: saved now,
# put back on the way out; anything new under these places is removed. Tomcat's
# logs and work folders are saved whole, since Tomcat appends to a day's log.
saved=(/etc/tomcat10/server.xml /etc/tomcat10/tomcat-users.xml /etc/default/tomcat10)
summed=(/etc/tomcat10 /etc/default/tomcat10 /var/lib/tomcat10 /var/lib/wynjni /usr/share/doc/wynjni)
named=(/var/log/tomcat10 /var/cache/tomcat10)
for f in "${saved[@]}"; do cp -p "$f" "$work/saved.$(basename "$f")"; done
tar -C / -cpf "$work/var.tar" var/log/tomcat10 var/cache/tomcat10
# Each path, with its checksum where it is a file under the summed places.
state() {
  local d
  for d in "${summed[@]}" "${named[@]}"; do
    if [ -e "$d" ]; then find "$d" -maxdepth 4 -printf '%p\n'; fi
  done
  for d in "${summed[@]}"; do
    if [ -e "$d" ]; then find "$d" -maxdepth 4 -type f -exec md5sum {} + | awk '{print $2, $1}'; fi
  done
} 2>/dev/null
state | sort > "$work/before.txt"
existed=()
for d in "${summed[@]}" "${named[@]}"; do if [ -e "$d" ]; then existed+=("$d"); fi; done

tomcat_pid=""
monitor_pid=""
stop_tomcat() {
  [ -n "$tomcat_pid" ] || return 0
  kill -TERM "$tomcat_pid" 2>/dev/null || true
  local i
  for ((i = 0; i < 300; i++)); do kill -0 "$tomcat_pid" 2>/dev/null || break; sleep 0.1; done
  kill -KILL "$tomcat_pid" 2>/dev/null || true
  wait "$tomcat_pid" 2>/dev/null || true
  tomcat_pid=""
}
cleanup() {
  stop_tomcat
  [ -n "$monitor_pid" ] && { kill "$monitor_pid" 2>/dev/null || true; wait "$monitor_pid" 2>/dev/null || true; }
  bash "$deploy" remove --purge --force --no-restart >/dev/null 2>&1 || true
  if dpkg-query -W -f='${Status}' wynjni 2>/dev/null | grep -q ' installed$'; then
    dpkg -P wynjni >/dev/null 2>&1 || true
  fi
  local f d
  for f in "${saved[@]}"; do cp -p "$work/saved.$(basename "$f")" "$f"; done
  rm -rf /var/log/tomcat10/* /var/cache/tomcat10/*
  tar -C / -xpf "$work/var.tar"
  # New files and folders (the policy cache, the WAR's folder, the trace file).
  state | sed 's/ .*//' | sort -u > "$work/after-names.txt"
  sed 's/ .*//' "$work/before.txt" | sort -u | comm -13 - "$work/after-names.txt" | sort -r |
    while read -r f; do rm -rf "$f"; done
  for d in "${summed[@]}" "${named[@]}"; do
    if [ -e "$d" ] && ! printf '%s\n' "${existed[@]}" | grep -qxF "$d"; then rm -rf "$d"; fi
  done
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# The sample monitoring server, on a port the system picks.
java -cp "$(cat "$build/java/sample_server.classpath")" wyn.sample.SampleServer --port 0 --quiet \
  > "$work/monitor.log" 2>&1 &
monitor_pid=$!
monitor_port="$(wyn_wait_for_port "$work/monitor.log" 's|.*listening on 127\.0\.0\.1:\([0-9]*\).*|\1|p' "$monitor_pid" 60)"
[ -n "$monitor_port" ] || { echo "FAIL  the sample server did not start:"; cat "$work/monitor.log"; exit 1; }

# For the test: the HTTP connector on 127.0.0.1 and a port the system picks,
# and changes looked for every second instead of every ten. As the deployment
# guide says: the host's error report valve from wyn-web-valves.jar.
sed -i -e 's|<Connector port="8080" protocol="HTTP/1.1"|<Connector port="0" address="127.0.0.1" protocol="HTTP/1.1"|' \
  -e 's|<Engine name="Catalina" defaultHost="localhost">|<Engine name="Catalina" defaultHost="localhost" backgroundProcessorDelay="1">|' \
  -e 's|<Host name="localhost" *appBase="webapps"|& errorReportValveClass="wyn.webserver.HeadersErrorReportValve"|' \
  /etc/tomcat10/server.xml
grep -q 'port="0" address="127.0.0.1"' /etc/tomcat10/server.xml ||
  { echo "FAIL  this tomcat10's server.xml has no connector on port 8080 to move"; exit 1; }
grep -q 'errorReportValveClass="wyn.webserver.HeadersErrorReportValve"' /etc/tomcat10/server.xml ||
  { echo "FAIL  this tomcat10's server.xml has no Host localhost to give the error report valve"; exit 1; }

# Started as the unit tomcat10.service starts it: ExecStartPre as root, then
# tomcat-start.sh as the tomcat user with the unit's environment (the script
# reads /etc/default/tomcat10 and changes to $CATALINA_BASE itself).
tomcat_log=""
tomcat_port=""
start_tomcat() {  # start_tomcat LOG
  tomcat_log="$1"
  CATALINA_BASE=/var/lib/tomcat10 /usr/libexec/tomcat10/tomcat-update-policy.sh
  setpriv --reuid=tomcat --regid=tomcat --init-groups \
    env -i PATH=/usr/local/bin:/usr/bin:/bin CATALINA_HOME=/usr/share/tomcat10 \
      CATALINA_BASE=/var/lib/tomcat10 CATALINA_TMPDIR=/tmp JAVA_OPTS=-Djava.awt.headless=true \
      timeout 600 /bin/sh /usr/libexec/tomcat10/tomcat-start.sh > "$tomcat_log" 2>&1 &
  tomcat_pid=$!
  tomcat_port="$(wyn_wait_for_port "$tomcat_log" \
    's|.*Starting ProtocolHandler \["http-nio-127\.0\.0\.1-auto-[0-9]*-\([0-9]*\)"\].*|\1|p' "$tomcat_pid" 120)"
  [ -n "$tomcat_port" ] || { echo "  Tomcat did not start:"; tail -n 40 "$tomcat_log"; return 1; }
}
# The JVM's process (tomcat-start.sh and catalina.sh exec it, timeout stays above it).
java_pid() { pgrep -P "$tomcat_pid" -x java || pgrep -P "$(pgrep -P "$tomcat_pid" | head -n 1)" -x java; }

get() {  # get PATH OUT: the HTTP status, and the body into OUT
  curl -s -o "$2" -w '%{http_code}' --max-time 30 "http://127.0.0.1:$tomcat_port$1" || echo 000
}
# How often /CONTEXT (default wyn) has been deployed, or reloaded in place (a changed WAR).
deployments() {  # deployments [CONTEXT]
  local c="${1:-wyn}"
  grep -c -e "Deployment of deployment descriptor \[/etc/tomcat10/Catalina/localhost/$c.xml\] has finished" \
    -e "Reloading Context with name \[/$c\] is completed" "$tomcat_log" || true
}
wait_for_deployments() {  # wait_for_deployments N [CONTEXT]
  local i
  for ((i = 0; i < 600; i++)); do
    [ "$(deployments "${2:-wyn}")" -ge "$1" ] && return 0
    sleep 0.1
  done
  echo "  deployment $1 of /${2:-wyn} not seen:"; tail -n 20 "$tomcat_log"; return 1
}

# The front end's pages need a login: an administrator in Tomcat's default realm
# (tomcat-users.xml), as the deployment guide says, with a password made now (the
# monitoring server's address and the collector report are an administrator's).
viewer_password="$(head -c 18 /dev/urandom | base64 | tr -d '/+=')"
sed -i "s|</tomcat-users>|  <role rolename=\"admin\"/>\n  <user username=\"alice\" password=\"$viewer_password\" roles=\"admin\"/>\n</tomcat-users>|" \
  /etc/tomcat10/tomcat-users.xml
grep -q 'username="alice"' /etc/tomcat10/tomcat-users.xml ||
  { echo "FAIL  this tomcat10's tomcat-users.xml took no user"; exit 1; }

# login_and_get PATH OUT...: logs in as that user through the login form
# that the first page answers with, then writes each PATH's page to its OUT.
login_and_get() {
  WYN_PASSWORD="$viewer_password" python3 - "http://127.0.0.1:$tomcat_port" "$@" <<'PY'
import html, http.cookiejar, os, re, sys, urllib.parse, urllib.request
base, pairs = sys.argv[1], sys.argv[2:]
context = "/" + pairs[0].split("/")[1]
opener = urllib.request.build_opener(urllib.request.HTTPCookieProcessor(http.cookiejar.CookieJar()))
form = opener.open(base + pairs[0], timeout=30).read().decode("utf-8")
fields = {"csrf": html.unescape(re.search(r'name="csrf" value="([^"]*)"', form).group(1)),
          "next": html.unescape(re.search(r'name="next" value="([^"]*)"', form).group(1)),
          "username": "alice", "password": os.environ["WYN_PASSWORD"]}
opener.open(base + context + "/login", urllib.parse.urlencode(fields).encode(), timeout=30).read()
for path, out in zip(pairs[0::2], pairs[1::2]):
    with open(out, "w", encoding="utf-8") as f:
        f.write(opener.open(base + path, timeout=30).read().decode("utf-8"))
PY
}

pages_answer() {  # pages_answer [CONTEXT]
  local c="${1:-wyn}"
  login_and_get "/$c/" "$work/index.html" "/$c/report?type=20" "$work/collector.html" \
      "/$c/report?type=8" "$work/locations.html" || { echo "  the login or a page of /$c failed"; return 1; }
  grep -q "monitoring server at 127.0.0.1:$monitor_port" "$work/index.html" ||
    { echo "  /$c/:"; head -c 600 "$work/index.html"; return 1; }
  grep -q '<th>Collector</th><td>wyn-sample-01</td>' "$work/collector.html" ||
    { echo "  /$c/report?type=20:"; head -c 600 "$work/collector.html"; return 1; }
  grep -q 'Frankfurt, DE' "$work/locations.html" ||
    { echo "  /$c/report?type=8:"; head -c 600 "$work/locations.html"; return 1; }
}
library_from() {  # library_from DIR: the JVM mapped DIR/libWYNjni.so
  local pid
  pid="$(java_pid)" || { echo "  no JVM under $tomcat_pid"; return 1; }
  grep -q " $1/libWYNjni.so$" "/proc/$pid/maps" ||
    { echo "  mapped:"; grep -i wynjni "/proc/$pid/maps" | awk '{print $6}' | sort -u; return 1; }
}
# Tomcat's listener finds its native library (libtcnative-1) on java.library.path; it
# may then refuse its version, as bookworm's tomcat10 does with bookworm's libtcnative-1.
tomcat_native_found() {
  grep -q -e 'Loaded Apache Tomcat Native library' -e 'An incompatible version \[.*\] of the Apache Tomcat Native library' \
      "$tomcat_log" && ! grep -q 'Native library which allows using OpenSSL was not found' "$tomcat_log" ||
    { echo "  Tomcat's log:"; grep -i -E 'native|library' "$tomcat_log" | head; return 1; }
}
no_errors() {
  ! grep -E 'UnsatisfiedLinkError|NoClassDefFoundError|SEVERE' "$tomcat_log" |
    grep -v 'AprLifecycleListener.*Tomcat Native library'
}
gone() {  # gone CONTEXT: /CONTEXT/ answers 404 (Tomcat undeployed it)
  local i status
  for ((i = 0; i < 300; i++)); do
    status="$(get "/$1/" "$work/gone.html")"
    [ "$status" = 404 ] && return 0
    sleep 0.1
  done
  echo "  /$1/ still answers $status"; return 1
}
package_installed() { dpkg-query -W -f='${Status}' wynjni 2>/dev/null | grep -q ' installed$'; }

# Round 1: the package.
bash "$deploy" install --deb "$deb" --war "$build/wyn-web.war" --valves "$build/wyn-web-valves.jar" --monitor "127.0.0.1:$monitor_port" \
  > "$work/install.txt" 2>&1 || { cat "$work/install.txt"; echo "FAIL  deploy-tomcat10.sh install --deb"; exit 1; }
cat "$work/install.txt"
no_flags() {
  grep -qx 'deploy-tomcat10: JVM options added: none' "$work/install.txt" &&
    cmp -s /etc/default/tomcat10 "$work/saved.tomcat10"
}
wyn_check "with the package, /etc/default/tomcat10 is left as it was (no JVM flag)" no_flags
wyn_check "Tomcat starts as its service does, on 127.0.0.1" start_tomcat "$work/tomcat-deb.log"
wyn_check "the context file deploys /wyn" wait_for_deployments 1
wyn_check "the pages answer with the sample server's data" pages_answer
wyn_check "the library is loaded from $jni" library_from "$jni"
# The form-login action is refused wherever it is asked, even after a page saved a request;
# Tomcat's own answers carry the security headers and no server details.
form_action_refused() {
  local jar="$work/cookies" status
  curl -s -o /dev/null -c "$jar" --max-time 30 "http://127.0.0.1:$tomcat_port/wyn/report?type=20"
  status="$(curl -s -o "$work/j.html" -b "$jar" -w '%{http_code}' --max-time 30 -H 'Sec-Fetch-Site: cross-site' \
    --data-urlencode "j_username=alice" --data-urlencode "j_password=$viewer_password" \
    "http://127.0.0.1:$tomcat_port/wyn/j_security_check")"
  [ "$status" = 403 ] || { echo "  /wyn/j_security_check answered $status"; head -c 400 "$work/j.html"; return 1; }
}
wyn_check "the container's form-login action is refused (403)" form_action_refused
tomcat_pages_have_headers() {
  local target
  for target in '/%' '/wyn/manage%2f' "/wyn/?q=$(head -c 9000 /dev/zero | tr '\0' a)"; do
    curl -s -i --max-time 30 "http://127.0.0.1:$tomcat_port$target" > "$work/t.txt" || true
    head -n 1 "$work/t.txt" | grep -q '^HTTP/1.1 400' &&
      grep -qi "^Content-Security-Policy: default-src 'none'" "$work/t.txt" &&
      grep -qi '^X-Frame-Options: DENY' "$work/t.txt" && grep -qi '^Cache-Control: no-store' "$work/t.txt" &&
      ! grep -qi -e 'Apache Tomcat' -e 'Exception' "$work/t.txt" ||
      { echo "  ${target:0:40}:"; head -c 600 "$work/t.txt"; return 1; }
  done
}
wyn_check "Tomcat's own 400 pages carry the security headers and no details" tomcat_pages_have_headers
wyn_check "Tomcat's own native library is still found on the default path" tomcat_native_found
trace_beside_logs() { [ -f /var/log/tomcat10/WYNjni.trc ] || { ls -la /var/log/tomcat10; return 1; }; }
wyn_check "the trace file is opened in /var/log/tomcat10 (\$CATALINA_BASE/logs)" trace_beside_logs

redeploy() {  # redeploy N HOW...: the Nth deployment answers after HOW
  local n="$1"
  shift
  sleep 1.1   # a modification time Tomcat can tell from the last one
  "$@" || return 1
  wait_for_deployments "$n" && pages_answer
}
wyn_check "redeploy 1: the context file touched" redeploy 2 touch /etc/tomcat10/Catalina/localhost/wyn.xml
wyn_check "redeploy 2: the WAR touched" redeploy 3 touch /var/lib/wynjni/wyn.war
rerun() {
  bash "$deploy" install --deb "$deb" --war "$build/wyn-web.war" --valves "$build/wyn-web-valves.jar" --monitor "127.0.0.1:$monitor_port" \
    > "$work/rerun.txt" 2>&1 || { cat "$work/rerun.txt"; return 1; }
  grep -q 'Tomcat redeploys /wyn by itself' "$work/rerun.txt" || { cat "$work/rerun.txt"; return 1; }
}
wyn_check "redeploy 3: the script run again with the WAR" redeploy 4 rerun
wyn_check "no UnsatisfiedLinkError or SEVERE line in Tomcat's log (but its native library's version)" no_errors

# A second application deployed by the script: removing /wyn must not take
# what /urls needs (the jar's link, the package).
second() {
  bash "$deploy" install --deb "$deb" --war "$build/wyn-web.war" --context urls \
    --monitor "127.0.0.1:$monitor_port" > "$work/install-urls.txt" 2>&1 || { cat "$work/install-urls.txt"; return 1; }
  wait_for_deployments 1 urls && pages_answer urls
}
wyn_check "a second context, /urls, deploys beside /wyn and answers" second
purge_refused() {
  if bash "$deploy" remove --purge --no-restart > "$work/refused.txt" 2>&1; then
    cat "$work/refused.txt"; return 1
  fi
  grep -q -- '--purge refused: .* still use the wynjni package: /urls;' "$work/refused.txt" ||
    { cat "$work/refused.txt"; return 1; }
  [ -f /etc/tomcat10/Catalina/localhost/wyn.xml ] && [ -f /var/lib/wynjni/wyn.war ] &&
    package_installed && [ -L /var/lib/tomcat10/lib/wynjni.jar ] && pages_answer wyn
}
wyn_check "remove --purge with /urls left is refused, naming /urls, and changes nothing" purge_refused
removed_one() {
  bash "$deploy" remove --no-restart > "$work/remove-wyn.txt" 2>&1 || { cat "$work/remove-wyn.txt"; return 1; }
  grep -qx "deploy-tomcat10: kept the jar's link and the JVM options, which contexts deployed by this script still use: /urls" "$work/remove-wyn.txt" ||
    { cat "$work/remove-wyn.txt"; return 1; }
  gone wyn && [ ! -e /etc/tomcat10/Catalina/localhost/wyn.xml ] && [ ! -e /var/lib/wynjni/wyn.war ] &&
    [ -L /var/lib/tomcat10/lib/wynjni.jar ] && [ -f /var/lib/wynjni/urls.war ] && package_installed &&
    pages_answer urls
}
wyn_check "remove (/wyn): /wyn is undeployed; the link, the package and /urls stay" removed_one
stop_tomcat
wyn_check "Tomcat restarted: /urls deploys again" eval 'start_tomcat "$work/tomcat-urls.log" && wait_for_deployments 1 urls'
wyn_check "/urls answers after the restart" pages_answer urls
wyn_check "no NoClassDefFoundError or SEVERE line after the restart" no_errors

foreign_kept() {  # a context file of someone else's is not the script's to remove
  printf '<Context docBase="/nonexistent/mine.war"/>\n' > "$work/mine.xml"
  cp "$work/mine.xml" /etc/tomcat10/Catalina/localhost/mine.xml
  local rc=0
  bash "$deploy" remove --context mine --no-restart > "$work/remove-mine.txt" 2>&1 || rc=$?
  cmp -s "$work/mine.xml" /etc/tomcat10/Catalina/localhost/mine.xml && [ "$rc" -eq 1 ] &&
    grep -q 'mine.xml was not written by this script' "$work/remove-mine.txt" || { cat "$work/remove-mine.txt"; return 1; }
  # Nor does it count as the script's: /urls alone holds the shared files.
  [ -L /var/lib/tomcat10/lib/wynjni.jar ]
}
stop_tomcat
wyn_check "a context file the script did not write is refused and left as it is" foreign_kept
rm -f /etc/tomcat10/Catalina/localhost/mine.xml
wyn_check "Tomcat starts again with /urls" eval 'start_tomcat "$work/tomcat-urls2.log" && wait_for_deployments 1 urls'

removed() {  # removed CONTEXT OPTIONS...: the last context removed, with the package
  local c="$1"
  shift
  bash "$deploy" remove "$@" --no-restart > "$work/remove.txt" 2>&1 || { cat "$work/remove.txt"; return 1; }
  gone "$c" || return 1
  ! package_installed &&
    [ ! -e /var/lib/tomcat10/lib/wynjni.jar ] && [ ! -e /var/lib/wynjni ] &&
    [ ! -e "/etc/tomcat10/Catalina/localhost/$c.xml" ] && [ ! -e "$jni/libWYNjni.so" ] &&
    ! ls /usr/share/java/wynjni* /usr/share/doc/wynjni 2>/dev/null
}
wyn_check "remove --context urls --purge (the last one): undeployed, the package purged, the files gone" \
  removed urls --context urls --purge
stop_tomcat

# Round 2: a `cmake --install` tree, which no JVM searches by itself.
prefix="$work/opt/wynjni"
cmake --install "$build" --prefix "$prefix" >/dev/null
chmod -R a+rX "$work/opt"
bash "$deploy" install --prefix "$prefix" --war "$build/wyn-web.war" --valves "$build/wyn-web-valves.jar" --monitor "127.0.0.1:$monitor_port" \
  > "$work/install2.txt" 2>&1 || { cat "$work/install2.txt"; echo "FAIL  deploy-tomcat10.sh install --prefix"; exit 1; }
cat "$work/install2.txt"
lib2="$(dirname "$(ls "$prefix"/lib*/libWYNjni.so)")"
path_kept() {
  local default
  default="$("$(sh -c '. /usr/libexec/tomcat10/tomcat-locate-java.sh; echo "$JAVA_HOME"')/bin/java" -XshowSettings:properties -version 2>&1 | awk '
    /^ *java\.library\.path = / {sub(/^ *java\.library\.path = /, ""); print; on = 1; next}
    on && / = / {exit} on {sub(/^ +/, ""); print}' | paste -s -d :)"
  grep -qxF "JAVA_OPTS=\"\${JAVA_OPTS} -Djava.library.path=$default:$lib2\"" /etc/default/tomcat10 ||
    { echo "  default path: $default"; tail -n 4 /etc/default/tomcat10; return 1; }
}
wyn_check "with a tree: JAVA_OPTS gets the JVM's default path, then $lib2" path_kept
wyn_check "Tomcat starts again" start_tomcat "$work/tomcat-prefix.log"
wyn_check "/wyn deploys and answers" eval 'wait_for_deployments 1 && pages_answer'
wyn_check "the library is loaded from the tree" library_from "$lib2"
wyn_check "Tomcat's own native library is still found beside it" tomcat_native_found
second_tree() {
  bash "$deploy" install --prefix "$prefix" --war "$build/wyn-web.war" --context urls \
    --monitor "127.0.0.1:$monitor_port" > "$work/install2-urls.txt" 2>&1 || { cat "$work/install2-urls.txt"; return 1; }
  wait_for_deployments 1 urls
}
wyn_check "with a tree: a second context, /urls, deploys" second_tree
options_kept() {
  bash "$deploy" remove --no-restart > "$work/remove2.txt" 2>&1 || { cat "$work/remove2.txt"; return 1; }
  gone wyn && grep -q -- "-Djava.library.path=.*:$lib2\"" /etc/default/tomcat10 &&
    [ -L /var/lib/tomcat10/lib/wynjni.jar ] || { cat "$work/remove2.txt"; tail -n 4 /etc/default/tomcat10; return 1; }
}
wyn_check "remove (/wyn) keeps the JVM options while /urls is left" options_kept
removed_forced() {
  bash "$deploy" remove --purge --force --no-restart > "$work/remove3.txt" 2>&1 || { cat "$work/remove3.txt"; return 1; }
  grep -qx 'deploy-tomcat10: removed /urls (--force)' "$work/remove3.txt" || { cat "$work/remove3.txt"; return 1; }
  gone urls && [ ! -e /var/lib/wynjni ] && [ ! -e /var/lib/tomcat10/lib/wynjni.jar ] || return 1
  cmp -s /etc/default/tomcat10 "$work/saved.tomcat10" || { diff "$work/saved.tomcat10" /etc/default/tomcat10; return 1; }
}
wyn_check "remove --purge --force removes /urls too and takes the JVM options out again" removed_forced
stop_tomcat

# What is left once the test's own changes are undone: nothing.
trap - EXIT
cleanup_and_compare() {
  local keep="$work.state"
  cp "$work/before.txt" "$keep"
  cleanup
  state | sort > "$keep.after"
  diff "$keep" "$keep.after" > "$keep.diff" || { echo "  differs from before:"; head -n 20 "$keep.diff"; rm -f "$keep"*; return 1; }
  rm -f "$keep"*
}
wyn_check "nothing left behind: /etc/tomcat10, /var/lib/tomcat10, logs, cache, the package's folders" cleanup_and_compare

echo "tomcat10: $wyn_passed passed, $wyn_failed failed"
[ "$wyn_failed" -eq 0 ]
