#!/usr/bin/env bash
# Builds the Debian package from an already built tree, checks it with lintian, installs it with dpkg,
# checks what it put on the machine, removes it and checks what stays. Runs as root (CI does); exits 77
# (skipped) otherwise. Everything it creates is removed at the end, so a second run starts clean.
# Usage: package_test.sh <build folder>
set -euo pipefail
build=${1:?build folder}
[[ $(id -u) -eq 0 ]] || { echo "SKIP: installing a package needs root"; exit 77; }

# Builds of other worktrees on the same machine take turns: there is one dpkg database.
exec 9>/run/lock/corvellan-package-test.lock
flock 9

fail() { echo "FAIL: $*" >&2; exit 1; }
if dpkg-query -W -f='${Status}' corvellan 2>/dev/null | grep -q 'installed'; then
  fail "the package corvellan is installed on this machine; the test would remove it (dpkg --purge corvellan first)"
fi
[[ ! -e /var/lib/corvellan ]] || fail "/var/lib/corvellan exists (a catalogue of a removed installation?); move it away first"
group_existed=no
getent group corvellan >/dev/null && group_existed=yes

service_pid=
cleanup() {
  [[ -n "$service_pid" ]] && kill -KILL "$service_pid" 2>/dev/null
  dpkg --purge corvellan >/dev/null 2>&1 || true
  rm -rf /var/lib/corvellan /etc/corvellan
  [[ $group_existed == yes ]] || groupdel corvellan 2>/dev/null || true
}
trap cleanup EXIT

cmake --build "$build" --target package >"$build/package-test.log" 2>&1 || { tail -n 30 "$build/package-test.log"; fail "the package did not build"; }
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
deb="$build/corvellan_${version}_amd64.deb"
[[ -f "$deb" ]] || fail "no $deb"

lintian --fail-on error "$deb" || fail "lintian reports errors"

if ! dpkg -i "$deb"; then
  fail "dpkg -i failed; when dependencies are missing, install them with: apt-get install -f"
fi

for file in /usr/bin/Corvellan /usr/bin/CorvellanSvc /usr/bin/CorvellanRestore /usr/bin/corvellan-zip \
            /usr/bin/corvellan-restore /usr/bin/corvellanctl /usr/bin/corvellan-scramble-password \
            /usr/share/corvellan/Corvellan_base.dll /usr/share/corvellan/translations/corvellan_en.qm \
            /usr/share/bash-completion/completions/corvellanctl /usr/share/man/man1/corvellanctl.1.gz \
            /usr/share/corvellan/help/corvellan_es.html /usr/share/corvellan/help/corvellan_en.html \
            /lib/systemd/system/FServicioBKP.service /usr/share/applications/com.varnholt.Corvellan.desktop \
            /usr/share/icons/hicolor/scalable/apps/corvellan.svg /usr/share/metainfo/com.varnholt.Corvellan.metainfo.xml \
            /etc/corvellan/hklm.ini; do
  [[ -f "$file" ]] || fail "not installed: $file"
done
dpkg-query -W -f='${Conffiles}' corvellan | grep -q '/etc/corvellan/hklm.ini' || fail "hklm.ini is no conffile"
grep -qx 'DirectorioTrabajo=/var/lib/corvellan' /etc/corvellan/hklm.ini || fail "hklm.ini names no working folder"
getent group corvellan >/dev/null || fail "no group corvellan"
[[ $(stat -c '%U:%G %a' /var/lib/corvellan) == "root:corvellan 2770" ]] ||
  fail "/var/lib/corvellan is $(stat -c '%U:%G %a' /var/lib/corvellan)"
grep -q '^ExecReload=' /lib/systemd/system/FServicioBKP.service || fail "the unit has no ExecReload"
# systemd's own reader of unit files; it needs no running systemd.
systemd-analyze verify /lib/systemd/system/FServicioBKP.service || fail "systemd-analyze rejects the unit"

# The installed service finds its template in /usr/share/corvellan and makes the catalogue in the working
# folder of the machine settings; a reload (SIGHUP) leaves it running, a stop (SIGTERM) ends it.
/usr/bin/CorvellanSvc /FOREGROUND >"$build/package-test-service.log" 2>&1 &
service_pid=$!
for _ in $(seq 1 300); do
  grep -q 'Revisando\|Listado\|Inicio del Programa' /var/lib/corvellan/BKP.dbg 2>/dev/null &&
    [[ -f /var/lib/corvellan/Corvellan.db3 ]] && break
  kill -0 "$service_pid" 2>/dev/null || break
  sleep 0.1
done
[[ -f /var/lib/corvellan/Corvellan.db3 ]] || { cat "$build/package-test-service.log"; fail "the installed service made no catalogue"; }
sleep 1
kill -HUP "$service_pid"
sleep 1
kill -0 "$service_pid" 2>/dev/null || { cat "$build/package-test-service.log"; fail "SIGHUP ended the service"; }
kill -TERM "$service_pid"
wait "$service_pid" || { cat "$build/package-test-service.log"; fail "the service did not end cleanly"; }
service_pid=

dpkg -r corvellan || fail "dpkg -r failed"
for file in /usr/bin/Corvellan /usr/bin/CorvellanSvc /usr/bin/CorvellanRestore /usr/bin/corvellan-zip /usr/bin/corvellanctl /lib/systemd/system/FServicioBKP.service \
            /usr/share/corvellan/Corvellan_base.dll; do
  [[ ! -e "$file" ]] || fail "still there after dpkg -r: $file"
done
[[ -f /var/lib/corvellan/Corvellan.db3 ]] || fail "dpkg -r removed the catalogue in /var/lib/corvellan"
echo "PASS"
