#!/usr/bin/env bash
# The Debian packages, end to end on this machine: built by cpack from the build tree's own
# programs, their control fields and contents checked, then installed, upgraded to a newer
# build, removed and purged. The machine is left as it was found, also when a step fails.
#
# Arguments: the build folder and the project's version. With OV_PACKAGE_DIR set, the packages
# that scripts/package.sh put there are taken instead of building them.
# Exit code 77: skipped (not root, no dpkg, or one of the packages or the registration store is
# on this machine already: an installation the test did not make is never touched).
set -euo pipefail

build=$1
version=$2
packages=(orvan-planner orvan-beacon orvan-dbadmin)
store_dir='/etc/xdg/Orvan Works'
store="$store_dir/Orvan Beacon.ini"
unit=orvanbeacon.service
daemon=/usr/sbin/orvanbeacon
sizes=(16 22 24 32 48 64 128 256)

fail() {
  echo "FAILED: $*" >&2
  exit 1
}
skip() {
  echo "SKIPPED: $*"
  exit 77
}
step() { echo "== $*"; }

# "install ok installed", "deinstall ok config-files", ... or nothing for an unknown package.
status() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null || true; }
known() { local s; s=$(status "$1"); [ -n "$s" ] && [[ $s != *not-installed ]]; }

[ "$(id -u)" -eq 0 ] || skip "installing packages needs root"
command -v dpkg-deb >/dev/null || skip "dpkg is not on this machine"

# Runs from other build trees install the same packages: one at a time.
exec 9>/tmp/ov-debian-packages.lock
flock 9

for p in "${packages[@]}"; do
  if known "$p"; then skip "$p is on this machine already ($(status "$p"))"; fi
done
[ ! -e "$store" ] || skip "'$store' exists already"

tmp=$(mktemp -d /tmp/ov-debian-packages.XXXXXX)
group_existed=0
getent group orvan >/dev/null && group_existed=1
store_dir_existed=0
[ -d "$store_dir" ] && store_dir_existed=1
beacon_pid=

cleanup() {
  local rc=$?
  if [ -n "$beacon_pid" ]; then
    kill "$beacon_pid" 2>/dev/null || true
    wait "$beacon_pid" 2>/dev/null || true
  fi
  for p in orvan-dbadmin orvan-planner orvan-beacon; do
    if known "$p"; then dpkg --purge "$p" >/dev/null 2>&1 || echo "could not purge $p" >&2; fi
  done
  # The store was not there before; a faulty purge may have left it.
  rm -f "$store"
  if [ "$store_dir_existed" = 0 ] && [ -d "$store_dir" ]; then rmdir "$store_dir" || true; fi
  # The package keeps the group, as system groups are kept; the machine had none.
  if [ "$group_existed" = 0 ] && getent group orvan >/dev/null; then groupdel orvan; fi
  rm -rf "$tmp"
  exit "$rc"
}
trap cleanup EXIT

systemd_runs=0
[ -d /run/systemd/system ] && systemd_runs=1
arch=$(dpkg --print-architecture)

if [ -n "${OV_PACKAGE_DIR:-}" ]; then
  debs=$OV_PACKAGE_DIR
else
  step "building the packages from $build"
  cpack --config "$build/CPackConfig.cmake" -B "$tmp/cpack" >"$tmp/cpack.log" 2>&1 ||
    { cat "$tmp/cpack.log"; fail "cpack failed"; }
  debs=$tmp/cpack
fi
deb() { echo "$debs/${1}_${version}_$arch.deb"; }

