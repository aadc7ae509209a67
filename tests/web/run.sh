#!/usr/bin/env bash
# The sample web front end where its users run it: the WAR in an embedded
# Tomcat 10.1, wynjni.jar on the container's class path and libWYNjni.so on
# its library path, in one JVM under -Xcheck:jni. JUnit runs, in this order:
# every page over HTTP, bad input from both sides, headless Chromium
# (through chromedriver), 16 concurrent clients, 50 redeploys under load,
# and the trace page. Then scripts/demo.sh --web is started, asked for a
# page and stopped with Ctrl-C (SIGINT).
#
#   tests/web/run.sh
#
# Environment:
#   WYN_BUILD_DIR  build directory (default: build-web, configured when new)
#
# The browser test's screenshot is written to BUILD/web/screenshots/.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
. "$root/tests/lib.sh"
build="${WYN_BUILD_DIR:-$root/build-web}"

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" --preset web -B "$build" >/dev/null
fi
cmake --build "$build" --target WYNjni java_web_war java_web_server java_web_tests -j2 >/dev/null
build="$(cd "$build" && pwd)"
jar="$build/wynjni.jar"
classes="$build/java/web_tests"

# The working directory of the container, with the logs/ directory the trace file needs.
work="$build/web/run"
rm -rf "$work"
mkdir -p "$work/logs" "$build/web/screenshots"
log="$build/web/junit.log"
# What Tomcat's own scripts pass, so that its leak prevention can reach into the JDK.
opens=(--add-opens=java.base/java.lang=ALL-UNNAMED --add-opens=java.base/java.io=ALL-UNNAMED
       --add-opens=java.base/java.util=ALL-UNNAMED --add-opens=java.base/java.util.concurrent=ALL-UNNAMED
       --add-opens=java.rmi/sun.rmi.transport=ALL-UNNAMED)
status=0
(cd "$work" && timeout 900 java -Xcheck:jni -XX:+DisplayVMOutputToStderr "${opens[@]}" \
    -Djava.library.path="$build" -Dwyn.war="$build/wyn-web.war" -Dwyn.jar="$jar" -Dwyn.work="$work" \
    -Dwyn.screenshots="$build/web/screenshots" \
    -cp "$(cat "$build/java/web_tests.classpath")" org.junit.platform.console.ConsoleLauncher \
    --disable-banner --disable-ansi-colors --details=tree --details-theme=ascii --fail-if-no-tests \
    --config=junit.jupiter.testclass.order.default='org.junit.jupiter.api.ClassOrderer$OrderAnnotation' \
    --scan-class-path "$classes") > "$log" 2>&1 || status=$?
cat "$log"
failed=0
[ "$status" -eq 0 ] || { echo "web test: JUnit exit status $status"; failed=1; }
if grep -qiE "$(wyn_jni_checker)" "$log"; then
  echo "web test: JNI checker output above"
  failed=1
fi
for crash in "$work"/hs_err_pid*.log; do
  [ -e "$crash" ] || continue
  echo "web test: JVM crash report $crash"; head -n 40 "$crash"; failed=1
done

# The demo command: it prints its address once the front end answers, serves a report, and
# stops both servers on Ctrl-C.
demo_web() {
  local out="$build/web/demo.txt" pid port
  # Empty before the start: an address left from an earlier run must not be taken for this one's.
  : > "$out"
  WYN_DEMO_BUILD="$build" setsid timeout 300 bash "$root/scripts/demo.sh" --web --port 0 > "$out" 2>&1 &
  pid=$!
  port="$(wyn_wait_for_port "$out" 's|.*http://127\.0\.0\.1:\([0-9]*\)/.*|\1|p' "$pid" 120)"
  if [ -z "$port" ]; then
    echo "  the web demo did not start:"; cat "$out"; kill -TERM -- "-$pid" 2>/dev/null; wait "$pid"; return 1
  fi
  # One line per sample user after the address line, then a login as sysadmin with the login form
  # (the collector report shows the whole server: an administrator's by default).
  local page
  page="$(python3 - "http://127.0.0.1:$port" "$out" <<'PY'
import base64, html, http.cookiejar, re, sys, urllib.parse, urllib.request
base, out = sys.argv[1], open(sys.argv[2], encoding="utf-8").read()
logins = re.findall(r"^login: (\w+) / (\S+) \((\w+)\)$", out, re.M)
assert [(n, r) for n, _, r in logins] == [("alice", "viewer"), ("bob", "viewer"), ("sysadmin", "admin"),
                                          ("scraper", "metrics")], logins
opener = urllib.request.build_opener(urllib.request.HTTPCookieProcessor(http.cookiejar.CookieJar()))
form = opener.open(base + "/report?type=20", timeout=30).read().decode("utf-8")
fields = {"csrf": html.unescape(re.search(r'name="csrf" value="([^"]*)"', form).group(1)),
          "next": html.unescape(re.search(r'name="next" value="([^"]*)"', form).group(1)),
          "username": logins[2][0], "password": logins[2][1]}
print(opener.open(base + "/login", urllib.parse.urlencode(fields).encode(), timeout=30).read().decode("utf-8"))
# The scraper's login, as a scrape configuration sends it: HTTP Basic, no cookie.
scraper = [(n, p) for n, p, r in logins if r == "metrics"][0]
auth = "Basic " + base64.b64encode(("%s:%s" % scraper).encode()).decode()
scrape = urllib.request.urlopen(urllib.request.Request(base + "/metrics", headers={"Authorization": auth}), timeout=30)
assert scrape.headers.get("Content-Type").replace(" ", "").startswith("text/plain;version=0.0.4;"), scrape.headers
assert "\nwyn_decoder_replies_decoded_total{" in scrape.read().decode("utf-8")
PY
)" || page=""
  kill -INT -- "-$pid" 2>/dev/null
  local rc=0
  wait "$pid" || rc=$?
  cat "$out"
  grep -q '<th>Collector</th><td>wyn-sample-01</td>' <<< "$page" || { echo "  no collector page after the login"; return 1; }
  grep -q '^WYNjni web front end stopped$' "$out" || { echo "  not stopped cleanly (exit $rc)"; return 1; }
}
if demo_web; then echo "ok    scripts/demo.sh --web"; else echo "FAIL  scripts/demo.sh --web"; failed=1; fi
exit "$failed"
