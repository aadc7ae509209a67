#!/usr/bin/env bash
# Deploys a web front end that uses WYNjni into Debian's tomcat10 package,
# laid out as that package intends, and removes it again. Run as root.
#
#   scripts/deploy-tomcat10.sh install (--deb FILE | --prefix DIR) --war FILE [--valves FILE]
#                                      [--context NAME] [--monitor HOST:PORT] [--no-restart]
#   scripts/deploy-tomcat10.sh remove [--context NAME] [--purge [--force]] [--no-restart]
#
# install:
#   --deb FILE     installs the wynjni package: the library lands in
#                  /usr/lib/<multiarch>/jni, which Debian's JDK searches
#                  without flags, and the jar in /usr/share/java
#   --prefix DIR   uses a `cmake --install` tree instead (DIR/lib*/libWYNjni.so,
#                  DIR/share/java/wynjni.jar), left where it is
#   --war FILE     the web application; copied to /var/lib/wynjni/NAME.war
#   --context NAME its context path (default: wyn, served at /wyn/)
#   --monitor H:P  the monitoring server the sample front end asks (its
#                  context parameters wyn.monitor.host and wyn.monitor.port)
#   --valves FILE  the sample front end's valves (wyn-web-valves.jar), which a
#                  WAR cannot bring: copied to /var/lib/wynjni, linked into
#                  $CATALINA_BASE/lib, and its NoFormActionValve named in the
#                  context file (the form-login action refused); the host's
#                  error report valve is server.xml's (docs/deploying.md)
# and then:
#   - wynjni.jar on Tomcat's common class path: a link in $CATALINA_BASE/lib
#     (/var/lib/tomcat10/lib, on common.loader), never in WEB-INF/lib;
#   - JVM options in /etc/default/tomcat10, and only those the JVM that Tomcat
#     runs on needs: none when the library's directory is on that JVM's
#     default java.library.path (Debian's JDK and the package); otherwise the
#     JVM's own default path with the library's directory after it, so that
#     Tomcat's own native library is still found; and
#     --enable-native-access=ALL-UNNAMED on JDK 24 and later;
#   - the context file /etc/tomcat10/Catalina/localhost/NAME.xml (the folder
#     made when missing), which deploys the WAR from outside the appBase.
# Running it again with a new WAR redeploys it: Tomcat watches the WAR and
# the context file. Tomcat is restarted (systemctl) only when the library,
# the jar or the JVM options changed, and only where systemd runs; elsewhere
# the script says how to start Tomcat.
#
# remove: the context NAME (default: wyn) if this script deployed it: its
# context file (Tomcat undeploys the application) and its WAR. What every
# context shares (the jar's link, the JVM options and, with --purge, the
# wynjni package) goes only when no other context that this script deployed
# is left; otherwise the script names those contexts and keeps it. --purge
# with such contexts left is refused unless --force is given, which removes
# them too. The script knows its contexts by the line it writes into their
# context files; a context file without that line is never removed.
set -euo pipefail

CATALINA_HOME=/usr/share/tomcat10
CATALINA_BASE=/var/lib/tomcat10
defaults=/etc/default/tomcat10
contexts=/etc/tomcat10/Catalina/localhost
war_dir=/var/lib/wynjni
link="$CATALINA_BASE/lib/wynjni.jar"
valves_link="$CATALINA_BASE/lib/wyn-web-valves.jar"
begin_mark="# WYNjni (scripts/deploy-tomcat10.sh): begin"
end_mark="# WYNjni (scripts/deploy-tomcat10.sh): end"
# apt-get waits this long for another package manager's lock.
lock_timeout="${WYN_APT_LOCK_TIMEOUT:-300}"

die() { echo "deploy-tomcat10: $*" >&2; exit 1; }
usage() {
  sed -n '/^#   scripts/p' "$0" | sed 's/^#   /usage: /' >&2
  exit 2
}

