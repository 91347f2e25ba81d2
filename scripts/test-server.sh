# Sourced by test.sh and bench.sh: runs a private Firebird server for the tests that need two
# processes, and stops it again. The instance has its own configuration, security database, lock
# folder and SYSDBA password, listens on a free port of 127.0.0.1 only, and is stopped by its
# process id, so other servers on the machine (and their passwords) are never touched.
# Tests find it through ORVAN_TEST_SERVER_HOST ("127.0.0.1/PORT") and
# ORVAN_TEST_SERVER_PASSWORD_FILE (readable by its owner only).

OV_FB_SERVER=${OV_FB_SERVER:-/usr/sbin/firebird}
OV_FB_ROOT=${OV_FB_ROOT:-/usr/lib/x86_64-linux-gnu/firebird/3.0}

# True when a process listens on 127.0.0.1:PORT (or on every address at PORT).
ov_port_listening() {
  ss -Hltn "sport = :$1" 2>/dev/null | grep -q .
}

# True when process PID itself listens on PORT.
ov_pid_listens() {
  ss -Hltnp "sport = :$2" 2>/dev/null | grep -q "pid=$1,"
}

# ov_server_launch DIR PORT: starts an instance whose files all live in DIR (which must not
# exist yet) on 127.0.0.1:PORT. Sets OV_SERVER_PID and OV_SERVER_DIR; the password is in
# DIR/password. Returns 1, leaving nothing running, when the server does not come up there.
ov_server_launch() {
  local dir=$1 port=$2
  mkdir -m 700 "$dir" || return 1
  OV_SERVER_DIR=$dir
  mkdir -m 700 "$dir/root" "$dir/lock" || { ov_server_stop; return 1; }
  local f
  for f in firebird.msg plugins intl lib UDF plugins.conf fbtrace.conf; do
    if [ -e "$OV_FB_ROOT/$f" ]; then ln -s "$OV_FB_ROOT/$f" "$dir/root/$f"; fi
  done
  cat >"$dir/root/firebird.conf" <<EOF
RemoteServicePort = $port
RemoteBindAddress = 127.0.0.1
SecurityDatabase = $dir/security3.fdb
UdfAccess = None
EOF
  printf 'security.db = %s/security3.fdb\n' "$dir" >"$dir/root/databases.conf"

  local pw
  pw=$(head -c 48 /dev/urandom | base64 | tr -dc 'A-Za-z0-9' | head -c 20)
  (umask 077 && printf '%s' "$pw" >"$dir/password")
  # The security database is new and belongs to this instance alone (embedded access).
  if ! printf "create database '%s/security3.fdb';\ncreate or alter user SYSDBA password '%s' using plugin Srp;\ncommit;\n" \
      "$dir" "$pw" | FIREBIRD=$dir/root FIREBIRD_LOCK=$dir/lock isql-fb -q -user SYSDBA >"$dir/init.log" 2>&1; then
    echo "Cannot create the test server's security database:" >&2
    cat "$dir/init.log" >&2
    ov_server_stop
    return 1
  fi

  FIREBIRD=$dir/root FIREBIRD_LOCK=$dir/lock "$OV_FB_SERVER" </dev/null >"$dir/server.log" 2>&1 &
  OV_SERVER_PID=$!
  printf '%s\n' "$OV_SERVER_PID" >"$dir/server.pid"
  local _
  for _ in $(seq 100); do
    if ov_pid_listens "$OV_SERVER_PID" "$port"; then return 0; fi
    kill -0 "$OV_SERVER_PID" 2>/dev/null || break
    sleep 0.1
  done
  # Not listening (the port was taken meanwhile, or the server failed): leave nothing behind.
  ov_server_stop
  return 1
}

# Starts an instance on a free port below the kernel's ephemeral range and exports what the
# tests need. Runs from several worktrees (or twice in one) at the same time do not meet.
ov_server_start() {
  local base=${OV_BUILD_DIR:-$root/build}
  mkdir -p "$base"
  local attempt port dir
  for attempt in $(seq 20); do
    port=$((20000 + RANDOM % 12000))
    ov_port_listening "$port" && continue
    dir=$(mktemp -u "$base/test-server.XXXXXX")
    if ov_server_launch "$dir" "$port"; then
      export ORVAN_TEST_SERVER_HOST=127.0.0.1/$port
      export ORVAN_TEST_SERVER_PASSWORD_FILE=$dir/password
      return 0
    fi
  done
  echo "The private Firebird test server did not start on 127.0.0.1 (see $base/test-server.*/server.log)" >&2
  return 1
}

# True while PID is a live (not yet exited) child of this shell: a number that bash has reaped
# and the system has given to another process is never signalled.
ov_own_child_alive() {
  local stat ppid
  read -r stat ppid < <(ps -o stat=,ppid= -p "$1" 2>/dev/null) || return 1
  [ "$ppid" = "$BASHPID" ] && [ "${stat#Z}" = "$stat" ]
}

# Stops the instance this shell started (by its process id) and removes its files.
ov_server_stop() {
  if [ -n "${OV_SERVER_PID:-}" ]; then
    if ov_own_child_alive "$OV_SERVER_PID"; then
      kill -TERM "$OV_SERVER_PID" 2>/dev/null || true
      local _
      for _ in $(seq 100); do
        ov_own_child_alive "$OV_SERVER_PID" || break
        sleep 0.1
      done
      if ov_own_child_alive "$OV_SERVER_PID"; then kill -KILL "$OV_SERVER_PID" 2>/dev/null || true; fi
    fi
    wait "$OV_SERVER_PID" 2>/dev/null || true
    OV_SERVER_PID=
  fi
  if [ -n "${OV_SERVER_DIR:-}" ]; then
    rm -rf "$OV_SERVER_DIR"
    OV_SERVER_DIR=
  fi
}
