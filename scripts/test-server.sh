# Sourced by test.sh and bench.sh: starts a Firebird server on 127.0.0.1:3050 with a SYSDBA
# password of its own for the tests that need two processes, and stops it again.
# The password goes to a file readable only by its owner; tests find it through
# ORVAN_TEST_SERVER_PASSWORD_FILE.

OV_SECURITY_DB=/var/lib/firebird/3.0/system/security3.fdb

ov_server_start() {
  local dir=${OV_BUILD_DIR:-$root/build}
  mkdir -p "$dir"
  local pwfile=$dir/test-server.password
  local started_by_us=0
  # A server that was already running holds the security database; ours replaces it.
  if pgrep -x firebird >/dev/null 2>&1 || pgrep -x fbguard >/dev/null 2>&1; then
    pkill -x fbguard 2>/dev/null || true
    pkill -x firebird 2>/dev/null || true
    for _ in $(seq 50); do pgrep -x firebird >/dev/null || break; sleep 0.1; done
  fi
  local pw
  pw=$(head -c 32 /dev/urandom | base64 | tr -dc 'A-Za-z0-9' | head -c 16)
  ( umask 077; printf '%s' "$pw" > "$pwfile" )
  echo "create or alter user SYSDBA password '$pw' using plugin Srp; commit;" \
    | isql-fb -q -user SYSDBA "$OV_SECURITY_DB" >/dev/null
  setsid /usr/sbin/firebird >/dev/null 2>&1 < /dev/null &
  OV_SERVER_PID=$!
  for _ in $(seq 100); do
    if (exec 3<>/dev/tcp/127.0.0.1/3050) 2>/dev/null; then started_by_us=1; break; fi
    sleep 0.1
  done
  if [ "$started_by_us" != 1 ]; then
    echo "The Firebird server did not start on 127.0.0.1:3050" >&2
    return 1
  fi
  export ORVAN_TEST_SERVER_PASSWORD_FILE=$pwfile
  export ORVAN_TEST_SERVER_HOST=127.0.0.1
}

ov_server_stop() {
  if [ -n "${OV_SERVER_PID:-}" ]; then
    kill "$OV_SERVER_PID" 2>/dev/null || true
    wait "$OV_SERVER_PID" 2>/dev/null || true
    OV_SERVER_PID=
  fi
}