action="${1:-}"
[ $# -gt 0 ] && shift
deb="" prefix="" war="" context=wyn monitor="" restart=1 purge=0 force=0 valves=""
while [ $# -gt 0 ]; do
  case "$1" in
    --deb|--prefix|--war|--context|--monitor|--valves)
      [ $# -gt 1 ] || die "$1 needs a value"
      case "$1" in
        --deb) deb="$2" ;; --prefix) prefix="$2" ;; --war) war="$2" ;;
        --context) context="$2" ;; --monitor) monitor="$2" ;; --valves) valves="$2" ;;
      esac
      shift 2 ;;
    --no-restart) restart=0; shift ;;
    --purge) purge=1; shift ;;
    --force) force=1; shift ;;
    *) usage ;;
  esac
done
case "$action" in install|remove) ;; *) usage ;; esac
if [ "$force" -eq 1 ] && { [ "$action" != remove ] || [ "$purge" -eq 0 ]; }; then
  die "--force goes with remove --purge"
fi

[ "$(id -u)" -eq 0 ] || die "run as root (it changes /etc/tomcat10 and /var/lib/tomcat10)"
[ -d "$CATALINA_HOME" ] && [ -d "$CATALINA_BASE" ] && [ -f "$defaults" ] ||
  die "Debian's tomcat10 package is not installed (apt-get install tomcat10)"
# The context name becomes a file name and a URL path.
[[ "$context" =~ ^[A-Za-z0-9][A-Za-z0-9_-]*$ ]] || die "not a context name: '$context'"
context_file="$contexts/$context.xml"
war_file="$war_dir/$context.war"

systemd_runs() { [ -d /run/systemd/system ] && command -v systemctl >/dev/null; }

# The JVM that the service starts, found as its start script finds it.
tomcat_java() {
  local home
  home="$(sh -c ". '$defaults' >/dev/null 2>&1; . /usr/libexec/tomcat10/tomcat-locate-java.sh; echo \"\$JAVA_HOME\"")"
  [ -x "$home/bin/java" ] || die "no Java runtime for Tomcat (JAVA_HOME in $defaults: '$home')"
  printf '%s/bin/java\n' "$home"
}

# The JVM options block, without the lines between our marks.
strip_block() {
  awk -v b="$begin_mark" -v e="$end_mark" '$0 == b {skip = 1; next} $0 == e {skip = 0; next} !skip' "$defaults"
}

# Replaces the block (or removes it when OPTIONS is empty); says whether the file changed.
write_block() {  # write_block OPTIONS
  local tmp
  tmp="$(mktemp "$defaults.XXXXXX")"
  strip_block > "$tmp"
  if [ -n "$1" ]; then
    printf '%s\nJAVA_OPTS="${JAVA_OPTS} %s"\n%s\n' "$begin_mark" "$1" "$end_mark" >> "$tmp"
  fi
  if cmp -s "$tmp" "$defaults"; then
    rm -f "$tmp"
    return 1
  fi
  chmod --reference="$defaults" "$tmp"
  chown --reference="$defaults" "$tmp"
  mv "$tmp" "$defaults"
}

apt_get() {
  DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout="$lock_timeout" "$@"
}

restart_tomcat() {  # restart_tomcat restart|try-restart
  [ "$restart" -eq 1 ] || return 0
  if systemd_runs; then
    systemctl "$1" tomcat10
  else
    echo "deploy-tomcat10: no systemd here: start (or restart) Tomcat as its service does (docs/deploying.md)"
  fi
}

