#!/usr/bin/env bash
# Checks that the private test server of test-server.sh leaves every other Firebird server alone:
# a server already listening on 127.0.0.1:3050 keeps running with its password, the system's
# security database is not written, and two test runs at the same time each get a server.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/test-server.sh"

work=$(mktemp -d "${TMPDIR:-/tmp}/ov-check-test-server.XXXXXX")
other_pid=
cleanup() {
  if [ -n "$other_pid" ]; then
    OV_SERVER_PID=$other_pid OV_SERVER_DIR=$work/other ov_server_stop
  fi
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# SYSDBA logs in with PASSWORD at CONNECTION.
logs_in() {
  echo "select 1 from rdb\$database;" |
    isql-fb -q -user SYSDBA -password "$2" "$1" >/dev/null 2>&1
}

# The server already running: started here on 3050 when the port is free, else whoever is there.
if ov_port_listening 3050; then
  echo "A server already listens on 3050; checking that it stays there."
  other_password=
else
  ov_server_launch "$work/other" 3050 || fail "cannot start the stand-in server on 3050"
  other_pid=$OV_SERVER_PID
  other_password=$(cat "$work/other/password")
  logs_in "127.0.0.1/3050:$work/other/security3.fdb" "$other_password" || fail "stand-in login"
fi
OV_SERVER_PID= OV_SERVER_DIR=
listener_before=$(ss -Hltnp "sport = :3050" | grep -o 'pid=[0-9]*' | sort -u || true)
system_security=/var/lib/firebird/3.0/system/security3.fdb
system_before=$(stat -c '%s %Y %i' "$system_security" 2>/dev/null || echo none)

# Two test runs at the same time, each with its own server, as test.sh starts and stops it.
one_run() {
  ov_server_start || exit 1
  case $ORVAN_TEST_SERVER_HOST in
    127.0.0.1/3050) echo "the test server took the default port" >&2; ov_server_stop; exit 1 ;;
  esac
  local ok=0
  logs_in "$ORVAN_TEST_SERVER_HOST:$OV_SERVER_DIR/security3.fdb" "$(cat "$ORVAN_TEST_SERVER_PASSWORD_FILE")" || ok=1
  [ "$(stat -c %a "$ORVAN_TEST_SERVER_PASSWORD_FILE")" = 600 ] || ok=1
  local dir=$OV_SERVER_DIR
  ov_server_stop
  [ ! -e "$dir" ] || ok=1
  exit $ok
}
OV_BUILD_DIR=$work one_run &
first=$!
OV_BUILD_DIR=$work one_run &
second=$!
wait "$first" || fail "the first test run's server did not work"
wait "$second" || fail "the second test run's server did not work"

# Everything else is as it was.
listener_after=$(ss -Hltnp "sport = :3050" | grep -o 'pid=[0-9]*' | sort -u || true)
[ "$listener_before" = "$listener_after" ] || fail "the server on 3050 changed ($listener_before -> $listener_after)"
if [ -n "$other_pid" ]; then
  kill -0 "$other_pid" 2>/dev/null || fail "the server on 3050 was stopped"
  logs_in "127.0.0.1/3050:$work/other/security3.fdb" "$other_password" || fail "the server on 3050 lost its password"
fi
[ "$(stat -c '%s %Y %i' "$system_security" 2>/dev/null || echo none)" = "$system_before" ] ||
  fail "the system's security database was written"
echo "OK: other servers untouched, two private servers ran side by side"