step "control fields"
field() { dpkg-deb -f "$(deb "$1")" "$2"; }
for p in "${packages[@]}"; do
  [ -f "$(deb "$p")" ] || fail "no package $(deb "$p")"
  [ "$(field "$p" Package)" = "$p" ] || fail "$p: Package is '$(field "$p" Package)'"
  [ "$(field "$p" Version)" = "$version" ] || fail "$p: Version is '$(field "$p" Version)', not $version"
  [ "$(field "$p" Architecture)" = "$arch" ] || fail "$p: Architecture is '$(field "$p" Architecture)'"
  [ -n "$(field "$p" Maintainer)" ] || fail "$p: no Maintainer"
  description=$(field "$p" Description)
  summary=$(head -n 1 <<<"$description")
  if [ -z "$summary" ] || [ ${#summary} -gt 80 ]; then fail "$p: the summary '$summary' is empty or too long"; fi
  [ "$(wc -l <<<"$description")" -ge 2 ] || fail "$p: no long description"
  # Computed from the programs' shared libraries.
  for dependency in "libc6 (" "libqt6core6 ("; do
    [[ $(field "$p" Depends) == *"$dependency"* ]] || fail "$p: Depends lacks $dependency: $(field "$p" Depends)"
  done
done
[[ $(field orvan-planner Depends) == *"libfbclient2 ("* ]] || fail "orvan-planner does not depend on libfbclient2"
[[ $(field orvan-planner Depends) == *firebird3.0-server-core* ]] || fail "orvan-planner lacks the embedded engine"
[[ $(field orvan-beacon Depends) == *adduser* ]] || fail "orvan-beacon does not depend on adduser"
[[ $(field orvan-dbadmin Depends) == *"orvan-beacon (= $version)"* ]] ||
  fail "orvan-dbadmin does not depend on orvan-beacon: $(field orvan-dbadmin Depends)"

step "contents"
# The files (not folders) of a package, sorted.
files() { dpkg-deb --fsys-tarfile "$1" | tar -t | grep -v '/$' | sort; }
icons() { for s in "${sizes[@]}"; do echo "./usr/share/icons/hicolor/${s}x$s/apps/$1.png"; done
  echo "./usr/share/icons/hicolor/scalable/apps/$1.svg"; }
{ printf '%s\n' ./usr/bin/orvanctl ./usr/bin/orvanplan ./usr/share/applications/orvanplan.desktop \
  ./usr/share/orvanplan/Sound/notification.wav ./usr/share/orvanplan/Sound/reminder.wav; icons orvanplan; } |
  sort >"$tmp/orvan-planner.expected"
printf '%s\n' ./usr/lib/systemd/system/$unit ./usr/sbin/orvanbeacon ./usr/share/orvan-beacon/orvanbeacon-store.ini |
  sort >"$tmp/orvan-beacon.expected"
{ printf '%s\n' ./usr/bin/orvandb ./usr/share/applications/orvandb.desktop; icons orvandb; } |
  sort >"$tmp/orvan-dbadmin.expected"
for p in "${packages[@]}"; do
  files "$(deb "$p")" >"$tmp/$p.files"
  diff -u "$tmp/$p.expected" "$tmp/$p.files" || fail "$p: unexpected contents"
  dpkg-deb -x "$(deb "$p")" "$tmp/root"
done
for program in usr/bin/orvanplan usr/bin/orvanctl usr/bin/orvandb usr/sbin/orvanbeacon; do
  [[ $(file -b "$tmp/root/$program") == *ELF*", stripped"* ]] || fail "$program is not a stripped program"
done
for name in orvanplan orvandb; do
  for s in "${sizes[@]}"; do
    [[ $(file -b "$tmp/root/usr/share/icons/hicolor/${s}x$s/apps/$name.png") == "PNG image data, $s x $s,"* ]] ||
      fail "$name.png at ${s}x$s is no PNG of that size"
  done
  grep -qx "Exec=$name" "$tmp/root/usr/share/applications/$name.desktop" || fail "$name.desktop does not run $name"
  grep -qx "Icon=$name" "$tmp/root/usr/share/applications/$name.desktop" || fail "$name.desktop lacks its icon"
  if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$tmp/root/usr/share/applications/$name.desktop" || fail "$name.desktop is invalid"
  fi
done
grep -qx "ExecStart=$daemon" "$tmp/root/usr/lib/systemd/system/$unit" || fail "the unit does not start $daemon"
dpkg-deb -e "$(deb orvan-beacon)" "$tmp/control"
for script in postinst prerm postrm; do
  [ -x "$tmp/control/$script" ] || fail "orvan-beacon has no executable $script"
  sh -n "$tmp/control/$script" || fail "orvan-beacon's $script is no valid shell script"
done
for p in orvan-planner orvan-dbadmin; do
  dpkg-deb -e "$(deb "$p")" "$tmp/control-$p"
  [ -z "$(find "$tmp/control-$p" -name 'p*inst' -o -name 'p*rm')" ] || fail "$p has maintainer scripts"
done

# What the packages may leave behind is named after them; nothing of it may stay after purge.
snapshot() { find /etc /usr /var/lib -xdev -iname '*orvan*' 2>/dev/null | sort; }
snapshot >"$tmp/before"

# Programs that run from the packaged daemon's path, found by their executable.
daemons() {
  local pid
  for pid in /proc/[0-9]*; do
    case $(readlink "$pid/exe" 2>/dev/null) in "$daemon" | "$daemon (deleted)") echo "${pid#/proc/}" ;; esac
  done
}

# Sends GET_DATA to 127.0.0.1:$1 until an answer holding $2 comes, for at most 10 seconds.
answers() {
  local _
  for _ in $(seq 20); do
    if exec 3<>"/dev/udp/127.0.0.1/$1"; then
      printf '\x08\x00\x00\x00GET_DATA' >&3 || true
      timeout 1 dd bs=65536 count=1 <&3 >"$tmp/answer" 2>/dev/null || true
      exec 3>&-
      if grep -aq -- "$2" "$tmp/answer"; then return 0; fi
    fi
    sleep 0.5
  done
  return 1
}

store_state() { stat -c '%a %U %G' "$store"; }

step "installing"
dpkg -i "$(deb orvan-planner)" "$(deb orvan-beacon)" "$(deb orvan-dbadmin)" >"$tmp/install.log" 2>&1 ||
  { cat "$tmp/install.log"; fail "dpkg -i failed"; }
cat "$tmp/install.log"
for p in "${packages[@]}"; do
  [ "$(status "$p")" = "install ok installed" ] || fail "$p: $(status "$p")"
done
for program in /usr/bin/orvanplan /usr/bin/orvanctl /usr/bin/orvandb "$daemon"; do
  ! ldd "$program" | grep 'not found' || fail "$program misses libraries"
done
/usr/bin/orvanctl --help >/dev/null || fail "the installed orvanctl does not run"
gid=$(getent group orvan | cut -d: -f3) || fail "the group orvan was not created"
[ "$group_existed" = 1 ] || [ "$gid" -lt 1000 ] || fail "orvan was not created as a system group (gid $gid)"
[ "$(store_state)" = "640 root orvan" ] || fail "the new store is $(store_state)"
cmp "$store" /usr/share/orvan-beacon/orvanbeacon-store.ini || fail "the new store is not the empty one"
[ -L "/etc/systemd/system/multi-user.target.wants/$unit" ] || fail "$unit was not enabled"
if [ "$systemd_runs" = 1 ]; then
  systemctl is-active --quiet "$unit" || fail "$unit was not started"
else
  grep -q "systemd is not running here, so the service $unit was not started" "$tmp/install.log" ||
    fail "the installation did not say that the service was not started"
  [ -z "$(daemons)" ] || fail "orvanbeacon runs although systemd does not"
fi

step "the administrator edits the store; the daemon answers GET_DATA with it"
printf '\n[Default]\nUserName=package-test-account\n' >>"$store"
cp "$store" "$tmp/edited.ini"
if [ "$systemd_runs" = 1 ]; then
  systemctl reload "$unit" || fail "$unit could not be reloaded"
  answers 5089 package-test-account || fail "orvanbeacon does not answer GET_DATA on 127.0.0.1:5089"
  pid_before=$(systemctl show -p MainPID --value "$unit")
else
  echo "systemd is not running: the service's own answer is not checked; the installed daemon is run by hand"
  env -u XDG_CONFIG_DIRS "$daemon" --address 127.0.0.1 --port 0 >"$tmp/daemon.log" 2>&1 &
  beacon_pid=$!
  port=
  for _ in $(seq 100); do
    port=$(sed -n 's/.*listening on 127\.0\.0\.1:\([0-9][0-9]*\).*/\1/p' "$tmp/daemon.log")
    [ -z "$port" ] || break
    sleep 0.1
  done
  [ -n "$port" ] || { cat "$tmp/daemon.log"; fail "the installed orvanbeacon did not start"; }
  answers "$port" package-test-account || fail "the installed orvanbeacon does not answer GET_DATA from its store"
  kill "$beacon_pid"
  wait "$beacon_pid" || fail "orvanbeacon did not stop cleanly on SIGTERM"
  beacon_pid=
fi

step "upgrading to a newer build"
newversion="$version+1"
newdebs=()
for p in "${packages[@]}"; do
  dpkg-deb -R "$(deb "$p")" "$tmp/unpacked-$p"
  sed -i -e "s/^Version: .*/Version: $newversion/" -e "s/orvan-beacon (= $version)/orvan-beacon (= $newversion)/" \
    "$tmp/unpacked-$p/DEBIAN/control"
  newdebs+=("$tmp/${p}_${newversion}_$arch.deb")
  dpkg-deb --root-owner-group -b "$tmp/unpacked-$p" "${newdebs[-1]}" >/dev/null
done
dpkg -i "${newdebs[@]}" >"$tmp/upgrade.log" 2>&1 || { cat "$tmp/upgrade.log"; fail "the upgrade failed"; }
cat "$tmp/upgrade.log"
for p in "${packages[@]}"; do
  [ "$(dpkg-query -W -f='${Version}' "$p")" = "$newversion" ] || fail "$p was not upgraded"
done
cmp "$store" "$tmp/edited.ini" || fail "the upgrade changed the edited store"
[ "$(store_state)" = "640 root orvan" ] || fail "the store is $(store_state) after the upgrade"
if [ "$systemd_runs" = 1 ]; then
  systemctl is-active --quiet "$unit" || fail "$unit does not run after the upgrade"
  [ "$(systemctl show -p MainPID --value "$unit")" != "$pid_before" ] || fail "$unit was not restarted"
else
  [ -z "$(daemons)" ] || fail "orvanbeacon runs after the upgrade although systemd does not"
fi

step "removing"
dpkg -r orvan-dbadmin orvan-planner orvan-beacon >"$tmp/remove.log" 2>&1 ||
  { cat "$tmp/remove.log"; fail "dpkg -r failed"; }
cat "$tmp/remove.log"
[ "$(status orvan-beacon)" = "deinstall ok config-files" ] || fail "orvan-beacon: $(status orvan-beacon)"
for p in "${packages[@]}"; do
  while read -r f; do
    [ ! -e "${f#.}" ] || fail "${f#.} of $p is still there after the removal"
  done <"$tmp/$p.files"
done
[ -z "$(daemons)" ] || fail "orvanbeacon still runs after the removal"
if [ "$systemd_runs" = 1 ]; then
  ! systemctl is-active --quiet "$unit" || fail "$unit is still active after the removal"
fi
cmp "$store" "$tmp/edited.ini" || fail "the store did not survive the removal"

step "purging"
dpkg -P orvan-dbadmin orvan-planner orvan-beacon >"$tmp/purge.log" 2>&1 ||
  { cat "$tmp/purge.log"; fail "dpkg -P failed"; }
cat "$tmp/purge.log"
for p in "${packages[@]}"; do
  ! known "$p" || fail "$p: $(status "$p") after the purge"
done
[ ! -e "$store" ] || fail "the store is still there after the purge"
[ "$store_dir_existed" = 1 ] || [ ! -e "$store_dir" ] || fail "'$store_dir' is still there after the purge"
snapshot >"$tmp/after"
diff -u "$tmp/before" "$tmp/after" || fail "files are left after the purge"
getent group orvan >/dev/null || fail "the purge removed the group orvan"

echo "DebianPackages: every check passed"