# The line that marks a context file as written by this script (install
# writes it as an XML comment).
context_mark="Written by scripts/deploy-tomcat10.sh"
# The contexts this script deployed, one name a line.
our_contexts() {
  local f
  for f in "$contexts"/*.xml; do
    [ -f "$f" ] && grep -qF -- "$context_mark" "$f" && basename "$f" .xml
  done
  return 0
}
remove_context() {  # remove_context NAME
  rm -f "$contexts/$1.xml" "$war_dir/$1.war"
}

if [ "$action" = remove ]; then
  if [ -f "$context_file" ] && ! grep -qF -- "$context_mark" "$context_file"; then
    die "$context_file was not written by this script; left as it is"
  fi
  others="$(our_contexts | grep -vxF -- "$context" || true)"
  others_list="$(printf '%s\n' "$others" | sed '/^$/d; s|^|/|' | paste -s -d ' ' | sed 's/ /, /g')"
  if [ -n "$others" ] && [ "$purge" -eq 1 ] && [ "$force" -eq 0 ]; then
    die "--purge refused: contexts deployed by this script still use the wynjni package: $others_list; remove them first, or add --force to remove them too"
  fi
  removed=0
  if [ -f "$context_file" ]; then
    remove_context "$context"
    removed=1
    echo "deploy-tomcat10: removed /$context"
  else
    echo "deploy-tomcat10: /$context is not deployed"
  fi
  if [ -n "$others" ] && [ "$force" -eq 1 ]; then
    while read -r other; do remove_context "$other"; done <<< "$others"
    echo "deploy-tomcat10: removed $others_list (--force)"
    others=""
  fi
  if [ -n "$others" ]; then
    echo "deploy-tomcat10: kept the jar's link and the JVM options, which contexts deployed by this script still use: $others_list"
    [ "$removed" -eq 0 ] || echo "deploy-tomcat10: Tomcat undeploys /$context by itself"
    exit 0
  fi
  changed=0
  if [ -L "$valves_link" ]; then rm -f "$valves_link" "$war_dir/wyn-web-valves.jar"; changed=1; fi
  rmdir "$war_dir" 2>/dev/null || true
  if [ -L "$link" ]; then rm -f "$link"; changed=1; fi
  write_block "" && changed=1
  if [ "$purge" -eq 1 ] && dpkg-query -W -f='${Status}' wynjni 2>/dev/null | grep -q ' installed$'; then
    apt_get purge -y -qq wynjni >/dev/null
    changed=1
  fi
  if [ "$changed" -eq 1 ]; then
    restart_tomcat try-restart
  fi
  exit 0
fi

[ -n "$war" ] && [ -f "$war" ] || die "--war FILE: the web application to deploy"
[ -z "$valves" ] || [ -f "$valves" ] || die "--valves FILE: no such file: $valves"
if [ -n "$monitor" ]; then
  [[ "$monitor" =~ ^([A-Za-z0-9.-]+|\[[0-9A-Fa-f:]+\]):([0-9]{1,5})$ ]] &&
    [ "${BASH_REMATCH[2]}" -ge 1 ] && [ "${BASH_REMATCH[2]}" -le 65535 ] ||
    die "--monitor HOST:PORT, not '$monitor'"
  monitor_host="${BASH_REMATCH[1]}" monitor_port="${BASH_REMATCH[2]}"
  monitor_host="${monitor_host#[}" monitor_host="${monitor_host%]}"
fi

# What the JVM loads: remember it, to restart Tomcat only when it changed.
fingerprint() { { cat "$@" 2>/dev/null || true; } | md5sum; }

if [ -n "$deb" ]; then
  [ -z "$prefix" ] || die "give --deb or --prefix, not both"
  [ -f "$deb" ] || die "no such package: $deb"
  multiarch="$(dpkg-architecture -qDEB_HOST_MULTIARCH 2>/dev/null || gcc -print-multiarch)"
  lib_dir="/usr/lib/$multiarch/jni"
  jar=/usr/share/java/wynjni.jar
  before="$(fingerprint "$lib_dir/libWYNjni.so" "$jar")"
  apt_get install -y -qq --reinstall "$(realpath "$deb")" >/dev/null
elif [ -n "$prefix" ]; then
  prefix="$(realpath "$prefix")"
  jar="$prefix/share/java/wynjni.jar"
  lib_dir=""
  for candidate in "$prefix"/lib*/libWYNjni.so "$prefix"/lib/*/libWYNjni.so; do
    [ -f "$candidate" ] && { lib_dir="$(dirname "$candidate")"; break; }
  done
  [ -n "$lib_dir" ] || die "no libWYNjni.so under $prefix/lib*"
  before="$(fingerprint "$lib_dir/libWYNjni.so" "$jar")"
else
  die "give --deb FILE or --prefix DIR"
fi
for f in "$lib_dir/libWYNjni.so" "$jar"; do
  [ -f "$f" ] || die "missing $f"
  setpriv --reuid=tomcat --regid=tomcat --clear-groups test -r "$f" ||
    die "the tomcat user cannot read $f"
done
changed=0
[ "$(fingerprint "$lib_dir/libWYNjni.so" "$jar")" = "$before" ] || changed=1

# The jar on the common class path.
if [ "$(readlink "$link" 2>/dev/null)" != "$jar" ]; then
  ln -sfn "$jar" "$link"
  changed=1
fi

# The JVM options Tomcat's JVM needs, and no more.
java="$(tomcat_java)"
settings="$("$java" -XshowSettings:properties -version 2>&1)"
default_path="$(printf '%s\n' "$settings" | awk '
  /^ *java\.library\.path = / {sub(/^ *java\.library\.path = /, ""); print; on = 1; next}
  on && /^ *[a-z]+\.[a-z.]+ = / {exit}
  on {sub(/^ +/, ""); print}' | paste -s -d :)"
# The feature release: "17.0.15" gives 17, "25" gives 25 (Java 8's "1.8.0_x" gives 1).
release="$(printf '%s\n' "$settings" | sed -n 's/^ *java\.version = //p')"
options=""
case ":$default_path:" in
  *":$lib_dir:"*) ;;
  *) options="-Djava.library.path=${default_path:+$default_path:}$lib_dir" ;;
esac
if [ "${release%%.*}" -ge 24 ] 2>/dev/null; then
  options="${options:+$options }--enable-native-access=ALL-UNNAMED"
fi
if [ -n "$options" ] && strip_block | grep -q -- '-Djava.library.path'; then
  echo "deploy-tomcat10: note: $defaults sets -Djava.library.path itself; the one added after it wins" >&2
fi
write_block "$options" && changed=1

# The WAR, replaced in one step: Tomcat sees either the old one or the new one.
install -d -m 0755 "$war_dir"

# The valves on Tomcat's common class path, read when Tomcat starts.
if [ -n "$valves" ]; then
  if ! cmp -s "$valves" "$war_dir/wyn-web-valves.jar"; then
    install -m 0644 "$valves" "$war_dir/wyn-web-valves.jar"
    changed=1
  fi
  if [ "$(readlink "$valves_link" 2>/dev/null)" != "$war_dir/wyn-web-valves.jar" ]; then
    ln -sfn "$war_dir/wyn-web-valves.jar" "$valves_link"
    changed=1
  fi
fi
tmp="$(mktemp "$war_dir/.$context.war.XXXXXX")"
cp "$war" "$tmp"
chmod 0644 "$tmp"
mv "$tmp" "$war_file"

# The context file, made beside its final name and moved there.
if [ ! -d "$contexts" ]; then
  install -d -o root -g tomcat -m 0775 "$contexts"
fi
tmp="$(mktemp "$contexts/.$context.xml.XXXXXX")"
{
  echo '<?xml version="1.0" encoding="UTF-8"?>'
  echo "<!-- Written by scripts/deploy-tomcat10.sh; removed by its remove command. -->"
  echo "<Context docBase=\"$war_file\" unpackWAR=\"false\">"
  if [ -n "$valves" ]; then
    echo "  <Valve className=\"wyn.webserver.NoFormActionValve\"/>"
  fi
  if [ -n "$monitor" ]; then
    echo "  <Parameter name=\"wyn.monitor.host\" value=\"$monitor_host\" override=\"false\"/>"
    echo "  <Parameter name=\"wyn.monitor.port\" value=\"$monitor_port\" override=\"false\"/>"
  fi
  echo "</Context>"
} > "$tmp"
chown root:tomcat "$tmp"
chmod 0640 "$tmp"
mv "$tmp" "$context_file"

echo "deploy-tomcat10: /$context from $war_file; library in $lib_dir; jar $jar"
echo "deploy-tomcat10: JVM options added: ${options:-none}"
if [ "$changed" -eq 1 ]; then
  restart_tomcat restart
else
  echo "deploy-tomcat10: Tomcat redeploys /$context by itself"
fi
